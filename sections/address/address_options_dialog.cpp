// ADDRESSOPTIONS, an Address section's view options: view mode, sort order (with the custom
// sort field), the address a card shows, the page tabs, the marks, the field labels and the
// default address format with a preview. OK writes the options record, rebuilds every
// contact's spare index when the custom sort field changed, and lays the pages out again.
#include "address.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "address_dialog.h"
#include "address_formats.h"
#include "address_formats_res.h"
#include "address_handlers.h"
#include "address_cards.h"
#include "address_options_dialog_res.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "render/stock.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_dialog.h"

namespace {

// State of one open dialog. AddrOptionsCommand allocates it zeroed, passes it to the box as the
// init parameter, and frees it once the box has closed, so nothing may keep a pointer to it longer
// than that.
struct AddrOptionsDialog {
    AddrOptionsDialog* prev;
    AddrOptionsDialog* next;
    HWND dialog;
    HWND book;
    SectionInstance* section;
    int customSortField;   // at opening, to see a change at OK
};

// Head of the list that Find searches. A record is on it from just before the box opens until just
// after it returns.
AddrOptionsDialog* g_dialogs = nullptr;

// The custom sort fields in the order of the sort combo's items after the five fixed orders.
static const int kCustomFields[] = {ADDR_F_TITLE, ADDR_F_POSITION, ADDR_F_CITY,
                                    ADDR_F_STATE, ADDR_F_ZIP,      ADDR_F_COUNTRY};
// Sort combo items 0 to 4 are the fixed orders and item 5 + i is kCustomFields[i]. FillSortOrders
// and Apply both count on this split, so the items must stay in the order they were added.
const int kFixedOrders = 5;
const int kPreviewSize = 256;
const int kLabelSize = 65;
// Fields of the preview, in the order of the format codes 1 to 12.
static const int kPreviewFields[12] = {ADDR_F_TITLE,   ADDR_F_FIRST_NAME,  ADDR_F_LAST_NAME, ADDR_F_COMPANY,
                                       ADDR_F_ADDRESS, ADDR_F_CITY,        ADDR_F_STATE,     ADDR_F_ZIP,
                                       ADDR_F_COUNTRY, ADDR_F_MIDDLE_NAME, ADDR_F_SUFFIX,    ADDR_F_POSITION};

// Messages that arrive before WM_INITDIALOG find no record, because Init is what sets the dialog
// handle; Inner then leaves them to the default handling.
AddrOptionsDialog* Find(HWND dialog) {
    for (AddrOptionsDialog* d = g_dialogs; d; d = d->next)
        if (d->dialog == dialog) return d;
    return nullptr;
}

// Leaves out untouched on failure. An empty string resource counts as a failure too, and a text
// over 511 characters is cut.
bool Load(UINT id, std::string* out) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) return false;
    *out = text;
    return true;
}

// Keeps empty items and spaces: n commas give n + 1 items, so "a,,b" gives three and an empty text
// gives one empty item.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        items.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return items;
}

// The data goes to the index the combo returned for the new item. Both combo failures, CB_ERR and
// CB_ERRSPACE, are negative.
bool Add(HWND dialog, int id, const std::string& text, LPARAM data) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, (LPARAM)text.c_str());
    if (at < 0) return false;
    SendDlgItemMessageA(dialog, id, CB_SETITEMDATA, (WPARAM)at, data);
    return true;
}

void Select(HWND dialog, int id, int index) { SendDlgItemMessageA(dialog, id, CB_SETCURSEL, (WPARAM)index, 0); }
int Selected(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0); }
// Gives -1 when nothing is selected, which callers take as "leave the option as it is".
LPARAM SelectedData(HWND dialog, int id) {
    const int at = Selected(dialog, id);
    return at < 0 ? -1 : SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, (WPARAM)at, 0);
}
void Check(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0; }

