// The in-place field editor: a borderless rich-edit control shown over a text field of the
// focused entry, with the field's font, alignment and text. Tab moves between the entry's
// text fields, F2 or a click elsewhere stores, Escape drops; the entry stays locked and
// announced to its section until editing ends.
#include "field_edit.h"

#include <richedit.h>
#include <string.h>

#include <new>
#include <string>

#include "app_data.h"
#include "modeless.h"
#include "book/book.h"
#include "current_section.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "elements.h"
#include "entry/entry.h"
#include "framework/section_view.h"
#include "mrv_richedit.h"
#include "render_handlers.h"
#include "sections/notepad/notepad_handlers.h"
#include "app_state.h"
#include "modeless.h"
#include "stock.h"
#include "tsutil.h"

namespace {

const UINT kEditorId = 0x4002;
// Goes to EM_EXLIMITTEXT when the shared control is made, so it bounds what the user can type or
// paste there.
const int kTextLimit = 29999;
// A click or Tab that lands on this field id ends the editing in progress and opens no editor.
const int kNeverEditedField = 5;
const DWORD kAddressTable = 1024;
const int kCostCodeField = 12;
const int kCostField = 13;
const DWORD kSectionCostLists = 0x2;

// One control serves all fields except the rich ones, which bring their own in kindData[2]. The
// window's EditorWindow is this control's handle, so the two are set and cleared together.
CMrvRichEdit* g_editor = nullptr;    // the shared control, made on first use
// There is a single slot, so only one control can be subclassed at a time. Null means no
// subclassing is in force, and FieldEditWndProc then falls back to DefWindowProcA.
WNDPROC g_previousProc = nullptr;    // the edited control's own procedure while subclassed

const ElementTemplate* Row(PumpObject* object) { return RenderGetObjectRow(object->attributes); }
BackRecord Record(PumpObject* object) { return (BackRecord)object->attributes->entry; }
bool IsRich(PumpObject* object) { return object->attributes->type == FIELD_EDIT_RICH_TYPE; }
// The word holds a control only for an object of FIELD_EDIT_RICH_TYPE, so ask IsRich first. It can
// be null, which both callers check.
BookRichFieldControl* RichControl(PumpObject* object) {
    return (BookRichFieldControl*)object->attributes->kindData[2];
}

HWND EditorWindowFor(HWND window, PumpObject* object) {
    if (IsRich(object)) {
        BookRichFieldControl* control = RichControl(object);
        return control ? control->window : nullptr;
    }
    AppData* data = AppGetData(window);
    return data ? data->EditorWindow : nullptr;
}

CMrvRichEdit* EditorFor(PumpObject* object) {
    if (!IsRich(object)) return g_editor;
    BookRichFieldControl* control = RichControl(object);
    return control ? control->editor : nullptr;
}

// Without an lParam the message names no owner, and EndOnPrepare then ends whatever edit is open.
// Zero means a handler refused, and the caller should not go on.
int Prepare(HWND window, LPARAM lParam = 0) {
    return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, lParam, nullptr, nullptr);
}

// Shows the current error, except the one of an entry the user gave up on.
void ReportFailure(HWND window) {
    // Does nothing when no error is pending. A pending one is cleared on both paths, so a later
    // call does not show it a second time.
    if (!UtilGetErrorCode()) return;
    if (UtilGetErrorCode() == 10) {
        UtilClearError();
        return;
    }
    UtilReportError(window, UtilGetError(), -1);
    UtilClearError();
}

// Whether an object is still in the window's tree: a nested message loop may have rebuilt
// the page under a pending click.
int FindObject(HWND, PumpObject* object, void* user) {
    // Only addresses are compared, so the object sought may already be freed. Clearing the
    // caller's pointer is the sign that it was found, and the 0 stops the walk.
    auto* wanted = (PumpObject**)user;
    if (object != *wanted) return 1;
    *wanted = nullptr;
    return 0;
}

// PumpIsObjectRemoved is asked only after the walk has met the address in the tree, so a stale
// pointer is not handed to it.
bool ObjectStillThere(HWND window, PumpObject* object) {
    if (!IsWindow(window)) return false;
    PumpObject* wanted = object;
    PumpWalkObjectChildren(window, nullptr, FindObject, &wanted);
    return wanted == nullptr && !PumpIsObjectRemoved(object);
}

// Two handles can differ and still stand for one stored row, so table and id decide. Two zero
// handles count as equal, while a zero and a real one do not.
bool SameRecord(uintptr_t a, uintptr_t b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return BackRecGetTable((BackRecord)a) == BackRecGetTable((BackRecord)b) &&
           BackRecGetId((BackRecord)a) == BackRecGetId((BackRecord)b);
}

