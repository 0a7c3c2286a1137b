// How changes reach the book file: committed at once (save mode 0), saved by the minute
// tick every N minutes (mode 1), or saved only on request; and the tick itself.
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "bookfile_res.h"
#include "file_private.h"
#include "render/settings.h"
#include "render/stock.h"
#include "timer_ids.h"
#include "user_setup.h"

namespace {

// Puts the save preferences into effect and runs the timed save. FileApplySavePrefs keeps one
// WM_TIMER handler, remembered in AutoSaveHandler, while the mode is 1, and turns the store's auto
// commit on only for a titled book in mode 0. FileAutoSaveTick counts minutes in that handler's
// own data and, when they are up and the book has changed, raises the save command on the book
// window.
const UINT kSaveCommand = 1004;
const UINT kAutoSaveQuestion = IDS_FILE_AUTO_SAVE_QUERY;

// A tick waiting in its question keeps the next ones out.
bool g_tickRunning;

// The destructor clears the flag on every way out, including an exception; a flag left set would
// stop all later ticks.
struct TickGuard {
    TickGuard() { g_tickRunning = true; }
    ~TickGuard() { g_tickRunning = false; }
};

} // namespace

int FileApplySavePrefs(HWND window) {
    HWND book = AppGetData(window) ? window : BookGetWindow(window);
    AppData* app = AppGetData(book);
    if (!app) return UtilRaiseError(1, "FileApplySavePrefs"), 0;
    const AppPreferences& prefs = app->Preferences;
    if (prefs.SaveMode == 1) {
        // A handler already in place is kept: a second one would keep its own count of minutes.
        if (!app->AutoSaveHandler) {
            PumpHandler* node = PumpAddEventEvent(book, WM_TIMER, PUMP_APPEND, nullptr, FileAutoSaveTick, nullptr);
            if (!node) return 0;
            app->AutoSaveHandler = node;
        }
    } else if (app->AutoSaveHandler) {
        // The node is forgotten only once it is really removed, so a failed removal can be tried
        // again at the next call.
        if (PumpRemoveEventEvent(book, WM_TIMER, app->AutoSaveHandler)) app->AutoSaveHandler = nullptr;
    }
    if (app->BookFile) {
        // Auto commit goes off first in every mode, so an untitled book stays without it even in
        // mode 0.
        if (!BackFileSetAutoCommit(app->BookFile, 0)) return 0;
        if (!app->UntitledFile && prefs.SaveMode == 0) {
            if (!BackFileSetAutoCommit(app->BookFile, 1) || !BackFileFlush(app->BookFile)) return 0;
        }
    }
    BookDeleteStockFonts(book);
    PumpRaiseEventEvent(book, PUMP_MSG_REBUILD, 0, 0, nullptr, nullptr);
    return 1;
}

int FileAutoSaveTick(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam != APP_TIMER_MINUTE) {
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    AppData* app = AppGetData(msg->window);
    if (!app || !app->BookFile || g_tickRunning) return PUMP_CONTINUE;
    if (app->Preferences.SaveMode != 1 || app->UntitledFile || BackFileGetMode(app->BookFile) != 0)
        return PUMP_CONTINUE;
    // With SaveMinutes at 10, nine ticks return here and the tenth goes on.
    if (++data[0] < (uintptr_t)app->Preferences.SaveMinutes) return PUMP_CONTINUE;
    // Reset before the question, so answering No waits a full interval before it is asked again.
    data[0] = 0;
    if (!BackFileIsModified(app->BookFile)) return PUMP_CONTINUE;

    TickGuard guard;
    try {
        if (app->Preferences.ConfirmSave) {
            char title[261] = "";
            GetVFTitle(&app->BookFileName, title, sizeof title, nullptr);
            int answer = FileMessage(msg->window, kAutoSaveQuestion, MB_YESNO | MB_ICONQUESTION, title);
            if (answer == -1) return PUMP_FAIL;
            if (answer != IDYES) return PUMP_CONTINUE;
        }
        PumpRaiseEventEvent(msg->window, WM_COMMAND, kSaveCommand, 0, nullptr, nullptr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
