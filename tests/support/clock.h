// An injectable clock for tests: while alive, UtilGetNow answers the time the test set
// and moves only when the test advances it; the previous clock comes back afterwards.
#pragma once

#include "tsutil.h"

class TesFixedClock {
public:
    explicit TesFixedClock(const TesDateTime& now);
    ~TesFixedClock();
    TesFixedClock(const TesFixedClock&) = delete;
    TesFixedClock& operator=(const TesFixedClock&) = delete;

    void Set(const TesDateTime& now);
    // Moves the clock on (or back, with a negative count) by whole seconds.
    void Advance(long long seconds);
    const TesDateTime& Now() const;

private:
    static BOOL Hook(TesDateTime* now);
    UtilClockHook m_old;
};
