// The priority picker: a select list opened over a task's priority button, filled with "no
// priority" and the section's priority names, whose choice is written at once. The same fill
// serves the quick task line's list. Only the priority is written: the section's store works
// out the status, and the task's alarm and repeat stay as they are.
#include "todo.h"
#include "todo_tasks.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "elements.h"
#include "app_data.h"
#include "book/book_input.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/calendar/grid/grid_panes.h"
#include "util_draw.h"
#include "todo_tasks_res.h"
#include "tsutil.h"
#include "util_controls.h"

namespace {

const int kMinWriteAccess = 3;
const int kListFont = 48;
const COLORREF kListColour = RGB(255, 255, 208);

// What an open picker keeps until it ends.
struct PickerRecord {
    PumpObject* button;
    // Counted reference taken with BackRecAddRef when the picker opens; FreeRecord gives it back,
    // so the task outlives the click that opened the list.
    BackRecord task;
    // Compared with the choice at the end, so that closing the list without a change writes
    // nothing.
    int32_t oldPriority;
    uintptr_t sectionWord;
    HWND list;
};

// Both 0 and -1 mean there is no task, so neither may reach a record call.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

std::string Load(UINT id) {
    char text[256] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

int FreeRecord(HWND, uintptr_t* data) {
    auto* record = (PickerRecord*)data[0];
    if (!record) return 1;
    if (Usable(record->task)) BackRecClose(record->task, 0);
    if (record->list && IsWindow(record->list)) DestroyWindow(record->list);
    free(record);
    return 1;
}

// The commit flag travels as wParam: 1 writes the choice, 0 drops it. Success returns
// PUMP_CONTINUE, so the message that ended the picker still goes on to its other handlers.
int EndWith(HWND window, WPARAM commit) {
    return PumpRaiseEventEvent(window, TODO_MSG_PICKER_END, commit, 0, nullptr, nullptr) ? PUMP_CONTINUE : PUMP_FAIL;
}

}  // namespace

// The position in the list carries the meaning: item 0 is "no priority" and items 1 to 3 are
// priorities 0 to 2, as the two mapping functions below assume. A new entry or another order here
// needs the same change there.
BOOL TodoFillPriorityList(HWND list, SectionInstance* section) {
    const TodoState* state = TodoGetState(section);
    // A section without state, or with a style above 2, falls back to style 0, which keeps the
    // string id within the three styles.
    const UINT style = state && state->options.priorityAs <= 2 ? state->options.priorityAs : 0;
    const std::string names = Load(IDS_TODO_PRIORITY_STYLE_0 + style);
    const std::string none = Load(IDS_TODO_PICKER_NONE);
    if (SendMessageA(list, UTIL_SELECT_ADD, 0, (LPARAM)none.c_str()) == UTIL_CTL_FAIL) return FALSE;
    // One item per name of the scheme: its letters, digits or words, separated by commas.
    std::string name;
    // The loop runs one step past the end and treats that step as a comma, so the last name is
    // added too: "A,B,C" gives A at i = 1, B at i = 3 and C at i = 5, the end of the text.
    for (size_t i = 0; i <= names.size(); ++i) {
        const char c = i < names.size() ? names[i] : ',';
        if (c != ',') {
            // Spaces are dropped everywhere and other signs only before the first letter or digit,
            // so "High, Low" gives "High" and "Low".
            if (IsCharAlphaNumericA(c) || (!name.empty() && c != ' ')) name += c;
            continue;
        }
        // An empty piece adds no item, so each of the three names needs text for the positions to
        // match the priorities.
        if (!name.empty() && SendMessageA(list, UTIL_SELECT_ADD, 0, (LPARAM)name.c_str()) == UTIL_CTL_FAIL)
            return FALSE;
        name.clear();
    }
    return TRUE;
}

// Item 2 gives priority 1. Item 0, -1 for no selection, and numbers above 3 all give "none".
int TodoPriorityOfPickerItem(int item) { return item >= 1 && item <= 3 ? item - 1 : TODO_PRIORITY_NONE; }

// Reverse of the mapping above: priority 1 selects item 2, and "none" or a value out of range
// selects item 0.
int TodoPickerItemOfPriority(int priority) { return priority >= 0 && priority <= 2 ? priority + 1 : 0; }

// Locks, sets the field and raises the store message, in that order. PUMP_HANDLED means the store
// reported a result, PUMP_CONTINUE that it reported none, and PUMP_FAIL that a step failed.
int TodoApplyPriority(HWND window, BackRecord task, int32_t priority) {
    int lockResult = 0;
    if (!BookLockEntry(window, (INT_PTR)task, &lockResult)) return PUMP_FAIL;
    if (!BackFieldSet(task, TODO_FIELD_PRIORITY, &priority, 1)) {
        // The failed set leaves our lock behind, so it is released here; the store, which would
        // release it, is not reached.
        if (BackRecIsLocked(task)) BackRecUnlock(task);
        return PUMP_FAIL;
    }
    // The store writes the task, works out its status and releases the lock.
    EntryCommitRequest request = {};
    request.entry = task;
    PumpMsg msg = {};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, &msg)) {
        // The store may have released the lock before it failed, hence the test first.
        if (BackRecIsLocked(task)) BackRecUnlock(task);
        return PUMP_FAIL;
    }
    return msg.result ? PUMP_HANDLED : PUMP_CONTINUE;
}