// Skips records that are not stored or not locked, so the ending paths can call it without knowing
// how far the locking came.
void GiveLockBack(BackRecord record) {
    if (BackRecIsStored(record) && BackRecIsLocked(record)) BackRecUnlock(record);
}

// ---- The shared control ----

void MakeSharedEditor(HWND window, AppData* data) {
    // Both the window's flag and the global must be set for the control to be reused. The steps
    // below rely on UtilRaiseError throwing, as they use the editor straight after a check.
    if (data->EditorCreated && g_editor) return;
    RtfLoadRichEditLibrary();
    auto* editor = new (std::nothrow) CMrvRichEdit();
    if (!editor) UtilRaiseError(3, (int)sizeof(CMrvRichEdit));
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
    if (!editor->CreateRichEditWindow(window, kEditorId, instance, WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL |
                                                                       ES_AUTOHSCROLL, "")) {
        delete editor;
        UtilRaiseError(1, "Window creation failure");
    }
    SendMessageA(editor->m_hWnd, EM_EXLIMITTEXT, 0, kTextLimit);
    HRESULT hr = editor->SetOleCallback(window, nullptr, nullptr, window);
    if (FAILED(hr)) {
        delete editor;
        UtilRaiseError(114, (int)hr);
    }
    // Published only after the limit and the OLE callback are in place. A failure above deletes
    // the control and leaves the global and the window's data as they were.
    g_editor = editor;
    data->EditorWindow = editor->m_hWnd;
    data->EditorCreated = TRUE;
}

// The device context is released on every way out, including the exception that FieldEditOpen
// passes on.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// FieldEditOpen calls this before it sets the text. The character height comes from the stock
// font's metrics and the window's vertical resolution, and the other attributes from the font's
// LOGFONT.
void SetCharFormat(HWND window, HWND editor, const ElementTemplate* row, HDC dc) {
    HFONT font = (HFONT)BookGetStockObject(window, row->font, 0);
    const TEXTMETRICA* metrics = BookGetFontMetrics(window, row->font);
    LOGFONTA lf = {};
    if (!font || !metrics || !GetObjectA(font, sizeof lf, &lf)) UtilRaiseError(6, "GetObjectA");
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    // Bold, italic and underline are in the mask even when the font has none of them. The control
    // is shared, and without the mask bits it would keep those effects from the field edited
    // before.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE;
    format.yHeight = FieldEditFontTwips(GetDeviceCaps(dc, LOGPIXELSY), metrics->tmHeight, metrics->tmInternalLeading);
    // Anything heavier than 400 counts as bold, because this format carries a bold effect and not
    // a weight.
    if (lf.lfWeight > FW_NORMAL) format.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) format.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) format.dwEffects |= CFE_UNDERLINE;
    format.bCharSet = lf.lfCharSet;
    format.bPitchAndFamily = lf.lfPitchAndFamily;
    lstrcpynA(format.szFaceName, lf.lfFaceName, LF_FACESIZE);
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
}

// Set for left-aligned fields too, since the shared control may still have the alignment of the
// previous field.
void SetAlignment(HWND editor, const ElementTemplate* row) {
    PARAFORMAT format = {};
    format.cbSize = sizeof format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = FieldEditAlignment(row->textFormat);
    SendMessageA(editor, EM_SETPARAFORMAT, 0, (LPARAM)&format);
}

// ---- Transient handlers while editing ----

bool InsideEditor(HWND window, POINT pt) {
    // Expects the point in the book window's client coordinates. The editor's rectangle comes in
    // screen coordinates and is mapped to match. A hidden or missing editor contains no point.
    AppData* data = AppGetData(window);
    if (!data || !data->EditedObject) return false;
    HWND editor = EditorWindowFor(window, data->EditedObject);
    if (!editor || !IsWindowVisible(editor)) return false;
    RECT r;
    GetWindowRect(editor, &r);
    MapWindowPoints(nullptr, window, (POINT*)&r, 2);
    return PtInRect(&r, pt) != 0;
}

// A mouse message elsewhere on the book window ends editing. The press or release that
// opened the editor lies inside it and is let pass.
int EndOnMouse(PumpMsg* msg, uintptr_t*) {
    // The casts to short keep the sign, so a point left of or above the window stays negative
    // instead of turning into a large positive number.
    POINT pt = { (short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam) };
    if (InsideEditor(msg->window, pt)) return PUMP_CONTINUE;
    return Prepare(msg->window) ? PUMP_CONTINUE : PUMP_FAIL;
}

// A focus change ends editing, for every owner.
int EndOnFocusChange(PumpMsg* msg, uintptr_t*) { return Prepare(msg->window) ? PUMP_CONTINUE : PUMP_FAIL; }

