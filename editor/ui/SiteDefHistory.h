// The page editor's undo history. Each step holds what one change of the user's changed of
// the page (PageChange): a click (a button, a check box, a row or list entry moved, added or
// deleted, a font or colour dialog confirmed), a grid cell edited, or a text field or spin box
// left after editing it. Taking a step back shows the page before it again, through the same
// mapping that shows a page read from its file.
#pragma once

#include "editor/page/PageDefinition.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUndoStack>

#include <functional>

class QWidget;

namespace vexo {

class SiteDefHistory : public QObject {
    Q_OBJECT
public:
    // What a step restores: the page and the name typed for it.
    struct State {
        PageDefinition page;
        QString pageName;

        bool operator==(const State&) const = default;
    };

    SiteDefHistory(std::function<State()> read, std::function<void(const State&)> show,
                   QObject* parent = nullptr);

    QUndoStack& stack() { return stack_; }
    const QUndoStack& stack() const { return stack_; }

    // Every editing control below root makes steps of its changes.
    void watch(QWidget* root);
    // A step's name, for a control whose own caption does not say it.
    void nameSteps(const QObject* control, const QString& name) { names_.insert(control, name); }

    // While this says so, a text the window has refused stands in a field to be mended: no step
    // is taken, and the step of the mending starts from the text before the refused one.
    void setRefusing(std::function<bool()> refusing) { refusing_ = std::move(refusing); }

    // The page shown now is the opening state: no steps, and clean.
    void start();
    // Takes a change since the last step in as a step of its own, at once.
    void settle();
    void undo();
    void redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settleSoon(const QObject* source);
    QString stepName(const QObject* source) const;
    void restore(const State& state);

    std::function<State()> read_;
    std::function<void(const State&)> show_;
    std::function<bool()> refusing_;
    QUndoStack stack_;
    State kept_; // the page as of the last step
    QHash<const QObject*, QString> names_;
    QTimer settleTimer_;
    const QObject* source_ = nullptr; // what changed first since the last step
    bool restoring_ = false;
};

} // namespace vexo
