// The clipboard formats a rich-text editor takes, in the order Paste Special offers them,
// with the texts each shows, and the format links come in.
#include "rtf_private.h"

#include "tsutil.h"

// Turns the static rows below into one heap-allocated list shared through this pointer, which is
// null until RtfPasteListCreate succeeds and again after a final RtfPasteListShutdown.
RtfPasteEntries* RtfPasteEntryList = nullptr;

namespace {

// Paste flags: paste, icon allowed, link type 1.
enum : DWORD { kPaste = 0x200, kPasteIcon = 0xA00, kLinkIcon = 0x801 };

struct PasteRow {
    const char* registered; // a registered format's name, or none
    CLIPFORMAT standard;
    DWORD medium;
    DWORD flags;
    UINT nameId;
    UINT resultId;
};

// Each row gives either a registered name or a standard format; with neither, creation fails with
// error 114. The entries array must have room for every row, as the copying loop does not check.
const PasteRow kPasteRows[] = {
    { "Embedded Object", 0, TYMED_ISTORAGE, kPasteIcon, 1060, 1061 },
    { "Rich Text Format", 0, TYMED_HGLOBAL, kPaste, 1062, 1063 },
    { nullptr, CF_TEXT, TYMED_HGLOBAL, kPaste, 1064, 1065 },
    { nullptr, CF_ENHMETAFILE, TYMED_ENHMF, kPaste, 1066, 1067 },
    { nullptr, CF_METAFILEPICT, TYMED_MFPICT, kPaste, 1068, 1069 },
    { nullptr, CF_DIB, TYMED_HGLOBAL, kPaste, 1070, 1071 },
    { nullptr, CF_BITMAP, TYMED_GDI, kPaste, 1072, 1073 },
    { "Link Source", 0, TYMED_ISTREAM, kLinkIcon, 1074, 1075 },
    { "Embed Source", 0, TYMED_ISTORAGE, kPasteIcon, 1060, 1061 },
};

} // namespace

BOOL RtfPasteListCreate(void) {
    // LPTR zeroes the block, so both counts start at 0 and serve as the next free index.
    auto* list = (RtfPasteEntries*)LocalAlloc(LPTR, sizeof(RtfPasteEntries));
    if (!list) {
        UtilRaiseError(3, (int)sizeof(RtfPasteEntries));
        return FALSE;
    }
    for (const PasteRow& row : kPasteRows) {
        CLIPFORMAT format = row.registered ? (CLIPFORMAT)RegisterClipboardFormatA(row.registered) : row.standard;
        if (!format) {
            // The list is not yet published, so a failure leaves the shared pointer untouched.
            LocalFree(list);
            UtilRaiseError(114, 0);
            return FALSE;
        }
        RtfPasteEntry& entry = list->entries[list->count++];
        entry.format = { format, nullptr, DVASPECT_CONTENT, -1, row.medium };
        entry.flags = row.flags;
        entry.nameId = row.nameId;
        entry.resultId = row.resultId;
    }
    // Registering the same name again returns the same id, so this matches the "Link Source" entry
    // above.
    list->linkTypes[list->linkTypeCount++] = RegisterClipboardFormatA("Link Source");
    RtfPasteEntryList = list;
    return TRUE;
}

void RtfPasteListShutdown(int final) {
    // A call that is not final keeps the list.
    if (!final || !RtfPasteEntryList) return;
    LocalFree(RtfPasteEntryList);
    RtfPasteEntryList = nullptr;
}
