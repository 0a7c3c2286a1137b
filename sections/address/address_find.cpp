// Find's walk over an Address section's contacts (5466), in the order its pages show them:
// from the page on show to the end, then every contact, then round to where it began. Tab
// records are passed over; each contact goes to Find's test of one entry.
#include "address_handlers.h"

#include "entry/entry.h"
#include "section_instance.h"

namespace {

// The text fields a person reads on a card or in the entry dialog.
const int kSearchedFields[] = {
    ADDR_F_LAST_NAME, ADDR_F_FIRST_NAME, ADDR_F_MIDDLE_NAME, ADDR_F_TITLE, ADDR_F_SUFFIX, ADDR_F_KANA_NAME,
    ADDR_F_COMPANY, ADDR_F_POSITION, ADDR_F_DEPARTMENT, ADDR_F_ASSISTANT, ADDR_F_ADDRESS, ADDR_F_CITY,
    ADDR_F_STATE, ADDR_F_ZIP, ADDR_F_COUNTRY, ADDR_F_PHONE, ADDR_F_EMAIL, ADDR_F_URL, ADDR_F_FREETIME_URL,
    ADDR_F_NOTES, ADDR_F_MAIL_MERGE_NAME, ADDR_F_SPOUSE, ADDR_F_CHILDREN, ADDR_F_BUDDY_NAME,
    46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 0};
static_assert(ADDR_F_CUSTOM_FIRST == 46 && ADDR_F_CUSTOM_LAST == 65, "the twenty custom fields are listed");

// Index position of the first contact on the page (from 0), else on the page after it; 0 when
// neither shows one. The pages are counted first when they never were.
long FirstOnPage(const FindIndexWalk* walk, HWND window, int page, long count) {
    SectionInstance* instance = walk->section;
    auto* view = (AddrViewState*)walk->context;
    if (view->pageSize == 0) PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)instance, nullptr, nullptr);
    AddrTabNode* head = AddrCurrentTabList(view);
    if (!head) return -1;
    AddrPaging paging = {AddrEffectivePageSize(view), view->options.viewMode, view->options.tabPageMode,
                         view->spreadPosition, view->spreadPage, instance->pageCount};
    for (int p = page; p <= page + 1; ++p) {
        AddrTabNode* tab = nullptr;
        const long position = AddrPageToPosition(head, &paging, p + 1, &tab);
        if (position < 0) return -1;
        if (position >= 1 && position <= count) return position;
    }
    return 0;
}

bool IsTabRecord(BackRecord record) { return AddrIsTabRecord(record) != 0; }

}  // namespace

int AddrOnFind(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    auto* request = (FindRequest*)msg->lParam;
    if (!instance || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != instance) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(instance);
    if (!view) return PUMP_CONTINUE;
    request->fields = kSearchedFields;
    request->linkedFields = nullptr;
    const int index = view->sortIndex ? view->sortIndex : ADDR_F_LAST_NAME_INDEX;
    const FindIndexWalk walk = {instance, instance->sectionTable, index, FirstOnPage, IsTabRecord, view, "AddrOnFind"};
    return FindWalkIndex(msg, request, &walk);
}
