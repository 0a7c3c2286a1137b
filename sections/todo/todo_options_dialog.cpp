// TODOOPTIONS, a To Do section's options: the view-by field, what a task row shows, how many
// lines of its text, completed tasks, page breaks, priority names and the four status
// colours. OK writes the section's options record and lays the section's pages out again.
#include "todo.h"
#include "todo_tasks.h"

#include <stdlib.h>

#include <string>

#include "app_data.h"
#include "combo_fit.h"
#include "refresh.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/stock.h"
#include "todo_tasks_res.h"
#include "tsutil.h"
#include "util_controls.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

struct TodoOptionsRecord {
    TodoOptionsRecord* prev;
    TodoOptionsRecord* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
    BOOL filling;              // the controls are being set: their changes are not the user's
};

TodoOptionsRecord* g_dialogs = nullptr;

struct BitBox {
    int id;
    int32_t bit;
};
// Both directions loop over these tables, so a box added here is shown and saved without further
// code.
static const BitBox kDisplayBoxes[] = {
    {IDC_TODOOPT_SHOW_START, TODO_DISPLAY_START},           {IDC_TODOOPT_SHOW_DUE, TODO_DISPLAY_DUE},
    {IDC_TODOOPT_SHOW_PRIORITY, TODO_DISPLAY_PRIORITY},     {IDC_TODOOPT_SHOW_CATS, TODO_DISPLAY_CATEGORIES},
    {IDC_TODOOPT_SHOW_COMPLETION, TODO_DISPLAY_COMPLETION}, {IDC_TODOOPT_SHOW_CAT_MARK, TODO_DISPLAY_CAT_MARKER},
    {IDC_TODOOPT_SHOW_COST_CODE, TODO_DISPLAY_COST_CODE},
};
static const BitBox kOptionBoxes[] = {
    {IDC_TODOOPT_TURN_TO_SAVED, TODO_OPTION_TURN_TO_SAVED}, {IDC_TODOOPT_KEY_TABS, TODO_OPTION_KEY_TABS},
    {IDC_TODOOPT_PRIVATE, TODO_OPTION_PRIVATE_MARKER},      {IDC_TODOOPT_ALARM, TODO_OPTION_ALARM_ICON},
    {IDC_TODOOPT_REPEAT, TODO_OPTION_REPEAT_ICON},          {IDC_TODOOPT_SHOW_DONE, TODO_OPTION_SHOW_COMPLETED},
    {IDC_TODOOPT_DELETE_DONE, TODO_OPTION_DELETE_DONE},     {IDC_TODOOPT_STRIKE_DONE, TODO_OPTION_STRIKE_DONE},
};
// The position is the item's index in the page-break list, so the order must match the strings
// Init adds.
static const int32_t kBreakBits[] = {TODO_OPTION_BREAK_NONE, TODO_OPTION_BREAK_GROUP, TODO_OPTION_BREAK_ODD,
                                     TODO_OPTION_BREAK_EVEN};

// The colour pickers and the state colour each shows.
struct Picker {
    int id;
    size_t offset;
};
static const Picker kPickers[] = {
    {IDC_TODOOPT_OVERDUE, offsetof(TodoOptionSet, overdueColour)},
    {IDC_TODOOPT_CURRENT, offsetof(TodoOptionSet, currentColour)},
    {IDC_TODOOPT_PLANNED, offsetof(TodoOptionSet, plannedColour)},
    {IDC_TODOOPT_COMPLETED, offsetof(TodoOptionSet, completedColour)},
};

// The markers shown beside their boxes: private, alarm, repeat, categories.
struct Sample {
    int id;
    int stock;
};
static const Sample kSamples[] = {{IDC_TODOOPT_PRIVATE, 127},
                                  {IDC_TODOOPT_ALARM, 138},
                                  {IDC_TODOOPT_REPEAT, 139},
                                  {IDC_TODOOPT_SHOW_CAT_MARK, 175}};

