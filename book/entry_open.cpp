// Opening things from the page with the mouse: an entry on a double click (after locking
// it), a new entry on a double click on a page's bare body, and a cover on a click on the
// bare book body beside the pages.
#include "page_elements.h"

#include "app_data.h"
#include "book.h"
#include "book_handlers.h"
#include "book_input.h"
#include "framework/section_instance.h"
#include "render.h"
#include "rovuvo.h"
#include "settings.h"
#include "modeless.h"
#include "tsutil.h"
#include "util_error.h"

namespace {

const UINT kLeftBody = 0x80000222;
const UINT kRightBody = 0x80000223;
const int kTurnToFrontCover = 6;
const int kTurnToBackCover = 7;
const int kTurnNoFocus = 0x1000;

void ReportAndClear(HWND window) {
    if (CTesException* e = UtilGetError()) UtilReportError(window, e, -1);
    UtilClearError();
}

// Takes the entry's reference back, and its lock when one was taken.
void LetGo(BackRecord record, bool locked) {
    if (locked) BackRecUnlock(record);
    BackRecClose(record, 0);
}

// A button of the entry that keeps its double clicks (a task's completion box): the entry
// is reached before it, so it is asked here.
bool KeepsDoubleClicks(const PumpObject* object) {
    for (const PumpObjectEvent* e = object->before; e; e = e->next)
        if (e->message == WM_LBUTTONDBLCLK && e->handler == BookObjectSetFlags && !(e->flags & PUMP_HANDLER_REMOVED))
            return true;
    return false;
}

int OpenEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // 2: a scroll arrow inside the entry takes its own double clicks.
    PumpMsg hit = PumpMsg();
    try {
        if (!PumpRaiseEventEvent(window, PUMP_MSG_BUTTON_QUERY, 0, 0, &msg->pt, &hit)) {
            ReportAndClear(window);
            hit.result = 0;
        }
    } catch (CTesException*) {
        ReportAndClear(window);
        hit.result = 0;
    }
    if (auto* under = (PumpObject*)hit.result)
        if (PumpObjectAttributes(under)->id == BOOK_SCROLL_BUTTON_ID || KeepsDoubleClicks(under)) return PUMP_CONTINUE;
    // 3
    int prepared = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared == PUMP_FAIL || prepared == PUMP_HANDLED) return prepared;
    // 4
    auto record = (BackRecord)attr->entry;
    if (!record) return PUMP_FAIL;
    BackRecAddRef(record);
    bool locked = false;
    try {
        locked = BookLockEntry(window, (INT_PTR)record, nullptr) != 0;
    } catch (CTesException*) {
        LetGo(record, false);
        throw;
    }
    if (!locked) {
        LetGo(record, false);
        return PUMP_FAIL;
    }
    // 5
    SectionOpenEntryRequest request = {(SectionInstance*)attr->keyData, (uintptr_t)record};
    int opened = PUMP_FAIL;
    try {
        opened = PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
        LetGo(record, true);
        throw;
    }
    if (opened != PUMP_FAIL && opened != PUMP_HANDLED) {
        // The lock and the reference went to whoever opened the entry.
        msg->result = (LRESULT)object;
        return PUMP_CONTINUE;
    }
    LetGo(record, true);
    return opened == PUMP_HANDLED ? PUMP_CONTINUE : PUMP_FAIL;
}

// The section a double click on a page area makes an entry in: a divider leaf's section
// for a page that shows one, else the one the user is in.
SectionInstance* AreaSection(HWND window, const struct PumpObjectAttributes* attr) {
    AppData* data = AppGetData(window);
    if (data && (attr->id == kLeftBody || attr->id == kRightBody)) {
        SectionInstance* side = attr->id == kLeftBody ? data->LeftSection : data->RightSection;
        if (side && side->leafWord && side->ownerData) {
            if (SectionInstance* named = ((const SectionLeafData*)side->ownerData)->section) return named;
        }
    }
    return BookGetCurrentSection(window);
}

} // namespace

int BookOpenEntryOnDoubleClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // 1: an object nearer the point already took the double click.
    if (msg->result) return PUMP_CONTINUE;
    try {
        return OpenEntry(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookPageAreaDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        SectionInstance* section = AreaSection(window, attr);
        if (!section || !section->sectionTable) return PUMP_HANDLED;
        BackFile file = BackTableGetFile(section->sectionTable);
        if (!file || BackFileGetAccess(file) < 3 || msg->message != WM_LBUTTONDBLCLK) return PUMP_HANDLED;
        PumpMsg answer = PumpMsg();
        if (!PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_AT_POINT, 0, 0, &msg->pt, &answer)) return PUMP_FAIL;
        if (!answer.result) return PUMP_HANDLED;
        SectionInstance* leaf = PageGetEntryObject(window, section);
        const auto* leafData = leaf ? (const SectionLeafData*)leaf->ownerData : nullptr;
        if (!leafData) return PUMP_HANDLED;
        return PumpRaiseEventEvent(window, WM_COMMAND, leafData->newEntryCommand, 0, nullptr, nullptr) ? PUMP_HANDLED
                                                                                                        : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int BookCoverClickSide(const RECT& body, int margin, int x) {
    int middle = body.left + (body.right - body.left) / 2;
    if (x < middle - margin) return -1;
    if (x > middle + margin) return 1;
    return 0;
}

int BookCoverClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    try {
        int side = BookCoverClickSide(attr->rect, AppGetSystemValue(5), msg->pt.x);
        if (side == 0) return PUMP_HANDLED;
        int mode = (side < 0 ? kTurnToFrontCover : kTurnToBackCover) | kTurnNoFocus;
        return BookTurnTo(window, mode, nullptr, 0, side < 0 ? 0 : 1) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
