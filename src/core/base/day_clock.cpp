/*
 * Keeps the last result and an offset of whole days: after 86390, a reading of 5 returns 86405.
 */
#include "core/base/day_clock.h"

namespace rummix {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double DayClock::next(double since_midnight) {
    double t = since_midnight + offset_;
    if (last_ >= 0 && t < last_ - kSecondsPerDay / 2) {
        offset_ += kSecondsPerDay;
        t += kSecondsPerDay;
    }
    if (t < last_) t = last_;
    last_ = t;
    return t;
}

}  // namespace rummix
