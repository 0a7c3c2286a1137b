// The book's categories command: the "CATEGORY" dialog, where categories are added with a
// symbol, given another symbol, renamed (through "RENAMECATEGORY") and deleted. Every
// change is stored at once and carried into the entries; there is nothing to undo.
#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book_settings_res.h"
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "category_dialog_private.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "app_state.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

// These two numbers are the help topics the two dialog procedures hand to UtilAnswerDialogHelp
// when the help message arrives.
const int kHelpCategory = 320;
const int kHelpRename = 700;
// Bounds what the user can type in either name box; EM_LIMITTEXT does not restrict text set by the
// program, such as the joined names OnSelected writes.
const int kNameLimit = 128;
// Read bound for the names box; with its terminator it just fills the 256-byte name buffer of
// OnRename.
const int kTextLimit = 255;
// 1 + 8 * 11 = 89, so valid symbol numbers run from 0 to 88; a larger sheet needs this and the
// CAT_SYMBOL sizes changed together.
const int kSymbolCount = 89;  // none, then the sheet's 88 symbols
const int kSymbolSheet = 120; // stock index of the symbol sheet

// State of one running category dialog, living on the stack of CatRunCategoryListDialog. The node
// must stay the first member, because Find casts the node pointer it gets back straight to this
// type.
struct CategoryDialog {
    CatDialogNode node;
    HWND book;
    // Together with typing this breaks the loop between edit box and list: each handler changes
    // the other control, and while either flag is set neither handler answers the notifications
    // that follow.
    bool selecting; // a selection change is being carried into the edit box
    bool typing;    // typed text is being carried into the list
};

// One run of the rename dialog. As above, the node has to stay first for the cast in FindRename.
struct CategoryRenameRequest {
    CatDialogNode node;
    // Belongs to the caller and is written while the user types, so after Cancel it may hold a
    // half-edited name; go by confirmed, not by the text.
    char* name; // 256 bytes: the current name in, the new one out
    int confirmed;
};

CatDialogNode* g_dialogs = nullptr;
CatDialogNode* g_renames = nullptr;

CategoryDialog* Find(HWND dialog) { return (CategoryDialog*)CatDialogFind(g_dialogs, dialog); }

// Accepts a text that has at least one character and does not start with a blank: "Work" passes,
// "" and " Work" do not. Only the first character counts, so later names in a joined text may have
// leading blanks.
bool Valid(const std::string& text) { return !text.empty() && text[0] != ' '; }

BackTable Table(HWND book) {
    AppData* app = AppGetData(book);
    return app ? app->CategoriesTable : 0;
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CAT_LIST); }

// The record stays owned by the list item; callers borrow it. LB_ERR is turned into 0 so that one
// test for a null record covers a bad index too.
BackRecord ItemRecord(HWND list, int item) {
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, (WPARAM)item, 0);
    return data == LB_ERR ? 0 : (BackRecord)data;
}

// The combo's item data is the symbol number itself, put there by FillList. No selection gives 0,
// which is the "none" symbol.
WORD ChosenSymbol(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_CAT_SYMBOL);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return 0;
    LRESULT data = SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0);
    return data == CB_ERR ? 0 : (WORD)data;
}

// Uses the symbol as the item index, which holds because FillList adds 0 to 88 in that order.
// Numbers past the end show as none. CB_SETCURSEL sends no CBN_SELCHANGE, so showing a symbol
// never stores it.
void ShowSymbol(HWND dialog, WORD symbol) {
    SendMessageA(GetDlgItem(dialog, IDC_CAT_SYMBOL), CB_SETCURSEL, symbol < kSymbolCount ? symbol : 0, 0);
}

// A null record, a missing field and a stored 0 all come back as 0, so callers can't tell them
// apart and show "none" for each.
WORD RecordSymbol(BackRecord record) {
    int absent = 0;
    const void* value = record ? BackFieldGet(record, CAT_FIELD_SYMBOL, &absent) : nullptr;
    return value && !absent ? *(const WORD*)value : 0;
}

