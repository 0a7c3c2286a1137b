// The book owner's mail address: the scheduling identity kept in the book's mail settings
// record, which calendar objects name as the organiser of the owner's appointments.
#include "store_private.h"
#include "rovuvo_calwrite.h"

#include <string.h>

#include <algorithm>

namespace store {

namespace {

// The mail settings table's type and its address field; the two oldest formats used the
// same type for meeting originators, whose field 12 is another, so the name is checked too.
const int64_t kMailSettingsType = 2048;
const int kEmailAddressField = 12;
const char kEmailAddressName[] = "Email Address";

std::string OwnerAddress(FileObj* f) {
    Stmt q(f->db,
           "SELECT r.data FROM s_table t"
           " JOIN s_field d ON d.tid=t.tid AND d.fid=? AND d.name=?"
           " JOIN s_rec r ON r.tid=t.tid"
           " WHERE t.type=? AND t.attach_book IS NULL ORDER BY t.tid, r.k0 LIMIT 1");
    q.Bind(1, kEmailAddressField).Bind(2, std::string(kEmailAddressName)).Bind(3, kMailSettingsType);
    if (!q.Step()) return std::string();
    std::map<int, Bytes> values = DecodeRecord(q.Blob(0));
    auto it = values.find(kEmailAddressField);
    if (it == values.end() || it->second.empty()) return std::string();
    const char* text = (const char*)it->second.data();
    return std::string(text, strnlen(text, it->second.size()));
}

}  // namespace

}  // namespace store

using namespace store;

BOOL BackFileGetMailAddress(BackFile file, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return Guarded(FALSE, [&] {
        if (!buffer || size <= 0) Fail(1, "the mail address needs a buffer");
        std::string address = OwnerAddress(GetFile(file));
        // Cut to the caller's room, as a fixed-size field of the caller's record would be.
        size_t n = std::min(address.size(), (size_t)size - 1);
        memcpy(buffer, address.data(), n);
        buffer[n] = 0;
        return n > 0 ? TRUE : FALSE;
    });
}
