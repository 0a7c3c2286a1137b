// The Anniversary's options: the section's record in "AnniversaryOptions" written from its
// state, the view commands that change the view and turn to the matching page, and the
// modal "ANNIVERSARY" dialog the book opens with 5438. A write that fails keeps the dialog
// open with the user's choices, so that nothing chosen is lost without a word.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ann_options_res.h"
#include "ann_private.h"
#include "app_data.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "pump.h"
#include "render/stock.h"
#include "sections/sect_options.h"
#include "sections/sect_private.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

enum { OPT_SECTION_ID = 3, OPT_VIEW = 4, OPT_DISPLAY = 5, OPT_LAYOUT = 6, OPT_COLOUR = 7 };
const int kTurnAfterViewChange = 0x4008;
const int kLineLimitMax = 999;

AnnWriteFaultProc g_writeFault;

// The break rule's combo items and the bits they stand for.
const DWORD kBreakRules[] = {1, 2, 4, 8};
const UINT kBreakNames[] = {IDS_ANNOPT_BREAK_NONE, IDS_ANNOPT_BREAK_PAGE, IDS_ANNOPT_BREAK_LEFT,
                            IDS_ANNOPT_BREAK_RIGHT};

struct CheckRow {
    int control;
    bool layout;  // a layout flag, else a display flag
    DWORD bit;
};

static const CheckRow kChecks[] = {
    {IDC_ANNOPT_CATEGORIES, false, ANN_SHOW_CATEGORY_NAMES},
    {IDC_ANNOPT_CAT_COLOURS, false, ANN_SHOW_CATEGORY_COLOURS},
    {IDC_ANNOPT_DATES, false, ANN_SHOW_DATES},
    {IDC_ANNOPT_COST_CODES, false, ANN_SHOW_COST_CODES},
    {IDC_ANNOPT_EDGE_TABS, true, ANN_LAYOUT_EDGE_TABS},
    {IDC_ANNOPT_PRIVATE, true, ANN_LAYOUT_PRIVATE_MARK},
    {IDC_ANNOPT_ALARM, true, ANN_LAYOUT_ALARM_MARK},
    {IDC_ANNOPT_REPEAT, true, ANN_LAYOUT_REPEAT_MARK},
    {IDC_ANNOPT_TURN, true, ANN_LAYOUT_TURN_TO_STORED},
};

// The marks shown beside their boxes: private, alarm, repeat, and the category colour.
struct Sample {
    int control;
    int stock;
};

static const Sample kSamples[] = {
    {IDC_ANNOPT_PRIVATE, 127}, {IDC_ANNOPT_ALARM, 138}, {IDC_ANNOPT_REPEAT, 139}, {IDC_ANNOPT_CAT_COLOURS, 175}};

struct ViewCommand {
    UINT command;
    int view;
};

static const ViewCommand kViewCommands[] = {
    {3050, ANN_VIEW_QUARTER}, {3051, ANN_VIEW_HALF_YEAR}, {3052, ANN_VIEW_ZODIAC}, {3053, ANN_VIEW_CATEGORY}};

bool IsDateView(int view) { return view == ANN_VIEW_QUARTER || view == ANN_VIEW_HALF_YEAR; }

