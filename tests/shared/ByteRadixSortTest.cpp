#include "shared/ByteRadixSort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// A key of four bytes, most significant first, and the position that decides between equal keys.
struct Record {
    std::uint32_t key;
    std::uint32_t position;
};

unsigned byteAt(const Record& r, int i)
{
    return (r.key >> (24 - 8 * i)) & 0xFF;
}

bool less(const Record& a, const Record& b)
{
    return a.key != b.key ? a.key < b.key : a.position < b.position;
}

void expectSortedLikeStdSort(std::vector<Record> records, const char* what)
{
    std::vector<Record> expected = records;
    std::sort(expected.begin(), expected.end(), less);
    std::vector<Record> scratch(records.size());
    vexo::byteRadixSort<4>(std::span(records), std::span(scratch), byteAt, less);
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i)
        ASSERT_TRUE(records[i].key == expected[i].key && records[i].position == expected[i].position)
            << what << ", " << records.size() << " records, at " << i;
}

// Every path through the sort: too few to distribute, groups just above and below the size
// finished by insertion, many equal keys (the comparison decides), bytes equal in all records
// (skipped) or only in some groups, and the extreme byte values.
TEST(ByteRadixSort, GivesTheOrderOfAComparisonSort)
{
    std::mt19937 random(7);
    const auto make = [&](size_t n, auto key) {
        std::vector<Record> records;
        for (size_t i = 0; i < n; ++i)
            records.push_back({key(i), std::uint32_t(i)});
        return records;
    };
    for (const size_t n : {size_t(0), size_t(1), size_t(2), vexo::radix_detail::kInsertBelow - 1,
                           vexo::radix_detail::kInsertBelow, size_t(5000)}) {
        expectSortedLikeStdSort(make(n, [&](size_t) { return std::uint32_t(random()); }), "random keys");
        expectSortedLikeStdSort(make(n, [&](size_t) { return std::uint32_t(random() % 7) * 0x01010101u; }),
                                "few keys, many equal");
        expectSortedLikeStdSort(make(n, [&](size_t) { return 0x4F420000u | std::uint32_t(random() % 300); }),
                                "shared first bytes");
        expectSortedLikeStdSort(make(n, [&](size_t i) { return i % 2 ? 0xFFFFFFFFu : std::uint32_t(random() % 3) << 8; }),
                                "extreme bytes, one group all equal");
        expectSortedLikeStdSort(make(n, [&](size_t i) { return std::uint32_t(n - i); }), "descending");
    }
}

} // namespace
