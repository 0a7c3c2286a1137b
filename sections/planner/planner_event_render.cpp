// A Planner event described for the rest of the program (5453): its subject, the one-line
// list text, clipboard data in the copy layouts or as a calendar object, the item texts an
// entry made from it elsewhere takes, and Find's text with the event's start.
#include <string.h>

#include <string>

#include "app_state.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"
#include "planner.h"

namespace {

// These numbers arrive in the low 16 bits of the request's format, so they are fixed by the
// senders and cannot be renumbered here alone.
enum Kind { kSubjectText = 1, kListText = 2, kClipboard = 3, kItemText = 4, kFindText = 5 };
const int16_t kEndLine = RECORD_TEXT_END_LINE;
const int16_t kLabelFirst = RECORD_TEXT_LABEL_FIRST;
const uint16_t kLong = UTIL_DATE_LONG, kShort = UTIL_DATE_SHORT, kTime = UTIL_TIME_SHORT,
               kLongAndTime = UTIL_DATE_LONG | UTIL_TIME_SHORT;
const UINT kEntryNoun = 75;
const UINT IDS_PLAN_DATES_LABEL = 3633;
// The three sizes belong together: 39 kept characters, three dots and the closing zero make 43,
// which fits a buffer of 44. A text of exactly 40 characters is left whole.
const size_t kShortRoom = 44;  // a buffer this big cuts a long list text with "..."
const size_t kShortLongest = 40;
const size_t kShortKept = 39;

// Declared ahead because the rows built in TheLists hold the addresses of both functions.
int KindLabel(HWND, void* context, int, BackRecord record, const RecordTextField* row, HGLOBAL* out);
int CalendarObject(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out);

// Labels given by string id name the resource library, which the rows hold by address.
HMODULE g_labels = nullptr;
// The result is a number in a pointer's place, not an address. It may only stand in a row that
// also names the resource library, and must not be read as text.
#define PLAN_LABEL(id) ((const char*)(uintptr_t)(id))

struct Rows {
    const RecordTextField* rows;
    int count;
};
template <size_t N>
Rows Table(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}

// Each array size must equal the number of rows given in TheLists. With a larger size the spare
// rows would be zero-filled, and Table would still count them.
struct Lists {
    RecordTextField list[4];
    RecordTextField find[2];
    RecordTextField layout0[3];
    RecordTextField layout1[6];
    RecordTextField layout2[1];
    RecordTextField layout3[1];
    RecordTextField item0[2];
    RecordTextField item1[3];
    RecordTextField item2[2];
};

const Lists& TheLists() {
    static Lists lists;
    static bool made = false;
    // The resource library may be loaded again for another language: its address is kept fresh.
    g_labels = UtilGetResourceModule();
    if (made) return lists;
    // The rows keep the address of the variable, not the handle in it, so the refresh above
    // reaches rows that were built on an earlier call.
    const HMODULE* res = &g_labels;
    // The groups are matched to the members of Lists by position, so a new or moved member needs
    // the same change here.
    lists = Lists{
        {{PLAN_F_KEY_ID, 0, nullptr, nullptr, 0, KindLabel},
         {PLAN_F_SUBJECT, 0, nullptr, " - ", kLabelFirst, nullptr},
         {PLAN_F_START, kShort, nullptr, " - ", kLabelFirst, nullptr},
         {PLAN_F_END, kShort, nullptr, "-", kLabelFirst, KindLabel}},
        {{PLAN_F_KEY_ID, 0, nullptr, " - ", 0, KindLabel}, {PLAN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}},
        {{PLAN_F_START, kLongAndTime, nullptr, " - ", 0, nullptr},
         {PLAN_F_END, kTime, nullptr, " - ", 0, nullptr},
         {PLAN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}},
        {{PLAN_F_CATEGORIES, 0, nullptr, nullptr, kEndLine, nullptr},
         {PLAN_F_START, kLongAndTime, nullptr, " - ", 0, nullptr},
         {PLAN_F_END, kTime, nullptr, " - ", 0, nullptr},
         {PLAN_F_SUBJECT, 0, nullptr, nullptr, kEndLine, nullptr},
         {PLAN_F_COST_CODE, 0, nullptr, nullptr, kEndLine, nullptr},
         {PLAN_F_COST_RATE, 0, nullptr, nullptr, kEndLine, nullptr}},
        {{PLAN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}},
        {{0, 0, nullptr, nullptr, RECORD_TEXT_NO_FIELD, CalendarObject}},
        {{PLAN_F_KEY_ID, 0, nullptr, nullptr, kEndLine, KindLabel}, {PLAN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}},
        {{PLAN_F_START, kLongAndTime, res, PLAN_LABEL(IDS_PLAN_DATES_LABEL), 0, nullptr},
         {PLAN_F_END, kLongAndTime, nullptr, nullptr, kEndLine, nullptr},
         {PLAN_F_SUBJECT, 0, nullptr, nullptr, 0, nullptr}},
        {{PLAN_F_START, kLong, res, PLAN_LABEL(IDS_PLAN_DATES_LABEL), 0, nullptr},
         {PLAN_F_END, kLong, nullptr, nullptr, 0, nullptr}},
    };
    made = true;
    return lists;
}

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The reserved words carry the data exchange: word 0 takes the finished block out, word 1 brings
// the layout index and word 2 the clipboard format.
void SetDataOut(EntryTextRequest* request, HGLOBAL block) { request->reserved[0] = (uintptr_t)block; }
uintptr_t LayoutIndex(const EntryTextRequest* request) { return request->reserved[1]; }
UINT ClipboardFormat(const EntryTextRequest* request) { return (UINT)request->reserved[2]; }

bool IsCalendarFormat(UINT format) {
    // Zero is refused first, since it would match any table entry that is itself zero.
    if (!format) return false;
    return format == g_App.ClipboardFormats[APP_CF_VCALENDAR] || format == g_App.ClipboardFormats[APP_CF_ICALENDAR10] ||
           format == g_App.ClipboardFormats[APP_CF_ICALENDAR20];
}

// The size includes the closing zero. The block is left unlocked and belongs to whoever receives
// the handle.
HGLOBAL GlobalText(const char* text) {
    const size_t size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) {
        UtilRaiseError(3, (int)size);
        return nullptr;
    }
    memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

// Field 19: the kind's key label; field 8: shown only when the end falls on another day.
int KindLabel(HWND, void* context, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    // For the end field no text is made, only a choice: 2 lets the row appear, 1 leaves it out. An
    // event from 9:00 to 17:00 on one day gives 1, one that ends the next day gives 2.
    if (row->fieldId == PLAN_F_END) {
        const auto* start = (const TesDateTime*)BackFieldGet(record, PLAN_F_START, nullptr);
        const auto* end = (const TesDateTime*)BackFieldGet(record, PLAN_F_END, nullptr);
        if (!start || !end) return 0;
        return UtilCompareDates(start, end) != 0 ? 2 : 1;
    }
    // The context is the request that RenderText or RenderData passed to BookCopyEntriesToGlobal,
    // and its view is the section whose labels apply.
    auto* request = (EntryTextRequest*)context;
    const PlanSectionState* state = request ? PlanGetState((SectionInstance*)request->view) : nullptr;
    const void* kind = BackFieldGet(record, PLAN_F_KEY_ID, nullptr);
    if (!kind) return 0;
    *out = GlobalText(PlanKindLabel(state, *(const int16_t*)kind));
    // A result of 3 goes with a block in *out that holds the row's text.
    return *out ? 3 : 0;
}

// This row writes the APP_CF_VCALENDAR format whatever was asked for; a request that names a
// calendar format is answered in PlanOnRenderEntry before the layouts are looked at.
int CalendarObject(HWND, void* context, int, BackRecord record, const RecordTextField*, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    DWORD bytes = 0;
    *out = ExpWriteEntryObject(0, request ? (SectionInstance*)request->view : nullptr, record, &bytes,
                               g_App.ClipboardFormats[APP_CF_VCALENDAR]);
    return *out ? 3 : 1;
}

// The text is copied into the string and the block freed here, so the caller has no handle to
// release, unlike with RenderData.
bool RenderText(HWND window, EntryTextRequest* request, BackRecord record, const Rows& rows, std::string* out) {
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, nullptr, rows.rows, rows.count);
    if (!block) return false;
    if (const char* text = (const char*)GlobalLock(block)) {
        *out = text;
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success and the handle itself on failure.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    return true;
}

// The block is not freed, because it goes out to the requester. The request's size, a buffer
// length for the text kinds, is here overwritten with the size of the data.
int RenderData(HWND window, EntryTextRequest* request, BackRecord record, const Rows& rows) {
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, record, &size, rows.rows, rows.count);
    if (!block) return PUMP_FAIL;
    SetDataOut(request, block);
    request->size = size;
    return PUMP_HANDLED;
}

