// Meetings: the scheduling data of an entry (its chairperson, whether it was sent, its
// options, message id and attendees) kept in one row per entry of s_sched; and meeting
// notices, which carry an entry's start and length and are only recorded when sent until
// mail exists.
#include "store_private.h"

#include <string.h>

namespace store {

namespace {

// Keeps an entry's meeting data as one blob: a SchedData block copied byte for byte, then the
// packed attendees. Opening or creating a scheduling object gives the caller a handle to a copy in
// memory; the setters change that copy and write the whole row back at once, so closing saves
// nothing. Attendee handles refer back to the open object and end with it. Notices live in memory
// only, and sending one appends a record to a list kept for the life of the process.
enum SchedFlag : uint32_t { SCHED_SENT = 0x1, SCHED_USER_IS_CHAIR = 0x2 };

// The stored row, fixed in size; texts end with a zero.
struct SchedData {
    // The struct's bytes are the stored format, so field order and sizes must stay. The fields
    // take 4 + 4 + 128 + 81 = 217 bytes, 220 with 4-byte alignment, and the attendees start right
    // behind; a change of size would misread rows already stored.
    uint32_t flags;
    uint32_t options;
    char chair[128];
    // 80 characters and the closing zero; BackSchedMakeMessageId copies out with the same 81.
    char messageId[81];
};

// One attendee as the row keeps it, behind the fixed part: the texts go with the row, the
// handle only while the scheduling object is open.
struct Attendee {
    std::string name;
    std::string address;
    // Empty means no book; BackSchedGetAttendeeInfo then answers a null path.
    std::string bookPath;
    uint32_t flags = 0;
    int32_t kind = 0;
    int32_t state = 0;
    // Zero until AttendeeHandle first makes one.
    INT_PTR handle = 0;
    // Holds pointers into the texts above, so it is refilled on each request and must not outlive
    // them.
    BackAttendeeInfo info{};
};

// Made by NewSched and owned through its handle until BackSchedClose deletes it. The file is only
// pointed to, not owned.
struct SchedObj {
    INT_PTR handle = 0;
    FileObj* file = nullptr;
    int64_t rid = 0;
    SchedData data{};
    std::vector<Attendee> attendees;
    size_t walk = 0;  // the attendee BackSchedAttendeeNext answers
};

// An attendee handle names its scheduling object and its place there.
struct AttendeeRef {
    SchedObj* sched;
    // A place rather than a pointer, because adding an attendee can move the vector's elements.
    size_t index;
};

struct NoticeObj {
    INT_PTR handle = 0;
    TesDateTime start{};
    INT_PTR minutes = 0;
    int kind = -1;  // the kind it was sent with; -1 not sent
};

const int kStartItem = 27;
const int kLengthItem = 29;

std::vector<BackNoticeRecord> g_sent;  // what was sent, for the in-tray to come
// Tells apart ids made within one clock tick. It starts again with each process, which is why the
// process id goes into the id too.
uint32_t g_messageSerial = 0;

// In a book below version 9 ReadRow finds no meeting, while WriteRow fails.
bool HasSchedTable(const FileObj* f) { return f->schemaVersion >= 9; }

// Callers use the result unchecked, so a wrong handle must end in Fail here.
SchedObj* GetSched(INT_PTR h) {
    auto* s = static_cast<SchedObj*>(HandleGet(h, HK_SCHED));
    if (!s) Fail(1, "not a scheduling object");
    return s;
}

NoticeObj* GetNotice(INT_PTR h) {
    auto* n = static_cast<NoticeObj*>(HandleGet(h, HK_NOTICE));
    if (!n) Fail(1, "not a meeting notice");
    return n;
}

// Attendees follow the fixed part: a count, then per attendee its flags, kind and state and
// three texts, each a length and its bytes.
void PutWord(Bytes& b, uint32_t v) {
    // The bytes go in the machine's own order and TakeWord copies them back the same way, so the
    // two must change together.
    const uint8_t* p = (const uint8_t*)&v;
    b.insert(b.end(), p, p + 4);
}
void PutText(Bytes& b, const std::string& t) {
    PutWord(b, (uint32_t)t.size());
    b.insert(b.end(), t.begin(), t.end());
}
// Moves the position only when four bytes were there to read.
bool TakeWord(const Bytes& b, size_t* at, uint32_t* v) {
    if (b.size() < *at + 4) return false;
    memcpy(v, b.data() + *at, 4);
    *at += 4;
    return true;
}
bool TakeText(const Bytes& b, size_t* at, std::string* t) {
    uint32_t n = 0;
    // Compares the length with what is left instead of adding it to the position, so a huge length
    // cannot wrap round. TakeWord has just succeeded, so the position is within the data and the
    // subtraction cannot go below zero.
    if (!TakeWord(b, at, &n) || b.size() - *at < n) return false;
    t->assign((const char*)b.data() + *at, n);
    *at += n;
    return true;
}

// The order of fields must match UnpackAttendees. An empty list still writes its zero count; one
// attendee named "Ann" with no other text takes 4 + 12 + 7 + 4 + 4 = 31 bytes.
Bytes PackAttendees(const std::vector<Attendee>& list) {
    Bytes b;
    PutWord(b, (uint32_t)list.size());
    for (const Attendee& a : list) {
        PutWord(b, a.flags);
        PutWord(b, (uint32_t)a.kind);
        PutWord(b, (uint32_t)a.state);
        PutText(b, a.name);
        PutText(b, a.address);
        PutText(b, a.bookPath);
    }
    return b;
}

// A damaged tail loses the attendees read so far from it, never the meeting.
void UnpackAttendees(const Bytes& b, size_t at, std::vector<Attendee>* out) {
    uint32_t count = 0;
    if (!TakeWord(b, &at, &count)) return;
    // An attendee joins the list only when all its fields were read. Where the data breaks off,
    // those before stay in the list and the rest are left out, so the next write stores only the
    // ones that stayed.
    for (uint32_t i = 0; i < count; ++i) {
        Attendee a;
        uint32_t kind = 0, state = 0;
        if (!TakeWord(b, &at, &a.flags) || !TakeWord(b, &at, &kind) || !TakeWord(b, &at, &state) ||
            !TakeText(b, &at, &a.name) || !TakeText(b, &at, &a.address) || !TakeText(b, &at, &a.bookPath))
            return;
        a.kind = (int32_t)kind;
        a.state = (int32_t)state;
        out->push_back(std::move(a));
    }
}

// The entry's stored row, when it has one.
bool ReadRow(RecObj* r, SchedData* out, std::vector<Attendee>* attendees = nullptr) {
    // Each of these cases counts as no meeting rather than an error, and leaves the output
    // untouched.
    if (!r->rid || r->deleted || !r->table || !HasSchedTable(r->file)) return false;
    Stmt q(r->file->db, "SELECT data FROM s_sched WHERE rid=?");
    q.Bind(1, r->rid);
    if (!q.Step()) return false;
    Bytes b = q.Blob(0);
    // A row shorter than the struct leaves the remaining fields zero.
    memset(out, 0, sizeof *out);
    memcpy(out, b.data(), b.size() < sizeof *out ? b.size() : sizeof *out);
    // The stored bytes may lack a closing zero, and both texts are later read as C strings.
    out->chair[sizeof out->chair - 1] = 0;
    out->messageId[sizeof out->messageId - 1] = 0;
    if (attendees && b.size() > sizeof *out) UnpackAttendees(b, sizeof *out, attendees);
    return true;
}

// Replaces the entry's whole row, so the caller must pass the attendees even when only a flag
// changed. Both checks come before the write begins.
void WriteRow(FileObj* f, int64_t rid, const SchedData& d, const std::vector<Attendee>& attendees) {
    if (!HasSchedTable(f)) Fail(1, "the book keeps no meetings");
    CheckWritable(f);
    Bytes row((const uint8_t*)&d, (const uint8_t*)&d + sizeof d);
    Bytes tail = PackAttendees(attendees);
    row.insert(row.end(), tail.begin(), tail.end());
    WriteOp op(f);
    Stmt(f->db, "INSERT OR REPLACE INTO s_sched (rid, data) VALUES (?, ?)").Bind(1, rid).Bind(2, row).Run();
    // Reached only when the insert has run without failing.
    op.Done();
}

void WriteSched(SchedObj* s) { WriteRow(s->file, s->rid, s->data, s->attendees); }

// Must run while the object still exists. Each reference is fetched and deleted before its handle
// is freed, since the handle is the only way to it.
void FreeAttendeeHandles(SchedObj* s) {
    for (Attendee& a : s->attendees) {
        if (!a.handle) continue;
        delete static_cast<AttendeeRef*>(HandleGet(a.handle, HK_ATTENDEE));
        HandleFree(a.handle);
        a.handle = 0;
    }
}

// Makes the handle on first use and answers the same one afterwards, so walking the list again
// creates no more.
INT_PTR AttendeeHandle(SchedObj* s, size_t index) {
    Attendee& a = s->attendees[index];
    if (!a.handle) a.handle = HandleNew(HK_ATTENDEE, new AttendeeRef{s, index});
    return a.handle;
}

// The pointer holds only until the attendee list grows. The owner is handed back so that a setter
// can store the row after its change.
Attendee* GetAttendee(INT_PTR h, SchedObj** owner = nullptr) {
    auto* ref = static_cast<AttendeeRef*>(HandleGet(h, HK_ATTENDEE));
    if (!ref || ref->index >= ref->sched->attendees.size()) Fail(1, "not an attendee");
    if (owner) *owner = ref->sched;
    return &ref->sched->attendees[ref->index];
}

// Takes its own copy of the data, so two objects opened on one entry do not see each other's
// changes.
INT_PTR NewSched(RecObj* r, const SchedData& d, std::vector<Attendee> attendees = {}) {
    auto* s = new SchedObj();
    s->file = r->file;
    s->rid = r->rid;
    s->data = d;
    s->attendees = std::move(attendees);
    s->handle = HandleNew(HK_SCHED, s);
    return s->handle;
}

// Applies the same conditions as ReadRow, but as an error, for calls that are about to write.
RecObj* StoredEntry(BackRecord entry) {
    RecObj* r = GetRec(entry);
    if (!r->rid || r->deleted || !r->table) Fail(83);
    return r;
}

// A missing or too short value gives a date of all zeros, which BackSchedNoticeCreate recognises
// by its year.
TesDateTime DateField(RecObj* r, int id) {
    TesDateTime t{};
    auto& v = Values(r);
    auto it = v.find(id);
    if (it != v.end() && it->second.size() >= sizeof t) memcpy(&t, it->second.data(), sizeof t);
    return t;
}

// Minutes on a running scale, useful only for differences, so no epoch is subtracted. From 23:30
// to 00:15 the next day is 1440 - 1410 + 15 = 45.
long long Serial(const TesDateTime& t) {
    long long y = t.year, m = t.month, d = t.day;
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return (era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy) * 1440 + t.hour * 60 + t.minute;
}

}  // namespace

}  // namespace store

