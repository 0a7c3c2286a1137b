// The quick entry line's base: its record and its commit through the section, the
// line's keys, the date button, and the transient handlers that end the line when the
// book turns away.
#include "quick_entry.h"

#include <set>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "framework/section_view.h"
#include "sections/address/address.h"
#include "sections/calendar/calendar.h"
#include "sections/calls/calls.h"
#include "sections/todo/todo.h"
#include "sections/todo/todo_tasks.h"

namespace {

// Carries what both quick entry lines share: the life of their record, their buttons, and the ways
// a line is asked to end. Handlers and buttons hold a bare pointer to the line, so they look it up
// in g_alive before using it. A record passes through NewRecord, LockRecord, SetField,
// UnlockRecord and CommitRecord, after which m_stored tells whether it was really written. Keys, a
// page change or a failed button commit do not destroy the line here; they raise
// PUMP_MSG_QUICK_ENTRY_END and leave the teardown to its handler. One process-wide slot holds the
// subclassed edit window.
std::set<QuickEntry*> g_alive;

// MessageBeep uses the WINAPI calling convention, which on 32-bit x86 does not match the plain
// function pointer in the services table, hence this wrapper.
BOOL Beep(UINT type) { return MessageBeep(type); }

// Filled by position, so the order must follow the members of QuickEntryServices. The table is
// writable, and QuickEntryGetServices hands out its address, so a replaced pointer takes effect at
// the next call.
QuickEntryServices g_services = {
    TodoFillPriorityList, TodoNormalizeDates, CallEnsureDateTime, CallLinkRecords,
    AddrContactNotFoundDialog, BookSelectEntry, Beep,
};

// The one subclassed line window.
struct SubclassRecord {
    // The procedure that messages not swallowed by QuickEntryWndProc are passed on to; valid while
    // window is set.
    WNDPROC previous;
    HWND window;
    // Independent of the subclassed window: QuickCallLookUp sets it to turn away a second look-up
    // started while one is running.
    BOOL lookUpRunning;
} g_subclass = {nullptr, nullptr, FALSE};

// Clearing matters even when nothing was shown: an error left pending would make a later
// CommitRecord count as failed.
void ReportAndClear(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// Raises the end of the line; a failure is reported, the line stays.
void RaiseEnd(HWND window, WPARAM store, LPARAM fromQuery) {
    // Failure can arrive as FALSE or as a CTesException, and both end in the same report. The
    // exception must not travel further, because QuickEntryWndProc calls this from inside a window
    // procedure.
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_QUICK_ENTRY_END, store, fromQuery, nullptr, nullptr))
            ReportAndClear(window);
    } catch (CTesException*) {
        ReportAndClear(window);
    }
}

// The pointer is compared with the live set before it is dereferenced, so a handler that outlasts
// its line gets nullptr instead of a dangling object.
QuickEntry* LineOf(uintptr_t* data) {
    auto* line = data ? (QuickEntry*)data[0] : nullptr;
    return QuickEntry::IsAlive(line) ? line : nullptr;
}

// m_busy is above zero while a call look-up or call commit is on the stack. Ending the line then
// would pull it away from code still using it, so the request is passed over; otherwise the line
// is ended with storing asked for.
int PrepareChange(PumpMsg* msg, uintptr_t* data) {
    QuickEntry* line = LineOf(data);
    if (line && line->m_busy == 0) RaiseEnd(msg->window, 1, 1);
    return PUMP_CONTINUE;
}

int SectionsLeaving(PumpMsg*, uintptr_t* data) {
    QuickEntry* line = LineOf(data);
    if (!line) return PUMP_CONTINUE;
    // Leaving the page does not end the line here. The mark is read by QuickCallEntry::Commit,
    // which raises the end once its own work is finished.
    line->m_pageLeft = 1;
    line->OnPageChanged();
    return PUMP_CONTINUE;
}

// ---- the buttons

QuickEntry* ButtonLine(struct PumpObjectAttributes* attr) {
    // keyData is zero on a button that AddButton gave up on, and IsAlive rejects null as well as a
    // deleted line.
    auto* line = (QuickEntry*)attr->keyData;
    return QuickEntry::IsAlive(line) ? line : nullptr;
}

int DateButtonClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    QuickEntry* line = ButtonLine(attr);
    return line ? line->DateButtonClicked() : PUMP_CONTINUE;
}

int LookupButtonClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* line = dynamic_cast<QuickCallEntry*>(ButtonLine(attr));
    return line ? line->LookupButtonClicked() : PUMP_CONTINUE;
}

int ButtonDestroyed(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    // The line may already be gone, but the picture belongs to the button and is deleted either
    // way. Zeroing the attribute keeps the handle from being deleted twice.
    if (QuickEntry* line = ButtonLine(attr)) line->ForgetButton(object);
    if (attr->cursor) DeleteObject((HBITMAP)attr->cursor);
    attr->cursor = 0;
    return PUMP_CONTINUE;
}

// A missing or unreadable bitmap yields 0 by 0; both painters then stop after the plain button
// face and report success.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

void PaintButtonFace(HDC dc, const RECT& r, bool pressed) {
    // A brush from GetSysColorBrush belongs to the system and must not be deleted.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    if (pressed) {
        UtilDraw3DEdges(dc, &r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW),
                        UTIL_EDGE_LEFT | UTIL_EDGE_RIGHT);
    } else {
        UtilDraw3DEdges(dc, &r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                        UTIL_EDGE_LEFT | UTIL_EDGE_TOP | UTIL_EDGE_RIGHT | UTIL_EDGE_BOTTOM);
    }
}

// The date button: a strip of three pictures (normal, pressed, disabled look) copied centred.
BOOL PaintDateButton(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    bool pressed = (attr->flags & QUICK_BUTTON_PRESSED) != 0;
    PaintButtonFace(dc, r, pressed);
    auto bitmap = (HBITMAP)attr->cursor;
    SIZE strip = BitmapSize(bitmap);
    if (!strip.cx) return TRUE;
    int w = strip.cx / 3, h = strip.cy;
    // Pressed wins over the disabled look. In a strip 48 pixels wide each picture is 16 wide, so
    // the pressed one is copied from x 16 and the disabled one from x 32.
    int frame = pressed ? 1 : (attr->flags & QUICK_BUTTON_DISABLED) ? 2 : 0;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return FALSE;
    HGDIOBJ old = SelectObject(mem, bitmap);
    int x = r.left + ((r.right - r.left) - w) / 2, y = r.top + ((r.bottom - r.top) - h) / 2;
    BOOL ok = BitBlt(dc, x, y, w, h, mem, frame * w, 0, SRCCOPY);
    // The picture has to leave the memory context before that is deleted; DeleteObject fails on a
    // bitmap still selected into a context.
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}

// The look-up button: its picture centred over magenta, one pixel further when pressed.
BOOL PaintLookupButton(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    bool pressed = (attr->flags & QUICK_BUTTON_PRESSED) != 0;
    PaintButtonFace(dc, r, pressed);
    auto bitmap = (HBITMAP)attr->cursor;
    SIZE s = BitmapSize(bitmap);
    if (!s.cx) return TRUE;
    int x = r.left + ((r.right - r.left) - s.cx) / 2 + (pressed ? 1 : 0);
    // The shift gives the pressed look: a 16-pixel picture in a 20-pixel square sits 2 pixels in,
    // and 3 while pressed.
    int y = r.top + ((r.bottom - r.top) - s.cy) / 2 + (pressed ? 1 : 0);
    RECT at = {x, y, x + s.cx, y + s.cy};
    return UtilDrawTransparentBitmap(dc, &at, bitmap, 0, PALETTERGB(255, 0, 255));
}

