// Where a turn's time goes: the book adds up the time it spends in each part of a turn
// (page builds, page counts, edge tabs, layout, painting) while a benchmark asks it to.
// Off unless started; a span then costs one test of a flag.
#pragma once

#include <windows.h>

enum BookTracePart {
    BOOK_TRACE_PAGE_BUILDS,  // a side's header, footer and body built by its section
    BOOK_TRACE_PAGE_COUNTS,  // sections asked for their page counts
    BOOK_TRACE_EDGE_TABS,    // date tabs built and tab sets refreshed
    BOOK_TRACE_LAYOUT,       // the window laid out again (the builds it runs included)
    BOOK_TRACE_PAINT,        // the window's paint
    BOOK_TRACE_ROWS_ON_PAINT,  // of the paint, entry rows made when first painted
    BOOK_TRACE_PARTS
};

struct BookTraceTotals {
    double milliseconds[BOOK_TRACE_PARTS];
    long calls[BOOK_TRACE_PARTS];
};

// Clears the totals and starts adding up.
void BookTraceStart(void);
// Stops adding up; the totals since the start.
void BookTraceStop(BookTraceTotals* totals);
const char* BookTracePartName(int part);

// Adds the time from its making to its end to a part; a span inside one of the same part
// adds nothing of its own.
class BookTraceSpan {
public:
    explicit BookTraceSpan(int part);
    ~BookTraceSpan();
    BookTraceSpan(const BookTraceSpan&) = delete;
    BookTraceSpan& operator=(const BookTraceSpan&) = delete;

private:
    int m_part;
    LONGLONG m_start;
};
