/*
 * Translates the page's colours and fonts into Qt's and shows them in a sample label and a swatch
 * button. Both controls keep the value in the page's own form, and their setters rebuild the look
 * from it. The builders at the end create controls that their parent owns.
 */
#include "editor/ui/SiteDefWidgets.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>

#include <limits>

namespace vexo {

// 0xFF8040 gives red 64, green 128 and blue 255; bits above the lowest 24 are ignored.
QColor toQColor(qint32 color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The way back: 64, 128, 255 becomes 16744512, which is 0xFF8040. Transparency is dropped.
qint32 fromQColor(const QColor& color)
{
    return qint32(color.red()) | (qint32(color.green()) << 8) | (qint32(color.blue()) << 16);
}

QFont toQFont(const FontSample& sample)
{
    QFont font(sample.name);
    // Qt accepts just positive point sizes; otherwise the default size stays.
    if (sample.size > 0)
        font.setPointSize(sample.size);
    font.setBold(sample.style & StyleBold);
    font.setItalic(sample.style & StyleItalic);
    font.setUnderline(sample.style & StyleUnderline);
    font.setStrikeOut(sample.style & StyleStrikeOut);
    return font;
}

SiteDefSample::SiteDefSample(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
    // Without this a label inside another widget would not paint its background colour.
    setAutoFillBackground(true);
    setMargin(0);
    // Text that looks like markup is shown as typed.
    setTextFormat(Qt::PlainText);
    apply();
}

void SiteDefSample::setSample(const FontSample& sample)
{
    sample_ = sample;
    apply();
}

// Changes the background alone; a later setSample replaces it with that sample's own.
void SiteDefSample::setBackground(qint32 color)
{
    sample_.background = color;
    apply();
}

void SiteDefSample::apply()
{
    setFont(toQFont(sample_));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(sample_.color));
    pal.setColor(QPalette::Window, toQColor(sample_.background));
    setPalette(pal);
}

// Measures with the font set at this moment, so after a setSample it has to be called again. A
// text of 180 pixels with maxWidth 150 gets 150 and is cut off.
void SiteDefSample::fitText(const QString& text, int maxWidth)
{
    setText(text);
    const QFontMetrics metrics(font());
    setFixedSize(std::min(metrics.horizontalAdvance(text), maxWidth), metrics.height());
}

SiteDefColorPanel::SiteDefColorPanel(const QString& objectName, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setFixedSize(64, 26);
    paintSwatch();
}

void SiteDefColorPanel::setColor(qint32 color)
{
    color_ = color;
    paintSwatch();
}

void SiteDefColorPanel::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    paintSwatch();
}

// The margins leave a 50 by 14 swatch in the 64 by 26 button; the lower bounds keep the pixmap
// from becoming empty.
void SiteDefColorPanel::paintSwatch()
{
    const QSize size(std::max(width() - 14, 8), std::max(height() - 12, 6));
    QPixmap swatch(size);
    swatch.fill(toQColor(color_));
    QPainter painter(&swatch);
    painter.setPen(Qt::darkGray);
    // A one-pixel outline reaches one pixel past the given size, hence the minus one.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    setIcon(QIcon(swatch));
    setIconSize(size);
}

namespace sitedef {

QSpinBox* spinEdit(QWidget* parent, const char* name, SpinLimits limits, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    if (limits.min == 0 && limits.max == 0)
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        spin->setRange(limits.min, limits.max);
    // Has to follow setRange: a new spin box ends at 99 and would cut a larger value down.
    spin->setValue(value);
    spin->setFixedWidth(76);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(b->sizeHint().width()); // never cut the caption
    return b;
}

QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    // The caption's access key moves the focus to the buddy.
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QToolButton* arrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow,
                         const QString& toolTip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setToolTip(toolTip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace sitedef

} // namespace vexo
