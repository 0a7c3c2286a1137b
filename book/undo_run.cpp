// Running an Undo or Redo group: the recorded reverse actions, newest first, then the
// group's tail, which runs the link actions and forgets the group. Message 5359 forgets
// both groups.
#include "undo_private.h"

#include "app_data.h"
#include "command_ids.h"
#include "book.h"
#include "entry.h"
#include "entry/alarms.h"
#include "framework/section_view.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

const DWORD kAlarmTableType = 0xfefffff5;
const int kFieldWriteTime = 2;
// Field ids of the book's tables, user fields included, stay below this.
const int kFieldIdLimit = 1024;

UINT CommandOf(const PumpMsg* msg) { return (UINT)(msg->wParam & 0xFFFF); }

// While an Undo runs, the reverse actions record into the Redo group.
struct UndoModeScope {
    AppData* app;
    UndoModeScope(HWND window, UINT command) : app(AppGetData(window)) {
        if (app) app->UndoRunning = command == CMD_EDIT_UNDO;
    }
    ~UndoModeScope() {
        if (app) app->UndoRunning = FALSE;
    }
};

int StoreThroughSection(HWND window, BackRecord record, BOOL noUndo = FALSE) {
    EntryCommitRequest request = { record, { 0, 0, 0 }, 1 };
    request.noUndo = noUndo;
    return PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != PUMP_FAIL;
}

// Puts the contents the entry had before the undone save into its handle, without writing
// them: the section's save path writes them and records its own Redo, which must find the
// undone contents still in the book. The store keeps the write time itself.
bool TakePreviousContents(BackRecord record, BackRecord before) {
    for (int id = 1; id < kFieldIdLimit; ++id) {
        if (id == kFieldWriteTime || !BackFieldExists(record, id)) continue;
        int size = BackFieldGetSize(before, id);
        const void* value = size > 0 ? BackFieldGet(before, id, nullptr) : nullptr;
        if (!BackFieldSet(record, id, value, value ? size : 0)) return false;
    }
    return true;
}

// Raises one of the group's link messages with a copy of the command's event.
int RaiseWithCommand(PumpMsg* command, UINT message) {
    PumpMsg copy = *command;
    return PumpRaiseEventEvent(command->window, message, CommandOf(command), 0, nullptr, &copy);
}

}  // namespace

int BookUndoDeleteAction(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    BackRecord record = (BackRecord)data[UNDO_WORD_FIRST];
    UndoModeScope mode(window, CommandOf(msg));
    // The store will not write a handle whose row it deleted; it brings the row back with its
    // last stored contents instead. So the entry is recorded here, as a new entry for Redo to
    // delete again, and brought back.
    if (!BookSetUndoWrite(window, record) || !BackRecRestorePrevious(record)) return PUMP_FAIL;
    // The section that shows the entry then stores it through its own save path, which
    // records nothing more, and shows it at once; its links come back at the group's end.
    if (BookUndoFindView(window, record) && !StoreThroughSection(window, record, TRUE)) return PUMP_FAIL;
    if (BackRecGetType(record) == kAlarmTableType && !AlarmRestoreEntryFlag(window, record)) return PUMP_FAIL;
    if (BackGetStoreMode() == 1) BackRecNotifyRestored(record);
    return PUMP_CONTINUE;
}

int BookUndoWriteAction(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    // Links made with the entry go before the entry itself.
    BookUndoRunLinks(msg);
    UndoModeScope mode(window, CommandOf(msg));
    BackRecord first = (BackRecord)data[UNDO_WORD_FIRST];
    BackRecord second = (BackRecord)data[UNDO_WORD_SECOND];
    if (!second) {
        // A new entry: Undo deletes it.
        if (SectionInstance* view = BookUndoFindView(window, first)) {
            EntryDeleteRequest request = { (EntrySectionView*)view, first };
            return PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ==
                           PUMP_FAIL
                       ? PUMP_FAIL
                       : PUMP_CONTINUE;
        }
        if (!BookSetUndoDelete(window, first) || BackRecLock(first) != 1 || !BackRecDelete(first)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    }
    // A stored entry: back to its previous stored contents, which the recorder kept. The
    // lock comes first, as it reloads an unchanged handle from the book.
    if (BookUndoFindView(window, first)) {
        int lockResult = 0;
        if (!BookLockEntry(window, second, &lockResult) || !TakePreviousContents(second, first) ||
            !StoreThroughSection(window, second))
            return PUMP_FAIL;
        return PUMP_CONTINUE;
    }
    // The restore stores the contents itself; a write after it would make the restored
    // contents the previous ones, and Redo would find nothing to go back to.
    if (!BookSetUndoWrite(window, second) || !BackRecRestorePrevious(second)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int BookUndoLinkAction(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    UndoModeScope mode(window, CommandOf(msg));
    BackRecord first = (BackRecord)data[UNDO_WORD_FIRST];
    BackRecord second = (BackRecord)data[UNDO_WORD_SECOND];
    DWORD kind = data[UNDO_WORD_KIND] ? *(const DWORD*)data[UNDO_WORD_KIND] : 1;
    if (!BookSetUndoUnlink(window, first, second, kind, (int)data[UNDO_WORD_FLAG])) return PUMP_FAIL;
    if (!BackLinkRemove(first, second, kind)) return PUMP_FAIL;
    // Markers only show the links; a marker that cannot follow does not stop the Undo.
    LinkUpdateEntryMarkers(window, first);
    LinkUpdateEntryMarkers(window, second);
    return PUMP_CONTINUE;
}

int BookUndoUnlinkAction(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    UndoModeScope mode(window, CommandOf(msg));
    BackRecord first = (BackRecord)data[UNDO_WORD_FIRST];
    BackRecord second = (BackRecord)data[UNDO_WORD_SECOND];
    DWORD kind = data[UNDO_WORD_KIND] ? *(const DWORD*)data[UNDO_WORD_KIND] : 1;
    if (!BookSetUndoLink(window, first, second, kind, (int)data[UNDO_WORD_FLAG])) return PUMP_FAIL;
    if (!BackLinkCreate(first, second, kind, kind)) return PUMP_FAIL;
    LinkUpdateEntryMarkers(window, first);
    LinkUpdateEntryMarkers(window, second);
    return PUMP_CONTINUE;
}

int BookUndoRunLinks(PumpMsg* msg) {
    const UndoGroupIds& g = BookUndoGroup(CommandOf(msg) == CMD_EDIT_UNDO ? 0 : 1);
    UndoModeScope mode(msg->window, CommandOf(msg));
    RaiseWithCommand(msg, g.links);
    PumpRaiseEventEvent(msg->window, g.linksEnd, 0, 0, nullptr, nullptr);
    return 1;
}

int BookUndoTail(PumpMsg* msg, uintptr_t* data) {
    const UndoGroupIds& g = BookUndoGroup(CommandOf(msg) == CMD_EDIT_UNDO ? 0 : 1);
    BookUndoRunLinks(msg);
    RaiseWithCommand(msg, g.unlinks);
    return BookUndoForget(msg, data);
}

int BookUndoForget(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    UINT end = (UINT)data[UNDO_WORD_END];
    for (int mode = 0; mode < 2; ++mode) {
        const UndoGroupIds& g = BookUndoGroup(mode);
        if (end != g.end) continue;
        PumpRaiseEventEvent(window, g.linksEnd, 0, 0, nullptr, nullptr);
        PumpRaiseEventEvent(window, g.end, 0, 0, nullptr, nullptr);
        if (app) (mode ? app->RedoGroupEmpty : app->UndoGroupEmpty) = TRUE;
    }
    return PUMP_CONTINUE;
}
