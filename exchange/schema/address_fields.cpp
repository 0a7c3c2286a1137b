// The fields of an address record that the program derives from what the user typed: sort
// texts of the first address tab, sorted categories, and the letter-tab index fields that
// order the entries under their tabs.
#include "schema_private.h"

#include <string.h>

using namespace schema;

namespace {

// Field ids of the Address table.
enum {
    F_CATEGORIES = 3, F_CURRENT = 7, F_VISIBLE_TABS = 9, F_FIRST_NAME = 17, F_LAST_NAME = 19,
    F_COMPANY = 23, F_KANA_COMPANY = 24, F_DEPARTMENT = 25, F_KANA_DEPARTMENT = 26, F_ZIP = 31, F_EMAIL = 35,
    F_LAST_NAME_INDEX = 67, F_COMPANY_INDEX = 68, F_SPARE_INDEX = 69, F_CATEGORY_INDEX = 70,
    F_FIRST_NAME_INDEX = 71, F_EMAIL_INDEX = 72, F_SORT_COMPANY = 73, F_SORT_DEPARTMENT = 74,
};
const int kOptionsDisplay = 6;  // "Display" of "Address Options": the field the Spare Index shows

// The sort texts come from the first address tab.
const struct {
    int source;
    int target;
} kSortFields[] = {
    {F_COMPANY, F_SORT_COMPANY},
    {F_DEPARTMENT, F_SORT_DEPARTMENT},
    {F_KANA_COMPANY, 75},
    {F_KANA_DEPARTMENT, 76},
};

// Address tabs whose company names file an entry in the Company Index, in order.
const int kCompanyTabs[] = {0, 2, 3};

const char* SkipBlanks(const char* s) {
    while (*s == ' ') ++s;
    return s;
}

std::string ItemText(BackRecord record, int field, int item) {
    const char* s = BackFieldExists(record, field) ? BackFieldGetText(record, field, item) : nullptr;
    return s ? s : "";
}

char Letter(const char* alphabet, const std::string& text) {
    char out[2];
    ConvLetterOfText(0, alphabet, text.c_str(), out);
    return out[0];
}

// Distinct values in collating order: leading blanks skipped, empty values dropped, a
// value equal to one already kept (under the book's collation) dropped.
std::vector<std::string> SortedDistinct(const std::vector<std::string>& source) {
    std::vector<std::string> out;
    for (const std::string& raw : source) {
        const char* value = SkipBlanks(raw.c_str());
        if (!*value) continue;
        bool duplicate = false;
        size_t at = out.size();
        for (size_t i = 0; i < out.size(); ++i) {
            int order = BackFileCompareText(out[i].c_str(), value);
            if (order == 0) {
                duplicate = true;
                break;
            }
            if (order > 0 && at == out.size()) at = i;
        }
        if (!duplicate) out.insert(out.begin() + at, value);
    }
    return out;
}

// Each value behind its tab letter; `whenEmpty` alone when there is none.
std::vector<std::string> Lettered(const char* alphabet, const std::vector<std::string>& values, const std::string& whenEmpty) {
    std::vector<std::string> out;
    for (const std::string& v : values) out.push_back(std::string(1, Letter(alphabet, v)) + v);
    if (out.empty()) out.push_back(whenEmpty);
    return out;
}

BOOL SetList(BackRecord record, int field, const std::vector<std::string>& items) {
    std::string joined = JoinTextList(items);
    return BackFieldSet(record, field, joined.data(), -1);
}

BOOL SetText(BackRecord record, int field, const std::string& text) { return BackFieldSet(record, field, text.c_str(), -1); }

// The letter of the first non-empty of the fields, or of the last one when all are empty.
BOOL SetNameLetter(const char* alphabet, BackRecord record, int target, const int (&order)[4]) {
    std::string name;
    for (int field : order) {
        name = ItemText(record, field, 0);
        if (!name.empty()) break;
    }
    return SetText(record, target, std::string(1, Letter(alphabet, name)));
}

bool IsTabVisible(BackRecord record, int tab) {
    const BYTE* p = (const BYTE*)BackFieldGet(record, F_VISIBLE_TABS, nullptr);
    int size = BackFieldGetSize(record, F_VISIBLE_TABS);
    if (!p || size < 2 * (tab + 1)) return false;
    short value;
    memcpy(&value, p + 2 * tab, 2);
    return value != 0;
}

std::vector<std::string> ListOrText(BackRecord record, int field) {
    if (!BackFieldExists(record, field)) return {};
    if (BackFieldIsList(BackRecGetTable(record), field)) return ReadTextList(record, field);
    return {ItemText(record, field, 0)};
}

}  // namespace

