// Row filters that the Calendar's screen rows and its print layouts share.
#include "print.h"

#include "element_template.h"

int CalMultiDayFilter(HWND, const ElementTemplate*, struct PumpObjectAttributes* attr) {
    return attr && attr->entry && CalEntryRunsPastMidnight((BackRecord)attr->entry) ? 1 : 0;
}
