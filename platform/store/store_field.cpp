// Field values: typed by the table's type word, set with counts (1 typed value, -1 text or
// text list, n bytes, 0 remove), read as pointers, defaults for defined but unset fields.
#include "store_private.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace store {

namespace {
// What a defined field without a stored value reads as: zero of every kind, an empty text,
// an empty list.
const uint8_t kZeros[16] = {};
}  // namespace

// The low byte of a type word is the kind, and the higher bits are flags such as list or unsigned,
// so they are masked off first. A width of 0 means the kind has no fixed size; callers use it to
// choose between fixed-width values and zero-terminated texts.
int KindWidth(DWORD type) {
    switch (type & 0xff) {
        case BACK_KIND_U8: return 1;
        case BACK_KIND_I16: return 2;
        case BACK_KIND_I32: case BACK_KIND_BOOL: case BACK_KIND_COLOUR: return 4;
        case BACK_KIND_DATE: case BACK_KIND_ID: return 8;
        default: return 0;
    }
}

// A kind without a fixed width gets a single zero byte, which reads both as an empty text and as
// an empty list. BackFieldDiffers relies on this to treat an unset field like a stored zero.
Bytes ZeroValue(DWORD type) {
    int w = KindWidth(type);
    return w ? Bytes(w, 0) : Bytes(1, 0);
}

// A marker date repeats one small number through its year, a little-endian word, and the five
// bytes after it: for v = 1 the bytes are 01 00 01 01 01 01 01. The eighth byte is not examined.
bool IsMarkerDate(const uint8_t* d, int v) {
    if ((d[0] | (d[1] << 8)) != v) return false;
    for (int i = 2; i < 7; ++i)
        if (d[i] != v) return false;
    return true;
}

// A record row's fields: a mark byte, then each field's id and length as variable-length
// numbers (one byte each for most) and its bytes. Rows written before the mark began hold a
// fixed 6-byte head per field; such a row begins with field 0's id, so never with the mark.
const uint8_t kCompactRow = 0xC5;

// Seven bits go into each byte, lowest first, and a set high bit says that more follow: 300
// becomes AC 02.
static void AppendVarint(Bytes& out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back((uint8_t)(v | 0x80));
        v >>= 7;
    }
    out.push_back((uint8_t)v);
}

