// Book window services that attaching and closing a book call and that are not built yet:
// command handlers answer "not handled"; the page services do what a book without sections
// needs and say "not available" for anything more.
#include <string>

#include "app_data.h"
#include "book_handlers.h"
#include "bookfile/section_instance.h"
#include "tsutil.h"

int BookShowGoTo(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("BookShowGoTo");
    return PUMP_CONTINUE;
}

