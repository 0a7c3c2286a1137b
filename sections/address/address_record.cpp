// The address record: its pages and current-address selector, the visible-field pairs of a
// page, the company shown for an entry, and the tab records that carry the letter tabs.
#include "address_private.h"

#include <stdlib.h>
#include <string.h>

#include "schema.h"

namespace addr {

// Reads the address record's raw fields and turns them into pages, slots and texts. The readers
// check that a field exists, and the numeric ones also its size, so absent data ends as a fallback
// or an empty result. The page functions build on them: a selector becomes a page, the page's
// in-use flag is tested, and slots or a company are read for that page. Letter tabs are written
// separately, under one table update.
int ReadShort(BackRecord record, int field, int fallback) {
    if (!BackFieldExists(record, field)) return fallback;
    const void* p = BackFieldGet(record, field, nullptr);
    if (!p || BackFieldGetSize(record, field) < 2) return fallback;
    short value;
    memcpy(&value, p, 2);
    return value;
}

// The stored size decides the width. Two bytes keep their sign and a single byte does not, so
// 0xFFFF reads as -1 but a lone 0xFF as 255.
int ReadLong(BackRecord record, int field, int fallback) {
    if (!BackFieldExists(record, field)) return fallback;
    const void* p = BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    if (size >= 4) {
        int value;
        memcpy(&value, p, 4);
        return value;
    }
    if (size >= 2) {
        short value;
        memcpy(&value, p, 2);
        return value;
    }
    if (size == 1) return *(const BYTE*)p;
    return fallback;
}

std::string ItemText(BackRecord record, int field, int item) {
    if (!BackFieldExists(record, field)) return std::string();
    const char* s = BackFieldGetText(record, field, item);
    return s ? s : "";
}

std::vector<std::string> ReadList(BackRecord record, int field) {
    std::vector<std::string> items;
    if (!BackFieldExists(record, field)) return items;
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    for (int at = 0; at < size;) {
        // The bounded length keeps a last text without a terminator from being read past the
        // field. Empty items hold their place and only those at the end are dropped: A, empty, B,
        // empty gives three items.
        size_t n = strnlen(p + at, size - at);
        items.emplace_back(p + at, n);
        at += (int)n + 1;
    }
    while (!items.empty() && items.back().empty()) items.pop_back();
    return items;
}

// A single-text field that has data yields one key even when its text is empty; an absent field
// yields none.
std::vector<std::string> ReadKeys(BackRecord record, int field) {
    if (BackFieldIsList(BackRecGetTable(record), field)) return ReadList(record, field);
    if (!BackFieldExists(record, field) || !BackFieldGet(record, field, nullptr)) return {};
    return {ItemText(record, field, 0)};
}

// An empty list packs to one zero byte. UnpackList stops at the first empty text, so an empty item
// hides those after it from that reader.
std::string PackList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        out += s;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

std::vector<std::string> UnpackList(const char* packed) {
    std::vector<std::string> out;
    for (const char* p = packed; p && *p; p += strlen(p) + 1) out.emplace_back(p);
    return out;
}

const char* SkipBlanks(const char* text) {
    while (text && *text == ' ') ++text;
    return text ? text : "";
}

std::string LoadString(UINT id) {
    HMODULE module = UtilGetResourceModule();
    char buffer[512];
    int n = module ? LoadStringA(module, id, buffer, sizeof buffer) : 0;
    return n > 0 ? std::string(buffer, n) : std::string();
}

std::string StripMnemonics(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out.push_back(c);
    return out;
}

}  // namespace addr

using namespace addr;

namespace {

// Selector -> page: 0 0, 1 1, 2 6, 3 2, 4 3, 5 4, 6 5.
const int kSelectorPages[] = {0, 1, 6, 2, 3, 4, 5};

}  // namespace

int AddrSelectorPage(int selector) {
    return selector >= 0 && selector < (int)(sizeof kSelectorPages / sizeof kSelectorPages[0]) ? kSelectorPages[selector]
                                                                                               : 0;
}

// Reverse of AddrSelectorPage: page 6 gives 2 and page 2 gives 3. A page outside the table gives
// 0, just as page 0 does.
int AddrPageSelector(int page) {
    for (int s = 0; s < (int)(sizeof kSelectorPages / sizeof kSelectorPages[0]); ++s)
        if (kSelectorPages[s] == page) return s;
    return 0;
}

BOOL AddrIsBusinessPage(int page) { return page == 0 || page == 2 || page == 3; }

// The text is seven two-digit slot numbers in the order AddrVisibleSlot picks them: four phone
// lines, two e-mail lines, one URL.
const char* AddrDefaultVisibleFields(int page) {
    if (page < 0 || page >= ADDR_ADDRESS_PAGES) return nullptr;
    return AddrIsBusinessPage(page) ? "00061213000300" : "03091004030003";
}

