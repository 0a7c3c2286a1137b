// The book's quick commands: first and last page of the section on show, a new entry in a
// section of a given kind, and unfolding or folding the pages; and the icon bar's set-up.
#include "book_handlers.h"

#include "app_data.h"
#include "bookfile/cost_codes.h"
#include "bookfile/section_instance.h"
#include "entry/entry_handlers.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

const int kFirstPageOf = 0x6002;
const int kLastPageOf = 0x6003;
const UINT kFoldCommand = 3002;
const UINT kIconBarSetupProgram = 1059;

typedef int (*ViewCommandProc)(HWND window, AppData* data, UINT id);

struct ViewCommandRow {
    UINT first;
    UINT last;
    ViewCommandProc run;
};

// The right section, else the left one.
SectionInstance* ShownSection(const AppData* d) { return d->RightSection ? d->RightSection : d->LeftSection; }

bool IsPageInstance(const SectionInstance* s) {
    return s && !s->leafWord && s->type != SECTION_TYPE_FRONT_COVER && s->type != SECTION_TYPE_BACK_COVER;
}

int TurnWithinSection(HWND window, AppData* d, UINT id) {
    SectionInstance* section = ShownSection(d);
    if (!IsPageInstance(section)) return PUMP_CONTINUE;
    return BookTurnTo(window, id == 11040 ? kFirstPageOf : kLastPageOf, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
}

// Section kinds of the new-entry commands 11020 to 11027, in command order.
static const DWORD kNewEntryTypes[] = {256, 768, 1024, 1792, 1296, 512, 1536, 2304};

int NewEntryByType(HWND window, AppData* d, UINT id) {
    const DWORD type = kNewEntryTypes[id - 11020];
    SectionInstance* section = nullptr;
    if (d->RightSection && d->RightSection->type == type) section = d->RightSection;
    else if (d->LeftSection && d->LeftSection->type == type) section = d->LeftSection;
    for (SectionInstance* walk = d->FrontCover; walk && !section; walk = walk->next)
        if (walk->type == type && !walk->leafWord) section = walk;
    if (!section) return PUMP_CONTINUE;
    int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    if (prepared == PUMP_HANDLED) return PUMP_CONTINUE;
    SectionOpenEntryRequest request = {section, 0};
    return PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                  : PUMP_FAIL;
}

// Unfold in one-page mode, fold in two-page mode; otherwise there is nothing to do.
int FoldPages(HWND window, AppData* d, UINT id) {
    const bool unfold = id == 11071;
    if (unfold ? d->PageMode == 0 : d->PageMode != 0) return PUMP_CONTINUE;
    SendMessageA(window, WM_COMMAND, kFoldCommand, 0);
    return PUMP_CONTINUE;
}

// The cost code of the focused entry when it is stored, writable and its section keeps
// cost codes; the command is answered either way.
int EditCostCode(HWND window, AppData*, UINT) {
    PumpFocusState* focus = PumpGetFocusState(window);
    BackRecord entry = focus ? (BackRecord)focus->focusEntry : 0;
    if (!entry || !BackRecIsStored(entry) || BackRecGetAccessEx(entry) < 3) return PUMP_HANDLED;
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!view || !view->sectionRecord) return PUMP_HANDLED;
    int absent = 0;
    const void* heuristics = BackFieldGet(view->sectionRecord, SECTIONS_FIELD_FLAGS, &absent);
    if (!heuristics || absent || !(*(const DWORD*)heuristics & 2)) return PUMP_HANDLED;
    return CostCodeCommand(window) ? PUMP_HANDLED : PUMP_FAIL;
}

// Commands whose services are not built yet: pass them on.
int NotYetBuilt(HWND, AppData*, UINT) {
    TES_NOT_YET_BUILT("BookViewCommand: icon bar, add section, entry commands and help");
    return PUMP_CONTINUE;
}

static const ViewCommandRow kViewCommands[] = {
    {11000, 11005, NotYetBuilt},
    {11020, 11027, NewEntryByType},
    {11040, 11041, TurnWithinSection},
    {11044, 11044, EditCostCode},
    {11050, 11050, NotYetBuilt},
    {11070, 11070, NotYetBuilt},
    {11071, 11072, FoldPages},
    {11073, 11075, NotYetBuilt},
};

} // namespace

int BookViewCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* d = AppGetData(window);
    const UINT id = data ? (UINT)data[3] : LOWORD(msg->wParam);
    if (!d) return PUMP_CONTINUE;
    for (const ViewCommandRow& row : kViewCommands) {
        if (id < row.first || id > row.last) continue;
        try {
            return row.run(window, d, id);
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    return PUMP_CONTINUE;
}

int BookIconBarConfigure(PumpMsg* msg, uintptr_t*) {
    AppData* d = AppGetData(msg->window);
    if (!d || !d->IconBarWindow) return PUMP_CONTINUE;
    // The icon bar answers the command line of its set-up program, or 0 for none.
    const char* program = (const char*)SendMessageA(d->IconBarWindow, kIconBarSetupProgram, 0, 0);
    if (!program) return PUMP_CONTINUE;
    if (UtilRunProgram(msg->window, program, SW_SHOW, nullptr)) return PUMP_CONTINUE;
    try {
        UtilRaiseError(38, program, 0);
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}
