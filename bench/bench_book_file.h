// Book files for the benchmarks that run the program's own main window: opening, closing
// and making a new book filled with entries.
#pragma once

#include <windows.h>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
#include "tsutil.h"

// The first section of a kind that has its own table (a divider leaf has none), or none.
inline SectionInstance* BenchFirstSectionOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

inline int BenchOpenBook(HWND window, VIRTUALFILE* name) {
    FileOpenRequest request = {};
    request.name = name;
    PumpMsg msg = {};
    msg.window = window;
    return FileOpenIntoBook(&msg, (uintptr_t*)&request);
}

inline int BenchCloseBook(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr);
}

// Makes a new book under the name, fills it and closes it; the filler's answer (its tables),
// 0 when the book could not be made, filled or closed.
inline int BenchMakeBook(HWND window, AppData* app, VIRTUALFILE* name, int (*fill)(AppData*)) {
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)name;
    FileOpenRequest request = {};
    int tables = 0;
    try {
        if (FileNewBook(&msg, (uintptr_t*)&request) != PUMP_FAIL && app->BookFile) tables = fill(app);
    } catch (CTesException*) {
        tables = 0;
    }
    return tables && BenchCloseBook(window) != PUMP_FAIL ? tables : 0;
}
