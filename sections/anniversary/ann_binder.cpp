// The Anniversary's section binder: what each Anniversary section answers while the book is
// open, bound when its section starts and removed when the section leaves the book (5334).
#include "ann_private.h"

#include "framework/section_instance.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const UINT kStringBlock = 40600;  // the anniversary table's field strings

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers. Rows of work still to come answer
// "not mine" until it lands.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, AnnOnGoToDate},
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, AnnBindPage},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, AnnOnGoToKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, AnnOnGoToTarget},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, AnnOnFillGoTo},
    {PUMP_MSG_ENTRY_MENU, PUMP_APPEND, AnnOnContextMenu},
    {CAL_MSG_SHOWTHRU_ADD_ROWS, PUMP_APPEND, AnnOnShowThroughDraw},
    {6239, PUMP_APPEND, AnnNotYetBuilt},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, AnnOnOpenOptions},
    {PUMP_MSG_TURN_TARGET, PUMP_APPEND, AnnOnTodayPage},
    {PUMP_MSG_SHOW_ENTRY, PUMP_FRONT, AnnOnShowEntry},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, AnnOnDescribeEntry},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, AnnOpenEntryDialog},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, AnnOnDeleteEntry},
    {WM_SIZE, PUMP_APPEND, AnnOnResize},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, AnnOnSectionText},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, AnnOnLayoutBitmap},
    {6045, PUMP_APPEND, AnnNotYetBuilt},
    {6047, PUMP_APPEND, AnnNotYetBuilt},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, AnnOnLayoutQuery},
    {PUMP_MSG_PAGE_COUNT, PUMP_APPEND, AnnOnPageCount},
    {PUMP_MSG_REFRESH_SECTION, PUMP_APPEND, AnnOnEntriesChanged},
    {PUMP_MSG_FIND, PUMP_APPEND, AnnOnFind},
    {PUMP_MSG_LIST_SHOW_THRU, PUMP_APPEND, AnnOnListSections},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, AnnOnStoreEntry},
    {5510, PUMP_APPEND, AnnOnCopyInEntry},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, AnnOnRepairCopiedEntry},
    {5498, PUMP_APPEND, AnnOnImportPrepare},
    {5504, PUMP_APPEND, AnnOnImportBegin},
    {5515, PUMP_APPEND, AnnOnArchiveField},
    {5516, PUMP_APPEND, AnnOnArchiveTest},
    {CAL_MSG_SHOWTHRU_COLLECT, PUMP_APPEND, AnnOnShowThroughPrepare},
    {CAL_MSG_SHOWTHRU_RELEASE, PUMP_APPEND, AnnOnShowThroughDrop},
};
// TES_NOT_YET_BUILT(AnnPrintPrepareJob) print collection and job rows, with printing.

// The store's change notices need a callback; the section refreshes through its own messages.
int IgnoreTableChange(HWND, INT_PTR, int, long, void*, int) { return 1; }

}  // namespace

int AnnBindSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    if (!record || !instance || instance->type != record->type) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (instance->sectionTable != 0 && instance->sectionTable != -1)
            BackTableSetNotify(instance->sectionTable, IgnoreTableChange, window, record);
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, kStringBlock)) return PUMP_FAIL;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        instance->pageCount = -1;
        for (const Binding& b : kSectionBindings) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)instance};
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTION_REMOVED))
                return PUMP_FAIL;
        }
        group.End(TRUE);
        return PUMP_CONTINUE;  // the other sections' binders still see the message
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
