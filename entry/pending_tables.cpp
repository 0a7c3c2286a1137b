// Handlers that the book window's tables register and that are not built yet: each
// answers "not handled", so the rest of its chain still runs.
#include "entry_handlers.h"

#include "entry.h"
#include "util_base.h"
#include "util_error.h"
