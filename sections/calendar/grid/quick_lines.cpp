// The task line (an edit window with a priority list) and the call line (an edit window
// with name completion and a look-up button): building them, storing what was typed.
#include "quick_entry.h"

#include <cstdlib>
#include <string>

#include "app_data.h"
#include "framework/section_instance.h"
#include "quick_entry_res.h"
#include "sections/address/address.h"
#include "modeless.h"
#include "stock.h"

namespace {

// Builds the task line and the call line and turns their text into records. Attach creates the
// controls on top of the base's handlers, Commit stores and readies the line for another entry,
// End stores what is left if the book's access allows it, and Destroy removes the controls before
// the base lets go of the record. The task line holds a record ready between commits, whereas
// QuickCallStore begins a new one itself. A call first passes through QuickCallLookUp, whose
// contact and name table stay open until ReleaseFound.
enum { TASK_TEXT = 9, TASK_PRIORITY = 18, TASK_COMPLETION = 19, TASK_STATUS = 20, ENTRY_DATE = 7, ENTRY_TIME = 8 };
enum { CALL_PHONE = 18, CALL_NAME = 19, CALL_COMPANY = 20, CALL_OTHER = 21, CALL_STATUS = 22, CALL_MARKED = 24 };
enum { CONTACT_NAME = 17, CONTACT_COMPANY = 19, CONTACT_OTHER = 23, CONTACT_TRACKED = 12, CONTACT_PHONE = 33 };
enum { kStatusCompleted = 4, kNoPriority = 3, kLineFont = 48 };
// Numbers from WM_USER up have a meaning private to a window class; these are sent to the
// PKSelectList control.
enum { LIST_SELECT = WM_USER + 2, LIST_SELECTED = WM_USER + 3 };

// The buffer has one place more than the text for the ending zero. GetWindowTextLength may report
// more than is really copied, so the string is cut at the first zero afterwards.
std::string WindowText(HWND window, int max) {
    int n = GetWindowTextLengthA(window);
    if (n > max) n = max;
    std::string s((size_t)n + 1, '\0');
    GetWindowTextA(window, &s[0], n + 1);
    s.resize(strlen(s.c_str()));
    return s;
}

void ReportAndClear(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// Runs after the entry has been stored, so a failure is reported and goes no further; it must not
// look like a failed store.
void RaiseRefresh(HWND window, SectionInstance* section) {
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)section, nullptr, nullptr))
            ReportAndClear(window);
    } catch (CTesException*) {
        ReportAndClear(window);
    }
}

void SelectStored(HWND window, BackRecord record) {
    try {
        if (!QuickEntryGetServices()->selectEntry(window, record)) ReportAndClear(window);
    } catch (CTesException*) {
        ReportAndClear(window);
    }
}

// For a child window the menu parameter carries the control id, so the style must include
// WS_CHILD. The id is the one RegisterLineNotifications listens for.
HWND MakeEdit(HWND window, const char* cls, DWORD style, int x, int y, int w, int h) {
    HWND edit = CreateWindowExA(0, cls, "", style, x, y, w, h, window, (HMENU)(UINT_PTR)QUICK_LINE_ID,
                                (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), nullptr);
    if (!edit) UtilRaiseError(5, "Window creation failure");
    return edit;
}

void SetLineFont(HWND window, HWND control) {
    HGDIOBJ font = BookGetStockObject(window, kLineFont, 0);
    if (font) SendMessageA(control, WM_SETFONT, (WPARAM)font, FALSE);
}

void SubclassOrRaise(HWND edit) {
    if (!QuickEntrySubclass(edit)) UtilRaiseError(5, "Attempt to subclass two windows at once");
}

// The subclass is released before the window goes, which restores its procedure and frees the
// single slot for the next line. Clearing the caller's handle makes a second call do nothing.
void DestroyLineWindow(HWND* edit) {
    if (!*edit) return;
    QuickEntryUnsubclass(*edit);
    DestroyWindow(*edit);
    *edit = nullptr;
}