// Five bytes are enough for 32 bits, so a fifth byte that still asks for more is refused, as is
// data that ends midway. On failure i has already moved, so the caller must stop reading there.
static bool ReadVarint(const Bytes& in, size_t& i, uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (i >= in.size()) return false;
        uint8_t b = in[i++];
        v |= (uint32_t)(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

Bytes EncodeRecord(const std::map<int, Bytes>& values) {
    Bytes out;
    EncodeRecordInto(values, out);
    return out;
}

// The map hands over its fields in ascending id order, so equal values give equal bytes.
void EncodeRecordInto(const std::map<int, Bytes>& values, Bytes& out) {
    out.clear();
    // Only an estimate to avoid regrowing: the mark, then two bytes each for id and length, which
    // is enough while both stay below 16384. Larger ones just make the buffer grow.
    size_t size = 1;
    for (const auto& [id, v] : values) size += 4 + v.size();
    out.reserve(size);
    out.push_back(kCompactRow);
    for (const auto& [id, v] : values) {
        AppendVarint(out, (uint32_t)id);
        AppendVarint(out, (uint32_t)v.size());
        out.insert(out.end(), v.begin(), v.end());
    }
}

// Hands each field of a stored row to visit(id, first byte, size), in the row's order.
template <class Visit>
static void WalkRecord(const Bytes& data, Visit visit) {
    if (!data.empty() && data[0] == kCompactRow) {
        size_t i = 1;
        uint32_t id, n;
        // Comparing n with the bytes left, rather than adding it to i, cannot wrap on a huge
        // length. A cut-off row ends the walk quietly, and the fields already visited stand.
        while (ReadVarint(data, i, id) && ReadVarint(data, i, n) && n <= data.size() - i) {
            visit((int)id, data.data() + i, (size_t)n);
            i += n;
        }
        return;
    }
    // The older layout has a two-byte id and a four-byte length, both little-endian: 01 00 03 00
    // 00 00 announces three bytes for field 1.
    size_t i = 0;
    while (i + 6 <= data.size()) {
        int id = data[i] | (data[i + 1] << 8);
        uint32_t n = data[i + 2] | (data[i + 3] << 8) | (data[i + 4] << 16) | ((uint32_t)data[i + 5] << 24);
        i += 6;
        if (n > data.size() - i) break;
        visit(id, data.data() + i, (size_t)n);
        i += n;
    }
}

std::map<int, Bytes> DecodeRecord(const Bytes& data) {
    std::map<int, Bytes> values;
    WalkRecord(data, [&](int id, const uint8_t* p, size_t n) { values[id] = Bytes(p, p + n); });
    return values;
}

// Finds one field without copying the row. The pointer leads into data and holds only while data
// is unchanged; value and size are left untouched when the field is absent.
bool FindStoredField(const Bytes& data, int id, const uint8_t** value, size_t* size) {
    bool found = false;
    // The last one wins, as in a decoded row.
    WalkRecord(data, [&](int at, const uint8_t* p, size_t n) {
        if (at != id) return;
        *value = p;
        *size = n;
        found = true;
    });
    return found;
}

// A type without the list flag gives exactly one item, even for an empty value, so item 0 of a
// single field exists whether or not it was set.
std::vector<Bytes> ListItems(DWORD type, const Bytes& value) {
    std::vector<Bytes> items;
    if (!(type & BACK_TYPE_LIST)) {
        items.push_back(value);
        return items;
    }
    int w = KindWidth(type);
    if (w) {
        // Trailing bytes too few for a whole item are ignored: five bytes of two-byte numbers give
        // two items.
        for (size_t i = 0; i + w <= value.size(); i += w) items.emplace_back(value.begin() + i, value.begin() + i + w);
        return items;
    }
    // Items set by number may leave empty items inside the list: split the whole value and
    // drop only the empty texts at its end.
    size_t i = 0;
    // For the bytes a 0 0 b 0 0 the loop yields "a", "", "b" and "", and the trim below drops the
    // last, leaving the gap at item 1 in place.
    while (i < value.size()) {
        size_t e = i;
        while (e < value.size() && value[e]) ++e;
        items.emplace_back(value.begin() + i, value.begin() + e);
        items.back().push_back(0);
        i = e + 1;
    }
    while (!items.empty() && items.back().size() == 1) items.pop_back();
    return items;
}

// The bytes a BackFieldSet call stores for a field of this type.
// A value as a caller hands it over, into v (whose buffer is reused).
static void ValueFromCall(DWORD type, const void* value, int count, Bytes& v) {
    const uint8_t* p = static_cast<const uint8_t*>(value);
    int kind = type & 0xff;
    int w = KindWidth(type);
    bool text = kind == BACK_KIND_TEXT || type == 0;
    bool list = (type & BACK_TYPE_LIST) != 0;
    // A null pointer with count 1 stores a zero of the kind's width, or an empty text.
    if (count == 1 && !p) {
        v.assign(w ? (size_t)w : 1u, 0);
        return;
    }
    if (count == 1 && !text) {
        v.assign(p, p + (w ? w : 1));
        return;
    }
    if (count == 1 || count == -1) {
        if (w) {
            v.assign(p, p + w);
        } else if (!p) {
            v.assign(1, 0);
        } else if (!list) {
            v.assign(p, p + strlen((const char*)p) + 1);
        } else {
            // For a 0 b 0 0 the index steps to 2, then to 4 where the empty text stands, and five
            // bytes are stored including that final zero.
            size_t i = 0;
            while (p[i]) i += strlen((const char*)p + i) + 1;  // up to the empty text
            v.assign(p, p + i + 1);
        }
        return;
    }
    // The count is at least 2 here, since BackFieldSet handles 0 itself and refuses anything below
    // -1; v.back() therefore has a byte to look at.
    v.assign(p, p + count);
    // A short single value is filled up with zeros, because readers take the kind's full width
    // from it.
    if (w && !list && (int)v.size() < w) v.resize(w, 0);
    if (text && !list && v.back() != 0) v.push_back(0);
    if (text && list) {
        // A list ends with an empty text.
        if (v.back() != 0) v.push_back(0);
        // The bytes "ab" first gain their own terminator and then the empty text that closes the
        // list. Two lone zeros shrink to one, the same form an empty list has when set with count
        // -1.
        if (v.size() >= 2 && v[v.size() - 2] != 0) v.push_back(0);
        if (v.size() == 2 && v[0] == 0) v.resize(1);
    }
}

static std::string ItemText(DWORD type, const Bytes& item, const RecObj* r) {
    char buf[64];
    // An unset single field arrives as an empty item and is read from the zeros, so a number shows
    // as "0" and a text as nothing.
    const uint8_t* p = item.empty() ? kZeros : item.data();
    switch (type & 0xff) {
        case BACK_KIND_TEXT: return std::string((const char*)p);
        case BACK_KIND_U8: return std::to_string(p[0]);
        case BACK_KIND_I16:
            return (type & BACK_TYPE_UNSIGNED) ? std::to_string(*(const uint16_t*)p) : std::to_string(*(const int16_t*)p);
        case BACK_KIND_I32: return std::to_string(*(const int32_t*)p);
        case BACK_KIND_BOOL: case BACK_KIND_COLOUR: return std::to_string(*(const uint32_t*)p);
        case BACK_KIND_DATE: {
            if (IsMarkerDate(p, 1) || IsMarkerDate(p, 2)) return std::string();
            SYSTEMTIME st{};
            st.wYear = (WORD)(p[0] | (p[1] << 8));
            st.wMonth = p[2];
            st.wDay = p[3];
            // Windows rejects an impossible date such as the all-zero one of an unset field, and
            // the text is then empty.
            if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf))
                return std::string();
            return buf;
        }
        case BACK_KIND_ID:
            snprintf(buf, sizeof buf, "%08lx%08lx", (unsigned long)*(const uint32_t*)p, (unsigned long)*(const uint32_t*)(p + 4));
            return buf;
        default: return std::string();
    }
}

}  // namespace store