PumpObject* AddButton(QuickEntry* line, PumpObject* lineObject, const RECT* rect, UINT id, DWORD flags,
                      UINT picture, PumpPaintProc paint, PumpObjectHandlerProc click) {
    HWND window = line->m_window;
    PumpObject* parent = lineObject;
    // The button becomes a child of the object three levels above the line, not of the line
    // itself, so a change in the nesting of the page's objects moves or breaks it.
    for (int i = 0; i < 3 && parent; ++i) parent = PumpGetObjectParent(window, parent);
    if (!parent) {
        UtilRaiseError(1, "Pump failure in PumpGetObjectParent");
        return nullptr;
    }
    struct PumpObjectAttributes attr = {};
    attr.type = 4097;
    attr.id = id;
    attr.flags = flags;
    attr.rect = *rect;
    attr.keyData = (uintptr_t)line;
    attr.selectionValue = (uintptr_t)line->m_section;
    // The cursor attribute serves as the owner of the bitmap, which ButtonDestroyed frees. If
    // loading fails it is zero and the button shows its bare face.
    attr.cursor = (uintptr_t)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(picture), IMAGE_BITMAP, 0, 0,
                                        LR_LOADMAP3DCOLORS | LR_DEFAULTSIZE);
    PumpObject* button = PumpAppendChildObject(window, parent, &attr, paint, nullptr);
    if (!button) {
        // No object exists yet to own the picture, so it is freed here.
        if (attr.cursor) DeleteObject((HBITMAP)attr.cursor);
        UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        return nullptr;
    }
    if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                            ButtonDestroyed) ||
        !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, click)) {
        // The destruction handler may be missing: the picture goes here then.
        HBITMAP picture_ = (HBITMAP)PumpObjectAttributes(button)->cursor;
        // Both words are cleared before the removal so that ButtonDestroyed, if it did get
        // registered, finds neither a bitmap to delete nor a line to notify. Otherwise the picture
        // would be deleted twice.
        PumpObjectAttributes(button)->cursor = 0;
        PumpObjectAttributes(button)->keyData = 0;
        PumpRemoveObject(window, button);
        if (picture_) DeleteObject(picture_);
        UtilRaiseError(1, "Pump failure in PumpAddObjectEvent");
        return nullptr;
    }
    return button;
}

}  // namespace

QuickEntryServices* QuickEntryGetServices(void) { return &g_services; }

// On FALSE the output keeps what the caller put there; QuickTaskStore relies on this by loading
// the line's own date first.
BOOL QuickEntryDateOnShow(HWND window, TesDateTime* out) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    if (const CalendarState* left = CalGetState(app->LeftSection)) {
        *out = left->leftDate;
        return TRUE;
    }
    if (const CalendarState* right = CalGetState(app->RightSection)) {
        *out = right->rightDate;
        return TRUE;
    }
    return FALSE;
}

// ---- QuickEntry

QuickEntry::QuickEntry(SectionInstance* section) : m_section(section) {
    // Without a book file the access is 0, which the lines' End treats as too low for storing.
    m_access = section && section->bookFile ? BackFileGetAccess(section->bookFile) : 0;
    g_alive.insert(this);
}

QuickEntry::~QuickEntry() { g_alive.erase(this); }

bool QuickEntry::IsAlive(QuickEntry* line) { return line && g_alive.count(line) != 0; }

// The way to dispose of a line from outside, since the destructor is protected; the lowest bit of
// flags decides whether the memory is freed too. The member is emptied before the button is
// removed, because the removal can call back into ForgetButton through ButtonDestroyed.
void QuickEntry::Destroy(int flags) {
    if (m_dateButton) {
        PumpObject* button = m_dateButton;
        m_dateButton = nullptr;
        PumpRemoveObject(m_window, button);
    }
    UnlockRecord();
    if (m_record) ReleaseRecord();
    if (flags & 1) delete this;
}

BOOL QuickEntry::Attach(HWND window, PumpObject*, struct PumpObjectAttributes*) {
    m_window = window;
    QuickEntryDateOnShow(window, &m_date);
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)this};
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, data, PrepareChange, nullptr,
                                    PUMP_MSG_QUICK_ENTRY_END) ||
        !PumpAddTransientEventEvent(window, PUMP_MSG_SECTIONS_LEAVING, PUMP_FRONT, data, SectionsLeaving, nullptr,
                                    PUMP_MSG_QUICK_ENTRY_END)) {
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
        return FALSE;
    }
    return TRUE;
}

