// The book window's handlers beside the refresh queue: the clipboard check that enables
// pasting, the key handler of an open book, deleting the selected entries and the trigger
// of the credits display.
#include "refresh.h"
#include "refresh_handlers.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "render/clipboard_guard.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/render.h"
#include "render/render_handlers.h"
#include "startup.h"
#include "tsutil.h"

namespace {

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The record the focused object shows, or none.
uintptr_t FocusedRecord(const PumpFocusState* state) {
    // The state's own focusEntry wins over the entry of the focused object. The answer 0 covers no
    // state, no focused object and an object without an entry alike, so callers test only the
    // result.
    if (!state) return 0;
    if (state->focusEntry) return state->focusEntry;
    return state->focused ? state->focused->block.entry : 0;
}

// The message carries the object's top left corner as its point, or (-1, -1) without an object.
// The copy in out is written even when the send fails, so a caller must test the return value
// before it believes out->result.
int RaiseObjectEvent(HWND window, PumpObject* object, UINT message, WPARAM wParam, PumpMsg* out) {
    PumpMsg m = PumpMsg();
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.pt.x = object ? object->block.rect.left : -1;
    m.pt.y = object ? object->block.rect.top : -1;
    int r = PumpSendObjectEvent(window, object, &m, 0);
    if (out) *out = m;
    return r;
}

// Pasting goes into the current section's own table, whose file may not be the open book
// (a cover, or a section included from another book): that file must allow writing.
bool CurrentSectionWritable(HWND window) {
    SectionInstance* section = BookGetCurrentSection(window);
    if (!section || section->sectionTable <= 0) return false;
    BackFile file = BackTableGetFile(section->sectionTable);
    // Access must be above 2, the same limit the record checks below use: level 2 is refused,
    // level 3 passes.
    return file > 0 && BackFileGetAccess(file) > 2;
}

}  // namespace

// With update set, the paste button's flag is kept in step as well; without it only the transient
// handlers are renewed. A window without the button counts as success and ends here before
// anything is raised, so 0 means that a raise or a registration failed.
int AppPasteFormatsCheck(HWND window, BOOL update) {
    PumpObject* paste = nullptr;
    if (update) {
        paste = PumpGetObjectFromID(window, APP_PASTE_BUTTON_ID);
        if (!paste) return 1;
    }
    // The handlers added below name this message as their end. Raising it first clears those of an
    // earlier check, so repeated clipboard notices don't stack them and a format that has gone
    // leaves no handler behind.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_PASTE_CHECK_END, 0, 0, nullptr, nullptr)) return 0;
    UINT format = AppOwnClipboardFormat();
    BOOL ownHeld = FALSE;
    if (ClipboardFormatsHeld(&format, &ownHeld, 1) < 1) {
        if (!update) return 1;
        paste->block.flags |= 0x400;
    } else {
        // The flag follows the clipboard alone. In a section that can't be written the bit is
        // still cleared, but no paste handler is added.
        if (update) paste->block.flags &= ~(DWORD)0x400;
        if (CurrentSectionWritable(window)) {
            BOOL own = FALSE;
            // When the program's own format is held, its handler goes to the front. Otherwise
            // other handlers are asked, and they answer by writing into own through lParam.
            // Command 2004 is registered only when own ends up TRUE.
            if (ownHeld) {
                if (!PumpAddTransientEventEvent(window, PUMP_MSG_PASTE_OWN, PUMP_FRONT, nullptr,
                                                ClipboardPasteOwnFormat, nullptr, PUMP_MSG_PASTE_CHECK_END))
                    return 0;
                own = TRUE;
            } else if (!PumpRaiseEventEvent(window, PUMP_MSG_CHECK_OWN_FORMATS, 0, (LPARAM)&own, nullptr, nullptr)) {
                return 0;
            }
            if (own && !PumpAddTransientCommandEvent(window, 2004, PUMP_APPEND, nullptr, ClipboardPasteCommand,
                                                     nullptr, PUMP_MSG_PASTE_CHECK_END))
                return 0;
        }
    }
    if (update) PumpInvalidateObject(window, paste);
    return 1;
}

int AppOnDrawClipboard(PumpMsg* msg, uintptr_t*) {
    // Each window in the viewer chain must pass the notice on, or the viewers after it miss the
    // change. IsWindow skips a next viewer that has already been destroyed.
    AppData* app = AppGetData(msg->window);
    if (app && app->NextClipboardViewer && IsWindow(app->NextClipboardViewer))
        SendMessageA(app->NextClipboardViewer, WM_DRAWCLIPBOARD, msg->wParam, msg->lParam);
    // A failed check only leaves the paste button and the clipboard tool as they were; the
    // notice itself is answered.
    if (!AppPasteFormatsCheck(msg->window, TRUE)) UtilClearError();
    if (!RenderUpdateClipboardTool(msg->window)) UtilClearError();
    msg->result = 0;
    return PUMP_CONTINUE;
}