using namespace store;

static const uint8_t kDefault[16] = {};

// Null means the field is not defined, while a defined but unset field gives zeros and sets
// isDefault. Otherwise the pointer leads into the stored value itself, so it must not be kept
// across a change to that field.
const void* BackFieldGet(BackRecord record, int id, int* isDefault) {
    return Guarded((const void*)nullptr, [&]() -> const void* {
        RecObj* r = GetRec(record);
        if (isDefault) *isDefault = 0;
        if (!RecFieldType(r, id)) return nullptr;
        auto it = Values(r).find(id);
        if (it == Values(r).end() || it->second.empty()) {
            if (isDefault) *isDefault = 1;
            return kDefault;
        }
        return it->second.data();
    });
}

const void* BackFieldGetFast(BackRecord record, int id) { return BackFieldGet(record, id, nullptr); }

// Counts stored bytes, including text terminators. An unset field has size 0 although BackFieldGet
// still returns a readable default for it.
int BackFieldGetSize(BackRecord record, int id) {
    return Guarded(0, [&] {
        RecObj* r = GetRec(record);
        auto it = Values(r).find(id);
        return it == Values(r).end() ? 0 : (int)it->second.size();
    });
}

BOOL BackFieldSet(BackRecord record, int id, const void* value, int count) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        if (r->readOnly) FailNum(44, 2, 3);
        DWORD type = RecFieldType(r, id);
        // Only a record that belongs to a table is held to its field definitions; one without a
        // table may take undefined fields, which arrive with type 0.
        if (!type && r->table) Fail(1, "the field " + std::to_string(id) + " is not defined in the table");
        if (count == 0) {
            Values(r).erase(id);
        } else {
            // Refused before the slot is touched, so the stored value survives a bad count.
            if (count < -1) Fail(1, "a field was set with a negative count");
            Bytes& slot = ValueSlot(r, id);
            const uint8_t* p = static_cast<const uint8_t*>(value);
            // A caller may pass back a pointer it got from BackFieldGet. Assigning straight into
            // the slot would then overwrite the source while it is being read, so the new value is
            // built apart and moved in.
            if (p && !slot.empty() && p >= slot.data() && p < slot.data() + slot.size()) {
                Bytes own;  // the value handed over is this field's own
                ValueFromCall(type, value, count, own);
                slot = std::move(own);
            } else {
                ValueFromCall(type, value, count, slot);
            }
            if (id == 0) r->identGiven = true;
        }
        r->modified = true;
        return TRUE;
    });
}

