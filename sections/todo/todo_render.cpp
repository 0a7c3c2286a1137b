// A task as others ask for it (5453): its subject, the one-line text Find lists and delete
// prompts show, clipboard data in the section's composition lists or as a calendar object,
// the copy text another section makes an entry from, and its subject with the date it goes
// by. Every text handed back fits the caller's buffer.
#include "todo.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "app_state.h"
#include "cached_strings_res.h"
#include "book/book.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/calobj/calobj.h"
#include "section_class.h"
#include "todo_res.h"
#include "tsutil.h"

namespace {

enum Kind { kSubjectText = 1, kFindText = 2, kClipboard = 3, kCopyText = 4, kSubjectAndDate = 5 };
const uint16_t kLongDate = UTIL_DATE_LONG;
const uint16_t kShortDate = UTIL_DATE_SHORT;
const int16_t kEndLine = RECORD_TEXT_END_LINE;
const int16_t kLabelFirst = RECORD_TEXT_LABEL_FIRST;
// Labels given by string id name the resource library, which the rows hold by address.
HMODULE g_labels = nullptr;
// Returns the address of the global, not its value: rows built earlier keep that address and so
// see the module stored by the latest call.
const HMODULE* Labels() {
    g_labels = UtilGetResourceModule();
    return &g_labels;
}
// Carries a string id in a pointer field. Such a label is a number and must not be read as text;
// it is meaningful only beside the module address in the same row.
#define TODO_LABEL(id) ((const char*)(uintptr_t)(id))

const int kPriority = TODO_FIELD_PRIORITY, kStart = TODO_FIELD_START, kDue = TODO_FIELD_DUE,
          kSubject = TODO_FIELD_SUBJECT, kCategories = TODO_FIELD_CATEGORIES, kCostCode = TODO_FIELD_COST_CODE,
          kCostRate = TODO_FIELD_COST_RATE, kCompletion = TODO_FIELD_COMPLETION;

// The row tables carry the resource module's address, which is only known at run time: they
// are made once on first use.
struct Lists {
    // The array sizes are fixed here. Adding a row to a table means raising its size, and leaving
    // a size too large would pass zeroed rows on, since Table counts the whole array.
    RecordTextField oneLine[4];
    RecordTextField full[8];
    RecordTextField subject[1];
    RecordTextField calendarObject[1];
    RecordTextField entryDates[5];
    // Serves two clipboard indexes, 5 and 6, and also the copy text of kCopyText.
    RecordTextField dates[2];
    RecordTextField find[3];
};

const Lists& TheLists() {
    static Lists lists;
    static bool made = false;
    // The rows name the module through its address: it is brought up to date on every use, as
    // the resource library may have been loaded again for another language.
    const HMODULE* res = Labels();
    // The early return must stay below the Labels call, or a reloaded resource library would leave
    // the rows with the old module.
    if (made) return lists;
    // Filled by position, so the groups must follow the member order of Lists, and the rows within
    // a group the order of the text.
    lists = Lists{
        {{kPriority, 0, nullptr, " - ", 0, TodoFieldText},
         {kStart, kLongDate, nullptr, " - ", 0, nullptr},
         {kDue, kLongDate, nullptr, " - ", 0, nullptr},
         {kSubject, 0, nullptr, nullptr, 0, nullptr}},
        {{kCategories, 0, nullptr, nullptr, kEndLine, nullptr},
         {kPriority, 0, nullptr, " - ", 0, TodoFieldText},
         {kStart, kLongDate, nullptr, " - ", 0, nullptr},
         {kDue, kLongDate, nullptr, " - ", 0, nullptr},
         {kSubject, 0, nullptr, nullptr, 0, nullptr},
         {kCostCode, 0, nullptr, nullptr, kEndLine, nullptr},
         {kCostRate, 0, nullptr, nullptr, kEndLine, nullptr},
         {kCompletion, kLongDate, res, TODO_LABEL(IDS_TODO_COMPLETED_LABEL), kLabelFirst, TodoFieldText}},
        {{kSubject, 0, nullptr, nullptr, 0, nullptr}},
        {{0, 0, nullptr, nullptr, RECORD_TEXT_NO_FIELD, TodoCalendarObjectText}},
        {{kStart, kLongDate, res, TODO_LABEL(IDS_TODO_START_LABEL), 0, TodoFieldText},
         {kDue, kLongDate, nullptr, nullptr, kEndLine, TodoFieldText},
         {kSubject, 0, nullptr, nullptr, kEndLine, nullptr},
         {kPriority, 0, nullptr, nullptr, kEndLine, TodoFieldText},
         {kCompletion, kLongDate, res, TODO_LABEL(IDS_TODO_COMPLETED_LABEL), kLabelFirst, TodoFieldText}},
        {{kStart, kLongDate, res, TODO_LABEL(IDS_TODO_START_LABEL), 0, TodoFieldText},
         {kDue, kLongDate, nullptr, nullptr, 0, TodoFieldText}},
        // The dates come after the subject: each label stands before its date.
        {{kSubject, 0, nullptr, nullptr, 0, nullptr},
         {kDue, kShortDate, res, TODO_LABEL(IDS_TODO_DUE_LABEL), kLabelFirst, TodoFieldText},
         {kStart, kShortDate, nullptr, " - ", kLabelFirst, TodoStartIfNoDue}},
    };
    made = true;
    return lists;
}

// Borrows its rows from the static Lists, so it can be copied freely and owns nothing.
struct RowTable {
    const RecordTextField* rows;
    int count;
};
// Takes the count from the array type, so it cannot drift from the table's size.
template <size_t N>
RowTable Table(const RecordTextField (&rows)[N]) {
    return {rows, (int)N};
}

// Lists 0 to 6 of the clipboard by format index; 3 is the calendar object.
bool ClipboardTable(uintptr_t index, RowTable* out) {
    const Lists& l = TheLists();
    const RowTable tables[] = {Table(l.oneLine), Table(l.full),  Table(l.subject), Table(l.calendarObject),
                               Table(l.entryDates), Table(l.dates), Table(l.dates)};
    // Indexes 0 to 6 are valid; for 7 and up the output is left alone and the caller passes the
    // request on.
    if (index >= sizeof tables / sizeof tables[0]) return false;
    *out = tables[index];
    return true;
}

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The three helpers fix the use of the reserved words: 0 takes the resulting block, 1 holds the
// format index and 2 the clipboard format.
void SetDataOut(EntryTextRequest* request, HGLOBAL block) { request->reserved[0] = (uintptr_t)block; }
uintptr_t FormatIndex(const EntryTextRequest* request) { return request->reserved[1]; }
UINT ClipboardFormat(const EntryTextRequest* request) { return (UINT)request->reserved[2]; }

bool IsCalendarFormat(UINT format) {
    // Without this test a request with no format would match a calendar format whose stored id is
    // still 0.
    if (!format) return false;
    return format == g_App.ClipboardFormats[APP_CF_VCALENDAR] || format == g_App.ClipboardFormats[APP_CF_ICALENDAR10] ||
           format == g_App.ClipboardFormats[APP_CF_ICALENDAR20];
}

// Copies the value out, so the result does not depend on the field's storage. When the field is
// missing, the output keeps what the caller put there.
bool ReadDate(BackRecord task, int field, TesDateTime* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

bool ReadInt(BackRecord task, int field, int32_t* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// A text in a new moveable block the renderer takes over; 0 on failure.
int GiveText(const char* text, HGLOBAL* out) {
    // Includes the closing zero: "High" takes 5 bytes.
    const SIZE_T size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (int)size);
        return 0;
    }
    // Should the lock fail, the block is still valid and, being zero-filled, reads as an empty
    // text.
    if (char* bytes = (char*)GlobalLock(block)) {
        memcpy(bytes, text, size);
        GlobalUnlock(block);
    }
    *out = block;
    // Tells the renderer that the text is in the output block. The row callbacks share these
    // codes: 0 for failure, 1 for nothing to show, 2 for the field's usual text.
    return 3;
}

int GiveString(UINT id, HGLOBAL* out) {
    char text[TODO_TEXT_SIZE] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, (int)sizeof text) <= 0) {
        UtilRaiseError(41, (int)id);
        return 0;
    }
    return GiveText(text, out);
}

