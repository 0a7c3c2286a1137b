// The Notepad options dialog "NOTEPADOPTIONS" the book opens with 5438: the sort order, the
// page-break mode, the contents layout, page numbering and what each page shows. OK writes the
// options at once; a write that fails keeps the dialog open with the user's choices.
#include <stdio.h>

#include <string>

#include "note_options_res.h"
#include "note_private.h"

#include "app_data.h"
#include "combo_fit.h"
#include "framework/section_instance.h"
#include "render/stock.h"
#include "util_dialog.h"

namespace {

// The sort combo box's items and the orders they stand for.
const int kOrderOfItem[] = {NOTE_ORDER_SEQUENCE, NOTE_ORDER_TITLE, NOTE_ORDER_CREATED, NOTE_ORDER_CATEGORIES};
// The sort command of each order, by order.
const UINT kOrderCommand[] = {3050, 3053, 3052, 3051};
const DWORD kBreakOfItem[] = {NOTE_BREAK_CONTINUOUS, NOTE_BREAK_ODD, NOTE_BREAK_EVEN};
const DWORD kLayoutOfItem[] = {8, 16, 32, 64};

struct ViewCheck {
    int control;
    WORD bit;
};
static const ViewCheck kViewChecks[] = {
    {IDC_NOTEOPT_TITLE, NOTE_VIEW_TITLE},
    {IDC_NOTEOPT_CATEGORIES, NOTE_VIEW_CATEGORIES},
    {IDC_NOTEOPT_CATEGORIES_ALT, NOTE_VIEW_CATEGORIES_ALT},
};

// The colour swatches beside two boxes: the book's stock brushes.
struct Swatch {
    int control;
    int stock;
};
static const Swatch kSwatches[] = {{IDC_NOTEOPT_MARKERS, 127}, {IDC_NOTEOPT_CATEGORIES_ALT, 175}};

// The open dialogs, found by their window.
struct OptionsDialog {
    OptionsDialog* prev;
    OptionsDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;  // the pages section
};
OptionsDialog* g_dialogs;

OptionsDialog* Find(HWND dialog) {
    for (OptionsDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

std::string Load(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

// Adds each item with its index as its data; false when the box refused one.
bool AddItem(HWND combo, const std::string& text) {
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    return index >= 0 && SendMessageA(combo, CB_SETITEMDATA, (WPARAM)index, index) != CB_ERR;
}

bool FillSplit(HWND dialog, int control, UINT stringId, char separator) {
    HWND combo = GetDlgItem(dialog, control);
    const std::string items = Load(stringId);
    for (size_t start = 0; start <= items.size();) {
        size_t end = items.find(separator, start);
        if (end == std::string::npos) end = items.size();
        if (!AddItem(combo, items.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

bool FillStrings(HWND dialog, int control, UINT first, UINT last) {
    HWND combo = GetDlgItem(dialog, control);
    for (UINT id = first; id <= last; ++id)
        if (!AddItem(combo, Load(id))) return false;
    return true;
}

// The item whose value has the state's bits; -1 leaves the box unselected.
template <size_t N>
int ItemOf(const DWORD (&values)[N], DWORD bits) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == bits) return (int)i;
    return -1;
}

bool IsShown(HWND book, const SectionInstance* section) {
    AppData* app = AppGetData(book);
    return section && app && (app->LeftSection == section || app->RightSection == section);
}

LRESULT Selected(HWND dialog, int control) { return SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0); }

bool Checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

bool Init(HWND dialog, OptionsDialog* d) {
    d->dialog = dialog;
    NotepadState* state = NoteGetState(d->section);
    if (!state) return false;
    if (!FillSplit(dialog, IDC_NOTEOPT_ORDER, IDS_NOTEOPT_ORDERS, ',') ||
        !FillSplit(dialog, IDC_NOTEOPT_NUMBERING, IDS_NOTEOPT_NUMBERINGS, ';') ||
        !FillStrings(dialog, IDC_NOTEOPT_BREAK, IDS_NOTEOPT_BREAK_CONTINUOUS, IDS_NOTEOPT_BREAK_EVEN) ||
        !FillStrings(dialog, IDC_NOTEOPT_LAYOUT, IDS_NOTEOPT_LAYOUT_8, IDS_NOTEOPT_LAYOUT_64))
        return false;
    for (int control : {IDC_NOTEOPT_ORDER, IDC_NOTEOPT_NUMBERING, IDC_NOTEOPT_BREAK, IDC_NOTEOPT_LAYOUT})
        AppFitComboDropDown(d->book, dialog, control);
    for (int item = 0; item < 4; ++item)
        if (kOrderOfItem[item] == state->sortOrder)
            SendDlgItemMessageA(dialog, IDC_NOTEOPT_ORDER, CB_SETCURSEL, (WPARAM)item, 0);
    SendDlgItemMessageA(dialog, IDC_NOTEOPT_BREAK, CB_SETCURSEL,
                        (WPARAM)ItemOf(kBreakOfItem, state->preferences & NOTE_BREAK_MASK), 0);
    SendDlgItemMessageA(dialog, IDC_NOTEOPT_LAYOUT, CB_SETCURSEL,
                        (WPARAM)ItemOf(kLayoutOfItem, state->preferences & NOTE_PREF_LAYOUT_MASK), 0);
    SendDlgItemMessageA(dialog, IDC_NOTEOPT_NUMBERING, CB_SETCURSEL,
                        (state->preferences & NOTE_PREF_GROUP_NUMBERS) ? 1 : 0, 0);
    for (const ViewCheck& c : kViewChecks)
        CheckDlgButton(dialog, c.control, (state->viewFlags & c.bit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NOTEOPT_MARKERS, (state->preferences & NOTE_PREF_MARKERS) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NOTEOPT_TURN,
                   (state->preferences & NOTE_PREF_TURN_TO_SAVED) ? BST_CHECKED : BST_UNCHECKED);
    for (const Swatch& s : kSwatches) {
        HGDIOBJ brush = BookGetStockObject(d->book, s.stock, 0);
        if (brush) UtilSetColorControl(GetDlgItem(dialog, s.control), (HBRUSH)brush);
    }
    // The Notepad's name is its divider row's: the row before the contents section.
    SectionInstance* contents = NoteContentsOf(d->section);
    SectionInstance* divider = contents ? contents->prev : nullptr;
    const char* name = nullptr;
    if (divider && divider->sectionRecord > 0) name = BackFieldGetText(divider->sectionRecord, 3, 0);
    if (!name && d->section->sectionRecord > 0) name = BackFieldGetText(d->section->sectionRecord, 3, 0);
    char caption[512];
    snprintf(caption, sizeof caption, Load(IDS_NOTEOPT_CAPTION).c_str(), name ? name : "");
    SetWindowTextA(dialog, caption);
    return true;
}

// Reads the dialog into the state and writes it; on failure the state is as it was.
bool Save(OptionsDialog* d) {
    HWND dialog = d->dialog;
    NotepadState* state = NoteGetState(d->section);
    if (!state) return false;
    const NotepadState before = *state;
    const LRESULT order = Selected(dialog, IDC_NOTEOPT_ORDER);
    if (order >= 0 && order < 4) state->sortOrder = (WORD)kOrderOfItem[order];
    WORD view = 0;
    for (const ViewCheck& c : kViewChecks)
        if (Checked(dialog, c.control)) view |= c.bit;
    state->viewFlags = view;
    const LRESULT breakItem = Selected(dialog, IDC_NOTEOPT_BREAK);
    const LRESULT layoutItem = Selected(dialog, IDC_NOTEOPT_LAYOUT);
    DWORD preferences = breakItem == 1 ? NOTE_BREAK_ODD : breakItem == 2 ? NOTE_BREAK_EVEN : NOTE_BREAK_CONTINUOUS;
    preferences |= layoutItem >= 1 && layoutItem <= 3 ? kLayoutOfItem[layoutItem] : 8;
    if (Selected(dialog, IDC_NOTEOPT_NUMBERING) == 1) preferences |= NOTE_PREF_GROUP_NUMBERS;
    if (Checked(dialog, IDC_NOTEOPT_MARKERS)) preferences |= NOTE_PREF_MARKERS;
    if (Checked(dialog, IDC_NOTEOPT_TURN)) preferences |= NOTE_PREF_TURN_TO_SAVED;
    state->preferences = preferences;
    bool written = false;
    try {
        written = NoteWriteOptions(d->section, 0, FALSE) != FALSE;
    } catch (CTesException*) {
        written = false;
    }
    if (!written) {
        // The choices stay in the dialog; the section keeps what it had.
        *state = before;
        return false;
    }
    // Every handler of the sort command follows the order; the Notepad's own finds it set. The
    // command goes to the section on show, so it is sent only while that is this Notepad: another
    // section's commands of the same numbers mean something else.
    if (IsShown(d->book, d->section) || IsShown(d->book, NoteContentsOf(d->section)))
        SendMessageA(d->book, WM_COMMAND, kOrderCommand[state->sortOrder], 0);
    if (SectionInstance* contents = NoteContentsOf(d->section))
        PumpRaiseEventEvent(d->book, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)contents, nullptr, nullptr);
    PumpRaiseEventEvent(d->book, PUMP_MSG_REFRESH_SECTION, 1, (LPARAM)d->section, nullptr, nullptr);
    return true;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_NOTEOPT);
        return HELP_ID_NOTEOPT;
    }
    OptionsDialog* d = message == WM_INITDIALOG ? (OptionsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Save(d)) {
                EndDialog(dialog, 1);
            } else if (UtilIsErrorPending()) {
                UtilReportError(dialog, UtilGetError(), -1);
                UtilClearError();
            }
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

int NoteOnOpenOptions(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* named = (SectionInstance*)msg->lParam;
    if (!NoteGetState(section) || !named || (named != section && named != NoteContentsOf(section)))
        return PUMP_CONTINUE;
    auto* d = (OptionsDialog*)LocalAlloc(LPTR, sizeof(OptionsDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(OptionsDialog));
        return PUMP_FAIL;
    }
    d->book = msg->window;
    d->section = section;
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    INT_PTR result = -1;
    try {
        result = UtilDialogBox(nullptr, "NOTEPADOPTIONS", msg->window, Outer, (LPARAM)d);
    } catch (CTesException*) {
        result = -1;
    }
    PumpListUnlink(&g_dialogs, d);
    LocalFree(d);
    if (result == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilDialogBox");
        return PUMP_FAIL;
    }
    msg->result = 2;
    return PUMP_HANDLED;
}