using namespace store;

// Having a row is what makes an entry a meeting; whether it was sent does not matter.
BOOL BackSchedIsMeeting(BackRecord entry) {
    return Guarded(FALSE, [&] {
        SchedData d;
        return (BOOL)ReadRow(GetRec(entry), &d);
    });
}

// Answers 0 for an entry without a meeting and -1 for a failure, so callers must tell the two
// apart.
INT_PTR BackSchedOpen(BackRecord entry) {
    return Guarded((INT_PTR)-1, [&]() -> INT_PTR {
        RecObj* r = GetRec(entry);
        SchedData d;
        std::vector<Attendee> attendees;
        return ReadRow(r, &d, &attendees) ? NewSched(r, d, std::move(attendees)) : 0;
    });
}

INT_PTR BackSchedCreateFor(BackSession, BackRecord entry, INT_PTR chair, INT_PTR* out) {
    return Guarded((INT_PTR)-1, [&]() -> INT_PTR {
        RecObj* r = StoredEntry(entry);
        SchedData d{};
        std::vector<Attendee> attendees;
        // An entry that already has a row keeps it, and the chair passed in is then ignored.
        if (!ReadRow(r, &d, &attendees)) {
            if (chair) {
                // The chair arrives as a pointer to text in an integer, and is cut to 127
                // characters.
                lstrcpynA(d.chair, (const char*)chair, sizeof d.chair);
            } else {
                d.flags |= SCHED_USER_IS_CHAIR;
                char user[256] = "";
                BackGetUserName(user);
                lstrcpynA(d.chair, user, sizeof d.chair);
            }
            // Stored before the object is made, so a failed write leaves no open handle behind.
            WriteRow(r->file, r->rid, d, attendees);
        }
        INT_PTR h = NewSched(r, d, std::move(attendees));
        if (out) *out = h;
        return h;
    });
}