// Locks, sets and writes the record in that order. The lock is given back only if the record still
// reports one, on the failure path as well as after a successful write.
BOOL WriteSymbol(BackRecord record, WORD symbol) {
    if (BackRecLock(record) != 1) return FALSE;
    if (!BackFieldSet(record, CAT_FIELD_SYMBOL, &symbol, 1) || !BackRecWrite(record, 1)) {
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        return FALSE;
    }
    if (BackRecIsLocked(record)) BackRecUnlock(record);
    return TRUE;
}

// Walks the table in name order and leaves each listed record open as its item's data;
// CatReleaseListItems closes them when the dialog ends. A record that didn't make it into the list
// is closed here at once.
BOOL FillList(HWND dialog, BackTable table) {
    HWND list = List(dialog);
    HWND combo = GetDlgItem(dialog, IDC_CAT_SYMBOL);
    if (!table) return FALSE;
    for (BackRecord r = BackRecOpenAt(table, CAT_FIELD_NAME, BACK_POS_FIRST);;
         r = BackRecOpenAt(table, CAT_FIELD_NAME, BACK_POS_NEXT)) {
        // -1 is a failed open and 0 the end of the table, so the two must be tested apart before
        // the record is used.
        if (r == -1) return FALSE;
        if (!r) break;
        int absent = 0;
        const char* name = (const char*)BackFieldGet(r, CAT_FIELD_NAME, &absent);
        if (!name || absent) {
            BackRecClose(r, 0);
            return FALSE;
        }
        LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
        if (item < 0) {
            BackRecClose(r, 0);
            return FALSE;
        }
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)r);
    }
    // The number is passed where a string pointer would go: the combo is owner-drawn and keeps the
    // value as item data, which ChosenSymbol and DrawSymbolItem read back.
    for (int symbol = 0; symbol < kSymbolCount; ++symbol) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)symbol);
    return TRUE;
}

// Derives the combo and the buttons from the list selection and the text, so it has to run after
// both have been brought in line with each other.
void UpdateButtons(HWND dialog, CategoryDialog* state) {
    HWND list = List(dialog);
    const std::vector<int> selected = CatListSelected(list);
    // The first selected item decides the symbol shown. When typing matches no item this puts the
    // combo back to none, so a symbol for a new name has to be picked after the name is typed.
    ShowSymbol(dialog, selected.empty() ? 0 : RecordSymbol(ItemRecord(list, selected[0])));
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    const bool valid = Valid(text);
    EnableWindow(GetDlgItem(dialog, IDOK), valid);
    // One unknown name is enough to enable Add; AddNames skips the names that exist already.
    bool someNew = false;
    if (valid)
        for (const std::string& name : CatSplitNames(text.c_str(), UtilGetListSeparator()))
            someNew = someNew || !CatExists(state->book, name.c_str());
    EnableWindow(GetDlgItem(dialog, IDC_CAT_ADD), someNew);
    // Rename needs a selection whose every name equals the whole text. With "Home" selected and
    // "Home" in the box it is enabled; with "Home" and "Work" selected the box holds the joined
    // names, neither item equals that, and it is disabled.
    bool renames = !selected.empty();
    for (int item : selected) renames = renames && CatListItemName(list, item) == text;
    EnableWindow(GetDlgItem(dialog, IDC_CAT_RENAME), renames);
    EnableWindow(GetDlgItem(dialog, IDC_CAT_DELETE), !selected.empty());
}

