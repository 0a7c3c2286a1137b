// An anniversary described for the rest of the program (5453): its subject, a short one-line
// description, clipboard data in the book's text layouts or as calendar objects, and the
// text an entry made from it in another section takes.
#include <string.h>

#include <string>

#include "anniversary_res.h"
#include "ann_private.h"
#include "app_state.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"

namespace {

// Matched against the low 16 bits of the request's format.
enum Kind { kSubjectText = 1, kShort = 2, kClipboard = 3, kCopyText = 4, kSubjectAndDate = 5 };
const int16_t kEndLine = RECORD_TEXT_END_LINE;
const int16_t kNoField = RECORD_TEXT_NO_FIELD;
const size_t kShortRoom = 44;  // a buffer this big cuts a long description with "..."
// A text over 40 characters keeps 39 and gains three dots: 42 characters, which with the
// terminator fit the 44 of kShortRoom.
const size_t kShortLongest = 40;
const size_t kShortKept = 39;

// Declared ahead because kObjectRows needs its address before the body appears.
int WriteCalendarObject(HWND, void*, int, BackRecord, const RecordTextField*, HGLOBAL*);

const RecordTextField kShortRows[] = {
    {ANN_F_SUBJECT, 0, nullptr, " - ", 0, nullptr},
    {ANN_F_START, UTIL_DATE_SHORT, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kDateAndSubjectRows[] = {
    {ANN_F_START, UTIL_DATE_LONG, nullptr, nullptr, kEndLine, nullptr},
    {ANN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kFullRows[] = {
    {ANN_F_CATEGORIES, 0, nullptr, nullptr, kEndLine, nullptr},
    {ANN_F_START, UTIL_DATE_LONG, nullptr, nullptr, kEndLine, nullptr},
    {ANN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr},
    {ANN_F_COST_CODE, 0, nullptr, nullptr, kEndLine, nullptr},
    {ANN_F_COST_RATE, 0, nullptr, nullptr, kEndLine, nullptr},
};
const RecordTextField kSubjectRows[] = {{ANN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}};
// Names no record field; the block comes from the callback.
const RecordTextField kObjectRows[] = {{0, 0, nullptr, nullptr, kNoField, WriteCalendarObject}};
const RecordTextField kDateRows[] = {{ANN_F_START, UTIL_DATE_LONG, nullptr, nullptr, 0, nullptr}};

struct RowTable {
    const RecordTextField* rows;
    int count;
};
// The count is taken from the array itself, so adding a row to a table needs no second change.
template <size_t N>
constexpr RowTable Table(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}

// The request's format index picks the entry, so the order is part of what callers rely on: 0 is
// date and subject, 1 the full text, 2 the subject, 3 the calendar object.
const RowTable kClipboardTables[] = {Table(kDateAndSubjectRows), Table(kFullRows), Table(kSubjectRows),
                                     Table(kObjectRows)};
// Indexed the same way for copied text; 1 and 2 both give the date alone.
const RowTable kCopyTables[] = {Table(kDateAndSubjectRows), Table(kDateRows), Table(kDateRows)};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The request's reserved words carry the result block in 0, the format index in 1 and the
// clipboard format in 2.
void SetDataOut(EntryTextRequest* request, HGLOBAL block) { request->reserved[0] = (uintptr_t)block; }
uintptr_t FormatIndex(const EntryTextRequest* request) { return request->reserved[1]; }
UINT ClipboardFormat(const EntryTextRequest* request) { return (UINT)request->reserved[2]; }

bool IsCalendarFormat(UINT format) {
    // Zero is refused first, as it would otherwise match a table slot that is itself zero.
    if (!format) return false;
    return format == g_App.ClipboardFormats[APP_CF_VCALENDAR] || format == g_App.ClipboardFormats[APP_CF_ICALENDAR10] ||
           format == g_App.ClipboardFormats[APP_CF_ICALENDAR20];
}

// Replaces each character in place, so a CR LF pair becomes two spaces and the length stays the
// same.
std::string Flat(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// lstrcpynA copies at most size - 1 characters and ends the text with a null. Without a buffer
// nothing is copied.
void CopyCut(EntryTextRequest* request, const std::string& text) {
    if (request->text && request->size > 0) lstrcpynA(request->text, text.c_str(), request->size);
}

// Uses the ICALENDAR20 format whatever the request names. Answers 3 with a block and 0 without
// one.
int WriteCalendarObject(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    DWORD bytes = 0;
    *out = ExpWriteEntryObject(0, request ? (SectionInstance*)request->view : nullptr, record, &bytes,
                               g_App.ClipboardFormats[APP_CF_ICALENDAR20]);
    return *out ? 3 : 0;
}

int RenderToRequest(HWND window, EntryTextRequest* request, BackRecord record, const RowTable& table) {
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, table.rows, table.count);
    if (!block) return PUMP_FAIL;
    SetDataOut(request, block);
    // For the text kinds size is the room in the caller's buffer; here it is overwritten with the
    // size of the block. The block is not freed here but handed over through the request.
    request->size = size;
    return PUMP_HANDLED;
}

// The rendered block is only temporary: its text is copied out and the block freed before
// returning.
bool ShortText(HWND window, EntryTextRequest* request, BackRecord record, std::string* out) {
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, nullptr, kShortRows,
                                            (int)(sizeof kShortRows / sizeof kShortRows[0]));
    if (!block) return false;
    if (const char* text = (const char*)GlobalLock(block)) {
        *out = text;
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success, so a handle coming back means failure.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    if (out->empty()) {
        // Without a subject or date the section's name stands for the entry.
        char name[128] = "";
        LoadStringA(UtilGetResourceModule(), IDS_ANN_SECTION_NAME, name, sizeof name);
        *out = name;
    }
    return true;
}

}  // namespace

// Line breaks are flattened first. With a buffer of 44 or more, a text of 50 characters becomes 39
// plus the dots. A smaller buffer size, 0 included, returns the whole text, which CopyCut then
// cuts without dots.
std::string AnnShortDescription(const std::string& text, size_t bufferSize) {
    std::string flat = Flat(text);
    if (bufferSize >= kShortRoom && flat.size() > kShortLongest) {
        flat.resize(kShortKept);
        flat.append("...");
    }
    return flat;
}

int AnnOnDescribeEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryTextRequest*)msg->lParam;
    // A request naming another section is passed on, so that section's own handler can answer it.
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    if (record <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        const char* subject = BackFieldGetText(record, ANN_F_SUBJECT, 0);
        switch ((int)(uint16_t)request->format) {
        case kSubjectText: CopyCut(request, Flat(subject ? subject : "")); return PUMP_HANDLED;
        case kSubjectAndDate: {
            // The subject is copied before the date is looked up, so a failure for a missing date
            // can leave text in the buffer.
            CopyCut(request, Flat(subject ? subject : ""));
            const void* date = BackFieldGet(record, ANN_F_START, nullptr);
            if (!date) return PUMP_FAIL;
            memcpy(&request->when, date, sizeof request->when);
            return PUMP_HANDLED;
        }
        case kShort: {
            std::string text;
            if (!ShortText(window, request, record, &text)) return PUMP_FAIL;
            // A negative size must become 0 here: converted to size_t it would turn huge and pass
            // for a roomy buffer.
            CopyCut(request, AnnShortDescription(text, request->size > 0 ? (size_t)request->size : 0));
            return PUMP_HANDLED;
        }
        case kClipboard: {
            const UINT format = ClipboardFormat(request);
            // A calendar format is decided before the index is looked at, and is written in the
            // very format asked for.
            if (IsCalendarFormat(format)) {
                DWORD bytes = 0;
                HGLOBAL block = ExpWriteEntryObject(0, section, record, &bytes, format);
                if (!block) return PUMP_FAIL;
                SetDataOut(request, block);
                request->size = (int)bytes;
                return PUMP_HANDLED;
            }
            const uintptr_t index = FormatIndex(request);
            // The index is unsigned, so this one test bounds it; a layout beyond the table is
            // passed on, not failed.
            if (index >= sizeof kClipboardTables / sizeof kClipboardTables[0]) return PUMP_CONTINUE;
            return RenderToRequest(window, request, record, kClipboardTables[index]);
        }
        case kCopyText: {
            const uintptr_t index = FormatIndex(request);
            if (index >= sizeof kCopyTables / sizeof kCopyTables[0]) return PUMP_CONTINUE;
            return RenderToRequest(window, request, record, kCopyTables[index]);
        }
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        // Turns an exception into a failed answer, so it does not leave the handler.
        return PUMP_FAIL;
    }
}
