// The address group dialog "ADDRESSGROUP": a modeless dialog that makes or edits a group
// entry, its name, notes and categories, and its members: address entries of the book,
// linked to the group, and plain typed names kept in the group's own member list.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "address_group_private.h"
#include "address_dialog.h"
#include "address_group_res.h"
#include "app_data.h"
#include "book.h"
#include "book_handlers.h"
#include "bookfile.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "app_state.h"
#include "modeless.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_draw.h"

namespace {

// Holds the state of each group dialog from just before its window is created until Destroy frees
// it. AddrGroupDialogFind searches this list to get from a window handle back to its state.
AddrGroupDialog* g_groups = nullptr;

// Turns a FALSE result into an exception. An error already pending is kept, because it tells more
// than the name in what, which is raised only when nothing is pending.
void Need(BOOL ok, const char* what) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

HWND Item(AddrGroupDialog* g, int id) { return GetDlgItem(g->dialog, id); }

bool HasText(AddrGroupDialog* g, int id) { return GetWindowTextLengthA(Item(g, id)) > 0; }

void UpdateOk(AddrGroupDialog* g) { EnableWindow(Item(g, IDOK), HasText(g, IDC_GROUP_NAME)); }

// A field that is not set reads as 0. The bytes are copied out because the store's pointer need
// not be aligned for a short.
short ReadShort(BackRecord record, int field) {
    const void* value = BackFieldGet(record, field, nullptr);
    short out = 0;
    if (value) memcpy(&out, value, sizeof out);
    return out;
}

// Fills the controls from the record and then the member list, from the book's selection for a new
// group or from the group itself for an existing one. Any failure leaves by exception and ends in
// Inner's WM_INITDIALOG handler.
void Load(AddrGroupDialog* g) {
    if (!g->record) {
        g->record = BackRecCreate(g->section->sectionTable);
        Need(g->record > 0, "BackRecCreate");
    }
    HWND d = g->dialog;
    // The limit matches AddrGroupSave, which reads the name into a buffer of 1001 bytes: 1000
    // characters and the terminating null.
    SendDlgItemMessageA(d, IDC_GROUP_NAME, EM_LIMITTEXT, 1000, 0);
    const char* name = (const char*)BackFieldGet(g->record, ADDR_F_LAST_NAME, nullptr);
    SetDlgItemTextA(d, IDC_GROUP_NAME, name ? name : "");
    const char* notes = (const char*)BackFieldGet(g->record, ADDR_F_NOTES, nullptr);
    SetDlgItemTextA(d, IDC_GROUP_NOTES, notes ? notes : "");
    const char* categories = (const char*)BackFieldGet(g->record, ADDR_F_CATEGORIES, nullptr);
    SendDlgItemMessageA(d, IDC_GROUP_CATEGORIES, UTIL_FIELD_SET_TEXT, 0, (LPARAM)(categories ? categories : ""));
    CheckDlgButton(d, IDC_GROUP_PRIVATE, ReadShort(g->record, ADDR_F_CONFIDENTIAL) ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(Item(g, IDC_GROUP_ADD), FALSE);
    // This has to come before the members are added. AddrGroupAddMember selects its new row and
    // sends LBN_SELCHANGE to the dialog, which enables the button again.
    EnableWindow(Item(g, IDC_GROUP_REMOVE), FALSE);
    if (!BackRecIsStored(g->record)) EnableWindow(Item(g, IDOK), FALSE);
    if (g->isNew) Need(AddrGroupAddSelection(g), "AddrGroupAddSelection");
    else Need(AddrGroupAddMembersOf(g, g->record), "AddrGroupAddMembersOf");
    UpdateOk(g);
}

void Init(HWND dialog, AddrGroupDialog* g) {
    // Set before anything else, because AddrGroupDialogFind matches on this handle and the control
    // notifications sent during the setup look up their state through it.
    g->dialog = dialog;
    AddrCentreDialog(dialog);
    if (!g->isNew) SetWindowTextA(dialog, LoadText(IDS_GROUP_EDIT_CAPTION).c_str());
    HWND categories = Item(g, IDC_GROUP_CATEGORIES);
    Need(SendMessageA(categories, UTIL_FIELD_SETUP, 0x5902, 16) != -1, "category control 601");
    LRESULT list = SendMessageA(categories, UTIL_FIELD_INNER, 0, 0);
    Need(list != -1 && list != 0 && CatFillListBox((HWND)list), "CatFillListBox");
    g->nameEdit = Item(g, IDC_GROUP_TYPED);
    Need(BackNameCheck(g->nameEdit, g->cache, 3328, 0, 0, 0), "BackNameCheck");
    HBITMAP loaded = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDB_GROUP_PICK));
    if (!loaded) UtilRaiseError(6, IDB_GROUP_PICK);
    // The loaded bitmap is deleted at once, while the recoloured one stays in g->bitmap as long as
    // the button shows it. BM_SETIMAGE does not take ownership, so Destroy deletes it.
    g->bitmap = UtilRecolorBitmap(loaded, RGB(255, 0, 255), GetSysColor(COLOR_BTNFACE));
    DeleteObject(loaded);
    if (!g->bitmap) UtilRaiseError(6, IDB_GROUP_PICK);
    SendMessageA(Item(g, IDC_GROUP_PICK), BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)g->bitmap);
    Load(g);
    const char* notesLabel = AddrLabelNth(g->view->fieldLabels, 6);
    const char* categoriesLabel = AddrLabelNth(g->view->fieldLabels, 5);
    SetDlgItemTextA(dialog, IDC_GROUP_NOTES_LABEL, notesLabel ? notesLabel : "");
    SetDlgItemTextA(dialog, IDC_GROUP_CATS_LABEL, categoriesLabel ? categoriesLabel : "");
    g->initialised = TRUE;
    // Focus is set by hand here, which is why Inner answers WM_INITDIALOG with FALSE: TRUE would
    // let the dialog manager move it to its default control.
    SetFocus(Item(g, IDC_GROUP_NAME));
}

