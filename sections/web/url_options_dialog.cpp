// The Web addresses options dialog "URLOPTIONS" the book opens with 5438: the view, the sort,
// the letter tabs' paging, which card page comes forward, the new card type, account security
// and four checks. OK writes the options at once and shows the pages again in the new view; a
// write that fails keeps the dialog open with the user's choices.
#include "web_private.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "combo_fit.h"
#include "refresh.h"
#include "framework/section_instance.h"
#include "render/stock.h"
#include "tsutil.h"
#include "url_options_res.h"
#include "util_dialog.h"
#include "web_res.h"

namespace {

// Runs the modal "URLOPTIONS" dialog for one section, from filling its boxes to storing the
// choices. UrlOptionsDialog puts an OptionsDialog on its own stack, lists it in g_options and
// opens the box; Inner takes the record from the creation parameter first and looks it up by
// window handle afterwards. Init copies the section's UrlOptions into the controls, and Save
// copies them back into the same live state, writes them and has the pages redrawn. The end code
// carries the outcome: 1 for OK, 0 for Cancel and -1 for a failure.
const UINT kSetupCommand = 1011;   // the book's set-up dialog
const UINT kViewCommandFirst = 3050;  // 3050, 3051, 3052 for view modes 0, 1, 2
const int kConfidentialStock = 127;
const int kPagingModes = 4;

// Lives on UrlOptionsDialog's stack, so a pointer to it is good only until that call returns. The
// book and section are set before the dialog opens.
struct OptionsDialog {
    // Null until WM_INITDIALOG stores the handle, so Find returns null for messages that arrive
    // earlier.
    HWND dialog;
    HWND book;
    SectionInstance* section;
};
std::vector<OptionsDialog*> g_options;

OptionsDialog* Find(HWND dialog) {
    for (OptionsDialog* d : g_options)
        if (d->dialog == dialog) return d;
    return nullptr;
}

void Forget(OptionsDialog* d) {
    auto at = std::find(g_options.begin(), g_options.end(), d);
    if (at == g_options.end()) {
        UtilRaiseError(69);
        return;
    }
    g_options.erase(at);
}

// LoadStringA gives 0 for a missing string and for an empty one alike, so both raise the error.
// Text beyond 511 characters is cut off.
bool Load(UINT id, std::string* text) {
    char buffer[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, buffer, sizeof buffer) <= 0) {
        UtilRaiseError(41, (int)id);
        return false;
    }
    *text = buffer;
    return true;
}

// Each item takes its index as its data.
bool AddItem(HWND combo, const std::string& text) {
    // The index doubles as the option's stored value. Select works by position and Chosen by item
    // data, so the two agree only while the box keeps its items in the order they were added.
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    return index >= 0 && SendMessageA(combo, CB_SETITEMDATA, (WPARAM)index, index) != CB_ERR;
}

