// The clock and the middle value every benchmark reads its blocks with.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace zb {

// Seconds on the monotonic clock.
inline double now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The median of a non-empty sample (the upper one of an even count).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace zb
