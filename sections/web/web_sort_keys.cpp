// The keys a web-address card files under in its three indexes, computed from its title,
// address, account and categories before it is written, and the search for the card a typed
// or printed text means.
#include "web_private.h"

#include <string.h>

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

// A field the store gives no text for reads as an empty string, so the code below tests for empty
// and never for null.
std::string Text(BackRecord record, int field) {
    const char* text = BackFieldGetText(record, field, 0);
    return text ? text : "";
}

// Splits a field of NUL-terminated items, with strnlen bounded by the field size so an
// unterminated last item cannot run past it. "Home\0Work\0\0" (11 bytes) yields Home, Work and an
// empty item, which is then dropped; empty items between others stay.
std::vector<std::string> List(BackRecord record, int field) {
    std::vector<std::string> items;
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    for (int at = 0; at < size;) {
        size_t n = strnlen(p + at, size - at);
        items.emplace_back(p + at, n);
        at += (int)n + 1;
    }
    while (!items.empty() && items.back().empty()) items.pop_back();
    return items;
}

// The reverse of List: each item gets its NUL and one more closes the list, so Home and Work pack
// to 11 bytes and an empty list to a single NUL.
std::string Pack(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        out += s;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

// Turns a failed store call into a throw. An error already pending is kept, so the general message
// appears only when the failing call raised none.
void Check(BOOL ok) {
    if (!ok && !UtilIsErrorPending()) UtilRaiseError(1, "A key of a Web addresses card cannot be written.");
    if (!ok) throw UtilGetError();
}

// The stored text of the tab a text files under: the tab's letter, a blank for the header.
std::string TabText(UrlSectionState* state, const std::string& text, BackRecord record) {
    UrlTabNode* tab = UrlFindTabForText(state, text.c_str(), record, 0);
    if (!tab) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "No letter tab serves a Web addresses card.");
        throw UtilGetError();
    }
    return tab->letter[0] ? std::string(tab->letter) : std::string(" ");
}

// UrlStripWebAddress edits its argument in place, so it gets a writable, terminated copy and the
// record's address stays as entered.
std::string SortText(BackRecord record) {
    std::string address = Text(record, URL_F_ADDRESS);
    std::vector<char> buffer(address.begin(), address.end());
    buffer.push_back(0);
    UrlStripWebAddress(buffer.data());
    return buffer.data();
}

std::string FirstNonEmpty(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts)
        if (!t.empty()) return t;
    return std::string();
}

// A one-letter key: written, with the tab counts moved, when its first character changes.
bool WriteLetterKey(UrlSectionState* state, BackRecord record, int field, const std::string& tab) {
    std::string old = Text(record, field);
    // Only the first character counts: a title edited within the same tab writes nothing. An empty
    // old key is written in any case, which files a new card. TabText never returns an empty
    // string, so tab[0] is a real character.
    if (!old.empty() && old[0] == tab[0]) return false;
    Check(BackFieldSet(record, field, tab.c_str(), -1));
    Check(UrlAdjustTabCounts(state, field, old.c_str(), tab.c_str(), FALSE));
    return true;
}

}  // namespace

BOOL UrlSetCategoryKeys(BackTable, UrlSectionState* state, BackRecord record) {
    std::vector<std::string> names = List(record, URL_F_CATEGORIES);
    // Insertion before the first name that sorts after each one, in the book's collation.
    std::vector<std::string> sorted;
    for (const std::string& name : names) {
        // Equal names keep their order because the walk passes them too. Work, Art, Home becomes
        // Art, Home, Work.
        auto at = sorted.begin();
        while (at != sorted.end() && BackFileCompareText(at->c_str(), name.c_str()) <= 0) ++at;
        sorted.insert(at, name);
    }
    bool changed = false;
    if (sorted != names) {
        std::string packed = Pack(sorted);
        Check(BackFieldSet(record, URL_F_CATEGORIES, packed.data(), -1));
    }
    std::vector<std::string> keys;
    // One key per category, so a card in two categories has two entries in this index. Home under
    // the tab H is stored as "HHome", and under the header tab as " Home".
    for (const std::string& name : sorted) keys.push_back(TabText(state, name, record) + name);
    // Without categories the card files under the tab of the empty text.
    if (keys.empty()) keys.push_back(TabText(state, std::string(), record));
    std::vector<std::string> old = List(record, URL_F_CATEGORY_INDEX);
    if (old != keys || !BackFieldGet(record, URL_F_CATEGORY_INDEX, nullptr)) {
        std::string packed = Pack(keys), oldPacked = Pack(old);
        Check(BackFieldSet(record, URL_F_CATEGORY_INDEX, packed.data(), -1));
        // TRUE says that both arguments are packed lists rather than single letters, so old and
        // new must both come from Pack.
        Check(UrlAdjustTabCounts(state, URL_F_CATEGORY_INDEX, oldPacked.data(), packed.data(), TRUE));
        changed = true;
    }
    return changed;
}

BOOL UrlSetWebAddressKey(UrlSectionState* state, BackRecord record) {
    std::string text = SortText(record);
    // A card without an address files by its title, then by its account; with none of them it goes
    // under the tab of the empty text.
    if (text.empty()) text = FirstNonEmpty({Text(record, URL_F_TITLE), Text(record, URL_F_ACCOUNT)});
    return WriteLetterKey(state, record, URL_F_ADDRESS_INDEX, TabText(state, text, record));
}

