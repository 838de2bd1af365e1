// One change of a page, kept small for a long undo history. A page of a thousand rows whose one
// description changed keeps two rows, not two thousand: of each of the page's lists only the
// entries between an unchanged start and an unchanged end are kept, as they were before and
// after. The rest of the page is small and kept whole; its texts share their memory with the
// page they came from.
#pragma once

#include "editor/page/PageDefinition.h"

namespace vexo {

class PageChange {
public:
    PageChange(const PageDefinition& before, const PageDefinition& after);

    // The page before the change, made from the page after it, and the other way round.
    PageDefinition before(const PageDefinition& after) const;
    PageDefinition after(const PageDefinition& before) const;

private:
    // The entries of a list from `at` on that the change replaced, and what replaced them.
    template <typename T>
    struct Span {
        qsizetype at = 0;
        QList<T> before;
        QList<T> after;
    };

    // Calls f(member, span) for each list of the page and its span in this change.
    template <typename Self, typename F>
    static void forEachList(Self& self, F f);

    PageDefinition restBefore_; // the page without its lists
    PageDefinition restAfter_;
    Span<CheckedName> pagePos_, objSeq_;
    Span<PageLink> links_;
    Span<QString> html1_, html2_;
    Span<PageObjectRow> objects_, macros_;
};

} // namespace vexo
