// A record carried outside the book: one self-describing block that any book can read back
// (the program's own clipboard format), and a record made from "id=value" text.
// Block: "TSR1", the source's table type, the field count, then per field its id, type word,
// length and bytes; every word 32-bit little-endian.
#include "store_private.h"

#include "rovuvo_serial.h"

#include <string.h>

#include <iterator>
#include <string>

namespace store {

namespace {

const char kMagic[4] = {'T', 'S', 'R', '1'};
const size_t kHeadBytes = 12;
const size_t kFieldHeadBytes = 12;

void PutWord(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

uint32_t GetWord(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

[[noreturn]] void Malformed(const std::string& what) { Fail(1, "The record block is damaged: " + what + "."); }

bool ParseLong(const std::string& text, long long* out) {
    if (text.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 0xFFFFFFFFLL) return false;
    }
    *out = negative ? -v : v;
    return true;
}

// One "id=value" pair into the record; a pair the table cannot take is error 1.
void SetPair(const TableObj* t, std::map<int, Bytes>& values, const std::string& pair) {
    size_t eq = pair.find('=');
    long long id = 0;
    if (eq == std::string::npos || !ParseLong(pair.substr(0, eq), &id) || id < 1 || id > 0xFFFF)
        Fail(1, "\"" + pair + "\" is not a field=value pair.");
    std::string value = pair.substr(eq + 1);
    DWORD type = FieldType(t, (int)id);
    if (!type) Fail(1, "The field " + std::to_string(id) + " is not defined in the table.");
    Bytes bytes;
    if ((type & 0x4FF) == BACK_KIND_TEXT) {
        bytes.assign(value.begin(), value.end());
        bytes.push_back(0);
    } else {
        long long number = 0;
        int width = (type & 0x400) ? 0 : KindWidth(type);
        bool numeric = (type & 0xff) == BACK_KIND_U8 || (type & 0xff) == BACK_KIND_I16 ||
                       (type & 0xff) == BACK_KIND_I32 || (type & 0xff) == BACK_KIND_BOOL ||
                       (type & 0xff) == BACK_KIND_COLOUR;
        if (!numeric || !width || !ParseLong(value, &number))
            Fail(1, "\"" + pair + "\" does not give the field a decimal number.");
        // A number too wide for its field would lose its high bytes unseen.
        const long long low = width == 1 ? -128 : width == 2 ? -32768 : -2147483648LL;
        const long long high = width == 1 ? 255 : width == 2 ? 65535 : 4294967295LL;
        if (number < low || number > high) Fail(1, "\"" + pair + "\" is too big for its field.");
        for (int i = 0; i < width; ++i) bytes.push_back((uint8_t)((unsigned long long)number >> (8 * i)));
    }
    values[(int)id] = std::move(bytes);
}

}  // namespace

}  // namespace store

using namespace store;

BOOL BackRecSerialize(int mode, BackRecord record, HGLOBAL* memory, DWORD* size) {
    if (memory) *memory = nullptr;
    if (size) *size = 0;
    return Guarded(FALSE, [&] {
        if (mode != 1) Fail(1, "Records are serialised in mode 1 only.");
        if (!memory || !size) Fail(1, "No place for the serialised record.");
        RecObj* r = GetRec(record);
        const auto& values = Values(r);
        Bytes out(kMagic, kMagic + 4);
        PutWord(out, r->table ? r->table->type : r->scratchTableType);
        PutWord(out, (uint32_t)values.size());
        for (const auto& [id, v] : values) {
            PutWord(out, (uint32_t)id);
            PutWord(out, RecFieldType(r, id));
            PutWord(out, (uint32_t)v.size());
            out.insert(out.end(), v.begin(), v.end());
        }
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, out.size());
        if (!block) FailNum(3, (unsigned)out.size());
        void* p = GlobalLock(block);
        if (!p) {
            GlobalFree(block);
            FailNum(3, (unsigned)out.size());
        }
        memcpy(p, out.data(), out.size());
        GlobalUnlock(block);
        *memory = block;
        *size = (DWORD)out.size();
        return TRUE;
    });
}

BackRecord BackRecFromBuffer(BackFile file, const void* buffer, DWORD size) {
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        FileObj* f = GetFile(file);
        const auto* p = static_cast<const uint8_t*>(buffer);
        // The block may come from any program: every count and length is checked against
        // the size before it is followed.
        if (!p || size < kHeadBytes) Malformed("it is shorter than its header");
        if (memcmp(p, kMagic, 4) != 0) Malformed("it does not begin with the record mark");
        const DWORD tableType = GetWord(p + 4);
        const uint32_t count = GetWord(p + 8);
        if (count > (size - kHeadBytes) / kFieldHeadBytes) Malformed("it counts more fields than it can hold");
        std::map<int, Bytes> values;
        std::map<int, DWORD> types;
        size_t at = kHeadBytes;
        for (uint32_t i = 0; i < count; ++i) {
            if (size - at < kFieldHeadBytes) Malformed("a field header runs past its end");
            const uint32_t id = GetWord(p + at), type = GetWord(p + at + 4), length = GetWord(p + at + 8);
            at += kFieldHeadBytes;
            if (id > 0xFFFF) Malformed("a field id is out of range");
            if (length > size - at) Malformed("a field runs past its end");
            const int width = (type & 0x400) ? 0 : KindWidth(type);
            if (width && length != (uint32_t)width) Malformed("a field's length does not fit its kind");
            if (!types.emplace((int)id, (DWORD)type).second) Malformed("a field is given twice");
            values[(int)id] = Bytes(p + at, p + at + length);
            at += length;
        }
        if (at != size) Malformed("bytes follow its last field");
        // In a book with an open table of the record's kind the record belongs to that table,
        // as the book's own records do, and keeps the fields that the table holds alike; its
        // identity stays behind. Elsewhere it is a scratch record with every field.
        TableObj* home = nullptr;
        for (TableObj* t : f->tables)
            if (t && !t->dead && t->type == tableType && (!home || t->tid < home->tid)) home = t;
        RecObj* r = NewRecObj(f, home);
        if (home) {
            for (auto it = values.begin(); it != values.end();) {
                const DWORD there = FieldType(home, it->first);
                const bool kept = it->first != 0 && it->first != 2 && there && (there & 0x7FF) == (types[it->first] & 0x7FF);
                it = kept ? std::next(it) : values.erase(it);
            }
        } else {
            r->scratchTypes = std::move(types);
            r->scratchTableType = tableType;
        }
        Values(r) = std::move(values);
        r->modified = true;
        return r->handle;
    });
}

BackRecord BackRecCreateFromText(BackTable table, const char* text) {
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        TableObj* t = GetTable(table);
        if (!text) Fail(1, "No field text.");
        // Every pair is read before the record is made, so a malformed one leaves nothing.
        std::map<int, Bytes> values;
        std::string all(text);
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) end = all.size();
            std::string pair = all.substr(start, end - start);
            // A closing ";" leaves nothing after it; any other empty pair is malformed.
            if (!pair.empty() || end != all.size()) SetPair(t, values, pair);
            start = end + 1;
        }
        RecObj* r = NewRecObj(t->file, t);
        Values(r) = std::move(values);
        r->modified = true;
        return r->handle;
    });
}