int TodoPickerEnd(PumpMsg* msg, uintptr_t* data) {
    auto* record = (PickerRecord*)data[0];
    if (!record) return PUMP_CONTINUE;
    HWND window = msg->window;
    // The selection must be read before the window is destroyed below.
    const int item = record->list ? (int)SendMessageA(record->list, UTIL_SELECT_GET, 0, 0) : -1;
    const int32_t priority = TodoPriorityOfPickerItem(item);
    if (record->list && IsWindow(record->list)) DestroyWindow(record->list);
    record->list = nullptr;
    // Abandoned or unchanged: the list is gone and the task stays unlocked and unwritten.
    if (!msg->wParam || priority == record->oldPriority) return PUMP_CONTINUE;
    try {
        const int stored = TodoApplyPriority(window, record->task, priority);
        if (stored == PUMP_FAIL) return PUMP_FAIL;
        if (stored == PUMP_HANDLED && record->button) {
            // The picture is drawn by the element that holds the button, so the parent is
            // repainted when there is one.
            PumpObject* parent = PumpGetObjectParent(window, record->button);
            PumpInvalidateObject(window, parent ? parent : record->button);
            UpdateWindow(window);
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Runs for PUMP_MSG_PREPARE_CHANGE and WM_SIZE, registered at the front so that the pending choice
// is written before handlers further back see the message.
int TodoPickerCommit(PumpMsg* msg, uintptr_t*) { return EndWith(msg->window, 1); }

int TodoPickerNotify(PumpMsg* msg, uintptr_t*) {
    if (LOWORD(msg->wParam) != TODO_PICKER_LIST_ID) return PUMP_CONTINUE;
    switch (HIWORD(msg->wParam)) {
    case UTIL_SELECT_CHOSEN: return EndWith(msg->window, 1);
    case UTIL_SELECT_ABANDONED: return EndWith(msg->window, 0);
    default: return PUMP_CONTINUE;
    }
}

int TodoOpenPriorityPicker(PumpMsg* msg, PumpObject* button, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    auto task = (BackRecord)attr->entry;
    // AddButton put the section in this slot; on the row element itself it is in selectionValue.
    auto* section = (SectionInstance*)attr->kindData[0];
    if (!Usable(task)) return PUMP_CONTINUE;
    try {
        // A task that may not be written opens no list.
        if (BackRecGetAccess(task) < kMinWriteAccess) return PUMP_CONTINUE;
        const RECT& r = attr->rect;
        // Created without WS_VISIBLE and shown only once it is filled. It is inset one pixel at
        // top and bottom: a button from 10 to 30 gets a list from 11, 18 high.
        HWND list = CreateWindowExA(0, UTIL_CLASS_SELECT_LIST, "", WS_CHILD | 2, r.left, r.top + 1, r.right - r.left,
                                    r.bottom - r.top - 2, window, (HMENU)(INT_PTR)TODO_PICKER_LIST_ID,
                                    (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), nullptr);
        if (!list) return PUMP_FAIL;
        auto* record = (PickerRecord*)calloc(1, sizeof(PickerRecord));
        if (!record) {
            // No record owns the list yet, so it has to be destroyed by hand.
            DestroyWindow(list);
            UtilRaiseError(3, (int)sizeof(PickerRecord));
            return PUMP_FAIL;
        }
        record->button = button;
        record->task = task;
        BackRecAddRef(task);
        record->sectionWord = (uintptr_t)section;
        record->list = list;
        const void* value = BackFieldGet(task, TODO_FIELD_PRIORITY, nullptr);
        record->oldPriority = value ? *(const int32_t*)value : TODO_PRIORITY_NONE;
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)record};
        // No event holds the record at this point, so it is released directly, which also drops
        // the task reference and the list.
        if (!PumpBeginEventGroup(window)) {
            uintptr_t w[PUMP_CALLER_WORDS] = {(uintptr_t)record};
            FreeRecord(window, w);
            return PUMP_FAIL;
        }
        // From here on the end event owns the record through FreeRecord. The flag is kept apart
        // from ok because a later registration can fail after ownership has passed.
        const BOOL ended = PumpAddTransientEventEvent(window, TODO_MSG_PICKER_END, PUMP_APPEND, words, TodoPickerEnd,
                                                      FreeRecord, TODO_MSG_PICKER_END) != 0;
        BOOL ok = ended;
        for (UINT message : {(UINT)PUMP_MSG_PREPARE_CHANGE, (UINT)WM_SIZE})
            if (ok)
                ok = PumpAddTransientEventEvent(window, message, PUMP_FRONT, words, TodoPickerCommit, nullptr,
                                                TODO_MSG_PICKER_END) != 0;
        if (ok)
            ok = PumpAddEventTransientControlNotifyEvent(window, TODO_PICKER_LIST_ID, PUMP_FRONT, words,
                                                         TodoPickerNotify, nullptr, TODO_MSG_PICKER_END) != 0;
        PumpEndEventGroup(window, ok);
        if (!ok) {
            // Freed by hand only when the end event was not registered; otherwise its own cleanup
            // does it and a second call would free twice.
            if (!ended) FreeRecord(window, (uintptr_t*)words);
            return PUMP_FAIL;
        }
        if (HGDIOBJ font = BookGetStockObject(window, kListFont, 0)) SendMessageA(list, WM_SETFONT, (WPARAM)font, 0);
        if (!TodoFillPriorityList(list, section)) {
            // The events are in place by now, so the picker is closed through its normal end,
            // without a write, instead of by FreeRecord.
            EndWith(window, 0);
            return PUMP_FAIL;
        }
        SendMessageA(list, UTIL_SELECT_COLOUR, kListColour, 0);
        SendMessageA(list, UTIL_SELECT_SET, (WPARAM)TodoPickerItemOfPriority(record->oldPriority), 0);
        SetFocus(list);
        ShowWindow(list, SW_SHOWNORMAL);
        SendMessageA(list, UTIL_SELECT_OPEN, 1, 0);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

const int kSmallPictures = 2;  // the text size whose stock slots hold the small pictures

// Removed objects can still hang in the child list, so they are passed over; otherwise a dead
// button would be resized in place of adding a new one.
PumpObject* ExistingButton(PumpObject* element) {
    for (PumpObject* c = element ? element->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == BOOK_CLASS_BUTTON && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

// Called after the element's rectangle has been measured, since the button copies it.
bool AddButton(HWND window, PumpObject* element, struct PumpObjectAttributes* attr) {
    struct PumpObjectAttributes a = {};
    a.type = BOOK_CLASS_BUTTON;
    a.flags = BOOK_OBJ_SHARED;
    a.rect = attr->rect;
    a.entry = attr->entry;
    a.keyData = attr->keyData;
    a.kindWord = attr->kindWord;
    a.selectionValue = attr->selectionValue;
    a.kindData[0] = attr->selectionValue;  // the picker finds its section here
    a.kindData[2] = attr->kindData[2];
    a.kindWords[1] = attr->kindWords[1];
    PumpObject* button = PumpAppendChildObject(window, element, &a, nullptr, nullptr);
    if (!button) return false;
    // A press on the button is the button's, not the start of a drag of the row.
    if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY,
                            BookObjectClearFlags) ||
        !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                            TodoOpenPriorityPicker)) {
        // A button with only one of its two handlers would misbehave, so it is taken out again.
        PumpRemoveObject(window, button);
        return false;
    }
    return true;
}

}  // namespace

// Serves two passes. With ELEM_ATTR_MEASURE it sets the size in attr->rect and adds or moves the
// button; without it, it only draws the picture.
BOOL TodoMakePriorityButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    try {
        const TodoState* state = TodoGetState((SectionInstance*)attr->selectionValue);
        int32_t priority = TODO_PRIORITY_NONE;
        if (const void* value = BackFieldGet((BackRecord)attr->entry, TODO_FIELD_PRIORITY, nullptr))
            memcpy(&priority, value, sizeof priority);
        int stock = 0;
        const UINT id = TodoPriorityBitmap(priority, state ? state->options.priorityAs : 0, kSmallPictures, &stock);
        // The stock slot keeps the picture; the book deletes it with its other stock objects.
        auto picture = (HBITMAP)BookGetStockObject(window, stock, (int)id);
        if (!picture) {
            UtilRaiseError(6, "LoadBitmapA");
            return FALSE;
        }
        BITMAP bm = {};
        if (!GetObjectA(picture, sizeof bm, &bm)) {
            UtilRaiseError(6, "GetObjectA");
            return FALSE;
        }
        RECT& r = attr->rect;
        if (!(attr->flags & ELEM_ATTR_MEASURE)) {
            // Our pictures are single drawings on a key colour, not tiles: tiled over a cell
            // wider or taller than they are, they showed the key colour and cut copies of
            // themselves. One picture, centred, its key colour left clear.
            RECT cell = r;
            // In a cell 30 wide a picture 12 wide starts at 9. A picture wider than the cell gets
            // a negative offset and overlaps both sides evenly.
            cell.left += (r.right - r.left - bm.bmWidth) / 2;
            cell.top += (r.bottom - r.top - bm.bmHeight) / 2;
            cell.right = cell.left + bm.bmWidth;
            cell.bottom = cell.top + bm.bmHeight;
            return UtilDrawTransparentBitmap(dc, &cell, picture, 0, UTIL_KEY_TOPLEFT);
        }
        // The height is the largest of three: this system value, one line of the list font and the
        // picture. With 16, 15 and 12 it is 16.
        int height = AppGetSystemValue(25);
        const TEXTMETRICA* tm = BookGetFontMetrics(window, kListFont);
        const int line = tm ? tm->tmHeight + tm->tmExternalLeading : 0;
        if (line > height) height = line;
        if (bm.bmHeight > height) height = bm.bmHeight;
        // In the day page's To Do pane the button stands under the header's state icon and is
        // as wide as it; elsewhere as wide as its picture.
        int width = 0;
        if (!CalGetRangeLength(window, CAL_ID_TODO_STATE_ICON, &width) || width <= 0) width = bm.bmWidth;
        r.right = r.left + width;
        r.bottom = r.top + height;
        if (PumpObject* button = ExistingButton(object)) {
            const RECT& b = button->attributes->rect;
            // Size first, then position: the new right and bottom are measured from the button's
            // old corner, and the move then shifts the whole rectangle. A button at left 40 for a
            // row at 52 moves by 12.
            button->attributes->rect.right = b.left + (r.right - r.left);
            button->attributes->rect.bottom = b.top + (r.bottom - r.top);
            return PumpMoveObject(window, button, r.left - b.left, r.top - b.top, 0) != 0;
        }
        return AddButton(window, object, attr);
    } catch (CTesException*) {
        return FALSE;
    }
}