namespace schema {

std::vector<std::string> ReadTextList(BackRecord record, int field) {
    // Items set one by one may leave empty items inside the list: read the whole value.
    std::vector<std::string> items;
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = BackFieldGetSize(record, field);
    for (int at = 0; p && at < size;) {
        size_t n = strnlen(p + at, size - at);
        items.emplace_back(p + at, n);
        at += (int)n + 1;
    }
    while (!items.empty() && items.back().empty()) items.pop_back();
    return items;
}

std::string JoinTextList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        out += s;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

}  // namespace schema

BOOL ConvComputeSpareIndex(const char* alphabet, BackRecord record, int field) {
    return SetList(record, F_SPARE_INDEX, Lettered(alphabet, SortedDistinct(ListOrText(record, field)), "#"));
}

BOOL ConvComputeEmailIndex(const char* alphabet, BackRecord record) {
    if (!BackFieldExists(record, F_EMAIL)) return FALSE;
    return SetList(record, F_EMAIL_INDEX, Lettered(alphabet, SortedDistinct(ReadTextList(record, F_EMAIL)), "#"));
}

BOOL ConvComputeCompanyIndex(const char* alphabet, BackRecord record) {
    std::vector<std::string> entries;
    for (int tab : kCompanyTabs) {
        if (!IsTabVisible(record, tab)) continue;
        std::string company = ItemText(record, F_COMPANY, tab);
        if (company.empty()) break;
        std::string kana = ItemText(record, F_KANA_COMPANY, tab);
        std::string entry(1, Letter(alphabet, kana.empty() ? company : kana));
        entry += kana.empty() ? company : kana + "\t" + company;
        bool seen = false;
        for (const std::string& e : entries) seen = seen || lstrcmpiA(e.c_str(), entry.c_str()) == 0;
        if (!seen) entries.push_back(entry);
    }
    if (entries.empty()) {
        // No company: the entry files under its name, the last name first.
        if (!BackFieldExists(record, F_LAST_NAME)) return FALSE;
        std::string name = ItemText(record, F_LAST_NAME, 0);
        if (name.empty()) {
            if (!BackFieldExists(record, F_FIRST_NAME)) return FALSE;
            name = ItemText(record, F_FIRST_NAME, 0);
        }
        entries.push_back(std::string(1, Letter(alphabet, name)) + name);
    }
    return SetList(record, F_COMPANY_INDEX, entries);
}

BOOL ConvComputeAddressIndexFields(const char* alphabet, BackRecord record, BackRecord options) {
    if (!BackFieldExists(record, F_CURRENT)) return FALSE;
    const short* current = (const short*)BackFieldGet(record, F_CURRENT, nullptr);
    if (!current || *current == CONV_LETTER_TAB_MARK) return FALSE;

    for (const auto& f : kSortFields) {
        if (!SetText(record, f.target, SkipBlanks(ItemText(record, f.source, 0).c_str()))) return FALSE;
    }

    std::vector<std::string> categories = ReadTextList(record, F_CATEGORIES);
    std::vector<std::string> sorted = SortedDistinct(categories);
    if (JoinTextList(sorted) != JoinTextList(categories) && !SetList(record, F_CATEGORIES, sorted)) return FALSE;
    if (!SetList(record, F_CATEGORY_INDEX, Lettered(alphabet, sorted, std::string(1, alphabet[0])))) return FALSE;

    int spareField = F_ZIP;
    if (options > 0) {
        const short* display = (const short*)BackFieldGet(options, kOptionsDisplay, nullptr);
        if (display) spareField = *display;
    }
    if (!ConvComputeSpareIndex(alphabet, record, spareField)) return FALSE;

    static const int kLastFirst[4] = {F_LAST_NAME, F_FIRST_NAME, F_SORT_COMPANY, F_SORT_DEPARTMENT};
    static const int kFirstLast[4] = {F_FIRST_NAME, F_LAST_NAME, F_SORT_COMPANY, F_SORT_DEPARTMENT};
    if (!SetNameLetter(alphabet, record, F_LAST_NAME_INDEX, kLastFirst)) return FALSE;
    if (!SetNameLetter(alphabet, record, F_FIRST_NAME_INDEX, kFirstLast)) return FALSE;
    ConvComputeCompanyIndex(alphabet, record);
    ConvComputeEmailIndex(alphabet, record);
    return TRUE;
}
