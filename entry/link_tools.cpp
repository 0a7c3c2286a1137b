// The icon bar's four page tools: the pointer, the carrying hand, the link tool and the
// break-link tool. Each tool is a set of mouse handlers on the book window that end together
// with the link-tools ending message, so choosing a tool is: end the old set, put in the new.
#include <string.h>

#include "entry.h"
#include "entry_handlers.h"
#include "link_popup.h"

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/tools_column.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

enum : UINT { TOOL_POINTER = 15500, TOOL_CARRY = 15501, TOOL_LINK = 15502, TOOL_BREAK = 15503 };
enum { SOUND_GRABBY_DROP = 7, SOUND_LINK_START = 8, SOUND_LINK_END = 9 };
enum { CURSOR_CARRY_READY = 50, CURSOR_LINK_READY = 52, CURSOR_LINK_HOLDING = 53, CURSOR_BREAK = 54 };
const UINT kEnd = PUMP_MSG_LINK_TOOLS_END;
const DWORD kBaseEntryTable = 259;
// The word of the tool-change handler's caller data that names its tool, as the book's attach
// registers the pointer's.
const int kToolWord = 4;
// 5437's word parameter bit that also returns to the pointer.
const WPARAM kBackToPointer = 2;

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The record the link tool holds between its two clicks.
BackRecord g_source = 0;

void SetToolCursor(int kind) {
    if (HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), kind)) SetCursor(cursor);
}

void PlayToolSound(HWND window, int index) {
    PrefsPlaySoundEvent(window, index, FALSE);
}

void Raise(HWND window, UINT message, WPARAM wParam = 0) {
    PumpRaiseEventEvent(window, message, wParam, 0, nullptr, nullptr);
}

// Registers a handler of the current tool, ended with the tool.
void Add(HWND window, UINT message, int where, PumpHandlerProc handler, const uintptr_t* words = nullptr,
         PumpCleanupProc cleanup = nullptr) {
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    if (words) memcpy(data, words, sizeof data);
    if (!PumpAddTransientEventEvent(window, message, where, data, handler, cleanup, kEnd))
        UtilRaiseError(5, "PumpAddTransientEventEvent");
}

int ToPointer(PumpMsg* msg, uintptr_t*);

// What every tool other than the pointer has besides its mouse handlers.
void AddToolCommon(HWND window, UINT tool) {
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    words[kToolWord] = tool;
    Add(window, PUMP_MSG_LINK_MODE, PUMP_APPEND, LinkToolNotifyIconBar, words);
    Add(window, PUMP_MSG_PREPARE_CHANGE, PUMP_APPEND, ToPointer);
}

// The object under the point by a hit test raised there, or none.
PumpObject* HitAt(HWND window, UINT query, POINT pt, LPARAM lParam = 0) {
    PumpMsg answer = PumpMsg();
    if (!PumpRaiseEventEvent(window, query, 0, lParam, &pt, &answer)) return nullptr;
    return (PumpObject*)answer.result;
}

BackRecord RecordOf(PumpObject* object) {
    return object && object->attributes ? (BackRecord)object->attributes->entry : 0;
}

// Records of the base-entry table are never carried or linked.
bool IsBaseEntry(BackRecord record) {
    return Usable(record) && BackRecGetTableType(record) == kBaseEntryTable;
}

// A record the link tool may join: stored, and no base entry.
bool Linkable(BackRecord record) {
    return Usable(record) && BackRecIsStored(record) && !IsBaseEntry(record);
}

