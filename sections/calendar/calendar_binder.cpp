// The Calendar's binders: what each calendar section answers while the book is open
// (bound when its sections start, until the section goes) and what it answers while it is
// on show (bound when it becomes a shown section, until the shown sections change).
#include "calendar.h"

#include <string>

#include "app_data.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"
#include "grid/cal_grid.h"
#include "grid/grid_moves.h"
#include "pages/cal_pages.h"
#include "options/cal_options.h"

namespace {

const UINT kOpenEntryAgain = 5367;        // a second route to the appointment dialog
const UINT kAdaptCopy = 5510;             // an entry copied in from another section
const UINT kFinishCopiedEntry = 5511;     // a copied entry is made consistent
const UINT kStringBlock = 40000;          // the section table's field strings
const UINT kPasteBegin = 5519;            // a paste begins: entries go to the focused day
const DWORD kYearViewHidden = 0x4;        // the year view's flag while its calendar shows

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers; the meeting-notice registration runs
// after the go-to-date row (kNoticesAfter). The add-in row takes its registered number
// when bound.
const UINT kAddInCommand = 0;
static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, CalBindPage},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, CalGotoKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, CalGoto},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, CalGotoPrepare},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, CalOpenAppointmentDialog},
    {kAddInCommand, PUMP_APPEND, CalAddinCommand},
    {kOpenEntryAgain, PUMP_APPEND, CalOpenAppointmentDialog},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, CalQuerySectionText},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, CalShowEntry},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, CalOnDeleteEntry},
    {CAL_MSG_ENUM_RANGE, PUMP_APPEND, CalEnumRange},
    {PUMP_MSG_TURN_TARGET, PUMP_APPEND, CalSectionStartPage},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, CalRenderEntry},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, CalPrintPreviewBitmap},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, CalFrameStyleMain},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, CalFrameStyleOther},
    {PUMP_MSG_LIST_SHOW_THRU, PUMP_APPEND, CalShowThruList},
    {CAL_MSG_SHOWTHRU_ADD_ROWS, PUMP_APPEND, CalShowThruReload},
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, CalGoToDate},
    {PUMP_MSG_FIND, PUMP_APPEND, CalFindScan},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, CalOnEntryChanged},
    {kAdaptCopy, PUMP_APPEND, CalAdaptCopiedEntry},
    {kFinishCopiedEntry, PUMP_APPEND, CalOnEntryCopied},
    {PUMP_MSG_ENTRY_MENU, PUMP_APPEND, CalBindEntryCommands},
    {CAL_MSG_EXPORT_BEGIN, PUMP_APPEND, CalExportBegin},
    {CAL_MSG_IMPORT_BEGIN, PUMP_APPEND, CalImportBegin},
    {CAL_MSG_ARCHIVE_FIELD, PUMP_APPEND, CalArchiveField},
    {CAL_MSG_ARCHIVE_ENTRY, PUMP_APPEND, CalArchiveEntry},
    {SHOWTHRU_EVENT_DAY_ITEMS, PUMP_APPEND, CalShowThruCollect},
    {SHOWTHRU_EVENT_DAY_COUNT, PUMP_APPEND, CalShowThruRelease},
    {SHOWTHRU_EVENT_OWN_ITEMS, PUMP_APPEND, CalShowThruCollect},
    {SHOWTHRU_EVENT_OWN_COUNT, PUMP_APPEND, CalShowThruRelease},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, CalOptionsOpen},
    {PUMP_MSG_SHOW_THRU_OPTIONS, PUMP_APPEND, CalShowThruOptionsOpen},
};
const UINT kNoticesAfter = PUMP_MSG_GO_TO_DATE;

