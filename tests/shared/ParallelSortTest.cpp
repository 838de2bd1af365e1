#include "shared/ParallelSort.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Keyed {
    int key;
    int position;
};

// Many equal keys, the position deciding between them: the two halves and the merge must give
// exactly what one sort gives, on both sides of the size from which a second thread helps.
TEST(ParallelSort, GivesTheOrderOfOneSort)
{
    const auto less = [](const Keyed& a, const Keyed& b) {
        return a.key != b.key ? a.key < b.key : a.position < b.position;
    };
    std::mt19937 random(7);
    for (const std::ptrdiff_t n : {std::ptrdiff_t(0), std::ptrdiff_t(1), vexo::kParallelSortFrom - 1,
                                   vexo::kParallelSortFrom, 3 * vexo::kParallelSortFrom + 1}) {
        std::vector<Keyed> values;
        for (int i = 0; i < int(n); ++i)
            values.push_back({int(random() % 100), i});
        std::vector<Keyed> expected = values;
        std::sort(expected.begin(), expected.end(), less);
        vexo::parallelSort(values.begin(), values.end(), less);
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(values[i].position, expected[i].position) << "n = " << n << ", at " << i;
    }
}

} // namespace
