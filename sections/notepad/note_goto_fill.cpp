// The Go To dialog's input for a Notepad, filled by the sort order: a page number, the
// categories or titles once each, or today's date; and its label.

#include "note_private.h"

#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "note_requests_res.h"
#include "render/render_res.h"
#include "util_controls.h"

namespace {

// Answers a setup request from the Go To dialog by filling its input for one Notepad section.
// NoteOnGoToFill takes the input's kind from the request and the order from the section's state,
// hands the control to FillNumber or FillTexts or sets the date itself, then writes the label for
// the order. The control may be null: the request is then still checked and answered, but nothing
// is filled.
enum { kGoToText = 1, kGoToNumber = 2, kGoToDate = 3 };
const int kKeySize = 256;

// The combo box gets each distinct value of the order's index once, in index order, compared
// without case with the one before; an empty category shows as the empty item's text.
bool FillTexts(SectionInstance* section, int order, HWND combo) {
    if (order != NOTE_ORDER_CATEGORIES && order != NOTE_ORDER_TITLE) {
        UtilRaiseError(1, "The Notepad's Go To has no list in this order.");
        return false;
    }
    if (!combo) return true;
    const int index = NoteIndexOfOrder(order);
    BackTable table = section->sectionTable;
    const long count = BackIndexGetCount(table, index);
    if (count < 0) {
        UtilRaiseError(1, "The Notepad's index has no count.");
        return false;
    }
    char empty[kKeySize] = "";
    LoadStringA(UtilGetResourceModule(), IDS_RENDER_EMPTY_ITEM, empty, sizeof empty);
    char previous[kKeySize] = "";
    for (long position = 1; position <= count; ++position) {
        BackRecord page = BackRecOpenAt(table, index, position);
        if (page == -1) return false;
        if (!page) break;
        // The value comes from the open page, so it is copied to text before the page is closed
        // and not used afterwards.
        const char* value = order == NOTE_ORDER_CATEGORIES ? BackFieldGetItem(page, NOTE_F_CATEGORIES, position)
                                                           : BackFieldGetText(page, NOTE_F_TITLE, 0);
        char text[kKeySize] = "";
        lstrcpynA(text, value ? value : "", sizeof text);
        BackRecClose(page, 0);
        // Only neighbours are compared, which is enough because the index brings equal values
        // together. The position test keeps an empty first value, which would otherwise match the
        // empty starting text of previous. Categories "", "Home", "home", "Work" give three items:
        // the empty item's text, Home and Work.
        if (position > 1 && lstrcmpiA(text, previous) == 0) continue;
        lstrcpynA(previous, text, sizeof previous);
        const char* shown = order == NOTE_ORDER_CATEGORIES && !*text ? empty : text;
        if (SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)shown) < 0) {
            UtilRaiseError(5, "CB_ADDSTRING");
            return false;
        }
    }
    return true;
}

// The count is read before the control is tested, so a broken index fails the request even when
// there is nothing to fill.
bool FillNumber(SectionInstance* section, HWND field) {
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    if (count < 0) {
        UtilRaiseError(1, "The Notepad's index has no count.");
        return false;
    }
    if (!field) return true;
    SetWindowTextA(field, "1");
    // The upper bound stays at least 1, so an empty Notepad gives 1 to 1 and twelve pages give 1
    // to 12.
    UtilNumFieldRange range = {1, count > 0 ? (int)count : 1, 1, 1};
    SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    return true;
}

}  // namespace

int NoteOnGoToFill(PumpMsg* msg, uintptr_t* data) {
    // Indexed directly by the sort order, so the entries must follow the numeric order of the
    // NOTE_ORDER values; the range test below keeps other values out.
    static const UINT kLabels[] = {IDS_NOTE_GOTO_SEQUENCE, IDS_NOTE_GOTO_CATEGORIES, IDS_NOTE_GOTO_CREATED,
                                   IDS_NOTE_GOTO_TITLE};
    auto* own = (SectionInstance*)data[0];
    auto* request = (GoToSetupRequest*)msg->lParam;
    NotepadState* state = NoteGetState(own);
    if (!state || !request || !NoteGoToPages(own, request->section)) return PUMP_CONTINUE;
    try {
        const int order = state->sortOrder;
        if (order < NOTE_ORDER_SEQUENCE || order > NOTE_ORDER_TITLE) {
            UtilRaiseError(1, "The Notepad has an unknown sort order.");
            return PUMP_FAIL;
        }
        switch (request->kind) {
        case kGoToNumber:
            if (!FillNumber(own, request->focus)) return PUMP_FAIL;
            break;
        case kGoToText:
            if (!FillTexts(own, order, request->focus)) return PUMP_FAIL;
            break;
        case kGoToDate: {
            TesDateTime now{};
            if (!UtilGetNow(&now)) return PUMP_FAIL;
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&now);
            break;
        }
        default: UtilRaiseError(1, "The Notepad's Go To has no such kind."); return PUMP_FAIL;
        }
        char label[kKeySize] = "";
        LoadStringA(UtilGetResourceModule(), kLabels[order], label, sizeof label);
        // The dialog is found as the control's root window, so without a control the label is left
        // alone.
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, label);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
