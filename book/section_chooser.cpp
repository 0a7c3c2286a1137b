// What the section chooser does with the section picked in turn mode: the covers turn
// to themselves, any other section says where it opens and is shown there.
#include "book_handlers.h"

#include "app_data.h"
#include "bookfile/section_instance.h"
#include "edge_tabs.h"
#include "util_error.h"

namespace {

enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
const int kTurnFrontCover = 6;
const int kTurnBackCover = 7;
const int kTurnToPage = 8;

} // namespace

int BookChooserTurnTo(HWND window, SectionInstance* chosen) {
    if (!chosen) return 1;
    if (chosen->type == SECTION_TYPE_FRONT_COVER) return BookTurnTo(window, kTurnFrontCover, nullptr, 0, SIDE_RIGHT);
    if (chosen->type == SECTION_TYPE_BACK_COVER) return BookTurnTo(window, kTurnBackCover, nullptr, 0, SIDE_RIGHT);
    const SectionLeafData* leafData = (const SectionLeafData*)chosen->ownerData;
    if (!chosen->leafWord || !leafData || !leafData->section) {
        UtilRaiseError(1, "The chosen item stands for no section.");
        return 0;
    }
    EdgeTabTurnTarget target{leafData->section, 0};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr)) return 0;
    // An odd page is a left page of the spread.
    return BookTurnTo(window, kTurnToPage, target.section, target.page, target.page % 2 ? SIDE_LEFT : SIDE_RIGHT);
}
