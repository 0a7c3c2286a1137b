// Closing the open book: the save question, the detach in its fixed order, closing the
// store file, deleting an untitled book's temporary file, blanking the pages and the
// closed message that takes every per-book handler away. Also the save question itself.
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "book/book_handlers.h"
#include "exchange/exchange.h"
#include "file_private.h"
#include "refresh.h"
#include "section_list.h"
#include "settings_hooks.h"

namespace {

// The settings records in the order the detach closes them.
const FileSettingsRecord kCloseOrder[] = {
    FILE_SETTINGS_REPEAT,   FILE_SETTINGS_USERSETUP, FILE_SETTINGS_ALARMS,   FILE_SETTINGS_CATEGORIES,
    FILE_SETTINGS_COSTCODES, FILE_SETTINGS_FILTERS,  FILE_SETTINGS_BOOK,     FILE_SETTINGS_SHOWTHRU,
    FILE_SETTINGS_LISTVIEW,
};

// The four page objects whose paint the detach takes away.
PumpObject* AppData::*const kPageObjects[] = {
    &AppData::LeftPageObject, &AppData::RightPageObject, &AppData::LeftTabSet, &AppData::RightTabSet,
};

const UINT kBookFrameId = 0x80000160u;
const UINT kSaveCommand = 1004;
// The bit of a prepare-change request that asks whether open entry editors may be closed.
const WPARAM kAskAboutEditors = 1;

// Raised for what they end; the answers do not matter to the close.
void RaiseQuietly(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    try {
        PumpRaiseEventEvent(window, message, wParam, lParam, nullptr, nullptr);
    } catch (CTesException*) {
        UtilClearError();
    }
}

int CloseBook(PumpMsg* msg, AppData* app) {
    HWND window = msg->window;
    if (msg->wParam == 0) {
        int answer = PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSING, 0, 0, nullptr, nullptr);
        if (answer == PUMP_FAIL) return PUMP_FAIL;
        if (answer == PUMP_HANDLED) return PUMP_HANDLED;
    }
    if (!FileDetachFromBook(msg, nullptr)) return PUMP_FAIL;

    if (app->BookFile) BackFileClose(app->BookFile);
    app->BookFile = 0;
    if (app->UntitledFile) {
        BackFileDelete(window, nullptr, &app->BookFileName);
        app->UntitledFile = FALSE;
    }

    // Blank the book: no section on either side.
    try {
        BookTurnTo(window, 0x4008, nullptr, 0, 0);
        BookBuildLeftPage(window, 0);
        BookBuildRightPage(window, 0);
    } catch (CTesException*) {
        UtilClearError();
    }
    RaiseQuietly(window, PUMP_MSG_FILE_DETACHED, 0, (LPARAM)&app->BookFileName);
    RaiseQuietly(window, PUMP_MSG_FIND_OPENED);
    RaiseQuietly(window, PUMP_MSG_GOTO_OPEN);
    RaiseQuietly(window, PUMP_MSG_LINK_TOOLS_END);
    RaiseQuietly(window, PUMP_MSG_UPDATE_TITLE);
    AppCancelEntryRefresh(window, nullptr);
    return PUMP_CONTINUE;
}

// Saves what the book holds unsaved before a close that cannot ask. The window cannot stay
// open for another try, so a failed save is told, as a failed File > Save is, in a box that
// the going window does not own; the close then gives the unsaved changes up. False then.
bool SaveUnasked(HWND window, AppData* app) {
    bool saved = false;
    try {
        saved = FileSaveLastSection(window, app->BookFile) &&
                (app->UntitledFile || !BackFileIsModified(app->BookFile) ||
                 (PumpRaiseEventEvent(window, WM_COMMAND, kSaveCommand, 0, nullptr, nullptr) != PUMP_FAIL &&
                  !BackFileIsModified(app->BookFile)));
        // A save that stopped short without an error of its own still leaves the changes out.
        if (!saved && !UtilIsErrorPending())
            UtilRaiseError(1, "The changes made since the book was last saved are lost.");
    } catch (CTesException*) {
    }
    if (!saved) {
        try {
            UtilReportError(nullptr, UtilGetError(), IDS_CONTEXT_SAVE);
        } catch (CTesException*) {
        }
    }
    UtilClearError();
    return saved;
}

} // namespace

int FileCloseQuery(PumpMsg* msg, uintptr_t*) {
    AppData* app = AppGetData(msg->window);
    if (!app) return PUMP_FAIL;
    FileBusy busy;
    app->Closing = TRUE;
    int result;
    try {
        result = CloseBook(msg, app);
    } catch (CTesException*) {
        result = PUMP_FAIL;
    }
    app->Closing = FALSE;
    if (result == PUMP_FAIL) UtilSetErrorContext(nullptr, IDS_CONTEXT_CLOSE);
    return result;
}

