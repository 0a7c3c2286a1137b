// The Edit menu acts on a text field of the book window while it has the focus: each time the
// menu opens, the commands Undo to Clear (and the date insertion) are bound in front of the
// book's own to handlers that send the field its own edit messages, until the menu opens again.
// The field that had the focus gets it back when the book window is activated again.
#include "entry_handlers.h"

#include <string.h>

#include "app_data.h"
#include "clipboard_res.h"
#include "pump.h"
#include "pump_msgs.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_date.h"
#include "util_error.h"

namespace {

enum FieldClass { kNotAField, kEdit, kRichEdit, kBrowser, kOleControl };

struct FieldClassRow {
    const char* name;
    FieldClass kind;
};
const FieldClassRow kFieldClasses[] = {
    {"EDIT", kEdit},
    {"RICHEDIT20A", kRichEdit},
    {"Internet Explorer_Server", kBrowser},
    {"AfxOleControl42", kOleControl},
};

// The browser's own command numbers for the edit commands, and the OLE control's copy.
enum { kBrowserUndo = 43, kBrowserCut = 16, kBrowserCopy = 15, kBrowserPaste = 26, kBrowserClear = 17 };
const UINT kOleControlCopy = 0x800E;

enum : UINT { kUndo = 2001, kCut = 2002, kCopy = 2003, kPaste = 2004, kClear = 2005 };
const int kEditPopup = 1;
// The field is the fourth word of every registration made here.
const int kFieldWord = 3;

HWND FieldOf(const uintptr_t* data) { return data ? (HWND)data[kFieldWord] : nullptr; }

// Fields shown beside the pages, which act only while they have the focus.
bool Hosted(FieldClass kind) { return kind == kBrowser || kind == kOleControl; }

// Gives the field the focus and sends it one of two messages by its kind: the browser has its
// own command set, an OLE control takes the edit messages as any other field does.
int Send(const uintptr_t* data, UINT browserCommand, UINT message) {
    HWND field = FieldOf(data);
    if (!field || !IsWindow(field)) return PUMP_CONTINUE;
    SetFocus(field);
    if ((FieldClass)TextFieldClass(field) == kBrowser) SendMessageA(field, WM_COMMAND, browserCommand, 0);
    else SendMessageA(field, message, 0, 0);
    return PUMP_HANDLED;
}

// Replaces the field's selection with the current date and time in the style: false when there
// is no field to insert into; a date that cannot be had or formatted raises.
bool InsertNow(HWND field, int style) {
    if (!field || !IsWindow(field)) return false;
    SetFocus(field);
    TesDateTime now = {};
    char text[200] = "";
    if (!UtilGetNow(&now) || !UtilFormatDate(&now, nullptr, text, style, sizeof text)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The current date and time could not be written out.");
        throw UtilGetError();
    }
    SendMessageA(field, EM_REPLACESEL, TRUE, (LPARAM)text);
    return true;
}

// The date or time for the command pre-handler, which names the field: 1 once inserted, 0 with
// the error raised.
int InsertForCommand(const uintptr_t* data, int style) {
    try {
        if (InsertNow(FieldOf(data), style)) return PUMP_CONTINUE;
        UtilRaiseError(1, "The text field to insert into is gone.");
        return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

int EditFieldUndo(PumpMsg*, uintptr_t* data) { return Send(data, kBrowserUndo, EM_UNDO); }
int EditFieldCut(PumpMsg*, uintptr_t* data) { return Send(data, kBrowserCut, WM_CUT); }

int EditFieldCopy(PumpMsg*, uintptr_t* data) {
    HWND field = FieldOf(data);
    if (!field || !IsWindow(field)) return PUMP_CONTINUE;
    SetFocus(field);
    switch ((FieldClass)TextFieldClass(field)) {
    case kBrowser: SendMessageA(field, WM_COMMAND, kBrowserCopy, 0); break;
    case kOleControl: SendMessageA(field, WM_COMMAND, kOleControlCopy, 0); break;
    default: SendMessageA(field, WM_COPY, 0, 0); break;
    }
    return PUMP_HANDLED;
}

int EditFieldClear(PumpMsg*, uintptr_t* data) {
    HWND field = FieldOf(data);
    if (!field || !IsWindow(field)) return PUMP_CONTINUE;
    SetFocus(field);
    const FieldClass kind = (FieldClass)TextFieldClass(field);
    if (kind == kBrowser) {
        SendMessageA(field, WM_COMMAND, kBrowserClear, 0);
        return PUMP_HANDLED;
    }
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (start != end) {
        SendMessageA(field, WM_CLEAR, 0, 0);
    } else if (kind == kEdit || kind == kRichEdit) {
        // Nothing selected: Clear deletes the character after the caret, as the Delete key does.
        SendMessageA(field, WM_KEYDOWN, VK_DELETE, 1);
        SendMessageA(field, WM_KEYUP, VK_DELETE, 0xC0000001);
    }
    return PUMP_HANDLED;
}

int EditFieldInsertNow(PumpMsg* msg, uintptr_t* data) {
    try {
        // A field gone since the menu opened leaves the insertion to the book, as the commands do.
        return InsertNow(FieldOf(data), (int)msg->wParam) ? PUMP_HANDLED : PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

bool CanUndo(HWND field, FieldClass kind) {
    if (kind == kRichEdit) return PumpChildWindowCommand(field) != 0;
    return SendMessageA(field, EM_CANUNDO, 0, 0) != 0;
}

// The Undo item reads as the text field's own.
void ShowFieldUndo(HMENU menu) {
    HMENU edit = menu ? GetSubMenu(menu, kEditPopup) : nullptr;
    if (!edit) return;
    char* text = AppLoadString(UtilGetResourceModule(), IDS_UNDO_TEXT_FIELD);
    if (!text) return;
    ModifyMenuA(edit, 0, MF_BYPOSITION | MF_STRING, kUndo, text);
    LocalFree(text);
}

bool RegisterCommand(HWND book, UINT id, PumpHandlerProc handler, const uintptr_t* words) {
    return PumpAddTransientCommandEvent(book, id, PUMP_FRONT, words, handler, nullptr, PUMP_MSG_CLIPBOARD_RESET) != 0;
}

// Whether a window lies inside the book window: its chain of parents ends there.
bool Inside(HWND window, HWND book) {
    for (HWND w = window; w; w = GetParent(w))
        if (w == book) return true;
    return false;
}

}  // namespace

// Paste into the focused text field; the rich-text editor's Paste command uses it too.
int ClipboardPasteIntoControl(PumpMsg*, uintptr_t* data) { return Send(data, kBrowserPaste, WM_PASTE); }

int TextFieldClass(HWND window) {
    char name[41] = "";
    if (!window || !GetClassNameA(window, name, sizeof name)) return kNotAField;
    for (const FieldClassRow& row : kFieldClasses)
        if (_stricmp(name, row.name) == 0) return row.kind;
    return kNotAField;
}

int ClipboardUpdateEditMenu(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    try {
        if (PumpRaiseEventEvent(book, PUMP_MSG_CLIPBOARD_RESET, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        AppData* data = AppGetData(book);
        if (!data) return PUMP_CONTINUE;
        HWND focus = GetFocus();
        if (focus && TextFieldClass(focus) != kNotAField) data->RememberedTextField = focus;
        HWND field = data->RememberedTextField;
        if (!field || !IsWindow(field) || !IsWindowVisible(field)) return PUMP_CONTINUE;
        const FieldClass kind = (FieldClass)TextFieldClass(field);
        // A browser shown beside the pages acts only while it has the focus (or when asked).
        if (Hosted(kind) && !msg->lParam && focus && focus != field) return PUMP_CONTINUE;
        if (kind == kNotAField) return PUMP_CONTINUE;
        const uintptr_t words[PUMP_CALLER_WORDS] = {0, 0, 0, (uintptr_t)field, 0};
        bool ok = true;
        if (CanUndo(field, kind)) {
            ShowFieldUndo((HMENU)msg->wParam);
            ok = RegisterCommand(book, kUndo, EditFieldUndo, words);
        }
        ok = ok && RegisterCommand(book, kCut, EditFieldCut, words) && RegisterCommand(book, kCopy, EditFieldCopy, words) &&
             RegisterCommand(book, kClear, EditFieldClear, words);
        if (ok && IsClipboardFormatAvailable(CF_TEXT)) ok = RegisterCommand(book, kPaste, ClipboardPasteIntoControl, words);
        ok = ok && PumpAddTransientEventEvent(book, PUMP_MSG_INSERT_DATE, PUMP_FRONT, words, EditFieldInsertNow, nullptr,
                                              PUMP_MSG_CLIPBOARD_RESET) != 0;
        if (!ok && !UtilIsErrorPending()) UtilRaiseError(5, "registering the text field's edit commands");
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ClipboardRestoreFocus(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    AppData* data = AppGetData(book);
    if (!data) return PUMP_CONTINUE;
    HWND remembered = data->RememberedTextField;
    if (remembered && !IsWindow(remembered)) remembered = nullptr;
    data->RememberedTextField = nullptr;
    HWND losing = (HWND)msg->wParam;
    // The book's own editor window stands for the book itself: nothing to come back to.
    if (losing == data->EditorWindow) losing = book;
    if (losing && losing != book && Inside(losing, book)) {
        data->RememberedTextField = losing;
        return PUMP_CONTINUE;
    }
    if (losing == book) return PUMP_CONTINUE;
    if (remembered) {
        data->RememberedTextField = remembered;
        SetFocus(remembered);
    }
    return PUMP_CONTINUE;
}

// A date goes in as the long date, the short one with Shift; a time with its seconds, without
// them with Shift.
int EntryInsertDateText(PumpMsg*, uintptr_t* data) {
    return InsertForCommand(data, ShiftHeld() ? UTIL_DATE_SHORT : UTIL_DATE_LONG);
}

int EntryInsertTimeText(PumpMsg*, uintptr_t* data) {
    return InsertForCommand(data, ShiftHeld() ? UTIL_TIME_SHORT : UTIL_TIME_SECONDS);
}