// The labels the section shows: the pending ones of the label dialog, else its current ones.
HGLOBAL FieldLabels(const AddrViewState* view) { return view->pendingFieldLabels ? view->pendingFieldLabels : view->fieldLabels; }

// Fixed orders carry their index as item data, custom ones their field number, which Apply stores
// as the custom sort field.
bool FillSortOrders(HWND dialog, AddrViewState* view) {
    std::string names;
    if (!Load(1696, &names)) return false;
    std::vector<std::string> fixed = SplitAtCommas(names);
    // Names past the fifth are ignored, but fewer than five would shift the custom items, so the
    // dialog does not open.
    if ((int)fixed.size() < kFixedOrders) return false;
    for (int i = 0; i < kFixedOrders; ++i) {
        char plain[256];
        AddrStripMnemonics(fixed[(size_t)i].c_str(), plain, sizeof plain);
        if (!Add(dialog, IDC_ADDROPT_SORT, plain, i)) return false;
    }
    // Stays at the first custom item when the stored field is none of those listed.
    int customItem = kFixedOrders;
    for (size_t i = 0; i < sizeof kCustomFields / sizeof kCustomFields[0]; ++i) {
        char plain[256];
        AddrStripMnemonics(AddrLabelNth(FieldLabels(view), AddrCustomSortLabel(kCustomFields[i])), plain, sizeof plain);
        if (!Add(dialog, IDC_ADDROPT_SORT, plain, kCustomFields[i])) return false;
        if (kCustomFields[i] == view->options.customSortField) customItem = kFixedOrders + (int)i;
    }
    // A stored order of 0 to 4 is its own item position. With order 5 and ADDR_F_CITY, the third
    // custom field, item 5 + 2 = 7 is selected.
    Select(dialog, IDC_ADDROPT_SORT, view->options.sortOrder < kFixedOrders ? view->options.sortOrder : customItem);
    return true;
}

// Formats are numbered from 1 for the user and from 0 in the combo: item 0 is listed as number 1.
bool FillFormats(HWND dialog) {
    std::string line;
    if (!Load(IDS_ADDR_FORMAT_LINE, &line)) return false;
    const int formats = AddrFormatCount();
    for (int i = 0; i < formats; ++i) {
        char text[128];
        UtilFormatText(text, sizeof text, line.c_str(), i + 1);
        if (!Add(dialog, IDC_ADDROPT_FORMAT, text, i)) return false;
    }
    Select(dialog, IDC_ADDROPT_FORMAT, AddrDefaultFormat());
    return true;
}

// Fills the chosen format with field labels in place of a contact's values. With no format
// selected, or one whose text does not load, the preview keeps what it showed before.
void ShowPreview(HWND dialog, AddrOptionsDialog* d) {
    const int format = Selected(dialog, IDC_ADDROPT_FORMAT);
    char pattern[kPreviewSize] = "";
    if (format < 0 || !AddrLoadFormatText(format, TRUE, pattern, sizeof pattern)) return;
    char labels[12][kLabelSize] = {};
    // The position in kPreviewFields fixes the code: labels[5], the city label, is what format
    // code 6 prints. Reordering that table would put labels in the wrong places.
    for (int i = 0; i < 12; ++i) AddrFieldLabelText(d->section, kPreviewFields[i], labels[i], kLabelSize);
    char preview[kPreviewSize] = "";
    UtilFormatText(preview, sizeof preview, pattern, labels[0], labels[1], labels[2], labels[3], labels[4], labels[5],
                   labels[6], labels[7], labels[8], labels[9], labels[10], labels[11]);
    SetDlgItemTextA(dialog, IDC_ADDROPT_PREVIEW, preview);
}

