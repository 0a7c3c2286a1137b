// The fields an address entry derives from what the user typed: the sort copies of its first
// page and the keys of the six indexes that file it under its letter tabs. Each is written
// only when it changed, and a changed key moves the entry between the tab counts.
#include "address_private.h"

#include <stdio.h>
#include <string.h>

using namespace addr;

namespace {

// Derives the sort copies and index keys of one entry and sets those that differ from what its
// record holds. AddrComputeDerivedFields drives the work: texts are read from the record, ordered
// by SortedDistinct where they form a list, prefixed with the text of their tab, and handed to
// WriteTextKey or WriteListKey. The sort copies come first because the name keys read two of them
// back. Once the opening tests are passed, a failure leaves as a thrown error, not as FALSE, and
// fields set before it stay set in the open record.
const struct {
    int source;
    int target;
} kSortCopies[] = {
    {ADDR_F_COMPANY, ADDR_F_SORT_COMPANY},
    {ADDR_F_DEPARTMENT, ADDR_F_SORT_DEPARTMENT},
    {ADDR_F_KANA_COMPANY, ADDR_F_SORT_KANA_COMPANY},
    {ADDR_F_KANA_DEPARTMENT, ADDR_F_SORT_KANA_DEPARTMENT},
};

// Record page 1 is left out, so a company held there gives no company key.
const int kBusinessPages[] = {0, 2, 3};

// Returns the text of the tab that AddrFindTab picks. Finding none is an error, and an error
// already pending is thrown in preference to the general one raised here.
std::string TabOf(AddrViewState* view, const std::string& text) {
    AddrTabNode* tab = AddrFindTab(view, text.c_str(), FALSE);
    if (!tab) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "A text files under no letter tab.");
        throw UtilGetError();
    }
    return tab->text;
}

// Values in collating order, leading blanks skipped, empty ones and ones equal under the
// order dropped.
std::vector<std::string> SortedDistinct(const std::vector<std::string>& source, bool skipBlanks) {
    // An insertion sort: the scan runs on past the insertion point, because an equal value may
    // still follow. With "A" and "C" in the list, "B" notes position 1 at "C" and goes in there.
    // Of equal values the first one met is kept.
    std::vector<std::string> out;
    for (const std::string& raw : source) {
        std::string value = skipBlanks ? SkipBlanks(raw.c_str()) : raw;
        if (value.empty()) continue;
        bool duplicate = false;
        size_t at = out.size();
        for (size_t i = 0; i < out.size(); ++i) {
            int order = BackFileCompareText(out[i].c_str(), value.c_str());
            if (order == 0) {
                duplicate = true;
                break;
            }
            if (order > 0 && at == out.size()) at = i;
        }
        if (!duplicate) out.insert(out.begin() + (long)at, value);
    }
    return out;
}

// Puts the tab's text before each value, so "Mill" under a tab whose text is "M" becomes "MMill".
// An empty list still yields one key, that of the empty text, so the entry is filed somewhere.
std::vector<std::string> Keyed(AddrViewState* view, const std::vector<std::string>& values) {
    std::vector<std::string> keys;
    for (const std::string& v : values) keys.push_back(TabOf(view, v) + v);
    if (keys.empty()) keys.push_back(TabOf(view, std::string()));
    return keys;
}

std::string StoredBytes(BackRecord record, int field) {
    if (!BackFieldExists(record, field)) return std::string();
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    return std::string(p ? p : "", size > 0 ? size : 0);
}

// Compares up to the first zero byte, so anything the stored size counts beyond it makes no
// difference. A field without a value never matches, not even an empty text, and therefore gets
// written.
bool SameText(BackRecord record, int field, const std::string& text) {
    std::string stored = StoredBytes(record, field);
    return strcmp(stored.c_str(), text.c_str()) == 0 && (!stored.empty() || text.empty()) &&
           BackFieldGet(record, field, nullptr) != nullptr;
}

void Check(BOOL ok) {
    if (ok) return;
    if (!UtilIsErrorPending()) UtilRaiseError(1, "A derived field of the entry cannot be written.");
    throw UtilGetError();
}

// A single-text key field.
void WriteTextKey(AddrViewState* view, BackRecord record, int field, const std::string& key) {
    if (SameText(record, field, key)) return;
    // The old key has to be read before the field is set, since the tab counts need both. A null
    // old key stands for an entry that had none in this field.
    std::vector<std::string> old = ReadKeys(record, field);
    Check(BackFieldSet(record, field, key.c_str(), -1));
    std::string oldText = old.empty() ? std::string() : old[0];
    Check(AddrUpdateTabCounts(view, AddrTabSlot(field), old.empty() ? nullptr : oldText.c_str(), key.c_str(), FALSE));
}

// A list-valued key field.
void WriteListKey(AddrViewState* view, BackRecord record, int field, const std::vector<std::string>& keys) {
    // Order counts in this comparison: the same keys in another order are written again.
    std::vector<std::string> old = ReadList(record, field);
    if (old == keys && BackFieldGet(record, field, nullptr)) return;
    std::string packed = PackList(keys);
    std::string oldPacked = PackList(old);
    Check(BackFieldSet(record, field, packed.data(), -1));
    // TRUE goes with packed lists; WriteTextKey passes FALSE with its single texts.
    Check(AddrUpdateTabCounts(view, AddrTabSlot(field), old.empty() ? nullptr : oldPacked.data(), packed.data(), TRUE));
}