int AppBookKeyDown(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    bool ctrl = KeyDown(VK_CONTROL);
    bool shift = KeyDown(VK_SHIFT);
    switch (msg->wParam) {
    case VK_RETURN: {
        if (ctrl) return PUMP_CONTINUE;
        PumpFocusState* state = PumpGetFocusState(window);
        PumpObject* focused = state ? state->focused : nullptr;
        uintptr_t record = FocusedRecord(state);
        if (shift) {
            if (!record) return PUMP_CONTINUE;
            // Levels 1 and 2 raise error 44 with the level held and the 3 that is needed; level 0
            // fails without an error raised here.
            int level = BackRecGetAccess((BackRecord)record);
            if (level > 2) return RenderFieldEdit(window, focused, 1) ? PUMP_CONTINUE : PUMP_FAIL;
            if (level > 0) UtilRaiseError(44, level, 3);
            return PUMP_FAIL;
        }
        // Plain Enter on a record runs command 2013; a focused object without a record gets a
        // double click at its corner instead.
        if (record)
            return PumpRaiseEventEvent(window, WM_COMMAND, 2013, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
        if (focused)
            return RaiseObjectEvent(window, focused, WM_LBUTTONDBLCLK, 0, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
        return PUMP_CONTINUE;
    }
    case VK_ESCAPE:
        return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 2, 0, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                             : PUMP_FAIL;
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl) {
            // The turn is left unset here, so it may be read only after AppFindSectionTurn has
            // succeeded.
            AppSectionTurn turn;
            if (!AppFindSectionTurn(window, msg->wParam == VK_NEXT, &turn)) return PUMP_FAIL;
            return BookTurnTo(window, turn.mode, turn.target, turn.page, turn.side) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        return BookTurnTo(window, msg->wParam == VK_PRIOR ? 4097 : 4096, nullptr, 0, 1) ? PUMP_CONTINUE
                                                                                        : PUMP_FAIL;
    default:
        // Only keys without a case above set this; Ctrl+Enter, or Enter with nothing focused,
        // returns without it.
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
}

namespace {

// What the deletion remembers of the focus, to give it back afterwards.
struct FocusMemory {
    // The deletion may destroy this object, so RestoreFocus only tests the pointer for null and
    // works from the copied corner, never through the pointer.
    PumpObject* object = nullptr;
    POINT corner = { -1, -1 };
    BackTable table = 0;
    long id = -1;
    int kind = 0;
    PumpObject* next = nullptr;     // the object named to take the focus
    BackRecord nextEntry = 0;       // its entry, referenced
    PumpProperty* nextKey = nullptr; // its key, referenced
    HWND window = nullptr;

    // Runs on each way out of the deletion, the rethrown error included, so the references need no
    // release elsewhere.
    ~FocusMemory() {
        if (nextEntry) BackRecClose(nextEntry, 0);
        if (nextKey) PumpReleaseProperty(window, nextKey);
    }
};

void RememberFocus(HWND window, FocusMemory& mem) {
    // Set before the early return, because the destructor needs the window to release the key.
    mem.window = window;
    PumpFocusState* state = PumpGetFocusState(window);
    if (!state) return;
    mem.object = state->focused;
    uintptr_t record = FocusedRecord(state);
    if (mem.object) mem.corner = { mem.object->block.rect.left, mem.object->block.rect.top };
    if (record) {
        // Plain values are kept instead of a reference, so RestoreFocus has to open the record
        // anew from them.
        mem.table = BackRecGetTable((BackRecord)record);
        mem.id = BackRecGetId((BackRecord)record);
        mem.kind = BackRecGetKind((BackRecord)record);
    }
    if (mem.object && record) {
        // The focused object is asked which object should follow it. This must happen before the
        // deletion, while both still exist.
        PumpMsg answer;
        if (RaiseObjectEvent(window, mem.object, PUMP_MSG_NAVIGATE, 12, &answer) && answer.result) {
            mem.next = (PumpObject*)answer.result;
            if (mem.next->block.entry) {
                mem.nextEntry = (BackRecord)mem.next->block.entry;
                BackRecAddRef(mem.nextEntry);
            }
            // The key is remembered only if its use was counted, so the destructor never releases
            // a use that was not taken.
            if (mem.next->block.key && PumpPropertyAddUse(window, mem.next->block.key)) mem.nextKey = mem.next->block.key;
        }
    }
    PumpSetFocusObject(window, nullptr);
}

void RestoreFocus(HWND window, FocusMemory& mem) {
    // The attempts run from best to weakest, and the first that applies ends the search: the named
    // successor's entry if an object still shows it, its key, the old record, then the old corner.
    if (mem.nextEntry && PumpFindObjectByEntry(window, (uintptr_t)mem.nextEntry, 0, 0)) {
        BookSelectEntry(window, mem.nextEntry);
        return;
    }
    if (mem.nextKey) {
        if (PumpObject* o = PumpFindObjectByKey(window, mem.nextKey)) {
            BookFocusObject(window, o);
            return;
        }
    }
    if (mem.table && mem.id >= 0) {
        BackRecord r = BackRecOpenAt(mem.table, mem.kind, mem.id);
        // The two empty answers differ: -1 gives up altogether, while 0 goes on to the corner.
        if (r == (BackRecord)-1) return;
        if (r) {
            BookSelectEntry(window, r);
            BackRecClose(r, 0);
            return;
        }
    }
    if (mem.object && mem.corner.x >= 0) {
        PumpMsg m = PumpMsg();
        PumpRaiseEventEvent(window, PUMP_MSG_NAVIGATE, 4, 0, &mem.corner, &m);
    }
}

// Deletes the marked selection; 1 done, 0 stopped. Throws while an error is raised.
int DeleteMarkedEntries(HWND window) {
    SelectionNode* node = nullptr;
    for (SelGetFirstEntry(window, nullptr, &node); node;) {
        SelectionNode* current = node;
        // The step to the next node comes before any work on the current one, since deselecting or
        // deleting an entry may remove its node.
        SelGetNextEntry(window, nullptr, &node);
        BackRecord entry = (BackRecord)current->entry;
        int level = BackRecGetAccessEx(entry);
        if (level == 0) return 0;
        if (level <= 2) {
            UtilRaiseError(44, level, 3);
            return 0;
        }
        // An entry not yet stored has nothing to delete in the store, so it only leaves the
        // selection.
        if (!BackRecIsStored(entry)) {
            if (!SelDeselectEntry(window, (uintptr_t)entry)) return 0;
            continue;
        }
        EntryDeleteRequest request = { EntryFindSectionView(window, entry), entry };
        if (!request.view || !ShowThruRefreshShowingViews(window, entry)) return 0;
        int r = PumpRaiseEventEvent(window, PUMP_MSG_DELETE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        if (r == PUMP_FAIL) return 0;
        // This ends the loop early yet can count as done. If the second of three entries answers
        // so and is selected again, the first deletion is committed and the third entry is left
        // alone.
        if (r == PUMP_HANDLED) return BookSelectEntry(window, entry) ? 1 : 0;
    }
    return 1;
}

}  // namespace

int AppDeleteSelectedEntries(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // Nothing has been changed up to here, so a refusal is passed straight back without clean-up.
    int r = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (r == PUMP_FAIL) return PUMP_FAIL;
    if (r == PUMP_HANDLED) return PUMP_HANDLED;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;

    FocusMemory focus;
    RememberFocus(window, focus);

    AppData* app = AppGetData(window);
    BackFile file = app ? app->BookFile : 0;
    UtilWaitScope wait;
    bool several = SelCountEntries(window) > 1;
    bool suspended = false;
    bool writing = false;
    int done = 0;
    CTesException* raised = nullptr;
    try {
        if (several) {
            SelSuspendNotify(1);
            suspended = true;
            // Without an open file this stays false, and the test below then stops a deletion of
            // several entries before it starts. A single entry needs no transaction here.
            writing = file && BackFileBeginWrite(file);
        }
        if ((!several || writing) && SelMarkAllEntries(window, nullptr)) done = DeleteMarkedEntries(window);
    } catch (CTesException* e) {
        // The error is held rather than passed on at once, so that the roll-back and the resumed
        // notifications come first.
        raised = e;
        done = 0;
    }
    if (!done) {
        // One entry that may not be deleted keeps every entry of this deletion.
        SelClear(window, nullptr);
        if (writing) BackFileEndWrite(file, 0);
        if (suspended) SelSuspendNotify(0);
        // The sections may have recorded Undo for deletions the roll-back took back.
        // A barrier that fails itself reports its own error instead.
        PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        if (raised && UtilIsErrorPending() && UtilGetError() == raised) throw raised;
        return PUMP_FAIL;
    }
    SelClear(window, nullptr);
    // Notifications resume only after the transaction has ended, so listeners meet the final state
    // of the store.
    bool committed = !writing || BackFileEndWrite(file, 1);
    if (suspended) SelSuspendNotify(0);
    if (!committed) {
        // The store took the deletions back: so must Undo.
        PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        return PUMP_FAIL;
    }
    RestoreFocus(window, focus);
    msg->result = 1;
    return PUMP_HANDLED;
}

int AppCreditsTrigger(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    ClipboardGuard clipboard(msg->window);
    if (!clipboard.Open()) {
        UtilRaiseError(1, "OpenClipboard");
        return PUMP_FAIL;
    }
    // The handle stays the clipboard's property: it is unlocked but not freed, and it must not be
    // used after EmptyClipboard below.
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = (const char*)GlobalLock(data)) {
            bool match = lstrcmpA(text, APP_CREDITS_WORD) == 0;
            GlobalUnlock(data);
            // Posted rather than sent, so the display starts only after this handler has returned.
            if (match) PostMessageA(msg->window, PUMP_MSG_SHOW_CREDITS, 0, 0);
        }
    }
    EmptyClipboard();
    return PUMP_CONTINUE;
}