// ---- the past-date questions: a radio group from control 1000, the first preset.
struct DateQuestion {
    // Number of radio buttons, whose ids run upward from IDC_QUICK_DATE_FIRST: 3 for a task, 2 for
    // a call.
    int buttons;
};

INT_PTR CALLBACK DateQuestionInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Points to a local of AskPastDate, which stays valid because that function waits for the
        // dialog's result.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        CheckRadioButton(dialog, IDC_QUICK_DATE_FIRST, IDC_QUICK_DATE_FIRST + ((DateQuestion*)lParam)->buttons - 1,
                         IDC_QUICK_DATE_FIRST);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* q = (DateQuestion*)GetWindowLongPtrA(dialog, DWLP_USER);
            // Stands if no button reads as checked. The result counts from 1, so the third button,
            // at i 2, gives 3 and 0 remains free for Cancel.
            int choice = 1;
            for (int i = 0; q && i < q->buttons; ++i)
                if (IsDlgButtonChecked(dialog, IDC_QUICK_DATE_FIRST + i) == BST_CHECKED) choice = i + 1;
            EndDialog(dialog, choice);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK DateQuestionOuter(HWND d, UINT m, WPARAM w, LPARAM l) {
    return UtilOuterDialogProc(d, m, w, l, DateQuestionInner);
}

// 1.. the chosen button, 0 Cancel, -1 when the dialog could not be made.
int AskPastDate(HWND window, const char* name, int buttons) {
    DateQuestion q = {buttons};
    INT_PTR r = UtilDialogBox(nullptr, name, window, DateQuestionOuter, (LPARAM)&q);
    return r < 0 ? -1 : (int)r;
}

// An unreadable clock counts as not past, so no question is asked. On success the caller also gets
// the current time, which it may take as the new date.
bool BeforeNow(const TesDateTime& date, TesDateTime* now) {
    if (!UtilGetNow(now)) return false;
    return UtilCompareDates(&date, now) < 0;
}

// The first entry of a text list field that is not blank. A contact's numbers keep their
// slots (business, home, mobile ...), so empty slots come before the one that is filled.
std::string FirstNonBlank(BackRecord record, int field) {
    // Every item takes at least its ending zero, so the value's size bounds their number.
    int count = BackFieldGetSize(record, field);
    for (int i = 0; i < count; ++i) {
        const char* t = BackFieldGetText(record, field, i);
        if (!t) break;
        std::string s = t;
        // The text is returned untrimmed. Items "", " " and "555" give "555"; if none is filled
        // the result is empty.
        if (s.find_first_not_of(" \t") != std::string::npos) return s;
    }
    return std::string();
}

// Cuts at 255 characters plus the ending zero, so the target must hold 256, as the fields of
// QuickCallFound do.
void Copy(char* out, const std::string& s) { lstrcpynA(out, s.c_str(), 256); }

void PickerCallback(HWND picker, int code, void* data, const char* text);

}  // namespace

// ---- the task line

