/*
 * Lists the restore points of a store, compares a file of the chosen point with its present state
 * and restores one file or the whole point. Control runs downwards: fillPoints loads the points,
 * showPoint lists the files of the current one and showFile fills and marks the two texts. The
 * selection signals start the same steps when the user picks another row. Rows of PointList and
 * entries of points_ share their index, so the two must be filled together. After a restore the
 * points are loaded again and the names of the restored files are added to restored_.
 */
#include "editor/ui/VersionsDialog.h"

#include "editor/settings/EditorValues.h"
#include "shared/Cp1252.h"
#include "shared/ResourceStrings.h"
#include "shared/TextLines.h"
#include "widgets/UiMessages.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QHash>

namespace vexo {

namespace {

QString shownTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The lines of one text that the other does not hold (as often), marked in the view: a page's
// lines are settings and rows whose order rarely changes, so this tells what changed.
void markLinesMissingIn(QPlainTextEdit* view, const QStringList& lines, const QStringList& other)
{
    // Counts copies, so repeated lines are matched one for one. With lines a, a, b against a, b,
    // the first a uses up the only copy, the second a is marked and b is matched.
    QHash<QString, int> available;
    for (const QString& line : other)
        ++available[line];
    QList<QTextEdit::ExtraSelection> marks;
    // Walks the view's blocks in step with the lines, so the view must already hold exactly these
    // lines. If lines is empty, a notice standing in the view stays unmarked.
    QTextBlock block = view->document()->firstBlock();
    for (const QString& line : lines) {
        auto it = available.find(line);
        if (it == available.end() || it.value() == 0) {
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(255, 230, 170));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            // The cursor selects nothing; the full-width property colours the whole line it stands
            // in.
            mark.cursor = QTextCursor(block);
            marks.append(mark);
        } else {
            --it.value();
        }
        block = block.next();
    }
    // Replaces the earlier marks, so an empty list removes them.
    view->setExtraSelections(marks);
}

} // namespace

