#include "editor/page/PageChange.h"

#include <algorithm>

namespace vexo {

namespace {

template <typename T>
qsizetype commonStart(const QList<T>& a, const QList<T>& b)
{
    return std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend()).first - a.cbegin();
}

// The length of the common end that does not reach into the common start.
template <typename T>
qsizetype commonEnd(const QList<T>& a, const QList<T>& b, qsizetype start)
{
    const qsizetype most = std::min(a.size(), b.size()) - start;
    return std::mismatch(a.crbegin(), a.crbegin() + most, b.crbegin()).first - a.crbegin();
}

// The list with `from` at `at` replaced by `to`. A list that is not the one the change was
// made from cannot make it reach beyond its end.
template <typename T>
QList<T> replaced(const QList<T>& list, qsizetype at, const QList<T>& from, const QList<T>& to)
{
    at = std::min(at, list.size());
    QList<T> result = list.first(at);
    result += to;
    result += list.sliced(std::min(list.size(), at + from.size()));
    return result;
}

} // namespace

template <typename Self, typename F>
void PageChange::forEachList(Self& self, F f)
{
    f(&PageDefinition::PagePos, self.pagePos_);
    f(&PageDefinition::ObjSeq, self.objSeq_);
    f(&PageDefinition::Links, self.links_);
    f(&PageDefinition::Objects, self.objects_);
    f(&PageDefinition::Macros, self.macros_);
    f(&PageDefinition::Html1, self.html1_);
    f(&PageDefinition::Html2, self.html2_);
}

PageChange::PageChange(const PageDefinition& before, const PageDefinition& after)
    : restBefore_(before), restAfter_(after)
{
    forEachList(*this, [&](auto member, auto& span) {
        const auto& b = before.*member;
        const auto& a = after.*member;
        const qsizetype start = commonStart(b, a);
        const qsizetype end = commonEnd(b, a, start);
        span.at = start;
        span.before = b.mid(start, b.size() - start - end);
        span.after = a.mid(start, a.size() - start - end);
        // Not clear(): on a list shared with the page it keeps a new buffer of the old capacity.
        restBefore_.*member = {};
        restAfter_.*member = {};
    });
}

PageDefinition PageChange::before(const PageDefinition& after) const
{
    PageDefinition page = restBefore_;
    forEachList(*this, [&](auto member, const auto& span) {
        page.*member = replaced(after.*member, span.at, span.after, span.before);
    });
    return page;
}

PageDefinition PageChange::after(const PageDefinition& before) const
{
    PageDefinition page = restAfter_;
    forEachList(*this, [&](auto member, const auto& span) {
        page.*member = replaced(before.*member, span.at, span.before, span.after);
    });
    return page;
}

} // namespace vexo
