// The modeless Find dialog "FIND": it takes the search text and options, has the sections walk
// their entries (Find stops at each hit, Find all lists them all), shows the hits and goes to
// one. While it is open its command has no handler, so the menu item is grey; F3 in the
// active dialog finds the next hit.
#include "app_data.h"
#include "modeless.h"
#include "combo_fit.h"
#include "framework/section_instance.h"
#include "entry_handlers.h"
#include "find_private.h"
#include "find_res.h"
#include "section_class.h"
#include "modeless.h"
#include "tsutil.h"

namespace {

const UINT kFindCommand = 2014;
const int kHelpFile = 21;
const int kTextChars = 128;

// While this is null, FindInitDialog installs its keyboard hook with SetWindowsHookExA.
FindHookInstaller g_installHook = nullptr;

// The section a list item stands for: a divider leaf's content section.
SectionInstance* ContentOf(SectionInstance* item) {
    if (item && item->leafWord && item->ownerData) return ((const SectionLeafData*)item->ownerData)->section;
    return item;
}

// Notes the sections and pages now on show as the place where the search begins, and drops any
// position inside a section. Without app data everything becomes null or 0.
void TakeStartPoint(FindInstance* instance) {
    AppData* app = AppGetData(instance->book);
    FindRequest& request = instance->request;
    request.startSection = app ? app->LeftSection : nullptr;
    request.rightSection = app ? app->RightSection : nullptr;
    request.leftPage = app ? app->LeftPage : 0;
    request.rightPage = app ? app->RightPage : 0;
    request.resumePosition = 0;
}

int ScopeRadio(HWND dialog) {
    return IsDlgButtonChecked(dialog, FIND_ONE_SECTION) == BST_CHECKED ? FIND_ONE_SECTION : FIND_ALL_SECTIONS;
}

// Copies the dialog's controls into the request. The section filter is -1 for all sections,
// otherwise the chosen section's pointer, or 0 with no choice. The value -2, set elsewhere,
// matches no normal choice, so the next call here is sure to take a new start point.
void FindReadOptions(HWND dialog, FindInstance* instance) {
    AppData* app = AppGetData(instance->book);
    FindRequest& request = instance->request;
    if (app) {
        GetDlgItemTextA(dialog, FIND_TEXT, app->FindText, kTextChars);
        app->FindDirection = ScopeRadio(dialog);
    }
    request.matchCase = IsDlgButtonChecked(dialog, FIND_MATCH_CASE) == BST_CHECKED;
    request.wholeWords = IsDlgButtonChecked(dialog, FIND_WHOLE_WORDS) == BST_CHECKED;
    request.newList = IsDlgButtonChecked(dialog, FIND_NEW_LIST) == BST_CHECKED;
    if (ScopeRadio(dialog) == FIND_ALL_SECTIONS) {
        // The start point moves only when the scope changes. Going from -2 or from one section to
        // -1 takes it anew; from -1 to -1 it stays, so a search that waits at a hit keeps its
        // place.
        if (request.sectionFilter != -1) TakeStartPoint(instance);
        request.sectionFilter = -1;
        return;
    }
    HWND list = GetDlgItem(dialog, FIND_SECTIONS);
    const LRESULT chosen = SendMessageA(list, CB_GETCURSEL, 0, 0);
    auto* item = chosen == CB_ERR ? nullptr : (SectionInstance*)SendMessageA(list, CB_GETITEMDATA, (WPARAM)chosen, 0);
    // CB_ERR is -1 as item data too. It has to become null before ContentOf reads through the
    // pointer.
    if (item == (SectionInstance*)CB_ERR) item = nullptr;
    const intptr_t filter = (intptr_t)ContentOf(item);
    if (filter != request.sectionFilter) TakeStartPoint(instance);
    request.sectionFilter = filter;
}

// The Find button's state matters beyond the mouse: FindKeyboardHook ignores F3 while the button
// is disabled, so an empty text blocks both ways.
void FindUpdateButtons(HWND dialog) {
    char text[260] = "";
    GetDlgItemTextA(dialog, FIND_TEXT, text, sizeof text);
    EnableWindow(GetDlgItem(dialog, FIND_FIND), text[0] != 0);
    EnableWindow(GetDlgItem(dialog, FIND_FIND_ALL), text[0] != 0);
}

bool HasText(HWND dialog) { return GetWindowTextLengthA(GetDlgItem(dialog, FIND_TEXT)) > 0; }

void FindReportNone(HWND dialog, FindInstance* instance) {
    if (!instance->request.found) {
        AppData* app = AppGetData(instance->book);
        UtilMessageBox(dialog, nullptr, nullptr, IDS_FIND_NOTHING_FOUND, MB_ICONEXCLAMATION | MB_OK,
                       app ? app->FindText : "");
    }
    // FindRunSearch does not reset the count, so it is cleared here for the next run, whether or
    // not the message was shown.
    instance->request.found = 0;
}

// Raises one step of the search; true when a section ended it.
bool RaiseStep(FindInstance* instance, UINT message) {
    PumpMsg msg = PumpMsg();
    if (!PumpRaiseEventEvent(instance->book, message, 0, (LPARAM)&instance->request, nullptr, &msg)) {
        // An error that the failing section has already raised is kept, as it says more. The
        // general one is raised only so that there is something to throw.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Find: a section's search failed");
        throw UtilGetError();
    }
    return msg.result == 1;
}

// Runs the search with the record kept alive; -1 when the dialog went meanwhile (the record
// is freed then), else FindRunSearch's answer.
int RunKeepingInstance(FindInstance* instance) {
    // While this count is above 0, FindOnDestroy does not free the record but only marks it
    // destroyed. That keeps the instance valid when the dialog closes in the middle of the search.
    ++instance->running;
    int ended = 0;
    CTesException* failed = nullptr;
    try {
        ended = FindRunSearch(instance);
    } catch (CTesException* e) {
        failed = e;
    }
    --instance->running;
    // With nested runs only the outermost one frees the record: a count that falls from 2 to 1
    // leaves it for the run further out. After -1 the caller must touch neither the instance nor
    // the dialog.
    if (instance->destroyed && !instance->running) {
        FindInstanceFree(instance);
        // The dialog that would have told of the error is gone, so the error is dropped.
        if (failed) UtilClearError();
        return -1;
    }
    if (failed) throw failed;
    return ended;
}

void FocusList(HWND dialog) { SetFocus(GetDlgItem(dialog, FIND_RESULTS)); }

// Does one of two things. If a search waits at a hit, changing the state is enough and the run
// further down the stack goes on; otherwise a new run starts here and returns only when the search
// is over.
void CommandFind(HWND dialog, FindInstance* instance) {
    FindRequest& request = instance->request;
    FocusList(dialog);
    FindReadOptions(dialog, instance);
    if (request.state == FIND_STATE_WAITING) {
        request.state = FIND_STATE_FIND;
        return;
    }
    if (!HasText(dialog)) return;
    // A new run keeps the start sections noted by FindReadOptions but sets the position and both
    // page numbers to 0.
    request.resumePosition = request.leftPage = request.rightPage = 0;
    request.state = FIND_STATE_FIND;
    const int ended = RunKeepingInstance(instance);
    // The dialog and the record no longer exist at this point, so the function must leave without
    // using either.
    if (ended < 0) return;
    // A section ended the search, for instance after Close was pressed during a wait. Destroying
    // the dialog leads to FindOnDestroy, which frees the record.
    if (ended) DestroyWindow(dialog);
    else FindReportNone(dialog, instance);
}

// Like CommandFind, this either redirects a waiting search or starts a new one. In both cases the
// Go To button is brought up to date, as the list may have been emptied or filled.
void CommandFindAll(HWND dialog, FindInstance* instance) {
    FindRequest& request = instance->request;
    FindReadOptions(dialog, instance);
    if (request.state == FIND_STATE_WAITING) {
        request.state = FIND_STATE_FIND_ALL;
        FindClearResults(dialog);
        request.resumePosition = 0;
        // Forces the second FindReadOptions to take a new start point even though the scope is the
        // same. Without it, Find all would list only from the place where Find had stopped.
        request.sectionFilter = -2;
        FindReadOptions(dialog, instance);
        FindUpdateGoTo(dialog);
        FocusList(dialog);
        return;
    }
    if (HasText(dialog)) {
        request.resumePosition = request.leftPage = request.rightPage = 0;
        request.state = FIND_STATE_FIND_ALL;
        HWND list = GetDlgItem(dialog, FIND_RESULTS);
        // Redrawing is off while rows are added. Each path on which the list survives must turn it
        // on again, or the list stays frozen.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        int ended;
        try {
            ended = RunKeepingInstance(instance);
        } catch (CTesException*) {
            // The search may have taken the dialog down before the exception arrived, so the list
            // window is checked first.
            if (IsWindow(list)) SendMessageA(list, WM_SETREDRAW, TRUE, 0);
            throw;
        }
        if (ended < 0) return;
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        if (ended) {
            DestroyWindow(dialog);
            return;
        }
        FindReportNone(dialog, instance);
    }
    FindUpdateGoTo(dialog);
    FocusList(dialog);
}

void CommandClose(HWND dialog, FindInstance* instance) {
    // The scope is kept in the app data, where FindInitDialog picks it up the next time the dialog
    // opens.
    if (AppData* app = AppGetData(instance->book)) app->FindDirection = ScopeRadio(dialog);
    if (instance->request.state == FIND_STATE_WAITING) {
        // The waiting search ends; the run then closes the dialog.
        instance->request.state = FIND_STATE_CLOSING;
        return;
    }
    FindClearResults(dialog);
    instance->request.state = FIND_STATE_CLOSING;
    DestroyWindow(dialog);
}

void FindCommand(HWND dialog, FindInstance* instance, WPARAM wParam) {
    switch (LOWORD(wParam)) {
    case FIND_CLOSE: CommandClose(dialog, instance); break;
    case FIND_FIND: CommandFind(dialog, instance); break;
    case FIND_FIND_ALL: CommandFindAll(dialog, instance); break;
    case FIND_TEXT:
        if (HIWORD(wParam) == EN_CHANGE) FindUpdateButtons(dialog);
        break;
    case FIND_GO_TO: FindGoToResult(dialog); break;
    }
}

// A section that goes takes its rows with it (their references are released while its tables
// are still open) and leaves the scope; a search waiting in a walk ends as Close ends it.
int FindOnSectionGone(PumpMsg* msg, uintptr_t* data) {
    auto* gone = (SectionInstance*)msg->lParam;
    // The instance is looked up afresh and compared with the dialog stored at registration, so a
    // handler left from another dialog does nothing.
    FindInstance* instance = FindInstanceLookup();
    if (!gone || !instance || instance->dialog != (HWND)data[0]) return PUMP_CONTINUE;
    HWND dialog = instance->dialog;
    // A divider leaf only points to a content section and holds no rows here, so its tables are
    // not looked at.
    if (!gone->leafWord) {
        for (BackTable table : {gone->sectionTable, gone->secondaryTable})
            if (FindUsable(table)) FindDropResultsOfTable(dialog, table);
    }
    HWND list = GetDlgItem(dialog, FIND_SECTIONS);
    // Runs from the last item to the first because a deletion moves the later items up. With item
    // 2 of 5 deleted, item 3 becomes 2; going upwards would skip it.
    for (int item = (int)SendMessageA(list, CB_GETCOUNT, 0, 0) - 1; item >= 0; --item) {
        auto* shown = (SectionInstance*)SendMessageA(list, CB_GETITEMDATA, (WPARAM)item, 0);
        // Matches the section's own item and also a divider leaf that shows it, since either would
        // leave a dead pointer in the list.
        if (shown == gone || (shown && shown != (SectionInstance*)CB_ERR && ContentOf(shown) == gone))
            SendMessageA(list, CB_DELETESTRING, (WPARAM)item, 0);
    }
    FindRequest& request = instance->request;
    if (request.startSection == gone) request.startSection = nullptr;
    if (request.rightSection == gone) request.rightSection = nullptr;
    // The filter held the pointer itself. With -2 the next FindReadOptions sees a change and takes
    // a new start point.
    if (request.sectionFilter == (intptr_t)gone) request.sectionFilter = -2;
    if (request.state == FIND_STATE_WAITING) request.state = FIND_STATE_CLOSING;
    return PUMP_CONTINUE;
}

LRESULT CALLBACK FindKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    FindInstance* instance = FindInstanceLookup();
    // Bit 31 of lParam is set when a key goes up, so one press gives one search however long F3 is
    // held down.
    const bool released = (lParam & 0x80000000) != 0;
    if (code == HC_ACTION && wParam == VK_F3 && released && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_SHIFT) >= 0) {
        HWND dialog = instance ? instance->dialog : nullptr;
        HWND find = dialog ? GetDlgItem(dialog, FIND_FIND) : nullptr;
        if (find && IsWindowEnabled(find) && IsWindowVisible(dialog) && GetActiveWindow() == dialog) {
            // The mouse click is posted to the button, so the search starts from the message loop
            // after this hook has returned and takes the same way as a real click.
            PostMessageA(find, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(find, WM_LBUTTONUP, 0, 0);
        }
        return 1;
    }
    return CallNextHookEx(instance ? instance->hook : nullptr, code, wParam, lParam);
}