// Stores the window in the node first: until then Find can't match this dialog, and WM_COMMAND
// messages go to the default procedure.
BOOL InitDialog(HWND dialog, CategoryDialog* state) {
    state->node.dialog = dialog;
    SendDlgItemMessageA(dialog, IDC_CAT_NAMES, EM_LIMITTEXT, kNameLimit, 0);
    // A fill that stops early still opens the dialog, only without symbols to choose.
    FillList(dialog, Table(state->book));
    ShowSymbol(dialog, 0);
    for (int id : {IDC_CAT_RENAME, IDC_CAT_ADD, IDC_CAT_DELETE, IDOK}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    UpdateButtons(dialog, state);
    state->selecting = state->typing = false;
    return TRUE;
}

// Carries typed text into the list: an item with exactly this name becomes the only selected one,
// otherwise the selection is cleared.
void OnTyped(HWND dialog, CategoryDialog* state) {
    // Done ahead of the flag test, so the symbol combo also follows text that OnSelected puts into
    // the box.
    EnableWindow(GetDlgItem(dialog, IDC_CAT_SYMBOL), Valid(CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit)));
    if (state->selecting || state->typing) return;
    // Set before the list is touched and cleared after UpdateButtons, so a selection notification
    // in between can't rewrite the text the user is typing.
    state->typing = true;
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    const int item = CatListFind(List(dialog), text.c_str(), false);
    if (item >= 0) CatListSelectOnly(List(dialog), item);
    else CatListClearSelection(List(dialog));
    UpdateButtons(dialog, state);
    state->typing = false;
}

// Carries a changed selection into the text. Setting the text raises EN_CHANGE at once; without
// the flag OnTyped would look up a joined text such as "Home" plus "Work" as one name, find no
// item and clear the selection just made.
void OnSelected(HWND dialog, CategoryDialog* state) {
    if (state->selecting || state->typing) return;
    state->selecting = true;
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    SetDlgItemTextA(dialog, IDC_CAT_NAMES,
                    CatRebuildNames(text.c_str(), UtilGetListSeparator(), CatListItems(List(dialog))).c_str());
    UpdateButtons(dialog, state);
    state->selecting = false;
}

// Draws the shown pages again so a changed symbol shows on them.
void RefreshShownPages(HWND book) {
    // With no section shown, ok stays true and the deferred refresh is still posted. A failed page
    // refresh stops the rest, including that post.
    AppData* app = AppGetData(book);
    if (!app) return;
    UtilWaitScope busy;
    bool ok = true;
    if (app->LeftSection) ok = BookRefreshSectionPage(book, app->LeftSection, -1) != 0;
    if (ok && app->RightSection) ok = BookRefreshSectionPage(book, app->RightSection, -1) != 0;
    if (ok) BookPostDeferredRefresh(book);
}

// Stores the new symbol at once, for the first selected item only. With nothing selected it
// returns false and the choice just waits in the combo, where AddNames picks it up.
bool OnSymbolChosen(HWND dialog, CategoryDialog* state) {
    HWND list = List(dialog);
    const std::vector<int> selected = CatListSelected(list);
    if (selected.empty()) return false;
    BackRecord record = ItemRecord(list, selected[0]);
    if (!record || !WriteSymbol(record, ChosenSymbol(dialog))) return false;
    // Only the changed row is redrawn; its item data is the same record, so CatDrawListItem reads
    // the new symbol from it.
    RECT item = {};
    if (SendMessageA(list, LB_GETITEMRECT, (WPARAM)selected[0], (LPARAM)&item) != LB_ERR)
        InvalidateRect(list, &item, TRUE);
    RefreshShownPages(state->book);
    return true;
}

// Creates a category for every name of the text the table lacks; the first name added, or
// -1, in *first.
bool AddNames(HWND dialog, CategoryDialog* state, int* first) {
    // Set up front so that every early return leaves -1 and OnAdd selects nothing.
    if (first) *first = -1;
    BackTable table = Table(state->book);
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    // Read once before the loop: all names added in one go get the same symbol.
    const WORD symbol = ChosenSymbol(dialog);
    std::string added;
    for (const std::string& name : CatSplitNames(text.c_str(), UtilGetListSeparator())) {
        // Checked name by name, after the earlier names of the same text have been written.
        // Existing categories are passed over without touching their symbol.
        if (CatExists(state->book, name.c_str())) continue;
        BackRecord record = BackRecCreate(table);
        if (!record || record == -1) return false;
        if (!BackFieldSet(record, CAT_FIELD_NAME, name.c_str(), -1) ||
            !BackFieldSet(record, CAT_FIELD_SYMBOL, &symbol, 1) || !BackRecWrite(record, 1)) {
            // No list item holds the record yet, so it has to be closed here. Names added before
            // this one stay in the table and in the list.
            BackRecClose(record, 0);
            return false;
        }
        LRESULT item = SendMessageA(List(dialog), LB_ADDSTRING, 0, (LPARAM)name.c_str());
        if (item < 0) {
            BackRecClose(record, 0);
            return false;
        }
        // From here the list item owns the open record, and CatReleaseListItems closes it.
        SendMessageA(List(dialog), LB_SETITEMDATA, (WPARAM)item, (LPARAM)record);
        if (added.empty()) added = name;
    }
    // Later names may have moved the first one down the sorted list.
    if (first && !added.empty()) *first = CatListFind(List(dialog), added.c_str(), false);
    return true;
}

