// The dialog for a typed name that no contact has ("CONTACTNOTFOUNDDIALOG"): the name split
// into its parts for the user to correct, the Address section and business or home to file it
// under, and the contact created (stored at once, or opened for editing first).
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "address_handlers.h"
#include "address_lookup_res.h"
#include "app_data.h"
#include "modeless.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry_handlers.h"
#include "pump.h"
#include "pump_msgs.h"
#include "tsutil.h"
#include "util_dialog.h"

using namespace addr;

namespace {

// The order matters: the first five index kNameFields, and the first six match the pieces that
// AddrContactNotFoundDialog copies from the split name. PART_EMAIL and PART_PHONE share the sixth
// line of the edit box, so the loops over the name stop at PART_SUFFIX.
enum { PART_TITLE, PART_FIRST, PART_MIDDLE, PART_LAST, PART_SUFFIX, PART_EMAIL, PART_PHONE, PART_COUNT };
// Indexed by PART_TITLE to PART_SUFFIX; a part moved in the enum must move here too.
const int kNameFields[5] = {ADDR_F_TITLE, ADDR_F_FIRST_NAME, ADDR_F_MIDDLE_NAME, ADDR_F_LAST_NAME, ADDR_F_SUFFIX};
const DWORD kAddressType = 1024;
const int kDisplayNameRoom = 1023;

// Create uses the combo box's selected index as an index into the vector of these, so both need
// the same order.
struct NotFoundSection {
    SectionInstance* section;
    std::string name;
};

// One per open dialog, linked into g_notFound. A modal dialog's state is deleted by
// AddrContactNotFoundDialog after the box returns, a modeless one's in WM_DESTROY.
struct NotFoundDialog {
    NotFoundDialog* prev;
    NotFoundDialog* next;
    HWND dialog;
    HWND book;
    // Borrowed from the caller and possibly null. A modeless dialog still writes through it when
    // it ends, so it must live that long.
    AddrNotFoundRequest* request;
    AddrNotFoundCallback callback;
    BOOL modal;
    // Holds both e-mail and phone although one of them is shown. In phone mode an e-mail address
    // split from the typed name stays here unseen, and Create still stores it.
    std::string parts[PART_COUNT];
    std::vector<NotFoundSection> sections;
    std::string createdName;
};

NotFoundDialog* g_notFound = nullptr;

// Gives null before Init has recorded the window handle and after WM_DESTROY has unlinked a
// modeless state, so callers must test the result.
NotFoundDialog* Find(HWND dialog) {
    for (NotFoundDialog* d = g_notFound; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// The sixth line: the phone in phone mode, else the e-mail address.
int SixthPart(const NotFoundDialog* d) { return d->request && d->request->phoneMode ? PART_PHONE : PART_EMAIL; }

// An empty part still gets its line, because ReadParts tells the parts by line number. First name
// Ann and last name Lee show as an empty line, Ann, an empty line, Lee, an empty line, then the
// sixth part.
void ShowParts(NotFoundDialog* d) {
    std::string text;
    for (int p = PART_TITLE; p <= PART_SUFFIX; ++p) text += d->parts[p] + "\r\n";
    text += d->parts[SixthPart(d)];
    SetDlgItemTextA(d->dialog, IDC_NOTFOUND_PARTS, text.c_str());
    // A start of -1 removes the selection, so the next key typed doesn't replace the whole text.
    SendDlgItemMessageA(d->dialog, IDC_NOTFOUND_PARTS, EM_SETSEL, (WPARAM)-1, 0);
}

// The reverse of ShowParts: line feeds separate the parts and carriage returns are dropped. Lines
// that are absent leave their parts empty.
void ReadParts(NotFoundDialog* d) {
    HWND edit = GetDlgItem(d->dialog, IDC_NOTFOUND_PARTS);
    int n = GetWindowTextLengthA(edit);
    std::string text((size_t)n + 1, 0);
    GetWindowTextA(edit, text.data(), n + 1);
    // GetWindowTextLengthA may report more than the text really has, so the string is cut at the
    // terminator.
    text.resize(strlen(text.c_str()));
    std::string lines[6];
    int line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            // The index stops at the sixth line. Text on further lines is joined to it without a
            // break: "555" followed by a line "12" reads as "55512".
            if (line < 5) ++line;
            continue;
        }
        lines[line] += text[i];
    }
    for (int p = PART_TITLE; p <= PART_SUFFIX; ++p) d->parts[p] = lines[p];
    // The part that isn't on show keeps its value.
    d->parts[SixthPart(d)] = lines[5];
}

std::string SectionNameOf(SectionInstance* s) {
    const char* name = s->sectionRecord > 0 ? BackFieldGetText(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0) : nullptr;
    return name ? name : "";
}

// Offers the book's sections of the address type that have a table and a zero leafWord. When the
// request brings a cache, a section must also be found in it. With no app data nothing is listed,
// and Init then ends the dialog.
void ListSections(NotFoundDialog* d) {
    AppData* app = AppGetData(d->book);
    HWND combo = GetDlgItem(d->dialog, IDC_NOTFOUND_SECTIONS);
    for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next) {
        if (s->leafWord || s->type != kAddressType || s->sectionTable <= 0) continue;
        DWORD reference = 0;
        if (d->request && d->request->cache && !BackDirCacheLookup(d->request->cache, s->sectionTable, &reference))
            continue;
        std::string name = SectionNameOf(s);
        // CB_ERR and CB_ERRSPACE are both negative, so one test covers them.
        if (SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name.c_str()) < 0) UtilRaiseError(5);
        d->sections.push_back({s, name});
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// The parts go to the request's outputs (those given).
void WriteOutputs(NotFoundDialog* d) {
    if (!d->request) return;
    // Each buffer given must hold ADDR_NOT_FOUND_PART_SIZE bytes: lstrcpynA copies one character
    // fewer at most and adds the terminator.
    for (int p = 0; p < PART_COUNT; ++p)
        if (d->request->parts[p]) lstrcpynA(d->request->parts[p], d->parts[p].c_str(), ADDR_NOT_FOUND_PART_SIZE);
}

// The outputs are written on a cancel too. For a modeless dialog d is gone when this returns,
// since DestroyWindow sends WM_DESTROY and Inner deletes the state there; callers must not touch d
// afterwards.
void End(NotFoundDialog* d) {
    WriteOutputs(d);
    if (d->modal) {
        EndDialog(d->dialog, 0);
        return;
    }
    HWND dialog = d->dialog;
    AppRemoveModeless(dialog);
    DestroyWindow(dialog);
}

std::string Text(BackRecord r, int field, int item) {
    const char* text = BackFieldGetText(r, field, item);
    return text ? text : "";
}

// After FAILED or BUSY the dialog stays open, after SAVED or CANCELLED it ends. Create also
// returns these as bare 0, 1 and 2, so the values can't be renumbered.
enum Outcome { OUTCOME_FAILED = 0, OUTCOME_SAVED = 1, OUTCOME_CANCELLED = 2, OUTCOME_BUSY = 3 };

// The section's dialog is open already, so it opens no other entry: the user is told which.
void TellBusy(NotFoundDialog* d, const NotFoundSection& chosen) {
    UtilMessageBox(d->dialog, nullptr, nullptr, IDS_NOTFOUND_SECTION_BUSY, MB_OK | MB_ICONINFORMATION,
                   chosen.name.c_str());
}

// Whether the section's entry dialog ended by Cancel: it answered, nothing is pending, and
// its modal word does not say saved.
bool DialogCancelled(int answer, int modalWord) {
    // The word goes in as 1. An answer of 1 with the word still 1 and no error pending is a
    // cancel; with the word at 3 it is a save.
    return answer != 0 && answer != 2 && modalWord != 3 && !UtilIsErrorPending();
}

// Builds a record from the parts in the chosen section's table, then hands it to the book window
// as an event, to be edited first (open) or stored directly. After a save the parts are read back
// from the record, so the outputs show what was stored.
int Create(NotFoundDialog* d, bool open) {
    ReadParts(d);
    LRESULT chosen = SendDlgItemMessageA(d->dialog, IDC_NOTFOUND_SECTIONS, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR || (size_t)chosen >= d->sections.size()) return OUTCOME_FAILED;
    SectionInstance* section = d->sections[(size_t)chosen].section;
    // Checked before a record is made, so a busy section leaves nothing to undo. Storing directly
    // opens no dialog and skips the check.
    if (open && SectSectionIsBusy(d->book, section)) {
        TellBusy(d, d->sections[(size_t)chosen]);
        return OUTCOME_BUSY;
    }
    const bool home = IsDlgButtonChecked(d->dialog, IDC_NOTFOUND_HOME) == BST_CHECKED;
    // The item used in the e-mail and phone fields. Home writes item 3 of both, makes 3 the
    // scheduling e-mail and sets the current address to 1; business uses 0 for all of these.
    const int value = home ? 3 : 0;
    BackRecord r = BackRecCreate(section->sectionTable);
    if (r <= 0) return 0;
    // Closes our reference on every return from here on, the failures between field writes
    // included.
    struct Release {
        BackRecord r;
        ~Release() { BackRecClose(r, 0); }
    } release{r};
    for (int p = PART_TITLE; p <= PART_SUFFIX; ++p)
        if (!d->parts[p].empty() && !BackFieldSet(r, kNameFields[p], d->parts[p].c_str(), -1)) return 0;
    const short current = home ? 1 : 0;
    if (!BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &current, 1)) return 0;
    // A section without view state leaves the tracking field unset.
    if (AddrViewState* view = AddrGetViewState(section)) {
        const int track = view->options.trackActivities;
        if (!BackFieldSet(r, ADDR_F_TRACK_ACTIVITIES, &track, 1)) return 0;
    }
    const std::string& email = d->parts[PART_EMAIL];
    if (!email.empty()) {
        const short which = (short)value;
        if (!BackFieldSetText(r, ADDR_F_EMAIL, value, email.c_str(), -1) ||
            !BackFieldSet(r, ADDR_F_SCHEDULING_EMAIL, &which, 1))
            return 0;
    }
    const std::string& phone = d->parts[PART_PHONE];
    if (!phone.empty() && !BackFieldSetText(r, ADDR_F_PHONE, value, phone.c_str(), -1)) return 0;
    int answer = 0;
    bool saved = false;
    if (open) {
        SectionOpenEntryRequest request = {};
        request.section = section;
        request.entry = (uintptr_t)r;
        request.modal = 1;
        // A section's dialog that takes the record over releases it when it ends: the entry
        // it stored is read back below through a reference of our own.
        BackRecAddRef(r);
        answer = PumpRaiseEventEvent(d->book, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        // Not taken: the extra reference goes now. After a failure the dialog may have
        // released the record already, so the extra one is what stays valid for the release.
        if (answer == 2) BackRecClose(r, 0);
        saved = answer != 0 && answer != 2 && request.modal == 3;
        if (DialogCancelled(answer, request.modal)) return OUTCOME_CANCELLED;
    } else {
        EntryCommitRequest request = {};
        request.entry = r;
        answer = PumpRaiseEventEvent(d->book, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
        saved = answer != 0 && answer != 2;
    }
    // OnCreate treats this like a cancel: the dialog ends with no message and no callback.
    if (answer == 2) return 2;
    if (!saved) return 0;
    if (d->request) {
        // Receives the 8 bytes of the record's field 0, so the caller's buffer must be at least
        // that large.
        if (d->request->keyOut) {
            const void* id = BackFieldGet(r, 0, nullptr);
            if (id) memcpy(d->request->keyOut, id, 8);
        }
        if (d->request->sectionOut) memcpy(d->request->sectionOut, section->storedId, sizeof(DWORD));
        if (d->request->created) *d->request->created = 1;
    }
    for (int p = PART_TITLE; p <= PART_SUFFIX; ++p) d->parts[p] = Text(r, kNameFields[p], 0);
    // Stays 0, the business item, when the record has no scheduling e-mail. The user may have
    // picked another item while editing, so it is read again rather than taken from value.
    short which = 0;
    if (const void* w = BackFieldGet(r, ADDR_F_SCHEDULING_EMAIL, nullptr)) memcpy(&which, w, sizeof which);
    d->parts[PART_EMAIL] = Text(r, ADDR_F_EMAIL, which);
    d->parts[PART_PHONE] = Text(r, ADDR_F_PHONE, value);
    d->createdName = Text(r, ADDR_F_LAST_NAME_INDEX, 0).substr(0, kDisplayNameRoom);
    return 1;
}

void OnCreate(NotFoundDialog* d, bool open) {
    int outcome = Create(d, open);
    // Told already; the user chooses again.
    if (outcome == OUTCOME_BUSY) return;
    if (outcome == OUTCOME_FAILED) {
        // Makes sure there is an error to report when the failing step left none.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The contact could not be added.");
        UtilReportError(d->dialog, UtilGetError(), -1);
        // Cleared before the next try, because DialogCancelled takes a pending error to mean that
        // it was no cancel.
        UtilClearError();
        return;
    }
    // The outputs are filled before the callback runs, so it can read them through the request. It
    // is called twice: code 0 with the created name, then code 1 with an empty one. A modal caller
    // gets no callback and reads the request after the return.
    if (!d->modal && outcome == 1) {
        WriteOutputs(d);
        if (d->callback) {
            d->callback(d->dialog, 0, d->createdName.c_str(), d->request ? d->request->callbackData : nullptr);
            d->callback(d->dialog, 1, "", d->request ? d->request->callbackData : nullptr);
        }
    }
    End(d);
}

// Records the window handle first, since Find and the control calls depend on it. It returns FALSE
// so that Windows keeps the focus set here.
BOOL Init(HWND dialog, NotFoundDialog* d) {
    d->dialog = dialog;
    SendDlgItemMessageA(dialog, IDC_NOTFOUND_ICON, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_WARNING), 0);
    if (d->request && d->request->phoneMode) {
        char prompt[512];
        if (LoadStringA(UtilGetResourceModule(), IDS_NOTFOUND_PHONE_PROMPT, prompt, sizeof prompt) > 0)
            SetDlgItemTextA(dialog, IDC_NOTFOUND_PROMPT, prompt);
    }
    CheckRadioButton(dialog, IDC_NOTFOUND_BUSINESS, IDC_NOTFOUND_HOME, IDC_NOTFOUND_BUSINESS);
    ShowParts(d);
    ListSections(d);
    // Nowhere to file the contact: the dialog ends at once, and a modeless d is already deleted
    // when End returns.
    if (d->sections.empty()) {
        End(d);
        return FALSE;
    }
    SetFocus(GetDlgItem(dialog, IDC_NOTFOUND_CREATE_OPEN));
    return FALSE;
}

void OnCommand(NotFoundDialog* d, int id, int code) {
    switch (id) {
    case IDCANCEL:
        // Corrections typed before the cancel still reach the caller's outputs.
        ReadParts(d);
        End(d);
        break;
    case IDC_NOTFOUND_CREATE_OPEN: OnCreate(d, true); break;
    case IDC_NOTFOUND_CREATE: OnCreate(d, false); break;
    case IDC_NOTFOUND_PARTS:
        if (code == EN_CHANGE) ReadParts(d);
        // Rewrites the box from the parts on leaving it, which brings it back to six lines.
        if (code == EN_KILLFOCUS) ShowParts(d);
        break;
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_NOTFOUND);
    // The state arrives in lParam with WM_INITDIALOG alone; later messages look it up by window.
    NotFoundDialog* d = message == WM_INITDIALOG ? (NotFoundDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return Init(dialog, d);
    case WM_COMMAND:
        if (!d) break;
        OnCommand(d, LOWORD(wParam), HIWORD(wParam));
        // Returns without using d, which the command may have deleted.
        return TRUE;
    case WM_DESTROY:
        if (d && !d->modal) {
            PumpListUnlink(&g_notFound, d);
            delete d;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// A nonzero mode runs the dialog modally. TRUE means that the dialog ran or was shown, not that a
// contact was made; the caller learns that from the request's created flag, cleared here at the
// start.
BOOL AddrContactNotFoundDialog(HWND window, int mode, void* callback, void* request, const char* typed) {
    auto* d = new (std::nothrow) NotFoundDialog();
    if (!d) {
        UtilRaiseError(3, (int)sizeof(NotFoundDialog));
        return FALSE;
    }
    // Callers own the dialog with their own window (a call dialog, a group dialog): the
    // book whose sections it offers is the window that window belongs to.
    HWND root = window ? GetAncestor(window, GA_ROOTOWNER) : nullptr;
    d->book = root ? root : window;
    d->request = (AddrNotFoundRequest*)request;
    d->callback = (AddrNotFoundCallback)callback;
    d->modal = mode != 0;
    if (d->request && d->request->created) *d->request->created = 0;
    FullNameParts* split = new (std::nothrow) FullNameParts();
    if (!split) {
        delete d;
        UtilRaiseError(3, (int)sizeof(FullNameParts));
        return FALSE;
    }
    BookSplitFullName(split, typed);
    const char* pieces[6] = {split->title, split->first, split->middle, split->last, split->suffix, split->email};
    // Copies the texts out of split, which is deleted next.
    for (int p = 0; p < 6; ++p) d->parts[p] = pieces[p];
    delete split;
    // In phone mode the phone buffer is input as well as output: a number already in it is shown
    // on the sixth line.
    if (d->request && d->request->phoneMode && d->request->parts[PART_PHONE] && d->request->parts[PART_PHONE][0])
        d->parts[PART_PHONE] = d->request->parts[PART_PHONE];
    // Linked before the window exists, because Inner finds the state through this list as soon as
    // Init has set its handle.
    PumpListInsertAfter(&g_notFound, d, nullptr);
    if (d->modal) {
        INT_PTR r = UtilDialogBox(nullptr, "CONTACTNOTFOUNDDIALOG", window, Outer, (LPARAM)d);
        PumpListUnlink(&g_notFound, d);
        delete d;
        return r != -1;
    }
    HWND dialog = CreateDialogParamA(UtilGetResourceModule(), "CONTACTNOTFOUNDDIALOG", window, Outer, (LPARAM)d);
    if (!dialog) {
        // A dialog that ended while it was made (no Address section) has freed its state.
        for (NotFoundDialog* n = g_notFound; n; n = n->next)
            if (n == d) {
                PumpListUnlink(&g_notFound, d);
                delete d;
                break;
            }
        return FALSE;
    }
    AppAddModeless(dialog, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}
