// Small controls of the page editor (the font samples that show a font with its colours, the
// colour panel of the page background) and the control builders its tabs share.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>

class QListWidget;
class QSpinBox;
class QToolButton;

namespace vexo {

// Colour values as the page file holds them: red in the low byte, then green, then blue.
QColor toQColor(qint32 color);
qint32 fromQColor(const QColor& color);

// The font as Qt draws it; a font name the system lacks falls back to a similar font.
QFont toQFont(const FontSample& sample);

// A sample panel: shows its caption in the sample's font, text colour and background.
class SiteDefSample : public QLabel {
public:
    explicit SiteDefSample(const QString& objectName, QWidget* parent = nullptr);

    const FontSample& sample() const { return sample_; }
    void setSample(const FontSample& sample);
    void setBackground(qint32 color);

    // Shows the text; the width becomes the text's width in the sample's font, at most
    // maxWidth, the height the text's height.
    void fitText(const QString& text, int maxWidth);

private:
    void apply();

    FontSample sample_;
};

// A colour swatch that opens the colour dialog; it behaves as a button so that the keyboard
// reaches it.
class SiteDefColorPanel : public QPushButton {
public:
    explicit SiteDefColorPanel(const QString& objectName, QWidget* parent = nullptr);

    qint32 color() const { return color_; }
    void setColor(qint32 color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintSwatch();

    qint32 color_ = kWhite;
};

// Builders the tabs share.
namespace sitedef {
// A spin edit; both limits 0 take any integer.
QSpinBox* spinEdit(QWidget* parent, const char* name, SpinLimits limits, int value);
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy = nullptr);
QToolButton* arrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow,
                         const QString& toolTip);
// Exchanges the current entry with its neighbour; the entry keeps its check mark and stays
// current. Nothing happens without a current entry or at the end of the list.
} // namespace sitedef

} // namespace vexo