// Selects the first new category after adding. The notification then runs OnSelected, which
// rebuilds the text: after adding "Gym" and "Home" only Gym is selected, so Home, now an
// unselected item, leaves the box.
bool OnAdd(HWND dialog, CategoryDialog* state) {
    int first = -1;
    const bool ok = AddNames(dialog, state, &first);
    SetFocus(List(dialog));
    // Stays -1 when nothing was new or when adding failed part way; selection and text are then
    // left alone.
    if (first >= 0) {
        CatListSelectOnly(List(dialog), first);
        CatListNotifySelection(dialog, IDC_CAT_LIST);
    }
    return ok;
}

// Ends a table update, committing only what succeeded, also when an error escapes.
struct TableUpdate {
    BackTable table;
    // Starts false, so each early return and each exception ends the bracket without commit; only
    // a path that sets it true commits.
    bool ok = false;
    bool began;
    explicit TableUpdate(BackTable t) : table(t), began(BackTableBeginWrite(t) != FALSE) {}
    ~TableUpdate() {
        // A bracket that never began must not be ended, hence the test.
        if (began) BackTableEndWrite(table, ok ? 1 : 0);
    }
};

// Renames the first selected category in the table, then in the entries, then in the list. The
// update bracket is open from before the rename dialog until return, so a failure in the table or
// in the entries ends it uncommitted.
bool OnRename(HWND dialog, CategoryDialog* state) {
    const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
    if (!Valid(text)) return false;
    TableUpdate update(Table(state->book));
    if (!update.began) return false;
    char name[256] = "";
    lstrcpynA(name, text.c_str(), sizeof name);
    int confirmed = 0;
    // 0 means the dialog could not run. After Cancel the result is 2 and confirmed keeps the 0 set
    // above, which leads to the return below without any edit.
    const int ran = CatRunRenameDialog(dialog, name, &confirmed);
    if (ran == 0) return false;
    if (!confirmed) return update.ok = true;
    HWND list = List(dialog);
    const std::vector<int> selected = CatListSelected(list);
    if (selected.empty()) return false;
    BackRecord record = ItemRecord(list, selected[0]);
    // Taken while the item still has its old text; CatRenameInEntries needs it to find the entries
    // to change.
    const std::string old = CatListItemName(list, selected[0]);
    const WORD symbol = ChosenSymbol(dialog);
    if (!record || BackRecLock(record) != 1) return false;
    if (!BackFieldSet(record, CAT_FIELD_NAME, name, -1) || !BackFieldSet(record, CAT_FIELD_SYMBOL, &symbol, 1) ||
        !BackRecWrite(record, 1)) {
        if (BackRecIsLocked(record)) BackRecUnlock(record);
        return false;
    }
    if (BackRecIsLocked(record)) BackRecUnlock(record);
    if (!CatRenameInEntries(state->book, old.c_str(), name)) return false;
    // The item is removed and added again so that the sorted list places the new name. Deleting it
    // does not close the record, and the same open record is attached to the new item.
    SendMessageA(list, LB_DELETESTRING, (WPARAM)selected[0], 0);
    LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name);
    if (item < 0) return false;
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)item, (LPARAM)record);
    SetDlgItemTextA(dialog, IDC_CAT_NAMES, name);
    CatListSelectOnly(list, (int)item);
    CatListNotifySelection(dialog, IDC_CAT_LIST);
    UpdateButtons(dialog, state);
    return update.ok = true;
}