// Connects the instance with its dialog, then fills the controls and sets up hook, result list and
// section handler. On FALSE or an exception FindInner destroys the dialog, and FindOnDestroy
// undoes whatever was already set up, which is why it tests each handle.
BOOL FindInitDialog(HWND dialog, FindInstance* instance) {
    instance->key = (uintptr_t)GetCurrentThread();
    instance->dialog = dialog;
    instance->request.dialog = dialog;
    EnableWindow(GetDlgItem(dialog, FIND_GO_TO), FALSE);
    CheckRadioButton(dialog, FIND_NEW_LIST, FIND_ADD_TO_LIST, FIND_NEW_LIST);
    AppData* app = AppGetData(instance->book);
    if (!app) return UtilRaiseError(1, "FindInitDialog: no book window"), FALSE;
    // 127 characters and the final zero fill the 128 bytes that FindReadOptions copies into.
    SendDlgItemMessageA(dialog, FIND_TEXT, EM_LIMITTEXT, kTextChars - 1, 0);
    char text[kTextChars] = "";
    lstrcpynA(text, app->FindText, sizeof text);
    SetDlgItemTextA(dialog, FIND_TEXT, text);
    const int scope = app->FindDirection == FIND_ONE_SECTION ? FIND_ONE_SECTION : FIND_ALL_SECTIONS;
    CheckRadioButton(dialog, FIND_ONE_SECTION, FIND_ALL_SECTIONS, scope);
    SectionListRequest sections = {};
    sections.control = GetDlgItem(dialog, FIND_SECTIONS);
    sections.selectCurrent = TRUE;
    if (!PumpRaiseEventEvent(instance->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&sections, nullptr, nullptr))
        return FALSE;
    AppFitComboDropDown(dialog, nullptr, FIND_SECTIONS);
    HWND edit = GetDlgItem(dialog, FIND_TEXT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    FindRequest& request = instance->request;
    request.found = 0;
    request.resumePosition = 0;
    // Set before the options are read, so that this first read is sure to note the sections and
    // pages on show.
    request.sectionFilter = -2;
    FindReadOptions(dialog, instance);
    // Without the hook F3 would do nothing: the dialog does not open half made.
    instance->hook = (g_installHook ? g_installHook : SetWindowsHookExA)(WH_KEYBOARD, FindKeyboardHook, nullptr,
                                                                          GetCurrentThreadId());
    if (!instance->hook) return UtilRaiseError(5, "SetWindowsHookEx"), FALSE;
    if (!FindSetUpResultList(dialog, instance)) return FALSE;
    // The first caller word carries the dialog; FindOnSectionGone receives it as data[0].
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)dialog};
    // In front: a section kind answers its own going as handled.
    instance->goneHandler =
        PumpAddEventEvent(instance->book, PUMP_MSG_SECTION_GONE, PUMP_FRONT, words, FindOnSectionGone, nullptr);
    if (!instance->goneHandler) return FALSE;
    FindUpdateButtons(dialog);
    return TRUE;
}