// The attendee references point into the object, so they go first and the object last.
BOOL BackSchedClose(INT_PTR object) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        FreeAttendeeHandles(s);
        HandleFree(s->handle);
        delete s;
        return TRUE;
    });
}

BOOL BackSchedMarkSent(INT_PTR object, int, int value) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        if (value) s->data.flags |= SCHED_SENT;
        else s->data.flags &= ~SCHED_SENT;
        WriteSched(s);
        return TRUE;
    });
}

BOOL BackSchedWasSent(INT_PTR object) {
    return Guarded(FALSE, [&] { return (BOOL)((GetSched(object)->data.flags & SCHED_SENT) != 0); });
}

// The text belongs to the object and ends with BackSchedClose. Without a chair the answer is 0.
INT_PTR BackSchedGetChair(INT_PTR object, BOOL* userIsChair) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR {
        SchedObj* s = GetSched(object);
        if (userIsChair) *userIsChair = (s->data.flags & SCHED_USER_IS_CHAIR) != 0;
        return s->data.chair[0] ? (INT_PTR)s->data.chair : 0;
    });
}

INT_PTR BackSchedGetOptions(INT_PTR object) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR { return (INT_PTR)GetSched(object)->data.options; });
}

BOOL BackSchedSetOptions(INT_PTR object, INT_PTR options) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        // Only the low 32 bits are kept, the width of the stored field.
        s->data.options = (uint32_t)options;
        WriteSched(s);
        return TRUE;
    });
}