void CopyOut(EntryTextRequest* request, const std::string& text) {
    if (request->text && request->size > 0) lstrcpynA(request->text, text.c_str(), request->size);
}

// Each line-end character becomes one space, so a CR LF pair gives two and the length stays the
// same. A text already shortened to fit therefore still fits.
std::string Flat(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

int PlanOnRenderEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->record;
    // The test turns away both 0 and -1, the values that stand for no record.
    if (record <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        const Lists& lists = TheLists();
        switch ((int)(uint16_t)request->format) {
        case kSubjectText: {
            const char* subject = BackFieldGetText(record, PLAN_F_SUBJECT, 0);
            CopyOut(request, subject ? subject : "");
            return PUMP_HANDLED;
        }
        case kListText: {
            std::string text;
            if (!RenderText(window, request, record, Table(lists.list), &text)) return PUMP_FAIL;
            if (text.empty()) text = AppGetCachedString(kEntryNoun);
            // A text of 60 characters becomes 39 plus the dots, 42 in all. With a buffer under 44
            // this step is skipped and CopyOut simply cuts the text at the buffer's end.
            if (request->size >= (int)kShortRoom && text.size() > kShortLongest) {
                text.resize(kShortKept);
                text += "...";
            }
            CopyOut(request, Flat(text));
            return PUMP_HANDLED;
        }
        case kClipboard: {
            const UINT format = ClipboardFormat(request);
            // A calendar format takes precedence over the layout index, which is not read in that
            // case.
            if (IsCalendarFormat(format)) {
                DWORD bytes = 0;
                HGLOBAL block = ExpWriteEntryObject(0, section, record, &bytes, format);
                if (!block) return PUMP_FAIL;
                SetDataOut(request, block);
                request->size = (int)bytes;
                return PUMP_HANDLED;
            }
            // Indexes 0 to 3 are the copy layouts and 4 to 6 the item texts, so index 5 here gives
            // the same rows as index 1 under kItemText. The order is what requesters count on.
            const Rows layouts[] = {Table(lists.layout0), Table(lists.layout1), Table(lists.layout2),
                                    Table(lists.layout3), Table(lists.item0),   Table(lists.item1),
                                    Table(lists.item2)};
            const uintptr_t index = LayoutIndex(request);
            // An index past the table is left unanswered, with the request unchanged, and the
            // message goes on.
            if (index >= sizeof layouts / sizeof layouts[0]) return PUMP_CONTINUE;
            return RenderData(window, request, record, layouts[index]);
        }
        case kItemText: {
            const Rows items[] = {Table(lists.item0), Table(lists.item1), Table(lists.item2)};
            const uintptr_t index = LayoutIndex(request);
            if (index >= sizeof items / sizeof items[0]) return PUMP_CONTINUE;
            return RenderData(window, request, record, items[index]);
        }
        case kFindText: {
            std::string text;
            if (!RenderText(window, request, record, Table(lists.find), &text)) return PUMP_FAIL;
            CopyOut(request, Flat(text));
            // The start is read after the text has been copied out, so when it is missing the call
            // fails although the buffer is already filled.
            const void* date = BackFieldGet(record, PLAN_F_START, nullptr);
            if (!date) return PUMP_FAIL;
            memcpy(&request->when, date, sizeof request->when);
            return PUMP_HANDLED;
        }
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
