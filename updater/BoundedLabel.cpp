// Wrapping and cutting a text to a fixed number of lines, and the label that shows it so.
#include "updater/BoundedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace vexo {

namespace {

// Makes a text that QTextLayout can lay out in one go: it breaks at a line separator, not at a
// line feed. CR LF is folded first, or it would count as two breaks and show an empty line
// between.
QString printable(const QString& text)
{
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : flat) {
        if (c == u'\n' || c == u'\r')
            c = QChar::LineSeparator;
        else if (c.unicode() < 32 || c.category() == QChar::Other_Control)
            c = u' ';
    }
    return flat;
}

// A laid-out line includes the separator or blanks it ended with; they become blanks and are cut
// off here. Separators inside the rest of a last line stay as blanks.
QString oneLine(QString text)
{
    text.replace(QChar::LineSeparator, u' ');
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

QStringList boundedLines(const QString& text, const QFont& font, int width, int maxLines,
                         Qt::TextElideMode elide)
{
    QStringList lines;
    // With maxLines below 1 the test for the last line would never hold and the number of lines
    // would be unbounded.
    if (text.isEmpty() || maxLines < 1)
        return lines;
    width = std::max(width, 1);
    const QString flat = printable(text);
    const QFontMetrics metrics(font);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength() is read, as it decides where the line ends.
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, cut where it does not fit.
            lines.append(metrics.elidedText(oneLine(flat.mid(line.textStart())), elide, width));
            break;
        }
        lines.append(oneLine(flat.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    return lines;
}

BoundedLabel::BoundedLabel(int lines, QWidget* parent)
    : QLabel(parent)
    , lines_(lines)
{
    setTextFormat(Qt::PlainText);
    // Ignored lets the layout set the width whatever the hint says; Fixed holds the height to
    // sizeHint().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void BoundedLabel::setElideMode(Qt::TextElideMode mode)
{
    elide_ = mode;
    update();
}

QStringList BoundedLabel::shownLines() const
{
    return boundedLines(text(), font(), contentsRect().width(), lines_, elide_);
}

// Counts lines_, not the lines shown, so a new text never changes the height.
QSize BoundedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(),
            fontMetrics().lineSpacing() * lines_ + margins.top() + margins.bottom()};
}

QSize BoundedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void BoundedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QStringList lines = shownLines();
    const int lineHeight = fontMetrics().lineSpacing();
    int top = area.top();
    // Centres the lines actually shown: one line of height 20 in an area of 60 starts 20 below its
    // top.
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - lineHeight * int(lines.size())) / 2;
    // Vertical placing is done by top, so only the horizontal part is passed on for each line's
    // own rectangle.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight),
                              int(horizontal | Qt::AlignVCenter), palette(), isEnabled(), line,
                              foregroundRole());
        top += lineHeight;
    }
}

} // namespace vexo