BOOL BackSchedMakeMessageId(INT_PTR object, char* text, int* made) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        // Time, process, serial and entry together make the id. At its longest it is 8 + 8 + 1 +
        // 10 + 1 + 10 + 1 + 20 + 4 = 63 characters, which fits the field.
        wsprintfA(s->data.messageId, "%08lX%08lX-%lu-%lu-%I64d@tes", now.dwHighDateTime, now.dwLowDateTime,
                  GetCurrentProcessId(), ++g_messageSerial, (long long)s->rid);
        WriteSched(s);
        // The caller's buffer must hold 81 bytes. Each call replaces the earlier id, in the row as
        // well.
        if (text) lstrcpynA(text, s->data.messageId, 81);
        if (made) *made = 1;
        return TRUE;
    });
}

BOOL BackSchedAttachEntry(INT_PTR object, BackRecord entry) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        RecObj* r = StoredEntry(entry);
        // Works on a copy, so the open object keeps its own sent flag and stays tied to its own
        // entry. The other entry gets the options, chair, message id and attendees, but starts as
        // not sent.
        SchedData d = s->data;
        d.flags &= ~SCHED_SENT;
        WriteRow(r->file, r->rid, d, s->attendees);
        return TRUE;
    });
}

BackRecord BackSchedFindOccurrence(INT_PTR object, int, const TesDateTime*, BOOL* send) {
    // Occurrences of received meetings come with the in-tray; until then none is found.
    return Guarded((BackRecord)-1, [&]() -> BackRecord {
        // Called only so that a wrong handle fails.
        GetSched(object);
        if (send) *send = FALSE;
        return 0;
    });
}

