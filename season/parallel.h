// Work on independent items shared over a few threads: the season's evenings, the event
// finder's targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace planning {

// Threads for independent work: at most ParallelMaxThreads, each with at least `minShare` items
// (a thread costs tens of microseconds to start; the default share suits the season's evenings,
// whose Sun, Moon and frame take about a hundred each).
inline constexpr std::size_t ParallelMaxThreads = 8;
inline constexpr std::size_t ParallelMinShare = 16;

template <class F>
void ForEachInParallel(std::size_t n, const F& work, std::size_t minShare = ParallelMinShare)
{
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads =
        std::max<std::size_t>(1, std::min({hardware, ParallelMaxThreads, n / std::max<std::size_t>(1, minShare)}));
    const auto share = [&](std::size_t t) {
        for (std::size_t i = t * n / threads; i < (t + 1) * n / threads; ++i) work(i);
    };
    std::vector<std::thread> pool;
    std::vector<std::size_t> leftOver;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(share, t);
        } catch (const std::system_error&) {
            leftOver.push_back(t);
        }
    }
    share(0);
    for (std::size_t t : leftOver) share(t);
    for (std::thread& thread : pool) thread.join();
}

}  // namespace planning
