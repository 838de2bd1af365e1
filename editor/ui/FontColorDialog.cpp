/*
 * Lets the user set font name, size, four style switches and text colour, and shows the result on
 * a sample label at once. choose() does the whole round: it fills the controls with setSample,
 * runs the dialog and, after OK, reads them back with sample(). The controls themselves hold the
 * values; the background has no control and is kept in a member. A change in a control leads to
 * updatePreview, which draws from the same sample() that OK returns.
 */
#include "editor/ui/FontColorDialog.h"

#include "editor/ui/SiteDefWidgets.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vexo {

FontColorDialog::FontColorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Schriftart"));

    // Editable, so that a font name the system does not have (the page may be shown elsewhere)
    // is kept as it stands.
    auto* fontBox = new QFontComboBox(this);
    fontBox->setEditable(true);
    nameBox_ = fontBox;
    nameBox_->setObjectName(QStringLiteral("FontNameCB"));
    sizeBox_ = new QSpinBox(this);
    sizeBox_->setObjectName(QStringLiteral("FontSizeSE"));
    // The spin box clamps what setSample puts in: a size of 0 is shown as 1, and OK then returns
    // 1.
    sizeBox_->setRange(1, 500);
    boldBox_ = new QCheckBox(QStringLiteral("&Fett"), this);
    boldBox_->setObjectName(QStringLiteral("FontBoldCB"));
    italicBox_ = new QCheckBox(QStringLiteral("&Kursiv"), this);
    italicBox_->setObjectName(QStringLiteral("FontItalicCB"));
    underlineBox_ = new QCheckBox(QStringLiteral("&Unterstrichen"), this);
    underlineBox_->setObjectName(QStringLiteral("FontUnderlineCB"));
    strikeOutBox_ = new QCheckBox(QStringLiteral("&Durchgestrichen"), this);
    strikeOutBox_->setObjectName(QStringLiteral("FontStrikeOutCB"));
    colorPanel_ = new SiteDefColorPanel(QStringLiteral("FontColorPnl"), this);
    preview_ = new QLabel(QStringLiteral("AaBbÄäÖöÜüß 123"), this);
    preview_->setObjectName(QStringLiteral("FontPreview"));
    // Without this the label would let the dialog's own background through, and the sample's
    // background colour set in updatePreview would not show.
    preview_->setAutoFillBackground(true);
    preview_->setMinimumSize(280, 60);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Schrift&art:"), this);
    nameLabel->setBuddy(nameBox_);
    form->addRow(nameLabel, nameBox_);
    auto* sizeLabel = new QLabel(QStringLiteral("&Größe:"), this);
    sizeLabel->setBuddy(sizeBox_);
    form->addRow(sizeLabel, sizeBox_);
    auto* styles = new QHBoxLayout;
    for (QCheckBox* box : {boldBox_, italicBox_, underlineBox_, strikeOutBox_})
        styles->addWidget(box);
    styles->addStretch();
    form->addRow(QStringLiteral("Schriftschnitt:"), styles);
    auto* colorLabel = new QLabel(QStringLiteral("Schrift&farbe:"), this);
    colorLabel->setBuddy(colorPanel_);
    form->addRow(colorLabel, colorPanel_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(preview_);
    layout->addWidget(buttons);

    // Connected after all controls exist, since updatePreview reads every one of them. The colour
    // panel has no change signal connected here, so chooseColor updates the preview itself.
    connect(colorPanel_, &QPushButton::clicked, this, &FontColorDialog::chooseColor);
    connect(nameBox_, &QComboBox::currentTextChanged, this, &FontColorDialog::updatePreview);
    connect(sizeBox_, &QSpinBox::valueChanged, this, &FontColorDialog::updatePreview);
    for (QCheckBox* box : {boldBox_, italicBox_, underlineBox_, strikeOutBox_})
        connect(box, &QCheckBox::toggled, this, &FontColorDialog::updatePreview);
}

void FontColorDialog::setSample(const FontSample& sample)
{
    nameBox_->setCurrentText(sample.name);
    nameBox_->setEditText(sample.name);
    sizeBox_->setValue(sample.size);
    boldBox_->setChecked(sample.style & StyleBold);
    italicBox_->setChecked(sample.style & StyleItalic);
    underlineBox_->setChecked(sample.style & StyleUnderline);
    strikeOutBox_->setChecked(sample.style & StyleStrikeOut);
    colorPanel_->setColor(sample.color);
    background_ = sample.background;
    // Needed although the setters above may have updated the preview already: controls send
    // nothing when their value stays the same, and a new background or colour has no signal
    // connected here.
    updatePreview();
}

FontSample FontColorDialog::sample() const
{
    FontSample s;
    s.name = nameBox_->currentText().trimmed();
    s.size = sizeBox_->value();
    // Bold and underlined together give StyleBold | StyleUnderline. Style bits other than these
    // four have no box, so they do not survive the way through the dialog.
    s.style = (boldBox_->isChecked() ? StyleBold : 0) | (italicBox_->isChecked() ? StyleItalic : 0)
              | (underlineBox_->isChecked() ? StyleUnderline : 0)
              | (strikeOutBox_->isChecked() ? StyleStrikeOut : 0);
    s.color = colorPanel_->color();
    s.background = background_;
    return s;
}

void FontColorDialog::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(toQColor(colorPanel_->color()), this);
    // Cancelling the colour dialog yields an invalid colour; the panel then keeps the one it has.
    if (chosen.isValid()) {
        colorPanel_->setColor(fromQColor(chosen));
        updatePreview();
    }
}

void FontColorDialog::updatePreview()
{
    const FontSample s = sample();
    preview_->setFont(toQFont(s));
    QPalette pal = preview_->palette();
    pal.setColor(QPalette::WindowText, toQColor(s.color));
    pal.setColor(QPalette::Window, toQColor(s.background));
    preview_->setPalette(pal);
}

bool FontColorDialog::choose(QWidget* parent, FontSample& sample)
{
    FontColorDialog dialog(parent);
    dialog.setSample(sample);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Assigned only after OK, so a cancelled dialog leaves the caller's sample as it was.
    sample = dialog.sample();
    return true;
}

} // namespace vexo
