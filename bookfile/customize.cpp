// The Customize dialog "CUSTOMIZE" and its pages "SECTIONS", "BINDER" and "FONTS": the
// book record's binder and tab values, the sections' colours and order (applied on OK or
// on Close after an immediate change), the open-to section and the text size.
#include "customize.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book_record.h"
#include "book_settings_res.h"
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "render/render.h"
#include "render/settings.h"
#include "render/stock.h"
#include "section_class.h"
#include "section_list_internal.h"
#include "sections/notepad/notepad.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// CustRunDialog registers this class before it creates the dialog, because a dialog with a control
// of an unregistered class cannot be created.
const char kPreviewClass[] = "TolbyStaticClass";
const int kHelpTopic = 880;
const UINT kBookAreaId = 0x80000200u;
const UINT kBookLooksChanged = 5412;
// Covers get these two colours from the Defaults button; other sections ask
// BookGetSectionColourSet.
const COLORREF kCoverPage = 0x02c0c0c0;
const COLORREF kCoverText = 0x02000000;
const int kSectionsField23 = 23;  // automatic tab text colour

// The pickers, sent 1163 as the dialog ends.
const int kPickers[] = {IDC_CUST_PAGE_COLOUR, IDC_CUST_TEXT_COLOUR, IDC_CUST_BINDER_COLOUR, IDC_CUST_CONTROL_COLOUR,
                        IDC_CUST_POCKET_COLOUR, IDC_CUST_DAY_COLOUR, IDC_CUST_TODAY_COLOUR, IDC_CUST_MONTH_COLOUR};

// The book record's colour fields and the picker that shows each.
const struct {
    int picker;
    int field;
} kColourFields[] = {
    {IDC_CUST_BINDER_COLOUR, BOOK_BINDER_COLOUR},   {IDC_CUST_CONTROL_COLOUR, BOOK_CONTROL_COLOUR},
    {IDC_CUST_POCKET_COLOUR, BOOK_POCKET_TEXT_COLOUR}, {IDC_CUST_DAY_COLOUR, BOOK_DAY_HEADING_COLOUR},
    {IDC_CUST_TODAY_COLOUR, BOOK_TODAY_HEADING_COLOUR}, {IDC_CUST_MONTH_COLOUR, BOOK_MONTH_HEADING_COLOUR},
};

// The position in this table is the page's tab index. InitDialog adds exactly three pages, so a
// new row here also needs its loop changed.
const struct {
    UINT caption;
    const char* templateName;
} kPages[] = {
    {IDS_CUST_PAGE_SECTIONS, "SECTIONS"},
    {IDS_CUST_PAGE_BINDER, "BINDER"},
    {IDS_CUST_PAGE_FONTS, "FONTS"},
};

// One running dialog, found by its window.
struct CustDialog {
    // Both links null, with the node not at the head of the list, means unlinked. Link and Unlink
    // test for exactly that.
    CustDialog* prev;
    CustDialog* next;
    HWND dialog;
    HWND book;
    // Borrowed from the book's AppData, so it is not closed here. It may be 0, in which case
    // CustApply skips the book record.
    BackRecord bookRow;
    // Makes CustApply rebuild the book view; set by changes to the order or to the tab settings.
    bool sectionsChanged;
    // Makes CustApply relink the book's sections in list box order.
    bool orderChanged;
    // Until this is set OnCommand ignores every command, so filling the controls does not count as
    // the user changing them.
    bool setupDone;
    // An immediate change has been made, so the Cancel button applies what is pending instead of
    // reverting it.
    bool committed;
    int todayItem;      // list positions of the two fixed open-to choices
    int lastItem;
    // The user's setup record while the dialog holds it, 0 if there is none. ReleaseSetup gives it
    // back.
    BackRecord setupRow;
    // Owned bitmap of the chosen texture, null for none. LoadSample replaces it and WM_DESTROY
    // deletes the last one.
    HBITMAP sample;
};

CustDialog* g_dialogs = nullptr;
// Running dialogs that share the preview class: the first registers it and the last unregisters
// it.
int g_previewUsers = 0;

