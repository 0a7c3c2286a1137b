// Direct booking of resources: a meeting's room or equipment with a book of its own gets a
// copy of the meeting in that book's calendar, kept at the meeting's times while it moves
// and taken out when it is cancelled. The copy is found again by the meeting's message id.
#include "appointments.h"

#include <string.h>

#include <string>

#include "appt_fields.h"
#include "framework/section_instance.h"
#include "tsutil.h"
#include "util_error.h"

using namespace appt;

namespace {

// Books made by this program; older ones are converted before they are opened at all.
const DWORD kResourceFormats[] = {BACK_FORMAT_CURRENT, 0};
const int kCalendarKind = 1;
const int kOpenMode = 3;
const char kClientName[] = "Direct book resource munger";
const UINT kNoCalendarTable = 86;

// The four guards below free what OpenResource and BookCopy take, so that each early return in
// those functions lets go of it too.
struct VirtualFileGuard {
    VIRTUALFILE vf{};
    ~VirtualFileGuard() {
        if (vf.block) GlobalFree(vf.block);
    }
};
struct FileGuard {
    BackFile file = 0;
    ~FileGuard() {
        if (Usable(file)) BackFileRelease(file);
    }
};
struct TableGuard {
    BackTable table = 0;
    ~TableGuard() {
        if (Usable(table)) BackTableClose(table, 0);
    }
};
// While a transport is still held here, leaving the scope sets its flag. BookCopy does this itself
// on success and then zeroes the field, so it isn't done twice.
struct TransportGuard {
    INT_PTR transport = 0;
    ~TransportGuard() {
        if (Usable(transport)) BackMailSetFlag(transport, 1);
    }
};

// The resource's book and its calendar table, opened for a booking.
struct ResourceBook {
    // The order of the members matters: they are destroyed in reverse, so the table is closed
    // before the file that holds it is released, and the name block is freed last.
    VirtualFileGuard name;
    FileGuard file;
    TableGuard table;
};

// On failure, whatever was already opened stays in book, and the caller's guards release it. A
// context without a section opens the file with session 0.
bool OpenResource(HWND window, CalSaveContext* context, const char* path, ResourceBook* book) {
    if (!PlatformFileToVF(&book->name.vf, context->dirCache, path)) return false;
    BackSession session = context->section ? context->section->session : 0;
    book->file.file = BackFileOpenEx(window, &book->name.vf, kResourceFormats, session, context->dirCache, kOpenMode);
    if (!Usable(book->file.file)) return false;
    book->table.table = BackFileOpenSectionTable(book->file.file, kCalendarKind, path);
    // The two failures differ: -1 returns without raising an error here, while 0 means the book
    // has no such table, and that error is raised here with the path.
    if (book->table.table == -1) return false;
    if (!book->table.table) {
        UtilRaiseError(kNoCalendarTable, path);
        return false;
    }
    return true;
}

// A missing field and a null text both give an empty string, which CalFindResourceBooking takes as
// "cannot be matched".
std::string MessageId(BackRecord record) {
    if (!BackFieldExists(record, CAL_FIELD_MESSAGE_ID)) return std::string();
    const char* id = BackFieldGetText(record, CAL_FIELD_MESSAGE_ID, 0);
    return id ? id : "";
}

// Moves a booking to the entry's times.
bool RewriteBooking(BackRecord booking, BackRecord entry) {
    // Both dates are read before the booking is locked, so an entry that lacks one leaves the
    // booking untouched. Just the two times are carried over; other changes to the entry don't
    // reach an existing booking.
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) return false;
    if (BackRecLock(booking) != 1) return false;
    return SetDate(booking, CAL_FIELD_START, start) && SetDate(booking, CAL_FIELD_END, end) &&
           BackRecWrite(booking, 1);
}

// Makes the copy in the resource's own table, books it through a transport opened on that book,
// and writes the record last, so a failure in any earlier step returns before the write.
bool BookCopy(BackTable table, BackFile file, const char* path, BackRecord entry, INT_PTR schedObject,
              BackSession session) {
    RecordRef copy(BackRecCopy(table, entry, 0));
    if (!Usable(copy.record)) return false;
    TransportGuard transport;
    transport.transport = BackSchedOpenTransport(session, file, 1, path, kClientName, 4);
    if (!Usable(transport.transport)) return false;
    if (!BackSchedBookEntry(schedObject, transport.transport, copy.record)) return false;
    int32_t one = 1;
    if (!BackFieldSet(copy.record, CAL_FIELD_NO_DOUBLE_BOOK, &one, 1)) return false;
    BackMailSetFlag(transport.transport, 1);
    transport.transport = 0;
    return BackRecWrite(copy.record, 1) != FALSE;
}