// DestroyWindow sends WM_DESTROY before it returns, and Destroy then frees g. No caller may touch
// g after this call.
void Close(AddrGroupDialog* g) {
    g->closing = TRUE;
    DestroyWindow(g->dialog);
}

// Stores the group first and then brings the book's pages up to date. The record is closed only
// after every step has succeeded, so after an exception it is still open for another OK or for
// Cancel.
void Save(AddrGroupDialog* g) {
    Need(PumpRaiseEventEvent(g->book, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != PUMP_FAIL, "5359");
    UtilWaitScope busy;
    Need(AddrGroupSave(g, FALSE), "AddrGroupSave");
    // The stored count is dropped before the page count event is raised for this section, since
    // the group's changed text or members can alter its pages.
    g->section->pageCount = -1;
    Need(PumpRaiseEventEvent(g->book, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)g->section, nullptr, nullptr) != PUMP_FAIL,
         "5436");
    bool tolerated = false;
    {
        // The group is already written here, so an error caught by the trap does not fail the
        // save. It is cleared and the page turn below is skipped. A refresh that fails without a
        // trapped error still throws.
        UtilTrap trap(127);
        BOOL refreshed = BookRefreshSectionPage(g->book, g->section, -1);
        tolerated = trap.Hits() > 0;
        if (!refreshed && !tolerated) Need(FALSE, "BookRefreshSectionPage");
        if (tolerated) UtilClearError();
    }
    long position = BackRecGetPos(g->record, g->view->sortIndex);
    if (position > 0 && !tolerated && g->view->options.turnAfterEdit) {
        int page = AddrEntryPage(g->view, g->record);
        Need(page != -1, "AddrEntryPage");
        Need(BookTurnTo(g->book, 8200, g->section, page, page % 2 == 0), "BookTurnTo");
        BookSelectEntry(g->book, g->record);
    }
    BackRecClose(g->record, 0);
    // Zero tells Destroy that there is nothing left to revert, unlock or close. Without it Destroy
    // would use the closed handle again.
    g->record = 0;
}

void OnOk(AddrGroupDialog* g) {
    try {
        Save(g);
    } catch (CTesException* e) {
        // The group stays as it was stored; the dialog stays open with the user's work.
        UtilReportError(g->dialog, e, -1);
        UtilClearError();
        return;
    }
    Close(g);
}

// Runs on WM_DESTROY, which a parent window gets before its children are destroyed, so the list
// boxes can still be asked for the data attached to their rows.
void Destroy(AddrGroupDialog* g) {
    if (g->record > 0) {
        // A record still open here was not saved to the end, as after Cancel, so its unsaved field
        // changes are dropped before it is closed.
        BackRecRevert(g->record);
        if (BackRecIsLocked(g->record)) BackRecUnlock(g->record);
        BackRecClose(g->record, 0);
        g->record = 0;
    }
    LRESULT list = SendDlgItemMessageA(g->dialog, IDC_GROUP_CATEGORIES, UTIL_FIELD_INNER, 0, 0);
    if (list && list != -1) CatReleaseListItems((HWND)list);
    AddrGroupClearMembers(g);
    // The picker was created with g and the cache, and its callback writes to g, so it has to go
    // before either is released.
    if (g->picker && IsWindow(g->picker)) DestroyWindow(g->picker);
    PumpRaiseEventEvent(g->book, PUMP_MSG_SECTION_IDLE, 0, (LPARAM)g->section, nullptr, nullptr);
    if (g->bitmap) DeleteObject(g->bitmap);
    if (g->cache) BackDirCacheClose(g->cache);
    AppRemoveModeless(g->dialog);
    // Unlinked before it is freed, so that AddrGroupDialogFind cannot return a dead pointer.
    PumpListUnlink(&g_groups, g);
    free(g);
}

