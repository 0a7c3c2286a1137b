// Entry element events that page input and entry opening answer, until they are
// built: each answers "not handled", so the rest of the chain still runs.
#include "book_handlers.h"

#include "tsutil.h"

int BookPaneClickSelect(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookPaneClickSelect");
    return PUMP_CONTINUE;
}

int BookOpenEntryOnDoubleClick(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("BookOpenEntryOnDoubleClick");
    return PUMP_CONTINUE;
}
