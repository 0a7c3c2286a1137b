// What an Anniversary section tells the book about itself: its Go To kind, the page of today,
// its texts by kind, the preview pictures of its print layouts, its page count, and its place
// in the show-through dialog's lists; and how it forgets its laid-out pages when the window
// or its entries change.
#include "anniversary_res.h"
#include "ann_private.h"

#include "refresh.h"
#include "cached_strings_res.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "sections/sect_showthru_list.h"
#include "sections/sect_text.h"

namespace {

// Resource strings of the text kinds 1 to 8.
static const UINT kSectionTexts[] = {0,
                                     IDS_ANN_SECTION_TEXT_1,
                                     IDS_ANN_SECTION_TEXT_2,
                                     IDS_ANN_VIEW_NAMES,
                                     IDS_ANN_ENTRY_NOUN,
                                     IDS_ANN_SECTION_TEXT_5,
                                     IDS_ANN_NOUN_MENU,
                                     IDS_ANN_NOUN_PLURAL_MENU,
                                     IDS_ANN_SECTION_TEXT_8};

struct GoToKindRow {
    int view;
    int kind;        // what the Go To dialog asks for
    // 0 means there is no second answer, and AnnOnGoToKind then leaves the message's wParam as it
    // came.
    WPARAM wParam;   // a second answer some kinds give
};

// A view needs its row here: without one AnnOnGoToKind raises error 1 and fails. The half year
// view, for instance, answers 2 in the result and 3 in wParam.
static const GoToKindRow kGoToKinds[] = {
    {ANN_VIEW_QUARTER, 3, 0},   // a date
    {ANN_VIEW_HALF_YEAR, 2, 3}, // a year
    {ANN_VIEW_ZODIAC, 4, 0},    // a sign from a list
    {ANN_VIEW_CATEGORY, 1, 0},  // a category text
};

struct PreviewRow {
    int layoutType;
    UINT first;  // the pair's first picture; the second follows it
};

// Layout 10 gives picture 2460 with variant set and 2461 without. A layout that has no row gets
// kOtherPreview whatever the variant.
static const PreviewRow kPreviews[] = {{10, 2460}, {11, 2470}, {31, 2480}, {32, 2530}};
const UINT kOtherPreview = 2480;

const DWORD kCalendarTarget = 256;

// Word 0 of the registered data is the instance the handler works for; no data gives null.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool IsDateView(int view) { return view == ANN_VIEW_QUARTER || view == ANN_VIEW_HALF_YEAR; }

}  // namespace

UINT AnnLayoutBitmapId(int layoutType, BOOL variant) {
    for (const PreviewRow& row : kPreviews)
        if (row.layoutType == layoutType) return variant ? row.first : row.first + 1;
    return kOtherPreview;
}

// The list views can answer -1 or 0, and AnnOnPageCount treats the two differently: 0 is a
// failure, -1 is stored as an unknown count.
int AnnPageCount(HWND window, SectionInstance* section, AnnSectionState* state) {
    if (IsDateView(state->view)) return AnnDateViewPageCount(state->view);
    return AnnListPageCount(window, section, state);
}

int AnnOnGoToKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    // lParam names the section that is asked, so an instance that is not meant passes the message
    // on.
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    AnnSectionState* state = AnnGetState(own);
    if (!state) return PUMP_CONTINUE;
    for (const GoToKindRow& row : kGoToKinds) {
        if (row.view != state->view) continue;
        msg->result = row.kind;
        if (row.wParam) msg->wParam = row.wParam;
        return PUMP_HANDLED;
    }
    UtilRaiseError(1, "AnnOnGoToKind");
    return PUMP_FAIL;
}