// A null window finds nothing, even though a linked node has a null window until InitDialog runs.
CustDialog* FindDialog(HWND dialog) {
    for (CustDialog* walk = g_dialogs; walk && dialog; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

void Link(CustDialog* node) {
    if (node->prev || node->next || g_dialogs == node) UtilRaiseError(69);
    node->next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = node;
    g_dialogs = node;
}

// Clears both links at the end, so the node reads as unlinked and a second call is caught by the
// test above.
void Unlink(CustDialog* node) {
    if (!node->prev && !node->next && g_dialogs != node) {
        UtilRaiseError(69);
        return;
    }
    if (node->prev) node->prev->next = node->next;
    else g_dialogs = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Most controls sit on tab pages, not directly on the dialog, so GetDlgItem on the dialog would
// miss them. Calls that need the direct parent, such as SetDlgItemInt, take GetParent of the
// result.
HWND Item(HWND dialog, int id) { return UtilGetTabItem(dialog, id); }

void Check(HWND dialog, int id, bool on) {
    SendMessageA(Item(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
bool Checked(HWND dialog, int id) { return SendMessageA(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Enable(HWND dialog, int id, bool on) {
    HWND control = Item(dialog, id);
    if (control) EnableWindow(control, on);
}

// Checks one radio button of a group and clears the others.
void Radio(HWND dialog, int first, int last, int on) {
    // Depends on the group's ids being consecutive in the resource header.
    for (int id = first; id <= last; ++id) Check(dialog, id, id == on);
}

void SectColorPickerSet(HWND dialog, int id, COLORREF colour) {
    SendMessageA(Item(dialog, id), UTIL_CPM_SETCOLOR, 0, colour);
}

// A picker that gives no colour sets ok to false. Callers that pass no ok get whatever the
// variable holds then, 0 if the picker left it alone.
COLORREF SectColorPickerGet(HWND dialog, int id, bool* ok = nullptr) {
    COLORREF colour = 0;
    BOOL got = (BOOL)SendMessageA(Item(dialog, id), UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour);
    if (ok) *ok = got != FALSE;
    return colour;
}

// The combo item whose data equals value, chosen; -1 when none has it.
LRESULT ChooseByData(HWND combo, LPARAM value) {
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0) == value) {
            SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
            return i;
        }
    return -1;
}

// Selecting an item by message sends no notification, so this sends the one a user's choice would
// have caused. It ends in OnCommand and so has no effect before setupDone.
void Notify(HWND dialog, int id, int code) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)Item(dialog, id));
}

// List items carry their SectionInstance as item data. Returns null with nothing selected, and
// position then receives LB_ERR.
SectionInstance* ChosenRow(HWND dialog, LRESULT* position = nullptr) {
    HWND list = Item(dialog, IDC_CUST_SECTIONS);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (position) *position = at;
    if (at == LB_ERR) return nullptr;
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, (WPARAM)at, 0);
    return data == LB_ERR ? nullptr : (SectionInstance*)data;
}

SectionInstance* RequireChosen(HWND dialog) {
    SectionInstance* row = ChosenRow(dialog);
    if (!row) UtilRaiseError(86, "");
    return row;
}

bool IsCover(const SectionInstance* s) {
    return s && (s->type == SECTION_TYPE_FRONT_COVER || s->type == SECTION_TYPE_BACK_COVER);
}

// The fallback covers a missing section, a section without a record and an absent field alike.
DWORD RowNumber(const SectionInstance* row, int field, DWORD fallback) {
    int absent = 0;
    const void* value = row && row->sectionRecord ? BackFieldGet(row->sectionRecord, field, &absent) : nullptr;
    return value && !absent ? *(const DWORD*)value : fallback;
}

// Changes the record in memory only. CustApply later writes the records marked as modified, and
// OnCancel reverts them if nothing has been committed.
void SetRowNumber(SectionInstance* row, int field, DWORD value) {
    if (!row || !row->sectionRecord || !BackFieldSet(row->sectionRecord, field, &value, 1))
        UtilRaiseError(86, "__SECTIONS");
}

void RedrawRow(HWND dialog) { InvalidateRect(Item(dialog, IDC_CUST_SECTIONS), nullptr, TRUE); }

// ---- the open-to list

void CustFillOpenToList(HWND dialog, CustDialog* state) {
    HWND combo = Item(dialog, IDC_CUST_OPEN_TO);
    AppData* app = AppGetData(state->book);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SectionListRequest request = {};
    request.control = combo;
    request.selectCurrent = TRUE;
    request.includeCovers = TRUE;
    // The book's own handler fills the combo with the sections, storing each SectionInstance as
    // item data. The two fixed choices are added after it.
    if (!PumpRaiseEventEvent(state->book, PUMP_MSG_LIST_SECTIONS_COMBO, 0, (LPARAM)&request, nullptr, nullptr))
        UtilRaiseError(1, "PUMP_MSG_LIST_SECTIONS_COMBO");
    LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    if (count > 0) SendMessageA(combo, CB_DELETESTRING, (WPARAM)(count - 1), 0); // the back cover
    for (UINT id : {IDS_CUST_OPEN_TO_TODAY, IDS_CUST_OPEN_TO_LAST}) {
        char* text = AppLoadString(UtilGetResourceModule(), id);
        if (!text) UtilRaiseError(41, id);
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        LocalFree(text);
        // Data 0 says there is no section behind the item. Both fixed choices have it, so they are
        // told apart by the positions remembered in the state.
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, 0);
        (id == IDS_CUST_OPEN_TO_TODAY ? state->todayItem : state->lastItem) = (int)at;
    }
    if (!app) return;
    // Mode 0 is today, mode 1 the last place, and any other mode a particular section, found by
    // its stored id.
    if (app->OpenToMode == 0) SendMessageA(combo, CB_SETCURSEL, (WPARAM)state->todayItem, 0);
    else if (app->OpenToMode == 1) SendMessageA(combo, CB_SETCURSEL, (WPARAM)state->lastItem, 0);
    else {
        count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            auto* s = (SectionInstance*)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0);
            // The null test passes over the two fixed choices. If no id matches, the selection
            // stays as the section handler left it.
            if (s && s != (SectionInstance*)CB_ERR && BackIdCompare(s->storedId, app->UserSetupField4) == 0) {
                SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
                break;
            }
        }
    }
}

// The reverse of the selection made in CustFillOpenToList, writing to AppData only; OnOk then
// passes it on to the setup record. With nothing selected the old setting stays.
void CustStoreOpenTo(HWND dialog, CustDialog* state) {
    AppData* app = AppGetData(state->book);
    HWND combo = Item(dialog, IDC_CUST_OPEN_TO);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (!app || at == CB_ERR) return;
    if (at == state->todayItem || at == state->lastItem) {
        app->OpenToMode = at == state->todayItem ? 0 : 1;
        // The fixed choices name no section, so an id left from an earlier choice is cleared.
        memset(app->UserSetupField4, 0, sizeof app->UserSetupField4);
        return;
    }
    auto* s = (SectionInstance*)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0);
    if (!s || s == (SectionInstance*)CB_ERR) return;
    app->OpenToMode = 2;
    memcpy(app->UserSetupField4, s->storedId, sizeof app->UserSetupField4);
}

void CustStoreFonts(HWND dialog, CustDialog* state) {
    AppData* app = AppGetData(state->book);
    if (!app) return;
    // Sizes are 0 small, 1 medium and 2 large, with small also the result when no button is
    // checked.
    app->TextSize = Checked(dialog, IDC_CUST_FONT_LARGE) ? 2 : Checked(dialog, IDC_CUST_FONT_MEDIUM) ? 1 : 0;
    app->ScaleTextWithWindow = Checked(dialog, IDC_CUST_FONT_SCALE);
    // CustPreviewFont reads the size from AppData, so the values must be stored before this
    // repaint shows them.
    InvalidateRect(Item(dialog, IDC_CUST_PREVIEW), nullptr, TRUE);
}

// ---- the binder texture sample