// The open dialogs, found by their window.
struct OptionsDialog {
    OptionsDialog* prev;
    OptionsDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
    WORD openedView;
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

bool IsShown(HWND book, SectionInstance* section) {
    AppData* app = AppGetData(book);
    return app && (app->LeftSection == section || app->RightSection == section);
}

bool Init(HWND dialog, OptionsDialog* d) {
    d->dialog = dialog;
    AnnSectionState* state = AnnGetState(d->section);
    if (!state) return false;
    SendDlgItemMessageA(dialog, IDC_ANNOPT_LINE_COUNT, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageA(dialog, IDC_ANNOPT_LINE_SPIN, UDM_SETRANGE, 0, MAKELPARAM(kLineLimitMax, 1));
    HWND views = GetDlgItem(dialog, IDC_ANNOPT_VIEW);
    std::string names = Load(IDS_ANNOPT_VIEWS);
    for (size_t start = 0; start <= names.size();) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        SendMessageA(views, CB_ADDSTRING, 0, (LPARAM)names.substr(start, comma - start).c_str());
        start = comma + 1;
    }
    for (UINT id : kBreakNames) SendDlgItemMessageA(dialog, IDC_ANNOPT_BREAK, CB_ADDSTRING, 0, (LPARAM)Load(id).c_str());
    if (state->view > ANN_VIEW_CATEGORY) {
        UtilRaiseError(1, "The Anniversary section has an unknown view.");
        return false;
    }
    d->openedView = state->view;
    SendMessageA(views, CB_SETCURSEL, state->view, 0);
    EnableWindow(GetDlgItem(dialog, IDC_ANNOPT_BREAK), !IsDateView(state->view));
    for (const Sample& s : kSamples) {
        HGDIOBJ brush = BookGetStockObject(d->book, s.stock, 0);
        if (!brush || !UtilSetColorControl(GetDlgItem(dialog, s.control), (HBRUSH)brush)) return false;
    }
    for (const CheckRow& c : kChecks) {
        const DWORD flags = c.layout ? state->layoutFlags : state->displayFlags;
        CheckDlgButton(dialog, c.control, (flags & c.bit) ? BST_CHECKED : BST_UNCHECKED);
    }
    const int limit = (int)(state->displayFlags & 0xffff);
    CheckRadioButton(dialog, IDC_ANNOPT_ALL_LINES, IDC_ANNOPT_LIMIT_LINES,
                     limit ? IDC_ANNOPT_LIMIT_LINES : IDC_ANNOPT_ALL_LINES);
    SetDlgItemInt(dialog, IDC_ANNOPT_LINE_COUNT, limit ? (UINT)limit : 1u, FALSE);
    for (int i = 0; i < 4; ++i)
        if (state->layoutFlags & kBreakRules[i]) {
            SendDlgItemMessageA(dialog, IDC_ANNOPT_BREAK, CB_SETCURSEL, (WPARAM)i, 0);
            break;
        }
    SendDlgItemMessageA(dialog, IDC_ANNOPT_COLOUR, UTIL_CPM_SETCOLOR, 0, (LPARAM)state->textColour);
    char name[128] = "";
    if (const char* text = BackFieldGetText(d->section->sectionRecord, 3, 0)) lstrcpynA(name, text, sizeof name);
    char title[256];
    snprintf(title, sizeof title, Load(IDS_ANNOPT_TITLE).c_str(), name);
    SetWindowTextA(dialog, title);
    return true;
}

// Reads the dialog into the state and writes it; on failure the state is as it was.
bool Save(OptionsDialog* d) {
    HWND dialog = d->dialog;
    AnnSectionState* state = AnnGetState(d->section);
    if (!state) return false;
    const AnnSectionState before = *state;
    const LRESULT view = SendDlgItemMessageA(dialog, IDC_ANNOPT_VIEW, CB_GETCURSEL, 0, 0);
    if (view >= 0) state->view = (WORD)view;
    DWORD display = 0, layout = 0;
    for (const CheckRow& c : kChecks)
        if (IsDlgButtonChecked(dialog, c.control) == BST_CHECKED) (c.layout ? layout : display) |= c.bit;
    if (IsDlgButtonChecked(dialog, IDC_ANNOPT_LIMIT_LINES) == BST_CHECKED) {
        BOOL read = FALSE;
        UINT limit = GetDlgItemInt(dialog, IDC_ANNOPT_LINE_COUNT, &read, FALSE);
        display |= read ? (limit & 0xffff) : 0;
    }
    const LRESULT rule = SendDlgItemMessageA(dialog, IDC_ANNOPT_BREAK, CB_GETCURSEL, 0, 0);
    layout |= rule >= 0 && rule < 4 ? kBreakRules[rule] : 1;
    state->displayFlags = display;
    state->layoutFlags = layout;
    COLORREF colour = 0;
    if (SendDlgItemMessageA(dialog, IDC_ANNOPT_COLOUR, UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour)) state->textColour = colour;
    bool written = false;
    try {
        written = AnnWriteOptions(d->section) != FALSE;
    } catch (CTesException*) {
        written = false;
    }
    if (!written) {
        // The choices stay in the dialog; the section keeps what it had.
        *state = before;
        return false;
    }
    AnnFreePageTable(state);
    AnnFreeHeightCache(state);
    // The view command turns to the month looked at and builds the pages again, so the
    // pages on show follow the new choices even when the view stays the same.
    if (IsShown(d->book, d->section)) {
        const WORD chosen = state->view;
        state->view = d->openedView;
        for (const ViewCommand& c : kViewCommands)
            if (c.view == chosen) PostMessageA(d->book, WM_COMMAND, c.command, 0);
    }
    return true;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_ANNOPT);
        return HELP_ID_ANNOPT;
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
    case WM_MEASUREITEM: {
        auto* item = (MEASUREITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_ANNOPT_COLOUR) {
            item->itemHeight = 16;
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        if (item && item->CtlID == IDC_ANNOPT_COLOUR) {
            SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Save(d)) {
                EndDialog(dialog, IDOK);
            } else if (UtilIsErrorPending()) {
                UtilReportError(dialog, UtilGetError(), -1);
                UtilClearError();
            }
            return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_ANNOPT_LINE_COUNT:
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, IDC_ANNOPT_LINE_COUNT))
                CheckRadioButton(dialog, IDC_ANNOPT_ALL_LINES, IDC_ANNOPT_LIMIT_LINES, IDC_ANNOPT_LIMIT_LINES);
            return TRUE;
        case IDC_ANNOPT_VIEW: {
            const LRESULT view = SendDlgItemMessageA(dialog, IDC_ANNOPT_VIEW, CB_GETCURSEL, 0, 0);
            EnableWindow(GetDlgItem(dialog, IDC_ANNOPT_BREAK), view == ANN_VIEW_ZODIAC || view == ANN_VIEW_CATEGORY);
            return TRUE;
        }
        }
        break;
    case WM_DESTROY: SendDlgItemMessageA(dialog, IDC_ANNOPT_COLOUR, UTIL_CPM_CLOSE, 0, 0); break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

