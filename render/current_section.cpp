// The section the user is in: what the left page shows, read through its divider leaf,
// or the right page's instance when the left page is empty or shows the front cover.
#include "current_section.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "render.h"
#include "util_error.h"

SectionInstance* BookGetCurrentSection(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    SectionInstance* left = app->LeftSection;
    if (!left) return app->RightSection;
    if (!app->RightSection || left->type == SECTION_TYPE_FRONT_COVER) return left;
    SectionInstance* leaf = PageGetEntryObject(window, left);
    const SectionLeafData* leafData = leaf ? (const SectionLeafData*)leaf->ownerData : nullptr;
    if (!leafData) {
        // Every page between the covers belongs to a section that a divider leaf introduces.
        UtilRaiseError(1, "The page shown has no divider leaf before it.");
        return nullptr;
    }
    return leafData->section;
}
