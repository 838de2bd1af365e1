// "Versionen": the restore points of the open file group, newest first; for a file of a point its
// text then and now side by side, the changed lines marked; a file or the whole point brought
// back after a question. The points themselves live in RestoreStore; this window only shows them.
#pragma once

#include "editor/project/RestorePoints.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vexo {

class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    // readOnly: the group is open in another editor; nothing can be restored here.
    VersionsDialog(RestoreStore store, bool readOnly, QWidget* parent = nullptr);

    // The names of the files restored since the window opened.
    const QStringList& restored() const { return restored_; }

    QTreeWidget* PointList = nullptr;
    QListWidget* FileList = nullptr;
    QPlainTextEdit* ThenText = nullptr;
    QPlainTextEdit* NowText = nullptr;
    QPushButton* RestoreFileBtn = nullptr;
    QPushButton* RestoreAllBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

private:
    void fillPoints();
    void showPoint();
    void showFile();
    void restore(bool wholePoint);
    const RestorePoint* currentPoint() const;

    RestoreStore store_;
    QList<RestorePoint> points_;
    bool readOnly_ = false;
    QStringList restored_;
};

} // namespace vexo