// Lays the book window out again as a resize would, for a changed edge-tab setting.
void RelayBook(HWND book) {
    RECT r{};
    if (!GetWindowRect(book, &r)) return;
    SendMessageA(book, WM_SETREDRAW, FALSE, 0);
    SetWindowPos(book, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(book, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(book, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(book, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

int ChangeView(PumpMsg* msg, SectionInstance* section, int view) {
    AnnSectionState* state = AnnGetState(section);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        TesDateTime looked{};
        const bool toDates = IsDateView(view);
        if (toDates) {
            const int current = AnnCurrentPage(window, section, state);
            if (current < 0 || AnnPageToDate(state, current, &looked) < 0) return PUMP_FAIL;
        }
        state->view = (WORD)view;
        if (!AnnWriteOptions(section)) return PUMP_FAIL;
        section->pageCount = -1;
        if (!AnnFreePageTable(state)) return PUMP_FAIL;
        BookShowTodayTabs(window, 0);
        BookShowTodayTabs(window, 1);
        const int page = toDates ? AnnDateToPage(&looked, state) : 0;
        if (page < 0 || !BookTurnTo(window, kTurnAfterViewChange, section, page, page % 2 == 0 ? 1 : 0))
            return PUMP_FAIL;
        // A turn that keeps the footers keeps their view menu: it is told the new view.
        if (!AnnCheckViewMenu(window, state)) return PUMP_FAIL;
        return AppQueueEntryRefresh(window, section) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

AnnWriteFaultProc AnnSetWriteFaultHook(AnnWriteFaultProc hook) {
    AnnWriteFaultProc old = g_writeFault;
    g_writeFault = hook;
    return old;
}

int AnnCurrentPage(HWND window, SectionInstance* section, AnnSectionState* state) {
    if (!IsDateView(state->view)) return 0;
    const PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    if (focused && focused->attributes->selectionValue == (uintptr_t)section) {
        if (focused->attributes->type == ANN_CLASS_HEADER) return (int)focused->attributes->kindData[0];
        if (BackRecord record = (BackRecord)focused->attributes->entry) {
            const int page = AnnEntryToPage(window, section, record, nullptr);
            if (page >= 0) return page;
        }
    }
    if (state->leftPage > 0) return state->leftPage;
    if (state->rightPage > 0) return state->rightPage;
    return AnnDateToPage(nullptr, state);
}

BOOL AnnWriteOptions(SectionInstance* section) {
    AnnSectionState* state = AnnGetState(section);
    if (!state) {
        UtilRaiseError(1, "AnnWriteOptions");
        return FALSE;
    }
    if (g_writeFault && g_writeFault()) {
        UtilRaiseError(1, "The Anniversary options could not be written.");
        return FALSE;
    }
    sect::TableHandle table(BackTableOpen(section->bookFile, SECT_ANNIVERSARY_OPTIONS));
    if (table.get() == 0) UtilRaiseError(1, SECT_ANNIVERSARY_OPTIONS);
    if (table.get() == 0 || table.get() == -1) return FALSE;
    // A reader keeps the change for this session only; the indexes still follow it.
    if (BackTableGetRights(table.get()) < 3) return AnnApplyIndexes(section, state);
    sect::TableWrite write(table.get());
    if (!write.IsOpen()) return FALSE;
    sect::RecordHandle row(BackRecFind(table.get(), OPT_SECTION_ID, section->storedId, 1));
    if (row.get() == -1) return FALSE;
    if (row.get() == 0) {
        row.reset(BackRecCreate(table.get()));
        if (row.get() == 0 || row.get() == -1) return FALSE;
    } else if (BackRecLock(row.get()) != 1) {
        return FALSE;
    }
    const int16_t view = (int16_t)state->view;
    if (!BackFieldSet(row.get(), OPT_SECTION_ID, section->storedId, 1) || !BackFieldSet(row.get(), OPT_VIEW, &view, 1) ||
        !BackFieldSet(row.get(), OPT_DISPLAY, &state->displayFlags, 1) ||
        !BackFieldSet(row.get(), OPT_LAYOUT, &state->layoutFlags, 1) ||
        !BackFieldSet(row.get(), OPT_COLOUR, &state->textColour, 1) || !BackRecWrite(row.get(), 1))
        return FALSE;
    if (!AnnApplyIndexes(section, state)) return FALSE;
    BackRecUnlock(row.get());
    row.Close();
    return write.End(TRUE);
}

int AnnOnOpenOptions(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    AnnSectionState* state = AnnGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    OptionsDialog d{};
    d.book = msg->window;
    d.section = section;
    PumpListInsertAfter(&g_dialogs, &d, nullptr);
    const DWORD tabsBefore = state->layoutFlags & ANN_LAYOUT_EDGE_TABS;
    const INT_PTR result = UtilDialogBox(nullptr, "ANNIVERSARY", msg->window, Outer, (LPARAM)&d);
    PumpListUnlink(&g_dialogs, &d);
    if (result == -1) {
        if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilDialogBox");
        return PUMP_FAIL;
    }
    if ((state->layoutFlags & ANN_LAYOUT_EDGE_TABS) != tabsBefore) RelayBook(msg->window);
    msg->result = 2;
    return PUMP_HANDLED;
}

int AnnOnViewCommand(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    for (const ViewCommand& c : kViewCommands)
        if (c.command == LOWORD(msg->wParam)) return ChangeView(msg, section, c.view);
    return PUMP_CONTINUE;
}