// Undoes FindInitDialog and gives the Find command back to the book. The instance is freed at the
// end, unless a search is still running and needs it.
void FindOnDestroy(HWND dialog, FindInstance* instance) {
    if (instance->hook) UnhookWindowsHookEx(instance->hook);
    instance->hook = nullptr;
    FindClearResults(dialog);
    if (instance->images) ImageList_Destroy(instance->images);
    instance->images = nullptr;
    AppRemoveModeless(dialog);
    HWND book = instance->book;
    if (IsWindow(book)) {
        try {
            if (instance->goneHandler) PumpRemoveEventEvent(book, PUMP_MSG_SECTION_GONE, instance->goneHandler);
            instance->goneHandler = nullptr;
            // The command comes back only while a book is open: the close took it away.
            AppData* app = AppGetData(book);
            // The command can still be registered when the set-up failed, because the message that
            // takes it away is raised only after a successful opening. The test prevents a second
            // registration.
            if (app && app->BookFile && !PumpIsCommandRegistered(book, kFindCommand))
                PumpAddTransientCommandEvent(book, kFindCommand, PUMP_APPEND, nullptr, FindOpenDialog, nullptr,
                                             PUMP_MSG_FIND_OPENED);
        } catch (CTesException*) {
            // A failure with the book's handlers must not stop the rest of the teardown, which
            // still has to free the record.
            UtilClearError();
        }
    }
    instance->dialog = nullptr;
    instance->request.dialog = nullptr;
    if (instance->running) {
        // A search still runs below this message: it ends, and frees the record on its way out.
        instance->destroyed = TRUE;
        instance->request.state = FIND_STATE_CLOSING;
        return;
    }
    FindInstanceFree(instance);
}

