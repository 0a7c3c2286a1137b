// Field labels of an Address section as formats and captions show them: the section's own
// label for the field, without the mnemonic marks a menu or dialog label carries.
#include "address_formats.h"

#include "address.h"
#include "framework/section_instance.h"

void AddrStripMnemonics(const char* label, char* out, int size) {
    if (!out || size <= 0) return;
    int n = 0;
    for (const char* p = label ? label : ""; *p && n < size - 1; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

BOOL AddrFieldLabelText(SectionInstance* section, int field, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    buffer[0] = 0;
    if (!section || !BackFieldExists(section->sectionTable, field)) return FALSE;
    WORD index = AddrFieldLabelIndex(field, nullptr);
    AddrViewState* view = AddrGetViewState(section);
    if (index == 0xffff || !view) return TRUE;
    AddrStripMnemonics(AddrLabelNth(view->fieldLabels, index), buffer, size);
    return TRUE;
}
