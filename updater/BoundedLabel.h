// A label of plain text that keeps to its place whatever its text: it is as high as its number of
// lines and as wide as the layout gives it, wraps the text there (within a word too, for an
// address) and cuts what does not fit with "…". The update page's values come from the network,
// and a text of a thousand characters must not push the buttons off the screen.
#pragma once

#include <QLabel>
#include <QStringList>

namespace vexo {

// The lines of the text within the width, at most maxLines; the last one cut with "…" where the
// rest does not fit. Line breaks in the text are kept, other control characters read as blanks.
QStringList boundedLines(const QString& text, const QFont& font, int width, int maxLines,
                         Qt::TextElideMode elide = Qt::ElideRight);

class BoundedLabel : public QLabel {
    Q_OBJECT
public:
    // text() stays the whole text; only what is shown is bounded.
    BoundedLabel(int lines, QWidget* parent = nullptr);

    void setElideMode(Qt::TextElideMode mode);
    // What is on screen now, line by line.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lines_;
    Qt::TextElideMode elide_ = Qt::ElideRight;
};

} // namespace vexo