BOOL QuickTaskEntry::Attach(HWND window, PumpObject* line, struct PumpObjectAttributes* attr) {
    // The base goes first because it sets m_window, which the date button and the notifications
    // need.
    if (!QuickEntry::Attach(window, line, attr)) return FALSE;
    try {
        const RECT& r = attr->rect;
        int side = r.bottom - r.top;
        RECT square = {r.right - side, r.top, r.right, r.bottom};
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        m_edit = MakeEdit(window, "Edit", WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE,
                          inner.left, inner.top, (inner.right - inner.left) - side, inner.bottom - inner.top);
        if (!m_edit) return FALSE;
        SetLineFont(window, m_edit);
        SetFocus(m_edit);
        SendMessageA(m_edit, EM_LIMITTEXT, QUICK_TASK_TEXT_MAX, 0);
        SubclassOrRaise(m_edit);

        // The priority list is laid over the object two places before the line, so the order of
        // the page's objects decides where it appears.
        PumpObject* over = PumpGetObject(window, PumpGetObject(window, line, PUMP_REL_PREVIOUS), PUMP_REL_PREVIOUS);
        struct PumpObjectAttributes* overAttr = over ? PumpObjectAttributes(over) : nullptr;
        if (!overAttr) UtilRaiseError(1, "Pump failure in PumpGetObject");
        const RECT& o = overAttr->rect;
        m_priorities = CreateWindowExA(0, "PKSelectList", "", WS_CHILD | WS_VISIBLE | 2, o.left, o.top,
                                       o.right - o.left, o.bottom - o.top, window, nullptr,
                                       (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), nullptr);
        if (!m_priorities) UtilRaiseError(5, "Window creation failure");
        SetLineFont(window, m_priorities);
        if (!QuickEntryGetServices()->selectListKey(m_priorities, m_section)) {
            // The service may return FALSE without recording an error. One is raised first, so the
            // throw has an object and the cleanup below is reached.
            if (!UtilGetError()) UtilRaiseError(1, "TodoFillPriorityList");
            throw UtilGetError();
        }
        SendMessageA(m_priorities, LIST_SELECT, 0, 0);

        if (!AddDateButton(line, &square)) return FALSE;
        return RegisterLineNotifications();
    } catch (CTesException*) {
        // Takes down the windows made so far and passes on the same exception. Both handles are
        // emptied, so a later Destroy finds nothing to do for them.
        DestroyLineWindow(&m_edit);
        if (m_priorities) DestroyWindow(m_priorities);
        m_priorities = nullptr;
        throw;
    }
}

void QuickTaskEntry::Destroy(int flags) {
    DestroyLineWindow(&m_edit);
    if (m_priorities) DestroyWindow(m_priorities);
    m_priorities = nullptr;
    // Must come last, since it may delete the object.
    QuickEntry::Destroy(flags);
}

BOOL QuickTaskEntry::CheckRecord(HWND window) {
    return QuickEntryGetServices()->normalizeDates(window, m_record);
}

namespace {
// Whether the last QuickTaskStore stored a task (not: nothing typed, or cancelled).
bool g_taskStored = false;
}  // namespace

// TRUE does not mean that a task was written: it also covers store being FALSE, an empty line and
// a cancelled question. Commit therefore looks at g_taskStored before clearing the line.
BOOL QuickTaskStore(QuickTaskEntry* line, HWND window, BOOL store) {
    g_taskStored = false;
    if (!store) return TRUE;
    std::string text = WindowText(line->m_edit, QUICK_TASK_TEXT_MAX);
    LRESULT item = line->m_priorities ? SendMessageA(line->m_priorities, LIST_SELECTED, 0, 0) : 0;
    // List items 1 to 3 become priorities 0 to 2, so item 2 is stored as 1. Another value, or a
    // missing list, gives kNoPriority.
    int priority = item >= 1 && item <= 3 ? (int)item - 1 : kNoPriority;
    TesDateTime date = line->m_date;
    // The date is read again because the page may show another day than when the line was
    // attached; if no side shows a date, the attached one stands.
    QuickEntryDateOnShow(window, &date);
    if (text.empty()) return TRUE;

    bool completed = false;
    TesDateTime now = {};
    // Asked before a record is created or locked, so cancelling has nothing to undo.
    if (BeforeNow(date, &now)) {
        int choice = AskPastDate(window, "CALPLAN_TASKDATE", 3);
        if (choice < 0) {
            UtilRaiseError(5, "Dialog box creation failure");
            return FALSE;
        }
        if (choice == 0) return TRUE;
        // The first choice stores the task as completed on the past date, the second stores it
        // there unchanged, and the third moves it to the current time.
        if (choice == 1) completed = true;
        if (choice == 3) date = now;
    }
    // Uses the record prepared by an earlier NewRecord, if there is one.
    if (!line->GetRecord() && !line->NewRecord()) return FALSE;
    if (!line->LockRecord()) return FALSE;
    int status = kStatusCompleted;
    bool ok = true;
    // The chain stops at the first field that fails, but control still reaches the unlock below,
    // so the record is not left locked.
    if (completed) ok = line->SetField(TASK_STATUS, &status, 1) && line->SetField(TASK_COMPLETION, &date, 1);
    ok = ok && line->SetField(TASK_TEXT, text.c_str(), (int)text.size()) &&
         line->SetField(TASK_PRIORITY, &priority, 1) && line->SetField(ENTRY_DATE, &date, 1) &&
         line->SetField(ENTRY_TIME, &date, 1);
    line->UnlockRecord();
    // Checking and committing happen on the unlocked record, and a failed check keeps it from
    // being committed.
    ok = ok && line->CheckRecord(window) && line->CommitRecord();
    g_taskStored = ok && line->Stored();
    return ok;
}