// The section class's word for one task.
std::string EntryWord(SectionInstance* section) {
    // The class's own word wins; a missing section, class or word falls back to the resource noun.
    const SectionClass* kind = section ? section->sectionClass : nullptr;
    if (kind && kind->kindText && *kind->kindText) return kind->kindText;
    char word[TODO_TEXT_SIZE] = "";
    LoadStringA(UtilGetResourceModule(), IDS_TODO_NOUN, word, (int)sizeof word);
    return word;
}

// Replaces each character singly, so the length stays the same and "\r\n" becomes two spaces.
std::string Flatten(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The rows' text; false on failure.
bool RenderText(HWND window, EntryTextRequest* request, BackRecord task, const RowTable& table, std::string* out) {
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, task, nullptr, table.rows, table.count);
    if (!block) return false;
    if (const char* text = (const char*)GlobalLock(block)) {
        *out = text;
        GlobalUnlock(block);
    }
    // GlobalFree returns null on success, so a non-null result is the error. The text has already
    // been copied out by then.
    if (GlobalFree(block)) {
        UtilRaiseError(37, "GlobalFree");
        return false;
    }
    return true;
}

// Unlike RenderText it does not free the block: the request carries it to the caller with its
// size.
int RenderToRequest(HWND window, EntryTextRequest* request, BackRecord task, const RowTable& table) {
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(window, request, task, &size, table.rows, table.count);
    if (!block) return PUMP_FAIL;
    SetDataOut(request, block);
    request->size = size;
    return PUMP_HANDLED;
}

