// An appointment as others ask for it: its subject, a one-line description (Find results,
// delete prompts), clipboard data in the program's row layouts or as a calendar object, and
// the copy texts another section makes an entry from. Base entries shown in a calendar
// answer with their own text.
#include "calendar.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "app_state.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "calendar_res.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"
#include "tsutil.h"

namespace {

// Answers requests for one entry's text or data by filling in the request itself. CalRenderEntry
// accepts a request only when it names this calendar and a positive record, sends records of the
// base table to CalRenderNoticeEntry, and picks the form for the rest by the low word of the
// format. Short texts go into the caller's buffer through CopyFlat or CopyPlain. Clipboard and
// copy kinds yield a global memory block, built from a row table or by the calendar object writer,
// whose handle and size are put in the request.
enum Field { kCategories = 3, kStart = 7, kEnd = 8, kSubject = 9, kCostCode = 12, kCostRate = 13 };
enum Kind { kSubjectText = 1, kOneLine = 2, kClipboard = 3, kCopyText = 4, kSubjectAndStart = 5 };
const UINT kEntryWord = 70;  // the section class's word for one appointment
const uint16_t kDateTime = UTIL_DATE_LONG | UTIL_TIME_SHORT;
const uint16_t kTimeOnly = UTIL_TIME_SHORT;
const int16_t kEndLine = RECORD_TEXT_END_LINE;
const int16_t kNoField = RECORD_TEXT_NO_FIELD;

int WriteVCalendar(HWND, void*, int, BackRecord, const RecordTextField*, HGLOBAL*);
int WriteICalendar(HWND, void*, int, BackRecord, const RecordTextField*, HGLOBAL*);

// A: one line.
const RecordTextField kOneLineRows[] = {
    {kStart, kDateTime, nullptr, " - ", 0, nullptr},
    {kEnd, kTimeOnly, nullptr, " - ", 0, nullptr},
    {kSubject, 0, nullptr, nullptr, 0, nullptr},
};
// B: every field a person copies.
const RecordTextField kFullRows[] = {
    {kCategories, 0, nullptr, nullptr, kEndLine, nullptr},
    {kStart, kDateTime, nullptr, " - ", 0, nullptr},
    {kEnd, kTimeOnly, nullptr, " - ", 0, nullptr},
    {kSubject, 0, nullptr, nullptr, kEndLine, nullptr},
    {kCostCode, 0, nullptr, nullptr, kEndLine, nullptr},
    {kCostRate, 0, nullptr, nullptr, kEndLine, nullptr},
};
// C: the subject.
const RecordTextField kSubjectRows[] = {{kSubject, 0, nullptr, nullptr, 0, nullptr}};
// D and E: calendar objects.
const RecordTextField kVCalendarRows[] = {{0, 0, nullptr, nullptr, kNoField, WriteVCalendar}};
// The row names no field, so the callback supplies the whole output and finds what it needs
// through the record and the context.
const RecordTextField kICalendarRows[] = {{0, 0, nullptr, nullptr, kNoField, WriteICalendar}};
// F: start, length in minutes, subject, for another section's entry made from this one.
const RecordTextField kCopyRows[] = {
    {kStart, kDateTime, nullptr, " ", 0, nullptr},
    {kEnd, kTimeOnly, nullptr, nullptr, kEndLine, CalEntryDurationText},
    {kSubject, 0, nullptr, nullptr, kEndLine, nullptr},
};
// G: the start.
const RecordTextField kStartRows[] = {{kStart, kDateTime, nullptr, nullptr, 0, nullptr}};

// Base entries: their text is field 8.
const RecordTextField kNoticeTextRows[] = {{kEnd, 0, nullptr, nullptr, 0, nullptr}};
// In base entries field 8 holds text rather than an end time, which is why these rows give it no
// date format and why ordinary rows must not be used on them.
const RecordTextField kNoticeFullRows[] = {
    {kCategories, 0, nullptr, nullptr, kEndLine, nullptr},
    {kEnd, 0, nullptr, nullptr, 0, nullptr},
};

// Keeps a row array together with its length, so that tables of different lengths can sit in one
// array and be chosen by index.
struct RowTable {
    const RecordTextField* rows;
    int count;
};
// Takes the length from the array's type, so adding a row to a table needs no count changed
// elsewhere.
template <size_t N>
constexpr RowTable Table(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}

// The position is the index a request carries: 0 gives the one line, 2 the subject, 4 the
// iCalendar object. Inserting a table anywhere but at the end changes what existing callers
// receive.
const RowTable kClipboardTables[] = {Table(kOneLineRows), Table(kFullRows), Table(kSubjectRows),
                                     Table(kVCalendarRows), Table(kICalendarRows)};
// Indexes 1 and 2 both give the start alone; the repeated table keeps index 2 valid.
const RowTable kCopyTables[] = {Table(kCopyRows), Table(kStartRows), Table(kStartRows)};
// There are three tables here against five for ordinary appointments, so indexes 3 and 4, the
// calendar objects, end in PUMP_CONTINUE for a base entry.
const RowTable kNoticeClipboardTables[] = {Table(kNoticeTextRows), Table(kNoticeFullRows), Table(kNoticeTextRows)};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The request's words as this section reads them.
void SetDataOut(EntryTextRequest* request, HGLOBAL block) { request->reserved[0] = (uintptr_t)block; }
// Words 1 and 2 are input and word 0 is output, so storing the block leaves the index and the
// format readable.
uintptr_t FormatIndex(const EntryTextRequest* request) { return request->reserved[1]; }
UINT ClipboardFormat(const EntryTextRequest* request) { return (UINT)request->reserved[2]; }

bool IsCalendarFormat(UINT format) {
    // Zero is refused before the comparison, since it would otherwise match a format slot that is
    // itself zero.
    if (!format) return false;
    return format == g_App.ClipboardFormats[APP_CF_VCALENDAR] || format == g_App.ClipboardFormats[APP_CF_ICALENDAR10] ||
           format == g_App.ClipboardFormats[APP_CF_ICALENDAR20];
}

// A missing field becomes an empty string, so callers need no null test; the result is a copy that
// does not depend on the field's storage.
std::string TextOf(BackRecord record, int field) {
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

// Into the request's buffer: cut with "..." when too long, line breaks as blanks.
void CopyFlat(EntryTextRequest* request, std::string text) {
    if (!request->text || request->size <= 0) return;
    // Each character is replaced singly, so a CR LF pair becomes two blanks and the length stays
    // the same.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    const size_t room = (size_t)request->size - 1;
    // One byte is kept for the terminator. With a size of 10, room is 9, and a text of 12
    // characters becomes its first 6 plus the dots. With a size of 3, room is 2, too little for
    // dots, so the text is simply cut.
    if (text.size() > room) text = room >= 3 ? text.substr(0, room - 3) + "..." : text.substr(0, room);
    memcpy(request->text, text.c_str(), text.size() + 1);
}

// Unlike CopyFlat this keeps line breaks and cuts without dots; lstrcpynA ends the text with a
// null within the given size.
void CopyPlain(EntryTextRequest* request, const std::string& text) {
    if (request->text && request->size > 0) lstrcpynA(request->text, text.c_str(), request->size);
}

// Leaves the output untouched and returns false when the record has no start.
bool ReadStart(BackRecord record, TesDateTime* out) {
    const void* value = BackFieldGet(record, kStart, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// The rows' text in a new block, handed to the request with its size.
int RenderToRequest(HWND window, EntryTextRequest* request, BackRecord record, const RowTable& table) {
    int size = 0;
    // The request goes along as the context, which is what the row callbacks cast back to read the
    // view and the clipboard format.
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, table.rows, table.count);
    if (!block) return PUMP_FAIL;
    // From here the block belongs to the request and is not freed here; on the failure path above,
    // the request keeps its old words.
    SetDataOut(request, block);
    request->size = size;
    return PUMP_HANDLED;
}

// The one-line text through table A; the entry word when the rows give nothing.
bool OneLineText(HWND window, EntryTextRequest* request, BackRecord record, std::string* out) {
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, nullptr, kOneLineRows,
                                            (int)(sizeof kOneLineRows / sizeof kOneLineRows[0]));
    if (!block) return false;
    // If the lock fails, the output stays empty and the entry word below is used instead.
    if (const char* text = (const char*)GlobalLock(block)) {
        *out = text;
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success, so a handle coming back means the block was not freed.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    if (out->empty()) {
        char* word = AppLoadString(UtilGetResourceModule(), kEntryWord);
        if (!word) return false;
        *out = word;
        LocalFree(word);
    }
    return true;
}

// Shared by the two row callbacks. It returns 3 when a block was made, as CalEntryDurationText
// does, and 0 when none was.
int WriteObject(BackRecord record, void* context, UINT format, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    DWORD bytes = 0;
    *out = ExpWriteEntryObject(0, request ? (SectionInstance*)request->view : nullptr, record, &bytes, format);
    return *out ? 3 : 0;
}

int WriteVCalendar(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    return WriteObject(record, context, g_App.ClipboardFormats[APP_CF_VCALENDAR], out);
}

// This always writes the 2.0 form; the 1.0 form can only be had by asking for that clipboard
// format directly in RenderClipboard.
int WriteICalendar(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    return WriteObject(record, context, g_App.ClipboardFormats[APP_CF_ICALENDAR20], out);
}

int RenderClipboard(HWND window, EntryTextRequest* request, BackRecord record) {
    const UINT format = ClipboardFormat(request);
    // A calendar format is settled before the index is looked at, so the index has no effect in
    // that case.
    if (IsCalendarFormat(format)) {
        DWORD bytes = 0;
        HGLOBAL block = ExpWriteEntryObject(0, (SectionInstance*)request->view, record, &bytes, format);
        if (!block) return PUMP_FAIL;
        SetDataOut(request, block);
        request->size = (int)bytes;
        return PUMP_HANDLED;
    }
    const uintptr_t index = FormatIndex(request);
    // The index is unsigned, so this one upper bound covers every bad value.
    if (index >= sizeof kClipboardTables / sizeof kClipboardTables[0]) return PUMP_CONTINUE;
    return RenderToRequest(window, request, record, kClipboardTables[index]);
}

}  // namespace

// Row callback that gives the length in minutes. It reads both start and end from the record
// itself, whatever field its row names.
int CalEntryDurationText(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    const UINT format = request ? ClipboardFormat(request) : 0;
    // A format of zero, or no request at all, counts as text.
    if (format != 0 && format != CF_TEXT) {
        UtilRaiseError(1, "CalEntryDurationText: a text format only");
        return 0;
    }
    TesDateTime start = {}, end = {};
    const void* a = BackFieldGet(record, kStart, nullptr);
    const void* b = BackFieldGet(record, kEnd, nullptr);
    if (!a || !b) return 0;
    memcpy(&start, a, sizeof start);
    memcpy(&end, b, sizeof end);
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    if (!UtilDateTimeDifference(&start, &end, &days, &hours, &minutes, &seconds)) return 0;
    // Room enough for any long, which on Windows has at most ten digits and a sign.
    const SIZE_T size = 20;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(3, (int)size);
        return 0;
    }
    char* text = (char*)GlobalLock(block);
    if (text) {
        // The parts are joined into whole minutes and seconds are dropped: 1 day, 2 hours and 15
        // minutes give 1440 + 120 + 15 = 1575.
        snprintf(text, size, "%ld", (long)days * 1440 + (long)hours * 60 + minutes);
        GlobalUnlock(block);
    }
    *out = block;
    return 3;
}

int CalRenderNoticeEntry(HWND window, EntryTextRequest* request) {
    auto record = (BackRecord)request->record;
    const int kind = (int)(uint16_t)request->format;
    switch (kind) {
    case kClipboard: {
        const uintptr_t index = FormatIndex(request);
        if (index >= sizeof kNoticeClipboardTables / sizeof kNoticeClipboardTables[0]) return PUMP_CONTINUE;
        return RenderToRequest(window, request, record, kNoticeClipboardTables[index]);
    }
    // The copy kind ignores the index for a base entry, which has just this one text to give.
    case kCopyText: return RenderToRequest(window, request, record, Table(kNoticeTextRows));
    case kSubjectText:
    case kOneLine:
    case kSubjectAndStart: {
        std::string text = TextOf(record, kEnd);
        // An entry without text still answers, with a stock phrase from the resources.
        if (text.empty()) {
            char* none = AppLoadString(UtilGetResourceModule(), IDS_CAL_NOTICE_NO_TEXT);
            if (!none) {
                UtilRaiseError(41, IDS_CAL_NOTICE_NO_TEXT);
                return PUMP_FAIL;
            }
            text = none;
            LocalFree(none);
        }
        CopyFlat(request, text);
        // The text is already in the buffer at this point, so a missing start fails the request
        // without undoing that.
        if (kind == kSubjectAndStart && !ReadStart(record, &request->when)) return PUMP_FAIL;
        return PUMP_HANDLED;
    }
    default: return PUMP_CONTINUE;
    }
}

int CalRenderEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* calendar = Own(data);
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!calendar || !request || (SectionInstance*)request->view != calendar) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    if (record <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // This must come before the switch, because the cases below read field 8 as an end time.
        if (BackRecGetTableType(record) == CAL_BASE_ENTRY_TABLE) return CalRenderNoticeEntry(window, request);
        switch ((int)(uint16_t)request->format) {
        case kSubjectText: CopyPlain(request, TextOf(record, kSubject)); return PUMP_HANDLED;
        case kOneLine: {
            std::string text;
            if (!OneLineText(window, request, record, &text)) return PUMP_FAIL;
            CopyFlat(request, text);
            return PUMP_HANDLED;
        }
        case kClipboard: return RenderClipboard(window, request, record);
        case kCopyText: {
            const uintptr_t index = FormatIndex(request);
            if (index >= sizeof kCopyTables / sizeof kCopyTables[0]) return PUMP_CONTINUE;
            return RenderToRequest(window, request, record, kCopyTables[index]);
        }
        case kSubjectAndStart:
            CopyFlat(request, TextOf(record, kSubject));
            // The start travels beside the text in the request's own date field, and a record
            // without one fails the request.
            return ReadStart(record, &request->when) ? PUMP_HANDLED : PUMP_FAIL;
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
