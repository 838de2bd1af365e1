/*
 * Shows the edited page as rich text in a pane and hands a fuller rendering of it to the web
 * browser. The toggle button drives setPaneShown; making the pane visible raises the show event,
 * which draws at once, while pageChanged draws later through renderTimer_. Both ways end in
 * render, which fetches a fresh page through page_ and touches the view just when the HTML differs
 * from shownHtml_. The time a drawing took decides how long the next change waits. besideTabs has
 * to run before the pane is first shown if the pane is to get its width from the splitter.
 */
#include "editor/ui/SiteDefPreview.h"

#include "editor/preview/PageHtml.h"
#include "editor/settings/PreviewFolders.h"
#include "editor/ui/SiteDefWidgets.h"
#include "platform/AtomicFile.h"
#include "platform/Desktop.h"
#include "shared/FileLimits.h"
#include "shared/ResourceStrings.h"
#include "widgets/UiMessages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vexo {

namespace {

// Longer than this the pane does not wait after a change, however slow its last drawing was.
constexpr qint64 kMaxDelayMs = 300;
// Serves twice: the width the window gains when the pane opens and the pane's share of a wide
// enough splitter.
constexpr int kPaneWidth = 420;

} // namespace

// values is kept as a reference, so it must outlive the pane.
SiteDefPreview::SiteDefPreview(const EditorValues& values, std::function<PageDefinition()> page,
                               QWidget* parent)
    : QWidget(parent), values_(values), page_(std::move(page))
{
    setObjectName(QStringLiteral("PreviewPnl"));
    auto* caption = new QLabel(QStringLiteral("Vorschau (angenähert)"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    view_ = new QTextBrowser(this);
    view_->setObjectName(QStringLiteral("PreviewView"));
    // A preview: links and pictures from the net go nowhere, and rich text runs no scripts.
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    view_->setMinimumWidth(200);

    browserBtn_ = sitedef::button(this, "PreviewBrowserBtn", QStringLiteral("Im Bro&wser öffnen"));
    connect(browserBtn_, &QPushButton::clicked, this, [this] { BrowserBtnClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(view_, 1);
    layout->addWidget(browserBtn_, 0, Qt::AlignRight);

    // The button belongs to the parent, not to the pane: as the pane's child it would vanish with
    // it and could not bring it back.
    toggle_ = new QPushButton(QStringLiteral("&Vorschau"), parent);
    toggle_->setObjectName(QStringLiteral("PreviewBtn"));
    toggle_->setCheckable(true);
    toggle_->setAutoDefault(false);
    // F5 beside the access key Alt+V: a button's own shortcut would replace its access key.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), parent);
    // F5 goes through the button, so its checked state and the pane's visibility change together.
    connect(f5, &QShortcut::activated, toggle_, &QPushButton::animateClick);
    toggle_->setToolTip(QStringLiteral("Vorschau der Seite ein- und ausblenden (F5)"));
    connect(toggle_, &QPushButton::toggled, this, &SiteDefPreview::setPaneShown);

    renderTimer_.setSingleShot(true);
    connect(&renderTimer_, &QTimer::timeout, this, &SiteDefPreview::render);
    // An explicit hide keeps the pane closed when the parent window is shown; Qt would otherwise
    // show it along with its parent.
    hide();
}

// Defined here because browserDir_ needs the complete QTemporaryDir to delete it, and the header
// just declares that class.
SiteDefPreview::~SiteDefPreview() = default;

QSplitter* SiteDefPreview::besideTabs(QWidget* tabs)
{
    // parentWidget() has to be read before the pane is added below, since addWidget makes the
    // splitter the pane's parent.
    splitter_ = new QSplitter(Qt::Horizontal, parentWidget());
    splitter_->setObjectName(QStringLiteral("PreviewSplitter"));
    // Dragging the handle cannot squeeze the pane to nothing while its button still shows it as
    // open.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(tabs);
    splitter_->addWidget(this);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    return splitter_;
}

// A running timer is not restarted, so steady typing cannot put the drawing off. After a drawing
// of 120 ms, a change at 0 ms starts the timer, one at 50 ms adds nothing, and the drawing at 120
// ms includes both. After one of 500 ms the wait is 300 ms.
void SiteDefPreview::pageChanged()
{
    if (!isVisible())
        return; // drawn when it is shown
    // A fast page follows at once; a slow one waits for a pause in the typing, as long as its
    // last drawing took.
    if (!renderTimer_.isActive())
        renderTimer_.start(int(std::min(lastRenderMs_, kMaxDelayMs)));
}

// Catches up on the changes that pageChanged skipped while the pane was hidden.
void SiteDefPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    render();
}

// The window grows by the pane but stays on its screen, its buttons within reach: on a small
// screen the pane takes what room there is and the window moves left as far as it must.
void SiteDefPreview::widenWithinScreen(QWidget* window, int extra)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(window->width() + extra, window->height());
        return;
    }
    const QRect available = screen->availableGeometry();
    // resize() takes the width without the frame, so the frame's share is taken off the screen's
    // width. With 1920 available, a frame of 16 and a window of 1700, adding 420 gives min(2120,
    // 1904) = 1904.
    const int frameWidth = window->frameGeometry().width() - window->width();
    window->resize(std::min(window->width() + extra, available.width() - frameWidth), window->height());
    // Read again after the resize. If the frame now starts at 100 and is 1920 wide, it ends 100
    // beyond a screen of 1920, and x goes from 100 to 0.
    const QRect frame = window->frameGeometry();
    int x = window->x();
    if (frame.right() > available.right())
        x -= frame.right() - available.right();
    // A minimum width can keep the window wider than the screen; then the left edge wins and the
    // right side sticks out.
    if (x - (window->x() - frame.x()) < available.left())
        x = available.left() + (window->x() - frame.x());
    window->move(x, window->y());
}

// The window grows before the pane appears, so the tabs need not give up their room, and shrinks
// after the pane has gone. A maximized or full-screen window keeps its size.
void SiteDefPreview::setPaneShown(bool shown)
{
    if (shown == isVisible())
        return;
    QWidget* window = this->window();
    if (shown && window && !window->isMaximized() && !window->isFullScreen())
        widenWithinScreen(window, kPaneWidth);
    setVisible(shown);
    // A splitter of 1000 gives the tabs 580 and the pane 420. At 840 or less the division is left
    // to the splitter, as the pane would take half or more.
    if (shown && splitter_ && splitter_->width() > 2 * kPaneWidth)
        splitter_->setSizes({splitter_->width() - kPaneWidth, kPaneWidth});
    // A hidden widget keeps its last width, so the window loses what the pane really had, even
    // after the handle was dragged.
    if (!shown && window && !window->isMaximized() && !window->isFullScreen())
        window->resize(std::max(window->minimumWidth(), window->width() - width()), window->height());
}

void SiteDefPreview::render()
{
    // A direct call from showEvent also settles a drawing still waiting, which would otherwise
    // follow for nothing.
    renderTimer_.stop();
    if (!isVisible())
        return;
    QElapsedTimer clock;
    clock.start();
    const PageDefinition page = page_();
    PageHtmlOptions options;
    options.flavour = HtmlFlavour::RichText;
    options.typeList = &values_.Model.TypeList;
    options.maxObjectRows = kPaneRows;
    const QString html = pageHtml(page, options);
    if (html != shownHtml_) {
        QScrollBar* scroll = view_->verticalScrollBar();
        // setHtml starts again at the top, so the position is saved and put back; the scroll bar
        // limits it if the page has become shorter.
        const int position = scroll->value();
        if (page.PageWidth > 0) {
            view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
            view_->setLineWrapColumnOrWidth(page.PageWidth);
        } else {
            view_->setLineWrapMode(QTextEdit::WidgetWidth);
        }
        // Below the end of the page the pane shows the page's background too.
        QPalette palette = view_->palette();
        palette.setColor(QPalette::Base, toQColor(page.Background));
        view_->setPalette(palette);
        view_->setHtml(html);
        scroll->setValue(position);
        shownHtml_ = html;
    }
    // Taken even when the HTML was unchanged, so the next wait follows the cost of the latest run,
    // including fetching the page.
    lastRenderMs_ = clock.elapsed();
}

// The folder is made at the first click and kept, so later clicks overwrite the same file. No row
// limit is set here, unlike in render.
QString SiteDefPreview::BrowserBtnClick()
{
    if (!browserDir_)
        browserDir_ = makePreviewFolder();
    const QString path = browserDir_->filePath(QStringLiteral("Vorschau.html"));
    PageHtmlOptions options;
    options.typeList = &values_.Model.TypeList;
    const QByteArray bytes = pageHtml(page_(), options).toUtf8();
    if (!browserDir_->isValid()) {
        uiMessages().error(rs::format(rs::WriteError, {QStringLiteral("0"), browserDir_->path()})
                           + QStringLiteral(": ") + browserDir_->errorString());
        // Released after the message, which still reads the folder's path and error text.
        browserDir_.reset(); // the next click tries again
        return {};
    }
    if (const int err = platform::writeFileAtomically(path, bytes, {false, false})) {
        uiMessages().error(writeFailureMessage(err, path));
        return {};
    }
    const QString address = QUrl::fromLocalFile(path).toString();
    platform::Desktop& desktop = platform::desktop();
    const bool started = values_.BrowserPath.isEmpty()
                             ? desktop.openUrl(address)
                             : desktop.startProgram(values_.BrowserPath, {address}, QString());
    // A browser that does not start is reported, but the path is still returned because the file
    // has been written.
    if (!started)
        uiMessages().error(rs::format(rs::ProgramNotStarted, {values_.BrowserPath.isEmpty() ? address : values_.BrowserPath}));
    return path;
}

} // namespace vexo
