// Small helpers the page layouts use on the objects they make: item flags and the
// rounding of fractional widths.
#include "book_handlers.h"

#include <math.h>

void EntrySetItemFlags(HWND, PumpObject* object, DWORD set, DWORD clear) {
    if (!object) return;
    struct PumpObjectAttributes* attr = PumpObjectAttributes(object);
    attr->flags = (attr->flags | set) & ~clear;
}

int EntryRoundHalfUp(double value) {
    double whole = trunc(value);
    return (int)whole + (value - whole >= 0.5 ? 1 : 0);
}
