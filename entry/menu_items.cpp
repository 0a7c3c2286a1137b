// The items of a menu button's pop-up menu: each is a menu item and a hidden child object
// of the button that holds the item's two command bindings, so that removing the button (or
// clearing it) drops the bindings too. One item is current: its text is the button's label
// and it carries the menu's radio mark.
#include "entry.h"

#include <new>
#include <string>

#include "timer_ids.h"
#include "render/gdi_guard.h"
#include "render/menu_buttons.h"
#include "render/settings.h"
#include "tesclass.h"
#include "tsutil.h"

namespace {

// Keeps a button's pop-up menu and its child objects in step. Appending adds the menu string
// first, then a child object whose record holds the command bindings, then widens the button if
// the text needs it. A chosen command goes through ItemChosen to EntryCheckMenuRadioItem, which
// moves the flag, label and radio mark together. When an item object is destroyed, ItemDestroyed
// removes its bindings and frees its record. A button's text can also come from a provider, with a
// timer handler asking for repaints.
enum : DWORD {
    ITEM_FLAGS = 0x13000,
    ITEM_CURRENT = 0x2,
};
enum { SV_BUTTON_GAP = 15 };

// What an item object holds: its command id and the two registrations made for it.
struct MenuItemRecord {
    // Both bindings are registered under this id and removed by it, so it must stay unchanged
    // while they exist.
    UINT id;
    PumpHandler* chosen;
    // Stays null when the item was created without a handler of the caller's.
    PumpHandler* caller;
};

// The type is checked before the cast because kindData[2] holds other things on other objects,
// such as the MenuButtonData of a button.
MenuItemRecord* RecordOf(PumpObject* item) {
    struct PumpObjectAttributes* attr = item ? PumpObjectAttributes(item) : nullptr;
    return attr && attr->type == ENTRY_MENU_ITEM_TYPE ? (MenuItemRecord*)attr->kindData[2] : nullptr;
}

// Either pointer may be null, since creation can stop halfway. Nulling both afterwards makes a
// second call do nothing.
void DropBindings(HWND window, MenuItemRecord* record) {
    if (record->caller) PumpRemoveCommandEvent(window, record->id, record->caller);
    if (record->chosen) PumpRemoveCommandEvent(window, record->id, record->chosen);
    record->caller = record->chosen = nullptr;
}

int ItemDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    MenuItemRecord* record = attr ? (MenuItemRecord*)attr->kindData[2] : nullptr;
    if (!record) return PUMP_CONTINUE;
    // Cleared first so that the object no longer points at a record about to be deleted. A record
    // word that is already zero makes this handler do nothing, which abandon relies on.
    attr->kindData[2] = 0;
    DropBindings(msg->window, record);
    delete record;
    return PUMP_CONTINUE;
}

int ClearCurrent(HWND, PumpObject* object, void*) {
    struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
    if (attr->type == ENTRY_MENU_ITEM_TYPE) attr->flags &= ~(DWORD)ITEM_CURRENT;
    return PUMP_CONTINUE;
}

