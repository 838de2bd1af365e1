#include "editor/ui/SiteDefHistory.h"

#include "editor/page/PageChange.h"
#include "editor/ui/UndoStep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <memory>

namespace vexo {

namespace {

bool isTextField(const QObject* o)
{
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QPlainTextEdit*>(o)
           || qobject_cast<const QAbstractSpinBox*>(o);
}

} // namespace

SiteDefHistory::SiteDefHistory(std::function<State()> read, std::function<void(const State&)> show,
                               QObject* parent)
    : QObject(parent), read_(std::move(read)), show_(std::move(show))
{
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(0);
    connect(&settleTimer_, &QTimer::timeout, this, &SiteDefHistory::settle);
}

void SiteDefHistory::watch(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (isTextField(w)) {
            // A text or number is one step when it is left, not one per keystroke.
            w->installEventFilter(this);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Connected after the window's own handlers, so these run when they are done.
            connect(button, &QAbstractButton::clicked, this, [this, button] { settleSoon(button); });
            connect(button, &QAbstractButton::toggled, this, [this, button] { settleSoon(button); });
        } else if (qobject_cast<QListWidget*>(w) || qobject_cast<QTableWidget*>(w)) {
            // The lists and grids that hold the page; the project's object list, which its
            // filter refills at every keystroke, is no part of it.
            auto* view = static_cast<QAbstractItemView*>(w);
            const QAbstractItemModel* model = view->model();
            const auto changed = [this, view] { settleSoon(view); };
            connect(model, &QAbstractItemModel::dataChanged, this, changed);
            connect(model, &QAbstractItemModel::rowsInserted, this, changed);
            connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
            connect(model, &QAbstractItemModel::rowsMoved, this, changed);
            connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        }
    }
}

void SiteDefHistory::start()
{
    settleTimer_.stop();
    source_ = nullptr;
    stack_.clear();
    kept_ = read_();
}

bool SiteDefHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !restoring_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu coming up is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // After the window's own handling of the leaving (a name trimmed, say).
            settleSoon(watched);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SiteDefHistory::settleSoon(const QObject* source)
{
    if (restoring_)
        return;
    // The last control of a burst is the one the user acted on; a field left on the way to it
    // came before.
    source_ = source;
    settleTimer_.start();
}

QString SiteDefHistory::stepName(const QObject* source) const
{
    if (const auto named = names_.constFind(source); named != names_.cend())
        return *named;
    if (const auto* button = qobject_cast<const QAbstractButton*>(source)) {
        QString caption = button->text();
        caption.remove(u'&');
        caption.remove(u'…');
        if (!caption.isEmpty() && caption.at(0).isLetter())
            return caption;
        if (!button->toolTip().isEmpty())
            return button->toolTip();
    }
    // A spin box's own field stands for the spin box.
    if (qobject_cast<const QAbstractSpinBox*>(source)
        || (source && qobject_cast<const QAbstractSpinBox*>(source->parent())))
        return QStringLiteral("Zahl ändern");
    if (isTextField(source))
        return QStringLiteral("Text ändern");
    return QStringLiteral("Änderung");
}

void SiteDefHistory::settle()
{
    settleTimer_.stop();
    if (refusing_ && refusing_())
        return;
    const QObject* source = std::exchange(source_, nullptr);
    State now = read_();
    if (now == kept_)
        return;
    // A step keeps only what changed (a long history of small steps holds little more than
    // that). Undone, the page shown is the one after it, and the other way round.
    const auto change = std::make_shared<const PageChange>(kept_.page, now.page);
    const QString nameBefore = kept_.pageName;
    const QString nameAfter = now.pageName;
    kept_ = std::move(now);
    stack_.push(new UndoStep(
        stepName(source), [this, change, nameBefore] { restore({change->before(kept_.page), nameBefore}); },
        [this, change, nameAfter] { restore({change->after(kept_.page), nameAfter}); }, true));
}

void SiteDefHistory::restore(const State& state)
{
    restoring_ = true;
    show_(state);
    restoring_ = false;
    settleTimer_.stop();
    source_ = nullptr;
    // What the controls show of it, which the next change is compared with.
    kept_ = read_();
}

void SiteDefHistory::undo()
{
    settle(); // a change not yet taken in is the step to take back first
    stack_.undo();
}

void SiteDefHistory::redo()
{
    settle();
    stack_.redo();
}

} // namespace vexo