VersionsDialog::VersionsDialog(RestoreStore store, bool readOnly, QWidget* parent)
    : QDialog(parent), store_(std::move(store)), readOnly_(readOnly)
{
    setObjectName(QStringLiteral("VersionsDlg"));
    setWindowTitle(QStringLiteral("Versionen"));

    PointList = new QTreeWidget(this);
    PointList->setObjectName(QStringLiteral("PointList"));
    PointList->setHeaderLabels({QStringLiteral("Zeit"), QStringLiteral("Aktion"), QStringLiteral("Dateien")});
    PointList->setRootIsDecorated(false);
    PointList->setAllColumnsShowFocus(true);
    PointList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ThenText = new QPlainTextEdit(this);
    ThenText->setObjectName(QStringLiteral("ThenText"));
    NowText = new QPlainTextEdit(this);
    NowText->setObjectName(QStringLiteral("NowText"));
    for (QPlainTextEdit* view : {ThenText, NowText}) {
        view->setReadOnly(true);
        view->setFont(fixed);
        // Without wrapping each line takes one row, which keeps the two texts easy to compare.
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
    }

    RestoreFileBtn = new QPushButton(QStringLiteral("&Datei wiederherstellen"), this);
    RestoreFileBtn->setObjectName(QStringLiteral("RestoreFileBtn"));
    RestoreAllBtn = new QPushButton(QStringLiteral("&Alles wiederherstellen"), this);
    RestoreAllBtn->setObjectName(QStringLiteral("RestoreAllBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Schließen"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Enter elsewhere in the window must not start a restore.
    for (QPushButton* b : {RestoreFileBtn, RestoreAllBtn})
        b->setAutoDefault(false);

    auto* pointsLabel = new QLabel(QStringLiteral("&Gesicherte Stände, der neueste zuerst"), this);
    pointsLabel->setBuddy(PointList);
    auto* filesLabel = new QLabel(QStringLiteral("Datei&en des Stands"), this);
    filesLabel->setBuddy(FileList);
    auto* thenLabel = new QLabel(QStringLiteral("Damals"), this);
    auto* nowLabel = new QLabel(QStringLiteral("Jetzt"), this);

    auto* top = new QHBoxLayout;
    auto* pointsBox = new QVBoxLayout;
    pointsBox->addWidget(pointsLabel);
    pointsBox->addWidget(PointList);
    auto* filesBox = new QVBoxLayout;
    filesBox->addWidget(filesLabel);
    filesBox->addWidget(FileList);
    top->addLayout(pointsBox, 3);
    top->addLayout(filesBox, 1);
    auto* texts = new QHBoxLayout;
    auto* thenBox = new QVBoxLayout;
    thenBox->addWidget(thenLabel);
    thenBox->addWidget(ThenText);
    auto* nowBox = new QVBoxLayout;
    nowBox->addWidget(nowLabel);
    nowBox->addWidget(NowText);
    texts->addLayout(thenBox);
    texts->addLayout(nowBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RestoreFileBtn);
    buttons->addWidget(RestoreAllBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 2);
    layout->addLayout(texts, 3);
    layout->addLayout(buttons);
    resize(900, 620);

    // Connected before fillPoints, whose choice of the first row already relies on the signal.
    connect(PointList, &QTreeWidget::currentItemChanged, this, [this] { showPoint(); });
    connect(FileList, &QListWidget::currentRowChanged, this, [this] { showFile(); });
    connect(RestoreFileBtn, &QPushButton::clicked, this, [this] { restore(false); });
    connect(RestoreAllBtn, &QPushButton::clicked, this, [this] { restore(true); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    fillPoints();
}

void VersionsDialog::fillPoints()
{
    points_ = store_.points();
    PointList->clear();
    for (const RestorePoint& point : points_) {
        QStringList names;
        for (const RestoreFile& f : point.files)
            names.append(f.name);
        PointList->addTopLevelItem(new QTreeWidgetItem({shownTime(point.time), point.action, names.join(QStringLiteral(", "))}));
    }
    if (PointList->topLevelItemCount() > 0)
        PointList->setCurrentItem(PointList->topLevelItem(0));
    // Without any points no row becomes current, so this call is what empties the file list and
    // disables the restore buttons.
    showPoint();
}

// The pointer leads into points_ and holds just until fillPoints loads the list again. Without a
// current row the index is -1 and the result is null.
const RestorePoint* VersionsDialog::currentPoint() const
{
    const int row = PointList->indexOfTopLevelItem(PointList->currentItem());
    return row >= 0 && row < points_.size() ? &points_[row] : nullptr;
}

void VersionsDialog::showPoint()
{
    FileList->clear();
    if (const RestorePoint* point = currentPoint())
        for (const RestoreFile& f : point->files)
            FileList->addItem(f.name);
    // Choosing the first file already triggers showFile through the signal; the call at the end
    // also covers a point that lists no files.
    if (FileList->count() > 0)
        FileList->setCurrentRow(0);
    RestoreAllBtn->setEnabled(!readOnly_ && currentPoint());
    showFile();
}

// A file that exists but is empty shows an empty text, while a missing one shows a notice. Missing
// files count as having no lines, so every line on the other side is marked.
void VersionsDialog::showFile()
{
    ThenText->clear();
    NowText->clear();
    const RestorePoint* point = currentPoint();
    const QListWidgetItem* item = FileList->currentItem();
    RestoreFileBtn->setEnabled(!readOnly_ && point && item);
    if (!point || !item)
        return;
    const RestoreFile* file = point->file(item->text());
    // No bytes can mean two things, told apart below by absent(): the file did not exist at that
    // point, or its saved content cannot be had any more.
    const std::optional<QByteArray> then = file ? store_.bytes(*file) : std::nullopt;
    const std::optional<QByteArray> now = store_.present(item->text());
    const bool nowThere = now.has_value();
    const QStringList thenLines = then ? decodeLines(*then) : QStringList();
    const QStringList nowLines = nowThere ? decodeLines(*now) : QStringList();
    ThenText->setPlainText(then                       ? thenLines.join(u'\n')
                           : file && file->absent() ? QStringLiteral("(die Datei gab es damals nicht)")
                                                    : QStringLiteral("(nicht mehr vorhanden)"));
    NowText->setPlainText(nowThere ? nowLines.join(u'\n') : QStringLiteral("(die Datei gibt es jetzt nicht)"));
    // Has to follow setPlainText, as the marks attach to the blocks of the new text. Comparing
    // both ways marks a changed line twice: "a=1" on the left and "a=2" on the right.
    markLinesMissingIn(ThenText, thenLines, nowLines);
    markLinesMissingIn(NowText, nowLines, thenLines);
}

// Asks first, with No as the default answer, and leaves list and record untouched if the user
// declines or the store reports failure.
void VersionsDialog::restore(bool wholePoint)
{
    const RestorePoint* point = currentPoint();
    const QListWidgetItem* item = FileList->currentItem();
    if (readOnly_ || !point || (!wholePoint && !item))
        return;
    // An empty list of names stands for the whole point.
    const QStringList names = wholePoint ? QStringList() : QStringList{item->text()};
    const QString what = wholePoint ? point->action : item->text();
    if (uiMessages().ask(rs::format(rs::RestoreQuestion, {shownTime(point->time), what}),
                         Messages::Buttons::YesNoDefaultNo)
        != Messages::Answer::Yes)
        return;
    // A copy, because fillPoints replaces points_ and would leave the pointer dangling while the
    // id is still needed.
    const RestorePoint chosen = *point;
    if (!store_.restore(chosen, names, uiMessages()))
        return;
    // For a whole point names is empty and would match nothing, hence the separate test. A file
    // restored twice is recorded twice.
    for (const RestoreFile& f : chosen.files)
        if (wholePoint || names.contains(f.name))
            restored_.append(f.name);
    // The restoring is the newest point now; the one restored stays chosen.
    fillPoints();
    // Looked up by id because a new point moves the rows: what was row 2 may now be row 3. If the
    // id is no longer there, the first row stays chosen.
    for (int i = 0; i < points_.size(); ++i)
        if (points_[i].id == chosen.id)
            PointList->setCurrentItem(PointList->topLevelItem(i));
}

} // namespace vexo