INT_PTR CALLBACK FindInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = kHelpFile;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_FIND);
        return HELP_ID_FIND;
    }
    // WM_INITDIALOG brings the instance in lParam; later messages look it up. An instance that
    // belongs to a different dialog, or has none yet, is treated as missing.
    FindInstance* instance = message == WM_INITDIALOG ? (FindInstance*)lParam : FindInstanceLookup();
    if (instance && message != WM_INITDIALOG && instance->dialog != dialog) instance = nullptr;
    switch (message) {
    case WM_INITDIALOG: {
        BOOL ok = FALSE;
        try {
            ok = FindInitDialog(dialog, instance);
        } catch (...) {
            // Destroying the dialog runs FindOnDestroy, which releases the record before the
            // exception travels on.
            DestroyWindow(dialog);
            throw;
        }
        if (!ok) DestroyWindow(dialog);
        // FindInitDialog has already put the focus into the text field. TRUE would let the system
        // move it to the default control.
        return FALSE;
    }
    case WM_DRAWITEM:
        if (wParam == FIND_SECTIONS) return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
        break;
    case WM_MEASUREITEM:
        if (wParam == FIND_SECTIONS) return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        break;
    case WM_NOTIFY: {
        auto* header = (NMHDR*)lParam;
        if (!instance || !header || header->idFrom != FIND_RESULTS) break;
        switch (header->code) {
        case LVN_COLUMNCLICK:
            FindSortResultList(header->hwndFrom, ((NMLISTVIEW*)lParam)->iSubItem, 0, -1);
            InvalidateRect((HWND)SendMessageA(header->hwndFrom, LVM_GETHEADER, 0, 0), nullptr, TRUE);
            return 0;
        case LVN_ITEMCHANGED: FindUpdateGoTo(dialog); return 0;
        case LVN_ITEMACTIVATE: FindGoToResult(dialog); return 0;
        }
        break;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of this wParam itself, so they are masked off. Closing
        // goes through the Close command, so that a waiting search is ended in order and the
        // dialog is not destroyed under it.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dialog, WM_COMMAND, FIND_CLOSE, 0);
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (!instance) break;
        // The command may destroy the dialog and free the instance, so the instance must not be
        // used after this call.
        FindCommand(dialog, instance, wParam);
        return TRUE;
    case WM_DESTROY:
        if (instance) FindOnDestroy(dialog, instance);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK FindOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, FindInner);
}

}  // namespace

