// A call as others ask for it (5453): its note, a one-line description for Find results,
// clipboard text in three row layouts, the texts another section makes an entry from, and a
// short text with the call's start.
#include "calls.h"

#include <string.h>

#include <string>

#include "app_state.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "calls_private.h"
#include "calls_res.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"
#include "tsutil.h"

namespace {

// Answers one request message by kind: the low 16 bits of its format pick title, description,
// clipboard, conversion or short text. Apart from the title, which is the bare note, and the
// calendar formats, each text is rendered by BookCopyEntriesToGlobal from one of the row tables
// below. Title, description and short text are copied into the caller's buffer, while clipboard
// and conversion hand over a global memory block through the request's reserved words.
// CallOnEntryText first checks that the request names its own section and a call, and leaves what
// it does not know to others with PUMP_CONTINUE.
enum Kind { kTitle = 1, kDescription = 2, kClipboard = 3, kConversion = 4, kShort = 5 };
const uint16_t kDateTime = 0x21;
const uint16_t kTimeOnly = 0x20;
const uint16_t kShortDateTime = 0x22;
const int16_t kEndLine = RECORD_TEXT_END_LINE;
const int16_t kBefore = RECORD_TEXT_LABEL_FIRST;
// A description longer than this many characters is cut, when the buffer has room for more
// than the cut text.
const size_t kDescriptionCut = 40;
// The cut text is 39 characters and three dots, 42 in all, or 43 with the terminating null.
const int kDescriptionRoom = 43;

const RecordTextField kText0[] = {
    {CALL_FIELD_START, kDateTime, nullptr, " - ", 0, nullptr},
    {CALL_FIELD_END, kTimeOnly, nullptr, " - ", 0, nullptr},
    {CALL_FIELD_NOTE, 0, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kText1[] = {
    {CALL_FIELD_CATEGORIES, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_START, kDateTime, nullptr, " - ", 0, nullptr},
    {CALL_FIELD_END, kTimeOnly, nullptr, " - ", 0, nullptr},
    {CALL_FIELD_NOTE, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_COST_CODE, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_COST_RATE, 0, nullptr, nullptr, kEndLine, nullptr},
};
const RecordTextField kText2[] = {{CALL_FIELD_NOTE, 0, nullptr, nullptr, 0, nullptr}};
const RecordTextField kConversion0[] = {
    {CALL_FIELD_FIRST_NAME, 0, nullptr, " ", 0, nullptr},
    {CALL_FIELD_LAST_NAME, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_COMPANY, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_NUMBER, 0, nullptr, nullptr, kEndLine, nullptr},
    {CALL_FIELD_NOTE, 0, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kConversion1[] = {
    {CALL_FIELD_FIRST_NAME, 0, nullptr, " ", 0, nullptr},
    {CALL_FIELD_LAST_NAME, 0, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kConversion2[] = {
    {CALL_FIELD_START, kDateTime, nullptr, " ", 0, nullptr},
    {CALL_FIELD_END, kTimeOnly, nullptr, nullptr, kEndLine, CallDurationText},
    {CALL_FIELD_NOTE, 0, nullptr, nullptr, 0, nullptr},
};
const RecordTextField kShort0[] = {{CALL_FIELD_NOTE, 0, nullptr, nullptr, 0, nullptr}};
const RecordTextField kShort1[] = {
    {CALL_FIELD_FIRST_NAME, 0, nullptr, nullptr, 0, nullptr},
    {CALL_FIELD_LAST_NAME, 0, nullptr, " ", kBefore, nullptr},
    {CALL_FIELD_COMPANY, 0, nullptr, " - ", kBefore, nullptr},
};
const RecordTextField kDescriptionRows[] = {
    {CALL_FIELD_FIRST_NAME, 0, nullptr, nullptr, 0, nullptr},
    {CALL_FIELD_LAST_NAME, 0, nullptr, " ", kBefore, nullptr},
    {CALL_FIELD_COMPANY, 0, nullptr, " - ", kBefore, nullptr},
    {CALL_FIELD_START, kShortDateTime, nullptr, " - ", kBefore, nullptr},
};

// Points at one of the static row arrays above and owns nothing.
struct RowTable {
    const RecordTextField* rows;
    int count;
};
// The array comes in by reference, so the count is deduced from it and stays right when a row is
// added: kText0 gives 3.
template <size_t N>
constexpr RowTable Table(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}
// Position is meaning here: the request's index picks the table, so index 1 renders kText1.
// Reordering changes what callers get; the bounds checks follow the array sizes by themselves.
const RowTable kTextTables[] = {Table(kText0), Table(kText1), Table(kText2)};
const RowTable kConversionTables[] = {Table(kConversion0), Table(kConversion1), Table(kConversion2)};
const RowTable kShortTables[] = {Table(kShort0), Table(kShort1)};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The request's words as this section reads them.
void SetDataOut(EntryTextRequest* request, HGLOBAL block) { request->reserved[0] = (uintptr_t)block; }
// Unsigned, so a negative index from the caller turns into a huge one and fails the upper bound
// check alone.
uintptr_t ListIndex(const EntryTextRequest* request) { return request->reserved[1]; }
UINT ClipboardFormat(const EntryTextRequest* request) { return (UINT)request->reserved[2]; }

bool IsCalendarFormat(UINT format) {
    // Zero is refused first, because it would match any entry of ClipboardFormats that is still
    // zero.
    if (!format) return false;
    return format == g_App.ClipboardFormats[APP_CF_VCALENDAR] || format == g_App.ClipboardFormats[APP_CF_ICALENDAR10] ||
           format == g_App.ClipboardFormats[APP_CF_ICALENDAR20];
}

void Flatten(std::string* text) {
    // Replaced one for one, so a CR LF pair becomes two spaces and the length stays the same.
    for (char& c : *text)
        if (c == '\r' || c == '\n') c = ' ';
}

// The rows' text as a string; FALSE when rendering failed.
bool RowsText(HWND window, EntryTextRequest* request, BackRecord call, const RowTable& table, std::string* out) {
    // No size is asked for: the text is read up to its terminating null.
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, call, nullptr, table.rows, table.count);
    if (!block) return false;
    if (const char* text = (const char*)GlobalLock(block)) {
        *out = text;
        // The string already holds its own copy; the locked pointer must not be used after this.
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success and the handle itself on failure.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    return true;
}

// The rows' text in a new block, handed to the request with its size.
int RowsToRequest(HWND window, EntryTextRequest* request, BackRecord call, const RowTable& table) {
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, call, &size, table.rows, table.count);
    if (!block) return PUMP_FAIL;
    // The block is not freed here, unlike in RowsText: whoever reads the request takes it over.
    // When rendering fails, the request is left untouched.
    SetDataOut(request, block);
    request->size = size;
    return PUMP_HANDLED;
}

// Stands in when a call renders to nothing, so that a description or short text still has a word
// in it. The buffer starts empty, so a failed load gives an empty string.
std::string Noun() {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_CALL_NOUN, text, sizeof text);
    return text;
}

int Clipboard(HWND window, EntryTextRequest* request, BackRecord call) {
    const UINT format = ClipboardFormat(request);
    // Tested before the list index, which is not read for a calendar format.
    if (IsCalendarFormat(format)) {
        // The calendar object writer gives no block for a call: nothing goes for that format.
        DWORD bytes = 0;
        HGLOBAL block = ExpWriteEntryObject(0, (SectionInstance*)request->view, call, &bytes, format);
        SetDataOut(request, block);
        request->size = block ? (int)bytes : 0;
        // No block is still an answer, with size 0, as long as no error is pending; only a pending
        // error makes it a failure.
        return block || !UtilIsErrorPending() ? PUMP_HANDLED : PUMP_FAIL;
    }
    const uintptr_t index = ListIndex(request);
    // Checked before rendering, so an unknown index allocates nothing and the message goes on.
    if (index >= sizeof kTextTables / sizeof kTextTables[0]) return PUMP_CONTINUE;
    return RowsToRequest(window, request, call, kTextTables[index]);
}

}  // namespace

// Takes the text by value and returns the changed copy. With room 256, a text of 50 characters
// keeps its first 39 and gets three dots, 42 in all; one of exactly 40 stays whole. With room 43
// or less nothing is cut here.
std::string CallDescriptionCut(std::string text, int room) {
    Flatten(&text);
    if (room > kDescriptionRoom && text.size() > kDescriptionCut) {
        text.resize(kDescriptionCut - 1);
        text.append("...");
    }
    return text;
}

int CallOnEntryText(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto call = (BackRecord)request->record;
    if (call <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Only the low 16 bits count: a format of 0x10002 is still a description.
        switch ((int)(uint16_t)request->format) {
        case kTitle: {
            const char* note = (const char*)BackFieldGet(call, CALL_FIELD_NOTE, nullptr);
            // The note goes out with its line breaks, unlike the description and the short text; a
            // missing note gives an empty title.
            CallCopyText(note ? note : "", request->text, request->size);
            return PUMP_HANDLED;
        }
        case kDescription: {
            std::string text;
            if (!RowsText(window, request, call, Table(kDescriptionRows), &text)) return PUMP_FAIL;
            if (text.empty()) text = Noun();
            CallCopyText(CallDescriptionCut(text, request->size), request->text, request->size);
            return PUMP_HANDLED;
        }
        case kClipboard: return Clipboard(window, request, call);
        case kConversion: {
            const uintptr_t index = ListIndex(request);
            if (index >= sizeof kConversionTables / sizeof kConversionTables[0]) return PUMP_CONTINUE;
            return RowsToRequest(window, request, call, kConversionTables[index]);
        }
        case kShort: {
            const uintptr_t index = ListIndex(request);
            if (index >= sizeof kShortTables / sizeof kShortTables[0]) return PUMP_CONTINUE;
            std::string text;
            if (!RowsText(window, request, call, kShortTables[index], &text)) return PUMP_FAIL;
            if (text.empty()) text = Noun();
            Flatten(&text);
            CallCopyText(text, request->text, request->size);
            // The text is already in the caller's buffer by now, so a call without a start fails
            // with the text written but the time not.
            const void* start = BackFieldGet(call, CALL_FIELD_START, nullptr);
            if (!start) return PUMP_FAIL;
            memcpy(&request->when, start, sizeof request->when);
            return PUMP_HANDLED;
        }
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
