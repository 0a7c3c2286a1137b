// The "NEWFILTER" dialog: one filter's name, whether the Filter menu lists it, and its lines
// of conditions in the conditions grid, offered only as the chosen section and field allow.
// OK refuses an incomplete line and stores the record; Cancel leaves the book as it was.
#include "filters.h"

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile_handlers.h"
#include "filters_res.h"
#include "section_class.h"
#include "section_instance.h"
#include "tsutil.h"
#include "util_controls.h"
#include "render/settings.h"
#include "util_dialog.h"

namespace {

const int kColumns = 5;
enum { COL_SECTION, COL_FIELD, COL_TEST, COL_VALUE, COL_OP };
const int kCellBuffer = 128;
// The edit control applies this limit to typing; a name put in with SetDlgItemTextA is not cut by
// it.
const int kNameChars = 30;

// State of one open dialog. FilterDefineDialog allocates it zeroed, links it and frees it once the
// modal call returns; the message procedure finds it again by window handle.
struct DefineDialog {
    DefineDialog* prev;
    DefineDialog* next;
    HWND dialog;
    HWND book;
    char* name;  // FILTER_NAME_BUFFER bytes
    // One of the FILTER_DEFINE_ values. It decides how Init obtains the record, which title and
    // help topic are used, and whether NameTaken passes over the record's own name.
    int mode;
    // Held open by the dialog, and locked as well when editing. 0 means none is held; Init turns a
    // -1 from the store into 0, so later code tests for zero alone.
    BackRecord record;
};

DefineDialog* g_dialogs = nullptr;

// Gives null until Init has stored the window handle, so messages that arrive before WM_INITDIALOG
// find no node and fall through to the default handling.
DefineDialog* Find(HWND dialog) {
    for (DefineDialog* walk = g_dialogs; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

void Unlink(DefineDialog* node) {
    if (node->prev) node->prev->next = node->next;
    else if (g_dialogs == node) g_dialogs = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Raises what failed so that the outer procedure reports it and the dialog stays open.
void Check(bool ok, const char* what) {
    if (ok) return;
    // A call that failed may have raised its own, more exact error. That one is kept, and the
    // general error naming the step is raised when none is pending.
    if (!UtilIsErrorPending()) UtilRaiseError(1, what);
    throw UtilGetError();
}

HWND Grid(HWND dialog) { return GetDlgItem(dialog, IDC_FILTER_GRID); }

std::string String(UINT id) {
    char text[512];
    int n = LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, n) : std::string();
}

// Asks in two steps: the grid gives the column's choice control, and that control gives its list
// box. The list belongs to the column and not to a line, which is why the field and test lists are
// refilled whenever another line is looked at.
HWND ColumnList(HWND dialog, int column) {
    HWND choice = (HWND)SendMessageA(Grid(dialog), UTIL_GRID_CHOICE, column, 0);
    return choice ? (HWND)SendMessageA(choice, UTIL_GRID_CHOICE_LIST, 0, 0) : nullptr;
}

// A failed read gives the same empty text as a blank cell, so callers treat both as nothing
// entered.
std::string Cell(HWND dialog, int cell) {
    char text[kCellBuffer] = "";
    if (SendMessageA(Grid(dialog), UTIL_GRID_GET_CELL, cell, (LPARAM)text) == UTIL_CTL_FAIL) return std::string();
    return text;
}

// The item of a column's list with the text; -1 when none (an empty text is none).
LRESULT ListIndex(HWND dialog, int column, const std::string& text) {
    HWND list = ColumnList(dialog, column);
    if (!list || text.empty()) return -1;
    // Matches the whole item ignoring case; the start index -1 searches from the top of the list.
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
    return at == LB_ERR ? -1 : at;
}

// The field list of a line follows its section cell, the test list its field cell.
void RefillFields(HWND dialog, int line) {
    HWND list = ColumnList(dialog, COL_FIELD);
    Check(list != nullptr, "the field list");
    // Emptied before the section is looked up: with a blank or unknown section the list stays
    // empty, and no field of the line can then be found in it.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    LRESULT at = ListIndex(dialog, COL_SECTION, Cell(dialog, line * kColumns + COL_SECTION));
    if (at < 0) return;
    // The item data of the section list is a SectionInstance pointer. LB_GETITEMDATA answers
    // LB_ERR on failure, which must not be followed as a pointer.
    auto* head = (SectionInstance*)SendMessageA(ColumnList(dialog, COL_SECTION), LB_GETITEMDATA, (WPARAM)at, 0);
    if (head == (SectionInstance*)LB_ERR) head = nullptr;
    // A list item may stand for the section's tab row or for the instance that holds its tables.
    auto* leaf = head && head->leafWord ? (const SectionLeafData*)head->ownerData : nullptr;
    SectionInstance* tables = leaf ? leaf->section : head;
    for (const FilterFieldChoice& choice : FilterFieldsOffered(tables)) {
        LRESULT index = SendMessageA(Grid(dialog), UTIL_GRID_ADD_CHOICE, COL_FIELD, (LPARAM)choice.name.c_str());
        Check(index >= 0, "the field list");
        // The field's type travels as item data, attached at the index the grid returned.
        // RefillTests reads it back to choose the tests and the value editor.
        SendMessageA(list, LB_SETITEMDATA, (WPARAM)index, (LPARAM)choice.type);
    }
}

// Works from the field list as it stands, so RefillFields must have run for the same line first;
// otherwise the field is looked up among another section's fields.
void RefillTests(HWND dialog, int line) {
    HWND list = ColumnList(dialog, COL_TEST);
    Check(list != nullptr, "the test list");
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::string field = Cell(dialog, line * kColumns + COL_FIELD);
    LRESULT at = ListIndex(dialog, COL_FIELD, field);
    if (at < 0) return;
    DWORD type = (DWORD)SendMessageA(ColumnList(dialog, COL_FIELD), LB_GETITEMDATA, (WPARAM)at, 0);
    for (UINT id : FilterTestsOffered(field.c_str(), type))
        Check(SendMessageA(Grid(dialog), UTIL_GRID_ADD_CHOICE, COL_TEST, (LPARAM)String(id).c_str()) >= 0,
              "the test list");
    // The style is set for the whole value column, so it fits the line refilled last.
    Check(SendMessageA(Grid(dialog), UTIL_GRID_VALUE_STYLE, COL_VALUE, FilterValueStyle(type)) != UTIL_CTL_FAIL,
          "the value editor");
}

// Brings the lists in step with the grid's current line, fields before tests because the tests
// depend on the field list. Without a current line nothing changes.
void RefillLine(HWND dialog) {
    LRESULT line = SendMessageA(Grid(dialog), UTIL_GRID_CURRENT_LINE, 0, 0);
    if (line < 0) return;
    RefillFields(dialog, (int)line);
    RefillTests(dialog, (int)line);
}

// The record's lines into the grid's columns.
void FillGrid(HWND dialog, DefineDialog* node) {
    // The stored count is held between 0 and FILTER_MAX_LINES, because it bounds the writes into a
    // grid of that many lines.
    const int16_t* count = (const int16_t*)BackFieldGet(node->record, FILTER_FIELD_NUM_LINES, nullptr);
    int n = count ? *count : 0;
    if (n < 0) n = 0;
    if (n > FILTER_MAX_LINES) n = FILTER_MAX_LINES;
    const BYTE* ids = (const BYTE*)BackFieldGet(node->record, FILTER_FIELD_SECTION, nullptr);
    int idsSize = ids ? BackFieldGetSize(node->record, FILTER_FIELD_SECTION) : 0;
    // Each section id takes 8 bytes, so the count is cut to the ids really stored: 3 lines with 16
    // bytes of ids show 16 / 8 = 2 lines.
    if (idsSize < n * 8) n = idsSize / 8;
    std::string sections = FilterSectionNames(node->book, ids, n, FILTER_NAMES_DISPLAY);
    // Starts zeroed, so a line without a stored position has position 0. The stored field is an
    // array of 2-byte words, hence the division of its size by 2.
    WORD positions[FILTER_MAX_LINES] = {};
    int isDefault = 1;
    const WORD* stored = (const WORD*)BackFieldGet(node->record, FILTER_FIELD_LABEL_POS, &isDefault);
    if (stored && !isDefault) {
        int size = BackFieldGetSize(node->record, FILTER_FIELD_LABEL_POS) / 2;
        for (int i = 0; i < size && i < FILTER_MAX_LINES; ++i) positions[i] = stored[i];
    }
    // A list is read within its stored size: values typed empty stay in place.
    auto list = [&](int field) {
        const char* p = (const char*)BackFieldGet(node->record, field, nullptr);
        int size = p ? BackFieldGetSize(node->record, field) : 0;
        std::string items;
        int at = 0;
        for (int line = 0; line < n; ++line) {
            // For three lines stored as "a", "", "b" (5 bytes with terminators) the reads start at
            // 0, 2 and 3 and give "a", a blank and "b". Lines past the stored size read as blanks
            // too.
            std::string item = at < size ? std::string(p + at, strnlen(p + at, size - at)) : std::string();
            at += (int)item.size() + 1;
            items += item.empty() ? std::string(" ") : item;  // a blank keeps the line's place
            items += '\0';
        }
        // The extra terminator closes the list. Since blanks stand in for empty items, an empty
        // string can occur nowhere but at the end.
        return items + '\0';
    };
    std::string fieldIds = list(FILTER_FIELD_FIELD);
    // The record keeps field ids, not names. Sections, ids and positions run in the same line
    // order, so each id can be named within its own section.
    std::string fields = FilterFieldNames(node->book, fieldIds.c_str(), sections.c_str(), positions);
    struct Column {
        int column;
        std::string items;
    };
    const Column columns[] = {
        {COL_SECTION, sections}, {COL_FIELD, fields}, {COL_TEST, list(FILTER_FIELD_TEST)},
        {COL_VALUE, list(FILTER_FIELD_VALUE)}, {COL_OP, list(FILTER_FIELD_OP)},
    };
    HWND grid = Grid(dialog);
    for (const Column& c : columns) {
        // Blanks held places in the list; the cells themselves are empty.
        const char* item = c.items.c_str();
        // The pointer moves one item per line. It stays inside the list because each column's list
        // is built for the same n lines.
        for (int line = 0; line < n; ++line, item += strlen(item) + 1)
            SendMessageA(grid, UTIL_GRID_SET_CELL, line * kColumns + c.column, (LPARAM)(strcmp(item, " ") ? item : ""));
    }
}

void InitGrid(HWND dialog, DefineDialog* node) {
    HWND grid = Grid(dialog);
    Check(SendMessageA(grid, UTIL_GRID_SET_LINES, FILTER_MAX_LINES, 0) != UTIL_CTL_FAIL, "the conditions grid");
    for (int c = 0; c < kColumns; ++c) {
        int description[5] = {c, c == COL_OP ? 12 : -1, c == COL_VALUE ? 0 : 1, 1, c == COL_SECTION ? 80 : 0};
        Check(SendMessageA(grid, UTIL_GRID_ADD_COLUMN, 0, (LPARAM)description) != UTIL_CTL_FAIL, "the conditions grid");
        // Heading strings are taken by offset, so their resource ids must follow the order of the
        // COL_ values.
        SendMessageA(grid, UTIL_GRID_SET_HEADING, c, (LPARAM)String(IDS_FILTER_HEADING_FIRST + c).c_str());
    }
    SectionListRequest request = {};
    // The book fills this list box directly, so the columns must have been added before it can be
    // asked for. If it is null, the check fails before the event is raised.
    request.control = ColumnList(dialog, COL_SECTION);
    request.selectCurrent = TRUE;
    Check(request.control && PumpRaiseEventEvent(node->book, PUMP_MSG_LIST_SECTIONS, 0, (LPARAM)&request, nullptr,
                                                 nullptr) != PUMP_FAIL,
          "the section list");
    // Validate looks the connective up in this same list, so these two texts are the accepted
    // ones.
    for (UINT id : {IDS_FILTER_AND, IDS_FILTER_OR})
        SendMessageA(grid, UTIL_GRID_ADD_CHOICE, COL_OP, (LPARAM)String(id).c_str());
    SendMessageA(grid, UTIL_GRID_SELECT, 0, 0);
}

// Returns FALSE when there is no filter table or no readable record; Inner then ends the dialog
// with -1 and FilterDefineDialog returns 0.
BOOL Init(HWND dialog, DefineDialog* node) {
    // Set before any control is touched: filling the name sends EN_CHANGE back to Inner, which
    // finds the node by this handle.
    node->dialog = dialog;
    AppData* app = AppGetData(node->book);
    BackTable table = app ? app->FilterTable : 0;
    if (!table || table == -1) return FALSE;
    SendDlgItemMessageA(dialog, IDC_FILTER_NAME, EM_LIMITTEXT, kNameChars, 0);
    // The steps before the record's own do not end the dialog: what failed was reported.
    try {
        InitGrid(dialog, node);
    } catch (CTesException* e) {
        UtilReportError(dialog, e, 0);
        UtilClearError();
    }
    if (node->mode == FILTER_DEFINE_NEW) {
        node->record = BackRecCreate(table);
    } else {
        SetWindowTextA(dialog, String(node->mode == FILTER_DEFINE_EDIT ? IDS_FILTER_TITLE_EDIT : IDS_FILTER_TITLE_COPY)
                                   .c_str());
        BackRecord found = BackRecFind(table, FILTER_FIELD_NAME, node->name, 1);
        if (found > 0 && node->mode == FILTER_DEFINE_EDIT) {
            // Editing needs the lock. When it is refused the record is closed and node->record
            // stays 0, so the dialog does not open.
            if (BackRecLock(found) == 1) node->record = found;
            else BackRecClose(found, 0);
        } else if (found > 0) {
            // The copy is a record of its own, and the source is closed at once. It opens under
            // the source's name, which NameTaken refuses while the source still bears it.
            node->record = BackRecCopy(table, found, 0);
            BackRecClose(found, 0);
        }
        if (node->record == -1) node->record = 0;
        if (node->record) {
            SetDlgItemTextA(dialog, IDC_FILTER_NAME, node->name);
            try {
                FillGrid(dialog, node);
                // Comes after FillGrid, because the lists are chosen from the texts already in the
                // cells.
                RefillLine(dialog);
            } catch (CTesException* e) {
                UtilReportError(dialog, e, 0);
                UtilClearError();
            }
        }
    }
    if (node->record == -1) node->record = 0;
    // Reading the show flag doubles as the test that a record was obtained: no record or no field
    // value means the dialog cannot go on.
    const BOOL* show = node->record ? (const BOOL*)BackFieldGet(node->record, FILTER_FIELD_SHOW, nullptr) : nullptr;
    if (!show) return FALSE;
    CheckDlgButton(dialog, IDC_FILTER_SHOW, *show ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_FILTER_NAME)) > 0);
    HWND name = GetDlgItem(dialog, IDC_FILTER_NAME);
    SendMessageA(name, EM_SETSEL, 0, -1);
    SetFocus(name);
    return TRUE;
}

// A refusal: the box, then the grid's cell to mend.
bool Refuse(HWND dialog, UINT text, int cell, const char* argument = nullptr) {
    // Returns false so that a caller can refuse and leave in one statement; "return Refuse(...),
    // 0" shows the box and then yields 0. A cell of -1 leaves the focus to the caller.
    if (argument) UtilMessageBox(dialog, nullptr, nullptr, text, MB_OK, argument);
    else UtilMessageBox(dialog, nullptr, nullptr, text, MB_OK);
    if (cell >= 0) {
        SetFocus(Grid(dialog));
        SendMessageA(Grid(dialog), UTIL_GRID_SELECT, cell, 0);
    }
    return false;
}

std::string NameText(HWND dialog) {
    char name[FILTER_NAME_BUFFER] = "";
    GetDlgItemTextA(dialog, IDC_FILTER_NAME, name, sizeof name);
    return name;
}

// Another stored filter holds the name (ignoring case): the edited record's own does not count.
bool NameTaken(DefineDialog* node, const std::string& name) {
    AppData* app = AppGetData(node->book);
    BackTable table = app ? app->FilterTable : 0;
    // Field 0 is the record's id. It is taken when editing; a new or copied filter has no stored
    // name of its own to pass over, so every match counts against it.
    const BYTE* own = node->mode == FILTER_DEFINE_EDIT ? (const BYTE*)BackFieldGet(node->record, 0, nullptr) : nullptr;
    bool taken = false;
    for (BackRecord r = BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_FIRST); !taken && r > 0;
         r = BackRecOpenAt(table, FILTER_FIELD_NAME, BACK_POS_NEXT)) {
        const char* stored = (const char*)BackFieldGet(r, FILTER_FIELD_NAME, nullptr);
        const BYTE* id = (const BYTE*)BackFieldGet(r, 0, nullptr);
        taken = stored && lstrcmpiA(stored, name.c_str()) == 0 && !(own && id && BackIdCompare(own, id) == 0);
        BackRecClose(r, 0);
    }
    return taken;
}

