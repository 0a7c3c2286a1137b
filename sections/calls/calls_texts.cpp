// What the Calls section writes about a call: its composed number, its name line and name
// heading, the group key text of the view's sort field, and the duration in minutes. Each
// text is built whole and then cut to the caller's buffer, so a long field never runs past it.
#include "calls.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "book/book.h"
#include "calls_res.h"
#include "tsutil.h"

namespace {

const UINT kEmptyCategory = 1511;

// Returns an owned copy, so callers can read several fields in turn and join them without holding
// on to the record's own pointers.
std::string Field(BackRecord call, int field) {
    // An absent field reads as the empty text.
    const char* text = (const char*)BackFieldGet(call, field, nullptr);
    return text ? text : "";
}

// The buffer starts empty, so a string that fails to load reads as the empty text; one longer than
// 511 characters is cut.
std::string Resource(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Leaves the output untouched when the field is absent, so a caller must test the result before
// using the date.
bool ReadDate(BackRecord call, int field, TesDateTime* out) {
    const void* value = BackFieldGet(call, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// The calling code of a country text: what follows its last "(" up to ")" or the end.
std::string CallingCode(const std::string& country) {
    // Searching from the end lets a name carry brackets of its own: "Congo (Rep.) (242)" gives
    // "242".
    const size_t open = country.rfind('(');
    // A country text not from the dialog's list (an imported call) is the code itself; its
    // own "+" is not doubled.
    if (open == std::string::npos) return country.substr(country[0] == '+' ? 1 : 0);
    const size_t close = country.find(')', open + 1);
    return country.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

}  // namespace

// A cut text still counts as success: "Smith" into a buffer of 5 becomes "Smit" plus its
// terminator and returns TRUE. FALSE means only that there was no room to write at all.
BOOL CallCopyText(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0) return FALSE;
    lstrcpynA(buffer, text.c_str(), size);
    return TRUE;
}

static std::string CallPhoneNumberText(BackRecord call) {
    const void* useCodes = BackFieldGet(call, CALL_FIELD_USE_CODES, nullptr);
    const std::string country = Field(call, CALL_FIELD_COUNTRY);
    const std::string area = Field(call, CALL_FIELD_AREA_CODE);
    std::string text;
    // The area code depends on the country: without the flag or a country text both are left out.
    // With the flag set, "Germany (49)", area "30", number "1234" and extension "5" give "+49 (30)
    // 1234 x 5"; with it clear, "1234 x 5".
    if (useCodes && *(const int32_t*)useCodes != 0 && !country.empty()) {
        text = "+" + CallingCode(country);
        if (!area.empty()) text += " (" + area + ")";
        text += " ";
    }
    text += Field(call, CALL_FIELD_NUMBER);
    const std::string extension = Field(call, CALL_FIELD_EXTENSION);
    if (!extension.empty()) text += " x " + extension;
    return text;
}

BOOL CallFormatPhoneNumber(BackRecord call, char* buffer, int size) {
    // Zero and negative handles stand for no record, and the buffer is emptied so that the caller
    // does not show stale text.
    if (call <= 0) {
        if (buffer && size > 0) buffer[0] = '\0';
        return FALSE;
    }
    return CallCopyText(CallPhoneNumberText(call), buffer, size);
}

std::string CallNameLineText(BackRecord call) {
    const std::string first = Field(call, CALL_FIELD_FIRST_NAME);
    const std::string last = Field(call, CALL_FIELD_LAST_NAME);
    const std::string company = Field(call, CALL_FIELD_COMPANY);
    // Without a last name the company is only a fallback: a first name, if present, stands alone
    // and the company is not added.
    if (last.empty()) return first.empty() ? company : first;
    if (!first.empty() && !company.empty()) return first + " " + last + " - " + company;
    if (!company.empty()) return last + " - " + company;
    return first + " " + last;
}

// The flag is cleared first and set only when the resource text stands in for a name, so a caller
// can tell that placeholder from a real name or company.
std::string CallNameHeadingText(BackRecord call, bool heading, bool* noName) {
    if (noName) *noName = false;
    const std::string first = Field(call, CALL_FIELD_FIRST_NAME);
    const std::string last = Field(call, CALL_FIELD_LAST_NAME);
    if (!first.empty() || !last.empty()) return first + " " + last;
    // The body's name row stays empty; a heading names the group somehow.
    if (!heading) return std::string();
    const std::string company = Field(call, CALL_FIELD_COMPANY);
    if (!company.empty()) return company;
    if (noName) *noName = true;
    return Resource(IDS_CALL_NO_NAME);
}

BOOL CallIsCompleted(BackRecord call, BOOL* completed) {
    const void* value = BackFieldGet(call, CALL_FIELD_COMPLETED, nullptr);
    if (!value) return FALSE;
    *completed = *(const int32_t*)value != 0;
    return TRUE;
}

// Only the category case uses the position. A missing start date or completed flag returns FALSE,
// while absent text fields still succeed with whatever text results.
BOOL CallGroupKeyText(BackRecord call, int sortField, long position, std::string* out) {
    switch (sortField) {
    case CALL_FIELD_CATEGORIES: {
        // A call can hold several categories, and the position picks the one whose group is being
        // named; a missing or empty item takes the resource text instead.
        const char* item = BackFieldGetItem(call, CALL_FIELD_CATEGORIES, position);
        *out = item && *item ? item : Resource(kEmptyCategory);
        return TRUE;
    }
    case CALL_FIELD_START: {
        TesDateTime date{};
        if (!ReadDate(call, CALL_FIELD_START, &date)) return FALSE;
        char formatted[128] = "";
        UtilFormatDate(&date, nullptr, formatted, UTIL_DATE_LONG, (int)sizeof formatted);
        *out = formatted;
        return TRUE;
    }
    case CALL_FIELD_LAST_NAME:
        *out = Field(call, CALL_FIELD_FIRST_NAME) + " " + Field(call, CALL_FIELD_LAST_NAME);
        return TRUE;
    case CALL_FIELD_COMPANY: {
        // The first non-empty field wins, in the order company, last name, first name; if all
        // three are empty, so is the key.
        for (int field : {CALL_FIELD_COMPANY, CALL_FIELD_LAST_NAME, CALL_FIELD_FIRST_NAME}) {
            *out = Field(call, field);
            if (!out->empty()) break;
        }
        return TRUE;
    }
    case CALL_FIELD_COMPLETED: {
        BOOL completed = FALSE;
        if (!CallIsCompleted(call, &completed)) return FALSE;
        *out = Resource(completed ? IDS_CALL_COMPLETED : IDS_CALL_OPEN);
        return TRUE;
    }
    // Any other field is read as a terminated string, so a sort field stored as a date or number
    // needs its own case above.
    default: *out = Field(call, sortField); return TRUE;
    }
}

BOOL CallFieldText(BackRecord call, const CallViewState* state, char* buffer, int size, long position) {
    if (!state || !buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    std::string text;
    if (!CallGroupKeyText(call, state->sortField, position, &text)) return FALSE;
    return CallCopyText(text, buffer, size);
}

// Counts the terminator, so a buffer of this size takes the text from CallFieldText uncut: "Smith"
// gives 6. An empty text gives 1, which keeps it distinct from the -1 of a failure.
int CallFieldTextLength(BackRecord call, const CallViewState* state, long position) {
    if (!state) return -1;
    std::string text;
    if (!CallGroupKeyText(call, state->sortField, position, &text)) return -1;
    return (int)text.size() + 1;
}

// This tests for the same day and gives no ordering: 1 means the call starts on that date, 0
// another date, and -1 that there is nothing to compare. The time of day is ignored.
int CallCompareDate(BackRecord call, const TesDateTime* date) {
    int isDefault = 0;
    const void* value = date ? BackFieldGet(call, CALL_FIELD_START, &isDefault) : nullptr;
    if (!value || isDefault) return -1;
    TesDateTime start{};
    memcpy(&start, value, sizeof start);
    return start.year == date->year && start.month == date->month && start.day == date->day ? 1 : 0;
}

// Seconds are dropped, not rounded: 1 day, 2 hours, 5 minutes and 50 seconds give 1440 + 120 + 5 =
// 1565. The output is written only on success.
BOOL CallDurationMinutes(BackRecord call, long* minutes) {
    TesDateTime start{}, end{};
    if (!ReadDate(call, CALL_FIELD_START, &start) || !ReadDate(call, CALL_FIELD_END, &end)) return FALSE;
    int days = 0, hours = 0, mins = 0, seconds = 0;
    if (!UtilDateTimeDifference(&start, &end, &days, &hours, &mins, &seconds)) return FALSE;
    *minutes = (long)days * 1440L + (long)hours * 60L + (long)mins;
    return TRUE;
}

// Returns 2 for a row it leaves alone, 0 on failure and 3 when the output holds a new block, which
// this function does not free once handed over.
int CallDurationText(HWND, void*, int, BackRecord call, const RecordTextField* row, HGLOBAL* out) {
    // Only the end field reads as the duration; every other row keeps its own text.
    if (!row || row->fieldId != CALL_FIELD_END) return 2;
    long minutes = 0;
    if (!CallDurationMinutes(call, &minutes)) return 0;
    const SIZE_T size = 20;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (int)size);
        return 0;
    }
    // Movable memory has to be locked to get a pointer. Since the block is zeroed, a failed lock
    // still hands back a valid empty string.
    if (char* text = (char*)GlobalLock(block)) {
        snprintf(text, size, "%ld", minutes);
        GlobalUnlock(block);
    }
    *out = block;
    return 3;
}