void LoadSample(HWND dialog, CustDialog* state) {
    HWND combo = Item(dialog, IDC_CUST_TEXTURE);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    LRESULT texture = at == CB_ERR ? 0 : SendMessageA(combo, CB_GETITEMDATA, (WPARAM)at, 0);
    HBITMAP fresh = nullptr;
    if (texture > 0) {
        // Texture n is bitmap resource 900 + n, so texture 21 loads bitmap 921. Texture 0 means
        // none and leaves the sample null.
        fresh = UtilLoadBitmap(UtilGetResourceModule(), (UINT)(900 + texture), 0);
        if (!fresh) UtilRaiseError(1, "binder texture");
    }
    // The old bitmap is deleted only once the new one has been loaded.
    if (state->sample) DeleteObject(state->sample);
    state->sample = fresh;
    InvalidateRect(Item(dialog, IDC_CUST_SAMPLE), nullptr, TRUE);
}

void DrawSample(CustDialog* state, const DRAWITEMSTRUCT* item) {
    // The white background is all that shows when no texture is chosen or the brush cannot be
    // made.
    FillRect(item->hDC, &item->rcItem, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (!state->sample) return;
    HBRUSH pattern = CreatePatternBrush(state->sample);
    if (!pattern) return;
    UtilFillRectBrush(item->hDC, &item->rcItem, pattern);
    DeleteObject(pattern);
}

// ---- the sections page

void ShowRow(HWND dialog) {
    // Copies the selected section's colours to the pickers and sets the buttons to what that row
    // allows. Everything that changes the selection by message must call this itself, since no
    // LBN_SELCHANGE follows.
    LRESULT position = LB_ERR;
    SectionInstance* row = ChosenRow(dialog, &position);
    if (!row) return;
    const bool automatic = RowNumber(row, kSectionsField23, 0) != 0;
    SectColorPickerSet(dialog, IDC_CUST_PAGE_COLOUR, RowNumber(row, SECTIONS_FIELD_PAGE_COLOUR, 0x02ffffff));
    SectColorPickerSet(dialog, IDC_CUST_TEXT_COLOUR, RowNumber(row, SECTIONS_FIELD_TEXT_COLOUR, 0x02000000));
    Check(dialog, IDC_CUST_AUTO_TEXT, automatic);
    Enable(dialog, IDC_CUST_TEXT_COLOUR, !automatic);
    const LRESULT count = SendMessageA(Item(dialog, IDC_CUST_SECTIONS), LB_GETCOUNT, 0, 0);
    const bool cover = IsCover(row);
    // The covers hold the first and last positions. In a list of 5 the sections are at 1 to 3, so
    // Up is on for 2 and 3, and Down for 1 and 2.
    const bool up = !cover && position > 1;
    const bool down = !cover && position < count - 2;
    // A move button about to be disabled hands the focus and the default to the other.
    const struct {
        int id;
        bool on;
        int other;
    } kMoves[] = {{IDC_CUST_UP, up, IDC_CUST_DOWN}, {IDC_CUST_DOWN, down, IDC_CUST_UP}};
    // Runs before the Enable calls below: once a button with the focus is disabled, the keyboard
    // has nowhere to go.
    for (const auto& m : kMoves) {
        HWND button = Item(dialog, m.id);
        if (!m.on && GetFocus() == button) {
            HWND other = Item(dialog, m.other);
            SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            SendMessageA(other, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            SetFocus(other);
        }
    }
    Enable(dialog, IDC_CUST_RENAME, !cover);
    Enable(dialog, IDC_CUST_REMOVE, !cover);
    Enable(dialog, IDC_CUST_UP, up);
    Enable(dialog, IDC_CUST_DOWN, down);
}

void PageColourChanged(HWND dialog) {
    SectionInstance* row = RequireChosen(dialog);
    bool ok = false;
    COLORREF page = SectColorPickerGet(dialog, IDC_CUST_PAGE_COLOUR, &ok);
    if (!ok) return;
    SetRowNumber(row, SECTIONS_FIELD_PAGE_COLOUR, page);
    // In automatic mode the text picker follows the page colour. Just the picker is set here; this
    // method does not write the text colour field.
    if (RowNumber(row, kSectionsField23, 0)) SectColorPickerSet(dialog, IDC_CUST_TEXT_COLOUR, CustAutoTextColour(page));
    RedrawRow(dialog);
}

void TextColourChanged(HWND dialog) {
    SectionInstance* row = RequireChosen(dialog);
    bool ok = false;
    COLORREF text = SectColorPickerGet(dialog, IDC_CUST_TEXT_COLOUR, &ok);
    if (!ok) return;
    SetRowNumber(row, SECTIONS_FIELD_TEXT_COLOUR, text);
    RedrawRow(dialog);
}

// Stores the automatic flag and locks the text picker while it is on. Turning it off unlocks the
// picker and leaves its colour as it stands.
void AutomaticClicked(HWND dialog) {
    SectionInstance* row = RequireChosen(dialog);
    const bool on = Checked(dialog, IDC_CUST_AUTO_TEXT);
    SetRowNumber(row, kSectionsField23, on ? 1 : 0);
    if (on) {
        const COLORREF page = RowNumber(row, SECTIONS_FIELD_PAGE_COLOUR, 0);
        SectColorPickerSet(dialog, IDC_CUST_TEXT_COLOUR, CustAutoTextColour(page));
    }
    Enable(dialog, IDC_CUST_TEXT_COLOUR, !on);
}

void MoveRow(HWND dialog, CustDialog* state, int step) {
    LRESULT position = LB_ERR;
    SectionInstance* row = ChosenRow(dialog, &position);
    if (!row) UtilRaiseError(86, "");
    HWND list = Item(dialog, IDC_CUST_SECTIONS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Step is -1 for up and 1 for down. With 6 rows, targets 1 to 4 are allowed, since 0 and 5
    // belong to the covers.
    const LRESULT target = position + step;
    // Sections move between the covers only.
    if (IsCover(row) || target < 1 || target > count - 2) return;
    // Deleting a list item loses its text and its data, so both are put back by hand. LB_GETTEXT
    // takes no buffer size, hence the length test before it.
    char text[512] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, (WPARAM)position, 0) < (LRESULT)sizeof text)
        SendMessageA(list, LB_GETTEXT, (WPARAM)position, (LPARAM)text);
    SendMessageA(list, LB_DELETESTRING, (WPARAM)position, 0);
    LRESULT at = SendMessageA(list, LB_INSERTSTRING, (WPARAM)target, (LPARAM)text);
    SendMessageA(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
    // Only the list box has changed so far. The book's chain of sections follows when ApplyOrder
    // runs.
    state->orderChanged = true;
    state->sectionsChanged = true;
    ShowRow(dialog);
}

void CustSectionsDefaults(HWND dialog) {
    HWND list = Item(dialog, IDC_CUST_SECTIONS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto* row = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        if (!row || row == (SectionInstance*)LB_ERR) continue;
        COLORREF page = kCoverPage, text = kCoverText;
        if (!IsCover(row)) {
            HWND book = BookGetWindow(dialog);
            // The associated type recorded for the section decides its default colours; the
            // instance's own type is used when that field is absent.
            const DWORD kind = RowNumber(row, SECTIONS_FIELD_ASSOCIATED_TYPE, row->type);
            page = BookGetSectionColourSet(book, kind, FALSE);
            text = BookGetSectionColourSet(book, kind, TRUE);
        }
        SetRowNumber(row, SECTIONS_FIELD_PAGE_COLOUR, page);
        SetRowNumber(row, SECTIONS_FIELD_TEXT_COLOUR, text);
        // Default colours are fixed ones, so automatic text colour is turned off with them.
        SetRowNumber(row, kSectionsField23, 0);
    }
    ShowRow(dialog);
    RedrawRow(dialog);
    Check(dialog, IDC_CUST_SIZE_TO_NAME, true);
    Check(dialog, IDC_CUST_OVERLAP, true);
    // Setting a check box by message sends no BN_CLICKED, so the percent box has to be enabled
    // here as well.
    Enable(dialog, IDC_CUST_OVERLAP_PERCENT, true);
    SetDlgItemInt(GetParent(Item(dialog, IDC_CUST_OVERLAP_PERCENT)), IDC_CUST_OVERLAP_PERCENT, 15, TRUE);
    SendMessageA(Item(dialog, IDC_CUST_TAB_WIDTH), CB_SETCURSEL, 1, 0);
}

// Sets the controls only; the book record is not touched until CustApply reads them back.
void CustBinderDefaults(HWND dialog, CustDialog* state) {
    SectColorPickerSet(dialog, IDC_CUST_BINDER_COLOUR, BookRecordDefaultOf(BOOK_BINDER_COLOUR));
    ChooseByData(Item(dialog, IDC_CUST_TEXTURE), 21);
    // Loads the sample for the new texture, which selecting the item by message would not do.
    Notify(dialog, IDC_CUST_TEXTURE, CBN_SELCHANGE);
    // Comes after the binder colour was set, because a colour change reported by that picker
    // switches the choice to plain colour.
    Radio(dialog, IDC_CUST_SHOW_COLOUR, IDC_CUST_SHOW_TEXTURE, IDC_CUST_SHOW_TEXTURE);
    for (const auto& c : kColourFields)
        if (c.picker != IDC_CUST_BINDER_COLOUR) SectColorPickerSet(dialog, c.picker, BookRecordDefaultOf(c.field));
    SendMessageA(Item(dialog, IDC_CUST_OPEN_TO), CB_SETCURSEL, (WPARAM)state->todayItem, 0);
}

// ---- applying

void SetBookField(BackRecord row, int field, DWORD value) {
    // These three fields are 16 bits wide and the others 32. BackFieldSet gets only a pointer, so
    // it must point at a variable of the field's width. A new narrow field has to be added to this
    // test.
    const bool narrow = field == BOOK_BINDER_TEXTURE || field == BOOK_TAB_OVERLAP_PERCENT || field == BOOK_TAB_WIDTH;
    WORD small = (WORD)value;
    if (!BackFieldSet(row, field, narrow ? (const void*)&small : (const void*)&value, 1))
        UtilRaiseError(86, BOOK_TABLE_NAME);
}

// Rebuilds the book's doubly linked chain of sections from the list box order, then renumbers the
// stored positions from it.
void ApplyOrder(HWND dialog, CustDialog* state) {
    AppData* app = AppGetData(state->book);
    std::vector<SectionInstance*> before, chosen;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) before.push_back(s);
    HWND list = Item(dialog, IDC_CUST_SECTIONS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto* s = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0);
        if (s && s != (SectionInstance*)LB_ERR) chosen.push_back(s);
    }
    std::vector<SectionInstance*> order = CustReorderInstances(before, chosen);
    SectionInstance* previous = nullptr;
    // Both links of every section are written afresh, so nothing of the old order survives. For
    // the order A, C, B the chain becomes A to C to B, with A's prev and B's next null.
    for (SectionInstance* s : order) {
        s->prev = previous;
        s->next = nullptr;
        if (previous) previous->next = s;
        previous = s;
    }
    app->SectionInstances = order.empty() ? nullptr : order.front();
    if (!SectRenumberPositions(state->book)) UtilRaiseError(86, "__SECTIONS");
}

