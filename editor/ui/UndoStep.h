// One step of a window's undo history: how to take it back and how to do it again.
#pragma once

#include <QUndoCommand>

#include <functional>
#include <utility>

namespace vexo {

class UndoStep : public QUndoCommand {
public:
    // done: the window has made the change already (a cell the user has edited), so the first
    // redo, which QUndoStack::push runs, leaves it as it is.
    UndoStep(const QString& text, std::function<void()> takeBack, std::function<void()> doAgain,
             bool done = false)
        : QUndoCommand(text), takeBack_(std::move(takeBack)), doAgain_(std::move(doAgain)),
          done_(done)
    {
    }

    void undo() override { takeBack_(); }
    void redo() override
    {
        if (std::exchange(done_, false))
            return;
        doAgain_();
    }

private:
    std::function<void()> takeBack_;
    std::function<void()> doAgain_;
    bool done_;
};

} // namespace vexo