int AnswerHandled(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

template <typename F> int Guarded(F body) {
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// ---- The pointer ----

int SelectPointer(HWND window) {
    Raise(window, PUMP_MSG_LINK_MODE, 1);
    Raise(window, kEnd);
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    words[kToolWord] = TOOL_POINTER;
    Add(window, PUMP_MSG_LINK_MODE, PUMP_APPEND, LinkToolNotifyIconBar, words);
    Raise(window, PUMP_MSG_LINK_MODE, 0);
    SelClear(window, nullptr);
    // The cursor is chosen again for the pointer.
    POINT at = {};
    GetCursorPos(&at);
    ScreenToClient(window, &at);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    return PUMP_HANDLED;
}

int ToPointer(PumpMsg* msg, uintptr_t*) {
    if (!(msg->wParam & kBackToPointer)) return PUMP_CONTINUE;
    return Guarded([&] {
        SelectPointer(msg->window);
        return PUMP_CONTINUE;
    });
}

// ---- The carrying hand ----

int CarryPickUp(PumpMsg* msg, uintptr_t* data);
int CarryReadyHover(PumpMsg* msg, uintptr_t* data);

void ArmCarry(HWND window) {
    Raise(window, kEnd);
    uintptr_t selectedOnly[PUMP_CALLER_WORDS] = {1};
    Add(window, WM_LBUTTONDOWN, PUMP_FRONT, CarryPickUp, selectedOnly);
    Add(window, WM_LBUTTONDOWN, PUMP_APPEND, CarryPickUp);
    Add(window, WM_MOUSEMOVE, PUMP_FRONT, CarryReadyHover);
    Add(window, WM_LBUTTONDBLCLK, PUMP_APPEND, AnswerHandled);
    AddToolCommon(window, TOOL_CARRY);
}

int CarryReadyHover(PumpMsg* msg, uintptr_t*) {
    PumpObject* object = HitAt(msg->window, PUMP_MSG_PRESS_QUERY, msg->pt);
    if (!object || IsBaseEntry(RecordOf(object))) return PUMP_CONTINUE;
    SetToolCursor(CURSOR_CARRY_READY);
    return PUMP_HANDLED;
}

// Words of the carrying data: the selection's record type answer and the first entry's view.
enum { CARRY_TYPE = 0, CARRY_VIEW = 1 };

void SetCarryCursor(HWND window, const uintptr_t* data, bool ctrl) {
    auto* view = (SectionInstance*)data[CARRY_VIEW];
    HCURSOR cursor = BookSelectionDragCursor(window, view ? view->sectionClass : nullptr, ctrl);
    if (cursor) SetCursor(cursor);
}

bool CtrlHeld(const PumpMsg* msg) { return (msg->wParam & MK_CONTROL) != 0; }
bool ShiftHeld(const PumpMsg* msg) { return (msg->wParam & MK_SHIFT) != 0; }

int CarryHover(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    return Guarded([&] {
        PumpObject* target = HitAt(window, PUMP_MSG_DROP_QUERY, msg->pt, (LPARAM)data);
        if (target && target->attributes && target->attributes->type == 11) return PUMP_CONTINUE;
        if (!target) {
            PumpObject* own = SelObjectAtPoint(window, msg->pt.x, msg->pt.y);
            if (own == (PumpObject*)-1) return PUMP_FAIL;
            if (!own) return PUMP_CONTINUE;
        }
        SetCarryCursor(window, data, CtrlHeld(msg));
        return PUMP_HANDLED;
    });
}

int CarryDrop(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    return Guarded([&] {
        PumpObject* own = SelObjectAtPoint(window, msg->pt.x, msg->pt.y);
        if (own == (PumpObject*)-1) return PUMP_FAIL;
        if (own) {
            // A click on what is carried puts it down where it was.
            ArmCarry(window);
            SetToolCursor(CURSOR_CARRY_READY);
            return PUMP_HANDLED;
        }
        uintptr_t carried[PUMP_CALLER_WORDS];
        memcpy(carried, data, sizeof carried);
        PumpObject* target = HitAt(window, PUMP_MSG_DROP_QUERY, msg->pt, (LPARAM)carried);
        if (!target || (target->attributes && target->attributes->type == 11)) return PUMP_CONTINUE;
        PumpMsg drop = PumpMsg();
        drop.pt = msg->pt;
        int answered = PumpEventCountedRaise(window, PUMP_MSG_DROP, msg->wParam, (LPARAM)carried, target, &drop);
        if (answered != PUMP_HANDLED && !drop.result) return PUMP_CONTINUE;
        bool ctrl = CtrlHeld(msg);
        PlayToolSound(window, SOUND_GRABBY_DROP);
        SelClear(window, nullptr);
        if (ctrl) {
            ArmCarry(window);
            SetToolCursor(CURSOR_CARRY_READY);
        } else {
            Raise(window, PUMP_MSG_PREPARE_CHANGE, kBackToPointer);
        }
        return PUMP_HANDLED;
    });
}

int CarryPickUp(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    bool selectedOnly = data[0] != 0;
    return Guarded([&] {
        PumpObject* object = HitAt(window, PUMP_MSG_PRESS_QUERY, msg->pt);
        if (!object || IsBaseEntry(RecordOf(object))) return PUMP_CONTINUE;
        if (selectedOnly && !(object->attributes->flags & PUMP_ATTR_SELECTED)) return PUMP_CONTINUE;
        Raise(window, kEnd);
        SelectionNode* first = SelBeginForward(window, nullptr);
        if (!first || first == (SelectionNode*)-1) return PUMP_CONTINUE;
        uintptr_t carried[PUMP_CALLER_WORDS] = {};
        carried[CARRY_TYPE] = (uintptr_t)BookGetSelectionRecordType(window, nullptr);
        carried[CARRY_VIEW] = (uintptr_t)EntryFindSectionView(window, (BackRecord)first->entry);
        Add(window, WM_LBUTTONDOWN, PUMP_FRONT, CarryDrop, carried);
        Add(window, WM_MOUSEMOVE, PUMP_FRONT, CarryHover, carried);
        Add(window, WM_LBUTTONDBLCLK, PUMP_APPEND, AnswerHandled);
        SetCarryCursor(window, carried, CtrlHeld(msg));
        AddToolCommon(window, TOOL_CARRY);
        SelMarkAllEntries(window, nullptr);
        return PUMP_HANDLED;
    });
}

// ---- The link tool ----

int LinkSourceStep(PumpMsg* msg, uintptr_t* data);
int LinkSourceHover(PumpMsg* msg, uintptr_t* data);
int LinkTargetStep(PumpMsg* msg, uintptr_t* data);

int LinkTargetHover(PumpMsg* msg, uintptr_t*) {
    if (!Linkable(RecordOf(HitAt(msg->window, PUMP_MSG_PRESS_QUERY, msg->pt)))) return PUMP_CONTINUE;
    SetToolCursor(CURSOR_LINK_HOLDING);
    return PUMP_HANDLED;
}

// The held source goes with the target step's handler, whatever ends the tool.
int ReleaseSource(HWND, uintptr_t*) {
    if (g_source) BackRecClose(g_source, 0);
    g_source = 0;
    return 1;
}

void ArmLinkSource(HWND window) {
    Add(window, WM_LBUTTONDOWN, PUMP_FRONT, LinkSourceStep);
    Add(window, WM_MOUSEMOVE, PUMP_FRONT, LinkSourceHover);
    AddToolCommon(window, TOOL_LINK);
}

int LinkSourceHover(PumpMsg* msg, uintptr_t*) {
    if (!Linkable(RecordOf(HitAt(msg->window, PUMP_MSG_PRESS_QUERY, msg->pt)))) return PUMP_CONTINUE;
    SetToolCursor(CURSOR_LINK_READY);
    return PUMP_HANDLED;
}

int LinkSourceStep(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&] {
        PumpObject* object = HitAt(window, PUMP_MSG_PRESS_QUERY, msg->pt);
        BackRecord record = RecordOf(object);
        if (!Linkable(record)) return PUMP_CONTINUE;
        bool focused = (object->attributes->flags & PUMP_ATTR_FOCUSED) != 0;
        Raise(window, kEnd);
        Add(window, WM_LBUTTONDOWN, PUMP_FRONT, LinkTargetStep, nullptr, ReleaseSource);
        Add(window, WM_MOUSEMOVE, PUMP_FRONT, LinkTargetHover);
        AddToolCommon(window, TOOL_LINK);
        BackRecAddRef(record);
        g_source = record;
        SetToolCursor(CURSOR_LINK_HOLDING);
        if (focused) return PUMP_HANDLED;
        PlayToolSound(window, SOUND_LINK_START);
        // The page's own handlers select the entry as well.
        return PUMP_CONTINUE;
    });
}

