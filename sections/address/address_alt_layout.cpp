// Whether an entry is shown on the Address's other card layout, the one of address groups:
// drops, copies and the Edit menu leave such entries to the Address itself.
#include "address.h"

BOOL AddrUsesAltLayout(INT_PTR record) { return AddrIsGroup((BackRecord)record); }
