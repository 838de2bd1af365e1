// A window's mark of unsaved changes. Part of it is the window's undo history: a change made and
// taken back again leaves nothing unsaved. The rest are the window's plain fields, which mark
// without a step to take back.
#pragma once

#include <QUndoStack>

#include <functional>
#include <utility>

namespace vexo {

class ChangeMark {
public:
    // takeInPending: brings a change not yet in the history into it (a field still being
    // edited), so that the mark is never behind what the window shows.
    explicit ChangeMark(QUndoStack& history, std::function<void()> takeInPending = {})
        : history_(history), takeInPending_(std::move(takeInPending))
    {
    }
    ChangeMark(const ChangeMark&) = delete;
    // The history may outlive the mark by a moment and still signal while it is cleared.
    ~ChangeMark() { QObject::disconnect(watching_); }

    // show is told the mark whenever it may have changed (the window's title mark, say).
    void onChange(std::function<void(bool)> show)
    {
        show_ = std::move(show);
        QObject::disconnect(watching_);
        watching_ = QObject::connect(&history_, &QUndoStack::cleanChanged, &history_, [this] { tell(); });
        tell();
    }

    // true: a field outside the history has changed. false: what the window shows is the
    // stored state, so the caller makes the history's present step its clean state as well.
    ChangeMark& operator=(bool changed)
    {
        fields_ = changed;
        if (!changed) {
            if (takeInPending_)
                takeInPending_();
            history_.setClean();
        }
        tell();
        return *this;
    }

    operator bool() const
    {
        if (takeInPending_)
            takeInPending_();
        return fields_ || !history_.isClean();
    }

private:
    void tell()
    {
        if (show_)
            show_(fields_ || !history_.isClean());
    }

    QUndoStack& history_;
    std::function<void(bool)> show_;
    QMetaObject::Connection watching_;
    std::function<void()> takeInPending_;
    bool fields_ = false;
};

} // namespace vexo
