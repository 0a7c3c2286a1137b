/*
 * Hides one string of the resource module by zeroing its length in the mapped string table, and
 * writes the saved length back on destruction.
 */
#include "missing_string.h"

#include "tsutil.h"

TesMissingString::TesMissingString(UINT id) {
    HMODULE module = UtilGetResourceModule();
    // String tables come in blocks of 16 numbered from 1: id 100 is entry 4 of block 7.
    HRSRC block = FindResourceA(module, MAKEINTRESOURCEA(id / 16 + 1), (LPCSTR)RT_STRING);
    auto* words = block ? (WORD*)LockResource(LoadResource(module, block)) : nullptr;
    if (!words) return;
    // Each entry is a length word followed by that many characters, with no terminator.
    for (UINT i = 0; i < id % 16; ++i) words += 1 + *words;
    DWORD old = 0;
    // Resource pages are normally mapped read-only. m_length is set only after this succeeds, so
    // the destructor never writes to a page that stayed protected.
    if (!VirtualProtect(words, sizeof(WORD), PAGE_READWRITE, &old)) return;
    m_length = words;
    m_saved = *words;
    *words = 0;
}

TesMissingString::~TesMissingString() {
    if (m_length) *m_length = m_saved;
}
