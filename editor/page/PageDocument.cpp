/*
 * Holds the page being edited and turns its changes into an undo history. The row, link and order
 * operations check their arguments and hand a change to edit, which applies it and gives push the
 * page before it; setName goes to push directly. push cuts off undone steps, then adds a step or
 * joins the open one. Between calls the page must be the one that position at_ stands for, since
 * each step rebuilds its neighbour from it. start and resolveEntries, which set the page without a
 * step, therefore empty the history.
 */
#include "editor/page/PageDocument.h"

#include "editor/page/PageChange.h"
#include "editor/page/PageTextRules.h"

#include <utility>

namespace vexo {

// Not altered once in the history: joining puts a new step in its place. The typed name is kept
// here on both sides because it lives in name_, outside the page that PageChange covers.
struct PageDocument::Step {
    QString name;
    Parts parts;
    PageChange change;
    QString nameBefore;
    QString nameAfter;
};

namespace {

// Gives the new place, or -1 with the list untouched. With three entries, row 2 and delta 1 aim at
// 3, past the end; a delta of 0 is refused too.
template <typename T>
int moveEntry(QList<T>& list, int row, int delta)
{
    const int to = row + delta;
    if (row < 0 || row >= list.size() || to < 0 || to >= list.size() || delta == 0)
        return -1;
    list.move(row, to);
    return to;
}

} // namespace

PageDocument::PageDocument(QObject* parent) : QObject(parent) {}

PageDocument::~PageDocument() = default;

// The signals go out last, so a view that reads back finds the new page, its name and nothing to
// undo.
void PageDocument::start(const PageDefinition& page, const QString& name)
{
    page_ = page;
    name_ = name;
    steps_.clear();
    at_ = 0;
    cleanAt_ = 0;
    mergeKey_ = nullptr;
    Q_EMIT changed(Everything);
    Q_EMIT historyChanged();
}

PageReadResult PageDocument::load(const QString& path, const QString& name, const ObjectIndex& index,
                                  Messages& messages)
{
    PageDefinition fresh;
    const PageReadResult result = LoadHTMLSourcePage(path, fresh, index, messages);
    // Stopped and NotAPageFile also replace the page and its history, so the caller has to look at
    // the result.
    if (result != PageReadResult::NotOpened)
        start(fresh, name);
    return result;
}

bool PageDocument::save(const QString& path, const NamedList<TStrObj>& typeList, Messages& messages)
{
    // The typed name goes into a copy only, so the edited page still fits its history. A failed
    // write leaves the clean mark where it was.
    PageDefinition written = page_;
    written.SiteName = name_;
    if (!CreateHTMLSourcePage(path, written, typeList, messages))
        return false;
    setClean();
    return true;
}

// The function is handed page_ itself, which is why some callers can reach it through rows() or
// order() instead. A change without effect adds no step, sends no signal and leaves the undone
// steps available.
void PageDocument::edit(const QString& stepName, Parts parts,
                        const std::function<void(PageDefinition&)>& change, const void* mergeKey)
{
    const PageDefinition before = page_;
    change(page_);
    if (page_ == before)
        return;
    push(stepName, parts, before, name_, mergeKey);
}

void PageDocument::setName(const QString& name, const void* mergeKey)
{
    if (name == name_)
        return;
    const QString before = std::exchange(name_, name);
    push(QStringLiteral("Text ändern"), Name, page_, before, mergeKey);
}

void PageDocument::push(const QString& stepName, Parts parts, const PageDefinition& before,
                        const QString& nameBefore, const void* mergeKey)
{
    // What was undone is gone once something else is done.
    if (cleanAt_ > at_)
        cleanAt_ = -1;
    // Written at position 3, undone to 1, then edited: the steps beyond 1 are cut, and the clean
    // mark has become -1 because position 3 would come to mean another page.
    steps_.resize(at_);
    // Joining the step that leads to the clean state would alter that state while the mark still
    // pointed at it.
    const bool joins = mergeKey && mergeKey == mergeKey_ && at_ > 0 && at_ != cleanAt_;
    mergeKey_ = mergeKey;
    if (joins) {
        const Step& open = *steps_.last();
        // Goes back from the page before this change to the page before the whole open step, so
        // the joined step spans both. A description typed from "A" to "AB" and back to "A" makes
        // first equal to page_.
        const PageDefinition first = open.change.before(before);
        if (first == page_ && open.nameBefore == name_) {
            // Typed back to where the step began: no step at all.
            steps_.removeLast();
            --at_;
            mergeKey_ = nullptr;
        } else {
            steps_.last() = std::make_shared<const Step>(
                Step{open.name, open.parts | parts, PageChange(first, page_), open.nameBefore, name_});
        }
    } else {
        steps_.append(std::make_shared<const Step>(Step{stepName, parts, PageChange(before, page_), nameBefore, name_}));
        ++at_;
    }
    Q_EMIT changed(parts);
    Q_EMIT historyChanged();
}

QString PageDocument::undoText() const
{
    return canUndo() ? steps_[at_ - 1]->name : QString();
}

QString PageDocument::redoText() const
{
    return canRedo() ? steps_[at_]->name : QString();
}

void PageDocument::undo()
{
    if (!canUndo())
        return;
    // Typing after an undo must start a step of its own.
    mergeKey_ = nullptr;
    // With at_ 3, the step at index 2 is taken back and at_ becomes 2. It led to the present page
    // and can rebuild the earlier one only from that.
    const Step& step = *steps_[--at_];
    page_ = step.change.before(page_);
    name_ = step.nameBefore;
    Q_EMIT changed(step.parts | (step.nameBefore != step.nameAfter ? Name : Parts()));
    Q_EMIT historyChanged();
}

void PageDocument::redo()
{
    if (!canRedo())
        return;
    mergeKey_ = nullptr;
    // The index is taken before at_ grows: with at_ 2, the step at index 2 is done again and at_
    // becomes 3.
    const Step& step = *steps_[at_++];
    page_ = step.change.after(page_);
    name_ = step.nameAfter;
    Q_EMIT changed(step.parts | (step.nameBefore != step.nameAfter ? Name : Parts()));
    Q_EMIT historyChanged();
}

void PageDocument::markModified()
{
    if (cleanAt_ == at_) {
        cleanAt_ = -1;
        Q_EMIT historyChanged();
    }
}

void PageDocument::setClean()
{
    mergeKey_ = nullptr;
    cleanAt_ = at_;
    Q_EMIT historyChanged();
}

int PageDocument::addObject(TPSObj* entry)
{
    return addObjects({entry});
}

int PageDocument::addObjects(const QList<TPSObj*>& entries)
{
    const int first = int(page_.Objects.size());
    edit(entries.size() == 1 ? QStringLiteral("Objekt hinzufügen") : QStringLiteral("Objekte hinzufügen"), Objects,
         [&](PageDefinition& p) {
             for (TPSObj* entry : entries) {
                 if (!entry)
                     continue;
                 // This changes the entry, not the page, so undo does not take it back.
                 if (entry->ObjDescr.isEmpty())
                     entry->ObjDescr = entry->ObjName;
                 p.Objects.append({entry->ObjName, entry->ObjDescr,
                                   canTakeInput(*entry) ? RowInput::Off : RowInput::NotPossible, entry});
             }
         });
    // Null entries are skipped; if nothing else was given, no row was added and the size still
    // equals first.
    return first < page_.Objects.size() ? first : -1;
}

int PageDocument::addMacro(TPSObj* entry)
{
    if (!entry)
        return -1;
    edit(QStringLiteral("Makro hinzufügen"), Macros, [&](PageDefinition& p) {
        p.Macros.append({entry->ObjName, entry->ObjName, RowInput::Off, entry});
    });
    return int(page_.Macros.size()) - 1;
}

int PageDocument::moveRow(Rows list, int row, int delta)
{
    QList<PageObjectRow> moved = rows(list);
    const int to = moveEntry(moved, row, delta);
    if (to < 0)
        return -1;
    edit(list == Rows::Objects ? QStringLiteral("Objekt verschieben") : QStringLiteral("Makro verschieben"),
         partOf(list), [&](PageDefinition&) { rows(list) = std::move(moved); });
    return to;
}

bool PageDocument::removeRow(Rows list, int row)
{
    if (row < 0 || row >= rows(list).size())
        return false;
    edit(list == Rows::Objects ? QStringLiteral("Objekt löschen") : QStringLiteral("Makro löschen"), partOf(list),
         [&](PageDefinition&) { rows(list).removeAt(row); });
    return true;
}

QString PageDocument::setDescription(Rows list, int row, const QString& description, const void* mergeKey)
{
    if (row < 0 || row >= rows(list).size())
        return {};
    const QString problem = checkPageText(description, PageText::Description, QStringLiteral("Bezeichnung"));
    if (!problem.isEmpty())
        return problem;
    edit(QStringLiteral("Bezeichnung ändern"), partOf(list),
         [&](PageDefinition&) { rows(list)[row].description = description; }, mergeKey);
    return {};
}

bool PageDocument::anyInputOn() const
{
    // A row without an entry does not count, even if its file gave it an input that is on.
    for (const PageObjectRow& row : page_.Objects)
        if (row.entry && row.input == RowInput::On)
            return true;
    return false;
}

PageDocument::InputClick PageDocument::clickInput(int row)
{
    if (row < 0 || row >= page_.Objects.size() || !page_.Objects[row].entry
        || page_.Objects[row].input == RowInput::NotPossible)
        return InputClick::Nothing;
    if (page_.Objects[row].input == RowInput::On) {
        edit(QStringLiteral("Eingabe aus"), Objects, [&](PageDefinition& p) { p.Objects[row].input = RowInput::Off; });
        return InputClick::SwitchedOff;
    }
    const bool refreshOff = page_.AutoAkt;
    // One step: taken back, both come back.
    edit(QStringLiteral("Eingabe ein"), Objects | Settings, [&](PageDefinition& p) {
        p.Objects[row].input = RowInput::On;
        p.AutoAkt = false;
    });
    return refreshOff ? InputClick::SwitchedOnRefreshOff : InputClick::SwitchedOn;
}

bool PageDocument::setAutoRefresh(bool on)
{
    // Keeps inputs and automatic refresh apart from this side; clickInput does so from the other.
    if (on && anyInputOn())
        return false;
    edit(QStringLiteral("Automatische Aktualisierung"), Settings, [&](PageDefinition& p) { p.AutoAkt = on; });
    return true;
}

int PageDocument::addLink(const PageLink& link)
{
    edit(QStringLiteral("Link hinzufügen"), Links, [&](PageDefinition& p) { p.Links.append(link); });
    return int(page_.Links.size()) - 1;
}

bool PageDocument::setLink(int row, const PageLink& link)
{
    if (row < 0 || row >= page_.Links.size())
        return false;
    edit(QStringLiteral("Link ändern"), Links, [&](PageDefinition& p) { p.Links[row] = link; });
    return true;
}

bool PageDocument::removeLink(int row)
{
    if (row < 0 || row >= page_.Links.size())
        return false;
    edit(QStringLiteral("Link löschen"), Links, [&](PageDefinition& p) { p.Links.removeAt(row); });
    return true;
}

int PageDocument::moveLink(int row, int delta)
{
    QList<PageLink> moved = page_.Links;
    const int to = moveEntry(moved, row, delta);
    if (to >= 0)
        edit(QStringLiteral("Link verschieben"), Links, [&](PageDefinition& p) { p.Links = std::move(moved); });
    return to;
}

int PageDocument::moveOrder(Order list, int row, int delta)
{
    QList<CheckedName> moved = order(list);
    const int to = moveEntry(moved, row, delta);
    if (to >= 0)
        edit(list == Order::Blocks ? QStringLiteral("Reihenfolge ändern") : QStringLiteral("Spalte verschieben"),
             partOf(list), [&](PageDefinition&) { order(list) = std::move(moved); });
    return to;
}

bool PageDocument::setOrderChecked(Order list, int row, bool checked)
{
    if (row < 0 || row >= order(list).size())
        return false;
    // Asking for the state the entry already has returns true but makes no step.
    edit(checked ? QStringLiteral("Einblenden") : QStringLiteral("Ausblenden"), partOf(list),
         [&](PageDefinition&) { order(list)[row].checked = checked; });
    return true;
}

void PageDocument::resolveEntries(const ObjectIndex& index, bool keepEntries)
{
    const auto resolve = [&](QList<PageObjectRow>& list, bool objects) {
        for (PageObjectRow& row : list) {
            // The pointer is only compared, not followed, so it may belong to the model before.
            // Without keepEntries it is null and no entry matches it.
            const TPSObj* held = keepEntries ? row.entry : nullptr;
            // Has to be noted before the next line overwrites the entry.
            const bool wasMissing = !row.entry;
            row.entry = index.find(row.name, [held](const TPSObj& entry) { return &entry == held; });
            // A row whose object is back starts as a new row of it would.
            if (objects && wasMissing && row.entry)
                row.input = canTakeInput(*row.entry) ? RowInput::Off : RowInput::NotPossible;
        }
    };
    resolve(page_.Objects, true);
    resolve(page_.Macros, false);
    // The history's pages hold entries of the model before: none of them may be shown again.
    steps_.clear();
    // The present page becomes position 0: clean if it was clean, else the clean state is lost.
    // With at_ 4, a mark at 4 becomes 0 and a mark at 2 becomes -1.
    cleanAt_ = at_ == cleanAt_ ? 0 : -1;
    at_ = 0;
    mergeKey_ = nullptr;
    Q_EMIT changed(Objects | Macros);
    Q_EMIT historyChanged();
}

} // namespace vexo