const int kPriorityBitmapFirst = 218;   // the book's priority bitmaps, made again with the style
const int kPriorityBitmapLast = 225;
const int kListFont = 48;
const int kMinWriteAccess = 3;

// The offset must name a 32-bit colour member, as the result is read and written as a whole
// COLORREF.
COLORREF* ColourOf(TodoOptionSet* set, const Picker& p) { return (COLORREF*)((BYTE*)set + p.offset); }

// Init stores the window handle in the record, so a message that arrives sooner finds nothing and
// its handler must accept null.
TodoOptionsRecord* Find(HWND dialog) {
    for (TodoOptionsRecord* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool AddItem(HWND dialog, int id, const std::string& text, LPARAM data) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    // CB_ERR and CB_ERRSPACE are both negative, so one test covers a refused item and a lack of
    // memory.
    if (at < 0) return false;
    SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, (WPARAM)at, data);
    return true;
}

std::string LoadText(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, (int)id);
    return text;
}

// A comma-separated list, one item each, numbered from 0.
bool FillFromList(HWND dialog, int id, UINT listText) {
    const std::string list = LoadText(listText);
    size_t from = 0;
    LPARAM index = 0;
    for (;;) {
        // For "A,B,C" the commas at 1 and 3 cut out "A", "B" and, with no comma left, the rest
        // "C", numbered 0, 1 and 2. An empty list still adds one empty item.
        const size_t comma = list.find(',', from);
        if (!AddItem(dialog, id, list.substr(from, comma == std::string::npos ? std::string::npos : comma - from),
                     index++))
            return false;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

void EnableStrike(HWND dialog) {
    const bool shown = Checked(dialog, IDC_TODOOPT_SHOW_DONE);
    // Disabling a box does not clear its tick, and ControlsToOptions reads disabled boxes too.
    // Clearing it here keeps the strike option from being saved while completed tasks are hidden.
    if (!shown) Check(dialog, IDC_TODOOPT_STRIKE_DONE, false);
    EnableWindow(GetDlgItem(dialog, IDC_TODOOPT_STRIKE_DONE), shown);
}

void OptionsToControls(HWND dialog, const TodoOptionSet& o) {
    SendDlgItemMessageA(dialog, IDC_TODOOPT_PRIORITY_AS, CB_SETCURSEL, o.priorityAs, 0);
    // A view-by field without a command gives -1, which leaves the list with nothing selected.
    SendDlgItemMessageA(dialog, IDC_TODOOPT_VIEW_BY, CB_SETCURSEL, (WPARAM)TodoViewByListIndex(o.viewBy), 0);
    for (const BitBox& b : kDisplayBoxes) Check(dialog, b.id, (o.display & b.bit) != 0);
    // A stored count of 0 means all lines. The number box then shows 1, the lowest value of its
    // range, while the radio button says all lines; a count of 3 shows 3 and selects the other
    // button.
    const int count = (int)(o.display & TODO_DISPLAY_LINES);
    SetDlgItemInt(dialog, IDC_TODOOPT_LINE_COUNT, count ? (UINT)count : 1u, FALSE);
    CheckRadioButton(dialog, IDC_TODOOPT_ALL_LINES, IDC_TODOOPT_LINES, count ? IDC_TODOOPT_LINES : IDC_TODOOPT_ALL_LINES);
    for (const BitBox& b : kOptionBoxes) Check(dialog, b.id, (o.options & b.bit) != 0);
    int rule = -1;
    // The lowest index wins if several break bits are set. With none set the rule stays -1 and the
    // list shows no choice.
    for (int i = 0; i < 4 && rule < 0; ++i)
        if (o.options & kBreakBits[i]) rule = i;
    SendDlgItemMessageA(dialog, IDC_TODOOPT_BREAK, CB_SETCURSEL, (WPARAM)rule, 0);
    // Must follow the option boxes, because it reads the tick of the completed-tasks box set
    // there.
    EnableStrike(dialog);
}

bool ControlsToOptions(HWND dialog, TodoOptionSet* o) {
    const LRESULT viewBy = SendDlgItemMessageA(dialog, IDC_TODOOPT_VIEW_BY, CB_GETCURSEL, 0, 0);
    // The list index is used directly as the distance from the first view-by command, so the
    // list's text must keep the command order. With nothing selected the old field stays.
    if (viewBy != CB_ERR) o->viewBy = TodoViewByOfCommand(TODO_CMD_VIEW_BY_FIRST + (UINT)viewBy);
    const LRESULT style = SendDlgItemMessageA(dialog, IDC_TODOOPT_PRIORITY_AS, CB_GETCURSEL, 0, 0);
    if (style != CB_ERR) o->priorityAs = (uint16_t)style;
    // Built up from zero, not merged with the old value: a display bit that has neither a box nor
    // a part in the line count is dropped on OK. The options word below is treated the same way.
    int32_t display = 0;
    for (const BitBox& b : kDisplayBoxes)
        if (Checked(dialog, b.id)) display |= b.bit;
    char number[8] = "";
    GetDlgItemTextA(dialog, IDC_TODOOPT_LINE_COUNT, number, sizeof number);
    display |= TodoDisplayLineCount(Checked(dialog, IDC_TODOOPT_ALL_LINES), Checked(dialog, IDC_TODOOPT_LINES), number);
    o->display = display;
    int32_t options = 0;
    for (const BitBox& b : kOptionBoxes)
        if (Checked(dialog, b.id)) options |= b.bit;
    const LRESULT rule = SendDlgItemMessageA(dialog, IDC_TODOOPT_BREAK, CB_GETCURSEL, 0, 0);
    // Index 0 and CB_ERR both end as no break, so one break bit is always stored, even if the list
    // had no selection.
    options |= (rule >= 1 && rule <= 3) ? kBreakBits[rule] : TODO_OPTION_BREAK_NONE;
    o->options = options;
    for (const Picker& p : kPickers) {
        COLORREF colour = 0;
        // A picker that answers zero leaves the stored colour as it was.
        if (SendDlgItemMessageA(dialog, p.id, UTIL_CPM_GETCOLOR, 0, (LPARAM)&colour)) *ColourOf(o, p) = colour;
    }
    return true;
}

bool Init(HWND dialog, TodoOptionsRecord* d) {
    d->dialog = dialog;
    // Setting the line count sends EN_CHANGE just as typing does; the flag lets the handler tell
    // the two apart.
    d->filling = TRUE;
    TodoState* state = TodoGetState(d->section);
    if (!state) return false;
    const UtilNumFieldRange range = {1, TODO_DISPLAY_MAX_LINES, 1, 1};
    SendDlgItemMessageA(dialog, IDC_TODOOPT_LINE_COUNT, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageA(dialog, IDC_TODOOPT_LINE_COUNT, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    if (!FillFromList(dialog, IDC_TODOOPT_VIEW_BY, IDS_TODO_VIEW_BY_LIST)) return false;
    // The four string ids must be consecutive and in the order of kBreakBits, as the item's place
    // in the list becomes the index into that table.
    for (UINT id = IDS_TODO_BREAK_NONE; id <= IDS_TODO_BREAK_EVEN; ++id)
        if (!AddItem(dialog, IDC_TODOOPT_BREAK, LoadText(id), (LPARAM)(id - IDS_TODO_BREAK_NONE))) return false;
    for (UINT id = IDS_TODO_PRIORITY_STYLE_0; id < IDS_TODO_PRIORITY_STYLE_0 + 3; ++id)
        if (!AddItem(dialog, IDC_TODOOPT_PRIORITY_AS, LoadText(id), (LPARAM)(id - IDS_TODO_PRIORITY_STYLE_0)))
            return false;
    for (int id : {IDC_TODOOPT_VIEW_BY, IDC_TODOOPT_BREAK, IDC_TODOOPT_PRIORITY_AS}) AppFitComboDropDown(d->book, dialog, id);
    for (const Picker& p : kPickers)
        SendDlgItemMessageA(dialog, p.id, UTIL_CPM_SETCOLOR, 0, (LPARAM)*ColourOf(&state->options, p));
    for (const Sample& s : kSamples) {
        // The brush is the book's stock object, so the dialog only lends it to the control and
        // does not delete it.
        HGDIOBJ brush = BookGetStockObject(d->book, s.stock, 0);
        if (!brush || !UtilSetColorControl(GetDlgItem(dialog, s.id), (HBRUSH)brush)) return false;
    }
    // The box is hidden, not cleared: OptionsToControls still sets its tick and OK reads it back,
    // so the stored choice survives.
    if (BackTableGetAccess(d->section->sectionTable) < kMinWriteAccess)
        ShowWindow(GetDlgItem(dialog, IDC_TODOOPT_DELETE_DONE), SW_HIDE);
    OptionsToControls(dialog, state->options);
    d->filling = FALSE;
    const std::string format = LoadText(IDS_TODO_OPTIONS_TITLE);
    // A section without a record, or a record without a name, gets a title with an empty name.
    const char* name = d->section->sectionRecord ? (const char*)BackFieldGet(d->section->sectionRecord,
                                                                             SECTIONS_FIELD_TABLE_NAME, nullptr)
                                                 : nullptr;
    char title[512] = "";
    UtilFormat(title, sizeof title, format.c_str(), name ? name : "");
    return SetWindowTextA(dialog, title) != FALSE;
}

// OK: the controls into the options, the record written, the pages laid out again.
bool Apply(TodoOptionsRecord* d) {
    HWND book = d->book;
    SectionInstance* section = d->section;
    TodoState* state = TodoGetState(section);
    if (!state) return false;
    ControlsToOptions(d->dialog, &state->options);
    // The priority bitmaps are made again in the new style when next asked for.
    for (int index = kPriorityBitmapFirst; index <= kPriorityBitmapLast; ++index) BookDeleteStockObject(book, index);
    if (!TodoWriteOptions(section)) return false;
    if (state->leftFooter[0] || state->rightFooter[0]) {
        const UINT command = TodoCommandOfViewBy(state->options.viewBy);
        if (command && !SendMessageA(book, WM_COMMAND, command, 0) && UtilIsErrorPending()) return false;
    }
    section->pageCount = -1;
    if (!TodoFreePageTable(state) || !TodoFreeRowHeights(state)) return false;
    state->paginatePending = 1;
    BookShowTodayTabs(book, 1);
    BookShowTodayTabs(book, 0);
    state->reposition = 1;
    BookRefreshSectionPage(book, section, -1);
    return true;
}

void MeasureItem(HWND book, MEASUREITEMSTRUCT* item) {
    const TEXTMETRICA* metrics = BookGetFontMetrics(book, kListFont);
    // Font height plus leading plus one pixel: 13 and 0 give 14. Without metrics the height
    // already in the structure stays.
    if (metrics) item->itemHeight = (UINT)(metrics->tmHeight + metrics->tmExternalLeading + 1);
}

void End(HWND dialog, int command) {
    // The pickers get their close message while their windows still exist, whichever way the user
    // leaves the dialog.
    for (const Picker& p : kPickers) SendDlgItemMessageA(dialog, p.id, UTIL_CPM_CLOSE, 0, 0);
    EndDialog(dialog, command);
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message's number is known only at run time, so it cannot be a case label in the
    // switch below.
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_TODOOPTIONS);
        return HELP_ID_TODOOPTIONS;
    }
    // During WM_INITDIALOG the handle is not yet in the record, so a search of the list would
    // fail; the record comes from lParam.
    TodoOptionsRecord* d = message == WM_INITDIALOG ? (TodoOptionsRecord*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            // The exception is stopped here because it must not pass through the system's
            // window-procedure call.
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return TRUE;
    }
    case WM_MEASUREITEM:
        if (d) MeasureItem(d->book, (MEASUREITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DRAWITEM: {
        auto* item = (DRAWITEMSTRUCT*)lParam;
        // Sent on to the control itself, which does its own drawing.
        if (item && item->hwndItem) SendMessageA(item->hwndItem, WM_DRAWITEM, wParam, lParam);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of this parameter internally, so they are masked off
        // before the comparison.
        if ((wParam & 0xFFF0) == SC_CLOSE && d) {
            End(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_ENTERIDLE:
        if (d) SendMessageA(d->book, message, wParam, lParam);
        break;
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDC_TODOOPT_SHOW_DONE:
            if (HIWORD(wParam) == BN_CLICKED) EnableStrike(dialog);
            return TRUE;
        case IDC_TODOOPT_LINE_COUNT:
            // A typed number selects the limited-lines button, so the user need not click it as
            // well.
            if (HIWORD(wParam) == EN_CHANGE && !d->filling)
                CheckRadioButton(dialog, IDC_TODOOPT_ALL_LINES, IDC_TODOOPT_LINES, IDC_TODOOPT_LINES);
            return TRUE;
        case IDOK: {
            bool ok;
            try {
                ok = Apply(d);
            } catch (CTesException*) {
                ok = false;
            }
            // A failed Apply is reported first and the dialog then still ends with IDOK, so the
            // caller refreshes the shown sections in either case.
            if (!ok && UtilIsErrorPending()) UtilReportError(dialog, UtilGetError(), -1);
            End(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL: End(dialog, IDCANCEL); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// The due date is fifth in command order, so it gives index 4. The -1 for an unknown field is also
// the value that clears a combo box selection.
int TodoViewByListIndex(int viewBy) {
    const UINT command = TodoCommandOfViewBy(viewBy);
    return command ? (int)(command - TODO_CMD_VIEW_BY_FIRST) : -1;
}

int32_t TodoDisplayLineCount(BOOL allLines, BOOL lines, const char* number) {
    if (allLines || !lines) return 0;  // neither button chosen reads as all lines, never 65,535
    const long count = number ? strtol(number, nullptr, 10) : 0;
    // With limited lines chosen, "3" gives 3. Empty text, text without leading digits and a number
    // above the limit all give 0, which means all lines. The result always fits the count bits of
    // the display word.
    return count >= 1 && count <= TODO_DISPLAY_MAX_LINES ? (int32_t)count : 0;
}

int TodoOptionsDialog(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    // The message names its section in lParam; other sections pass it on, so a single dialog opens
    // for it.
    if (!section || (SectionInstance*)msg->lParam != section || !TodoGetState(section)) return PUMP_CONTINUE;
    // Zeroed memory leaves the dialog handle null, so Find cannot match this record before Init
    // has run.
    auto* d = (TodoOptionsRecord*)calloc(1, sizeof(TodoOptionsRecord));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(TodoOptionsRecord));
        return PUMP_FAIL;
    }
    d->book = msg->window;
    d->section = section;
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    // Returns only when the dialog has ended, so the record stays valid for each message the
    // dialog handles.
    const INT_PTR answer = UtilDialogBox(nullptr, "TODOOPTIONS", msg->window, Outer, (LPARAM)d);
    // Unlinked before it is freed, so that g_dialogs never holds a dead record for Find to walk
    // over.
    PumpListUnlink(&g_dialogs, d);
    free(d);
    if (answer == -1) return PUMP_FAIL;
    if (answer == IDOK) {
        if (AppData* app = AppGetData(msg->window)) {
            if (app->LeftSection) AppQueueEntryRefresh(msg->window, app->LeftSection);
            // A section that fills both sides of the open book is queued once, not twice.
            if (app->RightSection && app->RightSection != app->LeftSection)
                AppQueueEntryRefresh(msg->window, app->RightSection);
        }
    }
    msg->result = 2;
    return PUMP_HANDLED;
}
