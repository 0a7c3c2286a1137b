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

enum FindPass { kFromPage = 0, kAll = 1, kUpToStart = 2, kFinished = 3 };
enum WalkEnd { kWalkFailed, kWalkDone, kWalkStopped, kWalkReachedStart };

// Hands the contacts at positions from..to of the view's index to Find's test; stopAt (0 for
// none) ends the walk before that position.
WalkEnd Search(FindRequest* request, BackTable table, int index, long from, long to, long stopAt) {
    for (long position = from; position <= to; ++position) {
        if (stopAt && position == stopAt) return kWalkReachedStart;
        BackRecord record = BackRecOpenAt(table, index, position);
        if (record == -1) return kWalkFailed;
        if (!record) return kWalkDone;
        if (AddrIsTabRecord(record)) {
            BackRecClose(record, 0);
            continue;
        }
        int goOn = 1;
        // The test takes the record over.
        if (!FindSearchEntryText(request, &goOn, record, 0)) return kWalkFailed;
        if (!goOn) return kWalkStopped;
    }
    return kWalkDone;
}

// Index position of the first contact on the page (from 0), else on the page after it; 0 when
// neither shows one.
long FirstPositionOfPage(SectionInstance* instance, AddrViewState* view, int page, long count) {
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
    BackTable table = instance->sectionTable;
    const int index = view->sortIndex ? view->sortIndex : ADDR_F_LAST_NAME_INDEX;
    const bool onLeft = request->startSection == instance;
    const bool shown = onLeft || request->rightSection == instance;
    try {
        const long count = BackIndexGetCount(table, index);
        if (count < 0) {
            UtilRaiseError(1, "AddrOnFind: the contacts cannot be counted");
            return PUMP_FAIL;
        }
        WalkEnd end = kWalkDone;
        switch (request->pass) {
        case kFromPage: {
            if (!shown) return PUMP_CONTINUE;
            if (view->pageSize == 0) PumpRaiseEventEvent(msg->window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)instance, nullptr, nullptr);
            const long position =
                FirstPositionOfPage(instance, view, onLeft ? request->leftPage : request->rightPage, count);
            if (position < 0) {
                if (!UtilIsErrorPending()) UtilRaiseError(1, "AddrOnFind: the page has no place in the index");
                return PUMP_FAIL;
            }
            if (position == 0) {
                request->resumePosition = 0;
                return PUMP_CONTINUE;
            }
            request->resumePosition = (int32_t)position;
            end = Search(request, table, index, position, count, 0);
            if (end == kWalkDone) request->pass = kAll;
            break;
        }
        case kAll: end = Search(request, table, index, 1, count, 0); break;
        case kUpToStart:
            end = Search(request, table, index, 1, count, shown ? request->resumePosition : 0);
            if (end == kWalkReachedStart) request->pass = kFinished;
            break;
        default: return PUMP_CONTINUE;
        }
        if (end == kWalkFailed) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "AddrOnFind: a contact cannot be read");
            return PUMP_FAIL;
        }
        if (end == kWalkStopped) {
            msg->result = 1;
            return PUMP_HANDLED;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
