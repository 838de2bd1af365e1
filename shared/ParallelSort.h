// Sorting a large array on two cores: each half on its own, then one merge. Below some sixteen
// thousand elements a second thread costs more than it saves.
#pragma once

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>

namespace vexo {

inline constexpr std::ptrdiff_t kParallelSortFrom = 16384;

// less must be a strict total order (no two elements equal), so that the result is the same
// however the array is split.
template <typename RandomIt, typename Less>
void parallelSort(RandomIt first, RandomIt last, Less less)
{
    const auto n = std::distance(first, last);
    if (n < kParallelSortFrom || std::thread::hardware_concurrency() < 2) {
        std::sort(first, last, less);
        return;
    }
    const RandomIt middle = first + n / 2;
    std::thread lower;
    try {
        lower = std::thread([&] { std::sort(first, middle, less); });
    } catch (const std::system_error&) {
        // No thread to be had (the system's limit): one core does it all.
        std::sort(first, last, less);
        return;
    }
    std::sort(middle, last, less);
    lower.join();
    std::inplace_merge(first, middle, last, less);
}

} // namespace vexo