BOOL QuickTaskEntry::Commit() {
    if (!QuickTaskStore(this, m_window, TRUE)) return FALSE;
    // Nothing typed, or the past-date question cancelled: the text stays in the line.
    if (!g_taskStored) return TRUE;
    RaiseRefresh(m_window, m_section);
    // Has to precede NewRecord, which closes the record being selected.
    SelectStored(m_window, m_record);
    // Without a fresh record the next task would be written over the one just stored, because
    // QuickTaskStore reuses the current record.
    if (!NewRecord()) return FALSE;
    if (m_priorities) SendMessageA(m_priorities, LIST_SELECT, 0, 0);
    SetWindowTextA(m_edit, "");
    SetFocus(m_edit);
    return TRUE;
}

int QuickTaskEntry::End(BOOL store) {
    // A book opened read-only (access 2 or less) keeps nothing typed on it.
    if (store && m_access > 2) {
        try {
            // Calls the store directly rather than Commit: the line is about to go, so it needs
            // neither a new record nor an emptied edit window. Errors are shown here, and the
            // result is 1 regardless.
            if (!QuickTaskStore(this, m_window, TRUE)) ReportAndClear(m_window);
        } catch (CTesException*) {
            ReportAndClear(m_window);
        }
    }
    return 1;
}

// ---- the call line

