// Calendar services that other subsystems call before the Calendar's views are built:
// each says that it is not available.
#include "calendar.h"

#include "util_base.h"
#include "util_error.h"

SectionInstance* CalFindOwningSection(SectionInstance*) {
    TES_NOT_YET_BUILT("CalFindOwningSection");
    UtilRaiseError(1, "CalFindOwningSection is not available yet.");
    return nullptr;
}