// The order of the texts in the string decides the stored values: "A,B,C" gives A the value 0, B 1
// and C 2. Reordering them in the resource would change what saved options mean.
bool FillSplit(HWND dialog, int control, UINT stringId) {
    std::string items;
    if (!Load(stringId, &items)) return false;
    HWND combo = GetDlgItem(dialog, control);
    // The test is <= so that the piece after a last comma still counts: "A," has size 2, start
    // becomes 2 after "A", and an empty second item is added. An empty piece keeps its place, so
    // later items keep their numbers.
    for (size_t start = 0; start <= items.size();) {
        size_t end = items.find(',', start);
        if (end == std::string::npos) end = items.size();
        if (!AddItem(combo, items.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// An item outside the list leaves the box with no selection, and Chosen then hands back the old
// value.
void Select(HWND dialog, int control, int item) { SendDlgItemMessageA(dialog, control, CB_SETCURSEL, (WPARAM)item, 0); }

// The chosen item's data; the old value when nothing is chosen.
int16_t Chosen(HWND dialog, int control, int16_t old) {
    const LRESULT item = SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0);
    if (item < 0) return old;
    const LRESULT data = SendDlgItemMessageA(dialog, control, CB_GETITEMDATA, (WPARAM)item, 0);
    return data == CB_ERR ? old : (int16_t)data;
}

void Check(HWND dialog, int control, BOOL on) { CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED); }
BOOL Checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

bool IsShown(HWND book, const SectionInstance* section) {
    AppData* app = AppGetData(book);
    return app && (app->LeftSection == section || app->RightSection == section);
}

// A false return makes Inner end the dialog with -1. The boxes are filled before anything is
// selected, since a selection needs its item to exist.
bool Init(OptionsDialog* d) {
    HWND dialog = d->dialog;
    UrlSectionState* state = UrlGetState(d->section);
    if (!state) return false;
    const UrlOptions& o = state->options;
    if (!FillSplit(dialog, IDC_URLOPT_VIEW, IDS_URLOPT_VIEWS) || !FillSplit(dialog, IDC_URLOPT_SORT, IDS_URL_SORTS) ||
        !FillSplit(dialog, IDC_URLOPT_FOREGROUND, IDS_URLOPT_FOREGROUNDS) ||
        !FillSplit(dialog, IDC_URLOPT_DEFAULT_TYPE, IDS_URLOPT_TYPES) ||
        !FillSplit(dialog, IDC_URLOPT_SECURITY, IDS_URLOPT_SECURITIES))
        return false;
    // Paging texts are separate strings with consecutive ids instead of one comma list: mode 0
    // loads 1605 and mode 3 loads 1608.
    for (int mode = 0; mode < kPagingModes; ++mode) {
        std::string text;
        if (!Load(IDS_URLOPT_PAGING_FIRST + mode, &text) || !AddItem(GetDlgItem(dialog, IDC_URLOPT_PAGING), text))
            return false;
    }
    for (int control : {IDC_URLOPT_VIEW, IDC_URLOPT_SORT, IDC_URLOPT_PAGING, IDC_URLOPT_FOREGROUND,
                        IDC_URLOPT_DEFAULT_TYPE, IDC_URLOPT_SECURITY})
        AppFitComboDropDown(d->book, dialog, control);
    Select(dialog, IDC_URLOPT_VIEW, o.viewMode);
    // A stored sort outside 0 to 2 leaves the box empty; unless the user picks one, Save then
    // reads -1 and stores 0.
    if (o.sort >= 0 && o.sort <= 2) Select(dialog, IDC_URLOPT_SORT, o.sort);
    Select(dialog, IDC_URLOPT_FOREGROUND, o.foregroundTab);
    Select(dialog, IDC_URLOPT_PAGING, o.paging);
    Select(dialog, IDC_URLOPT_DEFAULT_TYPE, o.defaultType);
    Select(dialog, IDC_URLOPT_SECURITY, o.accountSecurity);
    Check(dialog, IDC_URLOPT_CONF_ICON, o.showConfidentialIcon);
    Check(dialog, IDC_URLOPT_ACCT_CONF, o.setAcctConfidential);
    Check(dialog, IDC_URLOPT_TURN, o.turnAfterEdit);
    Check(dialog, IDC_URLOPT_AUTO_FILL, o.autoFill);
    if (HGDIOBJ brush = BookGetStockObject(d->book, kConfidentialStock, 0))
        UtilSetColorControl(GetDlgItem(dialog, IDC_URLOPT_CONF_ICON), (HBRUSH)brush);
    std::string format;
    if (!Load(IDS_URLOPT_CAPTION, &format)) return false;
    // Without a usable section record or a name in it, the caption is formatted with an empty
    // name.
    const char* name = d->section->sectionRecord > 0
                           ? (const char*)BackFieldGet(d->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    char caption[512] = "";
    UtilFormatText(caption, sizeof caption, format.c_str(), name ? name : "");
    SetWindowTextA(dialog, caption);
    SetFocus(GetDlgItem(dialog, IDC_URLOPT_VIEW));
    return true;
}

// Reads the dialog into the state, writes it and shows the pages again; on a failed write the
// state is as it was.
bool Save(OptionsDialog* d) {
    HWND dialog = d->dialog;
    SectionInstance* section = d->section;
    UrlSectionState* state = UrlGetState(section);
    if (!state) return false;
    UrlOptions& o = state->options;
    // o refers to the section's live options, so the assignments below take effect at once. This
    // copy and beforeIndex are what a failed write is undone from.
    const UrlOptions before = o;
    const int beforeIndex = state->sortIndex;
    o.viewMode = Chosen(dialog, IDC_URLOPT_VIEW, o.viewMode);
    o.foregroundTab = Chosen(dialog, IDC_URLOPT_FOREGROUND, o.foregroundTab);
    o.paging = Chosen(dialog, IDC_URLOPT_PAGING, o.paging);
    o.defaultType = Chosen(dialog, IDC_URLOPT_DEFAULT_TYPE, o.defaultType);
    o.accountSecurity = Chosen(dialog, IDC_URLOPT_SECURITY, o.accountSecurity);
    int16_t sort = Chosen(dialog, IDC_URLOPT_SORT, -1);
    if (sort < 0 || sort > 2) sort = 0;  // anything else sorts by title
    o.sort = sort;
    state->sortIndex = UrlSortIndexOf(sort);
    // No control in this dialog stands for these two; OK turns both on.
    o.showTabs = TRUE;
    o.showIndexLine = TRUE;
    o.showConfidentialIcon = Checked(dialog, IDC_URLOPT_CONF_ICON);
    o.setAcctConfidential = Checked(dialog, IDC_URLOPT_ACCT_CONF);
    o.turnAfterEdit = Checked(dialog, IDC_URLOPT_TURN);
    o.autoFill = Checked(dialog, IDC_URLOPT_AUTO_FILL);
    bool written = false;
    try {
        // UrlWriteOptions is handed the section and not the options, so the state must already
        // hold the new choices. An exception takes the same way back as a FALSE result.
        written = UrlWriteOptions(d->book, section, TRUE) != FALSE;
    } catch (CTesException*) {
        written = false;
    }
    if (!written) {
        // The choices stay in the dialog; the section keeps what it had.
        char* name = o.listViewName;
        // The snapshot restores everything except listViewName, which keeps the pointer it holds
        // after the write attempt and not the one copied before it.
        o = before;
        o.listViewName = name;
        state->sortIndex = beforeIndex;
        return false;
    }
    // The tabs follow the sort index, so they are dropped only when it changed, and before the
    // pages are shown again.
    if (state->sortIndex != beforeIndex) UrlInvalidateTabs(state);
    if (IsShown(d->book, section)) {
        // The view's command measures, counts and shows the pages in the new view and order.
        SendMessageA(d->book, WM_COMMAND, kViewCommandFirst + o.viewMode, 0);
        // The command's own result is not looked at; a pending error is what marks the refresh as
        // failed.
        return !UtilIsErrorPending();
    }
    // A section on neither open page gets no view command. Its layout figures are reset here so
    // they are worked out anew, and a refresh is queued.
    state->cardsPerPage = 0;
    section->pageCount = -1;
    return AppQueueEntryRefresh(d->book, section) != FALSE;
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // During WM_INITDIALOG the record has no handle yet, so Find could not match it; lParam
    // carries the pointer given to UtilDialogBox.
    OptionsDialog* d = message == WM_INITDIALOG ? (OptionsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok = false;
        if (d) {
            d->dialog = dialog;
            try {
                ok = Init(d);
            } catch (CTesException*) {
                ok = false;
            }
        }
        if (!ok) EndDialog(dialog, -1);
        return FALSE;  // the view box has the focus
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Save(d)) {
                EndDialog(dialog, 1);
            } else if (UtilIsErrorPending()) {
                // The error is cleared once reported; left pending, it would make a later OK look
                // failed in Save, which tests for a pending error.
                UtilReportError(dialog, UtilGetError(), -1);
                UtilClearError();
            }
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_URLOPT_SETUP: SendMessageA(d->book, WM_COMMAND, kSetupCommand, 0); return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Cancel counts as handled just like OK; only -1 becomes PUMP_FAIL.
int UrlOptionsDialog(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    // Another section's options are that section's to show.
    if (!UrlGetState(section) || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    OptionsDialog d{};
    d.book = msg->window;
    d.section = section;
    // Listed before the dialog opens, because Inner finds its record here while the box runs.
    // Forget must take it out before the function returns, or the list would point at a dead stack
    // object.
    g_options.push_back(&d);
    INT_PTR result = -1;
    try {
        result = UtilDialogBox(nullptr, "URLOPTIONS", msg->window, Outer, (LPARAM)&d);
    } catch (CTesException*) {
        result = -1;
    }
    Forget(&d);
    if (result == -1) {
        // Keeps an error that is already pending, and raises a general one otherwise, so that a
        // failure does not go back without a reason.
        if (!UtilIsErrorPending()) UtilRaiseError(5, "UtilDialogBox");
        msg->result = 0;
        return PUMP_FAIL;
    }
    msg->result = 2;
    return PUMP_HANDLED;
}
