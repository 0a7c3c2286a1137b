// Changing a repeating entry: the "CHANGEREP" question (this one, the series, this and later,
// from a date), the two callbacks through which the store asks it, and the check the entry
// commands make before they act on a selected entry.
#include <windows.h>

#include <string>

#include "app_data.h"
#include "entry.h"
#include "entry_handlers.h"
#include "pump.h"
#include "repeating_res.h"
#include "rovuvo.h"
#include "section_class.h"
#include "section_instance.h"
#include "settings.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"

namespace {

// A bit, not a whole value: AskingSection masks the section's flags with it, so 6 asks and 4 does
// not.
constexpr DWORD kAsksBeforeChange = 2;  // "Heuristics" value of sections whose entries repeat
// Entry field that Init reads as a TesDateTime for the date proposed in the dialog.
constexpr int kFieldStart = 7;

// One running question; a node of the dialogs' list, keyed by the dialog window.
struct ChangeDialogState {
    ChangeDialogState* prev;
    ChangeDialogState* next;
    // Init stores the window handle here, and Inner finds the node by it for messages after
    // WM_INITDIALOG.
    uintptr_t dialog;
    // Selects the default title, the default text and the help topic; 0 takes the "ask" set and
    // other values the "save" set.
    int mode;  // 0 for a change to a selection
    // Goes both ways: a valid date is shown at the start, and OK overwrites it with the field's
    // date. Cancel leaves it alone, and null means no date is exchanged.
    TesDateTime* when;
    const char* entryKind;
    // A format that receives entryKind. When null, Init loads one by mode, and the same goes for
    // message, which is shown without formatting.
    const char* title;
    INT_PTR word;  // passed on by the store, not used here
    const char* message;
};

// A list rather than a single pointer, so that questions open at the same time keep their own
// state.
ChangeDialogState* g_dialogs = nullptr;

[[noreturn]] void Fail(int code, const char* what) {
    // An error that is already pending is kept, so the first cause is the one thrown.
    if (!UtilIsErrorPending()) UtilRaiseError(code, what);
    throw UtilGetError();
}

std::string LoadText(UINT id) {
    char text[512] = "";
    // An empty string counts as missing. Texts longer than 511 characters are cut to the buffer.
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) {
        UtilRaiseError(41, id);
        throw UtilGetError();
    }
    return text;
}

// The section instance that shows the entry, when its section asks before changing a repeat.
SectionInstance* AskingSection(HWND book, BackRecord entry, bool* flagsRead) {
    *flagsRead = true;
    // A null result has two meanings that flagsRead separates: true when there is no view or its
    // section does not ask, false when the section's flags could not be read.
    auto* view = (SectionInstance*)EntryFindSectionView(book, entry);
    if (!view) return nullptr;
    DWORD flags = 0;
    if (!SectReadFlags(view, &flags)) {
        *flagsRead = false;
        return nullptr;
    }
    return (flags & kAsksBeforeChange) ? view : nullptr;
}

HWND DateInner(HWND dialog) { return (HWND)SendDlgItemMessageA(dialog, IDC_CHANGEREP_DATE, UTIL_FIELD_INNER, 0, 0); }