int RenderClipboard(HWND window, EntryTextRequest* request, SectionInstance* section, BackRecord task) {
    const UINT format = ClipboardFormat(request);
    // Tested before the index, which is not looked at for calendar formats.
    if (IsCalendarFormat(format)) {
        DWORD bytes = 0;
        HGLOBAL block = ExpWriteEntryObject(0, section, task, &bytes, format);
        // No block and no pending error means that there was nothing to write, so the request
        // passes on instead of failing.
        if (!block) return UtilIsErrorPending() ? PUMP_FAIL : PUMP_CONTINUE;
        SetDataOut(request, block);
        request->size = (int)bytes;
        return PUMP_HANDLED;
    }
    RowTable table{};
    if (!ClipboardTable(FormatIndex(request), &table)) return PUMP_CONTINUE;
    return RenderToRequest(window, request, task, table);
}

int RenderFindText(HWND window, EntryTextRequest* request, SectionInstance* section, BackRecord task) {
    std::string text;
    if (!RenderText(window, request, task, Table(TheLists().find), &text)) return PUMP_FAIL;
    text = Flatten(text);
    // Gives a task without any find text a visible name in lists and prompts.
    if (text.empty()) text = EntryWord(section);
    TodoCutFindText(text.c_str(), request->text, request->size);
    return PUMP_HANDLED;
}

int RenderSubjectAndDate(EntryTextRequest* request, SectionInstance* section, BackRecord task) {
    const char* subject = (const char*)BackFieldGet(task, kSubject, nullptr);
    std::string text = Flatten(subject ? subject : "");
    if (text.empty()) text = EntryWord(section);
    if (request->text && request->size > 0) lstrcpynA(request->text, text.c_str(), request->size);
    TesDateTime due{}, start{};
    // A date field can hold a marker in place of a real date, so reading it is not enough. With a
    // marker as due date and a real start date, the start is given; with neither, the date is
    // cleared.
    if (ReadDate(task, kDue, &due) && !TodoIsDateMarker(&due)) {
        request->when = due;
    } else if (ReadDate(task, kStart, &start) && !TodoIsDateMarker(&start)) {
        request->when = start;
    } else {
        UtilClearDateTime(&request->when);
    }
    return PUMP_HANDLED;
}

}  // namespace

void TodoCutFindText(const char* text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    std::string flat = Flatten(text ? text : "");
    const size_t kLongBuffer = 43, kLongText = 40, kKept = 39;
    // Dots are added only if they fit: 39 characters, 3 dots and the closing zero make 43 bytes. A
    // text of 40 stays whole, one of 41 becomes 42 with its dots, and a buffer of 43 or less gets
    // a plain cut.
    if ((size_t)size > kLongBuffer && flat.size() > kLongText) {
        flat.resize(kKept);
        flat.append(3, '.');
    }
    // A smaller buffer takes what fits.
    lstrcpynA(buffer, flat.c_str(), size);
}