BOOL QuickEntry::LockRecord() {
    if (!m_record) return FALSE;
    // A result other than 1 counts as not locked. m_locked remembers the outcome, so UnlockRecord
    // can be called at will and does nothing without a lock.
    m_locked = BackRecLock(m_record) == 1;
    return m_locked;
}

void QuickEntry::UnlockRecord() {
    if (m_locked && m_record) BackRecUnlock(m_record);
    m_locked = false;
}

BOOL QuickEntry::CommitRecord() {
    EntryCommitRequest request = {m_record, {0, 0, 0}, 0};
    try {
        // The undo barrier goes first; if it fails, the store request is not raised.
        if (PumpRaiseEventEvent(m_window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) &&
            PumpRaiseEventEvent(m_window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr)) {
            // Two successful raises are not enough: an error left pending by a handler sends
            // control to the failure report below.
            if (!UtilIsErrorPending()) {
                // A request nobody answered, or one the section declined, wrote nothing: the
                // line keeps its text and its record rather than dropping them as stored.
                m_stored = BackRecIsStored(m_record) != FALSE;
                return TRUE;
            }
        }
    } catch (CTesException*) {
    }
    // Makes sure there is an error to show, since the raise can fail without recording one. The
    // new error may be thrown as well, and is caught so that ReportAndClear still runs.
    if (!UtilGetError()) {
        try {
            UtilRaiseError(1, "The entry could not be stored.");
        } catch (CTesException*) {
        }
    }
    ReportAndClear(m_window);
    return FALSE;
}

void QuickEntry::ReleaseRecord() {
    if (!m_record) return;
    BackRecRevert(m_record);
    BackRecClose(m_record, 0);
    m_record = 0;
}

BOOL QuickEntry::NewRecord() {
    if (m_record) {
        UnlockRecord();
        // A stored record is simply closed, while an unstored one is reverted first so its
        // half-filled fields are dropped. m_stored is reset afterwards because it describes the
        // current record only.
        if (!m_stored) BackRecRevert(m_record);
        BackRecClose(m_record, 0);
        m_record = 0;
    }
    m_stored = false;
    if (!m_section || m_section->sectionTable <= 0) return FALSE;
    BackRecord record = BackRecCreate(m_section->sectionTable);
    if (record <= 0) return FALSE;
    m_record = record;
    return TRUE;
}

BOOL QuickEntry::SetField(int id, const void* value, int count) {
    return m_record && BackFieldSet(m_record, id, value, count);
}

int QuickEntry::DateButtonClicked() {
    // Commit may end in the deletion of this line, so the window needed for reporting is kept in a
    // local.
    HWND window = m_window;
    BOOL ok = FALSE;
    try {
        ok = Commit();
    } catch (CTesException*) {
        ok = FALSE;
        ReportAndClear(window);
    }
    // TRUE also covers a line with nothing typed or a cancelled question; the line then simply
    // stays open.
    if (ok) return PUMP_HANDLED;
    // A commit that ended the line (the page was left) leaves nothing more to end.
    if (IsAlive(this)) RaiseEnd(window, 0, 1);
    return PUMP_FAIL;
}

void QuickEntry::ForgetButton(PumpObject* button) {
    if (m_dateButton == button) m_dateButton = nullptr;
    if (auto* call = dynamic_cast<QuickCallEntry*>(this))
        if (call->m_lookupButton == button) call->m_lookupButton = nullptr;
}

// m_lineEmpty starts at 1, in step with the disabled look the date button is created with. It is
// kept up to date even while there is no button.
void QuickEntry::LineChanged(HWND edit) {
    bool empty = GetWindowTextLengthA(edit) == 0;
    bool changed = false;
    if (empty && !m_lineEmpty) {
        m_lineEmpty = 1;
        changed = true;
    } else if (!empty && m_lineEmpty) {
        m_lineEmpty = 0;
        changed = true;
    }
    if (!m_dateButton) return;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(m_dateButton);
    DWORD was = attr->flags;
    if (m_lineEmpty) attr->flags |= QUICK_BUTTON_DISABLED;
    else attr->flags &= ~QUICK_BUTTON_DISABLED;
    // EN_UPDATE arrives with each edit, so the button is repainted only when the line turns empty
    // or filled, or its flags differ.
    if (changed || was != attr->flags) PumpInvalidateObject(m_window, m_dateButton);
}

