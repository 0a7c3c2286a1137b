// The section chooser "TURNTOSECTIONS": the book's sections in a list, for turning to one
// (the covers turn to themselves, any other section says where it opens), for a new entry
// in one, or for today in one of the sections that show dates.
#include "book_handlers.h"

#include "app_data.h"
#include "section_chooser_res.h"
#include "section_class.h"
#include "framework/section_instance.h"
#include "edge_tabs.h"
#include "util_date.h"
#include "util_dialog.h"
#include "util_error.h"
#include "util_life.h"

namespace {

enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
// Second argument to BookTurnTo. The two cover turns are given no section, while kTurnToPage goes
// with a section and a page in it.
const int kTurnFrontCover = 6;
const int kTurnBackCover = 7;
const int kTurnToPage = 8;
// Used both ways: ShowsDates looks for it in a section's answer, and ChooserAct sends it back as
// the kind of jump to make.
const int kJumpDate = 3;

enum ChooserMode { CHOOSE_TURN, CHOOSE_NEW_ENTRY, CHOOSE_TODAY };

// One open chooser; the open ones are kept in a list, found by their dialog window.
struct ChooserRecord {
    // The record lives on RunChooser's stack, so it must be out of the list before that function
    // returns.
    ChooserRecord* prev;
    ChooserRecord* next;
    // Null until WM_INITDIALOG; ChooserFind refuses a null window, so a record whose dialog never
    // opened is not matched.
    HWND dialog;
    SectionListRequest request;
    SectionInstance* chosen;
    HWND owner;
    ChooserMode mode;
};

ChooserRecord* g_choosers = nullptr;

ChooserRecord* ChooserFind(HWND dialog) {
    if (!dialog) return nullptr;
    for (ChooserRecord* walk = g_choosers; walk; walk = walk->next)
        if (walk->dialog == dialog) return walk;
    return nullptr;
}

// Harmless on a record that was never linked: with no neighbours and not at the head, nothing but
// its own null links is written.
void ChooserUnlink(ChooserRecord* record) {
    if (record->prev) record->prev->next = record->next;
    else if (g_choosers == record) g_choosers = record->next;
    if (record->next) record->next->prev = record->prev;
    record->prev = record->next = nullptr;
}

void ChooserAppend(ChooserRecord* record) {
    // The walk follows the address of each next link, so an empty list and a longer one are
    // extended by the same final store.
    ChooserRecord** tail = &g_choosers;
    ChooserRecord* last = nullptr;
    while (*tail) {
        last = *tail;
        tail = &(*tail)->next;
    }
    record->prev = last;
    *tail = record;
}

// The section an item stands for: a divider leaf's section, or the cover itself.
SectionInstance* ItemSection(SectionInstance* item) {
    if (item && item->leafWord && item->ownerData) return ((const SectionLeafData*)item->ownerData)->section;
    return item;
}

// Asks through the event pump whether a section can jump to a date. The return value tells only
// whether the asking worked; the answer itself is in yes, taken from either the result or the
// wParam of the reply.
BOOL ShowsDates(HWND window, SectionInstance* section, bool* yes) {
    PumpMsg ask = PumpMsg();
    *yes = false;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_JUMP_KIND, 0, (LPARAM)section, nullptr, &ask)) return FALSE;
    *yes = ask.result == kJumpDate || ask.wParam == (WPARAM)kJumpDate;
    return TRUE;
}

// Today mode keeps only the sections that show dates, walking from the last item up.
BOOL KeepDateSections(HWND window, HWND list) {
    // Deleting an entry moves the later ones up, so going downwards leaves the unvisited indexes
    // valid: with four items, deleting index 2 moves old item 3 to 2, which was already checked.
    // An item with no section counts as showing no dates and goes too.
    for (LRESULT i = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
        SectionInstance* section = ItemSection((SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0));
        bool dates = false;
        if (section && !ShowsDates(window, section, &dates)) return FALSE;
        if (!dates) SendMessageA(list, LB_DELETESTRING, (WPARAM)i, 0);
    }
    return TRUE;
}

// What the chosen item does in each mode; FALSE keeps the dialog open.
BOOL ChooserAct(ChooserRecord* record) {
    HWND window = record->owner;
    SectionInstance* chosen = record->chosen;
    switch (record->mode) {
    case CHOOSE_TURN: return BookChooserTurnTo(window, chosen) != 0;
    case CHOOSE_NEW_ENTRY: {
        // Three outcomes: PUMP_FAIL keeps the chooser open, PUMP_HANDLED closes it without raising
        // the open-entry request, and any other answer goes on to raise it.
        int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
        if (prepared == PUMP_FAIL) return FALSE;
        if (prepared == PUMP_HANDLED) return TRUE;
        SectionOpenEntryRequest request = {ItemSection(chosen), 0};
        return PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != 0;
    }
    case CHOOSE_TODAY: {
        SectionInstance* section = ItemSection(chosen);
        bool dates = false;
        if (!ShowsDates(window, section, &dates)) return FALSE;
        // A section that answers no to dates is turned to at page 0 instead of being sent a jump.
        if (!dates) return BookTurnTo(window, kTurnToPage, section, 0, SIDE_RIGHT) != 0;
        TypeAheadJump jump = {};
        jump.section = section;
        jump.kind = kJumpDate;
        jump.row = -1;
        if (!UtilGetNow(&jump.date)) return FALSE;
        return PumpRaiseEventEvent(window, PUMP_MSG_JUMP, 0, (LPARAM)&jump, nullptr, nullptr) != 0;
    }
    }
    return FALSE;
}