void Init(HWND dialog, ChangeDialogState* s) {
    s->dialog = (uintptr_t)dialog;
    HWND field = GetDlgItem(dialog, IDC_CHANGEREP_DATE);
    // The setup must come before DateInner is used, because it passes the id of the inner date
    // control that the later messages go to.
    if (!field || SendMessageA(field, UTIL_FIELD_SETUP, (IDC_CHANGEREP_DATE_INNER << 8) | UTIL_FIELD_DATE, 0) ==
                      UTIL_CTL_FAIL)
        Fail(5, "date field");
    HWND inner = DateInner(dialog);
    // The date the store asks about stands until the focused entry gives its own.
    if (s->when && UtilIsValidDate(s->when)) SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)s->when);
    HWND book = BookGetWindow(GetParent(dialog) ? GetParent(dialog) : dialog);
    PumpFocusState* focus = book ? PumpGetFocusState(book) : nullptr;
    BackRecord entry = focus ? (BackRecord)focus->focusEntry : 0;
    bool read = true;
    // Both 0 and -1 mean that there is no entry to read. The read flag is not examined here: if
    // the flags cannot be read, the date set above simply stays.
    if (entry && entry != -1 && AskingSection(book, entry, &read)) {
        // The size is checked first so that a shorter field is not read as a whole TesDateTime.
        const void* start = BackFieldGetSize(entry, kFieldStart) >= (int)sizeof(TesDateTime)
                                ? BackFieldGet(entry, kFieldStart, nullptr)
                                : nullptr;
        if (start && UtilIsValidDate((const TesDateTime*)start)) {
            SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)start);
            SendMessageA(field, UTIL_FIELD_REFRESH, 0, 0);
        }
    }
    std::string format = s->title ? s->title : LoadText(s->mode == 0 ? IDS_CHANGEREP_ASK_TITLE
                                                                      : IDS_CHANGEREP_SAVE_TITLE);
    const char* kind = s->entryKind ? s->entryKind : "";
    // Enough for the format with the kind put in once, and the terminator. A format "Change %s" of
    // 9 characters with a kind "Call" of 4 gives 15, while "Change Call" needs 12.
    int size = (int)(format.size() + strlen(kind) + 2);
    char* title = (char*)LocalAlloc(LPTR, (SIZE_T)size);
    if (!title) {
        UtilRaiseError(3, (unsigned)size);
        throw UtilGetError();
    }
    UtilFormatText(title, size, format.c_str(), kind);
    SetWindowTextA(dialog, title);
    LocalFree(title);
    std::string message = s->message ? s->message : LoadText(s->mode == 0 ? IDS_CHANGEREP_ASK_TEXT
                                                                           : IDS_CHANGEREP_SAVE_TEXT);
    SetDlgItemTextA(dialog, IDC_CHANGEREP_TEXT, message.c_str());
    // The narrowest choice is preselected. This comes last, after the date field has been filled,
    // since a change notice from that field selects "from date".
    CheckRadioButton(dialog, IDC_CHANGEREP_THIS, IDC_CHANGEREP_FROM_DATE, IDC_CHANGEREP_THIS);
}