// Asks about each selected category on its own. A declined one is stepped over, a confirmed one
// leaves the entries first, then the table, then the list.
bool OnDelete(HWND dialog, CategoryDialog* state) {
    if (!Valid(CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit))) return false;
    const int mode = BackGetStoreMode();
    TableUpdate update(Table(state->book));
    if (!update.began) return false;
    HWND list = List(dialog);
    // The count is read on each pass because deleting a row shortens the list.
    for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0);) {
        if (SendMessageA(list, LB_GETSEL, (WPARAM)i, 0) <= 0) {
            ++i;
            continue;
        }
        const std::string name = CatListItemName(list, i);
        // Store mode 2 asks with its own question text and box style.
        const int answer = mode == 2 ? UtilMessageBox(nullptr, nullptr, nullptr, IDS_CAT_DELETE_LOCAL, 0x34, name.c_str())
                                     : UtilMessageBox(nullptr, nullptr, nullptr, IDS_CAT_DELETE, 4, name.c_str());
        if (answer != IDYES) {
            ++i;
            continue;
        }
        UtilWaitScope busy;
        BackRecord record = ItemRecord(list, i);
        // Entries come before the record, so a failure here leaves the category itself in place
        // and the bracket ends without commit.
        if (!CatRemoveFromEntries(state->book, name.c_str())) return false;
        if (!record || BackRecLock(record) != 1) return false;
        if (!BackRecDelete(record)) {
            if (BackRecIsLocked(record)) BackRecUnlock(record);
            return false;
        }
        // LB_DELETESTRING drops only the item data, not the record behind it, so the record is
        // closed before its row goes.
        BackRecClose(record, 0);
        SendMessageA(list, LB_DELETESTRING, (WPARAM)i, 0);
        i = 0;
    }
    SetDlgItemTextA(dialog, IDC_CAT_NAMES, "");
    ShowSymbol(dialog, 0);
    UpdateButtons(dialog, state);
    SetFocus(list);
    SendMessageA(list, LB_SETCARETINDEX, 0, FALSE);
    return update.ok = true;
}

// Stores the chosen symbol when the whole text names one item, then adds the names that are new. A
// joined text normally matches no item, so item is -1 and only the adding takes place. If storing
// the symbol fails, nothing is added.
void OnOk(HWND dialog, CategoryDialog* state) {
    try {
        const std::string text = CatDialogText(dialog, IDC_CAT_NAMES, kTextLimit);
        const int item = CatListFind(List(dialog), text.c_str(), false);
        bool ok = item < 0 || WriteSymbol(ItemRecord(List(dialog), item), ChosenSymbol(dialog));
        // No item needs selecting in a closing dialog, so the first name isn't asked for, and the
        // result doesn't keep the dialog open.
        if (ok) AddNames(dialog, state, nullptr);
    } catch (CTesException*) {
        // The dialog ends with OK whatever was stored; the error is reported by the wrapper.
        CatReleaseListItems(List(dialog));
        EndDialog(dialog, IDOK);
        throw;
    }
    // The records are reachable only through the list's item data, so they must be closed while
    // the list box still exists.
    CatReleaseListItems(List(dialog));
    EndDialog(dialog, IDOK);
}