// Writes everything pending inside one file write, then refreshes the book window. Used by OK, by
// Close after an immediate change and by each immediate change itself, so it can run several times
// in one dialog.
void CustApply(HWND dialog, CustDialog* state) {
    AppData* app = AppGetData(state->book);
    if (!app || !app->BookFile) UtilRaiseError(86, "");
    // Opened before the first change and ended with true only on the last line, after all the
    // steps have succeeded.
    SectBracket write(SectBracket::FILE_WRITE, app->BookFile);
    if (!write.Open()) UtilRaiseError(86, "");
    if (state->orderChanged) ApplyOrder(dialog, state);

    BackRecord row = state->bookRow;
    if (row) {
        // The record is locked before any field is set, and the fields reach the file together in
        // one BackRecWrite.
        if (BackRecLock(row) != 1) UtilRaiseError(86, BOOK_TABLE_NAME);
        HWND texture = Item(dialog, IDC_CUST_TEXTURE);
        LRESULT textureAt = SendMessageA(texture, CB_GETCURSEL, 0, 0);
        LRESULT width = SendMessageA(Item(dialog, IDC_CUST_TAB_WIDTH), CB_GETCURSEL, 0, 0);
        if (width == CB_ERR) UtilRaiseError(5, "the tab width");
        BOOL translated = FALSE;
        HWND percent = Item(dialog, IDC_CUST_OVERLAP_PERCENT);
        // GetDlgItemInt looks only at direct children, so it is given the tab page that holds the
        // box.
        int overlap = (int)GetDlgItemInt(GetParent(percent), IDC_CUST_OVERLAP_PERCENT, &translated, TRUE);
        SetBookField(row, BOOK_BINDER_COLOUR, SectColorPickerGet(dialog, IDC_CUST_BINDER_COLOUR));
        SetBookField(row, BOOK_BINDER_TEXTURE,
                     textureAt == CB_ERR ? 0 : (DWORD)SendMessageA(texture, CB_GETITEMDATA, (WPARAM)textureAt, 0));
        SetBookField(row, BOOK_SHOWS_COLOUR, Checked(dialog, IDC_CUST_SHOW_COLOUR) ? 1 : 0);
        for (const auto& c : kColourFields)
            if (c.field != BOOK_BINDER_COLOUR) SetBookField(row, c.field, SectColorPickerGet(dialog, c.picker));
        SetBookField(row, BOOK_TAB_SIZE_TO_NAME, Checked(dialog, IDC_CUST_SIZE_TO_NAME) ? 1 : 0);
        SetBookField(row, BOOK_TAB_OVERLAP, Checked(dialog, IDC_CUST_OVERLAP) ? 1 : 0);
        SetBookField(row, BOOK_TAB_OVERLAP_PERCENT, (DWORD)overlap);
        SetBookField(row, BOOK_TAB_WIDTH, (DWORD)width);
        if (!BackRecWrite(row, 1)) UtilRaiseError(86, BOOK_TABLE_NAME);
    }

    PumpObject* binder = PumpGetObjectFromID(state->book, kBookAreaId);
    if (!binder) UtilRaiseError(86, "the binder");
    // The drawings cached from the old settings are dropped here, after the record is written, so
    // that the next paint makes them from the new values.
    PumpInvalidateObject(state->book, binder);
    RenderDropBookAreaTexture(state->book);
    if (app->EdgeBitmap) DeleteObject(app->EdgeBitmap);
    if (app->EdgeBitmapMask) DeleteObject(app->EdgeBitmapMask);
    // Both handles were just deleted; clearing them keeps later code from using or deleting them
    // again.
    app->EdgeBitmap = app->EdgeBitmapMask = nullptr;
    AppInitWindowColours(state->book);

    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        // Sections that are unavailable or have no record are passed over, and unmodified records
        // are not rewritten.
        if (s->unavailable || !s->sectionRecord || !BackRecIsModified(s->sectionRecord)) continue;
        if (BackRecLock(s->sectionRecord) != 1 || !BackRecWrite(s->sectionRecord, 1)) UtilRaiseError(86, "__SECTIONS");
    }
    // Focus and selection may point at objects on the pages, so both are dropped before the view
    // is rebuilt.
    PumpSetFocusObject(state->book, nullptr);
    SelClear(state->book, nullptr);
    if (!PumpRaiseEventEvent(state->book, kBookLooksChanged, 0, 0, nullptr, nullptr)) UtilRaiseError(86, "");
    bool rebuilt = !state->sectionsChanged || SectRebuildBookView(state->book);
    // Cleared so that a later call in the same dialog does not repeat the reorder and rebuild.
    state->sectionsChanged = state->orderChanged = false;
    // If the rebuild failed, End(true) is not reached and the write is not committed.
    if (!rebuilt || !write.End(true)) UtilRaiseError(86, "__SECTIONS");
}

