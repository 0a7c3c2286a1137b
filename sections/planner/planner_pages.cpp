// A Planner section's pages: one long run of quarter or year spreads from January 1801 to
// December 2100, the section state they are read from, and the kinds' colours and labels.
#include <string.h>

#include "planner.h"

#include "framework/section_instance.h"

namespace {

const int kFirstYear = 1801;
const int kLastYear = 2100;
const UINT kFirstLabelString = 3606;

// Palette-relative colours of the 15 kinds.
static const COLORREF kKindColours[PLAN_KINDS] = {
    0x020000FF, 0x0200C200, 0x02FF0000, 0x0200FFFF, 0x02FF00FF, 0x02FFFF00, 0x02000080, 0x02008000,
    0x02800000, 0x02008080, 0x02800080, 0x02808000, 0x02808080, 0x02C0C0C0, 0x02000000,
};

struct ViewRow {
    int view;
    int monthsPerSpread;
    int rowsPerMonth;
    int pagesPerYear;
};

static const ViewRow kViews[] = {
    {PLAN_VIEW_QUARTER, 3, 8, 8},
    {PLAN_VIEW_YEAR, 12, 4, 2},
};

const ViewRow* ViewOf(const PlanSectionState* state) {
    if (!state) return nullptr;
    for (const ViewRow& v : kViews)
        if (v.view == state->view) return &v;
    return nullptr;
}

const ViewRow* ViewOrError(const PlanSectionState* state) {
    const ViewRow* v = ViewOf(state);
    if (!v) UtilRaiseError(1, "The Planner has no such view.");
    return v;
}

char* CopyText(const char* text) {
    const size_t length = strlen(text) + 1;
    char* copy = (char*)LocalAlloc(LMEM_FIXED, length);
    if (!copy) {
        UtilRaiseError(3, (unsigned)length);
        return nullptr;
    }
    memcpy(copy, text, length);
    return copy;
}

}  // namespace

int PlanKindOf(int keyId) { return keyId >= 0 && keyId < PLAN_KINDS ? keyId : PLAN_KINDS - 1; }

COLORREF PlanKindColour(int kind) { return kKindColours[PlanKindOf(kind)]; }

COLORREF PlanKindTextColour(int kind) {
    return GetGValue(PlanKindColour(kind)) > 128 ? 0x02000000 : 0x02FFFFFF;
}

const char* PlanKindLabel(const PlanSectionState* state, int kind) {
    const char* label = state ? state->keys.labels[PlanKindOf(kind)] : nullptr;
    return label ? label : "";
}

PlanSectionState* PlanCreateState(SectionInstance* section) {
    auto* state = (PlanSectionState*)LocalAlloc(LPTR, sizeof(PlanSectionState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(PlanSectionState));
        return nullptr;
    }
    state->armedKind = -1;
    state->shownPage = -1;
    state->lastWord = -1;
    state->owner = section;
    // The options of a section that has none stored.
    state->view = PLAN_VIEW_YEAR;
    state->preferences = PLAN_PREF_KEY_BOX | PLAN_PREF_SPREAD;
    state->dayStartHour = 8;
    state->dayEndHour = 18;
    state->showThruColour = 0x02000000;
    for (int kind = 0; kind < PLAN_KINDS; ++kind) {
        char text[128] = " ";
        if (kind < PLAN_KINDS - 1 &&
            LoadStringA(UtilGetResourceModule(), kFirstLabelString + kind, text, sizeof text) <= 0)
            strcpy(text, " ");
        state->keys.labels[kind] = CopyText(text);
        if (!state->keys.labels[kind]) {
            PlanFreeState(state);
            return nullptr;
        }
    }
    return state;
}

void PlanFreeState(PlanSectionState* state) {
    if (!state) return;
    PlanReleaseDayCache(state);
    PlanFreeKeyLabels(&state->keys);
    LocalFree(state);
}

int PlanMonthColumns(const PlanSectionState* state) { return ViewOf(state) ? 37 : -1; }

int PlanMonthsPerSpread(const PlanSectionState* state) {
    const ViewRow* v = ViewOrError(state);
    return v ? v->monthsPerSpread : 0;
}

int PlanRowsPerMonth(const PlanSectionState* state) {
    const ViewRow* v = ViewOrError(state);
    return v ? v->rowsPerMonth : 0;
}

int PlanBarHeight(const PlanSectionState* state) { return ViewOrError(state) ? 2 : 0; }

BOOL PlanPageToDate(const PlanSectionState* state, int page, TesDateTime* out) {
    UtilSetDateTime(out, kFirstYear, 1, 1, 0, 0, 0, 0);
    if (!state) return FALSE;
    if (state->view == PLAN_VIEW_QUARTER) return UtilAddToDateTime(out, page >> 3, ((page >> 1) & 3) * 3, 0, 0, 0, 0, 0);
    if (state->view == PLAN_VIEW_YEAR) return UtilAddToDateTime(out, page >> 1, 0, 0, 0, 0, 0, 0);
    return TRUE;
}

int PlanDateToPage(const TesDateTime* date, const PlanSectionState* state) {
    const ViewRow* v = ViewOf(state);
    if (!v || !date) return -1;
    const int year = date->year, month = date->month >= 1 && date->month <= 12 ? date->month : 1;
    int page = state->view == PLAN_VIEW_QUARTER ? ((year - kFirstYear) * 4 + (month - 1) / 3) * 2
                                                : (year - kFirstYear) * 2;
    // Any date may come here (Go To, other sections' requests): the pages end at 1801 and 2100.
    const int last = (kLastYear - kFirstYear + 1) * v->pagesPerYear - 2;
    if (page < 0) page = 0;
    if (page > last) page = last;
    return page;
}

int PlanPageCount(const PlanSectionState* state) {
    TesDateTime last{};
    UtilSetDateTime(&last, kLastYear, 12, 31, 0, 0, 0, 0);
    const int page = PlanDateToPage(&last, state);
    return page < 0 ? -1 : page + 2;
}

int PlanEntryPage(BackRecord record, const PlanSectionState* state) {
    const void* value = BackFieldGet(record, PLAN_F_START, nullptr);
    if (!value) return -1;
    TesDateTime start;
    memcpy(&start, value, sizeof start);
    return PlanDateToPage(&start, state);
}

BOOL PlanPageSpan(const PlanSectionState* state, int page, TesDateTime* first, TesDateTime* last) {
    if (!PlanPageToDate(state, page, first)) return FALSE;
    *last = *first;
    const int months = state->view == PLAN_VIEW_QUARTER ? 3 : 12;
    return UtilAddToDateTime(last, 0, months, -1, 0, 0, 0, 0);
}