// Sets the window and links the record before anything else, so that messages arriving while the
// list is filled already find it through ChooserFind. The list control must be in the request
// before the event is raised. FALSE makes ChooserInner end the dialog with -1, which RunChooser
// reports as PUMP_FAIL.
BOOL ChooserInit(HWND dialog, ChooserRecord* record) {
    record->dialog = dialog;
    ChooserAppend(record);
    record->request.control = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    if (!PumpRaiseEventEvent(record->owner, PUMP_MSG_LIST_SECTIONS, 0, (LPARAM)&record->request, nullptr, nullptr))
        return FALSE;
    return record->mode != CHOOSE_TODAY || KeepDateSections(record->owner, record->request.control);
}

void ChooserPick(HWND dialog, ChooserRecord* record) {
    HWND list = GetDlgItem(dialog, IDC_CHOOSER_LIST);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // With nothing selected, OK does nothing and the dialog stays open.
    if (selected == LB_ERR) return;
    record->chosen = (SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)selected, 0);
    if (ChooserAct(record)) EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK ChooserInner(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The help message number is obtained at run time, so it cannot be a case label in the switch
    // below.
    if (message == UtilGetHelpMessage()) {
        return UtilAnswerDialogHelp(dialog, lParam, HELP_ID_CHOOSER);
    }
    // WM_INITDIALOG brings the record in lParam; later messages look it up by window. Messages
    // sent before it, such as WM_MEASUREITEM for an owner-drawn list, find no record, so their
    // handling must not need one.
    ChooserRecord* record = message == WM_INITDIALOG ? (ChooserRecord*)lParam : ChooserFind(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!ChooserInit(dialog, record)) EndDialog(dialog, -1);
        return TRUE;
    case WM_DRAWITEM: return SectDrawListItem(dialog, (DRAWITEMSTRUCT*)lParam);
    case WM_MEASUREITEM: return SectMeasureListItem(dialog, (MEASUREITEMSTRUCT*)lParam);
    case WM_COMMAND:
        if (!record) break;
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_CHOOSER_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
            ChooserPick(dialog, record);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    // The record leaves the list while the window handle is still its own.
    case WM_DESTROY:
        if (record) ChooserUnlink(record);
        break;
    }
    return UtilDefDialogProc(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ChooserOuter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return UtilOuterDialogProc(dialog, message, wParam, lParam, ChooserInner);
}

// Runs the chooser over the book window; the command's answer.
int RunChooser(HWND window, ChooserMode mode) {
    // A stack record is enough because the dialog is modal: the call below returns only after it
    // has ended.
    ChooserRecord record = {};
    record.owner = window;
    record.mode = mode;
    record.request.type = 0;
    record.request.selectCurrent = TRUE;
    record.request.includeCovers = mode == CHOOSE_TURN;
    record.request.requiredFlags = mode == CHOOSE_TODAY ? 2 : 0;
    INT_PTR result = UtilDialogBox(nullptr, "TURNTOSECTIONS", window, ChooserOuter, (LPARAM)&record);
    // WM_DESTROY has normally unlinked the record already; this covers a dialog that went without
    // doing so. Cancel also counts as PUMP_HANDLED, since only -1 is a failure.
    if (ChooserFind(record.dialog)) ChooserUnlink(&record);
    return result == -1 ? PUMP_FAIL : PUMP_HANDLED;
}

} // namespace

int BookChooserTurnTo(HWND window, SectionInstance* chosen) {
    // No choice is not an error: the nonzero answer lets the dialog close without a turn.
    if (!chosen) return 1;
    // Covers are settled first, because the code below reads ownerData as divider leaf data.
    if (chosen->type == SECTION_TYPE_FRONT_COVER) return BookTurnTo(window, kTurnFrontCover, nullptr, 0, SIDE_RIGHT);
    if (chosen->type == SECTION_TYPE_BACK_COVER) return BookTurnTo(window, kTurnBackCover, nullptr, 0, SIDE_RIGHT);
    const SectionLeafData* leafData = (const SectionLeafData*)chosen->ownerData;
    if (!chosen->leafWord || !leafData || !leafData->section) {
        UtilRaiseError(1, "The chosen item stands for no section.");
        return 0;
    }
    // The target starts at page 0 and is passed by address, so the handler can say where the
    // section opens. Page 7 then gives 7 % 2 = 1 and the left side; page 8, or an untouched 0,
    // gives the right.
    EdgeTabTurnTarget target{leafData->section, 0};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr)) return 0;
    // An odd page is a left page of the spread.
    return BookTurnTo(window, kTurnToPage, target.section, target.page, target.page % 2 ? SIDE_LEFT : SIDE_RIGHT);
}

int BookTurnToSectionDialog(PumpMsg* msg, uintptr_t*) { return RunChooser(msg->window, CHOOSE_TURN); }

int BookChooseSectionsDialog(PumpMsg* msg, uintptr_t*) { return RunChooser(msg->window, CHOOSE_NEW_ENTRY); }

int BookTodayChooserCommand(PumpMsg* msg, uintptr_t*) { return RunChooser(msg->window, CHOOSE_TODAY); }
