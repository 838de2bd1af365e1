// The font dialog of the page editor: font name, size, style and text colour chosen together,
// so that one OK sets all four of a sample.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace vexo {

class SiteDefColorPanel;

class FontColorDialog : public QDialog {
public:
    explicit FontColorDialog(QWidget* parent = nullptr);

    // The background of the sample passes through unchanged.
    void setSample(const FontSample& sample);
    FontSample sample() const;

    // Shows the dialog; on OK the sample takes name, size, style and colour and true is returned.
    static bool choose(QWidget* parent, FontSample& sample);

private:
    void chooseColor();
    void updatePreview();

    QComboBox* nameBox_;
    QSpinBox* sizeBox_;
    QCheckBox* boldBox_;
    QCheckBox* italicBox_;
    QCheckBox* underlineBox_;
    QCheckBox* strikeOutBox_;
    SiteDefColorPanel* colorPanel_;
    QLabel* preview_;
    qint32 background_ = kWhite;
};

} // namespace vexo
