// Work cut into pieces that several threads share: each thread takes the next piece as soon as
// it is free, so that none waits for another's last pieces while it has nothing left to do.
#pragma once

#include <atomic>
#include <cstddef>
#include <future>
#include <vector>

namespace vexo {

// Calls work(0) to work(count - 1), each once, on the calling thread and threads - 1 threads
// beside it. makeWorker() gives each thread its worker, a callable taking a piece's number, so
// that what a thread needs of its own (a copy of a locale) is made once per thread.
template <typename MakeWorker>
void shareWork(size_t count, size_t threads, const MakeWorker& makeWorker)
{
    std::atomic<size_t> next{0};
    const auto take = [&] {
        auto work = makeWorker();
        for (size_t piece; (piece = next.fetch_add(1)) < count;)
            work(piece);
    };
    std::vector<std::future<void>> others;
    for (size_t t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async, take));
    take();
    for (auto& other : others)
        other.get();
}

} // namespace vexo
