/*
 * Asks for a source page, the parts of its look to carry over and the target pages, and changes no
 * page itself. Rows of the page list passed in serve as page numbers throughout: the source box
 * and the target list hold the same names in the same order. A new source goes through
 * sourceChanged, other choices go to updateOk, which decides whether OK can be pressed and whether
 * "alle" is checked. After OK the caller reads sourceRow, parts and targetRows.
 */
#include "editor/ui/LayoutTransferDialog.h"

#include "editor/ui/NamedWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexo {

LayoutTransferDialog::LayoutTransferDialog(const QStringList& pages, int sourceRow, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Layout übertragen"));
    SourceBox = named(new QComboBox(this), "SourceBox");
    SourceBox->addItems(pages);
    // Set before the signal is connected, so the constructor calls sourceChanged itself at its end
    // to lock the source's row and set the OK button.
    SourceBox->setCurrentIndex(sourceRow);

    auto* partsBox = new QGroupBox(QStringLiteral("Zu übertragen"), this);
    auto* partsLayout = new QVBoxLayout(partsBox);
    for (const LayoutPartName& part : kLayoutParts) {
        auto* box = new QCheckBox(QString::fromUtf16(part.label), partsBox);
        box->setObjectName(QStringLiteral("Part_") + QString::fromUtf16(part.key));
        // The look in the narrow sense is checked; links and inserts are content a user carries
        // over on purpose.
        box->setChecked(part.part == LayoutPart::Fonts || part.part == LayoutPart::Sizes || part.part == LayoutPart::Order);
        connect(box, &QCheckBox::toggled, this, [this] { updateOk(); });
        partsLayout->addWidget(box);
        PartBoxes.append(box);
    }

    TargetList = named(new QListWidget(this), "TargetList");
    TargetList->setSelectionMode(QAbstractItemView::MultiSelection);
    TargetList->addItems(pages);
    TargetList->setMinimumHeight(160);
    AllBox = named(new QCheckBox(QStringLiteral("&alle"), this), "AllBox");
    // clicked comes from the user alone; updateOk's setChecked must not select or clear pages.
    connect(AllBox, &QCheckBox::clicked, this, [this](bool on) { allClicked(on); });
    connect(TargetList, &QListWidget::itemSelectionChanged, this, [this] { updateOk(); });
    connect(SourceBox, &QComboBox::currentIndexChanged, this, [this] { sourceChanged(); });

    Buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "Buttons");
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Übertragen"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    auto* sourceLabel = new QLabel(QStringLiteral("&Quelle"), this);
    sourceLabel->setBuddy(SourceBox);
    left->addWidget(sourceLabel);
    left->addWidget(SourceBox);
    left->addWidget(partsBox);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    auto* targetLabel = new QLabel(QStringLiteral("&Zielseiten"), this);
    targetLabel->setBuddy(TargetList);
    right->addWidget(targetLabel);
    right->addWidget(TargetList, 1);
    right->addWidget(AllBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(Buttons);
    sourceChanged();
}

int LayoutTransferDialog::sourceRow() const
{
    return SourceBox->currentIndex();
}

LayoutParts LayoutTransferDialog::parts() const
{
    LayoutParts parts;
    // Box i stands for kLayoutParts[i], because the constructor appends the boxes in that order.
    for (qsizetype i = 0; i < PartBoxes.size(); ++i)
        if (PartBoxes[i]->isChecked())
            parts |= kLayoutParts[i].part;
    return parts;
}

QList<int> LayoutTransferDialog::targetRows() const
{
    QList<int> rows;
    for (int i = 0; i < TargetList->count(); ++i)
        if (TargetList->item(i)->isSelected() && i != sourceRow())
            rows.append(i);
    return rows;
}

void LayoutTransferDialog::sourceChanged()
{
    // The source cannot take its own look.
    for (int i = 0; i < TargetList->count(); ++i) {
        QListWidgetItem* item = TargetList->item(i);
        const bool source = i == sourceRow();
        item->setFlags(source ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Its selection goes too, so that the page is not chosen already when it becomes a target
        // again.
        if (source)
            item->setSelected(false);
    }
    updateOk();
}

void LayoutTransferDialog::allClicked(bool on)
{
    // Each row selected here runs updateOk, which may uncheck "alle" until the last row is done.
    // The loop goes by the value passed in, not by the box, and so is not disturbed.
    for (int i = 0; i < TargetList->count(); ++i)
        if (i != sourceRow())
            TargetList->item(i)->setSelected(on);
}

void LayoutTransferDialog::updateOk()
{
    const QList<int> targets = targetRows();
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(parts() && !targets.isEmpty());
    const QSignalBlocker quiet(AllBox);
    // The source is no target, hence count - 1: of 5 pages, 4 chosen ones are all. With a single
    // page 0 would equal 0, so the test for an empty choice keeps the box unchecked.
    AllBox->setChecked(!targets.isEmpty() && targets.size() == TargetList->count() - 1);
}

} // namespace vexo
