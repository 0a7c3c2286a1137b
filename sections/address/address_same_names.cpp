// Whether two Address sections name their fields alike: an entry dropped from one onto the
// other then keeps every name it shows, so the drop needs no question.
#include "address.h"

#include <string.h>

namespace {

const int kNameLabels = 20;

}  // namespace

BOOL AddrIsSameEntryName(SectionInstance* view, SectionInstance* target) {
    AddrViewState* a = view ? AddrGetViewState(view) : nullptr;
    AddrViewState* b = target ? AddrGetViewState(target) : nullptr;
    if (!a || !b) return FALSE;
    for (int n = 0; n < kNameLabels; ++n) {
        const char* left = AddrLabelNth(a->fieldLabels, n);
        const char* right = AddrLabelNth(b->fieldLabels, n);
        if (!left || !right || strcmp(left, right) != 0) return FALSE;
    }
    return TRUE;
}