// Failures leave as exceptions, which Inner reports. OK, Cancel and the picker can each end with g
// freed, so nothing may use g after those calls.
void Command(AddrGroupDialog* g, int id, int code) {
    // Comes before the switch because g may be gone after it. The sending control does not matter,
    // as UpdateOk reads the name field afresh; 0x300 is EN_CHANGE.
    if (code == 0x300 || code == 5) UpdateOk(g);
    switch (id) {
    case IDOK:
        if (code == BN_CLICKED) OnOk(g);
        return;
    case IDCANCEL:
        if (code == BN_CLICKED) Close(g);
        return;
    case IDC_GROUP_REMOVE:
        if (code == BN_CLICKED) AddrGroupRemoveSelected(g);
        return;
    case IDC_GROUP_REMOVE_ALL:
        if (code == BN_CLICKED) {
            AddrGroupClearMembers(g);
            EnableWindow(Item(g, IDC_GROUP_REMOVE), FALSE);
            SetFocus(Item(g, IDC_GROUP_MEMBERS));
        }
        return;
    case IDC_GROUP_MEMBERS:
        // AddrGroupAddMember sends this notification itself, since LB_SETCURSEL does not raise
        // one. Remove is enabled only if a row is really selected.
        if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) &&
            SendMessageA(Item(g, IDC_GROUP_MEMBERS), LB_GETCURSEL, 0, 0) != LB_ERR)
            EnableWindow(Item(g, IDC_GROUP_REMOVE), TRUE);
        return;
    case IDC_GROUP_ADD:
        if (code == BN_CLICKED) Need(AddrGroupAddTypedName(g), "AddrGroupAddTypedName");
        return;
    case IDC_GROUP_PICK:
        if (code == BN_CLICKED) AddrGroupRunPicker(g);
        return;
    case IDC_GROUP_TYPED:
        // AddrGroupAddTypedName empties this field when it is done, which disables Add again.
        if (code == EN_CHANGE) EnableWindow(Item(g, IDC_GROUP_ADD), HasText(g, IDC_GROUP_TYPED));
        return;
    }
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number comes from a call at run time, so it cannot be a case label in the
    // switch.
    if (message == UtilGetHelpMessage()) {
        AddrGroupDialog* g = AddrGroupDialogFind(dialog);
        return UtilAnswerDialogHelp(dialog, lParam, g && !g->isNew ? HELP_ID_GROUP_STORED : HELP_ID_GROUP_NEW);
    }
    switch (message) {
    case WM_INITDIALOG: {
        // The state comes from the creation parameter, because g->dialog is not set yet and
        // AddrGroupDialogFind would not find it.
        auto* g = (AddrGroupDialog*)lParam;
        try {
            Init(dialog, g);
        } catch (CTesException* e) {
            // When stopped is set, the user has just answered No to the question about a missing
            // member, so no second message follows.
            if (!g->stopped) UtilReportError(GetParent(dialog), e, -1);
            UtilClearError();
            // A member list that could not be loaded cancels the dialog, as the user's No does.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return FALSE;
    }
    case WM_MEASUREITEM:
        // Windows can send this before WM_INITDIALOG for a fixed-height owner-drawn list, so the
        // handler works without the dialog's state.
        if (((MEASUREITEMSTRUCT*)lParam)->CtlType == ODT_LISTBOX) {
            CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (((DRAWITEMSTRUCT*)lParam)->CtlType == ODT_LISTBOX) {
            CatDrawListItem(dialog, (const DRAWITEMSTRUCT*)lParam);
            return TRUE;
        }
        break;
    case WM_COMMAND: {
        AddrGroupDialog* g = AddrGroupDialogFind(dialog);
        if (!g) break;
        try {
            Command(g, LOWORD(wParam), HIWORD(wParam));
        } catch (CTesException* e) {
            // Uses the window handle and not g, which the command may have freed.
            UtilReportError(dialog, e, -1);
            UtilClearError();
        }
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off: 0xF063
        // becomes 0xF060, which is SC_CLOSE.
        if ((wParam & 0xfff0) == SC_CLOSE) {
            if (AddrGroupDialog* g = AddrGroupDialogFind(dialog)) {
                Close(g);
                return TRUE;
            }
        }
        break;
    case WM_DESTROY:
        if (AddrGroupDialog* g = AddrGroupDialogFind(dialog)) Destroy(g);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK GroupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

// The section the command means: the one its handler was bound for, unless the book shows
// another Address section, whose own handler answers.
SectionInstance* CommandSection(HWND book, SectionInstance* own) {
    // The right page is asked first, so it wins when both pages show an Address section.
    for (SectionInstance* shown : {BookGetRightSection(book), BookGetLeftSection(book)})
        if (shown && shown->type == ADDR_TABLE_TYPE) return shown;
    return own;
}

}  // namespace

// Climbs from the window through its parents or owners, so a control or an owned window also leads
// to its dialog. A state whose window has not reached WM_INITDIALOG has no handle and is passed
// over.
AddrGroupDialog* AddrGroupDialogFind(HWND window) {
    for (HWND walk = window; walk; walk = GetParent(walk))
        for (AddrGroupDialog* g = g_groups; g; g = g->next)
            if (g->dialog && g->dialog == walk) return g;
    return nullptr;
}

// Serves two kinds of message: an open request, which names the section and entry, and a command,
// which starts a new group in the section CommandSection picks. PUMP_CONTINUE leaves the message
// to other handlers.
int AddrGroupDialogOpen(PumpMsg* msg, uintptr_t* data) {
    if (!msg) return PUMP_CONTINUE;
    HWND book = msg->window;
    SectionInstance* own = data ? (SectionInstance*)data[0] : nullptr;
    SectionInstance* section = nullptr;
    BackRecord record = 0;
    if (msg->message == PUMP_MSG_OPEN_ENTRY) {
        auto* request = (SectionOpenEntryRequest*)msg->lParam;
        if (!request || !request->section) return PUMP_CONTINUE;
        section = request->section;
        record = (BackRecord)request->entry;
    } else {
        section = CommandSection(book, own);
        // With several Address sections in the book, only the handler bound to the chosen section
        // goes on, so one command does not open a dialog for each.
        if (own && section != own) return PUMP_CONTINUE;
    }
    AddrViewState* view = AddrGetViewState(section);
    if (!view) return PUMP_CONTINUE;
    AddrGroupDialog* g = nullptr;
    try {
        g = (AddrGroupDialog*)calloc(1, sizeof(AddrGroupDialog));
        if (!g) UtilRaiseError(3, (int)sizeof(AddrGroupDialog));
        // Linked before the window exists, because WM_INITDIALOG runs inside UtilCreateDialog and
        // the messages it causes look the state up in this list.
        Need(PumpListInsertAfter(&g_groups, g, nullptr), "PumpListInsertAfter");
        g->book = book;
        g->section = section;
        g->view = view;
        g->record = record;
        // Decided now, because Load later puts a fresh record into g->record and a zero handle no
        // longer marks a new group.
        g->isNew = record == 0;
        AppData* app = AppGetData(book);
        g->cache = app ? BackDirCacheOpen(app->StoreSession) : nullptr;
        HWND window = UtilCreateDialog(nullptr, "ADDRESSGROUP", book, GroupDialogProc, (LPARAM)g);
        if (!window || !IsWindow(window)) {
            // A dialog that ended during its start has freed its state already.
            for (AddrGroupDialog* walk = g_groups; walk; walk = walk->next)
                if (walk == g) {
                    if (g->cache) BackDirCacheClose(g->cache);
                    PumpListUnlink(&g_groups, g);
                    free(g);
                    break;
                }
            // The state is freed by now, either in the loop above or by Destroy, so the handler
            // below must not free it again.
            g = nullptr;
            UtilRaiseError(5, "UtilCreateDialog");
        }
        AppAddModeless(window, (uintptr_t)section, (uintptr_t)record);
        ShowWindow(window, SW_SHOW);
        // The open dialog keeps a given group's reference until it closes.
        return record ? PUMP_CONTINUE : PUMP_HANDLED;
    } catch (CTesException*) {
        if (g) {
            if (g->cache) BackDirCacheClose(g->cache);
            PumpListUnlink(&g_groups, g);
            free(g);
        }
        // Unlike the dialog's own handlers, this one neither reports nor clears the error, which
        // is left for whoever raised the message.
        return PUMP_FAIL;
    }
}