// 5437 ends editing with storing, unless it names another owner.
int EndOnPrepare(PumpMsg* msg, uintptr_t*) {
    // Runs for each PUMP_MSG_PREPARE_CHANGE while an editor is open, and leaves the message to the
    // handlers after it whether or not the edit ended.
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    PumpObject* object = data ? data->EditedObject : nullptr;
    if (!object) return PUMP_CONTINUE;
    // An owner may be named either by the object's keyData or by the word that keyData points to.
    // If lParam matches neither, the change concerns someone else and the edit stays open. A zero
    // lParam matches any edit.
    if (msg->lParam) {
        uintptr_t key = object->attributes->keyData;
        uintptr_t pointed = key ? *(const uintptr_t*)key : 0;
        if ((uintptr_t)msg->lParam != key && (uintptr_t)msg->lParam != pointed) return PUMP_CONTINUE;
    }
    try {
        FieldEditEnd(window, object, 1);
    } catch (CTesException*) {
    }
    // A failed store leaves the field as it was; the change asked for goes on.
    ReportFailure(window);
    return PUMP_CONTINUE;
}

// Hooked in before the destruction, so the text can still be read from the object and stored. The
// two fields are then cleared even if the edit was not ended, because they would otherwise point
// at a freed object.
int EditedObjectDestroyed(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    HWND window = msg->window;
    int r = Prepare(window);
    if (AppData* data = AppGetData(window)) {
        data->EditedObject = nullptr;
        data->EditedObjectWatch = 0;
    }
    return r ? PUMP_CONTINUE : PUMP_FAIL;
}

// The handlers last until PUMP_MSG_EDITOR_CLOSING, which both FieldEditClose and the failure path
// of FieldEditOpen raise. If one registration fails, the exception leads to that failure path,
// which retires the ones already made.
void RegisterWhileEditing(HWND window) {
    const uintptr_t none[PUMP_CALLER_WORDS] = {};
    struct Registration {
        UINT message;
        int where;
        PumpHandlerProc handler;
    };
    static const Registration kWhileEditing[] = {
        { WM_LBUTTONUP, PUMP_APPEND, EndOnMouse },
        { PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, EndOnPrepare },
        { PUMP_MSG_FOCUS_CHANGED, PUMP_FRONT, EndOnFocusChange },
        { WM_LBUTTONDOWN, PUMP_APPEND, EndOnMouse },
        { WM_RBUTTONDOWN, PUMP_APPEND, EndOnMouse },
    };
    for (const Registration& r : kWhileEditing)
        if (!PumpAddTransientEventEvent(window, r.message, r.where, none, r.handler, nullptr,
                                        PUMP_MSG_EDITOR_CLOSING))
            UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
}

// Keeps the procedure it replaces, so it must be undone by Unsubclass before another control is
// subclassed.
void Subclass(HWND editor) {
    g_previousProc = (WNDPROC)SetWindowLongPtrA(editor, GWLP_WNDPROC, (LONG_PTR)FieldEditWndProc);
}

// A second call finds the slot empty and does nothing, so the cleanup paths may overlap.
void Unsubclass(HWND editor) {
    if (!g_previousProc || !editor) return;
    SetWindowLongPtrA(editor, GWLP_WNDPROC, (LONG_PTR)g_previousProc);
    g_previousProc = nullptr;
}

// ---- The pending click ----

enum { CLICK_OBJECT, CLICK_X, CLICK_Y, CLICK_NODE };