BOOL QuickCallEntry::Attach(HWND window, PumpObject* line, struct PumpObjectAttributes* attr) {
    if (!QuickEntry::Attach(window, line, attr)) return FALSE;
    AppData* app = AppGetData(window);
    m_shown = app ? (app->LeftSection ? app->LeftSection : app->RightSection) : nullptr;
    try {
        const RECT& r = attr->rect;
        int side = r.bottom - r.top;
        RECT square = {r.right - side, r.top, r.right, r.bottom};
        // The line is filled from the right: the date button, then the look-up button, and the
        // edit window in what remains.
        if (!AddDateButton(line, &square)) return FALSE;
        OffsetRect(&square, -side, 0);
        // Loaded just to measure it; AddButton loads the copy that is shown.
        HBITMAP picture = (HBITMAP)LoadImageA(UtilGetResourceModule(), MAKEINTRESOURCEA(2783), IMAGE_BITMAP, 0, 0,
                                              LR_DEFAULTSIZE);
        BITMAP info = {};
        if (picture) {
            GetObjectA(picture, sizeof info, &info);
            DeleteObject(picture);
        }
        if (square.right - square.left < info.bmWidth + 3) square.left = square.right - (info.bmWidth + 3);
        if (!AddLookupButton(line, &square)) return FALSE;
        // Created without WS_VISIBLE and shown after the font is set, so it does not appear in the
        // default font first.
        m_edit = MakeEdit(window, "EDIT", WS_CHILD, r.left, r.top, square.left - r.left, r.bottom - r.top);
        if (!m_edit) return FALSE;
        attr->kindWords[1] = (uintptr_t)m_edit;
        SetLineFont(window, m_edit);
        ShowWindow(m_edit, SW_SHOWNORMAL);
        SetFocus(m_edit);
        SubclassOrRaise(m_edit);
        DWORD size = 0;
        if (BackUserInfoGet(3, &size, sizeof size) != 1) UtilRaiseError(1, "BackUserInfoGet");
        // The library states how large its result is, which may exceed the declared structure; the
        // larger of the two is allocated. The block belongs to the line and is freed in Destroy or
        // in the handler below.
        m_result = (BackNameResult*)calloc(1, size < sizeof(BackNameResult) ? sizeof(BackNameResult) : size);
        if (!m_result) UtilRaiseError(3, (int)size);
        // Prefers the section's own session, then the application's store session, and passes 0 if
        // there is neither.
        BackSession session = m_section && m_section->session ? m_section->session : app ? app->StoreSession : 0;
        m_cache = BackDirCacheOpen(session);
        if (!m_cache || !BackNameBoxAttach(m_edit, m_cache, 1280, 0, 0, 0)) UtilRaiseError(1, "BackNameBoxAttach");
        return RegisterLineNotifications();
    } catch (CTesException*) {
        DestroyLineWindow(&m_edit);
        // Fits a failure at whichever step: free accepts null, and the cache is closed only if it
        // was opened.
        free(m_result);
        m_result = nullptr;
        if (m_cache) BackDirCacheClose(m_cache);
        m_cache = nullptr;
        throw;
    }
}

BOOL QuickCallEntry::AddLookupButton(PumpObject* line, const RECT* rect) {
    return QuickCallAddLookupButton(this, line, rect);
}

void QuickCallEntry::Destroy(int flags) {
    // The picker may have closed by itself, so the handle is tested before it is destroyed.
    if (m_picker && IsWindow(m_picker)) DestroyWindow(m_picker);
    m_picker = nullptr;
    if (m_names > 0) BackTableClose(m_names, 0);
    m_names = 0;
    if (m_lookupButton) {
        PumpObject* button = m_lookupButton;
        // Emptied before the removal, because ButtonDestroyed calls back into ForgetButton while
        // the object is going.
        m_lookupButton = nullptr;
        PumpRemoveObject(m_window, button);
    }
    if (m_cache) BackDirCacheClose(m_cache);
    m_cache = nullptr;
    free(m_result);
    m_result = nullptr;
    DestroyLineWindow(&m_edit);
    // Last, because it may delete the line whose members are used above.
    QuickEntry::Destroy(flags);
}

void QuickCallEntry::OnPageChanged() {
    // Only hides the edit window; its text has to stay readable for a look-up or store still in
    // progress.
    if (m_edit) ShowWindow(m_edit, SW_HIDE);
}

BOOL QuickCallEntry::CheckRecord(HWND window) {
    return QuickEntryGetServices()->ensureDateTime(window, m_record);
}

