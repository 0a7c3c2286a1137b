// Links to web pages: INTERNETLINK makes a web-link record of a description and an address and
// links it to the focused entry (or the entry the caller names). An edit never changes the old
// record: it goes, and a new one takes its place, both in one write bracket.
#include <windows.h>

#include <string>

#include "app_data.h"
#include "entry.h"
#include "entry_handlers.h"
#include "link_dialogs_private.h"
#include "link_web_dialog_res.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

const int kHelpWebLink = 1510;
// The length counts the terminator, so each box is limited to 259 characters.
const int kTextChars = 260;
const char kUrlPrefix[] = "http://";

// Both 0 and -1 stand for "no handle" here, so a plain null test would let -1 through.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// Lives in the g_webDialogs list. Inner looks it up by window handle, which works only once Start
// has stored dialog.
struct WebLinkDlgState {
    WebLinkDlgState* prev;
    WebLinkDlgState* next;
    HWND dialog;
    char url[kTextChars];
    char description[kTextChars];
};

WebLinkDlgState* g_webDialogs = nullptr;

// Ties the state to Run's scope, so an early return or a thrown CTesException also takes it off
// the list.
struct StateHold {
    WebLinkDlgState* state = nullptr;
    StateHold() { state = (WebLinkDlgState*)EntryListAdd(&g_webDialogs, sizeof(WebLinkDlgState), 0); }
    ~StateHold() {
        if (state) EntryListRemove(&g_webDialogs, state);
    }
};

void EnableOk(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_WEBLINK_DESCRIPTION)) > 0 &&
                                               GetWindowTextLengthA(GetDlgItem(dialog, IDC_WEBLINK_URL)) > 0);
}