// The button went up after a click on a field: a double click opens the entry, anything
// else opens the editor where the user clicked.
int ClickReleased(PumpMsg* msg, uintptr_t* data) {
    // Runs once per pending click. Its Prepare raises the message that ForgetPendingClick waits
    // for, and that removes this handler's own node. The data words are therefore copied to locals
    // first and not read afterwards.
    HWND window = msg->window;
    auto* object = (PumpObject*)data[CLICK_OBJECT];
    POINT click = { (LONG)(intptr_t)data[CLICK_X], (LONG)(intptr_t)data[CLICK_Y] };
    AppData* app = AppGetData(window);
    BackRecord record = 0;
    int answer = PUMP_CONTINUE;
    bool locked = false;
    try {
        // The order of the tests matters: Row reads the object, which is valid only when it was
        // found in the tree.
        if (!ObjectStillThere(window, object) || Row(object)->fieldId == kNeverEditedField) {
            Prepare(window);
            return PUMP_CONTINUE;
        }
        record = Record(object);
        if (!Prepare(window)) return PUMP_CONTINUE;
        // Only mouse messages are taken while waiting: keys typed meanwhile stay queued
        // for the editor.
        const DWORD start = GetTickCount();
        MSG m;
        // The unsigned subtraction survives the wrap of the tick counter: a start of 0xFFFFFFF0
        // and a present count of 0x10 give 0x20, or 32 ms. The loop ends when the double-click
        // time is over or no mouse message is queued.
        while (GetTickCount() - start < GetDoubleClickTime() &&
               PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (m.message == WM_LBUTTONDBLCLK && m.hwnd == window) {
                PumpMsg dbl = PumpMsg();
                dbl.window = window;
                dbl.message = m.message;
                dbl.wParam = m.wParam;
                dbl.lParam = m.lParam;
                dbl.pt = { (short)LOWORD(m.lParam), (short)HIWORD(m.lParam) };
                int opened = LinkModeClick(&dbl);
                if (!opened) ReportFailure(window);
                return opened == PUMP_HANDLED ? PUMP_HANDLED : PUMP_CONTINUE;
            }
            // Other mouse messages go their normal way, and their handlers may rebuild the page.
            // That is why the object is looked up again after the loop and its record read afresh.
            AppDispatchMessage(window, &m);
        }
        if (!ObjectStillThere(window, object)) return PUMP_CONTINUE;
        record = Record(object);
        // 0 is a refusal, 2 means a handler has taken the edit over and no lock is held, and 1
        // means the lock and a reference are now owed back.
        int lock = FieldEditLockEntry(window, record);
        if (lock == 0) {
            answer = PUMP_FAIL;
        } else if (lock == 2) {
            return PUMP_HANDLED;
        } else {
            locked = true;
            if (!FieldEditOpen(window, object, &click)) answer = PUMP_FAIL;
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // Finishing without commit returns the lock and the reference, and is done only if they were
    // taken. Calling it without them would close a reference this click does not own.
    if (answer == PUMP_FAIL) {
        if (locked) {
            try {
                FieldEditFinishEntry(window, record, 0);
            } catch (CTesException*) {
            }
        }
        if (app) app->EditedObject = nullptr;
        ReportFailure(window);
        return PUMP_CONTINUE;
    }
    return answer;
}

// Any change before the button goes up forgets the pending click.
int ForgetPendingClick(PumpMsg* msg, uintptr_t* data) {
    // The first word is the node of the waiting ClickReleased, which FieldEditClicked put there.
    HWND window = msg->window;
    if (AppData* app = AppGetData(window)) app->EditedObject = nullptr;
    auto* node = (PumpHandler*)data[0];
    if (node) PumpRemoveEventEvent(window, WM_LBUTTONUP, node);
    return PUMP_CONTINUE;
}

} // namespace

// ---- Plain arithmetic ----

LONG FieldEditFontTwips(int verticalResolution, int height, int internalLeading) {
    // Rounds to whole points and then takes 20 twips a point. At 96 dots an inch, a height of 16
    // with a leading of 3 gives (48 + 13 * 72) / 96 = 10 points, so 200 twips. A resolution of
    // zero or less gives 0 and avoids the division.
    if (verticalResolution <= 0) return 0;
    return ((verticalResolution / 2 + (height - internalLeading) * 72) / verticalResolution) * 20;
}

// Centre wins if both flags are set. DT_LEFT is zero and cannot be tested, so left is what
// remains.
WORD FieldEditAlignment(UINT textFormat) {
    if (textFormat & DT_CENTER) return PFA_CENTER;
    if (textFormat & DT_RIGHT) return PFA_RIGHT;
    return PFA_LEFT;
}

CMrvRichEdit* FieldEditSharedEditor() { return g_editor; }

// The original procedure goes back before the window is destroyed, so the window's last messages
// do not reach FieldEditWndProc. Does nothing if the control was not made, and the next edit makes
// a new one.
void FieldEditDestroySharedEditor(HWND window) {
    AppData* data = AppGetData(window);
    if (!g_editor) return;
    if (g_previousProc) Unsubclass(g_editor->m_hWnd);
    g_editor->EndUse(TRUE);
    g_editor->DestroyRichEditWindow();
    delete g_editor;
    g_editor = nullptr;
    if (data) {
        data->EditorCreated = FALSE;
        data->EditorWindow = nullptr;
    }
}

// ---- Opening and closing ----

int FieldEditOpen(HWND window, PumpObject* object, const POINT* click) {
    // The entry should already be locked by FieldEditLockEntry. Answers 1 or throws, and after a
    // throw the editor is hidden and no object is marked as edited.
    AppData* data = AppGetData(window);
    const ElementTemplate* row = Row(object);
    if (!data || !row) UtilRaiseError(1, "Unexpected case");
    if (!IsRich(object)) MakeSharedEditor(window, data);
    HWND editor = EditorWindowFor(window, object);
    CMrvRichEdit* control = EditorFor(object);
    if (!editor) UtilRaiseError(1, "Unexpected case");
    // Set before the editor is shown, because FieldEditWndProc passes messages straight through
    // while no object is marked as edited.
    data->EditedObject = object;

    WindowDC dc(window);
    bool subclassed = false;
    try {
        if (!IsRich(object)) {
            if (row->font) SetCharFormat(window, editor, row, dc.Get());
            SetAlignment(editor, row);
            const char* text = BookGetEntryFieldText(object->attributes, row);
            if (!text) UtilRaiseError(1, "Unexpected case");
            SetWindowTextA(editor, text);
        }
        // A handler of PUMP_MSG_EDITOR_RECT may supply the place of the editor. If the rectangle
        // comes back empty, the object's own largest bounding rectangle is used.
        RECT rect = {};
        PumpMsg ask = PumpMsg();
        if (!PumpEventCountedRaise(window, PUMP_MSG_EDITOR_RECT, (WPARAM)&rect, (LPARAM)object, object, &ask))
            UtilRaiseError(1, "Pump failure in PumpEventCountedRaise");
        if (IsRectEmpty(&rect)) PumpGetLargestBoundingRect(window, object, &rect);

        if (control) {
            control->SetWordWrap(!(row->textFormat & DT_SINGLELINE));
            control->SetBounds(&rect);
            control->m_inPlaceActivation = TRUE;
        } else {
            MoveWindow(editor, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        }
        ShowWindow(editor, SW_SHOW);
        // Showing and subclassing come before SetFocus. The WM_SETFOCUS it causes must reach
        // FieldEditWndProc with the editor visible, since that is where the editing accelerators
        // are switched on.
        Subclass(editor);
        subclassed = true;
        SetFocus(editor);
        data->FocusWindow = editor;

        if (click) {
            // The click is replayed in the editor's own coordinates as a press and a release,
            // which puts the caret where the user pointed.
            POINT pt = *click;
            MapWindowPoints(window, editor, &pt, 1);
            SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
            SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        } else {
            // Without a click, as after Tab, the whole text is selected, so typing replaces it.
            SendMessageA(editor, EM_SETSEL, 0, -1);
        }

        // Left until the focus has moved and the click was replayed, so nothing raised during the
        // opening can end the edit through these handlers.
        RegisterWhileEditing(window);
        PumpObjectEvent* watch =
            PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                               EditedObjectDestroyed);
        if (!watch) UtilRaiseError(5, "PumpAddObjectEvent");
        data->EditedObjectWatch = (uintptr_t)watch;
        return 1;
    } catch (CTesException*) {
        // Takes back the steps that were reached: the subclassing only if it was done, then the
        // transient handlers, the window and the focus. The entry's lock is not touched here and
        // stays with the caller.
        if (subclassed) Unsubclass(editor);
        PumpRaiseEventEvent(window, PUMP_MSG_EDITOR_CLOSING, 0, 0, nullptr, nullptr);
        ShowWindow(editor, SW_HIDE);
        if (data->FocusWindow == editor) {
            SetFocus(window);
            data->FocusWindow = nullptr;
        }
        data->EditedObject = nullptr;
        throw;
    }
}

int FieldEditStoreText(struct PumpObjectAttributes* attr, const ElementTemplate* row, const char* text, int length) {
    // Failures are reported and cleared here, whether they were thrown or only left pending. The
    // caller sees just the 0 and has no error left to show.
    BackRecord record = (BackRecord)attr->entry;
    BOOL written;
    try {
        // A list field of the address table holds several texts, so the write also passes the
        // object's first kind word.
        if (BackRecGetTableType(record) == kAddressTable && BackFieldIsList(BackRecGetTable(record), row->fieldId))
            written = BackFieldSetText(record, row->fieldId, (int)attr->kindWords[0], text, length);
        else
            written = BackFieldSet(record, row->fieldId, text, length);
    } catch (CTesException*) {
        written = FALSE;
    }
    if (UtilGetErrorCode()) {
        UtilReportError(nullptr, UtilGetError(), -1);
        UtilClearError();
    }
    return written ? 1 : 0;
}

namespace {

// The text goes back to the store; with the section's cost lists on, a cost code or cost
// joins its list.
bool StoreSharedText(HWND window, PumpObject* object) {
    const ElementTemplate* row = Row(object);
    HWND editor = g_editor->m_hWnd;
    // The buffer has one byte more than the text for the terminating zero, and the count
    // GetWindowTextA returns then cuts it off. A text of 5 characters is read into 6 bytes and
    // resized to 5.
    std::string text((size_t)GetWindowTextLengthA(editor) + 1, '\0');
    text.resize((size_t)GetWindowTextA(editor, &text[0], (int)text.size()));
    const char* current = BookGetEntryFieldText(object->attributes, row);
    // An unchanged text is not written, so closing the editor does not by itself modify the
    // record.
    if (current && text == current) return true;
    // An emptied field is stored as a single space and joins no cost list.
    if (text.empty()) return FieldEditStoreText(object->attributes, row, " ", -1) != 0;
    if (!FieldEditStoreText(object->attributes, row, text.c_str(), -1)) return false;
    // The text is already stored from here on. A false answer below reports the failure but does
    // not take the text back.
    auto* section = (SectionInstance*)EntryFindSectionView(window, Record(object));
    if (!section || !section->sectionRecord) return false;
    const void* flags = BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    if (!flags) return false;
    if (!(*(const DWORD*)flags & kSectionCostLists)) return true;
    if (row->fieldId == kCostCodeField) return CostAddCode(window, Record(object), text.c_str()) != 0;
    if (row->fieldId == kCostField) return CostAddCost(window, Record(object), text.c_str()) != 0;
    return true;
}

} // namespace

int FieldEditClose(HWND window, PumpObject* object, int store) {
    AppData* data = AppGetData(window);
    if (!data || !object) return 0;
    HWND editor = EditorWindowFor(window, object);
    // Raised first, so the transient handlers are gone before the focus moves below and cannot
    // start a second close. If a handler refuses, the text is not stored, but the editor is taken
    // down all the same.
    bool ok = PumpRaiseEventEvent(window, PUMP_MSG_EDITOR_CLOSING, 0, 0, nullptr, nullptr) != 0;
    try {
        if (ok && store) {
            if (IsRich(object))
                ok = RtfSaveField(EditorFor(object), (INT_PTR)Record(object), Row(object)->fieldId, 0) != 0;
            else
                ok = StoreSharedText(window, object);
        } else if (!store && IsRich(object)) {
            // A rich field keeps its own control, which still shows the dropped changes, so the
            // stored content is loaded again. The shared control is simply emptied further down.
            RtfLoadField(window, EditorFor(object), (INT_PTR)Record(object), Row(object)->fieldId, 0);
        }
    } catch (CTesException*) {
        ok = false;
    }
    PumpMarkObjectDirty(window, object);
    if (data->EditedObjectWatch) {
        PumpRemoveObjectEvent(window, object, PUMP_CHAIN_BEFORE, (PumpObjectEvent*)data->EditedObjectWatch);
        data->EditedObjectWatch = 0;
    }
    if (editor) {
        // From here the control's messages bypass FieldEditWndProc, so the loss of focus does not
        // clear the accelerators. FieldEditEnd does that itself.
        Unsubclass(editor);
        SendMessageA(editor, EM_SETSEL, 0, 0);
        ShowWindow(editor, SW_HIDE);
        if (!IsRich(object)) SetWindowTextA(editor, "");
    }
    data->EditedObject = nullptr;
    SetFocus(window);
    data->FocusWindow = nullptr;
    UpdateWindow(window);
    return ok ? 1 : 0;
}

int FieldEditEnd(HWND window, PumpObject* object, int store) {
    // The record is read before the close, so that finishing the entry needs nothing more from the
    // object. The answer is 1 even when storing failed: callers learn of a pending error through
    // ReportFailure.
    BackRecord record = Record(object);
    FieldEditClose(window, object, store);
    FieldEditFinishEntry(window, record, store);
    if (AppData* data = AppGetData(window)) data->WindowAccelerators = nullptr;
    return 1;
}

int FieldEditLockEntry(HWND window, BackRecord record) {
    // Answers 0 when refused, 1 when the entry is locked and announced, and 2 when a handler took
    // the edit over. Only 1 calls for a later FieldEditFinishEntry.
    auto* section = (SectionInstance*)EntryFindSectionView(window, record);
    int lockResult = 0;
    if (!section || !BookLockEntry(window, (INT_PTR)record, &lockResult)) return 0;
    FieldEditEntryRecord entry = {};
    entry.section = section;
    entry.entry = record;
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_EDIT_BEGIN, 0, (LPARAM)&entry, nullptr, nullptr);
    // The lock was already taken when the section was asked, so both a refusal and a takeover must
    // give it back.
    if (answer == PUMP_FAIL || answer == PUMP_HANDLED) {
        GiveLockBack(record);
        return answer == PUMP_HANDLED ? 2 : 0;
    }
    // Keeps the record alive while it is edited. BackRecClose in FieldEditFinishEntry is the
    // counterpart.
    BackRecAddRef(record);
    return 1;
}

