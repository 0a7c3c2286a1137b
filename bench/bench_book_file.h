// Book files for the benchmarks that run the program's own main window: opening, closing
// and making a new book filled with entries.
#pragma once

#include <windows.h>
#include <stdio.h>

#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/calls/calls.h"
#include "sections/todo/todo.h"
#include "sections/web/web_private.h"
#include "startup.h"
#include "tsutil.h"

// Writes `count` new records of the table into the open book in one write, each filled by
// fill(record, index), which also writes it: the write is kept and flushed when every record
// was stored (1), else rolled back (0). entry: made as the table's entries (BackRecCreateEntry).
template <class Fill>
int BenchWriteRecords(AppData* app, BackTable table, int count, bool entry, Fill fill) {
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < count; ++i) {
        BackRecord r = entry ? BackRecCreateEntry(table) : BackRecCreate(table);
        const bool ok = r > 0 && fill(r, i);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
}

// The first section of a kind that has its own table (a divider leaf has none), or none.
inline SectionInstance* BenchFirstSectionOfType(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// Makes the n-th bench entry what its section stores. An Address entry a contact: its
// "Current Address" selector, a last name and the index keys it is filed under (a bare record
// has no keys and sorts before the letter-tab rows, in a table the section then cannot show).
// Calls and tasks get a day of their own, the n-th before today, as a book's calls and tasks
// spread over its past, done but today's: a bare call or task is dated when it is made and
// stays open, and open ones of past days are carried to today, which would put every bench
// call and task on today's page. Other tables' entries need nothing. Alphabet:
// ConvGetLetterAlphabet's.
inline bool BenchFileEntry(BackTable table, BackRecord record, const char* alphabet, int n) {
    const int type = (int)BackTableGetType(table);
    TesDateTime day{};
    UtilGetNow(&day);
    day.hour = 10;
    day.minute = day.second = day.hundredths = 0;
    UtilAddDays(&day, -n);
    const bool done = n > 0;
    if (type == (int)CALL_SECTION_TYPE) {
        TesDateTime end = day;
        end.minute = 15;
        const int32_t completed = done ? 1 : 0;
        return BackFieldSet(record, CALL_FIELD_START, &day, 1) && BackFieldSet(record, CALL_FIELD_END, &end, 1) &&
               BackFieldSet(record, CALL_FIELD_COMPLETED, &completed, 1);
    }
    if (type == (int)TODO_SECTION_TYPE) {
        const int32_t status = done ? TODO_STATUS_COMPLETED : TODO_STATUS_CURRENT;
        TesDateTime open{};
        UtilSetToday(&open);
        const TesDateTime completion = done ? day : open;
        return BackFieldSet(record, TODO_FIELD_START, &day, 1) && BackFieldSet(record, TODO_FIELD_DUE, &day, 1) &&
               BackFieldSet(record, TODO_FIELD_COMPLETION, &completion, 1) &&
               BackFieldSet(record, TODO_FIELD_STATUS, &status, 1);
    }
    if (type != ADDR_TABLE_TYPE) return true;
    char name[32];
    UtilFormat(name, sizeof name, "Contact%d", n);
    const short selector = 0;
    return BackFieldSet(record, ADDR_F_LAST_NAME, name, -1) && BackFieldSet(record, ADDR_F_CURRENT_ADDRESS, &selector, 1) &&
           ConvComputeAddressIndexFields(alphabet, record, 0);
}

// The section tables the round-robin fills write bare entries into. A Web addresses card
// needs the letter-tab keys its section files it under (the URL benchmarks write real
// cards); without them the section refuses to show the book.
inline std::vector<BackTable> BenchTablesToFill(AppData* app) {
    std::vector<BackTable> tables;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->sectionTable > 0 && BackTableGetType(s->sectionTable) != URL_TABLE_TYPE) tables.push_back(s->sectionTable);
    return tables;
}

// Fills the sections' tables of the open book with entries, round robin, in one write: the
// number of tables, 0 when it failed.
inline int BenchFillEntries(AppData* app, int entries) {
    std::vector<BackTable> tables = BenchTablesToFill(app);
    if (tables.empty()) return 0;
    char alphabet[64] = "";
    if (!ConvGetLetterAlphabet(app->BookFile, alphabet)) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < entries; ++i) {
        BackTable table = tables[i % tables.size()];
        BackRecord r = BackRecCreate(table);
        if (r <= 0) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
        bool ok = BenchFileEntry(table, r, alphabet, i) && BackRecWrite(r, 1);
        BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return (int)tables.size();
}

// Fills the open book's first Calendar with appointments of an hour from 09:00, spread over
// 2025, each with its own subject, in one write: 1, or 0 when it failed.
inline int BenchFillAppointments(AppData* app, int count) {
    SectionInstance* calendar = BenchFirstSectionOfType(app, 256);
    if (!calendar || !BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < count; ++i) {
        BackRecord r = BackRecCreate(calendar->sectionTable);
        if (r <= 0) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
        TesDateTime start = {2025, (uint8_t)(i % 12 + 1), (uint8_t)(i % 28 + 1), 9, 0, 0, 0};
        TesDateTime end = start;
        end.hour = 10;
        char subject[32];
        UtilFormat(subject, sizeof subject, "Meeting %d", i);
        BackFieldSet(r, 7, &start, 1);
        BackFieldSet(r, 8, &end, 1);
        BackFieldSet(r, 9, subject, -1);
        BackRecWrite(r, 1);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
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

// Starts the program with its window at width × height, makes a book under path with the
// filler, opens it and lays the window out: the program's window, or none (said on stdout
// after what) when a step failed; the program is shut down again then.
inline HWND BenchStartOnNewBook(const char* what, const char* path, int (*fill)(AppData*), int width, int height) {
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("%s: the program did not start\n", what);
        return nullptr;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path);
    // An open that had to tell the user something did not show the book.
    const int told = g_benchDialogs;
    const bool opened =
        BenchMakeBook(window, app, &name, fill) && BenchOpenBook(window, &name) != PUMP_FAIL && g_benchDialogs == told;
    AppFreeVirtualFile(&name);
    if (!opened) {
        printf("%s: the book could not be made and opened\n", what);
        AppShutdown(GetModuleHandleA(nullptr), window);
        BenchDeleteBook(path);
        return nullptr;
    }
    app->LayoutEnabled = TRUE;
    RECT client;
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    BenchPumpFor(200);
    return window;
}
