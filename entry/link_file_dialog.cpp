// Links to files: FILELINK makes or edits a plain file link of the focused entry (or the entry
// the caller names), LINKSCOM an annotated one of four kinds for every selected entry, whose
// file may be left out. Both browse for the file in the system's Open dialog.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "app_data.h"
#include "book/book.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "link_file_dialog_res.h"
#include "tsutil.h"
#include "util_dialog.h"
#include "util_late.h"

namespace {

// Runs two modal dialogs that collect a file name and description and then store them as a
// file-link record tied to entries. RunGuarded turns exceptions into a failure answer around
// RunFileDialog, which fills a state from the caller's record, shows the dialog and starts the
// edit after OK. The dialog procedures only move text between the controls and that state, which
// they find in a shared list by window handle. The book changes in RunEdit, inside a write
// bracket: the old link goes, the record is written, then the entries are linked.
const int kHelpFileLink = 1050;
const int kHelpAnnotated = 1810;
const int kFileChars = 260;
const int kDescriptionChars = 4096;
// Written as the type of each FILELINK record; LINKSCOM writes one of the kKindTypes instead.
const DWORD kPlainType = 4096;
const char kDescriptionField[] = "Alternate Link Description";
const char kTypeField[] = "Alternate Type";
// A field number rather than a name, so it is used without a lookup through FieldOf.
const int kCheckField = 1;
// The kinds of the annotated link, in the order of its list.
const DWORD kKindTypes[] = {4160, 4112, 4128, 4144};

// Handles use both 0 and -1 for "no record", so both have to be tested before a close or a link
// call.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// One running FILELINK or LINKSCOM dialog: the list's links, its window, then what it edits.
struct LinkFileDlgState {
    // EntryListFind is given only the list head and a window handle, no offset, so the order of
    // these first three members is part of its contract.
    LinkFileDlgState* prev;
    LinkFileDlgState* next;
    HWND dialog;
    // Both text sizes include the terminator: a file name has room for 259 characters, a
    // description for 4095.
    char fileText[kFileChars];
    char description[kDescriptionChars];
    // Zero means no type is known yet; AnnotatedStart then selects the first row.
    DWORD type;
    // Kept as a DWORD because the record field is read and written as four raw bytes.
    DWORD check;
};

LinkFileDlgState* g_fileDialogs = nullptr;

// Finds nothing until the start function has stored the window in the state, so callers must
// expect null.
LinkFileDlgState* FindState(HWND dialog) {
    return (LinkFileDlgState*)EntryListFind(g_fileDialogs, (uintptr_t)dialog);
}

// The state in the list for one run, removed and freed whichever way the run ends.
struct StateHold {
    // RunFileDialog declares this before anything else, so the state outlives both the dialog and
    // the edit that point into it.
    LinkFileDlgState* state = nullptr;
    StateHold() { state = (LinkFileDlgState*)EntryListAdd(&g_fileDialogs, sizeof(LinkFileDlgState), 0); }
    ~StateHold() {
        if (state) EntryListRemove(&g_fileDialogs, state);
    }
};

// Closes the record on each way out, exceptions included. Code that puts another record in must
// close the old one first, as LinkSelection does.
struct RecordHold {
    INT_PTR record = 0;
    ~RecordHold() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

// OK needs a description in both dialogs, but a file name only in FILELINK. Only lengths are
// tested, so a single space already counts as text.
void EnableOk(HWND dialog, bool annotated) {
    bool described = GetWindowTextLengthA(GetDlgItem(dialog, annotated ? IDC_LINKSCOM_DESCRIPTION
                                                                        : IDC_FILELINK_DESCRIPTION)) > 0;
    bool named = annotated || GetWindowTextLengthA(GetDlgItem(dialog, IDC_FILELINK_FILE)) > 0;
    EnableWindow(GetDlgItem(dialog, IDOK), described && named);
}

std::string LoadText(UINT id) {
    char text[512] = "";
    if (!LoadStringA(UtilGetResourceModule(), id, text, sizeof text)) UtilRaiseError(41, id);
    return text;
}

// The Open dialog for the file the control names; the chosen name replaces the control's
// text, its arguments dropped.
void BrowseForFile(HWND dialog, int control) {
    // The control may hold arguments after the file name; the start name is worked out from the
    // text before the dialog sees it.
    std::string start = LinkBrowseStartName(LinkDialogText(dialog, control, kFileChars));
    char file[MAX_PATH] = "";
    // The system reads this buffer as the initial name and writes the choice back to it, so it
    // must be terminated and hold the full MAX_PATH.
    lstrcpynA(file, start.c_str(), MAX_PATH);
    std::string title = LoadText(IDS_LINK_BROWSE_TITLE);
    std::string filter = LoadText(IDS_LINK_FILE_FILTER);
    // The filter is stored with bars because LoadText returns a C string, which would end at the
    // first embedded NUL. The system wants NULs between the parts.
    for (char& c : filter)
        if (c == '|') c = '\0';
    // The list must end with two NULs. For "A|*.a" this one ends the pattern and the string's own
    // terminator ends the list.
    filter.push_back('\0');
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY;
    // Stays zero when the user merely cancels, which leaves the control's text as it was and
    // raises nothing.
    DWORD failure = 0;
    if (UtilLateOpenFileName(&ofn, &failure)) {
        SetDlgItemTextA(dialog, control, file);
        return;
    }
    if (failure == FNERR_INVALIDFILENAME) UtilRaiseError(68, file);
    if (failure) UtilRaiseError(53, "GetOpenFileNameA", (int)failure);
}

// ---- FILELINK

void FileLinkStart(HWND dialog, LinkFileDlgState* state) {
    // Must come first: setting the texts below sends EN_CHANGE back to this dialog, and FindState
    // matches on this member.
    state->dialog = dialog;
    // One less than the buffer leaves room for the terminator, so the read at OK does not cut what
    // the user could type.
    SendDlgItemMessageA(dialog, IDC_FILELINK_DESCRIPTION, EM_LIMITTEXT, kDescriptionChars - 1, 0);
    SendDlgItemMessageA(dialog, IDC_FILELINK_FILE, EM_LIMITTEXT, kFileChars - 1, 0);
    SetDlgItemTextA(dialog, IDC_FILELINK_DESCRIPTION, state->description);
    SetDlgItemTextA(dialog, IDC_FILELINK_FILE, state->fileText);
    EnableOk(dialog, false);
}

// Copies the texts before EndDialog, since the controls are gone once RunFileDialog gets control
// back. The text is taken as typed, without the trimming AnnotatedOk does.
void FileLinkOk(HWND dialog, LinkFileDlgState* state) {
    GetDlgItemTextA(dialog, IDC_FILELINK_DESCRIPTION, state->description, kDescriptionChars);
    GetDlgItemTextA(dialog, IDC_FILELINK_FILE, state->fileText, kFileChars);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK FileLinkInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number is only known at run time, so it cannot be a case label in the
    // switch below.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpFileLink);
    switch (message) {
    case WM_INITDIALOG: FileLinkStart(dialog, (LinkFileDlgState*)lParam); return TRUE;
    case WM_COMMAND: {
        LinkFileDlgState* state = FindState(dialog);
        // Controls can send commands before WM_INITDIALOG has registered the window; those go to
        // the default handling.
        if (!state) break;
        switch (LOWORD(wParam)) {
        case IDOK: FileLinkOk(dialog, state); return 0;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return 0;
        case IDC_FILELINK_DESCRIPTION:
        case IDC_FILELINK_FILE:
            if (HIWORD(wParam) == EN_CHANGE) EnableOk(dialog, false);
            return 0;
        case IDC_FILELINK_BROWSE: BrowseForFile(dialog, IDC_FILELINK_FILE); return 0;
        }
        return 0;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK FileLinkOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, FileLinkInner);
}

// ---- LINKSCOM

void AnnotatedStart(HWND dialog, LinkFileDlgState* state) {
    state->dialog = dialog;
    HWND kinds = GetDlgItem(dialog, IDC_LINKSCOM_KINDS);
    // String ids and kKindTypes run in parallel: i = 2 loads string 25566 and pairs it with type
    // 4128. A string that cannot be loaded just leaves its row out.
    for (int i = 0; i < 4; ++i) {
        char text[256] = "";
        if (!LoadStringA(UtilGetResourceModule(), IDS_LINKSCOM_KIND_FIRST + i, text, sizeof text)) continue;
        // The returned position is used for the item data, so the type stays with its text even if
        // the list sorts its rows.
        LRESULT at = SendMessageA(kinds, LB_ADDSTRING, 0, (LPARAM)text);
        if (at == LB_ERR || at == LB_ERRSPACE) {
            // Ending with -1 makes RunFileDialog answer PUMP_FAIL, the same as a dialog that could
            // not be created.
            EndDialog(dialog, -1);
            return;
        }
        SendMessageA(kinds, LB_SETITEMDATA, (WPARAM)at, (LPARAM)kKindTypes[i]);
    }
    // A type none of the kinds has keeps the first.
    int chosen = 0;
    // Counted from the list and not taken as four, because rows may have been left out above.
    int count = (int)SendMessageA(kinds, LB_GETCOUNT, 0, 0);
    for (int i = 0; state->type && i < count; ++i)
        if ((DWORD)SendMessageA(kinds, LB_GETITEMDATA, i, 0) == state->type) chosen = i;
    SendMessageA(kinds, LB_SETCURSEL, chosen, 0);
    SendDlgItemMessageA(dialog, IDC_LINKSCOM_DESCRIPTION, EM_LIMITTEXT, kDescriptionChars - 1, 0);
    SetDlgItemTextA(dialog, IDC_LINKSCOM_DESCRIPTION, state->description);
    CheckDlgButton(dialog, IDC_LINKSCOM_CHECK, state->check ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_LINKSCOM_FILE, EM_LIMITTEXT, kFileChars - 1, 0);
    SetDlgItemTextA(dialog, IDC_LINKSCOM_FILE, state->fileText);
    EnableOk(dialog, true);
}

void AnnotatedOk(HWND dialog, LinkFileDlgState* state) {
    HWND kinds = GetDlgItem(dialog, IDC_LINKSCOM_KINDS);
    LRESULT at = SendMessageA(kinds, LB_GETCURSEL, 0, 0);
    // Without a selected row there is no type to store, so OK does nothing and the dialog stays
    // open.
    if (at == LB_ERR) return;
    state->type = (DWORD)SendMessageA(kinds, LB_GETITEMDATA, (WPARAM)at, 0);
    GetDlgItemTextA(dialog, IDC_LINKSCOM_DESCRIPTION, state->description, kDescriptionChars);
    std::string file = LinkDialogText(dialog, IDC_LINKSCOM_FILE, kFileChars - 1);
    // Leading blanks go, so "  a.txt" becomes "a.txt", and a field of blanks only counts as no
    // file.
    size_t first = file.find_first_not_of(' ');
    file = first == std::string::npos ? std::string() : file.substr(first);
    // A link without a file still needs a file-link record to carry its description.
    lstrcpynA(state->fileText, file.empty() ? LINK_NULL_FILE : file.c_str(), kFileChars);
    state->check = IsDlgButtonChecked(dialog, IDC_LINKSCOM_CHECK) == BST_CHECKED;
    SendMessageA(kinds, LB_RESETCONTENT, 0, 0);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK AnnotatedInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpAnnotated);
    switch (message) {
    case WM_INITDIALOG: AnnotatedStart(dialog, (LinkFileDlgState*)lParam); return TRUE;
    case WM_COMMAND: {
        LinkFileDlgState* state = FindState(dialog);
        if (!state) break;
        switch (LOWORD(wParam)) {
        case IDOK: AnnotatedOk(dialog, state); return 0;
        case IDCANCEL:
            SendDlgItemMessageA(dialog, IDC_LINKSCOM_KINDS, LB_RESETCONTENT, 0, 0);
            EndDialog(dialog, IDCANCEL);
            return 0;
        // Reacts to each notification of the field, not just EN_CHANGE; EnableOk only recomputes
        // the button, so extra calls change nothing.
        case IDC_LINKSCOM_DESCRIPTION: EnableOk(dialog, true); return 0;
        case IDC_LINKSCOM_BROWSE: BrowseForFile(dialog, IDC_LINKSCOM_FILE); return 0;
        }
        return 0;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK AnnotatedOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, AnnotatedInner);
}

// ---- reading and writing the file-link record

int FieldOf(INT_PTR record, const char* name) {
    int field = BackFieldFind(BackRecGetTable(record), name);
    // An error the lookup itself left pending is kept, as it says more than the general error 1.
    if (field == -1 && !UtilIsErrorPending()) UtilRaiseError(1, name);
    return field;
}

// What the edited record holds, into the state; false with the error pending.
bool ReadTarget(INT_PTR target, LinkFileDlgState* state, bool annotated) {
    int field = FieldOf(target, kDescriptionField);
    if (field == -1) return false;
    const char* description = (const char*)BackFieldGet(target, field, nullptr);
    // An absent description becomes an empty text; a longer one is cut to 4095 characters.
    lstrcpynA(state->description, description ? description : "", kDescriptionChars);
    std::string text;
    if (!LinkReadFileText(target, &text)) return false;
    lstrcpynA(state->fileText, text.c_str(), kFileChars);
    // The plain dialog neither shows nor keeps a type or check box, so it needs nothing more from
    // the record.
    if (!annotated) return true;
    field = FieldOf(target, kTypeField);
    if (field == -1) return false;
    const void* type = BackFieldGet(target, field, nullptr);
    // A missing or shorter value leaves the state's type alone; copying bytes avoids relying on
    // the alignment of the field data.
    if (type && BackFieldGetSize(target, field) >= 4) memcpy(&state->type, type, 4);
    const void* check = BackFieldGet(target, kCheckField, nullptr);
    if (check && BackFieldGetSize(target, kCheckField) >= 4) memcpy(&state->check, check, 4);
    return true;
}

// Locks the file-link record, writes the description, the type and (when asked) the check
// box, stores it and lets it go; false with the error pending.
bool WriteTarget(HWND book, INT_PTR record, const LinkFileDlgState* state, DWORD type, bool withCheck) {
    int lockResult = 0;
    if (!BookLockEntry(book, record, &lockResult)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return false;
    }
    // Declared outside the try so that the normal path can unlock first and answer afterwards.
    bool written = false;
    try {
        int description = FieldOf(record, kDescriptionField);
        int typeField = description == -1 ? -1 : FieldOf(record, kTypeField);
        // The chain stops at the first failure, so the record is stored only after each field was
        // set. Without withCheck the check field keeps what the record has.
        written = typeField != -1 && BackFieldSet(record, description, state->description, -1) &&
                  BackFieldSet(record, typeField, &type, 4) &&
                  (!withCheck || BackFieldSet(record, kCheckField, &state->check, 4)) && BackRecWrite(record, 1);
    } catch (CTesException*) {
        // The lock has to go before the exception travels on to RunGuarded, which knows nothing of
        // the record.
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        throw;
    }
    if (BackRecIsLocked(record)) BackRecUnlock(record);
    return written;
}

// The file-link record for the state's file text in a book, stored; none with the error pending.
INT_PTR OpenFileRecord(BackFile file, const LinkFileDlgState* state) {
    VIRTUALFILE name = {};
    if (!LinkMakeFileName(state->fileText, &name)) return 0;
    INT_PTR record = BackFileRefOpen(file, &name, 1);
    // Freed before the result is tested, so that the failure return below does not leak the name.
    GlobalFree(name.block);
    if (!Usable(record)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return 0;
    }
    return record;
}

// Links the file-link record to an entry; an entry already linked to it keeps its link.
bool LinkOnce(HWND book, INT_PTR record, INT_PTR entry) {
    if (LinkEntries(book, record, entry)) return true;
    // Only error 84, already linked, counts as success. It is cleared so that a later check for a
    // pending error does not find it.
    if (UtilGetErrorCode() != 84) return false;
    UtilClearError();
    return true;
}

// Carries RunFileDialog's locals through the bracket's void pointer. It owns nothing and must not
// outlive that call.
struct FileEdit {
    HWND book;
    HWND owner;
    const LinkTargetArgs* args;
    const LinkFileDlgState* state;
    INT_PTR entry;
    bool annotated;
    // Meaningful only when RunEdit returned true; it is set just before each successful return.
    int result;
};

// The old link and, once no entry links to it any more, its record go.
bool DropOldLink(FileEdit* edit) {
    INT_PTR target = edit->args->target;
    // The link goes before the record's deletion is tried, since a record still linked has to
    // stay. The markers are refreshed last, when the link is gone.
    if (Usable(edit->entry) && !BackLinkRemove(target, edit->entry, 1)) return false;
    if (!BackFileRefDelete(LinkRecordFile(target), target)) return false;
    return !Usable(edit->entry) || LinkUpdateEntryMarkers(edit->book, edit->entry);
}

// Every selected entry, from the last one back, gets the annotated link.
bool LinkSelection(FileEdit* edit, RecordHold* record) {
    SelectionNode* node = nullptr;
    // -1 is a failure, while a null node just means that nothing is left to link.
    if (SelGetLastEntry(edit->book, nullptr, &node) == (SelectionNode*)-1) return false;
    bool first = true;
    while (node) {
        auto entry = (INT_PTR)node->entry;
        // With C, B and A selected, C gets the record RunEdit prepared, and B and A each open one
        // in their own book. When a target is edited, all of them share the one record.
        if (!first && !Usable(edit->args->target)) {
            // Another entry may lie in another book, which has its own file-link record.
            BackRecClose(record->record, 0);
            // Stored in the caller's holder, which then closes the new record; a failed open
            // leaves 0 there and nothing is closed twice.
            record->record = OpenFileRecord(LinkRecordFile(entry), edit->state);
            if (!record->record ||
                !WriteTarget(edit->book, record->record, edit->state, edit->state->type, false))
                return false;
        }
        if (!LinkOnce(edit->book, record->record, entry)) return false;
        first = false;
        if (SelGetPrevEntry(edit->book, nullptr, &node) == (SelectionNode*)-1) return false;
    }
    return true;
}

bool RunEdit(void* context) {
    auto* edit = (FileEdit*)context;
    const LinkTargetArgs* args = edit->args;
    // The old link must go first, or linking the entry to the new record could leave it with both.
    if (Usable(args->target) && !DropOldLink(edit)) return false;
    AppData* app = AppGetData(edit->book);
    BackFile file = LinkRecordFile(edit->entry);
    // An edited annotated link stays in its record's book and a new one goes to the window's book.
    // A plain link goes to the entry's book.
    if (edit->annotated) file = Usable(args->target) ? LinkRecordFile(args->target) : (app ? app->BookFile : 0);
    if (!file) file = app ? app->BookFile : 0;
    RecordHold record;
    record.record = OpenFileRecord(file, edit->state);
    if (!record.record) return false;
    DWORD type = edit->annotated ? edit->state->type : kPlainType;
    if (!WriteTarget(edit->book, record.record, edit->state, type, edit->annotated)) return false;
    // Mode 1 links the entry the caller named, regardless of focus and selection. Mode 0 further
    // down uses the selection or the focused entry, and other modes only store the record.
    if (args->mode == 1) {
        if (!LinkOnce(edit->book, record.record, args->entry)) return false;
        edit->result = PUMP_CONTINUE;
        return true;
    }
    if (args->mode != 0) {
        edit->result = PUMP_CONTINUE;
        return true;
    }
    if (edit->annotated) {
        if (!LinkSelection(edit, &record)) return false;
    } else if (!LinkOnce(edit->book, record.record, edit->entry)) {
        return false;
    }
    edit->result = PUMP_HANDLED;
    return true;
}

int RunFileDialog(HWND owner, const LinkTargetArgs* args, bool annotated) {
    StateHold hold;
    LinkFileDlgState* state = hold.state;
    if (!state) return PUMP_FAIL;
    if (Usable(args->target)) {
        if (!ReadTarget(args->target, state, annotated)) return PUMP_FAIL;
    }
    // Comes after ReadTarget so that a type given by the caller wins over the one in the record.
    if (annotated && args->type) state->type = (DWORD)args->type;
    INT_PTR ended = UtilDialogBox(nullptr, annotated ? "LINKSCOM" : "FILELINK", owner,
                                  annotated ? AnnotatedOuter : FileLinkOuter, (LPARAM)state);
    if (ended == -1) return PUMP_FAIL;
    if (ended == IDCANCEL) return PUMP_HANDLED;
    HWND book = LinkOwnerBook(owner);
    // The change starts: the pending Undo goes.
    if (!PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    FileEdit edit = {book, owner, args, state, 0, annotated, PUMP_FAIL};
    edit.entry = args->mode == 1 ? args->entry : LinkFocusedEntry(book);
    // A plain link needs a focused entry to hang on; the annotated one walks the selection by
    // itself and can do without.
    if (args->mode == 0 && !annotated && !Usable(edit.entry)) return UtilRaiseError(1, ""), PUMP_FAIL;
    // The bracket needs some book file: the entry's, else the edited record's, else the window's
    // own.
    BackFile bracket = Usable(edit.entry) ? LinkRecordFile(edit.entry) : LinkRecordFile(args->target);
    AppData* app = AppGetData(book);
    if (!bracket && app) bracket = app->BookFile;
    if (!LinkInWriteBracket(bracket, RunEdit, &edit)) return PUMP_FAIL;
    return edit.result;
}

// All zero means mode 0 with no target and no type: a new link for the focused entry or the
// selection.
const LinkTargetArgs kNoArgs = {};

int RunGuarded(PumpMsg* msg, uintptr_t* data, bool annotated) {
    // The caller's words are read in place as LinkTargetArgs, so its layout has to agree with the
    // word numbers the links menu fills in: type, record, mode and entry at 1 to 4.
    const auto* args = data ? (const LinkTargetArgs*)data : &kNoArgs;
    try {
        return RunFileDialog(msg->window, args, annotated);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int LinkFileDialog(PumpMsg* msg, uintptr_t* data) { return RunGuarded(msg, data, false); }

int LinkAnnotatedFileDialog(PumpMsg* msg, uintptr_t* data) { return RunGuarded(msg, data, true); }
