// The main window's handlers that are no group commands: start page, data folder, display
// settings and the test-mode switch, reading an execution file, the updater, help and info.
#include "editor/ui/MainWindow.h"

#include "editor/model/ReadExecFile.h"
#include "editor/ui/EditorVersion.h"
#include "editor/ui/Help.h"
#include "editor/ui/Info.h"
#include "editor/ui/MainWindowShortPath.h"
#include "editor/ui/SiteDef.h"
#include "platform/Desktop.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace vexo {

namespace {

// The updater lies beside the editor; a running one is known by its window's title.
#ifdef Q_OS_WIN
const QString kUpdaterProgram = QStringLiteral("WebVexoUpdate.exe");
#else
const QString kUpdaterProgram = QStringLiteral("WebVexoUpdate");
#endif
const QString kUpdaterTitle = QStringLiteral("Update WEB-Server Vexo");

const QColor kTestModeColor = QColor(Qt::red);

} // namespace

// Measures each candidate text with the label's own font against its present inner width, so the
// result holds only for that size and font: a label that grows or shrinks needs another call with
// the full path.
void TWEBServerDefMainF::ShowShortPath(const QString& path, QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const int width = label->contentsRect().width();
    label->setText(shortenedPath(path, [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= width;
    }));
}

void TWEBServerDefMainF::TakePageClick()
{
    const QList<QListWidgetItem*> selected = SiteBox->selectedItems();
    if (selected.isEmpty()) {
        uiMessages().error(QString::fromUtf16(rs::NothingSelected));
        return;
    }
    group_.setStartPage(selected.first()->text());
    group_.setChanged(true);
}

// Takes one trailing separator off, so "D:\web\" is stored as "D:\web", and puts the shortened
// text back into the field. Speichern1Click calls this too while the field has the focus, so the
// group has the typed folder before it is saved.
void TWEBServerDefMainF::DirDatEdtExit()
{
    QString folder = DirDatEdt->text();
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) {
        folder.chop(1);
        DirDatEdt->setText(folder);
    }
    group_.setDataDir(folder);
    group_.setChanged(true);
}

void TWEBServerDefMainF::SearchDirBtnClick()
{
    const QString folder = chooseFolder(dialogFolder());
    if (folder.isEmpty())
        return;
    group_.setDataDir(folder);
}

void TWEBServerDefMainF::AutoHandyDetectCBClick()
{
    const bool fixedWidth = !AutoHandyDetectCB->isChecked();
    BrowserWidthSE->setEnabled(fixedWidth);
    FixWidthLb->setEnabled(fixedWidth);
}

// Flips the flag in the group only; the label's colour comes from showTestMode, which reads the
// flag back from there.
void TWEBServerDefMainF::FixWidthLbDblClick()
{
    group_.setTestMode(!group_.project().TestMode);
}

void TWEBServerDefMainF::showTestMode()
{
    QPalette palette = FixWidthLb->palette();
    const QColor color = group_.project().TestMode ? kTestModeColor : QColor(Qt::black);
    // The Disabled colours stay as they are, so the label still looks greyed when
    // AutoHandyDetectCBClick disables it, even in test mode.
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    FixWidthLb->setPalette(palette);
}

void TWEBServerDefMainF::ReadVEXMnClick()
{
#ifdef Q_OS_WIN
    const QString patterns = QStringLiteral("(*.VEX *.VEP)");
#else
    const QString patterns = QStringLiteral("(*.VEX *.VEP *.vex *.vep)");
#endif
    const QString path = chooseOpenFile(dialogFolder(), QStringLiteral("Ausführungsdatei") + patterns,
                                        QStringLiteral("VEX"), values_.ExecFileName);
    if (path.isEmpty())
        return;
    // Set only after a file was chosen, so a cancelled dialog leaves the flag alone, and before
    // the call, so it already stands when the session begins to read.
    askAfterReading_ = true;
    session_.readChosenExecFile(path);
}

void TWEBServerDefMainF::UpdateMpClick()
{
    StartUpdater(QStringLiteral("m"));
}

// Looks for a running updater first and brings its window forward instead of starting a second
// one. Only then does it check for the program file and start it with ProgramDir as its last
// argument.
void TWEBServerDefMainF::StartUpdater(const QString& mode)
{
    platform::Desktop& desktop = platform::desktop();
    if (const platform::WindowId running = desktop.findTopLevelWindow(kUpdaterTitle)) {
        desktop.raiseWindow(running);
        return;
    }
    // Joined without a separator, so ProgramDir has to end with one.
    const QString program = values_.ProgramDir + kUpdaterProgram;
    if (!QFileInfo(program).isFile()) {
        uiMessages().error(rs::format(rs::FileNotFoundNamed, {kUpdaterProgram}));
        return;
    }
    // Mode, version and release travel as one argument split by semicolons: from UpdateMpClick it
    // begins with "m;".
    const QString argument = mode + u';' + QLatin1String(kEditorVersion) + u';'
        + QLatin1String(kEditorRelease);
    if (!desktop.startProgram(program, {argument}, values_.ProgramDir))
        uiMessages().error(rs::format(rs::ProgramNotStarted, {program}));
}

void TWEBServerDefMainF::Hilfetexte1Click()
{
    showHelp(values_.ProgramDir, this);
}

void TWEBServerDefMainF::Info1Click()
{
    // Without an info window the click does nothing.
    if (info_)
        execInfo(*info_);
}

} // namespace vexo