// The attendees booked directly, each handed to run with its book: 1 all done, 0 failed.
template <class Run>
BOOL ForEachResource(INT_PTR schedObject, bool skipExcluded, Run run) {
    if (!Usable(schedObject)) return TRUE;
    for (INT_PTR attendee = BackSchedAttendeeFirst(schedObject); attendee;
         attendee = BackSchedAttendeeNext(schedObject)) {
        // The error value -1 is not zero and so passes the loop's condition; it has to be caught
        // before the attendee is used.
        if (attendee == -1) return FALSE;
        if (skipExcluded && BackSchedAttendeeExcluded(attendee)) continue;
        const BackAttendeeInfo* info = BackSchedGetAttendeeInfo(attendee);
        if (!info) return FALSE;
        if (!(info->flags & BACK_ATTENDEE_DIRECT)) continue;
        const char* path = info->bookPath && *info->bookPath ? info->bookPath : info->name;
        // The first failure ends the walk. Resources handled before it keep what was done to them,
        // as nothing is rolled back here.
        if (!run(path)) return FALSE;
    }
    return TRUE;
}

}  // namespace

// Returns an open record that the caller must close, 0 when there is none, or -1 when reading
// failed. With rows of one id on Monday, Tuesday and Wednesday, a reference starting on Tuesday
// gets Tuesday's row; one whose start matches none of them gets Monday's, the first met.
BackRecord CalFindResourceBooking(BackTable table, BackRecord reference) {
    std::string id = MessageId(reference);
    // Without this test an empty id would equal that of each row that has no id, and an unrelated
    // booking would be returned.
    if (id.empty()) return 0;
    TesDateTime start{};
    bool haveStart = GetDate(reference, CAL_FIELD_START, &start);
    BackRecord first = 0;
    // The position -1 starts the walk and -2 steps it on. Each row comes back open, so each path
    // through the body must close it, keep it in first or return it.
    for (BackRecord row = BackRecOpenAt(table, 0, -1); row; row = BackRecOpenAt(table, 0, -2)) {
        if (row == -1) {
            if (Usable(first)) BackRecClose(first, 0);
            return -1;
        }
        if (MessageId(row) != id) {
            BackRecClose(row, 0);
            continue;
        }
        // A series books each occurrence with the one id: the occurrence is the one at
        // the reference's start.
        TesDateTime rowStart{};
        if (haveStart && GetDate(row, CAL_FIELD_START, &rowStart) && CompareDateTimes(rowStart, start) == 0) {
            if (Usable(first)) BackRecClose(first, 0);
            return row;
        }
        // The first row with the id stays open as the fallback; later ones that miss the start are
        // closed at once.
        if (!first) first = row;
        else BackRecClose(row, 0);
    }
    return first;
}

BOOL CalBookResource(HWND window, CalSaveContext* context, const char* path, BackRecord reference, BackRecord entry,
                     INT_PTR schedObject) {
    ResourceBook book;
    if (!OpenResource(window, context, path, &book)) return FALSE;
    // With a reference, an existing copy is moved. If none is found, control falls through and a
    // new copy is booked; a failed search returns instead, since going on could book the meeting
    // twice.
    if (Usable(reference)) {
        RecordRef booking(CalFindResourceBooking(book.table.table, reference));
        if (booking.record == -1) return FALSE;
        if (booking.record) return RewriteBooking(booking.record, entry);
    }
    return BookCopy(book.table.table, book.file.file, path, entry, schedObject,
                    context->section ? context->section->session : 0);
}

BOOL CalUnbookResource(HWND window, CalSaveContext* context, const char* path, BackRecord reference, BackRecord) {
    ResourceBook book;
    if (!OpenResource(window, context, path, &book)) return FALSE;
    if (!Usable(reference)) return TRUE;
    RecordRef booking(CalFindResourceBooking(book.table.table, reference));
    if (booking.record == -1) return FALSE;
    // No copy in the book counts as success, so cancelling a second time does no harm.
    if (!booking.record) return TRUE;
    if (BackRecLock(booking.record) != 1) return FALSE;
    return BackRecDelete(booking.record);
}

BOOL CalBookResources(HWND window, BackRecord entry, BackRecord reference, INT_PTR schedObject,
                      CalSaveContext* context) {
    // The reference is what finds an earlier copy, and the entry supplies the new times or the
    // content. Callers may pass one record as both, as the notice-mode writers do.
    return ForEachResource(schedObject, true, [&](const char* path) {
        return CalBookResource(window, context, path, reference, entry, schedObject) != FALSE;
    });
}

BOOL CalUnbookResources(HWND window, BackRecord entry, BackRecord reference, INT_PTR schedObject,
                        CalSaveContext* context) {
    // Excluded attendees are not skipped here as they are when booking: one excluded since then
    // may still hold a copy that has to go.
    return ForEachResource(schedObject, false, [&](const char* path) {
        return CalUnbookResource(window, context, path, reference, entry) != FALSE;
    });
}
