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

// The section's own callback under a deletion: what the store would rewrite is deleted.
struct RemoveRelay {
    BackRepeatInstanceProc callback;
    void* context;
};

BackRecord RemoveThroughRelay(int action, int subCode, HWND window, const TesDateTime* start, const TesDateTime* end,
                              INT_PTR record, INT_PTR rule, void* context, INT_PTR word1, INT_PTR word2,
                              INT_PTR word3) {
    auto* relay = static_cast<RemoveRelay*>(context);
    const int kRewrite = 3, kDelete = 1;
    return relay->callback(action == kRewrite ? kDelete : action, subCode, window, start, end, record, rule,
                           relay->context, word1, word2, word3);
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

int RepeatRemoveInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const TesDateTime* date) {
    // A still repeating entry has its series written again after the others are gone; off, the
    // store unchains it and hands it back, which the relay turns into its deletion.
    int32_t repeats = 0;
    const bool hasFlag = BackFieldExists(entry, kFieldRepeats) != 0;
    if (hasFlag) {
        const void* p = BackFieldGet(entry, kFieldRepeats, nullptr);
        if (p) repeats = *static_cast<const int32_t*>(p);
    }
    const int32_t off = 0;
    if (repeats && !BackFieldSet(entry, kFieldRepeats, &off, 1)) return 0;
    RemoveRelay relay{callback, context};
    const int result = RepeatUpdateInstances(window, entry, rule, entryKind, RemoveThroughRelay, &relay, scope, date);
    if (result != 1 && repeats) BackFieldSet(entry, kFieldRepeats, &repeats, 1);
    // The flag was cleared for the store only: a repeating entry's change still ends the Undo.
    if (result == 1 && repeats) {
        HWND book = BookGetWindow(window);
        if (!book || !PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return 0;
    }
    return result;
}

BOOL RepeatFreeRule(HWND window, INT_PTR entry, INT_PTR* rule) { return BackRepeatFreeRule(window, entry, rule); }
