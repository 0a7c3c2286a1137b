// Data format lists (what a program offers and takes) and the format sets of drags.
#include "mrv.h"

#include <cstring>

// The entry is filled in the slot just past the end and count is raised last, so a failed string
// copy leaves the list as it was.
MRV_C BOOL MrvFormatListAdd(MrvFormatList* list, const FORMATETC* format, const char* name, const char* text) {
    if (!list || !format || list->count < 0 || list->count >= MrvFormatList::MaxEntries) return FALSE;
    MrvFormatEntry& e = list->entries[list->count];
    e.format = *format;
    // The device pointer belongs to the caller and may not outlive the call, so it is not kept.
    e.format.ptd = nullptr;
    if (!e.name.Assign(name) || !e.text.Assign(text)) {
        e.name.Empty();
        e.text.Empty();
        memset(&e.format, 0, sizeof e.format);
        return FALSE;
    }
    ++list->count;
    return TRUE;
}

MRV_C void MrvFormatListShutdown(MrvFormatList* list, int final) {
    if (!list) return;
    if (final) {
        // Goes over all slots, not just count, because an earlier non-final shutdown may have set
        // count to 0 with strings still in place.
        for (int i = 0; i < MrvFormatList::MaxEntries; ++i) {
            list->entries[i].name.Empty();
            list->entries[i].text.Empty();
        }
    }
    list->count = 0;
}

MRV_C HRESULT MrvFormatSetFill(MrvFormatSet* set, const FORMATETC* entries, int count) {
    if (!set || (count > 0 && !entries) || count < 0) return E_INVALIDARG;
    // The old array goes first, so after a failed allocation the set is empty; entries must
    // therefore not point into this set.
    MrvFormatSetShutdown(set);
    if (count == 0) return S_OK;
    set->entries = static_cast<FORMATETC*>(MrvAlloc(sizeof(FORMATETC) * (size_t)count));
    if (!set->entries) return E_OUTOFMEMORY;
    memcpy(set->entries, entries, sizeof(FORMATETC) * (size_t)count);
    set->count = count;
    return S_OK;
}

MRV_C void MrvFormatSetShutdown(MrvFormatSet* set) {
    if (!set) return;
    MrvFree(set->entries);
    set->entries = nullptr;
    set->count = 0;
}
