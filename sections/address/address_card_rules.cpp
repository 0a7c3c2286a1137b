// The plain rules of the card view, kept apart from the windows so they can be checked
// directly: the name line, the suffix comma, index keys as headwords and the letter a page
// files under, how many cards a
// page holds, which page tabs a card offers and where they go, and how an address format
// text becomes the rows of an address block.
#include "address_cards.h"

#include <ctype.h>
#include <string.h>

#include "address.h"

namespace {

const char* SkipBlanks(const char* text) {
    if (!text) return "";
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

struct Builder {
    char* out;
    int size;
    int length = 0;
    void Add(const char* text) {
        for (; *text && length < size - 1; ++text) out[length++] = *text;
        out[length] = 0;
    }
    // A part preceded by a blank when the line holds something already.
    void Word(const char* text) {
        if (!*text) return;
        if (length) Add(" ");
        Add(text);
    }
};

}  // namespace

void AddrComposeName(const AddrNameParts* parts, BOOL byFirstName, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    Builder b{out, size};
    const char* last = SkipBlanks(parts->last);
    const char* title = SkipBlanks(parts->title);
    const char* first = SkipBlanks(parts->first);
    const char* middle = SkipBlanks(parts->middle);
    const char* suffix = SkipBlanks(parts->suffix);
    if (!byFirstName && *last) {
        b.Add(last);
        if (*title || *first || *middle) b.Add(",");
    }
    b.Word(title);
    b.Word(first);
    b.Word(middle);
    if (byFirstName) b.Word(last);
    if (*suffix) {
        if (b.length) b.Add(", ");
        b.Add(suffix);
    }
}

BOOL AddrSuffixNeedsComma(const char* suffix) {
    static const char* const kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    if (!suffix || !suffix[0] || isdigit((unsigned char)suffix[0])) return FALSE;
    for (const char* numeral : kNumerals)
        if (!lstrcmpiA(suffix, numeral)) return FALSE;
    return TRUE;
}

void AddrIndexKeyText(const char* key, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (!key || !key[0]) return;
    const char* text = key + 1;
    int n = 0;
    while (text[n] && text[n] != '\t' && n < size - 1) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
}

AddrTabNode* AddrPageLetterTab(AddrTabNode* header, AddrTabNode* pageTab) {
    if (pageTab && pageTab->text[0]) return pageTab;
    AddrTabNode* last = nullptr;
    for (AddrTabNode* node = header; node; node = node->next)
        if (node->text[0]) last = node;
    return last;
}

AddrCardMeasure AddrMeasureForMode(int viewMode, int pageHeight, int extra, int cardTotal, long listPageSize) {
    AddrCardMeasure m = {1, 0};
    int h = pageHeight - extra - 10;
    int t = cardTotal ? cardTotal : 1;
    switch (viewMode) {
    case 0:
    case 1: m.cardHeight = h - 7; break;
    case 5:
        m.pageSize = listPageSize > 0 ? (int)listPageSize : 1;
        m.cardHeight = h - 7;
        break;
    case 4:
        m.cardHeight = t - 5;
        m.pageSize = t - 4 > 0 ? h / (t - 4) : 1;
        break;
    default:
        m.cardHeight = t - 5;
        m.pageSize = t - 2 > 0 ? h / (t - 2) : 1;
        break;
    }
    // A page lower than one card still holds one.
    if (m.pageSize < 1) m.pageSize = 1;
    return m;
}

BOOL AddrPageTabInUse(int selector, BOOL group, const short* visibleTabs, int flagCount) {
    if (selector == 0) return TRUE;
    if (selector == 1 || selector == 2) return !group;
    if (selector < 3 || selector > 6 || !visibleTabs) return FALSE;
    int page = selector - 1;  // selectors 3..6 name pages 2..5
    return flagCount > page && visibleTabs[0] && visibleTabs[page];
}

void AddrLayoutTabStrip(const int* widths, int count, int left, int right, AddrTabStripLayout* out) {
    memset(out, 0, sizeof *out);
    if (count > 7) count = 7;
    out->count = count;
    int x = left, total = 0;
    for (int i = 0; i < count; ++i) {
        out->left[i] = x;
        x += widths[i];
        total += widths[i];
    }
    out->overflow = x > right;
    out->tabsRight = out->overflow ? right - ADDR_TAB_PAGER_WIDTH : right;
    out->range = count ? total - widths[count - 1] : 0;
}

int AddrSlotItem(const char* visibleFields, int field, int slot) {
    if (!visibleFields) return -1;
    int pair;
    switch (field) {
    case ADDR_F_PHONE:
    case ADDR_F_EXTN: pair = slot; break;
    case ADDR_F_EMAIL: pair = 4 + slot; break;
    case ADDR_F_URL: pair = 6 + slot; break;
    default: return -1;
    }
    if (pair < 0 || pair > 6 || (int)strlen(visibleFields) < 2 * pair + 2) return -1;
    const char* p = visibleFields + 2 * pair;
    if (!isdigit((unsigned char)p[0]) || !isdigit((unsigned char)p[1])) return -1;
    int item = (p[0] - '0') * 10 + (p[1] - '0');
    // A pair past the field's slots selects nothing, never another field's value.
    int slots = field == ADDR_F_PHONE || field == ADDR_F_EXTN ? ADDR_PHONE_SLOTS
                : field == ADDR_F_EMAIL                       ? ADDR_EMAIL_SLOTS
                                                              : ADDR_URL_SLOTS;
    return item < slots ? item : -1;
}

int AddrParseFormat(const char* format, AddrCodeHasValue hasValue, void* user, BOOL suffixComma, AddrBlockRow* rows,
                    int max) {
    int n = 0;
    BOOL lineStart = TRUE;
    for (const char* p = format ? format : ""; *p && n < max; ++p) {
        AddrBlockRow row = {};
        if (*p == '\n') {
            if (n > 0 && rows[n - 1].lineBreak) rows[n - 1].blankLine = TRUE;
            row.lineBreak = TRUE;
            lineStart = TRUE;
        } else if (*p == ' ') {
            if (!lineStart) {
                strcpy(row.text, " ");
                // A blank after an empty field would leave a gap.
                if (n > 0 && rows[n - 1].code && !hasValue(rows[n - 1].code, user)) row.hidden = TRUE;
            }
        } else if (*p == ',') {
            strcpy(row.text, ",");
            row.hidden = lineStart;
        } else if (*p == '@' && isdigit((unsigned char)p[1])) {
            int code = p[1] - '0';
            ++p;
            if (isdigit((unsigned char)p[1])) {
                code = code * 10 + (p[1] - '0');
                ++p;
            }
            if (code < 1 || code > 12) continue;
            row.code = code;
            row.lineStart = lineStart;
            if (hasValue(code, user)) lineStart = FALSE;
            rows[n++] = row;
            // The comma before a suffix that takes none goes.
            if (code == 11 && n >= 3 && !suffixComma) rows[n - 3].hidden = TRUE;
            continue;
        } else {
            continue;
        }
        rows[n++] = row;
    }
    return n;
}