BOOL UrlSetIndexKeys(UrlSectionState* state, BackRecord record) {
    // Dividers carry their own letters in these index fields, so they must not be rekeyed as
    // cards. FALSE here reads the same as nothing changed; failures further down throw instead.
    if (!state || record <= 0 || UrlIsPlaceholder(record)) return FALSE;
    if (!UrlCurrentTabList(state)) throw UtilGetError();
    bool changed = UrlSetCategoryKeys(state->owner->sectionTable, state, record) != FALSE;
    changed = UrlSetWebAddressKey(state, record) || changed;
    std::string title = FirstNonEmpty({Text(record, URL_F_TITLE), SortText(record), Text(record, URL_F_ACCOUNT)});
    // The call stands before "|| changed" so that short-circuiting cannot skip the write when an
    // earlier key has changed.
    changed = WriteLetterKey(state, record, URL_F_TITLE_INDEX, TabText(state, title, record)) || changed;
    return changed;
}

namespace {

// The text a record is compared by in an index while a typed text is looked up.
std::string LookupKey(BackRecord record, int index, long position) {
    if (UrlIsPlaceholder(record)) return Text(record, index);
    switch (index) {
    case URL_F_CATEGORY_INDEX: {
        // A card with several categories stands at several positions of this index, so the
        // position picks the category it is filed under there.
        const char* item = BackFieldGetItem(record, index, position);
        std::string key = item ? item : "";
        // The item is its tab's letter followed by the category, but for the blank tab.
        if (!key.empty() && key[0] != ' ') key.erase(0, 1);
        return key;
    }
    case URL_F_ADDRESS_INDEX:
        return FirstNonEmpty({SortText(record), Text(record, URL_F_TITLE), Text(record, URL_F_ACCOUNT)});
    default:
        return FirstNonEmpty({Text(record, URL_F_TITLE), Text(record, URL_F_ADDRESS), Text(record, URL_F_ACCOUNT)});
    }
}

}  // namespace

// Seeks the divider of the text's tab, then walks the cards behind it until one begins with the
// text, sorts after it or belongs to another tab. For "ho" with the divider at 12, Hall at 13 is
// passed and Home at 14 is returned; if 14 were Hut, the divider would be returned.
BackRecord UrlFindRecordByChar(SectionInstance* section, const char* text, int index, long* outPosition) {
    UrlSectionState* state = UrlGetState(section);
    if (!state || !text) return 0;
    BackTable table = section->sectionTable;
    UrlTabNode* tab = UrlFindTabForText(state, text, 0, index);
    if (!tab) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "No letter tab serves the text looked up.");
        return -1;
    }
    // The header tab has no letter, so it is sought by the same blank that TabText puts into the
    // keys.
    const std::string key = tab->letter[0] ? tab->letter : " ";
    long position = 0;
    BackRecord seek = BackRecSeek(table, index, key.c_str(), 2, &position);
    if (seek <= 0) return seek;
    const size_t length = strlen(text);
    long at = position;
    for (;;) {
        // Each record opened here is closed before the next step unless it is returned, and the
        // divider stays open as the fallback result.
        BackRecord next = BackRecOpenAt(table, index, at + 1);
        if (next == -1) {
            BackRecClose(seek, 0);
            return -1;
        }
        if (next == 0) break;
        ++at;
        std::string candidate = LookupKey(next, index, at);
        UrlTabNode* own = UrlFindTabForText(state, candidate.c_str(), next, index);
        if (!own) {
            BackRecClose(next, 0);
            BackRecClose(seek, 0);
            return 0;
        }
        if (own != tab) {
            BackRecClose(next, 0);
            break;
        }
        // An empty text matches the first card under its tab.
        const int order = length ? BackFileCompareTextPrefix(candidate.c_str(), text) : 0;
        if (order == 0) {
            BackRecClose(seek, 0);
            if (outPosition) *outPosition = at;
            return next;
        }
        BackRecClose(next, 0);
        if (order > 0 || order == -2) break;
    }
    // The position is where the walk stopped, which can lie beyond the divider being returned.
    if (outPosition) *outPosition = at;
    return seek;
}

BackRecord UrlFindByText(HWND, SectionInstance* section, const char* text, int index) {
    UrlSectionState* state = UrlGetState(section);
    if (!state || !text) return 0;
    std::string wanted = text;
    try {
        UtilWaitScope busy;
        if (!UrlCurrentTabList(state)) return 0;
        if (index == URL_F_CATEGORY_INDEX) {
            char none[256] = "";
            LoadStringA(UtilGetResourceModule(), IDS_URL_NO_CATEGORY, none, sizeof none);
            // An empty text leads to the tab where UrlSetCategoryKeys files cards without
            // categories.
            if (none[0] && lstrcmpiA(none, wanted.c_str()) == 0) wanted.clear();
        }
        BackRecord found = UrlFindRecordByChar(section, wanted.c_str(), index, nullptr);
        // A store error (-1) and no match both become 0 here, so callers of this function cannot
        // tell them apart by the result.
        return found > 0 ? found : 0;
    } catch (CTesException*) {
        return 0;
    }
}