// Sets the row to 0 after closing it, so a second call does nothing. CustRunDialog relies on this
// when OK or Cancel has already released the row.
void ReleaseSetup(CustDialog* state) {
    if (!state->setupRow) return;
    if (BackRecIsLocked(state->setupRow)) BackRecUnlock(state->setupRow);
    BackRecClose(state->setupRow, 0);
    state->setupRow = 0;
}

void ClosePickers(HWND dialog) {
    for (int id : kPickers) SendMessageA(Item(dialog, id), UTIL_CPM_CLOSE, 0, 0);
}

// The order matters: controls go to AppData, then to the setup record, and last the book and
// sections are written.
void OnOk(HWND dialog, CustDialog* state) {
    CustStoreOpenTo(dialog, state);
    CustStoreFonts(dialog, state);
    if (state->setupRow) {
        // The call is given just the book and the row, not the dialog, so the two store calls
        // above must have run first.
        CustWriteUserSetupRow(state->book, state->setupRow);
        ReleaseSetup(state);
    }
    FileApplySavePrefs(state->book);
    CustApply(dialog, state);
    ClosePickers(dialog);
    EndDialog(dialog, 1);
}

// Drops the setup changes in either case. The section changes are reverted only if no immediate
// change was made; after one, the button reads Close and applies them.
void OnCancel(HWND dialog, CustDialog* state) {
    if (state->setupRow) {
        BackRecRevert(state->setupRow);
        ReleaseSetup(state);
    }
    if (state->committed) {
        CustApply(dialog, state);
    } else {
        AppData* app = AppGetData(state->book);
        // Colour changes exist only in the records in memory, so reverting those restores the
        // sections without touching the file.
        for (SectionInstance* s = app ? app->SectionInstances : nullptr; s; s = s->next)
            if (s->sectionRecord && BackRecIsModified(s->sectionRecord)) BackRecRevert(s->sectionRecord);
    }
    ClosePickers(dialog);
    EndDialog(dialog, 0);
}

void FillSections(HWND dialog) {
    if (!SectFillSectionList(Item(dialog, IDC_CUST_SECTIONS), TRUE, FALSE)) UtilRaiseError(86, "");
}

