// The fixed clock behind UtilGetNow for tests.
#include "clock.h"

#include <windows.h>

namespace {

// Kept at file scope because the hook is a static function and is given no clock object.
TesDateTime g_clockNow;
TesFixedClock* g_currentClock = nullptr;

}  // namespace

TesFixedClock::TesFixedClock(const TesDateTime& now) : m_old(UtilSetClockHook(Hook)) {
    g_clockNow = now;
    g_currentClock = this;
}

TesFixedClock::~TesFixedClock() {
    UtilSetClockHook(m_old);
    g_currentClock = nullptr;
}

void TesFixedClock::Set(const TesDateTime& now) { g_clockNow = now; }

const TesDateTime& TesFixedClock::Now() const { return g_clockNow; }

void TesFixedClock::Advance(long long seconds) {
    SYSTEMTIME st = {};
    st.wYear = g_clockNow.year;
    st.wMonth = g_clockNow.month;
    st.wDay = g_clockNow.day;
    st.wHour = g_clockNow.hour;
    st.wMinute = g_clockNow.minute;
    st.wSecond = g_clockNow.second;
    st.wMilliseconds = (WORD)(g_clockNow.hundredths * 10);
    FILETIME ft;
    // A date that does not convert, such as month 13, leaves the clock as it was.
    if (!SystemTimeToFileTime(&st, &ft)) return;
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // File time counts units of 100 ns, ten million to a second. A negative count wraps as
    // unsigned and so subtracts: -1 moves the clock back one second.
    t.QuadPart += (ULONGLONG)(seconds * 10000000LL);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    if (!FileTimeToSystemTime(&ft, &st)) return;
    // The hundredths are not copied back, since adding whole seconds cannot change them.
    g_clockNow.year = st.wYear;
    g_clockNow.month = (uint8_t)st.wMonth;
    g_clockNow.day = (uint8_t)st.wDay;
    g_clockNow.hour = (uint8_t)st.wHour;
    g_clockNow.minute = (uint8_t)st.wMinute;
    g_clockNow.second = (uint8_t)st.wSecond;
}

BOOL TesFixedClock::Hook(TesDateTime* now) {
    if (!g_currentClock) return FALSE;
    *now = g_clockNow;
    return TRUE;
}
