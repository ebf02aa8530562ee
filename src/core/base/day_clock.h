#pragma once
// A run's clock made from a time of day. The desktop's timer counts seconds
// since midnight and goes back to 0 there; a run that passes midnight must
// keep counting up, and a small step back of the system clock must never make
// its time run backwards.
namespace rummix {

class DayClock {
public:
    // The time for a reading of the timer (seconds since midnight): the
    // reading plus a day for each midnight passed since the first reading,
    // and never less than the time returned before. A reading more than half
    // a day below the last counts as the next day.
    double next(double since_midnight);

private:
    double last_ = -1;
    double offset_ = 0;
};

}  // namespace rummix
