// TInfoF: the info dialog with the editor's name, version, release and the maker's home page.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vexo {

class TInfoF : public QDialog {
    Q_OBJECT

public:
    explicit TInfoF(QWidget* parent = nullptr);

    // The home page's address as the link; without one the dialog has no link line.
    void showHomePage(const QString& address);

    QFrame* InfoPnl = nullptr;
    QLabel* TitleLb = nullptr;
    QLabel* VersionCaptionLb = nullptr;
    QLabel* VersionLb = nullptr;
    QLabel* ReleaseCaptionLb = nullptr;
    QLabel* ReleaseLb = nullptr;
    QLabel* TavemarkLinkLb = nullptr;
    QPushButton* OKBtn = nullptr;

public Q_SLOTS:
    // Opens the address of the link label in the default web browser; the dialog stays open.
    void TavemarkLinkLbClick();
    void OKBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

} // namespace vexo