// The add, rename, remove and include buttons change the book at once.
void RunImmediate(HWND dialog, CustDialog* state, UINT button) {
    LRESULT position = LB_ERR;
    SectionInstance* chosen = ChosenRow(dialog, &position);
    if (!chosen) UtilRaiseError(86, "");
    int ran = CustRunSection(state->book, dialog, button, chosen);
    // Any other result means there is nothing to apply, and the dialog stays as it was.
    if (ran != 1) return;
    char* close = AppLoadString(UtilGetResourceModule(), IDS_CUST_CLOSE);
    if (close) {
        // The change cannot be taken back by this button any more, so its caption changes from
        // Cancel to Close.
        SetWindowTextA(GetDlgItem(dialog, IDCANCEL), close);
        LocalFree(close);
    }
    state->committed = true;
    // Of the four buttons, rename alone asks CustApply to rebuild the view.
    state->sectionsChanged = button == IDC_CUST_RENAME;
    state->orderChanged = false;
    CustApply(dialog, state);
    if (button == IDC_CUST_RENAME) BookUpdateSectionMenuItems(state->book);
    // The set of sections may have changed, and the list items hold pointers to them, so the list
    // is filled again.
    FillSections(dialog);
    HWND list = Item(dialog, IDC_CUST_SECTIONS);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (button == IDC_CUST_REMOVE) {
        // Keeps the same position, or the last row if that is gone. With 6 rows, removing the
        // section at 4 leaves the back cover there. ShowRow then disables Remove, which is why the
        // focus goes to the list.
        LRESULT again = position < count ? position : count - 1;
        SendMessageA(list, LB_SETCURSEL, (WPARAM)again, 0);
        ShowRow(dialog);
        HWND remove = Item(dialog, IDC_CUST_REMOVE);
        SetFocus(IsWindowEnabled(remove) ? remove : list);
    } else if (SendMessageA(list, LB_GETCURSEL, 0, 0) == LB_ERR) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        ShowRow(dialog);
    }
    // The open-to combo holds section pointers as well, so it must be refilled after the same
    // changes.
    CustFillOpenToList(dialog, state);
}

void Backup(CustDialog* state) {
    AppData* app = AppGetData(state->book);
    // A book that has never been saved has no file name to copy to, so nothing is done.
    if (!app || !app->BookFile || app->UntitledFile) return;
    char path[MAX_PATH + 1] = "";
    if (!VFToPlatformFile(&app->BookFileName, nullptr, path)) return;
    char folder[MAX_PATH + 1] = "";
    if (!PrefsGetBackupFolder(state->book, folder)) return;
    std::string target = CustBackupCopyPath(path, folder);
    // With both folders the same, the copy would be written over the open book itself.
    if (target.empty()) {
        UtilRaiseError(104, folder);
        return;
    }
    VIRTUALFILE name{};
    if (!PlatformFileToVF(&name, nullptr, target.c_str())) return;
    BackFileWriteCopy(state->book, app->BookFile, &name);
    // Releases the name built by PlatformFileToVF once the copy call has returned.
    AppFreeVirtualFile(&name);
}

BOOL InitDialog(HWND dialog, CustDialog* state) {
    state->dialog = dialog;
    AppData* app = AppGetData(state->book);
    if (!app) return FALSE;
    state->setupRow = CustTakeUserSetup(state->book);
    // A missing setup record is no reason to stop: the error is cleared, and OK and Cancel skip
    // the record while setupRow is 0.
    if (!state->setupRow) UtilClearError();

    HWND host = GetDlgItem(dialog, IDC_CUST_TABS);
    // The pages must exist first, since Item can find a control only on a page that has been
    // added.
    for (int i = 0; i < 3; ++i)
        if (UtilAddTabPage(host, MAKEINTRESOURCEA(kPages[i].caption), i, nullptr, kPages[i].templateName) < 0)
            UtilRaiseError(5, "UtilAddTabPage");
    CustFillOpenToList(dialog, state);
    Check(dialog, IDC_CUST_FONT_SCALE, app->ScaleTextWithWindow != 0);
    // A stored size outside 0 to 2 is shown as small. The sum works because the three radio ids
    // are consecutive.
    Radio(dialog, IDC_CUST_FONT_SMALL, IDC_CUST_FONT_LARGE,
          IDC_CUST_FONT_SMALL + (app->TextSize >= 0 && app->TextSize <= 2 ? app->TextSize : 0));
    SectColorPickerSet(dialog, IDC_CUST_PAGE_COLOUR, 0x02000000);
    SectColorPickerSet(dialog, IDC_CUST_TEXT_COLOUR, 0x02ffffff);
    FillSections(dialog);
    HWND texture = Item(dialog, IDC_CUST_TEXTURE);
    HWND width = Item(dialog, IDC_CUST_TAB_WIDTH);
    // One loop fills two combos: n from 0 to 45 gives the textures, 46 to 48 the three tab widths.
    // For n = 47 it loads the string IDS_CUST_TAB_WIDTH_0 + 1 and stores 1 as the data.
    for (int n = 0; n <= 45 + 3; ++n) {
        const bool isTexture = n <= 45;
        const UINT id = isTexture ? IDS_CUST_TEXTURE_NONE + n : IDS_CUST_TAB_WIDTH_0 + (n - 46);
        char* text = AppLoadString(UtilGetResourceModule(), id);
        if (!text) UtilRaiseError(41, id);
        HWND combo = isTexture ? texture : width;
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        LocalFree(text);
        // The data is the value kept in the book record, which lets ChooseByData find the current
        // choice.
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)at, isTexture ? n : n - 46);
        if (!isTexture && n == 48) break;
    }
    HWND percent = Item(dialog, IDC_CUST_OVERLAP_PERCENT);
    int range[4] = {0, 100, 15, 1};
    SendMessageA(percent, 1025, 0, (LPARAM)range);

    BackRecord row = state->bookRow;
    for (const auto& c : kColourFields) SectColorPickerSet(dialog, c.picker, BookRecordValue(row, c.field));
    ChooseByData(texture, (LPARAM)BookRecordValue(row, BOOK_BINDER_TEXTURE));
    Check(dialog, IDC_CUST_SIZE_TO_NAME, BookRecordValue(row, BOOK_TAB_SIZE_TO_NAME) != 0);
    const bool overlap = BookRecordValue(row, BOOK_TAB_OVERLAP) != 0;
    Check(dialog, IDC_CUST_OVERLAP, overlap);
    Enable(dialog, IDC_CUST_OVERLAP_PERCENT, overlap);
    // The field is 16 bits and signed, so it is cut to a short before it is shown as a signed
    // number.
    const short overlapPercent = (short)BookRecordValue(row, BOOK_TAB_OVERLAP_PERCENT);
    SetDlgItemInt(GetParent(percent), IDC_CUST_OVERLAP_PERCENT, (UINT)overlapPercent, TRUE);
    ChooseByData(width, (LPARAM)BookRecordValue(row, BOOK_TAB_WIDTH));

    // Set only now that the controls are filled, and before the two Notify calls below, which
    // OnCommand would otherwise ignore.
    state->setupDone = true;
    UtilSelectTabPage(host, 0);
    Notify(dialog, IDC_CUST_SECTIONS, LBN_SELCHANGE);
    Notify(dialog, IDC_CUST_TEXTURE, CBN_SELCHANGE);
    const bool colour = row && BookRecordValue(row, BOOK_SHOWS_COLOUR) == 1;
    // Must follow the texture notification, which always checks the texture button; this puts back
    // what the record says.
    Radio(dialog, IDC_CUST_SHOW_COLOUR, IDC_CUST_SHOW_TEXTURE, colour ? IDC_CUST_SHOW_COLOUR : IDC_CUST_SHOW_TEXTURE);
    SetFocus(host);
    return TRUE;
}

