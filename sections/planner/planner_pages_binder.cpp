// The Planner's binders: what each Planner section answers while it is part of the book, what
// it answers while its pages are on show, and its state made and freed with the instance.
#include <string.h>

#include "planner.h"

#include "framework/section_instance.h"
#include "pump_group.h"
#include "section_class.h"

namespace {

const UINT kStringBlock = 40300;  // the planner table's field strings
// The window property that tells the key-label handlers are registered: they serve every
// Planner section of every book the window opens, so one set is enough for its life.
const char kKeyLabelsProp[] = "TesPlannerKeyLabels";

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Section scope, in the order the section answers; the print rows answer "not mine" until
// the section's printing lands.
static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, PlanBindPage},
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, PlanOnGoToDate},
    {6233, PUMP_APPEND, PlanOnShowThroughDay},
    {6239, PUMP_APPEND, PlanNotYetBuilt},
    {6236, PUMP_APPEND, PlanOnShowThroughRange},
    {6237, PUMP_APPEND, PlanOnShowThroughRelease},
    {PUMP_MSG_JUMP_KIND, PUMP_APPEND, PlanOnGoToKind},
    {PUMP_MSG_JUMP, PUMP_APPEND, PlanOnGoTo},
    {PUMP_MSG_JUMP_SETUP, PUMP_APPEND, PlanOnGoToFill},
    {PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, PlanOnRenderEntry},
    {PUMP_MSG_SHOW_ENTRY, PUMP_FRONT, PlanOnShowEntry},
    {PUMP_MSG_SECTION_OPTIONS, PUMP_APPEND, PlanOnOpenOptions},
    {PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, PlanOnDeleteEntry},
    {PUMP_MSG_TURN_TARGET, PUMP_APPEND, PlanOnStartPage},
    {PUMP_MSG_STORE_ENTRY, PUMP_APPEND, PlanOnSaveEntry},
    {5510, PUMP_APPEND, PlanOnConvertCopiedEntry},
    {PUMP_MSG_FINISH_COPIED_ENTRY, PUMP_APPEND, PlanOnRepairCopiedEntry},
    {PUMP_MSG_OPEN_ENTRY, PUMP_APPEND, PlanOnEditEntry},
    {PLAN_MSG_SHOWTHRU_ENTRY, PUMP_APPEND, PlanOnShowThroughEntry},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, PlanOnEntryKindText},
    {PUMP_MSG_LAYOUT_PREVIEW, PUMP_APPEND, PlanOnLayoutBitmap},
    {6045, PUMP_APPEND, PlanNotYetBuilt},
    {6047, PUMP_APPEND, PlanNotYetBuilt},
    {PUMP_MSG_FRAME_STYLE_QUERY, PUMP_APPEND, PlanOnLayoutQuery},
    {PUMP_MSG_FIND, PUMP_APPEND, PlanFindRecordStep},
    {PUMP_MSG_REFRESH_SECTION, PUMP_FRONT, PlanOnRefresh},
    {PUMP_MSG_LIST_SHOW_THRU, PUMP_APPEND, PlanOnShowThruList},
    {PUMP_MSG_SHOW_THRU_OPTIONS, PUMP_APPEND, PlanOnShowThruOptions},
    {5498, PUMP_APPEND, PlanOnExportBegin},
    {5504, PUMP_APPEND, PlanOnImportBegin},
    {5528, PUMP_APPEND, PlanOnGetFieldAccess},
    {5515, PUMP_APPEND, PlanOnArchiveIndex},
    {5516, PUMP_APPEND, PlanOnArchiveTest},
};
// TES_NOT_YET_BUILT(PrintPlanPrepareJob) the print rows above.

// The key-label questions, for whichever Planner section they name.
static const Binding kKeyLabelBindings[] = {
    {PLAN_MSG_KIND_LABEL, PUMP_APPEND, PlanOnKindLabel},
    {PLAN_MSG_LABEL_WIDTH, PUMP_APPEND, PlanOnLabelWidth},
    {PLAN_MSG_LABEL_KIND, PUMP_APPEND, PlanOnLabelKind},
};

