// A window's mark of unsaved changes. Part of it is the window's undo history: a change made and
// taken back again leaves nothing unsaved. The rest are the window's plain fields, which mark
// without a step to take back.
#pragma once

#include <QUndoStack>

namespace vexo {

class ChangeMark {
public:
    explicit ChangeMark(QUndoStack& history) : history_(history) {}
    ChangeMark(const ChangeMark&) = delete;

    // true: a field outside the history has changed. false: what the window shows is the
    // stored state, so the caller makes the history's present step its clean state as well.
    ChangeMark& operator=(bool changed)
    {
        fields_ = changed;
        if (!changed)
            history_.setClean();
        return *this;
    }

    operator bool() const { return fields_ || !history_.isClean(); }

private:
    QUndoStack& history_;
    bool fields_ = false;
};

} // namespace vexo
