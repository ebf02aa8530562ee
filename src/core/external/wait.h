#pragma once
// Wait_Tenths: a pause that keeps the window alive. The clock is the timer of
// the desktop services (seconds since midnight), so the arithmetic allows for
// midnight passing during a pause.
#include <functional>

namespace rummix::web {

// Tenths of a second from start to now, both in seconds since midnight. A now
// below start means midnight has passed in between.
double elapsed_tenths(double start_seconds, double now_seconds);

// Returns once count tenths of a second have passed on timer(). Until then it
// calls wait(ms), which must process window events for up to ms milliseconds
// (so a second command can run inside the pause), asking for no more than the
// time that is left. A count of 0 or less returns at once.
void Wait_Tenths(int count, const std::function<double()>& timer, const std::function<void(int)>& wait);

}  // namespace rummix::web