bool SameRecord(BackRecord a, BackRecord b) {
    const void* idA = BackFieldGet(a, 0, nullptr);
    const void* idB = BackFieldGet(b, 0, nullptr);
    return idA && idB && BackIdCompare(idA, idB) == 0;
}

int LinkTargetStep(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&] {
        BackRecord target = RecordOf(HitAt(window, PUMP_MSG_PRESS_QUERY, msg->pt));
        if (!Linkable(target) || !Usable(g_source) || SameRecord(target, g_source)) return PUMP_CONTINUE;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
        if (!LinkEntries(window, g_source, target)) return PUMP_FAIL;
        if (!CtrlHeld(msg)) {
            Raise(window, PUMP_MSG_PREPARE_CHANGE, kBackToPointer);
            PlayToolSound(window, SOUND_LINK_END);
            return PUMP_HANDLED;
        }
        if (ShiftHeld(msg)) {
            // The same source goes on to the next entry clicked.
            PlayToolSound(window, SOUND_LINK_END);
            return PUMP_HANDLED;
        }
        Raise(window, kEnd);
        PumpSetFocusObjectEx(window, 0);
        SelClearKeepMarked(window, nullptr);
        ArmLinkSource(window);
        SetToolCursor(CURSOR_LINK_READY);
        PlayToolSound(window, SOUND_LINK_END);
        return PUMP_HANDLED;
    });
}

