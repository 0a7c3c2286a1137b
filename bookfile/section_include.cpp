// INCLUDE and its calendar form ADDCALENDAR: a section of another book shown inside this
// one. The other book is read only once the user has paused typing its name, and a name
// for the section in this book is proposed that no section of it has.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile_handlers.h"
#include "bookfile_render.h"
#include "bookfile_res.h"
#include "section_class.h"
#include "section_dialogs_private.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_late.h"

namespace {

// The window procedure finds its IncludeDialog through g_dialogs, because the state lives on the
// stack of SectRunIncludeDialog for as long as the dialog runs. A change of the file name restarts
// a timer; when it fires, ReadOtherBook opens that book and lists its rows. Selecting a row sets a
// proposed name, that change enables OK, and OnOk hands the selected row to SectCopySection.
// Listed rows are open records of the other book, so they are released before its table and file
// are closed.
const int kHelpInclude = 480;
const int kHelpCalendar = 1530;
const UINT kReadTimer = 400;
const UINT kReadDelay = 3000;
const int kNameLimit = 40;
const DWORD kCalendarKind = 256;
const DWORD kBookFormats[] = {0x66099660, 0};

struct IncludeDialog {
    IncludeDialog* prev;
    IncludeDialog* next;
    HWND dialog;
    SectDialogRequest* request;
    // Owns its entries: each is a LocalAlloc block holding one open row. The list box keeps the
    // same pointers as item data.
    std::vector<SectionInstance*> read; // the other book's sections on offer
    VIRTUALFILE otherName;
    BackTable otherSections;
    BackFile otherFile;
    BackDirCache cache;
    int position;
    int holder;
    bool timerRunning;
    // Holds 260 characters and the terminator, matching the limit of 260 used when the file field
    // is read.
    char name[261];
};

IncludeDialog* g_dialogs = nullptr;

// Finds nothing until WM_INITDIALOG has stored the window handle, so messages that arrive earlier
// must do without a state.
IncludeDialog* Find(HWND dialog) {
    for (IncludeDialog* walk = g_dialogs; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

void StopTimer(IncludeDialog* state) {
    if (state->timerRunning) KillTimer(state->dialog, kReadTimer);
    state->timerRunning = false;
}

// LocalFree returns null on success, so a non-null result raises error 37. The vector is emptied
// at the end, which lets the final cleanup call this again after OK or Cancel.
void ReleaseRead(IncludeDialog* state) {
    for (SectionInstance* instance : state->read) {
        if (instance->sectionRecord) BackRecClose(instance->sectionRecord, 0);
        if (LocalFree(instance)) UtilRaiseError(37);
    }
    state->read.clear();
}

// A handle of 0 means not open and -1 means the open failed; neither may be closed. Both fields go
// back to 0, so this can run before each read and again at the end.
void CloseOtherBook(IncludeDialog* state) {
    if (state->otherSections && state->otherSections != -1) BackTableClose(state->otherSections, 0);
    state->otherSections = 0;
    if (state->otherFile && state->otherFile != -1) BackFileRelease(state->otherFile);
    state->otherFile = 0;
}

void DropName(VIRTUALFILE* name) {
    if (name->block) GlobalFree(name->block);
    name->block = nullptr;
}

// Searches the classes registered for this book's window, not the other book. Null means this
// window has no such kind, and ListSections then leaves the row out.
SectionClass* ClassOf(HWND book, DWORD kind) {
    AppData* data = AppGetData(book);
    for (SectionClass* walk = data ? data->SectionClasses : nullptr; walk; walk = walk->next)
        if (walk->type == kind) return walk;
    return nullptr;
}

// The other book's tab rows, each as an instance of this window's kind for it.
void ListSections(HWND dialog, IncludeDialog* state, HWND book) {
    AppData* data = AppGetData(book);
    HWND list = GetDlgItem(dialog, IDC_INCL_SECTIONS);
    for (BackRecord row = BackRecOpenAt(state->otherSections, SECTIONS_FIELD_SEQUENCE, BACK_POS_FIRST); row && row != -1;
         row = BackRecOpenAt(state->otherSections, SECTIONS_FIELD_SEQUENCE, BACK_POS_NEXT)) {
        UtilContinueWait(1);
        int type = 0, associated = 0;
        SectRowInt(row, SECTIONS_FIELD_TYPE, &type);
        SectRowInt(row, SECTIONS_FIELD_ASSOCIATED_TYPE, &associated);
        SectionClass* kind = ClassOf(book, (DWORD)associated);
        // A row of associated type 256 can be offered in both modes; a row of another known type
        // only when calendarMode is off.
        const bool offered = (DWORD)type == SECTION_TYPE_DIVIDER_LEAF && !(SectRowFlags(row) & SECTION_FLAG_SKIP_8) &&
                             kind && (!state->request->calendarMode || (DWORD)associated == kCalendarKind);
        const BYTE* id = (const BYTE*)BackFieldGet(row, SECTIONS_FIELD_ID, nullptr);
        // Only rows that become an instance's sectionRecord stay open, so a row passed over must
        // be closed here.
        if (!offered || !id) {
            BackRecClose(row, 0);
            continue;
        }
        auto* instance = (SectionInstance*)LocalAlloc(LPTR, sizeof(SectionInstance));
        if (!instance) {
            BackRecClose(row, 0);
            UtilRaiseError(3, (unsigned)sizeof(SectionInstance));
        }
        instance->tag = SECTION_INSTANCE_TAG;
        instance->type = (DWORD)type;
        memcpy(instance->storedId, id, 8);
        // The instance refers to the other book's file, while its session and class come from this
        // book.
        instance->bookFile = state->otherFile;
        instance->sectionRecord = row;
        instance->session = data->StoreSession;
        instance->sectionClass = kind;
        instance->leafWord = TRUE;
        instance->pageCount = instance->lastPage = -1;
        // Stored before the list box is asked to add it, so ReleaseRead still frees the instance
        // when LB_ADDSTRING fails.
        state->read.push_back(instance);
        const char* name = SectRowText(row, SECTIONS_FIELD_TABLE_NAME);
        LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(name ? name : ""));
        if (item >= 0) SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)instance);
    }
}