int FieldEditFinishEntry(HWND window, BackRecord record, int commit) {
    // Call it once for each lock that FieldEditLockEntry answered with 1. An unmodified record
    // only gets its lock back. A modified one raises the undo barrier first and then, with commit
    // set, goes to the handlers of PUMP_MSG_STORE_ENTRY.
    int ok = 1;
    try {
        FieldEditEntryRecord entry = {};
        entry.entry = record;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_EDIT_END, commit ? 1 : 0, (LPARAM)&entry, nullptr, nullptr)) {
            ok = 0;
        } else if (BackRecIsModified(record)) {
            if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) {
                ok = 0;
            } else if (commit) {
                EntryCommitRequest request = {};
                request.entry = record;
                PumpFocusState* focus = PumpGetFocusState(window);
                // The entry counts as current only if its section is the one on show and the focus
                // is on the same stored row, even if through another handle.
                request.current = BookGetCurrentSection(window) == (SectionInstance*)EntryFindSectionView(window, record) &&
                                  SameRecord(focus->focusEntry, (uintptr_t)record);
                if (PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr))
                    PostMessageA(window, WM_LBUTTONUP, 0, 0);
                else
                    ok = 0;
            } else {
                GiveLockBack(record);
            }
        } else {
            GiveLockBack(record);
        }
    } catch (CTesException*) {
        ok = 0;
    }
    // Stands outside the try block so that the reference is given back after a failure too.
    BackRecClose(record, 0);
    return ok;
}

