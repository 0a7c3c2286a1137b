// The book's repeat context and the thin operations through which entry dialogs and commands
// reach the store's repeat rules.
#include "entry.h"

#include "app_data.h"
#include "pump_msgs.h"
#include "rovuvo.h"
#include "settings.h"
#include "settings_hooks.h"
#include "tsutil.h"

namespace {

constexpr int kFieldKind = 5, kFieldRepeats = 10;

BOOL CreateHook(HWND window, BackFile file) { return FileInitRepeatStore(window, file); }
BOOL OpenHook(HWND window, BackFile file) { return FileOpenRepeatContext(window, file); }
BOOL CloseHook(HWND window) { return FileCloseRepeatContext(window); }

INT_PTR ContextOf(HWND window) {
    HWND book = BookGetWindow(window);
    return book ? FileGetRepeatContext(book) : 0;
}

// A change to a repeating entry, or to a scheduled meeting, ends the pending Undo.
BOOL EndUndoAfterChange(HWND window, INT_PTR entry) {
    if (!BackFieldExists(entry, kFieldRepeats)) return TRUE;
    const void* repeats = BackFieldGet(entry, kFieldRepeats, nullptr);
    const char* kind = BackFieldExists(entry, kFieldKind) ? BackFieldGetText(entry, kFieldKind, 0) : nullptr;
    bool on = repeats && *static_cast<const int32_t*>(repeats) != 0;
    if (!on && !(kind && lstrcmpA(kind, "3") == 0)) return TRUE;
    HWND book = BookGetWindow(window);
    return book && PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
}

}  // namespace

const FileSettingsHook kRepeatStoreHook = {CreateHook, OpenHook, CloseHook};

BOOL FileInitRepeatStore(HWND, BackFile file) {
    BackTable table = BackTableOpen(file, "__REPEAT");
    if (table == -1) return FALSE;
    if (table) {
        BackTableClose(table, 0);
        return TRUE;
    }
    return BackRepeatInitStore(file);
}

BOOL FileOpenRepeatContext(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "FileOpenRepeatContext"), FALSE;
    app->RepeatContext = BackRepeatOpenContext(file);
    return app->RepeatContext != 0 && app->RepeatContext != -1;
}

BOOL FileCloseRepeatContext(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return TRUE;
    if (app->RepeatContext && app->RepeatContext != -1) BackRepeatCloseContext(app->RepeatContext);
    app->RepeatContext = 0;
    return TRUE;
}

INT_PTR FileGetRepeatContext(HWND window) {
    AppData* app = AppGetData(window);
    return app ? app->RepeatContext : 0;
}

BOOL RepeatOpenRule(HWND window, INT_PTR entry, INT_PTR* rule, int create, const TesDateTime* start) {
    return BackRepeatOpenRule(ContextOf(window), entry, rule, create, start);
}

int RepeatCreateInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const TesDateTime* date) {
    int result = 0;
    // Whatever the store answered, even an error raised inside it: a store that failed half
    // way may have left an Undo registered for what it wrote.
    try {
        result = BackRepeatCreate(window, ContextOf(window), entry, rule, entryKind, callback, RepeatAskScope,
                                  context, scope, date, 0);
    } catch (CTesException*) {
        EndUndoAfterChange(window, entry);
        throw;
    }
    if (!EndUndoAfterChange(window, entry)) return 0;
    return result;
}

int RepeatUpdateInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const TesDateTime* date) {
    int result = 0;
    try {
        result = BackRepeatUpdate(window, ContextOf(window), entry, rule, entryKind, callback, RepeatAskScope,
                                  context, scope, date, 0);
    } catch (CTesException*) {
        result = 0;
    }
    // A failure is the answer 0 here, not an error left for the caller.
    if (!result) UtilClearError();
    if (!EndUndoAfterChange(window, entry)) return 0;
    return result;
}

BOOL RepeatFreeRule(HWND window, INT_PTR entry, INT_PTR* rule) { return BackRepeatFreeRule(window, entry, rule); }
