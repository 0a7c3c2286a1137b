// The address entry dialog's rules that need no window: label lists, visible rows, row
// texts, pages and placement.
#include "address_dialog_rules.h"

#include <stdio.h>
#include <string.h>

namespace {

// Read by control position together with kPageControlKinds: four telephone rows, two e-mail rows,
// one web row. A business page with nothing stored thus shows telephone rows 0, 6, 12 and 13. Both
// tables must stay seven long, since one sizeof serves for copying either.
const int kBusinessRows[7] = {0, 6, 12, 13, 0, 3, 0};
const int kHomeRows[7] = {3, 9, 10, 4, 3, 0, 3};
// Kind of each of a page's seven controls: four telephones, two e-mails, one web address.
const int kPageControlKinds[7] = {ADDR_ROWS_PHONE, ADDR_ROWS_PHONE, ADDR_ROWS_PHONE, ADDR_ROWS_PHONE,
                                  ADDR_ROWS_EMAIL, ADDR_ROWS_EMAIL, ADDR_ROWS_WEB};

// Ids first to last, both included, step apart. 702 lies within 701..707 but is refused, as (702 -
// 701) % 2 is 1.
struct IdRange {
    int first;
    int last;
    int step;
    int kind;
};
const IdRange kControlKinds[] = {
    {701, 707, 2, ADDR_ROWS_PHONE},   {801, 807, 2, ADDR_ROWS_PHONE},  {1114, 1117, 1, ADDR_ROWS_PHONE},
    {1210, 1213, 1, ADDR_ROWS_PHONE}, {604, 604, 1, ADDR_ROWS_EMAIL},  {709, 711, 2, ADDR_ROWS_EMAIL},
    {809, 811, 2, ADDR_ROWS_EMAIL},   {713, 713, 1, ADDR_ROWS_WEB},    {813, 813, 1, ADDR_ROWS_WEB},
    {906, 916, 2, ADDR_ROWS_CUSTOM},
};

// Dialog pages 0..6 against name slots and record pages.
const int kNameSlot[7] = {0, 3, 6, 1, 2, 4, 5};
// Dialog page 2 edits the last record page, 6, so extra dialog pages 3..6 each edit the record
// page one lower.
const int kRecordPage[7] = {0, 1, 6, 2, 3, 4, 5};

}  // namespace

const char* AddrMultiStringNth(const char* list, int n) {
    if (!list || n < 0) return nullptr;
    for (int i = 0; i < n; ++i) {
        // The empty text ends the list; stepping over it would read past the data. An n equal to
        // the number of texts stops at the return below instead.
        if (!*list) return nullptr;
        list += strlen(list) + 1;
    }
    return *list ? list : nullptr;
}

char* AddrMultiStringReplaceNth(HGLOBAL handle, char* list, int n, DWORD* size, const char* text,
                                HGLOBAL* handleOut) {
    const char* old = AddrMultiStringNth(list, n);
    if (!old || !size || !text) {
        UtilRaiseError(1, "AddrMultiStringReplaceNth");
        return nullptr;
    }
    size_t oldLength = strlen(old), newLength = strlen(text);
    // Set early for the same-length path, which hands back the caller's own block. It is replaced
    // only once the new block is filled, so after a refused allocation it still names the old one.
    if (handleOut) *handleOut = handle;
    if (oldLength == newLength) {
        memcpy((char*)old, text, newLength);
        return list;
    }
    // Terminators are already in *size and do not change: 20 bytes with a 4-letter text replaced
    // by 6 letters gives 22.
    DWORD newSize = (DWORD)(*size - oldLength + newLength);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, newSize);
    char* out = block ? (char*)GlobalLock(block) : nullptr;
    if (!out) {
        if (block) GlobalFree(block);
        UtilRaiseError(4, (int)newSize);
        return nullptr;
    }
    size_t before = (size_t)(old - list);
    memcpy(out, list, before);
    memcpy(out + before, text, newLength + 1);
    size_t afterAt = before + oldLength + 1;
    // The tail holds the later texts and the empty text that ends the list. The new block stays
    // locked, because the returned pointer points into it.
    if (afterAt < *size) memcpy(out + before + newLength + 1, list + afterAt, *size - afterAt);
    *size = newSize;
    if (handleOut) *handleOut = block;
    return out;
}

std::string AddrMultiStringJoin(const char* list, char separator) {
    std::string out;
    for (const char* at = list; at && *at; at += strlen(at) + 1) {
        if (!out.empty()) out += separator;
        out += at;
    }
    return out;
}

int AddrRowCount(int kind) { return kind == ADDR_ROWS_PHONE || kind == ADDR_ROWS_CUSTOM ? 20 : 6; }

