// Find in a Web addresses section: its cards in title order, from the page shown round to
// it again, searching the title, password, account, address, note, custom, other and contact
// fields; the letter-tab dividers are no cards and are passed over.
#include "web_private.h"

#include "framework/section_instance.h"
#include "entry/entry.h"

namespace {

const int kSearchedFields[] = {12, 13, 11, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                               27, 28, 29, 30, 31, 32, 33, 17, 0};

// Title-index position of the first card on the page (0-based); 0 when it shows none.
long FirstCardOf(SectionInstance* section, long page) {
    UrlSectionState* state = UrlGetState(section);
    if (!state) return 0;
    BackRecord first = UrlFirstRecordOfPage(section, state, page + 1);
    if (first <= 0) return 0;
    const long position = BackRecGetPos(first, URL_F_TITLE_INDEX);
    BackRecClose(first, 0);
    return position > 0 ? position : 0;
}

// Where Find starts in the shown section: the first card of the left page, else of the right
// one when the section fills both (a tab's empty page faces the next tab's first cards).
long FirstOnPage(const FindIndexWalk* walk, HWND, int page, long) {
    const long position = FirstCardOf(walk->section, page);
    const auto* request = (const FindRequest*)walk->context;
    if (position || !request || request->startSection != walk->section || request->rightSection != walk->section ||
        page != request->leftPage)
        return position;
    return FirstCardOf(walk->section, request->rightPage);
}

bool IsDivider(BackRecord record) { return UrlIsPlaceholder(record) != FALSE; }

}  // namespace

int UrlFindStep(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (FindRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const FindIndexWalk walk = {section, section->sectionTable, URL_F_TITLE_INDEX, FirstOnPage, IsDivider,
                                request, "UrlFindStep"};
    return FindWalkIndex(msg, request, &walk);
}