// Reads the named book's sections into the list; quiet ends skip the report.
void ReadOtherBook(HWND dialog, IncludeDialog* state) {
    // OK stays off until the name field changes while otherFile is set, so the early returns below
    // leave it off.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    // A Windows timer repeats until killed; without this the book would be read again every 3
    // seconds.
    StopTimer(state);
    // The list is emptied first because its item data points at the instances that ReleaseRead
    // frees next.
    SendDlgItemMessageA(dialog, IDC_INCL_SECTIONS, LB_RESETCONTENT, 0, 0);
    ReleaseRead(state);
    CloseOtherBook(state);
    HWND book = SectBookWindow(dialog);
    AppData* data = SectData(book);
    // Errors of a book that cannot be read are recorded, not thrown, while it is tried.
    UtilTrap t68(68), t54(54), t18(18), t45(45), t13(13);
    const std::string typed = SectDialogText(dialog, IDC_INCL_FILE, 260);
    if (typed.empty()) return;
    // Text containing '!' is not copied, so name keeps whatever it held before.
    if (typed.find('!') == std::string::npos) lstrcpynA(state->name, typed.c_str(), sizeof state->name);
    if (!state->name[0]) return; // a groupware database: the store's picker names it
    DropName(&state->otherName);
    if (!PlatformFileToVF(&state->otherName, state->cache, state->name)) {
        UtilClearError();
        return;
    }
    // The name is known not to be empty here, so length - 1 is a valid index. A name such as "C:"
    // or "C:\" is a drive or folder, not a file, and ends the read without a message.
    const size_t length = strlen(state->name);
    if (state->name[length - 1] == '\\' || state->name[length - 1] == ':') return;
    // This very book lists nothing.
    if (VFCompare(&state->otherName, &data->BookFileName, state->cache) == 0) return;
    {
        // The inner block ends the wait state before any of the message boxes below can appear.
        UtilWaitScope busy;
        state->otherFile = BackFileOpen(book, &state->otherName, kBookFormats, data->StoreSession, state->cache, 5, 2);
    }
    if (!state->otherFile || state->otherFile == -1) {
        state->otherFile = 0;
        const int code = UtilGetErrorCode();
        // Emptying the field sends EN_CHANGE and starts the timer again; that next read finds no
        // text and returns at once.
        if (code == 13) SetDlgItemTextA(dialog, IDC_INCL_FILE, "");
        if (code == 13 || code == 54) UtilClearError();
        else SectReportPending(dialog);
        return;
    }
    if (BackFileGetMode(state->otherFile) == 0) {
        UtilMessageBox(dialog, nullptr, nullptr, IDS_SECT_NOT_A_BOOK, MB_ICONSTOP, state->name);
        return;
    }
    state->otherSections = BackTableOpen(state->otherFile, "__SECTIONS");
    if (!state->otherSections || state->otherSections == -1) {
        state->otherSections = 0;
        SectReportPending(dialog);
        return;
    }
    ListSections(dialog, state, book);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the notification is sent by hand to make ProposeName
    // run for the first row. With an empty list Chosen returns null and no name is proposed.
    SendDlgItemMessageA(dialog, IDC_INCL_SECTIONS, LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_INCL_SECTIONS, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, IDC_INCL_SECTIONS));
    if (UtilIsErrorPending()) SectReportPending(dialog);
}