int AddrRowKindOfControl(int id) {
    for (const IdRange& r : kControlKinds)
        if (id >= r.first && id <= r.last && (id - r.first) % r.step == 0) return r.kind;
    return -1;
}

std::string AddrRowText(const char* label, const char* value, const char* extension, bool withExtension) {
    std::string text = label ? label : "";
    text += '\t';
    text += value ? value : "";
    // The second tab is written even for an empty extension, so AddrSplitRow can still tell that
    // the row has one.
    if (withExtension) {
        text += '\t';
        text += extension ? extension : "";
    }
    return text;
}

AddrRowParts AddrSplitRow(const char* text) {
    AddrRowParts parts;
    std::string all = text ? text : "";
    size_t tab = all.find('\t');
    if (tab == std::string::npos) {
        parts.label = all;
        return parts;
    }
    parts.label = all.substr(0, tab);
    size_t second = all.find('\t', tab + 1);
    if (second == std::string::npos) {
        parts.value = all.substr(tab + 1);
        return parts;
    }
    parts.value = all.substr(tab + 1, second - tab - 1);
    // Only the first two tabs divide the row; a further tab stays part of the extension.
    parts.extension = all.substr(second + 1);
    parts.hasExtension = true;
    return parts;
}

void AddrParseVisibleFields(const char* text, bool businessPage, int rows[7]) {
    const int* defaults = businessPage ? kBusinessRows : kHomeRows;
    if (!text || !*text) {
        memcpy(rows, defaults, sizeof kBusinessRows);
        return;
    }
    size_t length = strlen(text);
    for (int k = 0; k < 7; ++k) {
        int value = 0;
        size_t at = (size_t)k * 2;
        for (size_t i = at; i < at + 2 && i < length; ++i) {
            // A non-digit ends its pair, and pairs past the end stay 0: "0012" gives rows 0, 12,
            // 0, 0, 0, 0, 0.
            if (text[i] < '0' || text[i] > '9') break;
            value = value * 10 + (text[i] - '0');
        }
        // The limit depends on the control: "07" is a valid telephone row but gives -1 for an
        // e-mail control, which has 6.
        rows[k] = value < AddrRowCount(kPageControlKinds[k]) ? value : -1;
    }
}

std::string AddrFormatVisibleFields(const int rows[7], bool businessPage) {
    const int* defaults = businessPage ? kBusinessRows : kHomeRows;
    std::string text;
    for (int k = 0; k < 7; ++k) {
        // A row of -1 is not kept: it is stored as the default, so the text always has fourteen
        // digits.
        int row = rows[k] >= 0 && rows[k] < AddrRowCount(kPageControlKinds[k]) ? rows[k] : defaults[k];
        char pair[4];
        snprintf(pair, sizeof pair, "%02d", row);
        text += pair;
    }
    return text;
}

void AddrParseVisibleCustom(const void* value, int size, int rows[6]) {
    if (!value || size <= 11) {
        for (int k = 0; k < 6; ++k) rows[k] = k;
        return;
    }
    const BYTE* bytes = (const BYTE*)value;
    for (int k = 0; k < 6; ++k) {
        short row;
        // Copied bytewise, since the item's data need not be aligned for 16-bit reads.
        memcpy(&row, bytes + 2 * k, sizeof row);
        rows[k] = row >= 0 && row < 20 ? row : -1;
    }
}

int AddrKeepShownPage(int current, const BOOL inUse[4]) {
    if (current < 3 || current > 6) return current;
    // With current 5 and only page 3 in use, this tries 5, 4, 3 and returns 3; higher pages are
    // not tried.
    for (int page = current; page >= 3; --page)
        if (inUse[page - 3]) return page;
    return 2;
}

int AddrPageNameSlot(int dialogPage) { return dialogPage >= 0 && dialogPage < 7 ? kNameSlot[dialogPage] : 0; }

int AddrRecordPageOfDialogPage(int dialogPage) {
    return dialogPage >= 0 && dialogPage < 7 ? kRecordPage[dialogPage] : 0;
}

bool AddrIsNoDate(const TesDateTime& date) {
    for (int marker = 1; marker <= 2; ++marker)
        if (date.year == marker && date.month == marker && date.day == marker && date.hour == marker &&
            date.minute == marker && date.second == marker && date.hundredths == marker)
            return true;
    return false;
}

DWORD AddrAnniversaryDateKey(const TesDateTime& date) {
    // 25 December 2020 gives 0xC19007E4. The parts stay apart only while the month fits 4 bits and
    // the year 16.
    return ((DWORD)date.month << 28) | ((DWORD)date.day << 20) | (DWORD)date.year;
}
