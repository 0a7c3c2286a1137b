// Finding an entry's section view, not built yet: it says it is not available.
// Kept apart from the other handlers so that the rest of the entry services link alone.
#include "entry_handlers.h"

#include "util_error.h"

EntrySectionView* EntryFindSectionView(HWND, BackRecord) {
    TES_NOT_YET_BUILT("EntryFindSectionView");
    UtilRaiseError(1, "EntryFindSectionView is not available yet.");
    return nullptr;
}