// Fills the controls from the section's current options. A false return makes Inner end the box
// with -1, which AddrOptionsCommand reports as a failure.
bool Init(HWND dialog, AddrOptionsDialog* d) {
    d->dialog = dialog;
    AddrViewState* view = AddrGetViewState(d->section);
    if (!view) return false;
    const AddrOptions& o = view->options;
    // Kept apart from the options because Apply overwrites them before it compares the two.
    d->customSortField = o.customSortField;
    if (HGDIOBJ brush = BookGetStockObject(d->book, 127, 0))
        UtilSetColorControl(GetDlgItem(dialog, IDC_ADDROPT_CONFIDENTIAL), (HBRUSH)brush);
    Check(dialog, IDC_ADDROPT_CONFIDENTIAL, o.showConfidential);
    std::string modes;
    if (!Load(IDS_ADDROPT_VIEW_MODES, &modes)) return false;
    int mode = 0;
    // Item data and position are both the view mode number, so the order of names in the string
    // resource is the order of the modes.
    for (const std::string& name : SplitAtCommas(modes))
        if (!Add(dialog, IDC_ADDROPT_VIEW, name, mode++)) return false;
    Select(dialog, IDC_ADDROPT_VIEW, o.viewMode);
    if (!FillSortOrders(dialog, view)) return false;
    // The offset from the first string id becomes the stored value: string 1600 stands for 0 and
    // 1602 for 2.
    for (UINT i = 0; i < 3; ++i) {
        std::string text;
        if (!Load(IDS_ADDROPT_SHOWN_FIRST + i, &text) || !Add(dialog, IDC_ADDROPT_ADDRESS_SHOWN, text, (LPARAM)i))
            return false;
    }
    Select(dialog, IDC_ADDROPT_ADDRESS_SHOWN, o.addressShown);
    for (UINT i = 0; i < 4; ++i) {
        std::string text;
        if (!Load(IDS_ADDROPT_HEADINGS_FIRST + i, &text) || !Add(dialog, IDC_ADDROPT_HEADINGS, text, (LPARAM)i))
            return false;
    }
    Select(dialog, IDC_ADDROPT_HEADINGS, o.tabPageMode);
    Check(dialog, IDC_ADDROPT_TURN_AFTER, o.turnAfterEdit);
    Check(dialog, IDC_ADDROPT_TRACK, o.trackActivities);
    std::string format;
    if (!Load(IDS_ADDROPT_TITLE, &format)) return false;
    // A section without a record gets a title with an empty name.
    const char* name = d->section->sectionRecord
                           ? (const char*)BackFieldGet(d->section->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                           : nullptr;
    char title[512] = "";
    UtilFormatText(title, sizeof title, format.c_str(), name ? name : "");
    SetWindowTextA(dialog, title);
    if (!FillFormats(dialog)) return false;
    ShowPreview(dialog, d);
    SetFocus(GetDlgItem(dialog, IDC_ADDROPT_VIEW));
    return true;
}

// True when the section is on either side of the open book; Apply uses it to choose how the pages
// are laid out again.
bool Shown(HWND book, SectionInstance* section) {
    AppData* app = AppGetData(book);
    return app && (app->LeftSection == section || app->RightSection == section);
}

// Works on the view state's options directly, not on a copy. A false return at any step keeps the
// dialog open.
bool Apply(AddrOptionsDialog* d) {
    HWND dialog = d->dialog;
    AddrViewState* view = AddrGetViewState(d->section);
    if (!view) return false;
    AddrOptions& o = view->options;
    const int mode = (int)SelectedData(dialog, IDC_ADDROPT_VIEW);
    if (mode >= 0) o.viewMode = mode;
    AddrHideWebPane(view);
    const int shownAddress = (int)SelectedData(dialog, IDC_ADDROPT_ADDRESS_SHOWN);
    if (shownAddress >= 0) o.addressShown = shownAddress;
    // The position tells fixed from custom. Item 2 gives order 2 and leaves the custom field
    // alone; item 7 gives order 5 with ADDR_F_CITY as the field.
    const int sortItem = Selected(dialog, IDC_ADDROPT_SORT);
    if (sortItem >= 0 && sortItem < kFixedOrders) {
        o.sortOrder = sortItem;
    } else if (sortItem >= kFixedOrders) {
        o.sortOrder = 5;
        o.customSortField = (int)SelectedData(dialog, IDC_ADDROPT_SORT);
    }
    // Derived from the sort order, so it has to follow each change of it.
    view->sortIndex = AddrSortIndexField(o.sortOrder);
    const int headings = (int)SelectedData(dialog, IDC_ADDROPT_HEADINGS);
    if (headings >= 0) o.tabPageMode = headings;
    // No control of this dialog edits these two; OK turns both on whatever they held.
    o.showTabs = 1;
    o.showIndexLine = 1;
    o.showConfidential = Checked(dialog, IDC_ADDROPT_CONFIDENTIAL);
    o.turnAfterEdit = Checked(dialog, IDC_ADDROPT_TURN_AFTER);
    o.trackActivities = Checked(dialog, IDC_ADDROPT_TRACK);
    // Labels changed through the labels button stay pending until OK, and Cancel drops them. They
    // are applied ahead of the options write.
    AddrApplyPendingLabels(view);
    if (!AddrWriteViewOptions(d->book, view)) return false;
    // The spare keys depend on the custom sort field, so the costly pass over the contacts runs
    // just when that field changed. Noting the new field afterwards spares a second pass if a
    // later step fails and the user presses OK again.
    if (o.customSortField != d->customSortField) {
        if (!AddrRebuildSpareIndex(view)) return false;
        d->customSortField = o.customSortField;
    }
    if (!AddrEnsureSpareIndex(view)) return false;
    const int format = Selected(dialog, IDC_ADDROPT_FORMAT);
    // Stored from 1, as the formats are listed: combo item 0 is written as 1. This is a user
    // setting, apart from the section's options record.
    if (format >= 0) AppWriteSettingInt(d->book, ADDR_ROOT_KEY, ADDR_DEFAULT_FORMAT_VALUE, format + 1, UTIL_PROFILE_USER);
    if (Shown(d->book, d->section))
        // Sent as this section's own: beside another section the View menu lists that one.
        return BookSendSectionCommand(d->book, ADDR_CMD_VIEW_FIRST + (UINT)o.viewMode, d->section) != 0;
    // A section that is not open gets no view command; its page size and count are reset instead,
    // before the refresh.
    view->pageSize = 0;
    d->section->pageCount = -1;
    BookRefreshSectionPage(d->book, d->section, -1);
    return true;
}

// Serves both thrown errors and plain false returns. Without a recorded error no message appears,
// and the error is cleared in either case so that it cannot surface later.
void ReportAndClear(HWND dialog) {
    if (CTesException* e = UtilGetError()) UtilReportError(dialog, e, -1);
    UtilClearError();
}

INT_PTR Inner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number comes from a call, not a constant, so it cannot be a case of the
    // switch below.
    if (message == UtilGetHelpMessage()) {
        if (auto* help = (UtilHelpRequest*)lParam) {
            help->module = (uintptr_t)UtilGetResourceModule();
            help->helpFile = 21;
        }
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HELP_ID_ADDROPT);
        return HELP_ID_ADDROPT;
    }
    // At WM_INITDIALOG the record has no window handle yet and Find would miss it, so it is taken
    // from the init parameter.
    AddrOptionsDialog* d = message == WM_INITDIALOG ? (AddrOptionsDialog*)lParam : Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        bool ok;
        // Exceptions are stopped here because they must not unwind through the system's dialog
        // code that called this procedure.
        try {
            ok = d && Init(dialog, d);
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) EndDialog(dialog, -1);
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        if (!d) break;
        switch (LOWORD(wParam)) {
        case IDOK: {
            bool applied;
            try {
                applied = Apply(d);
            } catch (CTesException*) {
                applied = false;
            }
            if (applied) {
                AddrDropPendingLabels(AddrGetViewState(d->section));
                EndDialog(dialog, 1);
            } else {
                ReportAndClear(dialog);
            }
            return TRUE;
        }
        case IDCANCEL:
            try {
                AddrDropPendingLabels(AddrGetViewState(d->section));
            } catch (CTesException*) {
                ReportAndClear(dialog);
            }
            // The box closes even when dropping the pending labels failed.
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_ADDROPT_LABELS:
            try {
                AddrFieldsDialogRun(dialog, d->section, 0);
            } catch (CTesException*) {
                ReportAndClear(dialog);
            }
            // Drawn again whatever the label dialog's outcome, since the preview is made of the
            // labels.
            ShowPreview(dialog, d);
            return TRUE;
        case IDC_ADDROPT_FORMAT:
            // The combo also reports focus changes and list opening; a new selection is what
            // changes the preview.
            if (HIWORD(wParam) == CBN_SELCHANGE) ShowPreview(dialog, d);
            return TRUE;
        }
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, (DLGPROC)Inner);
}

}  // namespace