void Start(HWND dialog, WebLinkDlgState* state) {
    state->dialog = dialog;
    SendDlgItemMessageA(dialog, IDC_WEBLINK_DESCRIPTION, EM_LIMITTEXT, kTextChars - 1, 0);
    SendDlgItemMessageA(dialog, IDC_WEBLINK_URL, EM_LIMITTEXT, kTextChars - 1, 0);
    SetDlgItemTextA(dialog, IDC_WEBLINK_DESCRIPTION, state->description);
    // Run fills url only when an existing link is edited, so an empty one means a new link and
    // gets the prefix.
    SetDlgItemTextA(dialog, IDC_WEBLINK_URL, *state->url ? state->url : kUrlPrefix);
    EnableOk(dialog);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpWebLink);
    switch (message) {
    case WM_INITDIALOG: Start(dialog, (WebLinkDlgState*)lParam); return TRUE;
    case WM_COMMAND: {
        auto* state = (WebLinkDlgState*)EntryListFind(g_webDialogs, (uintptr_t)dialog);
        if (!state) break;
        const int id = LOWORD(wParam);
        // The prefix is never selected, so that typing goes after it.
        if (id == IDC_WEBLINK_URL) SendDlgItemMessageA(dialog, IDC_WEBLINK_URL, EM_SETSEL, (WPARAM)-1, 0);
        switch (id) {
        case IDOK:
            // Run reads both texts after the box has closed, so they are copied out while the
            // controls still exist.
            GetDlgItemTextA(dialog, IDC_WEBLINK_DESCRIPTION, state->description, kTextChars);
            GetDlgItemTextA(dialog, IDC_WEBLINK_URL, state->url, kTextChars);
            EndDialog(dialog, IDOK);
            return 0;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return 0;
        case IDC_WEBLINK_DESCRIPTION:
        case IDC_WEBLINK_URL:
            if (HIWORD(wParam) == EN_CHANGE) EnableOk(dialog);
            return 0;
        }
        return 0;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

// Travels through LinkInWriteBracket as an untyped pointer. result is the way back out: Run starts
// it as PUMP_FAIL and reads it only when the bracket succeeded.
struct WebEdit {
    HWND book;
    const LinkTargetArgs* args;
    const WebLinkDlgState* state;
    INT_PTR entry;
    int result;
};

// Runs inside the write bracket. With a target it unlinks and deletes the old record first, then
// makes the new one from the dialog's texts; false at any step makes Run answer PUMP_FAIL.
bool RunEdit(void* context) {
    auto* edit = (WebEdit*)context;
    const LinkTargetArgs* args = edit->args;
    if (Usable(args->target)) {
        // The link goes before the record it points to. Without a usable entry there is no link to
        // remove and no marker to refresh.
        if (Usable(edit->entry) && !BackLinkRemove(args->target, edit->entry, 1)) return false;
        if (!BackWebLinkDelete(LinkRecordFile(args->target), args->target)) return false;
        if (Usable(edit->entry) && !LinkUpdateEntryMarkers(edit->book, edit->entry)) return false;
    }
    AppData* app = AppGetData(edit->book);
    INT_PTR made = BackWebLinkCreate(app ? app->BookFile : 0, edit->state->description, edit->state->url);
    if (!Usable(made)) {
        // An error already pending tells more than the general one, so it is kept.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "");
        return false;
    }
    bool linked = true;
    try {
        // Modes 0 and 1 link the new record to the entry; another mode just creates it.
        if (args->mode == 0 || args->mode == 1) linked = LinkEntries(edit->book, made, edit->entry) != FALSE;
    } catch (CTesException*) {
        // The handle is closed on the way out, and the exception goes on to LinkInternetDialog.
        BackRecClose(made, 0);
        throw;
    }
    BackRecClose(made, 0);
    // Cancel answers PUMP_HANDLED, so a mode 1 caller can tell a finished edit by PUMP_CONTINUE.
    // The Links dialog refills its list on that difference.
    edit->result = args->mode == 0 ? PUMP_HANDLED : PUMP_CONTINUE;
    return linked;
}

int Run(HWND owner, const LinkTargetArgs* args) {
    StateHold hold;
    WebLinkDlgState* state = hold.state;
    if (!state) return PUMP_FAIL;
    if (Usable(args->target)) {
        // Field 3 holds the description and field 4 the address. Longer stored texts are cut to
        // 259 characters by the copies below.
        const char* description = (const char*)BackFieldGet(args->target, 3, nullptr);
        const char* url = (const char*)BackFieldGet(args->target, 4, nullptr);
        if (!description || !url) return PUMP_FAIL;
        lstrcpynA(state->description, description, kTextChars);
        lstrcpynA(state->url, url, kTextChars);
    }
    INT_PTR ended = UtilDialogBox(nullptr, "INTERNETLINK", owner, Outer, (LPARAM)state);
    if (ended == -1) return PUMP_FAIL;
    if (ended == IDCANCEL) return PUMP_HANDLED;
    HWND book = LinkOwnerBook(owner);
    // Raised after the user's OK and before the first change, so a cancelled dialog leaves no undo
    // barrier behind.
    if (!PumpRaiseEventEvent(book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    WebEdit edit = {book, args, state, args->mode == 1 ? args->entry : LinkFocusedEntry(book), PUMP_FAIL};
    // Mode 0 needs a focused entry to link to; it fails here, before the bracket is opened.
    if (args->mode == 0 && !Usable(edit.entry)) return UtilRaiseError(1, ""), PUMP_FAIL;
    AppData* app = AppGetData(book);
    // The bracket is opened on the entry's own file, or on the open book's file when there is no
    // entry.
    BackFile file = Usable(edit.entry) ? LinkRecordFile(edit.entry) : (app ? app->BookFile : 0);
    if (!LinkInWriteBracket(file, RunEdit, &edit)) return PUMP_FAIL;
    return edit.result;
}

}  // namespace

int LinkInternetDialog(PumpMsg* msg, uintptr_t* data) {
    // All zero means no target and mode 0: a new web link for the focused entry.
    static const LinkTargetArgs kNoArgs = {};
    try {
        return Run(msg->window, data ? (const LinkTargetArgs*)data : &kNoArgs);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