// The text lives in the record's textOut and is replaced by the next call on the same record. An
// item outside the list gives an empty text, not null.
const char* BackFieldGetText(BackRecord record, int id, int item) {
    return Guarded((const char*)nullptr, [&]() -> const char* {
        RecObj* r = GetRec(record);
        DWORD type = RecFieldType(r, id);
        if (!type) return nullptr;
        auto it = Values(r).find(id);
        Bytes v = it == Values(r).end() ? Bytes() : it->second;
        std::vector<Bytes> items = ListItems(type, v);
        r->textOut = item >= 0 && item < (int)items.size() ? ItemText(type, items[item], r) : std::string();
        return r->textOut.c_str();
    });
}

const char* BackFieldGetDisplay(BackRecord record, int id) { return BackFieldGetText(record, id, 0); }

BOOL BackFieldSetText(BackRecord record, int id, int item, const char* text, int length) {
    return Guarded(FALSE, [&] {
        RecObj* r = GetRec(record);
        if (r->readOnly) FailNum(44, 2, 3);
        DWORD type = RecFieldType(r, id);
        if (!type) Fail(1, "the field " + std::to_string(id) + " is not defined in the table");
        // A negative length takes the text up to its terminator; otherwise at most length
        // characters are taken, stopping early at a zero.
        std::string t = text ? (length < 0 ? std::string(text) : std::string(text, strnlen(text, length))) : std::string();
        int kind = type & 0xff;
        Bytes one;
        if (kind == BACK_KIND_TEXT) {
            one.assign(t.begin(), t.end());
            one.push_back(0);
        } else if (int w = KindWidth(type); w && kind != BACK_KIND_DATE && kind != BACK_KIND_ID) {
            long long n = strtoll(t.c_str(), nullptr, 10);
            // The low bytes come first in memory, so copying w of them keeps the low part of the
            // number: 300 in a one-byte field becomes 44. Text that is not a number gives 0.
            one.assign((const uint8_t*)&n, (const uint8_t*)&n + w);
        } else {
            Fail(1, "the field cannot be set from text");
        }
        if (!(type & BACK_TYPE_LIST)) {
            if (item != 0) Fail(1, "a single value has only item 0");
            Values(r)[id] = one;
        } else {
            if (item < 0) Fail(1, "negative list item");
            auto it = Values(r).find(id);
            std::vector<Bytes> items = ListItems(type, it == Values(r).end() ? Bytes() : it->second);
            // Setting an item past the end fills the gap with empty items: with one item present,
            // setting item 3 adds items 1 to 3 and then replaces the last.
            Bytes empty = KindWidth(type) ? Bytes(KindWidth(type), 0) : Bytes(1, 0);
            while ((int)items.size() <= item) items.push_back(empty);
            items[item] = one;
            Bytes v;
            for (const Bytes& b : items) v.insert(v.end(), b.begin(), b.end());
            // A text list needs its closing empty text again, because ListItems dropped it;
            // fixed-width lists have no terminator.
            if (!KindWidth(type)) v.push_back(0);
            Values(r)[id] = v;
        }
        r->modified = true;
        return TRUE;
    });
}

// Returns 0 for equal, otherwise a sign. The type is taken from record a alone, and a failed call
// answers 1, so that it counts as different.
int BackFieldDiffers(BackRecord a, BackRecord b, int field) {
    return Guarded(1, [&] {
        RecObj* ra = GetRec(a);
        RecObj* rb = GetRec(b);
        DWORD type = RecFieldType(ra, field);
        auto va = Values(ra).find(field);
        auto vb = Values(rb).find(field);
        Bytes x = va == Values(ra).end() ? ZeroValue(type) : va->second;
        Bytes y = vb == Values(rb).end() ? ZeroValue(type) : vb->second;
        if ((type & 0xff) == BACK_KIND_TEXT && !(type & BACK_TYPE_LIST)) {
            // Single texts compare by the language of a's book and without regard to case, so
            // "Abc" and "abc" are equal. A comparison that fails counts as different.
            int c = CompareText(ra->file->lcid, (const char*)x.data(), (const char*)y.data());
            return c == -2 ? 1 : c;
        }
        if (x == y) return 0;
        // The sign follows byte order, not numeric order: as a two-byte number 256 is 00 01 and
        // sorts before 1, which is 01 00.
        return x < y ? -1 : 1;
    });
}
