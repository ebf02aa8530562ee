#include "core/external/wait.h"

#include <algorithm>
#include <cmath>

namespace rummix::web {

namespace {
constexpr double kTenthsPerDay = 864000.0;
}

double elapsed_tenths(double start_seconds, double now_seconds) {
    double d = (now_seconds - start_seconds) * 10.0;
    return d < 0 ? d + kTenthsPerDay : d;
}

void Wait_Tenths(int count, const std::function<double()>& timer, const std::function<void(int)>& wait) {
    const double start = timer();
    for (;;) {
        const double left = count - elapsed_tenths(start, timer());
        if (left <= 0) return;
        // Events are processed while the time runs: at most 50 ms between two
        // looks at the clock, so the pause ends close to its time.
        wait(std::clamp(static_cast<int>(std::ceil(left * 100.0)), 1, 50));
    }
}

}  // namespace rummix::web
