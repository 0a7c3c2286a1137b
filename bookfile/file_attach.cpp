// Tying an opened book to the book window: its name, the close handler, the section list
// and settings records, the section instances, every handler that only makes sense while
// this book is open (graded by the user's access and the store mode), the opened messages
// and the recent files. A failing step undoes the steps made, in reverse.
#include <string.h>

#include <optional>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "book_read.h"
#include "book/book_handlers.h"
#include "entry/entry_handlers.h"
#include "exchange/exchange.h"
#include "exchange/exchange_handlers.h"
#include "file_private.h"
#include "refresh.h"
#include "render/settings.h"
#include "render/stock.h"
#include "section_list.h"
#include "settings_hooks.h"
#include "startup_trace.h"

FileSaveRecord g_fileSaveRecord;

namespace {

// When a per-file row is registered.
enum PerFileCondition : BYTE {
    FILE_ALWAYS,
    FILE_SAVE,        // an untitled book, or a named one with access 3 or more outside store mode 1
    FILE_UNTITLED,
    FILE_SAVE_AS,     // access 5 outside store mode 1
    FILE_ACCESS_3,
    FILE_ACCESS_4,
    FILE_ACCESS_5,
    FILE_MERGE,       // access 5, a named book, outside store mode 1
};

enum PerFileKind : BYTE { FILE_MESSAGE, FILE_COMMAND, FILE_COMMAND_FRONT, FILE_NOTIFY };

// What a row's caller data carries.
enum PerFileData : BYTE { FILE_DATA_NONE, FILE_DATA_SAVE, FILE_DATA_ID };

struct PerFileRow {
    UINT id;
    PerFileKind kind;
    PerFileCondition condition;
    PumpHandlerProc handler;
    PumpCleanupProc cleanup;
    UINT ending;      // 0: PUMP_MSG_FILE_DETACHED
    PerFileData data;
};

#define MSG(id, fn) { id, FILE_MESSAGE, FILE_ALWAYS, fn, nullptr, 0, FILE_DATA_NONE }
#define CMD(id, cond, fn) { id, FILE_COMMAND, cond, fn, nullptr, 0, FILE_DATA_NONE }
#define VIEW(id, cond) { id, FILE_COMMAND, cond, BookViewCommand, nullptr, 0, FILE_DATA_ID }
#define VIEW_NOTIFY(id) { id, FILE_NOTIFY, FILE_ALWAYS, BookViewCommand, nullptr, 0, FILE_DATA_ID }

// Handlers of an open book, in registration order; the Save As dialog is put in front of
// the save so that it runs first.
const PerFileRow kPerFileRows[] = {
    { 1004, FILE_COMMAND_FRONT, FILE_SAVE,     FileSaveCommand,  nullptr, 0, FILE_DATA_SAVE },
    { 1004, FILE_COMMAND_FRONT, FILE_UNTITLED, FileSaveAsDialog, nullptr, 0, FILE_DATA_SAVE },
    { 1005, FILE_COMMAND_FRONT, FILE_SAVE_AS,  FileSaveCommand,  nullptr, 0, FILE_DATA_SAVE },
    { 1005, FILE_COMMAND_FRONT, FILE_SAVE_AS,  FileSaveAsDialog, nullptr, 0, FILE_DATA_SAVE },
    CMD(1013, FILE_ACCESS_5, FileOwnerCommand),
    CMD(5001, FILE_ACCESS_4, CustRunDialog),
    CMD(5003, FILE_ACCESS_4, SectIncludeCommand),
    CMD(15500, FILE_ALWAYS, LinkToolCommand),
    CMD(15501, FILE_ALWAYS, LinkToolCommand),
    CMD(15502, FILE_ALWAYS, LinkToolCommand),
    CMD(15503, FILE_ALWAYS, LinkToolCommand),
    { 11049, FILE_COMMAND, FILE_ALWAYS, BookTurnBackCommand, BookClearTurnHistory, 0, FILE_DATA_NONE },
    MSG(PUMP_MSG_RESTORE_FOCUS, BookShowEntryInSection),
    MSG(WM_TIMER, AlarmTimerHandler),
    CMD(4005, FILE_ACCESS_3, CatRunCategoryListDialog),
    CMD(4006, FILE_ACCESS_3, CostRunCostListsDialog),
    { 2014, FILE_COMMAND, FILE_ALWAYS, FindOpenDialog, nullptr, PUMP_MSG_FIND_OPENED, FILE_DATA_NONE },
    { 2015, FILE_COMMAND, FILE_ALWAYS, BookShowGoTo, nullptr, PUMP_MSG_GOTO_OPEN, FILE_DATA_NONE },
    VIEW_NOTIFY(11000), VIEW_NOTIFY(11001), VIEW_NOTIFY(11002), VIEW_NOTIFY(11003), VIEW_NOTIFY(11004),
    VIEW(11005, FILE_ACCESS_4),
    VIEW(11020, FILE_ACCESS_3), VIEW(11021, FILE_ACCESS_3), VIEW(11022, FILE_ACCESS_3), VIEW(11023, FILE_ACCESS_3),
    VIEW(11027, FILE_ACCESS_3), VIEW(11024, FILE_ACCESS_3), VIEW(11025, FILE_ACCESS_3), VIEW(11026, FILE_ACCESS_3),
    VIEW(11070, FILE_ACCESS_3), VIEW(11074, FILE_ACCESS_3),
    VIEW(11071, FILE_ALWAYS), VIEW(11072, FILE_ALWAYS), VIEW(11073, FILE_ALWAYS), VIEW(11040, FILE_ALWAYS),
    VIEW(11041, FILE_ALWAYS), VIEW(11075, FILE_ALWAYS),
    VIEW(11044, FILE_ACCESS_3), VIEW(11050, FILE_ACCESS_3),
    MSG(WM_KEYDOWN, AppBookKeyDown),
};

// After the import and export set-up.
const PerFileRow kPerFileRowsLate[] = {
    CMD(1007, FILE_MERGE, MergeRunDialog),
    CMD(1011, FILE_ALWAYS, PrefsRunSetupDialog),
    CMD(1010, FILE_MERGE, ArchRunDialog),
    MSG(PUMP_MSG_FILE_CLOSING, FileSaveQuestion),
    MSG(PUMP_MSG_SELECTION_CHANGED, EntryEditMenuHandler),
    MSG(PUMP_MSG_FOCUS_CHANGED, LinkEditMenuHandler),
    MSG(PUMP_MSG_ICONIC, FileIconicHandler),
    MSG(PUMP_MSG_ENTRY_TEXT, LinkDescribeRecord),
};

// The link tool's icon-bar button, once leftovers of an earlier book are gone.
const PerFileRow kLinkToolRow = {
    PUMP_MSG_LINK_MODE, FILE_MESSAGE, FILE_ALWAYS, LinkToolNotifyIconBar, nullptr, PUMP_MSG_LINK_TOOLS_END,
    FILE_DATA_NONE };

bool RowApplies(PerFileCondition condition, int access, BOOL untitled, int mode) {
    switch (condition) {
    case FILE_ALWAYS: return true;
    case FILE_SAVE: return untitled || (mode != 1 && access >= 3);
    case FILE_UNTITLED: return untitled != FALSE;
    case FILE_SAVE_AS: return mode != 1 && access == 5;
    case FILE_ACCESS_3: return access >= 3;
    case FILE_ACCESS_4: return access >= 4;
    case FILE_ACCESS_5: return access >= 5;
    case FILE_MERGE: return access >= 5 && !untitled && mode != 1;
    }
    return false;
}

BOOL RegisterRow(HWND window, const PerFileRow& row, uintptr_t word4 = 0) {
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    if (row.data == FILE_DATA_SAVE) data[2] = (uintptr_t)&g_fileSaveRecord;
    if (row.data == FILE_DATA_ID) data[3] = row.id;
    data[4] = word4;
    UINT ending = row.ending ? row.ending : PUMP_MSG_FILE_DETACHED;
    switch (row.kind) {
    case FILE_MESSAGE:
        return PumpAddTransientEventEvent(window, row.id, PUMP_APPEND, data, row.handler, row.cleanup, ending) != 0;
    case FILE_COMMAND:
    case FILE_COMMAND_FRONT:
        return PumpAddTransientCommandEvent(window, row.id, row.kind == FILE_COMMAND ? PUMP_APPEND : PUMP_FRONT, data,
                                            row.handler, row.cleanup, ending) != 0;
    case FILE_NOTIFY:
        return PumpAddEventTransientControlNotifyEvent(window, row.id, PUMP_APPEND, data, row.handler, row.cleanup,
                                                       ending) != 0;
    }
    return FALSE;
}

template <size_t N>
void RegisterRows(HWND window, const PerFileRow (&rows)[N], int access, BOOL untitled, int mode) {
    for (const PerFileRow& row : rows)
        if (RowApplies(row.condition, access, untitled, mode) && !RegisterRow(window, row))
            UtilRaiseError(1, "Pump failure in a per-book registration");
}

void Require(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

// Raises a message whose 0 answer fails the attach.
void RaiseRequired(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Require(PumpRaiseEventEvent(window, message, wParam, lParam, nullptr, nullptr) != PUMP_FAIL, "an opened message");
}

// The levels of the attach, in the order they are reached.
enum AttachLevel {
    LEVEL_NONE, LEVEL_BUSY, LEVEL_GROUP, LEVEL_CACHE, LEVEL_NAME, LEVEL_SECTIONS, LEVEL_BOOK, LEVEL_REPEAT,
    LEVEL_SHOWTHRU, LEVEL_USERSETUP, LEVEL_INSTANCES, LEVEL_ALARMS, LEVEL_OPENED, LEVEL_DDE
};

// Remembers the book's name in the recent files and, for a named file, its path by store name.
void RecordRecentFile(PumpMsg* msg, AppData* app, BackDirCache cache) {
    HWND window = msg->window;
    if (app->UntitledFile) {
        FileAddRecentFile(window, nullptr);
        return;
    }
    BOOL named = FALSE;
    Require(IsNamedFile(&app->BookFileName, &named), "IsNamedFile");
    char path[MAX_PATH + 1] = "";
    if (named) {
        char storeName[261] = "";
        Require(FileGetOsPath(&app->BookFileName, cache, path), "VFToPlatformFile");
        Require(GetVFComponent(&app->BookFileName, VF_STORENAME, storeName, sizeof storeName), "GetVFComponent");
        AppWriteSettingString(window, APP_KEY_SETTINGS, storeName, path, 1);
        FileAddRecentFile(window, msg->wParam ? storeName : nullptr);
    } else {
        Require(FileGetOsPath(&app->BookFileName, nullptr, path), "VFToPlatformFile");
        FileAddRecentFile(window, msg->wParam ? path : nullptr);
    }
    FileCopyName(&app->BookFileNameCopy, &app->BookFileName);
}

void UndoAttach(HWND window, AppData* app, int level, VIRTUALFILE* keptName, FileDirCache* cache, bool* groupOpen) {
    auto quietly = [](auto step) {
        try {
            step();
        } catch (CTesException*) {
        }
    };
    if (level >= LEVEL_DDE && !app->UntitledFile) quietly([&] { DdeRemoveFileTopic(window, &app->BookFileName); });
    if (level >= LEVEL_ALARMS) quietly([&] { FileCloseSettingsRecord(window, FILE_SETTINGS_ALARMS); });
    if (level >= LEVEL_USERSETUP) quietly([&] { FileCloseSettingsRecord(window, FILE_SETTINGS_USERSETUP); });
    if (level >= LEVEL_SHOWTHRU) quietly([&] { FileCloseSettingsRecord(window, FILE_SETTINGS_SHOWTHRU); });
    if (level >= LEVEL_REPEAT) quietly([&] { FileCloseSettingsRecord(window, FILE_SETTINGS_REPEAT); });
    if (level >= LEVEL_BOOK) quietly([&] { FileCloseSettingsRecord(window, FILE_SETTINGS_BOOK); });
    if (level >= LEVEL_SECTIONS && app->SectionsTable && !app->SectionInstances) {
        BackTableClose(app->SectionsTable, 0);
        app->SectionsTable = 0;
    }
    if (level >= LEVEL_NAME) FileCopyName(&app->BookFileName, keptName);
    if (level >= LEVEL_CACHE) cache->Close();
    if (level >= LEVEL_GROUP && *groupOpen) {
        *groupOpen = false;
        PumpEndEventGroup(window, TRUE);
        // The close handler registered first takes every per-book registration away.
        quietly([&] { PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr); });
    }
}

} // namespace