// Null means no row is selected; -1 is LB_ERR from reading the item data. Callers must test for
// both before using the pointer.
SectionInstance* Chosen(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_INCL_SECTIONS);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return nullptr;
    return (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)at, 0);
}

// The chosen section's name, or with ":1", ":2", ... while this book has a section so named.
void ProposeName(HWND dialog) {
    SectionInstance* chosen = Chosen(dialog);
    if (!chosen || chosen == (SectionInstance*)-1) return;
    const char* own = SectRowText(chosen->sectionRecord, SECTIONS_FIELD_TABLE_NAME);
    std::string proposal = own ? own : "";
    // The number is added to the original name each time, so a taken "Notes" and "Notes:1" lead to
    // "Notes:2", not "Notes:1:2".
    for (int n = 1;; ++n) {
        const int free = SectIsNameFree(dialog, proposal.c_str());
        if (free != 0) break;
        char numbered[300];
        snprintf(numbered, sizeof numbered, "%s:%d", own ? own : "", n);
        proposal = numbered;
    }
    // Setting the text sends EN_CHANGE for the name field, and that handler turns OK on.
    SetDlgItemTextA(dialog, IDC_INCL_NAME, proposal.c_str());
}

void Browse(HWND dialog, IncludeDialog* state) {
    char* filter = AppLoadString(UtilGetResourceModule(), IDS_SECT_BROWSE_FILTER);
    char* title = AppLoadString(UtilGetResourceModule(), IDS_SECT_BROWSE_TITLE);
    // Frees both strings on each way out, including the early return when just one of them was
    // loaded.
    struct Strings {
        char* a;
        char* b;
        ~Strings() {
            if (a) LocalFree(a);
            if (b) LocalFree(b);
        }
    } held{filter, title};
    if (!filter || !title) return;
    // The filter's last character separates its parts.
    const size_t length = strlen(filter);
    // With '|' as the last character, "Books|*.abc|" becomes two strings, each ended by a null.
    // The last replaced '|' and the string's own terminator form the double null the file chooser
    // needs.
    const char separator = length ? filter[length - 1] : 0;
    for (char* p = filter; *p; ++p)
        if (*p == separator) *p = 0;
    char folder[MAX_PATH] = "";
    PrefsGetDataFileFolder(SectBookWindow(dialog), folder);
    // The chooser reads lpstrFile as its initial file name, so it must be a terminated string;
    // empty means no preselection.
    state->name[0] = 0;
    OPENFILENAMEA chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = dialog;
    chooser.lpstrFilter = filter;
    chooser.lpstrFile = state->name;
    chooser.nMaxFile = sizeof state->name;
    chooser.lpstrInitialDir = folder;
    chooser.lpstrTitle = title;
    chooser.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    DWORD failure = 0;
    if (!UtilLateOpenFileName(&chooser, &failure)) {
        // A failure code of 0 means the user cancelled, which is not an error.
        if (failure) UtilRaiseError(53, "GetOpenFileNameA", failure);
        return;
    }
    SetActiveWindow(dialog);
    // This change starts the 3 second timer, but the WM_TIMER sent next reads the book at once,
    // and ReadOtherBook stops the timer before it could cause a second read.
    SetDlgItemTextA(dialog, IDC_INCL_FILE, state->name);
    SendMessageA(dialog, WM_TIMER, kReadTimer, 0);
}

