// A click on the web-page marker of a task row: the task is selected and its page shown.
#include "pages_private.h"

#include "book/book_handlers.h"
#include "elements.h"
#include "sections/web/web.h"
#include "tsutil.h"

int TodoOnWebMarkerClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    auto task = (BackRecord)attr->entry;
    if (task <= 0) return PUMP_CONTINUE;
    if (!BookSelectEntry(msg->window, task)) return PUMP_FAIL;
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (row && row->fieldId == 0 && row->format == 0x200001 && !WebShowEntryPage(msg->window, task))
        return PUMP_FAIL;
    return PUMP_HANDLED;
}