// Routes the commands from all the pages. Colour and tab changes wait for OK, while Add, Rename,
// Remove and Include go to RunImmediate and take effect at once.
void OnCommand(HWND dialog, CustDialog* state, int id, int code) {
    if (!state->setupDone) return;
    switch (id) {
    case IDOK: OnOk(dialog, state); return;
    case IDCANCEL: OnCancel(dialog, state); return;
    case IDC_CUST_SECTIONS:
        if (code == LBN_SELCHANGE) ShowRow(dialog);
        return;
    case IDC_CUST_PAGE_COLOUR:
        if (code == CBN_SELCHANGE) PageColourChanged(dialog);
        return;
    case IDC_CUST_TEXT_COLOUR:
        if (code == CBN_SELCHANGE) TextColourChanged(dialog);
        return;
    case IDC_CUST_AUTO_TEXT:
        if (code == BN_CLICKED) AutomaticClicked(dialog);
        return;
    case IDC_CUST_UP: MoveRow(dialog, state, -1); return;
    case IDC_CUST_DOWN: MoveRow(dialog, state, 1); return;
    case IDC_CUST_SIZE_TO_NAME:
    case IDC_CUST_OVERLAP:
        if (code != BN_CLICKED) return;
        // These options alter the shape of the tabs, so the view has to be rebuilt on apply.
        state->sectionsChanged = true;
        if (id == IDC_CUST_OVERLAP) Enable(dialog, IDC_CUST_OVERLAP_PERCENT, Checked(dialog, IDC_CUST_OVERLAP));
        return;
    case IDC_CUST_OVERLAP_PERCENT:
        if (code == EN_CHANGE) state->sectionsChanged = true;
        return;
    case IDC_CUST_TAB_WIDTH:
        if (code == CBN_SELCHANGE) state->sectionsChanged = true;
        return;
    case IDC_CUST_BINDER_COLOUR:
        // Picking a colour switches the binder to plain colour, just as picking a texture below
        // switches it to the texture.
        if (code == CBN_SELCHANGE) Radio(dialog, IDC_CUST_SHOW_COLOUR, IDC_CUST_SHOW_TEXTURE, IDC_CUST_SHOW_COLOUR);
        return;
    case IDC_CUST_TEXTURE:
        if (code != CBN_SELCHANGE) return;
        Radio(dialog, IDC_CUST_SHOW_COLOUR, IDC_CUST_SHOW_TEXTURE, IDC_CUST_SHOW_TEXTURE);
        LoadSample(dialog, state);
        return;
    case IDC_CUST_SECTION_DEFAULTS: CustSectionsDefaults(dialog); return;
    case IDC_CUST_BINDER_DEFAULTS: CustBinderDefaults(dialog, state); return;
    case IDC_CUST_FONT_SMALL:
    case IDC_CUST_FONT_MEDIUM:
    case IDC_CUST_FONT_LARGE:
    case IDC_CUST_FONT_SCALE:
        if (code == BN_CLICKED) CustStoreFonts(dialog, state);
        return;
    case IDC_CUST_ADD:
    case IDC_CUST_RENAME:
    case IDC_CUST_REMOVE:
    case IDC_CUST_INCLUDE: RunImmediate(dialog, state, (UINT)id); return;
    case IDC_CUST_PICTURE: NoteDividerPictureDialog(state->book, RequireChosen(dialog), 2); return;
    case IDC_CUST_BACKUP: Backup(state); return;
    }
}

bool IsPicker(UINT id) {
    for (int picker : kPickers)
        if ((UINT)picker == id) return true;
    return false;
}

void SectColorPickerMeasure(HWND dialog, MEASUREITEMSTRUCT* item) {
    // Windows may ask for the item height while the control is still being created, so the control
    // may not be found. The dialog's font is tried next, then the system font.
    HWND control = Item(dialog, (int)item->CtlID);
    HFONT font = control ? (HFONT)SendMessageA(control, WM_GETFONT, 0, 0) : nullptr;
    if (!font) font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    HDC dc = GetDC(dialog);
    if (!dc) UtilRaiseError(5, "GetDC");
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    BOOL ok = GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    // Checked only after the device context has been released, so raising the error does not leak
    // it.
    if (!ok) UtilRaiseError(6, "GetTextMetricsA");
    item->itemHeight = (UINT)(metrics.tmHeight + metrics.tmExternalLeading);
}

