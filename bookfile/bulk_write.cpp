// The end of a bulk write on a failure's way out.
#include "bookfile.h"

#include "tsutil.h"

void FileEndBulkThenRethrow(BackFile file, CTesException* first) {
    try {
        BackFileSetBulkWrite(file, 0);
    } catch (CTesException* second) {
        throw second;
    }
    // A failure raised since the first, one a trap kept from throwing, has freed it.
    CTesException* now = UtilGetError();
    throw now && now != first ? now : first;
}