// Paints one row of the symbol combo: the background, then either the centred "none" text for 0 or
// the centred symbol cell, and the focus frame last so that nothing covers it.
void DrawSymbolItem(HWND dialog, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    // An item id of -1 stands for a combo with no item to show, so item data would mean nothing.
    if (item->itemID == (UINT)-1) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (selected) {
        FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        // Asks the dialog for the list background as the system would; a null answer falls back to
        // the window colour.
        HBRUSH brush = (HBRUSH)SendMessageA(GetParent(item->hwndItem), WM_CTLCOLORLISTBOX, (WPARAM)dc,
                                            (LPARAM)item->hwndItem);
        FillRect(dc, &item->rcItem, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    }
    const WORD symbol = (WORD)item->itemData;
    if (symbol == 0) {
        HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
        DcSelect chosen(dc, font ? font : (HFONT)GetStockObject(SYSTEM_FONT));
        const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        if (char* none = AppLoadString(UtilGetResourceModule(), IDS_CAT_NONE)) {
            RECT box = item->rcItem;
            DrawTextA(dc, none, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            LocalFree(none);
        } else {
            // A string that can't be loaded leaves the row blank, and its error is cleared so it
            // isn't reported later.
            UtilClearError();
        }
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldText);
    } else {
        HWND book = BookGetWindow(dialog);
        HBITMAP sheet = (HBITMAP)BookGetStockObject(book, kSymbolSheet, 0);
        BITMAP info = {};
        HDC memory = BookGetMemoryDC(book);
        SIZE cell = {};
        POINT from = {};
        if (sheet && memory && GetObjectA(sheet, sizeof info, &info)) {
            CatSymbolCellSize(info.bmWidth, info.bmHeight, &cell);
            // For symbol 10 the origin is column 9 mod 8 = 1, row 9 div 8 = 1, that is (cell.cx,
            // cell.cy) on the sheet.
            if (CatSymbolCellOrigin(symbol, cell, &from)) {
                DcSelect picture(memory, sheet);
                const int left = item->rcItem.left + (item->rcItem.right - item->rcItem.left - cell.cx) / 2;
                const int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - cell.cy) / 2;
                // The cell's top-left pixel gives the transparent colour, so that corner has to be
                // background in every symbol; the sheet must be selected into the memory DC when
                // it is read.
                UtilTransparentBlt(dc, left, top, cell.cx, cell.cy, memory, from.x, from.y,
                                   GetPixel(memory, from.x, from.y));
            }
        }
    }
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}

INT_PTR CALLBACK CategoryInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number comes from a call, so it can't be a case label and is tested ahead
    // of the switch.
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpCategory);
    switch (message) {
    case WM_MEASUREITEM:
        // Fixed-height owner-drawn controls ask for their size before WM_INITDIALOG, so this must
        // work without the dialog's state. List and combo share the same height.
        CatMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DRAWITEM: {
        auto* item = (const DRAWITEMSTRUCT*)lParam;
        if (item->CtlID == IDC_CAT_SYMBOL) DrawSymbolItem(dialog, item);
        else CatDrawListItem(dialog, item);
        return TRUE;
    }
    case WM_INITDIALOG: {
        auto* state = (CategoryDialog*)lParam;
        // Ending with -1 makes CatRunCategoryListDialog report 0, the same as a dialog that could
        // not be created.
        if (!state || !InitDialog(dialog, state)) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND: {
        CategoryDialog* state = Find(dialog);
        if (!state) break;
        bool changed = false;
        switch (LOWORD(wParam)) {
        case IDC_CAT_NAMES:
            if (HIWORD(wParam) == EN_CHANGE) OnTyped(dialog, state);
            return TRUE;
        case IDC_CAT_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) OnSelected(dialog, state);
            return TRUE;
        case IDC_CAT_SYMBOL:
            if (HIWORD(wParam) == CBN_SELCHANGE) changed = OnSymbolChosen(dialog, state);
            break;
        case IDC_CAT_ADD: changed = OnAdd(dialog, state); break;
        case IDC_CAT_RENAME: changed = OnRename(dialog, state); break;
        case IDC_CAT_DELETE: changed = OnDelete(dialog, state); break;
        case IDOK: OnOk(dialog, state); return TRUE;
        case IDCANCEL:
            // Undoes nothing: the changes were stored as they were made, and only the open records
            // are released.
            CatReleaseListItems(List(dialog));
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default: return FALSE;
        }
        // Reached by the four commands that store changes, and only when they answer true; from
        // then on Cancel can't take anything back, and its label says so.
        if (changed) CatRelabelCancel(dialog);
        return TRUE;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CategoryOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, CategoryInner);
}

