// Direct booking: a meeting's resource (a room, a projector) has a book of its own, and the
// meeting is copied into that book's calendar table through a transport opened on it, so
// that the resource's book shows the meeting as busy.
#include "store_private.h"

#include <string.h>

namespace store {

namespace {

const DWORD kCalendarTableType = 0x100;
const int kCalendarKind = 1;
const int kMessageIdField = 30;

struct TransportObj {
    INT_PTR handle = 0;
    FileObj* file = nullptr;
    std::string path;
    std::string client;
    int booked = 0;
};

TransportObj* GetTransport(INT_PTR h) {
    auto* t = static_cast<TransportObj*>(HandleGet(h, HK_TRANSPORT));
    if (!t) Fail(1, "not a transport");
    return t;
}

// The first calendar table of the book in creation order, empty when it has none.
std::string FirstTableOfType(FileObj* f, DWORD type) {
    Stmt q(f->db, "SELECT name FROM s_table WHERE type=? ORDER BY tid LIMIT 1");
    q.Bind(1, (int64_t)type);
    return q.Step() ? q.Text(0) : std::string();
}

}  // namespace

}  // namespace store

using namespace store;

BackTable BackFileOpenSectionTable(BackFile file, int kind, const char* name) {
    std::string table = Guarded(std::string("\x01"), [&] {
        FileObj* f = GetFile(file);
        if (kind != kCalendarKind) Fail(1, std::string("no section table of that kind in ") + (name ? name : ""));
        return FirstTableOfType(f, kCalendarTableType);
    });
    if (table == "\x01") return -1;
    if (table.empty()) return 0;
    return BackTableOpen(file, table.c_str());
}

INT_PTR BackSchedOpenTransport(BackSession, BackFile file, int, const char* path, const char* client, int) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR {
        auto* t = new TransportObj();
        t->file = GetFile(file);
        t->path = path ? path : "";
        t->client = client ? client : "";
        t->handle = HandleNew(HK_TRANSPORT, t);
        return t->handle;
    });
}

BOOL BackSchedBookEntry(INT_PTR object, INT_PTR transport, BackRecord copy) {
    return Guarded(FALSE, [&] {
        TransportObj* t = GetTransport(transport);
        RecObj* r = GetRec(copy);
        // The copy is booked into the transport's book only: a record of any other book
        // would show the resource busy in the wrong place.
        if (!r->table || r->file != t->file) Fail(1, "the booking is not in the resource's book");
        if (r->table->type != kCalendarTableType) Fail(1, "a booking belongs in a calendar table");
        // The meeting's message id is how the booking is found again when the meeting moves.
        const char* id = StoreSchedMessageId(object);
        auto& values = Values(r);
        auto it = values.find(kMessageIdField);
        bool hasId = it != values.end() && !it->second.empty() && it->second[0];
        if (!hasId && id && *id) {
            if (!BackFieldSet(copy, kMessageIdField, id, -1)) Fail(1, "the booking could not take the meeting's id");
        }
        ++t->booked;
        return TRUE;
    });
}

BOOL BackMailSetFlag(INT_PTR transport, int flag) {
    return Guarded(FALSE, [&] {
        TransportObj* t = GetTransport(transport);
        if (flag != 1) Fail(1, "a transport is only closed");
        HandleFree(t->handle);
        delete t;
        return TRUE;
    });
}