// Row callback that decides per field whether to show nothing, leave the field to its usual
// formatting or supply a text of its own.
int TodoFieldText(HWND, void*, int, BackRecord task, const RecordTextField* row, HGLOBAL* out) {
    if (!row) return 0;
    switch (row->fieldId) {
    case TODO_FIELD_START:
    case TODO_FIELD_DUE: {
        TesDateTime date{};
        if (!ReadDate(task, row->fieldId, &date)) return 0;
        // A marker shows nothing; a real date is formatted by the row's own date style.
        return TodoIsDateMarker(&date) ? 1 : 2;
    }
    case TODO_FIELD_PRIORITY: {
        int32_t priority = 0;
        if (!ReadInt(task, TODO_FIELD_PRIORITY, &priority)) return 0;
        // A stored value outside the known range, such as 7 or -1, is shown as "none" and keeps
        // the string id within its block.
        if (priority < 0 || priority > TODO_PRIORITY_NONE) priority = TODO_PRIORITY_NONE;
        return GiveString(IDS_TODO_PRIORITY_0 + (UINT)priority, out);
    }
    case TODO_FIELD_COMPLETION: {
        int32_t status = 0;
        if (!ReadInt(task, TODO_FIELD_STATUS, &status)) return 0;
        // The status decides, not the completion date: a date left in a task that is not completed
        // is not shown.
        return status == TODO_STATUS_COMPLETED ? 2 : 1;
    }
    case TODO_FIELD_STATUS: {
        int32_t status = 0;
        if (!ReadInt(task, TODO_FIELD_STATUS, &status)) return 0;
        if (status < 0 || status > TODO_STATUS_COMPLETED || status == TODO_STATUS_MISSING) return 1;
        // The string ids have to follow the order of the status values, starting at overdue for 0.
        return GiveString(IDS_TODO_STATUS_OVERDUE + (UINT)status, out);
    }
    default: UtilRaiseError(1, "TodoFieldText: a field without a text of its own"); return 0;
    }
}

// Shows the start only when it is a real date and the due date is a marker, so the find text
// carries at most one of the two. A task lacking either field counts as a failure.
int TodoStartIfNoDue(HWND, void*, int, BackRecord task, const RecordTextField*, HGLOBAL*) {
    TesDateTime start{}, due{};
    if (!ReadDate(task, TODO_FIELD_START, &start) || !ReadDate(task, TODO_FIELD_DUE, &due)) return 0;
    if (TodoIsDateMarker(&start)) return 1;
    // The start stands in for a missing due date only.
    return TodoIsDateMarker(&due) ? 2 : 1;
}

// The context is the request that was given to BookCopyEntriesToGlobal, from which the section is
// taken. This row writes vCalendar whatever format was asked for.
int TodoCalendarObjectText(HWND, void* context, int, BackRecord task, const RecordTextField*, HGLOBAL* out) {
    auto* request = (EntryTextRequest*)context;
    DWORD bytes = 0;
    HGLOBAL block = ExpWriteEntryObject(0, request ? (SectionInstance*)request->view : nullptr, task, &bytes,
                                        g_App.ClipboardFormats[APP_CF_VCALENDAR]);
    if (!block) return UtilIsErrorPending() ? 0 : 1;
    *out = block;
    return 3;
}

int TodoRenderEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryTextRequest*)msg->lParam;
    // Several sections can receive the same message, so only the one shown in the request answers.
    if (!section || !request || (SectionInstance*)request->view != section) return PUMP_CONTINUE;
    auto task = (BackRecord)request->record;
    // Covers both empty record values, 0 and -1.
    if (task <= 0) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Only the low 16 bits select the kind, so 0x10002 is treated as 2.
        switch ((int)(uint16_t)request->format) {
        case kSubjectText: {
            const char* subject = (const char*)BackFieldGet(task, kSubject, nullptr);
            // The subject goes out as stored, line breaks included, and an absent one gives an
            // empty text; the section's word is not put in its place here.
            if (request->text && request->size > 0) snprintf(request->text, (size_t)request->size, "%s", subject ? subject : "");
            return PUMP_HANDLED;
        }
        case kFindText: return RenderFindText(window, request, section, task);
        case kClipboard: return RenderClipboard(window, request, section, task);
        case kCopyText: return RenderToRequest(window, request, task, Table(TheLists().dates));
        case kSubjectAndDate: return RenderSubjectAndDate(request, section, task);
        default: return PUMP_CONTINUE;
        }
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