CategoryRenameRequest* FindRename(HWND dialog) { return (CategoryRenameRequest*)CatDialogFind(g_renames, dialog); }

INT_PTR CALLBACK RenameInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) return UtilAnswerDialogHelp(dialog, lParam, kHelpRename);
    switch (message) {
    case WM_INITDIALOG: {
        auto* request = (CategoryRenameRequest*)lParam;
        if (!request) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        // Set before the edit box is filled, because filling it sends a WM_COMMAND that looks the
        // request up by this window.
        request->node.dialog = dialog;
        SendDlgItemMessageA(dialog, IDC_CAT_NEW_NAME, EM_LIMITTEXT, kNameLimit, 0);
        SetDlgItemTextA(dialog, IDC_CAT_OLD_NAME, request->name);
        SetDlgItemTextA(dialog, IDC_CAT_NEW_NAME, request->name);
        return TRUE;
    }
    case WM_COMMAND: {
        CategoryRenameRequest* request = FindRename(dialog);
        if (!request) break;
        switch (LOWORD(wParam)) {
        case IDC_CAT_NEW_NAME: {
            // Runs for any notification of the edit box, not just changes, and copies the text
            // straight into the caller's 256-byte buffer. OK is available only for a name that
            // Valid accepts.
            GetDlgItemTextA(dialog, IDC_CAT_NEW_NAME, request->name, 256);
            EnableWindow(GetDlgItem(dialog, IDOK), Valid(request->name));
            return TRUE;
        }
        case IDOK:
            GetDlgItemTextA(dialog, IDC_CAT_NEW_NAME, request->name, 256);
            // A name already in use keeps the dialog open, with the whole text selected for
            // retyping; confirmed stays 0 until a free name is accepted.
            if (CatExists(dialog, request->name)) {
                UtilMessageBox(BookGetWindow(dialog), nullptr, nullptr, IDS_CAT_EXISTS, 0, request->name);
                SetFocus(dialog);
                HWND edit = GetDlgItem(dialog, IDC_CAT_NEW_NAME);
                SetFocus(edit);
                SendMessageA(edit, EM_SETSEL, 0, -1);
                return TRUE;
            }
            request->confirmed = 1;
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            request->confirmed = 0;
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK RenameOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, RenameInner);
}

} // namespace

// Returns 0 when the dialog could not run, 2 for Cancel and 1 otherwise. *confirmed is written
// only in the last case, so the caller must initialise it.
int CatRunRenameDialog(HWND owner, char* name, int* confirmed) {
    CategoryRenameRequest request = {};
    request.name = name;
    // The request must be linked before the dialog starts and unlinked before this frame ends,
    // because the list points into this stack variable.
    CatDialogLink(&g_renames, &request.node);
    INT_PTR result = UtilDialogBox(nullptr, "RENAMECATEGORY", owner, RenameOuter, (LPARAM)&request);
    CatDialogUnlink(&g_renames, &request.node);
    if (result == -1) return 0;
    if (result == IDCANCEL) return 2;
    if (confirmed) *confirmed = request.confirmed;
    return 1;
}

// Returns 0 for a missing message or a dialog that could not run, 2 for Cancel and 1 for OK. A 2
// does not mean that nothing changed, since Add, Rename and Delete store at once.
int CatRunCategoryListDialog(PumpMsg* msg, uintptr_t*) {
    if (!msg) return 0;
    // Zeroing also clears both flags, so notifications arriving during start-up see them false.
    CategoryDialog state = {};
    state.book = BookGetWindow(msg->window);
    CatDialogLink(&g_dialogs, &state.node);
    INT_PTR result = UtilDialogBox(nullptr, "CATEGORY", msg->window, CategoryOuter, (LPARAM)&state);
    CatDialogUnlink(&g_dialogs, &state.node);
    if (result == -1) return 0;
    return result == IDCANCEL ? 2 : 1;
}
