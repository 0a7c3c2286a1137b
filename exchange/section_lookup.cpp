// Finding a section of the open book by its kind, for data exchange and for the sections that
// hand entries to one another.
#include "exchange.h"

#include <string.h>

#include "app_data.h"
#include "render/settings.h"
#include "section_instance.h"

SectionInstance* SectFindByType(HWND window, DWORD type, BOOL includeFlagged) {
    HWND book = BookGetWindow(window);
    AppData* app = book ? AppGetData(book) : nullptr;
    if (!app) return nullptr;
    for (SectionInstance* instance = app->SectionInstances; instance; instance = instance->next) {
        if (instance->type != type || instance->leafWord) continue;
        if (includeFlagged) return instance;
        // A row whose flags cannot be read ends the search: nothing can be said of the rest.
        if (instance->sectionRecord <= 0 ||
            !BackFieldExists(BackRecGetTable(instance->sectionRecord), SECTIONS_FIELD_FLAGS))
            return nullptr;
        DWORD flags = 0;
        const void* value = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        if (value) memcpy(&flags, value, sizeof flags);
        if (!(flags & SECTION_FLAG_SKIP_8)) return instance;
    }
    return nullptr;
}