BOOL AddrPageInUse(BackRecord record, int page) {
    if (page < 0 || page >= ADDR_PAGE_COUNT || !BackFieldExists(record, ADDR_F_VISIBLE_TABS)) return FALSE;
    const BYTE* p = (const BYTE*)BackFieldGet(record, ADDR_F_VISIBLE_TABS, nullptr);
    // The field holds one short per page, so page 2 needs 6 bytes; pages beyond a shorter field
    // count as not in use.
    if (!p || BackFieldGetSize(record, ADDR_F_VISIBLE_TABS) < 2 * (page + 1)) return FALSE;
    short value;
    memcpy(&value, p + 2 * page, 2);
    return value != 0;
}

BOOL AddrIsTabRecord(BackRecord record) {
    return ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0) == ADDR_TAB_MARK;
}

BOOL AddrIsGroup(BackRecord record) { return ReadLong(record, ADDR_F_IS_GROUP, 0) == 1; }

BOOL AddrSelectorValid(BackRecord record, int selector) {
    if (selector == ADDR_SEL_PAGE0) return TRUE;
    if (selector == ADDR_SEL_PAGE1 || selector == ADDR_SEL_GENERAL) return !AddrIsGroup(record);
    // These selectors need page 0 in use besides their own page, which differs from the selector
    // number and so goes through AddrSelectorPage.
    if (selector >= ADDR_SEL_PAGE2 && selector <= ADDR_SEL_PAGE5)
        return AddrPageInUse(record, 0) && AddrPageInUse(record, AddrSelectorPage(selector));
    return FALSE;
}

int AddrVisibleSlot(BackRecord record, int page, int field, int line) {
    int pair, slots;
    switch (field) {
    case ADDR_F_PHONE:
    case ADDR_F_EXTN:
        pair = line, slots = ADDR_PHONE_SLOTS;
        if (line < 0 || line > 3) return -1;
        break;
    case ADDR_F_EMAIL:
        pair = 4 + line, slots = ADDR_EMAIL_SLOTS;
        if (line < 0 || line > 1) return -1;
        break;
    case ADDR_F_URL:
        pair = 6 + line, slots = ADDR_URL_SLOTS;
        if (line != 0) return -1;
        break;
    default:
        return -1;
    }
    const char* fallback = AddrDefaultVisibleFields(page);
    if (!fallback) return -1;
    std::string stored = ItemText(record, ADDR_F_VISIBLE_FIELDS, page);
    const char* digits = stored.size() >= 14 ? stored.c_str() : fallback;
    char two[3] = {digits[2 * pair], digits[2 * pair + 1], 0};
    if (two[0] < '0' || two[0] > '9' || two[1] < '0' || two[1] > '9') return -1;
    int slot = atoi(two);
    // A stored pair beyond the field's slots names nothing rather than another field.
    return slot < slots ? slot : -1;
}

void AddrEntryCompany(BackRecord record, char* out, int size) {
    std::string company = ItemText(record, ADDR_F_COMPANY, 0);
    // Page 0 is read without testing its flag, but a company on page 2 or 3 counts only while that
    // page is in use.
    if (company.empty() && AddrPageInUse(record, 2)) company = ItemText(record, ADDR_F_COMPANY, 2);
    if (company.empty() && AddrPageInUse(record, 3)) company = ItemText(record, ADDR_F_COMPANY, 3);
    if (size > 0) lstrcpynA(out, company.c_str(), size);
}

BOOL AddrNormalizePages(BackRecord record) {
    short tabs[ADDR_PAGE_COUNT] = {};
    const void* p = BackFieldExists(record, ADDR_F_VISIBLE_TABS) ? BackFieldGet(record, ADDR_F_VISIBLE_TABS, nullptr)
                                                                : nullptr;
    int size = p ? BackFieldGetSize(record, ADDR_F_VISIBLE_TABS) : 0;
    // Pages the stored field does not reach stay 0, and bytes beyond the array are left out.
    if (p) memcpy(tabs, p, size < (int)sizeof tabs ? size : sizeof tabs);
    tabs[0] = tabs[1] = tabs[6] = 1;
    if (!BackFieldSet(record, ADDR_F_VISIBLE_TABS, tabs, sizeof tabs)) return FALSE;
    int selector = ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0);
    // Selectors 0 and 1 lead to pages 0 and 1, which were just marked in use; other selectors may
    // name a page that is not.
    if (selector != 0 && selector != 1) {
        const short zero = 0;
        if (!BackFieldSet(record, ADDR_F_CURRENT_ADDRESS, &zero, 1)) return FALSE;
    }
    return TRUE;
}

BOOL AddrWriteTabRecords(BackTable table, const char* alphabet) {
    // Tab records made part-way would leave the chain broken for every later save: all of
    // them are written in one update, and none stays when one fails.
    TableUpdate update(table);
    if (!update.IsOpen()) return FALSE;
    BOOL ok = FALSE;
    try {
        ok = ConvWriteLetterTabRows(alphabet, table);
    } catch (CTesException*) {
        // The exception is held here so that the update is ended before the error goes on to the
        // caller.
        ok = FALSE;
    }
    // With ok FALSE this rolls the rows back, and it has to come before the throw below. The
    // result is TRUE only when the rows were written and the commit succeeded.
    BOOL ended = update.End(ok);
    if (!ok) {
        if (UtilIsErrorPending()) throw UtilGetError();
        UtilRaiseError(1, "The letter tabs cannot be written.");
    }
    return ended;
}