// Takes the first field that holds more than blanks, so the order of the array is the order of
// preference.
std::string FirstNonEmpty(BackRecord record, const int (&fields)[4]) {
    for (int field : fields) {
        std::string text = SkipBlanks(ItemText(record, field, 0).c_str());
        if (!text.empty()) return text;
    }
    return std::string();
}

// The field number comes from the view's options, so it may be absent from the table, a list or a
// single text. An absent field gives an empty list, which Keyed turns into the key of the empty
// text.
std::vector<std::string> ValuesOf(BackRecord record, int field) {
    if (!BackFieldExists(BackRecGetTable(record), field)) return {};
    if (BackFieldIsList(BackRecGetTable(record), field)) return ReadList(record, field);
    return {ItemText(record, field, 0)};
}

// Unlike Keyed, this takes just the first character of the tab's text, or a blank if that is
// empty. With both texts, "kk" and "Mill" under a tab "K" give "Kkk", a tab character and "Mill";
// "Mill" alone under "M" gives "MMill".
std::string CompanyKey(AddrViewState* view, const std::string& kana, const std::string& company) {
    std::string tab = TabOf(view, kana.empty() ? company : kana);
    std::string key(1, tab.empty() ? ' ' : tab[0]);
    if (!kana.empty() && !company.empty()) key += kana + "\t" + company;
    else key += kana.empty() ? company : kana;
    return key;
}

std::vector<std::string> CompanyKeys(AddrViewState* view, BackRecord record) {
    std::vector<std::string> keys;
    for (int page : kBusinessPages) {
        if (!AddrPageInUse(record, page)) continue;
        std::string company = SkipBlanks(ItemText(record, ADDR_F_COMPANY, page).c_str());
        std::string kana = SkipBlanks(ItemText(record, ADDR_F_KANA_COMPANY, page).c_str());
        if (company.empty() && kana.empty()) continue;
        std::string key = CompanyKey(view, kana, company);
        bool seen = false;
        // Pages naming the same company in different case share one key.
        for (const std::string& k : keys) seen = seen || lstrcmpiA(k.c_str(), key.c_str()) == 0;
        if (!seen) keys.push_back(key);
    }
    // An entry without any company is filed by its last name, or else its first name. If those are
    // blank too, it gets the key of the empty text.
    if (keys.empty()) {
        std::string name = SkipBlanks(ItemText(record, ADDR_F_LAST_NAME, 0).c_str());
        if (name.empty()) name = SkipBlanks(ItemText(record, ADDR_F_FIRST_NAME, 0).c_str());
        keys.push_back(CompanyKey(view, std::string(), name));
    }
    return keys;
}

}  // namespace

// Sets fields in the open record only; storing it is left to the caller, which must do so
// afterwards. Tab records have no derived fields and count as done.
BOOL AddrComputeDerivedFields(AddrViewState* view, BackRecord record) {
    if (!view || record <= 0) return FALSE;
    if (AddrIsTabRecord(record)) return TRUE;
    // The keys file under the tabs of the sort order's list; the other lists that are built
    // follow the counts.
    if (!AddrCurrentTabList(view)) return FALSE;

    // This loop must run before the name keys below, which fall back on the sort company and sort
    // department.
    for (const auto& copy : kSortCopies) {
        std::string text = SkipBlanks(ItemText(record, copy.source, 0).c_str());
        if (!SameText(record, copy.target, text)) Check(BackFieldSet(record, copy.target, text.c_str(), -1));
    }

    std::vector<std::string> categories = ReadList(record, ADDR_F_CATEGORIES);
    // Category names keep their leading blanks, and the ordered list without duplicates replaces
    // the user's own field as well as feeding the index.
    std::vector<std::string> sorted = SortedDistinct(categories, false);
    if (sorted != categories) Check(BackFieldSet(record, ADDR_F_CATEGORIES, PackList(sorted).data(), -1));
    WriteListKey(view, record, ADDR_F_CATEGORY_INDEX, Keyed(view, sorted));

    WriteListKey(view, record, ADDR_F_EMAIL_INDEX, Keyed(view, SortedDistinct(ReadList(record, ADDR_F_EMAIL), true)));
    WriteListKey(view, record, ADDR_F_SPARE_INDEX,
                 Keyed(view, SortedDistinct(ValuesOf(record, view->options.customSortField), true)));

    // The two orders differ only in which name leads. The name indexes hold the tab's text alone:
    // with no last name and the first name "Ann", both file under the tab found for "Ann".
    static const int kLastFirst[4] = {ADDR_F_LAST_NAME, ADDR_F_FIRST_NAME, ADDR_F_SORT_COMPANY, ADDR_F_SORT_DEPARTMENT};
    static const int kFirstLast[4] = {ADDR_F_FIRST_NAME, ADDR_F_LAST_NAME, ADDR_F_SORT_COMPANY, ADDR_F_SORT_DEPARTMENT};
    WriteTextKey(view, record, ADDR_F_LAST_NAME_INDEX, TabOf(view, FirstNonEmpty(record, kLastFirst)));
    WriteTextKey(view, record, ADDR_F_FIRST_NAME_INDEX, TabOf(view, FirstNonEmpty(record, kFirstLast)));

    WriteListKey(view, record, ADDR_F_COMPANY_INDEX, CompanyKeys(view, record));
    return TRUE;
}