// The selection runs before the caller's handler for the same command: the label and the
// radio mark have moved when the caller's code looks at the button.
int ItemChosen(PumpMsg* msg, uintptr_t* data) {
    // The words are those stored at registration in EntryCreateMenuItemObject: the button, then
    // the item's id.
    PumpObject* button = (PumpObject*)data[0];
    try {
        EntryCheckMenuRadioItem(msg->window, button, (UINT)data[1]);
        PumpInvalidateObject(msg->window, button);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

// Menu position of the command, -1 when the menu lacks it.
int PositionOf(HMENU menu, UINT id) {
    // The first match wins, so ids must be unique within a menu. For an invalid menu the count is
    // -1, the loop is skipped and the answer is -1.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(menu, i) == id) return i;
    return -1;
}

// Releases the device context on every way out of FitText, including an exception.
struct ScreenDc {
    HWND window;
    HDC dc;
    ~ScreenDc() {
        if (dc) ReleaseDC(window, dc);
    }
};

// Widens the button so that text fits, up to its parent's right edge.
void FitText(HWND window, PumpObject* button, MenuButtonData* data, const char* text) {
    ScreenDc dc{window, GetDC(window)};
    if (!dc.dc) {
        UtilRaiseError(6, "GetDC");
        return;
    }
    // Declared after dc and therefore destroyed before it, while the device context is still held.
    DcSelect font(dc.dc, data->font ? data->font->GetSafeHandle() : nullptr);
    if (!font.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return;
    }
    SIZE size = {};
    GetTextExtentPoint32A(dc.dc, text, (int)strlen(text), &size);
    struct PumpObjectAttributes* attr = PumpObjectAttributes(button);
    // With text 60 wide and a system value of 4, needed is 73. A button spanning 10 to 50 then
    // gets its right edge at 83, or at 70 if its parent ends there.
    const int needed = size.cx + AppGetSystemValue(SV_BUTTON_GAP) + 9;
    if (attr->rect.right - attr->rect.left >= needed) return;
    LONG right = attr->rect.left + needed;
    PumpObject* parent = PumpGetObjectParent(window, button);
    if (parent && right > PumpObjectAttributes(parent)->rect.right) right = PumpObjectAttributes(parent)->rect.right;
    // The limit from the parent may lie left of the present edge; the button is never narrowed.
    if (right > attr->rect.right) attr->rect.right = right;
}

}  // namespace

// Makes the object and its bindings but leaves the menu string to the caller. It either completes
// or undoes its steps, and out receives the item only on success.
BOOL EntryCreateMenuItemObject(HWND window, PumpObject* button, UINT id, BOOL current, PumpHandlerProc handler,
                               PumpObjectHandlerProc help, PumpObjectHandlerProc bubble, PumpObject** out,
                               uintptr_t callerData) {
    if (out) *out = nullptr;
    MenuItemRecord* record = new (std::nothrow) MenuItemRecord{id, nullptr, nullptr};
    if (!record) {
        UtilRaiseError(3, (int)sizeof(MenuItemRecord));
        return FALSE;
    }
    const uintptr_t ownerWord = PumpObjectAttributes(button)->keyData;
    struct PumpObjectAttributes tpl = {};
    tpl.type = ENTRY_MENU_ITEM_TYPE;
    tpl.id = id;
    tpl.flags = ITEM_FLAGS | (current ? 0x200 : 0);
    tpl.keyData = ownerWord;
    tpl.kindData[2] = (uintptr_t)record;
    PumpObject* item = nullptr;
    // Removes whatever was made, then raises code with text.
    auto abandon = [&](int code, const char* text) -> BOOL {
        if (item) {
            // Removing the object would otherwise let ItemDestroyed delete the record, which is
            // still needed for DropBindings and the delete below.
            PumpObjectAttributes(item)->kindData[2] = 0;
            try {
                PumpRemoveObject(window, item);
            } catch (CTesException*) {
            }
        }
        DropBindings(window, record);
        delete record;
        UtilRaiseError(code, text);
        return FALSE;
    };
    // Each step names itself when it fails; the error is raised once all is undone.
    const char* failed = nullptr;
    int code = 5;
    try {
        item = PumpAppendChildObject(window, button, &tpl, nullptr, nullptr);
        if (!item) {
            failed = "PumpAppendChildObject";
        } else if (!PumpAddObjectEvent(window, item, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                       ItemDestroyed)) {
            failed = "PumpAddObjectEvent";
        } else {
            // Both at the front, the caller's first: the selection then stands before it.
            if (handler) {
                // The caller's handler finds its own callerData in data[0], the item object in
                // data[1], the id in data[2] and the button's owner word in data[3].
                const uintptr_t words[PUMP_CALLER_WORDS] = {callerData, (uintptr_t)item, id, ownerWord, 0};
                record->caller = PumpAddCommandEvent(window, id, PUMP_FRONT, words, handler, nullptr);
                if (!record->caller) failed = "PumpAddCommandEvent";
            }
            if (!failed) {
                const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)button, id, ownerWord, 0, 0};
                record->chosen = PumpAddCommandEvent(window, id, PUMP_FRONT, words, ItemChosen, nullptr);
                if (!record->chosen) failed = "PumpAddCommandEvent";
            }
            // Both handlers are optional; a null one is skipped and does not count as a failure.
            if (!failed &&
                ((help && !PumpAddObjectEvent(window, item, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY,
                                              help)) ||
                 (bubble && !PumpAddObjectEvent(window, item, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUBBLE_TEXT,
                                                bubble)))) {
                failed = "PumpAddObjectEvent failed";
                code = 86;
            }
        }
    } catch (CTesException*) {
        // Drops the error just caught so that abandon can raise a single one after the cleanup. A
        // null item shows that the append itself threw.
        UtilClearError();
        if (!failed) failed = item ? "PumpAddCommandEvent" : "PumpAppendChildObject";
    }
    if (failed) return abandon(code, failed);
    if (out) *out = item;
    return TRUE;
}

