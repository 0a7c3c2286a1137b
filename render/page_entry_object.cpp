// The divider leaf a page instance belongs to: its section's head, found towards the front.
#include "framework/section_instance.h"
#include "render.h"

SectionInstance* PageGetEntryObject(HWND, SectionInstance* instance) {
    for (SectionInstance* walk = instance; walk; walk = walk->prev) {
        if (walk->type == SECTION_TYPE_FRONT_COVER || walk->type == SECTION_TYPE_BACK_COVER) return nullptr;
        if (walk->leafWord) return walk;
    }
    return nullptr;
}
