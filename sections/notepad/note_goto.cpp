// Go To in a Notepad: what it asks for by the sort order (a page number, a category or title,
// a creation date), the dialog's input filled to match, and the turn to the page found.
#include <stdio.h>
#include <string.h>

#include "note_private.h"

#include "book/book_handlers.h"
#include "book/goto_res.h"
#include "bookfile/section_instance.h"
#include "note_requests_res.h"
#include "render/render_res.h"
#include "util_controls.h"

namespace {

// Serves the Go To dialog in three steps that share the section's current sort order. The first
// names the kind of input that suits the order, the second fills the control and its label for
// that kind, and the third looks up the value entered and turns the book to the record's page.
// Text is searched in the index of the sort order, so the list offered and the lookup rely on the
// same index. A lookup that finds nothing turns to page 0 instead.
enum { kGoToText = 1, kGoToNumber = 2, kGoToDate = 3, kGoToFocusKey = 5 };
const int kTurnGoTo = 8200;

// The Go To request may name the contents section: the pages section after it answers.
SectionInstance* GoToPages(SectionInstance* own, SectionInstance* named) {
    if (named == own) return own;
    if (named && NoteContentsOf(own) == named) return own;
    return nullptr;
}

}  // namespace

int NoteOnGoToKind(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    NotepadState* state = NoteGetState(own);
    if (!state || !GoToPages(own, (SectionInstance*)msg->lParam)) return PUMP_CONTINUE;
    switch (state->sortOrder) {
    case NOTE_ORDER_SEQUENCE: msg->result = kGoToNumber; break;
    case NOTE_ORDER_CATEGORIES:
    case NOTE_ORDER_TITLE: msg->result = kGoToText; break;
    case NOTE_ORDER_CREATED: msg->result = kGoToDate; break;
    default:
        try {
            UtilRaiseError(1, "NoteOnGoToKind");
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

int NoteOnGoTo(PumpMsg* msg, uintptr_t* data) {
    auto* own = (SectionInstance*)data[0];
    auto* jump = (TypeAheadJump*)msg->lParam;
    NotepadState* state = NoteGetState(own);
    if (!state || !jump || !GoToPages(own, jump->section)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        BackRecord found = 0;
        long position = 0;
        switch (jump->kind) {
        // This kind is taken as handled without a turn, and the result stays unset.
        case kGoToFocusKey: return PUMP_HANDLED;
        case kGoToNumber:
            // Index positions start at 1, so a smaller number is treated as not found without a
            // lookup.
            found = jump->number >= 1 ? BackRecOpenAt(own->sectionTable, NOTE_F_SEQUENCE, jump->number) : 0;
            break;
        case kGoToText:
            if (jump->text)
                found = BackRecSeek(own->sectionTable, NoteIndexOfOrder(state->sortOrder), jump->text, 0, &position);
            break;
        case kGoToDate: found = BackRecSeek(own->sectionTable, NOTE_F_CREATED, &jump->date, 0, &position); break;
        default: UtilRaiseError(1, "The Notepad's Go To has no such kind."); return PUMP_FAIL;
        }
        // Zero and negative handles end alike: the error is cleared, the book goes to page 0, and
        // the result is not set to 1.
        if (found <= 0) {
            UtilClearError();
            return BookTurnTo(window, kTurnGoTo, own, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
        }
        const int page = NotePageOfRecord(own, found, 0);
        // The steps stop at the first failure, so the entry is selected only after its page has
        // been turned to. The last argument follows the page's parity: page 4 passes 1, page 5
        // passes 0. The record is closed after the selection, which still needs it.
        const bool turned = page >= 0 && BookTurnTo(window, kTurnGoTo, own, page, page % 2 == 0 ? 1 : 0) &&
                            BookSelectEntry(window, found);
        BackRecClose(found, 0);
        if (!turned) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

namespace {

const int kKeySize = 256;

// The combo box gets each distinct value of the order's index once, in index order, compared
// without case with the one before; an empty category shows as the empty item's text.
bool FillTexts(SectionInstance* section, int order, HWND combo) {
    // The other orders have no text list, so a request for one fails even without a combo box.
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
        // A position with no record ends the list early and still counts as success, while -1
        // fails the fill.
        if (!page) break;
        const char* value = order == NOTE_ORDER_CATEGORIES ? BackFieldGetItem(page, NOTE_F_CATEGORIES, position)
                                                           : BackFieldGetText(page, NOTE_F_TITLE, 0);
        char text[kKeySize] = "";
        // The value is copied before the record is closed, so the field's pointer is not used
        // afterwards. At most 255 characters are kept, and the comparison below sees just those.
        lstrcpynA(text, value ? value : "", sizeof text);
        BackRecClose(page, 0);
        // Index order puts equal values side by side, so one look back is enough: "Apple",
        // "apple", "Pear" gives "Apple" and "Pear". The first position is exempt because previous
        // starts empty and would otherwise swallow a leading empty value.
        if (position > 1 && lstrcmpiA(text, previous) == 0) continue;
        // The stored text is remembered, not the empty item's label, so that a run of empty
        // categories gives one entry.
        lstrcpynA(previous, text, sizeof previous);
        const char* shown = order == NOTE_ORDER_CATEGORIES && !*text ? empty : text;
        if (SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)shown) < 0) {
            UtilRaiseError(5, "CB_ADDSTRING");
            return false;
        }
    }
    return true;
}

bool FillNumber(SectionInstance* section, HWND field) {
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    if (count < 0) {
        UtilRaiseError(1, "The Notepad's index has no count.");
        return false;
    }
    if (!field) return true;
    SetWindowTextA(field, "1");
    // The upper bound is never below 1: 12 pages give 1 to 12, and an empty section gives 1 to 1,
    // which still admits the "1" set above.
    UtilNumFieldRange range = {1, count > 0 ? (int)count : 1, 1, 1};
    SendMessageA(field, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
    return true;
}

}  // namespace

int NoteOnGoToFill(PumpMsg* msg, uintptr_t* data) {
    // Indexed directly by the sort order, so the entries must stand in the order of the NOTE_ORDER
    // values. The range check below guards the lookup.
    static const UINT kLabels[] = {IDS_NOTE_GOTO_SEQUENCE, IDS_NOTE_GOTO_CATEGORIES, IDS_NOTE_GOTO_CREATED,
                                   IDS_NOTE_GOTO_TITLE};
    auto* own = (SectionInstance*)data[0];
    auto* request = (GoToSetupRequest*)msg->lParam;
    NotepadState* state = NoteGetState(own);
    if (!state || !request || !GoToPages(own, request->section)) return PUMP_CONTINUE;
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
            // The date field starts at the current moment.
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&now);
            break;
        }
        default: UtilRaiseError(1, "The Notepad's Go To has no such kind."); return PUMP_FAIL;
        }
        char label[kKeySize] = "";
        LoadStringA(UtilGetResourceModule(), kLabels[order], label, sizeof label);
        // The label is sought in the control's root window, so the fill works without being given
        // the dialog. With no control there is no label to set, and the request still counts as
        // handled.
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, label);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
