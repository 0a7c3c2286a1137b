// How many record objects a book has open: what tests weigh a query's handles against, so a
// handle a caller forgets to close shows up as a count that does not come back down.
#include "store_private.h"

int BackTestCountOpenRecords(BackFile file) {
    return store::Guarded(-1, [&] { return (int)store::GetFile(file)->records.size(); });
}