BOOL QuickEntry::AddDateButton(PumpObject* line, const RECT* rect) { return QuickEntryAddDateButton(this, line, rect); }

BOOL QuickEntry::RegisterLineNotifications() {
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)this};
    // Bound to the control id that MakeEdit gives the edit window; the two must stay the same for
    // notifications to arrive.
    if (!PumpAddEventTransientControlNotifyEvent(m_window, QUICK_LINE_ID, PUMP_FRONT, data, QuickEntryLineChanged,
                                                 nullptr, PUMP_MSG_QUICK_ENTRY_END)) {
        UtilRaiseError(1, "Pump failure in PumpAddEventTransientControlNotifyEvent");
        return FALSE;
    }
    return TRUE;
}

BOOL QuickEntryAddDateButton(QuickEntry* line, PumpObject* lineObject, const RECT* rect) {
    PumpObject* button = AddButton(line, lineObject, rect, QUICK_DATE_BUTTON_ID, QUICK_BUTTON_DISABLED, 2734,
                                   PaintDateButton, DateButtonClick);
    if (button) line->m_dateButton = button;
    return button != nullptr;
}

BOOL QuickCallAddLookupButton(QuickCallEntry* line, PumpObject* lineObject, const RECT* rect) {
    PumpObject* button =
        AddButton(line, lineObject, rect, QUICK_LOOKUP_BUTTON_ID, 0, 2783, PaintLookupButton, LookupButtonClick);
    if (button) line->m_lookupButton = button;
    return button != nullptr;
}

int QuickEntryLineChanged(PumpMsg* msg, uintptr_t* data) {
    QuickEntry* line = LineOf(data);
    // For a control notification the code is in the high word of wParam and the control's handle
    // in lParam.
    UINT code = HIWORD(msg->wParam);
    if (line && (code == EN_SETFOCUS || code == EN_UPDATE)) line->LineChanged((HWND)msg->lParam);
    return PUMP_CONTINUE;
}

// ---- the line's keys

BOOL QuickEntrySubclass(HWND window) {
    // One slot serves the whole process, so a second window is refused until the first is released
    // through QuickEntryUnsubclass.
    if (g_subclass.window) return FALSE;
    auto previous = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)QuickEntryWndProc);
    if (!previous) return FALSE;
    g_subclass.previous = previous;
    g_subclass.window = window;
    return TRUE;
}

BOOL QuickEntryUnsubclass(HWND window) {
    // A window other than the subclassed one is left alone, so a late call cannot free a slot that
    // another line has taken.
    if (!window || g_subclass.window != window) return FALSE;
    SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)g_subclass.previous);
    g_subclass.previous = nullptr;
    g_subclass.window = nullptr;
    return TRUE;
}

bool QuickEntryLookUpRunning() { return g_subclass.lookUpRunning != FALSE; }
void QuickEntrySetLookUpRunning(bool running) { g_subclass.lookUpRunning = running; }

LRESULT CALLBACK QuickEntryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = window == g_subclass.window ? g_subclass.previous : nullptr;
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        int end = -1;
        // Escape ends the line without storing; F2 and Shift+Tab ask for storing. GetKeyState is
        // negative while the key is held down. A plain Tab keeps -1 and goes on to the edit
        // control.
        if (wParam == VK_ESCAPE) end = 0;
        else if (wParam == VK_F2) end = 1;
        else if (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0) end = 1;
        if (end >= 0) {
            // Only the press ends the line: its release must not end a second one.
            if (message == WM_KEYDOWN) RaiseEnd(GetParent(window), (WPARAM)end, 0);
            // The raised end may have destroyed this window, so nothing after it touches the
            // handle.
            return 0;
        }
    }
    // The edit control beeps at keys it has no use for; ours are swallowed above.
    if (message == WM_CHAR && (wParam == VK_ESCAPE || (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0))) return 0;
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}