// Raises the search in three steps: pass 0, pass 2, then the other-sections message. It returns 1
// as soon as a section ends the search and leaves the request as it is, since the caller then
// closes the dialog. After a full walk it returns 0 with the request reset.
int FindRunSearch(FindInstance* instance) {
    UtilWaitScope busy;
    FindRequest& request = instance->request;
    HWND dialog = instance->dialog;
    if (request.state == FIND_STATE_FIND_ALL && request.newList) FindClearResults(dialog);
    request.pass = 0;
    if (RaiseStep(instance, PUMP_MSG_FIND)) return 1;
    request.pass = 2;
    if (RaiseStep(instance, PUMP_MSG_FIND)) return 1;
    if (RaiseStep(instance, PUMP_MSG_FIND_OTHER)) return 1;
    // Find all goes to a result once the list is complete. Find has already stopped at its hits,
    // so it only tells that the end was reached, and with no hits FindReportNone speaks instead.
    if (request.state == FIND_STATE_FIND_ALL) {
        FindGoToResult(dialog);
    } else if (request.found) {
        UtilMessageBox(dialog, nullptr, nullptr, IDS_FIND_END_OF_BOOK, MB_ICONEXCLAMATION | MB_OK);
    }
    request.resumePosition = 0;
    // The walk is over, so the next search must take its start point from what is on show then,
    // even with an unchanged scope.
    request.sectionFilter = -2;
    request.state = FIND_STATE_IDLE;
    return 0;
}

