// One read of the open book across a run of work, for every floor from the book file up.
#pragma once

#include <windows.h>

// One read of the open book across a run of work (a paint, a turn's page builds): the reads
// inside it share its snapshot instead of each taking the store's file locks again. It ends
// only on the book it began on (a book closed or replaced inside took its read with it).
// Writes made inside are committed as it ends.
struct BookRead {
    HWND window;
    INT_PTR file = 0;
    explicit BookRead(HWND w);
    // Ends the read: false with the store's error pending.
    bool End();
    ~BookRead() { End(); }
    BookRead(const BookRead&) = delete;
    BookRead& operator=(const BookRead&) = delete;
};