// The number of lines to store; 0 when OK must be refused.
int Validate(HWND dialog, DefineDialog* node) {
    int n = 0;
    // The last cell with text decides the count: if that is cell 13, n = 13 / 5 + 1 = 3. A blank
    // line before it is still counted, and the loop below refuses it for lacking a section.
    for (int cell = 0; cell < FILTER_MAX_LINES * kColumns; ++cell)
        if (!Cell(dialog, cell).empty()) n = cell / kColumns + 1;
    if (n == 0) return Refuse(dialog, IDS_FILTER_NEED_SECTION, 0), 0;
    std::string name = NameText(dialog);
    if (NameTaken(node, name)) {
        Refuse(dialog, IDS_FILTER_NAME_EXISTS, -1, name.c_str());
        HWND edit = GetDlgItem(dialog, IDC_FILTER_NAME);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    // A line before the last that has no connective is given this one, in the grid as well, so the
    // user sees what is stored.
    std::string connective = String(IDS_FILTER_OR);
    for (int i = 0; i < n; ++i) {
        int cell = i * kColumns;
        if (ListIndex(dialog, COL_SECTION, Cell(dialog, cell + COL_SECTION)) < 0)
            return Refuse(dialog, IDS_FILTER_NEED_SECTION, cell + COL_SECTION), 0;
        // The field and test lists hold the choices of one line at a time, so each is refilled for
        // line i before that line's cell is looked up in it.
        RefillFields(dialog, i);
        if (ListIndex(dialog, COL_FIELD, Cell(dialog, cell + COL_FIELD)) < 0)
            return Refuse(dialog, IDS_FILTER_NEED_FIELD, cell + COL_FIELD), 0;
        RefillTests(dialog, i);
        if (ListIndex(dialog, COL_TEST, Cell(dialog, cell + COL_TEST)) < 0)
            return Refuse(dialog, IDS_FILTER_NEED_TEST, cell + COL_TEST), 0;
        std::string op = Cell(dialog, cell + COL_OP);
        // The last line joins to nothing, so a connective there is refused. The value cell is not
        // checked: an empty value is allowed.
        if (i == n - 1) {
            if (!op.empty()) return Refuse(dialog, IDS_FILTER_BAD_CONNECTIVE, cell + COL_OP), 0;
            continue;
        }
        if (op.empty()) {
            SendMessageA(Grid(dialog), UTIL_GRID_SET_CELL, cell + COL_OP, (LPARAM)connective.c_str());
            op = connective;
        }
        if (ListIndex(dialog, COL_OP, op) < 0) return Refuse(dialog, IDS_FILTER_BAD_CONNECTIVE, cell + COL_OP), 0;
    }
    return n;
}

// Asks for the size, then fetches exactly that many bytes. The texts are separated by zero bytes,
// so callers storing the list must pass size() and not rely on strlen.
std::string ColumnTexts(HWND dialog, int column) {
    LRESULT size = SendMessageA(Grid(dialog), UTIL_GRID_LIST_SIZE, column, 0);
    Check(size > 0, "the conditions grid");
    std::string list((size_t)size, '\0');
    Check(SendMessageA(Grid(dialog), UTIL_GRID_GET_LIST, column, (LPARAM)&list[0]) == size, "the conditions grid");
    return list;
}

// The record takes the dialog's filter; stored and released only when every step succeeded.
void Write(HWND dialog, DefineDialog* node, int n) {
    // Expects the n that Validate returned. If a step throws, node->record is still held, so the
    // user can try OK again or Cancel can revert it.
    BackRecord r = node->record;
    std::string name = NameText(dialog);
    Check(BackFieldSet(r, FILTER_FIELD_NAME, name.c_str(), -1), "FilterName");
    std::string sections = ColumnTexts(dialog, COL_SECTION);
    std::vector<BYTE> ids = FilterSectionIds(node->book, sections.c_str(), n);
    Check(BackFieldSet(r, FILTER_FIELD_SECTION, ids.data(), (int)ids.size()), "FilterSection");
    WORD positions[FILTER_MAX_LINES] = {};
    // Fills positions as well as returning the ids, so it must run before the positions are stored
    // below.
    std::string fieldIds = FilterFieldIds(node->book, ColumnTexts(dialog, COL_FIELD).c_str(), sections.c_str(), positions);
    Check(BackFieldSet(r, FILTER_FIELD_FIELD, fieldIds.data(), (int)fieldIds.size()), "FilterField");
    Check(BackFieldSet(r, FILTER_FIELD_LABEL_POS, positions, (int)sizeof positions), "FilterStringListItemPos");
    const int lists[][2] = {{COL_TEST, FILTER_FIELD_TEST}, {COL_VALUE, FILTER_FIELD_VALUE}, {COL_OP, FILTER_FIELD_OP}};
    for (const auto& l : lists) {
        std::string texts = ColumnTexts(dialog, l[0]);
        Check(BackFieldSet(r, l[1], texts.data(), (int)texts.size()), "FilterTest");
    }
    int16_t lines = (int16_t)n;
    BOOL show = IsDlgButtonChecked(dialog, IDC_FILTER_SHOW) == BST_CHECKED;
    Check(BackFieldSet(r, FILTER_FIELD_NUM_LINES, &lines, 1), "FilterNumLines");
    Check(BackFieldSet(r, FILTER_FIELD_SHOW, &show, 1), "FilterShow");
    Check(BackRecWrite(r, 1), "FilterName");
    BackRecClose(r, 0);
    // Cleared so that the Discard after the dialog leaves the stored record alone. The caller's
    // name buffer changes just after this, once the record has been written.
    node->record = 0;
    lstrcpynA(node->name, name.c_str(), FILTER_NAME_BUFFER);
}

// Reverts before closing, so changes already set in the fields are dropped. Clearing the record
// makes a second call harmless: Cancel calls this, and FilterDefineDialog calls it again.
void Discard(DefineDialog* node) {
    if (!node->record) return;
    BackRecRevert(node->record);
    BackRecClose(node->record, 0);
    node->record = 0;
}

UINT HelpTopic(const DefineDialog* node) {
    if (!node) return HELP_ID_FILTER_NEW;
    return node->mode == FILTER_DEFINE_EDIT ? HELP_ID_FILTER_EDIT
           : node->mode == FILTER_DEFINE_COPY ? HELP_ID_FILTER_COPY
                                              : HELP_ID_FILTER_NEW;
}

INT_PTR CALLBACK Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is obtained at run time, so it cannot be a case label in the
    // switch.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HelpTopic(Find(dialog)));
    }
    // During WM_INITDIALOG the node comes in lParam, since Find cannot match it before Init stores
    // the handle.
    DefineDialog* node = message == WM_INITDIALOG ? (DefineDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!node || !Init(dialog, node)) EndDialog(dialog, -1);
        return FALSE;  // the focus was set on the name
    case WM_COMMAND:
        if (!node) break;
        switch (LOWORD(wParam)) {
        case IDC_FILTER_NAME:
            if (HIWORD(wParam) == EN_CHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA((HWND)lParam) > 0);
            return TRUE;
        case IDC_FILTER_GRID:
            // A changed section or field alters what the line may choose next. Errors the grid
            // signals are thrown on, so that the outer procedure handles them like those of Check.
            if (HIWORD(wParam) == UTIL_GRID_CELL_CHANGED) RefillLine(dialog);
            else if (HIWORD(wParam) == UTIL_GRID_ERROR && UtilIsErrorPending()) throw UtilGetError();
            return TRUE;
        case IDC_FILTER_INSERT_LINE:
            if (SendMessageA(Grid(dialog), UTIL_GRID_INSERT_LINE, 0, 0) == UTIL_CTL_FAIL && UtilIsErrorPending())
                throw UtilGetError();
            return TRUE;
        case IDC_FILTER_DELETE_LINE:
            SendMessageA(Grid(dialog), UTIL_GRID_DELETE_LINE, 0, 0);
            return TRUE;
        case IDOK: {
            // OK is disabled while the name is empty, so a command that arrives in that state is
            // dropped.
            if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return TRUE;
            int n = Validate(dialog, node);
            if (!n) return TRUE;
            // A throw here skips EndDialog, which keeps the dialog open with the user's entries.
            Write(dialog, node, n);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            Discard(node);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, Inner);
}

}  // namespace

// Returns 1 after OK, 2 after Cancel and 0 on failure. The name buffer must hold
// FILTER_NAME_BUFFER bytes: for edit and copy it names the filter to load, and after OK it holds
// the stored name.
int FilterDefineDialog(HWND owner, char* name, int mode) {
    if (!name) return 0;
    auto* node = (DefineDialog*)LocalAlloc(LPTR, sizeof(DefineDialog));
    if (!node) {
        UtilRaiseError(3, (unsigned)sizeof(DefineDialog));
        return 0;
    }
    node->book = BookGetWindow(owner);
    node->name = name;
    node->mode = mode;
    node->next = g_dialogs;
    if (g_dialogs) g_dialogs->prev = node;
    g_dialogs = node;
    // Modal: the call returns after the dialog has ended, so the node outlives every message that
    // looks it up and can be freed below.
    INT_PTR result = UtilDialogBox(nullptr, "NEWFILTER", owner, Outer, (LPARAM)node);
    // A dialog that ended without OK or Cancel leaves no record half-changed.
    Discard(node);
    Unlink(node);
    LocalFree(node);
    if (result == IDOK) return 1;
    if (result == IDCANCEL) return 2;
    return 0;
}
