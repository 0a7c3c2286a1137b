/*
 * Reads and writes single record fields through the BackField calls. The readers check the stored
 * size before they use the data, so a missing or short field gives false or 0.
 */
#include "entry_fields.h"

#include <string.h>

bool EntryFieldGetDate(BackRecord record, int field, TesDateTime* out) {
    if (BackFieldGetSize(record, field) < (int)sizeof(TesDateTime)) return false;
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p) return false;
    memcpy(out, p, sizeof *out);
    return true;
}

bool EntryFieldSetDate(BackRecord record, int field, const TesDateTime& value) {
    return BackFieldSet(record, field, &value, 1) != FALSE;
}

int EntryFieldGetInt(BackRecord record, int field) {
    int size = BackFieldGetSize(record, field);
    const void* p = size > 0 ? BackFieldGet(record, field, nullptr) : nullptr;
    if (!p) return 0;
    if (size >= 4) return *static_cast<const int32_t*>(p);
    if (size >= 2) return *static_cast<const int16_t*>(p);
    return *static_cast<const uint8_t*>(p);
}

bool EntryFieldSetIntIfChanged(BackRecord record, int field, int value, bool always) {
    // An unset field also reads as 0, so without the size test a first write of 0 would be skipped
    // and the field left unset.
    if (!always && BackFieldGetSize(record, field) > 0 && EntryFieldGetInt(record, field) == value) return true;
    int32_t v = value;
    return BackFieldSet(record, field, &v, 1) != FALSE;
}
