// Find in an Anniversary section: its entries along the view's index (by date in the date
// views, by sign or category in the lists), from the page shown round to it again.
#include "ann_private.h"
#include "framework/section_instance.h"
#include "entry/entry.h"

namespace {

// Subject, categories, cost code, cost rate.
const int kSearchedFields[] = {ANN_F_SUBJECT, ANN_F_CATEGORIES, ANN_F_COST_CODE, ANN_F_COST_RATE, 0};

int IndexOfView(int view) {
    switch (view) {
    case ANN_VIEW_ZODIAC: return ANN_F_SIGN;
    case ANN_VIEW_CATEGORY: return ANN_F_CATEGORIES;
    default: return ANN_F_START;
    }
}

// Index position of the first entry shown on the page; 0 when it shows none.
long FirstOnPage(const FindIndexWalk* walk, HWND window, int page, long) {
    AnnSectionState* state = AnnGetState(walk->section);
    if (!state) return 0;
    TesDateTime date{};
    if (state->view != ANN_VIEW_QUARTER && state->view != ANN_VIEW_HALF_YEAR) {
        AnnListPair pair{};
        if (!AnnGetListPair(state, page, &pair) || pair.count < 0) {
            BackRecord first = AnnPageToRecord(window, walk->section, page);
            if (first == -1) return -1;
            if (first) BackRecClose(first, 0);
            if (!AnnGetListPair(state, page, &pair)) return 0;
        }
        return pair.count > 0 ? pair.first + 1 : 0;
    }
    if (AnnPageToDate(state, page, &date) < 0) return 0;
    long position = 0;
    BackRecord first = BackRecSeek(walk->table, ANN_F_START, &date, 0, &position);
    if (first == -1) return -1;
    if (first) BackRecClose(first, 0);
    return first ? position : 0;
}

}  // namespace

int AnnOnFind(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (FindRequest*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {section, section->sectionTable, IndexOfView(state->view), FirstOnPage, nullptr,
                                nullptr, "AnnOnFind"};
    return FindWalkIndex(msg, request, &walk);
}