// On TRUE the contact record and the table in m_names are left open for the caller, who must pass
// them to ReleaseFound. On FALSE the table is closed again and found stays without a contact. An
// empty line, an unknown name and a look-up already running all give FALSE.
BOOL QuickCallLookUp(QuickCallEntry* line, QuickCallFound* found) {
    *found = QuickCallFound{};
    if (QuickEntryLookUpRunning()) return FALSE;
    QuickEntrySetLookUpRunning(true);
    // Keeps PrepareChange from ending the line while the look-up is on the stack. CTesExceptions
    // are caught below, so the count and the running flag are put back after a failure too.
    ++line->m_busy;
    BOOL result = FALSE;
    try {
        std::string text = WindowText(line->m_edit, 255);
        if (!text.empty()) {
            if (BackNameBoxGetDir(line->m_edit)) {
                int r = BackNamePick(line->m_window, line->m_cache, 5, 1, text.c_str(), &line->m_key, line->m_result,
                                     255);
                char table[128] = "";
                AppData* app = AppGetData(line->m_window);
                if ((r == 1 || r == 15) && BackNameListAdd(&line->m_key, table, sizeof table) && app) {
                    // A table kept from an earlier look-up is closed before its handle is
                    // overwritten, or it would stay open for good.
                    if (line->m_names > 0) BackTableClose(line->m_names, 0);
                    line->m_names = BackTableOpen(app->BookFile, table);
                    long position = 0;
                    // A table that did not open gives contact 0, which takes the same path as a
                    // name that was not found.
                    BackRecord contact =
                        line->m_names > 0 ? BackRecSeek(line->m_names, 0, line->m_key.id, 1, &position) : 0;
                    if (contact > 0) {
                        // Each text is copied at once: the next read may reuse its buffer.
                        const char* name = BackFieldGetText(contact, CONTACT_NAME, 0);
                        Copy(found->name, name ? name : "");
                        const char* company = BackFieldGetText(contact, CONTACT_COMPANY, 0);
                        Copy(found->company, company ? company : "");
                        Copy(found->phone, FirstNonBlank(contact, CONTACT_PHONE));
                        Copy(found->other, FirstNonBlank(contact, CONTACT_OTHER));
                        // Hands the open record over to found; closing it is now the task of
                        // ReleaseFound.
                        found->contact = contact;
                        found->found = true;
                        result = TRUE;
                    }
                }
            } else {
                // A name no entry knows: the Address section offers to add it; nothing is
                // found, so the line keeps the text and stores no nameless call.
                AddrNotFoundRequest request = {};
                request.cache = line->m_cache;
                request.phoneMode = 1;
                QuickEntryGetServices()->contactNotFound(line->m_window, 1, nullptr, &request, text.c_str());
                // Whatever the dialog left behind is dropped: for the line this is simply a name
                // not found, and a pending error would spoil a later commit.
                UtilClearError();
            }
        }
    } catch (CTesException*) {
        UtilClearError();
        result = FALSE;
    }
    if (!result && line->m_names > 0) {
        BackTableClose(line->m_names, 0);
        line->m_names = 0;
    }
    --line->m_busy;
    QuickEntrySetLookUpRunning(false);
    return result;
}

// Lets go of a look-up's contact and the table it came from.
static void ReleaseFound(QuickCallEntry* line, QuickCallFound* found) {
    // The record is closed before the table it was read from. Both handles are then zeroed, so a
    // repeated call does nothing.
    if (found->contact > 0) BackRecClose(found->contact, 0);
    found->contact = 0;
    if (line->m_names > 0) BackTableClose(line->m_names, 0);
    line->m_names = 0;
}

