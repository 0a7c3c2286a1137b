// The section a book opens at: the kind asked for on the command line, else the user set-up's
// open-to choice (today, where the user left off, or a chosen section); the front cover when
// none can be shown.
#include "app_data.h"
#include "bookfile.h"
#include "book/book_handlers.h"
#include "render/render.h"
#include "section_class.h"
#include "user_setup.h"

namespace {

const int kTurnFrontCover = 25094;   // 0x6206
const int kTurnSectionPage = 25096;  // 0x6208: a given section and page
const UINT kGoTodayCommand = 13020;
const UINT kMsgStartSectionShown = 5377;

// Raises the show command of the section's head; false when it has none or nobody answered.
bool ShowSection(HWND window, SectionInstance* instance) {
    SectionInstance* head = PageGetEntryObject(window, instance);
    auto* leaf = head ? (const SectionLeafData*)head->ownerData : nullptr;
    if (!leaf) return false;
    return PumpRaiseEventEvent(window, WM_COMMAND, leaf->turnToCommand, 0, nullptr, nullptr) != PUMP_FAIL;
}

SectionInstance* FindById(AppData* app, const void* id) {
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (BackIdCompare(walk->storedId, id) == 0) return walk;
    return nullptr;
}

bool ShowByOpenToMode(HWND window, AppData* app) {
    switch (app->OpenToMode) {
    case 0:
        return PumpRaiseEventEvent(window, WM_COMMAND, kGoTodayCommand, 0, nullptr, nullptr) != PUMP_FAIL;
    case 1:
        return UserSetupTurnToLastSection(window) != FALSE;
    case 2: {
        SectionInstance* chosen = FindById(app, app->UserSetupField4);
        if (!chosen) return true; // a removed section leaves the book where it is
        if (chosen->type == SECTION_TYPE_FRONT_COVER) return BookTurnTo(window, kTurnFrontCover, nullptr, 0, 1) != 0;
        return ShowSection(window, chosen);
    }
    default:
        UtilRaiseError(1, "UserSetupOpenToType");
        return false;
    }
}

bool ShowStart(HWND window, AppData* app) {
    if (app->StartSectionType) {
        SectionInstance* found = nullptr;
        for (SectionInstance* walk = app->SectionInstances; walk && !found; walk = walk->next)
            if (walk->type == (DWORD)app->StartSectionType) found = walk;
        if (found) return ShowSection(window, found);
        // A book without that kind opens by its own choice.
        app->StartSectionType = 0;
    }
    if (!ShowByOpenToMode(window, app)) return false;
    return PumpRaiseEventEvent(window, kMsgStartSectionShown, 0, 0, nullptr, nullptr) != PUMP_FAIL;
}

} // namespace

BOOL FileShowStartSection(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    app->StartSectionPending = FALSE;
    bool shown;
    try {
        shown = ShowStart(window, app) && (app->LeftSection || app->RightSection);
    } catch (CTesException*) {
        UtilClearError();
        shown = false;
    }
    if (!shown) {
        try {
            BookTurnTo(window, kTurnFrontCover, nullptr, 0, 1);
        } catch (CTesException*) {
            UtilClearError();
        }
    }
    return shown;
}

BOOL UserSetupTurnToLastSection(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    SectionInstance* last = FindById(app, app->UserSetupField7);
    if (!last) return FALSE;
    // A page that is gone (the turn fails, or the section has fewer pages now): its first page.
    int page = (int)app->UserSetupField8;
    try {
        int count = BookGetPageCount(window, last, page);
        if (page >= 0 && (count < 0 || page < count) && BookTurnTo(window, kTurnSectionPage, last, page, 1))
            return TRUE;
    } catch (CTesException*) {
    }
    UtilClearError();
    return BookTurnTo(window, kTurnSectionPage, last, 0, 1) != 0;
}