// ---- The break-link tool ----

int BreakHover(PumpMsg* msg, uintptr_t*) {
    if (!HitAt(msg->window, PUMP_MSG_LINK_MENU_UPDATE, msg->pt)) return PUMP_CONTINUE;
    SetToolCursor(CURSOR_BREAK);
    return PUMP_HANDLED;
}

int BreakClick(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    return Guarded([&] {
        PumpObject* object = HitAt(window, PUMP_MSG_LINK_MENU_UPDATE, msg->pt);
        if (!object) return PUMP_CONTINUE;
        return LinkShowLinksPopup(object->attributes, msg, object, LINK_MENU_BREAK) ? PUMP_HANDLED : PUMP_FAIL;
    });
}

int SelectTool(HWND window, UINT tool) {
    switch (tool) {
    case TOOL_POINTER: return SelectPointer(window);
    case TOOL_CARRY: ArmCarry(window); return PUMP_HANDLED;
    case TOOL_LINK:
        Raise(window, kEnd);
        ArmLinkSource(window);
        return PUMP_HANDLED;
    case TOOL_BREAK:
        Raise(window, kEnd);
        Add(window, WM_LBUTTONDOWN, PUMP_FRONT, BreakClick);
        Add(window, WM_MOUSEMOVE, PUMP_FRONT, BreakHover);
        AddToolCommon(window, TOOL_BREAK);
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}

} // namespace

int LinkToolCommand(PumpMsg* msg, uintptr_t*) {
    return Guarded([&] { return SelectTool(msg->window, LOWORD(msg->wParam)); });
}

int LinkToolNotifyIconBar(PumpMsg* msg, uintptr_t* data) {
    // 1: the tool is being left, its button comes up; 0: the tool is in place.
    BookIconBarSetLinkMode(msg->window, (UINT)data[kToolWord], msg->wParam == 0);
    return PUMP_CONTINUE;
}

BackRecord LinkToolPendingSource() { return g_source; }
