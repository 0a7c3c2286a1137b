// Task status service the completion box calls, until the section's status rules are
// built: the status cannot be told, so a task is never reopened with a made-up one.
#include "todo.h"

#include "tsutil.h"

int TodoComputeStatus(BackRecord) {
    TES_NOT_YET_BUILT("TodoComputeStatus");
    UtilRaiseError(1, "The task status is not available yet.");
    return 3;
}