// Page scope, while the section is on show.
static const Binding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, PlanOnPageLeft},
    {PUMP_MSG_FOCUS_CHANGED, PUMP_APPEND, PlanOnFocusChanged},
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, PlanOnPageGoToDate},
    {PUMP_MSG_PREPARE_CHANGE, PUMP_FRONT, PlanOnPageRefresh},
    {PUMP_MSG_EDGE_TABS, PUMP_APPEND, PlanOnDateTabs},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, PlanOnBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, PlanOnBuildRightPage},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, PlanOnBuildPageParts},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, PlanOnDropPageParts},
};

// The store's change notices need a callback; the section refreshes through its own messages.
int IgnoreTableChange(HWND, INT_PTR, int, long, void*, int) { return 1; }

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool Register(HWND window, const Binding* rows, size_t count, SectionInstance* section, UINT ending) {
    for (size_t i = 0; i < count; ++i) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        const Binding& b = rows[i];
        const bool ok = ending ? PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                                            ending) != 0
                               : PumpAddEventEvent(window, b.message, b.where, words, b.handler, nullptr) != nullptr;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

PlanSectionState* PlanGetState(const SectionInstance* instance) {
    if (!instance || instance->type != PLAN_SECTION_TYPE || instance->leafWord) return nullptr;
    return (PlanSectionState*)instance->sectionData;
}

int PlanBindSection(PumpMsg* msg, uintptr_t* data) {
    auto* record = (SectionClass*)data[0];
    auto* instance = (SectionInstance*)msg->lParam;
    if (!record || !instance || instance->type != PLAN_SECTION_TYPE) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (instance->sectionTable != 0 && instance->sectionTable != -1)
            BackTableSetNotify(instance->sectionTable, IgnoreTableChange, window, record);
        if (!BackTableBindStrings(instance->sectionTable, record->resourceModule, kStringBlock)) return PUMP_FAIL;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        PlanSectionState* state = PlanGetState(instance);
        instance->pageCount = state ? PlanPageCount(state) : -1;
        if (!Register(window, kSectionBindings, sizeof kSectionBindings / sizeof *kSectionBindings, instance,
                      PUMP_MSG_SECTION_REMOVED))
            return PUMP_FAIL;
        // Once per window: every book opened in it would add a set otherwise.
        const bool keyLabels = GetPropA(window, kKeyLabelsProp) == nullptr;
        if (keyLabels &&
            !Register(window, kKeyLabelBindings, sizeof kKeyLabelBindings / sizeof *kKeyLabelBindings, nullptr, 0))
            return PUMP_FAIL;
        group.End(TRUE);
        if (keyLabels) SetPropA(window, kKeyLabelsProp, (HANDLE)1);
        return PUMP_CONTINUE;  // the other sections' binders still see the message
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanBindPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        if (!Register(window, kPageBindings, sizeof kPageBindings / sizeof *kPageBindings, section,
                      PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        // The view menu's two commands, while the section's pages are on show.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        if (!PumpAddTransientCommandEvent(window, 3050, PUMP_FRONT, words, PlanOnViewQuarter, nullptr,
                                          PUMP_MSG_SECTIONS_LEAVING) ||
            !PumpAddTransientCommandEvent(window, 3051, PUMP_FRONT, words, PlanOnViewYear, nullptr,
                                          PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        state->pageBound = TRUE;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOpenSection(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    if (!instance || instance->type != PLAN_SECTION_TYPE || instance->leafWord) return PUMP_CONTINUE;
    try {
        PlanSectionState* state = PlanCreateState(instance);
        if (!state) return PUMP_FAIL;
        instance->sectionData = state;
        if (!PlanReadOptions(instance)) return PUMP_FAIL;
        if (!PlanLoadKeyLabels(instance, &state->keys)) return PUMP_FAIL;
        // Every slot holds a text, at least " ".
        for (char*& label : state->keys.labels) {
            if (label && *label) continue;
            if (label) LocalFree(label);
            label = (char*)LocalAlloc(LMEM_FIXED, 2);
            if (!label) {
                UtilRaiseError(3, 2u);
                return PUMP_FAIL;
            }
            strcpy(label, " ");
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanCloseSection(PumpMsg* msg, uintptr_t*) {
    auto* instance = (SectionInstance*)msg->lParam;
    if (!instance || instance->type != PLAN_SECTION_TYPE || instance->leafWord) return PUMP_CONTINUE;
    PlanSectionState* state = PlanGetState(instance);
    if (state) {
        try {
            PlanFreeState(state);
        } catch (CTesException*) {
        }
        instance->sectionData = nullptr;
    }
    return PUMP_HANDLED;
}