void OnOk(HWND dialog, ChangeDialogState* s) {
    // The date is handed back whichever button is checked, so the caller must look at the answer
    // to know whether it matters.
    if (s->when) {
        TesDateTime d{};
        if (SendMessageA(DateInner(dialog), UTIL_DATE_GET, 0, (LPARAM)&d) == UTIL_CTL_FAIL) Fail(1, "UTIL_DATE_GET");
        *s->when = d;
    }
    int answer = UtilGetCheckedRadio(dialog, IDC_CHANGEREP_THIS, IDC_CHANGEREP_FROM_DATE);
    // No checked button counts as "this one", so OK does not end with 0.
    EndDialog(dialog, answer ? answer : IDC_CHANGEREP_THIS);
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no node, because the handle is not stored
    // yet. That is why s is tested for null below.
    ChangeDialogState* s = message == WM_INITDIALOG ? (ChangeDialogState*)lParam
                                                    : (ChangeDialogState*)EntryListFind(g_dialogs, (uintptr_t)dialog);
    // The help message's number is known only at run time, so it cannot be a case of the switch.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, s && s->mode != 0 ? HELP_ID_CHANGEREP_SAVE : HELP_ID_CHANGEREP_ASK);
    }
    switch (message) {
    case WM_INITDIALOG:
        if (!s) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        try {
            Init(dialog, s);
        } catch (CTesException*) {
            // The dialog is ended with -1 before the exception goes on, so RunChangeDialog's
            // caller can see the failure as a result.
            EndDialog(dialog, -1);
            throw;
        }
        return TRUE;
    case WM_COMMAND: {
        if (!s) break;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        // Going into the date field, or a date picked in it, means "from this date".
        if ((id == IDC_CHANGEREP_DATE && code == EN_SETFOCUS) ||
            (id == IDC_CHANGEREP_DATE_INNER && code == UTIL_NOTIFY_CHANGED)) {
            CheckRadioButton(dialog, IDC_CHANGEREP_THIS, IDC_CHANGEREP_FROM_DATE, IDC_CHANGEREP_FROM_DATE);
            return TRUE;
        }
        if (id == IDOK) {
            OnOk(dialog, s);
            return TRUE;
        }
        if (id == IDCANCEL) {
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

// The question itself: 101-105 the answer, 2 cancelled, -1 failed (reported already).
int RunChangeDialog(HWND owner, int mode, const char* title, INT_PTR word, const char* message, TesDateTime* when,
                    const char* entryKind) {
    auto* s = (ChangeDialogState*)EntryListAdd(&g_dialogs, sizeof(ChangeDialogState), 0);
    if (!s) return -1;
    // The node holds the callers' pointers, not copies, so the strings and the date must last
    // until the dialog has closed.
    s->mode = mode;
    s->when = when;
    s->entryKind = entryKind;
    s->title = title;
    s->word = word;
    s->message = message;
    INT_PTR result = UtilDialogBox(nullptr, "CHANGEREP", owner, Outer, (LPARAM)s);
    // Removed after the dialog has returned, because Inner still looks the node up while the
    // window is closing.
    EntryListRemove(&g_dialogs, s);
    return (int)result;
}

}  // namespace

int RepeatAskScope(HWND owner, int mode, TesDateTime* when, const char* entryKind) {
    // The cursor in force before the question is put back whatever the answer, so a command's own
    // cursor survives the dialog.
    HCURSOR cursor = GetCursor();
    int result = RunChangeDialog(owner, mode, nullptr, 0, nullptr, when, entryKind);
    SetCursor(cursor);
    return result;
}

int RepeatAskChange(HWND owner, const char* title, INT_PTR word, const char* message, TesDateTime* when,
                    const char* entryKind) {
    // Mode 0 is fixed here, so a null title or message falls back to the "ask" texts.
    return RunChangeDialog(owner, 0, title, word, message, when, entryKind);
}

BOOL RepeatSelectInstance(HWND window, BackRecord entry, INT_PTR datum) {
    // An entry that is not stored is not selected, and this counts as success so that the store
    // can go on.
    if (!BackRecIsStored(entry)) return TRUE;
    return SelSelectEntry(window, (uintptr_t)entry, (uintptr_t)datum) != 0;
}

int RepeatChangeSelected(HWND window, const char* title, int, const char* message) {
    // 1 lets the command go on and 0 stops it. Several selected entries go on without a question.
    if (SelCountEntries(window) > 1) return 1;
    SelectionNode* node = SelBeginForward(window, nullptr);
    // -1 is a failed selection walk and stops the command; null means an empty selection, with
    // nothing to ask about.
    if (node == (SelectionNode*)-1) return 0;
    if (!node) return 1;
    BackRecord entry = (BackRecord)node->entry;
    bool read = true;
    SectionInstance* view = AskingSection(window, entry, &read);
    // Flags that could not be read stop the command, rather than treating the entry as one that
    // needs no question.
    if (!read) {
        UtilRaiseError(1, "Heuristics");
        return 0;
    }
    if (!view) return 1;
    int scope = 0;
    const char* kind = view->sectionClass ? view->sectionClass->kindText : nullptr;
    // The store decides whether to ask, and does so through the two callbacks:
    // RepeatSelectInstance selects an occurrence and RepeatAskChange runs the dialog. Its result
    // becomes the answer to the command.
    return BackRepeatChangeSelected(window, FileGetRepeatContext(BookGetWindow(window)), entry,
                                    (INT_PTR)node->selectionValue, &scope, kind, title, 0, message,
                                    RepeatSelectInstance, RepeatAskChange);
}