// Returns TRUE for a cancelled question as well, so callers also test m_stored. NewRecord resets
// that flag at the start, and an earlier call therefore cannot pass for this one.
BOOL QuickCallStore(QuickCallEntry* line, const QuickCallFound* found) {
    HWND window = line->m_window;
    if (!line->NewRecord() || !line->LockRecord()) return FALSE;
    TesDateTime date = line->m_date, now = {};
    bool marked = false;
    if (BeforeNow(date, &now)) {
        int choice = AskPastDate(window, "CALPLAN_CALLDATE", 2);
        if (choice < 0) {
            // Here the record is locked before the question is asked, so the early ways out have
            // to unlock it themselves.
            line->UnlockRecord();
            UtilRaiseError(1, "Dialog box creation failure");
            return FALSE;
        }
        if (choice == 0) {
            line->UnlockRecord();
            return TRUE;
        }
        // The first choice keeps the past date and sets CALL_MARKED below; the second moves the
        // call to the current time.
        if (choice == 1) marked = true;
        else date = now;
    }
    // The call takes its day from the page and its time from the clock: 12 May on show and 14:35
    // now give 12 May, 14:35. The clock is read again because the question may have been open for
    // a while; if that fails, the date's own time is kept.
    if (!UtilGetNow(&now)) now = date;
    date.hour = now.hour;
    date.minute = now.minute;
    char status[128] = "";
    if (!LoadStringA(UtilGetResourceModule(), IDS_QUICK_CALL_STATUS, status, sizeof status)) {
        line->UnlockRecord();
        UtilRaiseError(41, IDS_QUICK_CALL_STATUS);
        return FALSE;
    }
    bool ok = line->SetField(CALL_STATUS, status, -1);
    const struct {
        int field;
        const char* text;
    } texts[] = {{CALL_NAME, found->name}, {CALL_COMPANY, found->company}, {CALL_PHONE, found->phone},
                 {CALL_OTHER, found->other}};
    // Blank texts are skipped, leaving those fields as the new record has them.
    for (const auto& t : texts)
        if (ok && t.text[0]) ok = line->SetField(t.field, t.text, -1);
    int one = 1;
    if (ok && marked) ok = line->SetField(CALL_MARKED, &one, 1);
    ok = ok && line->SetField(ENTRY_DATE, &date, 1) && line->SetField(ENTRY_TIME, &date, 1);
    line->UnlockRecord();
    ok = ok && line->CheckRecord(window) && line->CommitRecord();
    if (!ok) return FALSE;
    // A call the section did not write has nothing to link yet; the line keeps it for the next press.
    if (found->contact > 0 && line->Stored()) {
        const DWORD* tracked = (const DWORD*)BackFieldGet(found->contact, CONTACT_TRACKED, nullptr);
        // A link is made only if the contact's CONTACT_TRACKED value exists and is not zero. The
        // call is already stored by now, so a failed link is reported but does not turn the result
        // into a failure.
        if (tracked && *tracked &&
            !QuickEntryGetServices()->linkRecords(window, line->GetRecord(), found->contact, 0))
            ReportAndClear(window);
    }
    return TRUE;
}

BOOL QuickCallEntry::Commit() {
    // A counter rather than a flag, because QuickCallLookUp raises it again: it goes to 2 inside
    // the look-up and back to 1, so the line stays protected during the store.
    ++m_busy;
    QuickCallFound found;
    BOOL ok = TRUE;
    try {
        if (!QuickCallLookUp(this, &found)) {
            // A failed look-up beeps if there is text and is silent on an empty line. ok stays
            // TRUE, so DateButtonClicked does not end the line and the text can be corrected.
            if (GetWindowTextLengthA(m_edit) > 0) QuickEntryGetServices()->beep(MB_ICONWARNING);
        } else if (QuickCallStore(this, &found)) {
            // Skipped when the question was cancelled or the section wrote nothing; the text then
            // stays in the line.
            if (m_stored) {
                RaiseRefresh(m_window, m_section);
                SelectStored(m_window, m_record);
                SendMessageA(m_edit, EM_SETSEL, 0, -1);
                SetWindowTextA(m_edit, "");
                SendMessageA(m_edit, EM_SETSEL, 0, 0);
            }
        } else {
            ok = FALSE;
        }
    } catch (CTesException*) {
        ok = FALSE;
    }
    --m_busy;
    // Must run before the end event below, which can destroy the line that holds the table.
    ReleaseFound(this, &found);
    // The page was left while the commit was running, so the end that was held back is raised now,
    // with 0 so that nothing is stored a second time.
    if (m_pageLeft) {
        try {
            PumpRaiseEventEvent(m_window, PUMP_MSG_QUICK_ENTRY_END, 0, 0, nullptr, nullptr);
        } catch (CTesException*) {
            ReportAndClear(m_window);
        }
    }
    return ok;
}