int FileAttachToBook(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg ? msg->window : nullptr;
    AppData* app = AppGetData(window);
    auto* request = (FileOpenRequest*)data;
    if (!app || !request || !request->name) return UtilRaiseError(1, "FileAttachToBook"), 0;

    FileBusy busy;
    std::optional<BookRead> read;
    int level = LEVEL_BUSY;
    FileName keptName;
    FileDirCache cache;
    bool groupOpen = false;
    int mode = BackGetStoreMode();
    try {
        app->UntitledFile = request->untitled != 0;
        // Until its start section is shown the book shows nothing: the layouts on the way
        // neither turn to a section nor count its pages for that.
        app->StartSectionPending = TRUE;
        Require(PumpBeginEventGroup(window), "PumpBeginEventGroup");
        groupOpen = true;
        level = LEVEL_GROUP;
        cache.cache = BackDirCacheOpen(app->StoreSession);
        Require(cache.cache != nullptr, "BackDirCacheOpen");
        level = LEVEL_CACHE;
        FileCopyName(&keptName.vf, &app->BookFileName);
        if (request->name != &app->BookFileName) FileCopyName(&app->BookFileName, request->name);
        level = LEVEL_NAME;

        Require(RegisterRow(window, {PUMP_MSG_FILE_CLOSE_QUERY, FILE_MESSAGE, FILE_ALWAYS, FileCloseQuery, nullptr, 0,
                                     FILE_DATA_NONE}),
                "registering the close handler");
        if (!app->UntitledFile) {
            char path[MAX_PATH + 1];
            Require(FileGetOsPath(&app->BookFileName, cache.cache, path), "VFToPlatformFile");
        }
        app->ProgressToken =
            BackFileSetProgressHook(app->BookFile, FileRebuildProgress, window, &app->ProgressWord);

        BackTable sections = BackTableOpen(app->BookFile, "__SECTIONS");
        Require(sections != -1, "BackTableOpen");
        if (!sections) UtilRaiseError(86, "");
        app->SectionsTable = sections;
        level = LEVEL_SECTIONS;
        Require(FileUpgradeSectionsTable(window, sections), "FileUpgradeSectionsTable");
        // A new untitled book is this window's own temporary file: the rest of its attach reads
        // from one snapshot instead of each read taking the log's locks again. It begins once
        // the section list is open and up to date: that first opening rebuilds the book's text
        // keys for this system's sort order, and the list's upgrade saves the book, neither of
        // which a read in progress allows. A book others may write to keeps a read of its own
        // for each step.
        if (request->untitled) read.emplace(window);
        Require(BackTableSetNotify(sections, SectOnTableChanged, window, nullptr) != -1, "BackTableSetNotify");

        Require(FileOpenSettingsRecord(window, app->BookFile, FILE_SETTINGS_BOOK), "the book record");
        level = LEVEL_BOOK;
        Require(FileOpenSettingsRecord(window, app->BookFile, FILE_SETTINGS_REPEAT), "the repeat context");
        level = LEVEL_REPEAT;
        Require(FileOpenSettingsRecord(window, app->BookFile, FILE_SETTINGS_SHOWTHRU), "the show-through record");
        level = LEVEL_SHOWTHRU;
        Require(FileOpenSettingsRecord(window, app->BookFile, FILE_SETTINGS_USERSETUP), "the user set-up record");
        level = LEVEL_USERSETUP;
        AppTraceMark("attach: settings records");

        Require(RegisterRow(window, MSG(PUMP_MSG_ENTRY_TEXT, LinkDescribeAlternate)), "registering 5453");
        Require(SectLoadSections(window, sections, TRUE), "SectLoadSections");
        level = LEVEL_INSTANCES;
        AppTraceMark("attach: sections loaded");

        int access = BackFileGetAccess(app->BookFile);
        Require(access != 0, "BackFileGetAccess");
        RegisterRows(window, kPerFileRows, access, app->UntitledFile, mode);
        Require(ImpAttachToBookWindow(window), "ImpAttachToBookWindow");
        RegisterRows(window, kPerFileRowsLate, access, app->UntitledFile, mode);

        Require(FileOpenSettingsRecord(window, app->BookFile, FILE_SETTINGS_ALARMS), "the alarm store");
        level = LEVEL_ALARMS;
        AppTraceMark("attach: per-book handlers, alarms");
        PumpRaiseEventEvent(window, PUMP_MSG_LINK_TOOLS_END, 0, 0, nullptr, nullptr);
        Require(RegisterRow(window, kLinkToolRow, 15500), "registering the link tool");

        LPARAM name = (LPARAM)&app->BookFileName;
        RaiseRequired(window, PUMP_MSG_FILE_OPENED, app->UntitledFile, name);
        AppTraceMark("attach: file opened message");
        RaiseRequired(window, PUMP_MSG_LEFT_BINDER_BUILT, 0, 0);
        RaiseRequired(window, PUMP_MSG_RIGHT_BINDER_BUILT, 0, 0);
        AppTraceMark("attach: binders built");
        RaiseRequired(window, PUMP_MSG_PAGES_CHANGED, 0, 0);
        AppTraceMark("attach: pages changed");
        RaiseRequired(window, PUMP_MSG_UPDATE_TITLE, app->UntitledFile, name);
        level = LEVEL_OPENED;
        Require(FileRunAfterOpen(window), "the user set-up's after-open step");
        AppTraceMark("attach: after-open step");

        if (!app->UntitledFile) DdeAddFileTopic(window, &app->BookFileName);
        level = LEVEL_DDE;
        RecordRecentFile(msg, app, cache.cache);

        PumpRaiseEventEvent(window, PUMP_MSG_LINK_MODE, 0, 0, nullptr, nullptr);
        // What the steps wrote is committed here, and a refused commit fails the attach.
        if (read) Require(read->End(), "BackFileEndRead");
        Require(BackSessionAttachFile(app->StoreSession, app->BookFile), "BackSessionAttachFile");
    } catch (CTesException*) {
        app->StartSectionPending = FALSE;
        UndoAttach(window, app, level, &keptName.vf, &cache, &groupOpen);
        return 0;
    }
    cache.Close();
    if (groupOpen) PumpEndEventGroup(window, TRUE);
    return 1;
}

int FileIconicHandler(PumpMsg* msg, uintptr_t*) {
    if (!IsIconic(msg->window)) return PUMP_CONTINUE;
    PumpObject* root = PumpGetObjectFromID(msg->window, 0);
    if (root && !PumpRemoveObjectChildren(msg->window, root)) return PUMP_FAIL;
    BookDeleteStockObjects(msg->window, FALSE);
    return PUMP_CONTINUE;
}
