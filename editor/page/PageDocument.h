// The page being edited: the page definition, the name typed for it and the history of its
// changes. The page editor's controls show it and forward each action of the user to one of its
// operations; the operations are the page editor's whole logic of editing, so that a tool can do
// what a click does. Each change is a step that can be taken back and done again; a step keeps
// only what changed (PageChange).
#pragma once

#include "editor/page/ObjectIndex.h"
#include "editor/page/PageDefinition.h"
#include "editor/page/PageFile.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace vexo {

class PageChange;

class PageDocument : public QObject {
    Q_OBJECT
public:
    // The parts of the page a change touched, so that a view redraws only those.
    enum Part {
        Settings = 0x01, // everything of the tab "Seitenlayout" and the automatic refresh
        Objects = 0x02,
        Macros = 0x04,
        Links = 0x08,
        Html = 0x10,
        Name = 0x20,
        Columns = 0x40, // the order of the object table's columns
        Everything = 0x7F,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    enum class Rows { Objects, Macros };
    enum class Order { Blocks, Columns }; // PagePos, ObjSeq

    // What a click on a row's input cell did.
    enum class InputClick {
        Nothing,           // no object, or one that takes no input
        SwitchedOff,
        SwitchedOn,
        SwitchedOnRefreshOff, // on, and the automatic refresh, which inputs exclude, went off
    };

    explicit PageDocument(QObject* parent = nullptr);
    ~PageDocument() override;

    const PageDefinition& page() const { return page_; }
    // The name typed for the page; it becomes the page's name when the page is written.
    const QString& name() const { return name_; }

    // A page to edit from now on, with an empty history, clean.
    void start(const PageDefinition& page, const QString& name);
    // Reads the page file (LoadHTMLSourcePage) and starts editing what it held, under name;
    // a file that could not be opened changes nothing.
    PageReadResult load(const QString& path, const QString& name, const ObjectIndex& index, Messages& messages);
    // Writes the page under its name (CreateHTMLSourcePage); on success the state written is
    // the clean one.
    bool save(const QString& path, const NamedList<TStrObj>& typeList, Messages& messages);

    // The general change: one step named stepName, unless nothing changed. A change with the
    // same mergeKey as the step before, while that step is still open, joins it: typing in one
    // field is one step until the field is left (endStep).
    void edit(const QString& stepName, Parts parts, const std::function<void(PageDefinition&)>& change,
              const void* mergeKey = nullptr);
    void setName(const QString& name, const void* mergeKey = nullptr);
    // The open step is complete: the next change is a step of its own.
    void endStep() { mergeKey_ = nullptr; }

    // Rows. add appends and returns the row; the entry's own description is taken, or its name
    // where it has none (which the entry keeps, so that the next row of it has the same).
    int addObject(TPSObj* entry);
    // Several at once, as one step; returns the first new row.
    int addObjects(const QList<TPSObj*>& entries);
    int addMacro(TPSObj* entry);
    // The row's new place, or -1 when it cannot move so (first or last, or no such row).
    int moveRow(Rows list, int row, int delta);
    bool removeRow(Rows list, int row);
    // An empty message when the description was taken; else why not (nothing changes).
    QString setDescription(Rows list, int row, const QString& description, const void* mergeKey = nullptr);
    InputClick clickInput(int row);
    bool anyInputOn() const;
    // Refused (false, nothing changes) when on is asked while a row's input is on.
    bool setAutoRefresh(bool on);

    // Links
    int addLink(const PageLink& link);
    bool setLink(int row, const PageLink& link);
    bool removeLink(int row);
    int moveLink(int row, int delta);

    // Build order and column order
    int moveOrder(Order list, int row, int delta);
    bool setOrderChecked(Order list, int row, bool checked);

    // Every row takes the entry of its name anew from the index (after the model was read
    // again), keeping the entry it designates where several answer to its name; no step.
    void resolveEntries(const ObjectIndex& index, bool keepEntries);

    // History
    bool canUndo() const { return at_ > 0; }
    bool canRedo() const { return at_ < steps_.size(); }
    QString undoText() const;
    QString redoText() const;
    qsizetype stepCount() const { return steps_.size(); }
    qsizetype stepIndex() const { return at_; }
    void undo();
    void redo();
    // The page differs from the state marked clean (opening or written).
    bool isModified() const { return at_ != cleanAt_; }
    void setClean();
    // Changed, without a step to take back (the clean state is out of reach).
    void markModified();

Q_SIGNALS:
    void changed(vexo::PageDocument::Parts parts);
    void historyChanged();

private:
    struct Step;

    void push(const QString& stepName, Parts parts, const PageDefinition& before, const QString& nameBefore,
              const void* mergeKey);
    QList<PageObjectRow>& rows(Rows list) { return list == Rows::Objects ? page_.Objects : page_.Macros; }
    QList<CheckedName>& order(Order list) { return list == Order::Blocks ? page_.PagePos : page_.ObjSeq; }
    static Part partOf(Rows list) { return list == Rows::Objects ? Objects : Macros; }
    static Part partOf(Order list) { return list == Order::Blocks ? Settings : Columns; }

    PageDefinition page_;
    QString name_;
    QList<std::shared_ptr<const Step>> steps_;
    qsizetype at_ = 0;       // steps before this are done
    qsizetype cleanAt_ = 0;  // -1: the clean state is no longer reachable
    const void* mergeKey_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PageDocument::Parts)

} // namespace vexo