void OnOk(HWND dialog, IncludeDialog* state) {
    UtilWaitScope busy;
    const std::string name = SectDialogText(dialog, IDC_INCL_NAME, 260);
    // The user may have edited the proposal, so the name is checked again before anything is
    // copied.
    if (SectIsNameFree(dialog, name.c_str()) == 0) UtilRaiseError(87, name.c_str());
    SectionInstance* chosen = Chosen(dialog);
    if (chosen) {
        if (chosen == (SectionInstance*)-1) UtilRaiseError(5);
        AppData* data = SectData(SectBookWindow(dialog));
        // The destructor switches calendar copying off again however the copy ends, so a thrown
        // error cannot leave it on for later copies.
        struct CalendarCopy {
            explicit CalendarCopy(BOOL on) { SectCopyAsCalendar(on); }
            ~CalendarCopy() { SectCopyAsCalendar(FALSE); }
        } calendar(state->request->calendarMode);
        if (!SectCopySection(dialog, data->SectionsTable, chosen->sectionRecord, &state->otherName, state->position,
                             state->request->chosen, &state->holder, name.c_str(), nullptr, TRUE))
            return SectReportPending(dialog);
    }
    // The rows go before the dialog ends; the other book's table and file are closed afterwards by
    // SectRunIncludeDialog.
    ReleaseRead(state);
    StopTimer(state);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number comes from a call at run time, so it cannot be a case label in the
    // switch.
    if (message == UtilGetHelpMessage()) {
        IncludeDialog* state = Find(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, state && state->request->calendarMode ? kHelpCalendar : kHelpInclude);
    }
    switch (message) {
    // Can arrive while the controls are being created, before WM_INITDIALOG, so it must not depend
    // on the dialog's state.
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_INITDIALOG: {
        auto* state = (IncludeDialog*)lParam;
        state->dialog = dialog;
        EnableWindow(GetDlgItem(dialog, IDC_INCL_DATABASE), BackFeatureAvailable(5));
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        // The limit applies to typing only; a longer proposal set by ProposeName is not cut.
        SendDlgItemMessageA(dialog, IDC_INCL_NAME, EM_LIMITTEXT, kNameLimit, 0);
        return TRUE;
    }
    case WM_TIMER: {
        IncludeDialog* state = Find(dialog);
        if (state && wParam == kReadTimer) ReadOtherBook(dialog, state);
        return TRUE;
    }
    case WM_COMMAND: {
        IncludeDialog* state = Find(dialog);
        if (!state) break;
        switch (LOWORD(wParam)) {
        case IDC_INCL_FILE:
            if (HIWORD(wParam) != EN_CHANGE) return TRUE;
            // Each change starts the wait afresh: edits at 0, 1 and 2.5 seconds lead to a single
            // read at 5.5 seconds.
            StopTimer(state);
            state->timerRunning = UtilSetTimer(dialog, kReadTimer, kReadDelay, nullptr) != 0;
            return TRUE;
        case IDC_INCL_BROWSE: Browse(dialog, state); return TRUE;
        case IDC_INCL_SECTIONS:
            if (HIWORD(wParam) == LBN_SELCHANGE) ProposeName(dialog);
            return TRUE;
        case IDC_INCL_NAME:
            if (HIWORD(wParam) == EN_CHANGE && state->otherFile)
                EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_INCL_NAME)) > 0);
            return TRUE;
        case IDOK: OnOk(dialog, state); return TRUE;
        case IDCANCEL:
            ReleaseRead(state);
            StopTimer(state);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

} // namespace

// Returns 0 for failure, 1 when the dialog ended with OK and 2 when it was cancelled or refused
// with a message.
int SectRunIncludeDialog(SectDialogRequest* request) {
    HWND book = SectBookWindow(request->window);
    AppData* data = SectData(book);
    if (data->UntitledFile) {
        UtilMessageBox(request->window, nullptr, nullptr,
                       request->calendarMode ? IDS_SECT_CALENDAR_UNTITLED : IDS_SECT_INCLUDE_UNTITLED, MB_ICONINFORMATION);
        return 2;
    }
    const int leave = SectQueryLeave(request->window);
    if (leave != PUMP_CONTINUE) return leave == PUMP_HANDLED ? 2 : 0;
    IncludeDialog state{};
    state.request = request;
    state.position = SectNewSectionPosition(book, request->chosen);
    if (state.position < 0) return 0;
    state.holder = state.position;
    state.cache = BackDirCacheOpen(data->StoreSession);
    state.next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = &state;
    g_dialogs = &state;
    // Stays -1 when the dialog throws, so that end is reported as a failure after the same
    // cleanup.
    INT_PTR result = -1;
    try {
        result = UtilDialogBox(nullptr, request->calendarMode ? "ADDCALENDAR" : "INCLUDE", request->window, Outer,
                               (LPARAM)&state);
    } catch (CTesException*) {
        result = -1;
    }
    // The state is a local variable, so it must leave the list before this function returns.
    if (state.prev) state.prev->next = state.next;
    else g_dialogs = state.next;
    if (state.next) state.next->prev = state.prev;
    ReleaseRead(&state);
    CloseOtherBook(&state);
    if (state.cache) BackDirCacheClose(state.cache);
    DropName(&state.otherName);
    if (result == -1) return 0;
    return result == IDCANCEL ? 2 : 1;
}

int SectRunIncludeFor(HWND window, SectionInstance* section) {
    SectDialogRequest request = {window, FALSE, 0, section};
    return SectRunIncludeDialog(&request);
}

int SectIncludeCommand(PumpMsg* msg, uintptr_t*) {
    try {
        // Cancelling gives 2 and counts as handled; only 0 becomes PUMP_FAIL.
        return SectRunIncludeFor(msg->window, nullptr) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
