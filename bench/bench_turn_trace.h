// Where the turns of a benchmark spent their time, from the book's turn trace: each part's
// share per turn, and what the parts do not cover (the turn's own steps, the sections'
// notices, and store reads outside the page builds).
#pragma once

#include <stdio.h>

#include "render/turn_trace.h"

// Prints one line: the parts per turn over `turns` turns that took `total` ms in all.
inline void BenchPrintTurnTrace(const char* what, const BookTraceTotals& t, int turns, double total) {
    if (turns <= 0) return;
    printf("  %s, per turn:", what);
    double covered = 0;
    for (int part = 0; part < BOOK_TRACE_PARTS; ++part) {
        printf(" %s %.1f ms (%.1f calls)%s", BookTracePartName(part), t.milliseconds[part] / turns,
               (double)t.calls[part] / turns, part + 1 < BOOK_TRACE_PARTS ? ";" : "");
        // Layout runs the page builds it needs, a paint makes rows: only what they add counts apart.
        if (part != BOOK_TRACE_LAYOUT && part != BOOK_TRACE_ROWS_ON_PAINT) covered += t.milliseconds[part];
    }
    printf("; the rest %.1f ms\n", (total - covered) / turns);
    fflush(stdout);
}