INT_PTR CALLBACK CustInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, kHelpTopic);
    }
    // The node has no window until InitDialog stores it, so the first message takes the state from
    // lParam. Messages before that find none, hence the null tests below.
    CustDialog* state = message == WM_INITDIALOG ? (CustDialog*)lParam : FindDialog(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        // A failure while it starts ends the dialog, its error left for the caller.
        bool started = false;
        try {
            started = state && InitDialog(dialog, state);
        } catch (CTesException*) {
            started = false;
        }
        // The -1 becomes PUMP_FAIL in CustRunDialog.
        if (!started) EndDialog(dialog, -1);
        // FALSE tells Windows to keep the focus that InitDialog has set.
        return FALSE;
    }
    case WM_COMMAND:
        if (state) OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        // Both owner-drawn kinds arrive here: the pickers take their height from the font, and
        // other items are measured as section rows.
        if (IsPicker(item->CtlID)) SectColorPickerMeasure(dialog, item);
        else SectMeasureListItem(dialog, item);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        // The drawing request goes to the parent window, so it is handed back to the picker, which
        // paints itself.
        if (IsPicker(item->CtlID)) SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
        else if (item->CtlID == IDC_CUST_SAMPLE && state) DrawSample(state, item);
        else SectDrawListItem(dialog, item);
        return TRUE;
    }
    case WM_DESTROY:
        if (state && state->sample) {
            DeleteObject(state->sample);
            state->sample = nullptr;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK CustOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, CustInner);
}

// ---- the text preview

HFONT CustPreviewFont(HWND preview, HDC dc) {
    // The caller owns the font returned and must delete it.
    HWND book = BookGetWindow(preview);
    AppData* app = AppGetData(book);
    const int size = app ? app->TextSize : 0;
    const BOOL scaled = app ? app->ScaleTextWithWindow : FALSE;
    RECT client = {};
    // Scaled text depends on the height of the book window, not of the preview. The rectangle
    // starts at zero, so a missing window counts as height 0.
    GetClientRect(book, &client);
    const int points = CustPreviewPoints(size, scaled, client.bottom, GetDeviceCaps(dc, LOGPIXELSY));
    return DrawCreateFontByFace(dc, scaled ? "Arial" : "MS Sans Serif", points, 0, FALSE);
}

void CustPreviewPaint(HWND preview, HDC dc) {
    // Asks the parent for colours as an ordinary static control does, so the preview matches the
    // page behind it. The brush belongs to the parent and is not deleted here.
    HBRUSH brush = (HBRUSH)SendMessageA(GetParent(preview), WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)preview);
    if (!brush) return;
    RECT client;
    GetClientRect(preview, &client);
    FillRect(dc, &client, brush);
    HFONT font = nullptr;
    try {
        font = CustPreviewFont(preview, dc);
    } catch (CTesException*) {
        // A font that cannot be made leaves the preview blank; the exception must not escape from
        // a paint message.
        UtilClearError();
    }
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    char text[128] = "";
    GetWindowTextA(preview, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The font has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

} // namespace

LRESULT CALLBACK CustPreviewWndProc(HWND preview, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(preview, &paint)) {
            CustPreviewPaint(preview, dc);
            EndPaint(preview, &paint);
        }
        return 0;
    }
    // Here the caller supplies the device context in wParam, so BeginPaint and EndPaint must not
    // be used.
    if (message == WM_PRINTCLIENT) {
        CustPreviewPaint(preview, (HDC)wParam);
        return 0;
    }
    return DefWindowProcA(preview, message, wParam, lParam);
}

// Joins the book's file name to the folder, or returns an empty string if that is the book itself.
// "C:\Books\Home.dat" and "D:\Copies" give "D:\Copies\Home.dat". With the folder "c:\books\" the
// result differs from the book only in case, so it comes back empty.
std::string CustBackupCopyPath(const std::string& book, const std::string& folder) {
    const size_t slash = book.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? book : book.substr(slash + 1);
    std::string target = folder;
    // A folder already ending in either kind of slash gets no second one, and an empty folder
    // leaves the bare file name.
    if (!target.empty() && target.back() != '\\' && target.back() != '/') target += '\\';
    target += name;
    if (lstrcmpiA(target.c_str(), book.c_str()) == 0) return std::string();
    return target;
}

int CustRunDialog(PumpMsg* msg, uintptr_t*) {
    HWND book = msg->window;
    AppData* app = AppGetData(book);
    if (!app || !app->BookFile) return PUMP_FAIL;
    int leave = PumpRaiseEventEvent(book, PUMP_MSG_PREPARE_CHANGE, 0xffff, 0, nullptr, nullptr);
    // The book is asked first whether it can be changed now. A failure or a handled answer ends
    // the command with that same answer, before anything is set up.
    if (leave == PUMP_FAIL) return PUMP_FAIL;
    if (leave == PUMP_HANDLED) return PUMP_HANDLED;
    CustDialog state = {};
    state.book = book;
    state.bookRow = app->BookSettingsRow;
    // The count goes up before the class is registered and is taken back if that fails, so the
    // next attempt registers again.
    if (g_previewUsers++ == 0) {
        WNDCLASSA wc = {};
        // A global class can be used by dialogs created from any module in the process, not just
        // the one registering it.
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = CustPreviewWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = kPreviewClass;
        if (!RegisterClassA(&wc)) {
            --g_previewUsers;
            return PUMP_FAIL;
        }
    }
    Link(&state);
    INT_PTR result = UtilDialogBox(nullptr, "CUSTOMIZE", book, CustOuter, (LPARAM)&state);
    Unlink(&state);
    // OK and Cancel have released the row already; this covers a dialog that ended in another way,
    // such as a failed start.
    ReleaseSetup(&state);
    BOOL unregistered = TRUE;
    if (--g_previewUsers == 0) unregistered = UnregisterClassA(kPreviewClass, GetModuleHandleA(nullptr));
    // Cancel also counts as success here; only a dialog that did not run or a class that stayed
    // registered gives PUMP_FAIL.
    return result == -1 || !unregistered ? PUMP_FAIL : PUMP_CONTINUE;
}