BOOL EntryAppendMenuItem(HWND window, PumpObject* button, const char* text, UINT id, BOOL current,
                         PumpHandlerProc handler, PumpObjectHandlerProc help, PumpObjectHandlerProc bubble,
                         uintptr_t callerData) {
    MenuButtonData* data = RenderMenuButtonData(button);
    if (!data || !data->menu || !AppendMenuA(data->menu, MF_STRING | MF_ENABLED, id, text ? text : "")) {
        UtilRaiseError(86, "AppendMenu");
        return FALSE;
    }
    PumpObject* item = nullptr;
    try {
        // Passes FALSE for current because the marking waits until string and object both exist;
        // EntryCheckMenuRadioItem needs the string for the label.
        if (!EntryCreateMenuItemObject(window, button, id, FALSE, handler, help, bubble, &item, callerData)) {
            DeleteMenu(data->menu, (UINT)PositionOf(data->menu, id), MF_BYPOSITION);
            return FALSE;
        }
        FitText(window, button, data, text ? text : "");
    } catch (CTesException*) {
        // A non-null item means creation succeeded and FitText threw. Removing the object also
        // drops its bindings through ItemDestroyed; the menu string has to be deleted separately.
        if (item) PumpRemoveObject(window, item);
        DeleteMenu(data->menu, (UINT)PositionOf(data->menu, id), MF_BYPOSITION);
        throw;
    }
    if (current) return EntryCheckMenuRadioItem(window, button, id);
    return TRUE;
}

// Changes only the menu string. The id and bindings stay, and the button's label is not touched,
// even for the current item.
BOOL EntryRenameMenuItem(PumpObject* button, UINT id, const char* text) {
    MenuButtonData* data = RenderMenuButtonData(button);
    if (!data || !data->menu || !ModifyMenuA(data->menu, id, MF_BYCOMMAND | MF_STRING, id, text ? text : "")) {
        UtilRaiseError(86, "ModifyMenu");
        return FALSE;
    }
    return TRUE;
}

BOOL EntryClearMenuObject(HWND window, PumpObject* button) {
    // Destroying the children runs ItemDestroyed for the items, so their command bindings go
    // before the menu strings do.
    PumpRemoveObjectChildren(window, button);
    MenuButtonData* data = RenderMenuButtonData(button);
    if (data && data->menu)
        while (GetMenuItemCount(data->menu) > 0 && DeleteMenu(data->menu, 0, MF_BYPOSITION)) {
        }
    return TRUE;
}

