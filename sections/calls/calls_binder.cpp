// What each Calls section answers while the book is open: bound when its sections start,
// until the section goes.
#include "calls.h"

#include "framework/section_instance.h"
#include "calls_private.h"
#include "section_class.h"
#include "tsutil.h"
#include "pump_group.h"

namespace {

const UINT kStringBlock = 40200;   // the call table's field strings

// One row ties a message to the handler that answers it for a section. The row's flag picks which
// of the two pump registrations Bind uses, and everything else a row holds is passed to the pump
// as it stands.
struct Binding {
    UINT message;
    // PUMP_FRONT or PUMP_APPEND. Rows are registered from top to bottom, so moving a row can
    // change which handler answers first.
    int where;
    PumpHandlerProc handler;
    bool command;
};

// Section scope, in the order the section answers.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_ALARM_VETO, PUMP_APPEND, CallOnAlarmVeto, false},
    {CALL_MSG_DIAL_FIELD, PUMP_APPEND, CallAnswerNumberField, false},
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, CallBindPage, false},
    {CALL_MSG_DIAL_FILL, PUMP_FRONT, CallFillDialDialog, false},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, CallOnOptions, false},
    {PUMP_MSG_SHOW_ENTRY, PUMP_APPEND, CallOnShowEntry, false},
    {CALL_MSG_SHOW_THRU_PLACE, PUMP_APPEND, CallOnShowThruPlace, false},
    {CALL_MSG_PRINT_RANGE, PUMP_APPEND, CallPrintRange, false},
    {CALL_MSG_SHOW_THRU_DAY, PUMP_APPEND, CallOnShowThruDay, false},
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, CallOnGoToDate, false},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, CallOnJumpKind, false},
    {PUMP_MSG_JUMP, PUMP_APPEND, CallOnJump, false},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, CallOnJumpSetup, false},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, CallOnEntryText, false},
    {PUMP_MSG_DAY_CHANGED, PUMP_APPEND, CallOnDayChanged, false},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, CallOpenEntryDialog, false},
    {PUMP_MSG_LINK_NEW_ENTRY, PUMP_APPEND, CallOnLinkedEntrySaved, false},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, CallOnDeleteEntry, false},
    {PUMP_MSG_FILE_OPENED, PUMP_APPEND, CallOnFileOpened, false},
    {WM_SIZE, PUMP_APPEND, CallOnSize, false},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, CallOnSectionText, false},
    {CALL_MSG_DIAL_REQUEST, PUMP_APPEND, CallDialShiftNewCall, false},
    {CALL_MSG_DIAL_DONE, PUMP_APPEND, CallLogDialledCall, false},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, CallOnLayoutPreview, false},
    {CALL_MSG_PRINT_FRAMES, PUMP_APPEND, CallPrintFrames, false},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, CallOnFrameStyle, false},
    {CALL_MSG_PRINT_FRAME_PAGES, PUMP_APPEND, CallPrintFramePages, false},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, CallOnPageCount, false},
    {PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, CallOnRefreshSection, false},
    {CALL_CMD_NEW_CALL, PUMP_APPEND, CallNewCallCommand, true},
    {PUMP_MSG_FIND, PUMP_APPEND, CallOnFind, false},
    {PUMP_MSG_LIST_SHOW_THRU, PUMP_APPEND, CallOnListShowThru, false},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, CallOnStoreEntry, false},
    {CALL_MSG_CONVERT_ENTRY, PUMP_APPEND, CallOnConvertEntry, false},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, CallOnFinishConverted, false},
    {PUMP_MSG_ENTRY_MENU, PUMP_APPEND, CallContextMenuItems, false},
    {CALL_MSG_EXPORT_BEGIN, PUMP_APPEND, CallExportBegin, false},
    {CALL_MSG_IMPORT_BEGIN, PUMP_APPEND, CallImportBegin, false},
    {CALL_MSG_ARCHIVE_FIELD, PUMP_APPEND, CallArchiveField, false},
    {CALL_MSG_ARCHIVE_ENTRY, PUMP_APPEND, CallArchiveEntry, false},
    {CALL_MSG_SHOW_THRU_COLLECT, PUMP_APPEND, CallOnShowThruCollect, false},
    {CALL_MSG_SHOW_THRU_RELEASE, PUMP_APPEND, CallOnShowThruRelease, false},
};

// Registers one row for one section. The instance travels as the first caller word, which the
// handlers read back as data[0]. PUMP_MSG_SECTION_REMOVED is passed as the message that ends the
// binding, so nothing here has to unbind it.
bool Bind(HWND window, const Binding& b, SectionInstance* instance) {
    // The initializer names one word; the language sets the remaining ones to zero.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
    // CALL_CMD_NEW_CALL is the one row that takes this path. A menu or button command needs the
    // command registration, the other rows the event one.
    if (b.command)
        return PumpAddTransientCommandEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED) != 0;
    return PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                      PUMP_MSG_SECTION_REMOVED) != 0;
}

// The store's change notices need a callback; the section refreshes through its own messages.
int IgnoreTableChange(HWND, INT_PTR, int, long, void*, int) { return 1; }

}  // namespace

// Here data[0] is the section class record, not an instance as in the handlers bound below; the
// section being started arrives in lParam. An instance of another type gets PUMP_CONTINUE and is
// left untouched.
int CallStartSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Both 0 and -1 stand for no table, so neither is given a notify callback.
        if (instance->sectionTable != 0 && instance->sectionTable != -1)
            BackTableSetNotify(instance->sectionTable, IgnoreTableChange, window, record);
        // A table without its strings would show field names nobody can read: no start.
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, (int)kStringBlock)) return PUMP_FAIL;
        // Opened before the first row is bound. A failing row returns before End(TRUE), so the
        // group is closed as a success only when the whole table has been registered.
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // Reset ahead of the bindings, so no handler registered below can meet an earlier count.
        instance->pageCount = -1;
        for (const Binding& b : kSectionBindings)
            if (!Bind(window, b, instance)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_CONTINUE;  // the other sections' binders still see the message
    } catch (CTesException*) {
        // The exception becomes a return code here and does not travel up through the pump. The
        // group scope has already been unwound by the time this runs.
        return PUMP_FAIL;
    }
}