// ---- Moving between fields ----

int RenderFieldEdit(HWND window, PumpObject* current, int forward) {
    // Answers 2 when another field was opened, 1 when there is none to move to, and 0 when the
    // move failed or stopped at the field that is not edited. An error stays pending for the
    // caller to report.
    try {
        PumpObject* entry = current;
        while (entry && !(entry->attributes->flags & PUMP_ATTR_FOCUSABLE)) entry = entry->parent;
        if (!entry) return 1;
        // When the walk starts at the entry itself, the start counts as passed already and the
        // first text field found will do.
        BookFieldWalk walk = { current, current == entry, nullptr };
        auto run = [&](BookFieldWalk* w) {
            if (forward) PumpWalkObjectChildren(window, entry, BookFindNextTextField, w);
            else PumpWalkObjectChildrenBackward(window, entry, BookFindNextTextField, w);
        };
        run(&walk);
        // Wraps around. With fields A, B and C in walk order, Tab on C finds nothing after it, and
        // the second walk starts at the beginning and finds A. A walk begun at the entry has seen
        // all its fields, so it is not repeated.
        if (!walk.result && walk.startPassed && current != entry) {
            walk = { nullptr, TRUE, nullptr };
            run(&walk);
        }
        PumpObject* found = walk.result;
        if (!found) return 1;
        if (Row(found)->fieldId == kNeverEditedField) {
            Prepare(window);
            return 0;
        }
        AppData* data = AppGetData(window);
        // Only the editor is closed here, not the edit of the entry. The text goes to the record,
        // while the lock and the reference remain for the next field.
        if (data && data->EditedObject) FieldEditClose(window, data->EditedObject, 1);
        BackRecord record = Record(found);
        // Within one entry the lock from the first field is still held, and taking it again would
        // add a reference that the single finish at the end does not return.
        if (BackRecIsLocked(record) || FieldEditLockEntry(window, record)) {
            if (FieldEditOpen(window, found, nullptr)) return 2;
        }
        return 0;
    } catch (CTesException*) {
        return 0;
    }
}