int QuickCallEntry::End(BOOL store) {
    // The picker is closed whether or not anything is to be stored.
    if (m_picker && IsWindow(m_picker)) DestroyWindow(m_picker);
    m_picker = nullptr;
    if (!store || m_access <= 2) return 1;
    QuickCallFound found;
    try {
        // Evaluated in order: nothing is stored without a contact, and the refresh and selection
        // wait for a real write. The edit window is not emptied, because the line is going away.
        if (QuickCallLookUp(this, &found) && QuickCallStore(this, &found) && m_stored) {
            RaiseRefresh(m_window, m_section);
            SelectStored(m_window, m_record);
        }
    } catch (CTesException*) {
        ReportAndClear(m_window);
    }
    // Destroy would close the name table but knows nothing of the contact record, which lives in
    // this local.
    ReleaseFound(this, &found);
    return 1;
}

int QuickCallEntry::LookupButtonClicked() {
    // With nothing typed there is nothing to pick from, and the click still counts as handled.
    if (!m_edit || BackNameBoxIsEmpty(m_edit)) return PUMP_HANDLED;
    RECT at = {};
    if (m_lookupButton) {
        at = PumpObjectAttributes(m_lookupButton)->rect;
        // Turns the button's rectangle from window into screen coordinates; the 2 makes the call
        // treat the RECT as two points.
        MapWindowPoints(m_window, nullptr, (POINT*)&at, 2);
    }
    m_picker = BackNameBoxCreate(m_cache, m_edit, PickerCallback, this, &m_key, m_result, &at);
    if (!m_picker) {
        try {
            // The raise may throw, and is caught here so that the report below can show the error.
            UtilRaiseError(1, "The name picker could not be opened.");
        } catch (CTesException*) {
        }
        ReportAndClear(m_window);
        return PUMP_HANDLED;
    }
    // Picker and window are copied to locals because the loop below dispatches arbitrary messages,
    // one of which may delete this line. Looping until the picker is gone makes it behave like a
    // modal window.
    HWND picker = m_picker;
    // Undone by AppRemoveModeless when PickerCallback hears that the picker is closing.
    AppAddModeless(picker, 0, 0);
    HWND window = m_window;
    MSG msg;
    while (IsWindow(picker) && GetMessageA(&msg, nullptr, 0, 0) > 0) AppDispatchMessage(window, &msg);
    // The loop ran anything, and the line may be gone now: nothing of it is touched here.
    return PUMP_HANDLED;
}

namespace {

void PickerCallback(HWND picker, int code, void* data, const char* text) {
    auto* line = dynamic_cast<QuickCallEntry*>((QuickEntry*)data);
    // Comes before the test for a live line, so the picker is taken off the modeless list even if
    // its line has gone.
    if (code == BACK_NAME_CLOSING) AppRemoveModeless(picker);
    if (!QuickEntry::IsAlive((QuickEntry*)data) || !line) return;
    if (code == BACK_NAME_PICKED) {
        char resolved[256] = "";
        // Tries form 4 of the name, then form 12, and if the buffer is still empty takes the text
        // the picker passed. That text is cut to 255 characters, the same limit QuickCallLookUp
        // reads back.
        if (!BackNameResolve(line->m_cache, &line->m_key, line->m_result, 4, resolved, sizeof resolved))
            BackNameResolve(line->m_cache, &line->m_key, line->m_result, 12, resolved, sizeof resolved);
        if (!resolved[0] && text) lstrcpynA(resolved, text, sizeof resolved);
        if (line->m_edit) SetWindowTextA(line->m_edit, resolved);
    } else if (code == BACK_NAME_CLOSING) {
        // Frees the name list held by the key. Emptying m_picker keeps End and Destroy from acting
        // on the closed window, and the focus returns to the line for further typing.
        BackNameListFree(&line->m_key);
        line->m_picker = nullptr;
        if (line->m_edit) SetFocus(line->m_edit);
    }
}

}  // namespace
