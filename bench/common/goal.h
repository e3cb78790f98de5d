// The last lines of every benchmark: one per goal, computed from the run's own ratios, in
// the one form scripts read: "GOAL name measured <= goal met" (or >=, or missed).
#pragma once
#include <cstdio>

namespace zb {

enum class Bound { atMost, atLeast };

// Prints the goal's line; true when it is met.
inline bool goal(const char* name, double measured, Bound bound, double target) {
    const bool met = bound == Bound::atMost ? measured <= target : measured >= target;
    std::printf("GOAL %s %.3f %s %.2f %s\n", name, measured,
                bound == Bound::atMost ? "<=" : ">=", target, met ? "met" : "missed");
    return met;
}

}  // namespace zb
