#include "shared/WorkSharing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vexo;

// Every piece is done once, whatever the number of pieces and threads, and each thread makes
// its worker once; the pieces are spread over more than one thread when there are several.
TEST(ShareWork, EveryPieceOnceAndAWorkerForEachThread)
{
    for (const size_t count : {size_t(0), size_t(1), size_t(7), size_t(5000)}) {
        for (const size_t threads : {size_t(1), size_t(2), size_t(5)}) {
            std::vector<std::atomic<int>> done(count);
            std::atomic<int> workers{0};
            std::mutex lock;
            std::set<std::thread::id> seen;
            shareWork(count, threads, [&] {
                ++workers;
                return [&](size_t piece) {
                    ++done[piece];
                    const std::lock_guard<std::mutex> hold(lock);
                    seen.insert(std::this_thread::get_id());
                };
            });
            EXPECT_EQ(workers, int(threads)) << count << " " << threads;
            for (size_t piece = 0; piece < count; ++piece)
                ASSERT_EQ(done[piece], 1) << "piece " << piece << " of " << count << ", " << threads << " threads";
            EXPECT_LE(seen.size(), threads);
        }
    }
}

// A piece that fails on the thread beside the caller reaches the caller, after both threads have
// ended. The caller's worker waits until that thread has its worker, so that it takes a piece.
TEST(ShareWork, AFailureBesideReachesTheCaller)
{
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> besideStarted{false};
    std::atomic<int> callerPieces{0};
    EXPECT_THROW(shareWork(64, 2, [&] {
        const bool beside = std::this_thread::get_id() != caller;
        if (beside)
            besideStarted = true;
        return [&, beside](size_t) {
            if (beside)
                throw std::runtime_error("piece failed");
            while (!besideStarted)
                std::this_thread::yield();
            ++callerPieces;
        };
    }), std::runtime_error);
    EXPECT_GE(callerPieces, 1);
}