BOOL BackSchedUpdateEntry(BackTable, BackRecord entry, INT_PTR) {
    // A meeting brings no files or links of its own yet: nothing is left to finish.
    return Guarded(FALSE, [&] {
        GetRec(entry);
        return TRUE;
    });
}

// Starts the walk again. With three attendees this answers the first and sets walk to 1,
// BackSchedAttendeeNext answers the other two, and then 0.
INT_PTR BackSchedAttendeeFirst(INT_PTR object) {
    return Guarded((INT_PTR)-1, [&]() -> INT_PTR {
        SchedObj* s = GetSched(object);
        s->walk = 0;
        if (s->attendees.empty()) return 0;
        s->walk = 1;
        return AttendeeHandle(s, 0);
    });
}

INT_PTR BackSchedAttendeeNext(INT_PTR object) {
    return Guarded((INT_PTR)-1, [&]() -> INT_PTR {
        SchedObj* s = GetSched(object);
        if (s->walk >= s->attendees.size()) return 0;
        return AttendeeHandle(s, s->walk++);
    });
}

BOOL BackSchedAddAttendee(INT_PTR object, int kind, const char* name, const char* address) {
    return Guarded(FALSE, [&] {
        SchedObj* s = GetSched(object);
        if (kind != 0 && kind != 2 && kind != 3 && kind != 4) Fail(1, "an attendee of an unknown kind");
        std::string n = name ? name : "", a = address ? address : "";
        // Names are compared without regard to case. Attendees known only by address are not
        // compared, so an address may appear twice.
        for (const Attendee& other : s->attendees)
            if (!n.empty() && lstrcmpiA(other.name.c_str(), n.c_str()) == 0) Fail(72, n);
        Attendee made;
        made.name = n;
        made.address = a;
        made.kind = kind;
        // This can move the other attendees in memory: handles still work, but a BackAttendeeInfo
        // pointer obtained earlier must be fetched again.
        s->attendees.push_back(std::move(made));
        WriteSched(s);
        return TRUE;
    });
}

const BackAttendeeInfo* BackSchedGetAttendeeInfo(INT_PTR attendee) {
    return Guarded((const BackAttendeeInfo*)nullptr, [&]() -> const BackAttendeeInfo* {
        Attendee* a = GetAttendee(attendee);
        // Known by neither name nor address there is nobody to describe.
        if (a->name.empty() && a->address.empty()) Fail(1, "the attendee has neither name nor address");
        // The pointers lead into the attendee itself, so they hold only until its texts change,
        // the list grows or the object closes.
        a->info.name = a->name.c_str();
        a->info.address = a->address.c_str();
        a->info.bookPath = a->bookPath.empty() ? nullptr : a->bookPath.c_str();
        a->info.flags = a->flags;
        a->info.kind = a->kind;
        a->info.state = a->state;
        return &a->info;
    });
}

BOOL BackSchedAttendeeExcluded(INT_PTR attendee) {
    return Guarded(FALSE, [&] { return (BOOL)(GetAttendee(attendee)->state == BACK_ATTENDEE_SKIPPED); });
}

BOOL BackSchedSetAttendeeFlags(INT_PTR attendee, DWORD flags) {
    return Guarded(FALSE, [&] {
        SchedObj* s = nullptr;
        // GetAttendee also fills s, which the write below needs.
        GetAttendee(attendee, &s)->flags = flags;
        WriteSched(s);
        return TRUE;
    });
}