// ---- The click on a field ----

int FieldEditClicked(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // A click in the entry being edited moves the editor at once. Any other click ends the current
    // edit and waits for the button to go up, where ClickReleased tells a double click from a
    // single one.
    HWND window = msg->window;
    AppData* data = AppGetData(window);
    if (!data || !BookFindEditableAncestor(object)) return PUMP_CONTINUE;
    int answer = PUMP_FAIL;
    try {
        PumpObject* edited = data->EditedObject;
        HWND editor = edited ? EditorWindowFor(window, edited) : nullptr;
        if (edited && editor && IsWindowVisible(editor) && SameRecord(edited->attributes->entry, attr->entry)) {
            if (Row(object)->fieldId == kNeverEditedField) {
                Prepare(window);
                return PUMP_FAIL;
            }
            // The entry stays locked between the two fields, so no new FieldEditLockEntry is
            // needed before opening.
            FieldEditClose(window, edited, 1);
            POINT click = msg->pt;
            answer = FieldEditOpen(window, object, &click) ? PUMP_HANDLED : PUMP_FAIL;
        } else if (Prepare(window)) {
            // Marks the field of the pending click, though no editor is open yet.
            // ForgetPendingClick or the failure path below clears it again.
            data->EditedObject = object;
            uintptr_t words[PUMP_CALLER_WORDS] = {};
            words[CLICK_OBJECT] = (uintptr_t)object;
            words[CLICK_X] = (uintptr_t)(intptr_t)msg->pt.x;
            words[CLICK_Y] = (uintptr_t)(intptr_t)msg->pt.y;
            PumpHandler* node = PumpAddEventEvent(window, WM_LBUTTONUP, PUMP_APPEND, words, ClickReleased, nullptr);
            uintptr_t forget[PUMP_CALLER_WORDS] = { (uintptr_t)node };
            // Both handlers are needed or neither: without the second, a change before the release
            // would leave ClickReleased waiting with an outdated object. If it cannot be added,
            // the first is removed and the click fails.
            if (node && PumpAddTransientEventEvent(window, PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, forget,
                                                   ForgetPendingClick, nullptr, PUMP_MSG_PREPARE_CHANGE))
                answer = PUMP_CONTINUE;
            else if (node)
                PumpRemoveEventEvent(window, WM_LBUTTONUP, node);
        }
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    if (answer == PUMP_FAIL) {
        data->EditedObject = nullptr;
        ReportFailure(window);
    }
    return answer;
}

// ---- The editor's keys ----

LRESULT CALLBACK FieldEditWndProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied to a local because a key such as F2 or Tab can end the edit, which clears the global.
    // A message that is passed on afterwards still needs the procedure.
    WNDPROC previous = g_previousProc;
    HWND window = GetParent(editor);
    AppData* data = AppGetData(window);
    PumpObject* object = data ? data->EditedObject : nullptr;
    if (!previous) return DefWindowProcA(editor, message, wParam, lParam);
    if (!object || !IsWindowVisible(editor)) return CallWindowProcA(previous, editor, message, wParam, lParam);
    // Read before the message is handled, since handling it may close the field and the object
    // need not outlive that.
    const bool rich = IsRich(object);
    const bool singleLine = (Row(object)->textFormat & DT_SINGLELINE) != 0;
    try {
        switch (message) {
        case WM_SETFOCUS:
            data->FocusWindow = editor;
            data->WindowAccelerators = g_App.SecondAccelerators;
            break;
        case WM_KILLFOCUS: data->WindowAccelerators = nullptr; break;
        case WM_KEYDOWN:
            switch (wParam) {
            case VK_TAB: {
                if (rich) break;
                // Plain Tab moves between fields, so Ctrl+Tab is the way to put a tab character
                // into the text. It is inserted as an undoable change.
                if (GetKeyState(VK_CONTROL) < 0) {
                    CallWindowProcA(previous, editor, EM_REPLACESEL, TRUE, (LPARAM) "\t");
                    return 0;
                }
                int moved = RenderFieldEdit(window, object, GetKeyState(VK_SHIFT) < 0 ? 0 : 1);
                if (moved == 2) return 0;
                // With no other field to go to, Tab ends the edit and stores.
                if (moved == 1 && FieldEditEnd(window, object, 1)) {
                    ReportFailure(window);
                    return 0;
                }
                ReportFailure(window);
                break;
            }
            case VK_RETURN:
                if (singleLine) return 0;
                break;
            case VK_ESCAPE:
                // In a rich field Escape does not end the edit, but the key is still kept from the
                // control.
                if (!rich) FieldEditEnd(window, object, 0);
                ReportFailure(window);
                return 0;
            case VK_INSERT:
                if (GetKeyState(VK_SHIFT) < 0) {
                    SendMessageA(editor, WM_PASTE, 0, 0);
                    return 0;
                }
                break;
            case VK_F2:
                if (FieldEditEnd(window, object, 1)) {
                    ReportFailure(window);
                    return 0;
                }
                break;
            }
            break;
        case WM_KEYUP:
            // The key-down of these keys was dealt with above, and the control should not see a
            // release without its press.
            if (wParam == VK_TAB && !rich) return 0;
            if (wParam == VK_ESCAPE || wParam == VK_F2) return 0;
            break;
        case WM_CHAR:
            // A handled Tab or Enter key-down is still followed by its character message. Letting
            // that through would put the character into the text after all.
            if (wParam == '\t' && !rich) return 0;
            if (wParam == '\r' && singleLine) return 0;
            break;
        }
    } catch (CTesException*) {
        // An exception must not leave a window procedure through the system's calling code, so it
        // ends here and the message counts as handled.
        ReportFailure(window);
        return 0;
    }
    return CallWindowProcA(previous, editor, message, wParam, lParam);
}
