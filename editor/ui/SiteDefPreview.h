// The page editor's preview pane "Vorschau (angenähert)": the page as Qt's rich text draws it,
// following every change of the window, and a button that shows the same page in the web
// browser. It only reads the page the window holds; it never changes it.
#pragma once

#include "editor/page/PageDefinition.h"
#include "editor/settings/EditorValues.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class QSplitter;
class QTemporaryDir;
class QTextBrowser;

namespace vexo {

class SiteDefPreview : public QWidget {
    Q_OBJECT
public:
    // The pane shows this many rows of the objects table and counts the rest: Qt lays out a
    // long table in time that grows faster than its rows, and the pane has to keep up with
    // typing. The browser shows every row.
    static constexpr qsizetype kPaneRows = 60;

    // page: the page the window holds, as the page file would get it.
    SiteDefPreview(const EditorValues& values, std::function<PageDefinition()> page,
                   QWidget* parent = nullptr);
    ~SiteDefPreview() override;

    // The window's body: the tabs beside the pane, in a splitter.
    QSplitter* besideTabs(QWidget* tabs);
    // The checkable button "&Vorschau" (F5) that shows and hides the pane.
    QPushButton* toggleButton() const { return toggle_; }

    // The page changed: the pane draws it anew once the current burst of changes has passed.
    void pageChanged();

    // What the pane shows (the rich text HTML); empty while it has not drawn.
    const QString& shownHtml() const { return shownHtml_; }

    // Writes the whole page to a file in a temporary folder and opens it in the web browser
    // (BrowserPath, else the desktop's own choice). Returns the file, or an empty text when it
    // could not be written.
    QString BrowserBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void widenWithinScreen(QWidget* window, int extra);
    void setPaneShown(bool shown);
    void render();

    const EditorValues& values_;
    std::function<PageDefinition()> page_;
    QTextBrowser* view_ = nullptr;
    QPushButton* browserBtn_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTimer renderTimer_;
    qint64 lastRenderMs_ = 0;
    QString shownHtml_;
    std::unique_ptr<QTemporaryDir> browserDir_;
};

} // namespace vexo