BOOL BackSchedSetAttendeeBook(INT_PTR attendee, const char* path) {
    return Guarded(FALSE, [&] {
        SchedObj* s = nullptr;
        // A null path clears the book.
        GetAttendee(attendee, &s)->bookPath = path ? path : "";
        WriteSched(s);
        return TRUE;
    });
}

// Any number is stored as given; BACK_ATTENDEE_SKIPPED is the one BackSchedAttendeeExcluded looks
// for.
BOOL BackSchedSetAttendeeState(INT_PTR attendee, int state) {
    return Guarded(FALSE, [&] {
        SchedObj* s = nullptr;
        GetAttendee(attendee, &s)->state = state;
        WriteSched(s);
        return TRUE;
    });
}

// Not wrapped in Guarded, so a wrong handle's failure reaches the caller. The text belongs to the
// object and is empty until an id is made.
const char* store::StoreSchedMessageId(INT_PTR object) { return GetSched(object)->data.messageId; }

INT_PTR BackSchedNoticeCreate(BackRecord entry, BackRecord, INT_PTR, INT_PTR) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR {
        RecObj* r = GetRec(entry);
        auto* n = new NoticeObj();
        n->start = DateField(r, 7);
        TesDateTime end = DateField(r, 8);
        // The length stays 0 unless both dates are present; a missing one reads as year 0.
        if (n->start.year > 2 && end.year > 2) n->minutes = (INT_PTR)(Serial(end) - Serial(n->start));
        n->handle = HandleNew(HK_NOTICE, n);
        return n->handle;
    });
}

// Zero is accepted and does nothing.
void BackSchedNoticeFree(INT_PTR notice) {
    GuardedVoid([&] {
        if (!notice) return;
        NoticeObj* n = GetNotice(notice);
        HandleFree(n->handle);
        delete n;
    });
}

INT_PTR BackNoticeFieldGet(INT_PTR notice, int item) {
    return Guarded((INT_PTR)0, [&]() -> INT_PTR {
        NoticeObj* n = GetNotice(notice);
        // The start is answered as the address of the notice's own date, good until the notice is
        // freed; the length is answered as the number itself.
        if (item == kStartItem) return (INT_PTR)&n->start;
        if (item == kLengthItem) return n->minutes;
        Fail(1, "the notice carries no such item");
    });
}

BOOL BackNoticeFieldSet(INT_PTR notice, int item, INT_PTR value) {
    return Guarded(FALSE, [&] {
        NoticeObj* n = GetNotice(notice);
        if (item == kStartItem) {
            if (!value) Fail(1, "a notice's start needs a date");
            // The date is copied, so the caller's may go away afterwards.
            n->start = *(const TesDateTime*)value;
        } else if (item == kLengthItem) {
            n->minutes = value;
        } else {
            Fail(1, "the notice carries no such item");
        }
        return TRUE;
    });
}

BOOL BackNoticeSend(HWND, INT_PTR context, int kind, INT_PTR, INT_PTR, INT_PTR, int, INT_PTR, int occurrence,
                    BackRecord entry) {
    // Without mail the notice is only recorded.
    return Guarded(FALSE, [&] {
        BackNoticeRecord rec{};
        // The context is only recorded, neither checked nor followed.
        rec.context = context;
        rec.kind = kind;
        rec.occurrence = occurrence;
        rec.entry = entry;
        g_sent.push_back(rec);
        return TRUE;
    });
}

int BackNoticeSentCount(void) {
    return Guarded(0, [&] { return (int)g_sent.size(); });
}

// Index 0 is the notice sent first; the record is copied out.
BOOL BackNoticeGetSent(int index, BackNoticeRecord* out) {
    return Guarded(FALSE, [&] {
        if (index < 0 || index >= (int)g_sent.size() || !out) Fail(1, "no such notice");
        *out = g_sent[(size_t)index];
        return TRUE;
    });
}