// Page scope; rows at the front run before the section-scope handlers of their message.
static const Binding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, CalPageRelease},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, CalBuildLeftHeading},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, CalBuildRightHeading},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, CalFreeLeftHeading},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, CalFreeRightHeading},
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, CalGoToDateOnPage},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, CalBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, CalBuildRightPage},
    {PUMP_MSG_FOCUS_CHANGED, PUMP_APPEND, CalFocusDateToTracker},
    {PUMP_MSG_PAGE_MODE, PUMP_FRONT, CalSavePageMode},
    {PUMP_MSG_EDIT_BEGIN, PUMP_APPEND, CalCreateTimeTracker},
    {kPasteBegin, PUMP_APPEND, CalPasteIntoFocusedDay},
};

// The view-format commands of calendar pages.
const UINT kFirstFormatCommand = 3050;
const UINT kLastFormatCommand = 3057;

SectionInstance* Named(const PumpMsg* msg) { return (SectionInstance*)msg->lParam; }

bool Bind(HWND window, const Binding& b, SectionInstance* instance, UINT endMessage) {
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    return PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr, endMessage) != 0;
}

bool BindSectionScope(HWND window, SectionInstance* instance) {
    for (Binding b : kSectionBindings) {
        if (b.message == kAddInCommand) {
            b.message = CalAddInCommandMessage();
            if (!b.message) continue;  // the class has not registered it
        }
        if (!Bind(window, b, instance, PUMP_MSG_SECTION_REMOVED)) return false;
        if (b.message == kNoticesAfter && !CalBindNoticeHandlers(window, instance)) return false;
    }
    return true;
}

bool BindPageScope(HWND window, SectionInstance* instance) {
    for (const Binding& b : kPageBindings)
        if (!Bind(window, b, instance, PUMP_MSG_SECTIONS_LEAVING)) return false;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    for (UINT id = kFirstFormatCommand; id <= kLastFormatCommand; ++id)
        if (!PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, CalViewFormatCommand, nullptr,
                                          PUMP_MSG_SECTIONS_LEAVING))
            return false;
    return true;
}

// The calendar's year view stays out of the section lists while the calendar is on show.
void HideYearView(SectionInstance* instance) {
    SectionInstance* year = instance->prev;
    if (!year || year->type != CAL_YEAR_VIEW_TYPE || !year->sectionRecord) return;
    DWORD flags = 0;
    if (const void* value = BackFieldGet(year->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr))
        flags = *(const DWORD*)value;
    flags |= kYearViewHidden;
    BackFieldSet(year->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1);
}

}  // namespace

int CalBindSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (const SectionClass*)data[0];
    SectionInstance* instance = Named(msg);
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    CalendarState* state = CalGetState(instance);
    if (!state) {
        UtilRaiseError(1, "CalBindSection: the calendar has no state.");
        return PUMP_FAIL;
    }
    HWND window = msg->window;
    if (instance->sectionTable && !BackTableBindStrings(instance->sectionTable, record->resourceModule, kStringBlock))
        return PUMP_FAIL;
    const char* name = (const char*)BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    if (!name || !name[0]) {
        UtilRaiseError(1, "CalBindSection: the section row names no table.");
        return PUMP_FAIL;
    }
    PumpGroupScope group(window);
    if (!group.IsOpen()) return PUMP_FAIL;
    state->owner = instance;
    if (!SectLoadCalendarOptions(instance, &state->options) || !CalSetPageCount(instance)) return PUMP_FAIL;
    if (!BindSectionScope(window, instance)) return PUMP_FAIL;
    group.End(TRUE);
    return PUMP_CONTINUE;  // the other sections' binders still see the message
}

int CalBindPage(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    if (!instance || Named(msg) != instance) return PUMP_CONTINUE;
    PumpGroupScope group(msg->window);
    if (!group.IsOpen()) return PUMP_CONTINUE;
    bool bound;
    try {
        bound = BindPageScope(msg->window, instance);
    } catch (CTesException*) {
        bound = false;
    }
    if (bound) HideYearView(instance);
    // What was bound stays, even after a failure.
    group.End(TRUE);
    return PUMP_CONTINUE;
}

int CalPageRelease(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    // The heading bars go with the pages they stand on.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x80000229u),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x8000022Au),
                        nullptr, nullptr);
    return PUMP_CONTINUE;
}