int AnnOnTodayPage(PumpMsg* msg, uintptr_t* data) {
    auto* target = (AppTurnTarget*)msg->lParam;
    SectionInstance* own = Own(data);
    AnnSectionState* state = AnnGetState(own);
    // The target must already name this section. The list views pass the message on with the
    // target unchanged, since their pages follow signs or categories and not dates.
    if (!target || target->section != own || !state || !IsDateView(state->view)) return PUMP_CONTINUE;
    try {
        const int page = AnnDateToPage(nullptr, state);
        // A negative page fails before the target is written, so the caller's page number stays as
        // it was.
        if (page < 0) return PUMP_FAIL;
        target->section = own;
        target->page = page;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnResize(PumpMsg* msg, uintptr_t* data) {
    // A minimized window has no useful size to lay pages out for, so the table and heights from
    // before are kept.
    if (msg->wParam == SIZE_MINIMIZED) return PUMP_CONTINUE;
    SectionInstance* own = Own(data);
    AnnSectionState* state = AnnGetState(own);
    if (!state) return PUMP_CONTINUE;
    try {
        // Entry heights and the split into pages both depend on the window's size, so both go: old
        // heights left in the cache would spoil the new layout.
        if (!AnnFreePageTable(state) || !AnnFreeHeightCache(state)) return PUMP_FAIL;
        // Reset before the refresh below, so that a page shown again does not rely on the old
        // count.
        own->pageCount = -1;
        // A section that is not on show has no page to show again.
        if (!BookRefreshSectionPage(msg->window, own, -1) && UtilGetErrorCode() != 127) return PUMP_FAIL;
        // Error 127 is let through above; clearing it keeps a later look at the error code from
        // taking it for a new failure.
        UtilClearError();
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnSectionText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (!request || (SectionInstance*)request->object != Own(data)) return PUMP_CONTINUE;
    // Kinds without a text give none.
    if (request->kind < 1 || request->kind >= sizeof kSectionTexts / sizeof kSectionTexts[0]) return PUMP_CONTINUE;
    try {
        // The kind is the index itself, as slot 0 of the table is a filler that the check above
        // rejects. The size goes by address, so the copy can write back to the request.
        return SectCopyStringText(kSectionTexts[request->kind], request->buffer, &request->size) ? PUMP_CONTINUE
                                                                                                  : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnLayoutBitmap(PumpMsg* msg, uintptr_t*) {
    auto* request = (AnnLayoutBitmapRequest*)msg->lParam;
    // The request carries a section type and no instance, so the answer is the same whichever
    // Anniversary section gives it.
    if (!request || request->sectionType != ANN_SECTION_TYPE || !request->bitmap) return PUMP_CONTINUE;
    try {
        const UINT id = AnnLayoutBitmapId(request->layoutType, request->variant);
        // Nothing here keeps or deletes the bitmap: whoever asked has to free it with
        // DeleteObject.
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
        if (!bitmap) {
            UtilRaiseError(5, "LoadBitmapA");
            return PUMP_FAIL;
        }
        *request->bitmap = bitmap;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnLayoutQuery(PumpMsg* msg, uintptr_t*) {
    auto* request = (AnnLayoutQueryRequest*)msg->lParam;
    if (!request || request->sectionType != ANN_SECTION_TYPE || request->flag != 0) return PUMP_CONTINUE;
    // For a layout other than 0 the answer keeps the value the caller put there, though the
    // message still counts as handled.
    if (request->answer && request->layout == 0) *request->answer = 1;
    return PUMP_HANDLED;
}

int AnnOnPageCount(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    AnnSectionState* state = AnnGetState(own);
    if (!state) return PUMP_CONTINUE;
    try {
        // A layout stopped short of the last entry leaves the count unknown (-1).
        const int count = AnnPageCount(msg->window, own, state);
        // Only 0 fails here. A count of -1 goes through and is stored.
        if (count == 0) return PUMP_FAIL;
        own->pageCount = count;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnEntriesChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    AnnSectionState* state = AnnGetState(own);
    if (!state) return PUMP_CONTINUE;
    try {
        // Bit 0 of wParam asks for the page table to go too; without it only the count is
        // forgotten. The height cache stays in both cases, unlike in AnnOnResize.
        if ((msg->wParam & 1) && !AnnFreePageTable(state)) return PUMP_FAIL;
        own->pageCount = -1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnListSections(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ShowThruListRequest*)msg->lParam;
    SectionInstance* own = Own(data);
    if (!request || !own || request->targetKind != kCalendarTarget) return PUMP_CONTINUE;
    try {
        // Success still passes the message on, so that other sections can add themselves to the
        // same list.
        return SectAddToShowThruList(request->list, own) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