int FileCloseUnasked(HWND window) {
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return 1;
    // A window on its way out cannot ask: what a close would have asked to keep is kept. An
    // edit in progress is finished (the open editors are gone with the window, so they are
    // not asked about), and a named book's unsaved changes are saved as the save question's
    // Yes saves them. An untitled book has nowhere to be saved to and goes as a No leaves it.
    RaiseQuietly(window, PUMP_MSG_PREPARE_CHANGE, 0xffff & ~kAskAboutEditors);
    bool saved = SaveUnasked(window, app);
    // 1: the close without its save question.
    RaiseQuietly(window, PUMP_MSG_FILE_CLOSE_QUERY, 1);
    UtilClearError();
    return saved && !app->BookFile;
}

int FileDetachFromBook(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return 0;

    try {
        FileMakeBackupCopies(window, 1);
    } catch (CTesException* error) {
        UtilReportError(window, error, -1);
        UtilClearError();
    }
    if (app->StoreSession && app->BookFile) {
        try {
            BackSessionDetachFile(app->StoreSession, app->BookFile);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    RaiseQuietly(window, PUMP_MSG_UNDO_BARRIER);
    RaiseQuietly(window, WM_RENDERALLFORMATS);

    SelClearKeepMarked(window, nullptr);
    PumpSetFocusObject(window, nullptr);
    if (app->SelectionGroup) {
        SelClear(window, app->SelectionGroup);
        PumpRemoveSelectionGroup(window, app->SelectionGroup);
        app->SelectionGroup = nullptr;
    }
    RaiseQuietly(window, PUMP_MSG_LEFT_PAGE_END);
    RaiseQuietly(window, PUMP_MSG_RIGHT_PAGE_END);
    for (PumpObject* AppData::*page : kPageObjects)
        if (app->*page) PumpSetObjectPaint(window, app->*page, nullptr);
    RaiseQuietly(window, PUMP_MSG_SECTIONS_LEAVING);
    RaiseQuietly(window, PUMP_MSG_SECTION_REMOVED);
    if (!BookUpdatePageCornerObject(window, 1)) return 0;
    if (PumpObject* frame = PumpGetObjectFromID(window, kBookFrameId)) PumpRemoveObjectChildren(window, frame);

    while (SectionInstance* instance = app->SectionInstances)
        if (!SectFreeInstance(window, instance)) return 0;
    app->SectionInstances = nullptr;
    app->LeftSection = app->RightSection = nullptr;
    if (app->SectionsTable) BackTableClose(app->SectionsTable, 0);
    app->SectionsTable = 0;

    for (FileSettingsRecord record : kCloseOrder) {
        try {
            FileCloseSettingsRecord(window, record);
        } catch (CTesException* error) {
            UtilReportError(window, error, -1);
            UtilClearError();
        }
    }
    ImpDetachFromBookWindow(window);
    if (!app->UntitledFile) DdeRemoveFileTopic(window, &app->BookFileName);
    return 1;
}

int FileSaveQuestion(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_FAIL;
    int leave = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
    if (leave == PUMP_FAIL) return PUMP_FAIL;
    if (leave == PUMP_HANDLED) return PUMP_HANDLED;
    if (!app->BookFile) return PUMP_CONTINUE;
    if (!FileSaveLastSection(window, app->BookFile)) return PUMP_FAIL;
    if (!BackFileIsModified(app->BookFile)) return PUMP_CONTINUE;

    char title[261] = "";
    char untitled[64] = "";
    int answer;
    if (app->UntitledFile) {
        LoadStringA(UtilGetResourceModule(), IDS_FILE_UNTITLED, untitled, sizeof untitled);
        answer = FileMessage(window, IDS_FILE_SAVE_UNTITLED, MB_YESNOCANCEL | MB_ICONQUESTION, untitled);
    } else {
        GetVFTitle(&app->BookFileName, title, sizeof title, nullptr);
        answer = FileMessage(window, IDS_FILE_SAVE_NAMED, MB_YESNOCANCEL | MB_ICONQUESTION, title);
    }
    if (answer == IDCANCEL) return PUMP_HANDLED;
    if (answer == IDYES) {
        // Without a save handler the changes would be lost by the close: keep the book open.
        if (!PumpIsCommandRegistered(window, 1004))
            return UtilRaiseError(1, "The book cannot be saved yet."), PUMP_FAIL;
        int saved = PumpRaiseEventEvent(window, WM_COMMAND, 1004, 0, nullptr, nullptr);
        if (saved == PUMP_FAIL) return PUMP_FAIL;
        if (BackFileIsModified(app->BookFile)) return PUMP_HANDLED; // the save did not happen
        return PUMP_CONTINUE;
    }
    // No: the changes go with the close; the views drop what they show of them.
    PumpRaiseEventEvent(window, WM_COMMAND, 3004, 0, nullptr, nullptr);
    return PUMP_CONTINUE;
}
