// Book window services that attaching and closing a book call and that are not built yet:
// command handlers answer "not handled"; the page services do what a book without sections
// needs and say "not available" for anything more.
#include <string>

#include "app_data.h"
#include "book_handlers.h"
#include "bookfile/section_instance.h"
#include "tsutil.h"

int BookTurnBackCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookTurnBackCommand");
    return PUMP_CONTINUE;
}

int BookClearTurnHistory(HWND, uintptr_t*) {
    TES_NOT_YET_BUILT("BookClearTurnHistory");
    return 1;
}

int BookShowEntryInSection(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowEntryInSection");
    return PUMP_CONTINUE;
}

int BookShowGoTo(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowGoTo");
    return PUMP_CONTINUE;
}

int BookViewCommand(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookViewCommand");
    return PUMP_CONTINUE;
}

int BookUpdatePageCornerObject(HWND window, int) {
    AppData* app = AppGetData(window);
    if (!app) return 0;
    // No page corner object is made yet, so there is nothing to lay out.
    if (!app->PageCornerObject) return 1;
    TES_NOT_YET_BUILT("BookUpdatePageCornerObject");
    UtilRaiseError(1, "BookUpdatePageCornerObject is not available yet.");
    return 0;
}

namespace {
// A side without a section shows an empty page: its body loses its children.
int BuildEmptySide(HWND window, SectionInstance* section, PumpObject* body, const char* name) {
    if (section) {
        UtilRaiseError(1, (std::string(name) + " is not available yet.").c_str());
        return 0;
    }
    if (body && !PumpRemoveObjectChildren(window, body)) return 0;
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}
} // namespace

int BookBuildLeftPage(HWND window, int) {
    TES_NOT_YET_BUILT("BookBuildLeftPage");
    AppData* app = AppGetData(window);
    return app ? BuildEmptySide(window, app->LeftSection, app->LeftPageBody, "BookBuildLeftPage") : 0;
}

int BookBuildRightPage(HWND window, int) {
    TES_NOT_YET_BUILT("BookBuildRightPage");
    AppData* app = AppGetData(window);
    return app ? BuildEmptySide(window, app->RightSection, app->RightPageBody, "BookBuildRightPage") : 0;
}
