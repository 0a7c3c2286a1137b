// The in-place editor's click handler, until the editor is built: "not handled".
#include "render_handlers.h"

#include "tsutil.h"

int FieldEditClicked(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("FieldEditClicked");
    return PUMP_CONTINUE;
}