// A button without a menu gets a quiet FALSE, while an id that the menu lacks raises 86.
BOOL EntryCheckMenuRadioItem(HWND window, PumpObject* button, UINT id) {
    struct PumpObjectAttributes* attr = button ? PumpObjectAttributes(button) : nullptr;
    MenuButtonData* data = RenderMenuButtonData(button);
    if (!attr || !data || !(attr->flags & MENU_BUTTON_HAS_MENU)) return FALSE;
    char text[MENU_BUTTON_TEXT_MAX + 2] = "";
    int position = data->menu ? PositionOf(data->menu, id) : -1;
    // Checked before anything is changed, so a failed lookup leaves the old mark and label alone.
    // An item with empty text also fails here, as its length is 0.
    if (position < 0 || GetMenuStringA(data->menu, id, text, MENU_BUTTON_TEXT_MAX + 1, MF_BYCOMMAND) <= 0) {
        UtilRaiseError(86, "GetMenuString");
        return FALSE;
    }
    // One current item: the one before loses the mark it had.
    PumpWalkObjectChildren(window, button, ClearCurrent, nullptr);
    for (PumpObject* child = button->firstChild; child; child = child->next)
        if (RecordOf(child) && PumpObjectAttributes(child)->id == id) PumpObjectAttributes(child)->flags |= ITEM_CURRENT;
    RenderMenuUpdate(window, button, text, FALSE);
    // The range covers the whole menu, so the mark leaves any other item: with four items it runs
    // from 0 to 3.
    if (!CheckMenuRadioItem(data->menu, 0, (UINT)GetMenuItemCount(data->menu) - 1, (UINT)position, MF_BYPOSITION)) {
        UtilRaiseError(86, "CheckMenuRadioItem");
        return FALSE;
    }
    return TRUE;
}

BOOL EntrySetMenuButtonText(HWND window, PumpObject* button,
                            int (*provider)(HWND, PumpObject*, struct PumpObjectAttributes*, char*, int),
                            BOOL onTimer) {
    MenuButtonData* data = RenderMenuButtonData(button);
    if (!data) {
        UtilRaiseError(5, "RenderMenuButtonData");
        return FALSE;
    }
    // A null provider is accepted: EntryMenuButtonPaint tests the pointer as well as the flag and
    // then keeps the stored text.
    data->provider = provider;
    PumpObjectAttributes(button)->flags |= MENU_BUTTON_PROVIDED;
    // The old timer handler goes first, so repeated calls leave at most one, and a call with
    // onTimer FALSE ends the ticking.
    if (data->timerHandler) {
        PumpRemoveEventEvent(window, WM_TIMER, data->timerHandler);
        data->timerHandler = nullptr;
    }
    if (onTimer) {
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)button, 0, 0, 0, 0};
        data->timerHandler = PumpAddEventEvent(window, WM_TIMER, PUMP_APPEND, words, EntryMenuButtonTick, nullptr);
        if (!data->timerHandler) {
            UtilRaiseError(5, "PumpAddEventEvent");
            return FALSE;
        }
    }
    return TRUE;
}

// Only asks for a repaint, and only on the minute timer; the new text is fetched from the provider
// when the button paints.
int EntryMenuButtonTick(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam == APP_TIMER_MINUTE) PumpInvalidateObject(msg->window, (PumpObject*)data[0]);
    return PUMP_CONTINUE;
}

BOOL EntryFitChildToParent(HWND window, PumpObject* parent, UINT childId) {
    PumpObject* child = parent ? PumpGetChildObjectFromID(window, parent, childId) : nullptr;
    if (!child) return FALSE;
    // The child starts from the parent's whole rectangle, which is in place before the measure
    // message reaches its handlers. The result tells whether sending that message succeeded.
    PumpObjectAttributes(child)->rect = PumpObjectAttributes(parent)->rect;
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = PUMP_MSG_MEASURE;
    return PumpSendObjectEvent(window, child, &msg, 0) ? TRUE : FALSE;
}