void FindSetHookInstaller(FindHookInstaller install) { g_installHook = install; }

int FindOpenDialog(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    if (FindInstance* open = FindInstanceLookup()) {
        // Only one Find dialog exists at a time; a second request brings the open one to the
        // front.
        if (open->dialog) SetActiveWindow(open->dialog);
        return PUMP_HANDLED;
    }
    FindInstance* instance = FindInstanceAlloc();
    if (!instance) return PUMP_FAIL;
    // Must be set before the dialog is created, because WM_INITDIALOG already reads the app data
    // through it.
    instance->book = book;
    HWND dialog = UtilCreateDialog(nullptr, "FIND", book, FindOuter, (LPARAM)instance);
    if (!dialog || !IsWindow(dialog)) {
        // A set-up that failed destroyed the dialog, which freed the record, and its error was
        // told as it left the dialog; one that never ran left the record, and the telling, to us.
        if (FindInstanceIsLive(instance)) {
            FindInstanceFree(instance);
            if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilCreateDialog");
        }
        return PUMP_FAIL;
    }
    AppAddModeless(dialog, 0, 0);
    // Ends the transient registration of the Find command that FindOnDestroy later renews. It
    // comes last, so a failed opening leaves the command in place.
    PumpRaiseEventEvent(book, PUMP_MSG_FIND_OPENED, 0, 0, nullptr, nullptr);
    return PUMP_HANDLED;
}
