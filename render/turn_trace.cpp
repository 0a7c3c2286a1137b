// The turn trace's totals: performance-counter ticks per part while a trace runs.
#include "turn_trace.h"

namespace {

bool g_tracing = false;
LONGLONG g_ticks[BOOK_TRACE_PARTS];
long g_calls[BOOK_TRACE_PARTS];
// Spans now open per part. Only the one that raises a count from 0 takes a start time, so nested
// time is not added twice.
int g_depth[BOOK_TRACE_PARTS];

const char* const kPartNames[BOOK_TRACE_PARTS] = {"page builds", "page counts", "edge tabs", "layout", "painting", "of which rows made"};

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

void BookTraceStart(void) {
    for (int i = 0; i < BOOK_TRACE_PARTS; ++i) g_ticks[i] = g_calls[i] = g_depth[i] = 0;
    g_tracing = true;
}

void BookTraceStop(BookTraceTotals* totals) {
    g_tracing = false;
    if (!totals) return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < BOOK_TRACE_PARTS; ++i) {
        // Multiplying first keeps fractions: 25,000 ticks at 10,000,000 per second give 2.5 ms.
        totals->milliseconds[i] = (double)g_ticks[i] * 1000.0 / (double)frequency.QuadPart;
        totals->calls[i] = g_calls[i];
    }
}

const char* BookTracePartName(int part) { return part >= 0 && part < BOOK_TRACE_PARTS ? kPartNames[part] : ""; }

BookTraceSpan::BookTraceSpan(int part) : m_part(-1), m_start(-1) {
    // Leaving m_part at -1 makes the destructor return at once, so a span made while tracing is
    // off never touches the depth.
    if (!g_tracing || part < 0 || part >= BOOK_TRACE_PARTS) return;
    m_part = part;
    if (g_depth[part]++ == 0) m_start = Now();
}

BookTraceSpan::~BookTraceSpan() {
    if (m_part < 0) return;
    // The depth drops even after a stop; the test keeps it from going negative when BookTraceStart
    // cleared it under an open span.
    if (g_depth[m_part] > 0) --g_depth[m_part];
    if (m_start < 0 || !g_tracing) return;
    g_ticks[m_part] += Now() - m_start;
    ++g_calls[m_part];
}
