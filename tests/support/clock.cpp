// The fixed clock behind UtilGetNow for tests.
#include "clock.h"

#include <windows.h>

namespace {

TesDateTime g_now;
TesFixedClock* g_current = nullptr;

}  // namespace

TesFixedClock::TesFixedClock(const TesDateTime& now) : m_old(UtilSetClockHook(Hook)) {
    g_now = now;
    g_current = this;
}

TesFixedClock::~TesFixedClock() {
    UtilSetClockHook(m_old);
    g_current = nullptr;
}

void TesFixedClock::Set(const TesDateTime& now) { g_now = now; }

const TesDateTime& TesFixedClock::Now() const { return g_now; }

void TesFixedClock::Advance(long long seconds) {
    SYSTEMTIME st = {};
    st.wYear = g_now.year;
    st.wMonth = g_now.month;
    st.wDay = g_now.day;
    st.wHour = g_now.hour;
    st.wMinute = g_now.minute;
    st.wSecond = g_now.second;
    st.wMilliseconds = (WORD)(g_now.hundredths * 10);
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return;
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    t.QuadPart += (ULONGLONG)(seconds * 10000000LL);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    if (!FileTimeToSystemTime(&ft, &st)) return;
    g_now.year = st.wYear;
    g_now.month = (uint8_t)st.wMonth;
    g_now.day = (uint8_t)st.wDay;
    g_now.hour = (uint8_t)st.wHour;
    g_now.minute = (uint8_t)st.wMinute;
    g_now.second = (uint8_t)st.wSecond;
}

BOOL TesFixedClock::Hook(TesDateTime* now) {
    if (!g_current) return FALSE;
    *now = g_now;
    return TRUE;
}