// Recomputes the derived fields of each contact inside one table write, which is ended with 1 on
// success and 0 on failure. Returns TRUE only when the whole pass and the closing call succeeded.
BOOL AddrRebuildSpareIndex(AddrViewState* view) {
    BackTable table = view && view->owner ? view->owner->sectionTable : 0;
    if (table <= 0) return FALSE;
    UtilWaitScope busy;
    if (!BackTableBeginWrite(table)) return FALSE;
    BOOL ok = TRUE;
    try {
        const long count = BackIndexGetCount(table, ADDR_F_LAST_NAME_INDEX);
        // Positions run from 1 to count inclusive. The walk follows the last name index rather
        // than the spare one, whose keys this loop is changing.
        for (long position = 1; ok && position <= count; ++position) {
            BackRecord record = BackRecOpenAt(table, ADDR_F_LAST_NAME_INDEX, position);
            if (record <= 0) {
                ok = FALSE;
                break;
            }
            // Tab records carry no contact, so no spare key.
            if (!AddrIsTabRecord(record)) {
                // One contact that cannot be locked, for instance because another user holds it,
                // fails the whole rebuild.
                if (BackRecLock(record) != 1 || !AddrComputeDerivedFields(view, record)) {
                    ok = FALSE;
                } else if (BackRecIsModified(record)) {
                    ok = BackRecWrite(record, 1);
                } else {
                    // A contact whose derived fields came out the same is not written; it only
                    // gives back its lock.
                    BackRecUnlock(record);
                }
            }
            BackRecClose(record, 0);
            if (position % 10 == 0) UtilContinueWait((int)position);
        }
    } catch (CTesException*) {
        ok = FALSE;
    }
    // The closing call stands first so that it runs after a failure too; with the operands
    // swapped, a failed pass would leave the table write open.
    return BackTableEndWrite(table, ok ? 1 : 0) && ok;
}

// Runs the dialog for the section the command is meant for and passes on commands for other
// sections. OK and Cancel both count as handled.
int AddrOptionsCommand(PumpMsg* msg, uintptr_t* data) {
    auto* section = data ? (SectionInstance*)data[0] : nullptr;
    if (!AddrGetViewState(section) || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    auto* d = (AddrOptionsDialog*)calloc(1, sizeof(AddrOptionsDialog));
    if (!d) {
        UtilRaiseError(3, (int)sizeof(AddrOptionsDialog));
        return PUMP_FAIL;
    }
    d->book = msg->window;
    d->section = section;
    // Linked before the box opens, because Inner looks the record up for each message after the
    // first, and unlinked before the record is freed.
    PumpListInsertAfter(&g_dialogs, d, nullptr);
    const INT_PTR result = UtilDialogBox(nullptr, "ADDRESSOPTIONS", msg->window, Outer, (LPARAM)d);
    PumpListUnlink(&g_dialogs, d);
    free(d);
    if (result == -1) return PUMP_FAIL;
    msg->result = 2;
    return PUMP_HANDLED;
}
