// Helpers the book window offers the sections: name splitting, the calendar page's
// position line, section and file look-ups and the next unselected entry. None keeps
// state beyond the call.
#include "book.h"

#include <string.h>

#include "app_data.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "framework/calendar_state.h"
#include "tsutil.h"
#include "window_helpers_res.h"

namespace {

// Sorts a typed name into parts, works out the numbers for the calendar's position line and
// answers questions about the book window's data. BookSplitFullName trims the text, tests for '@',
// then for a comma, and lets the word count decide which part each word fills. SplitWords only
// points into the caller's text, and Word and Rest copy from there. BookFormatPageDate finds a
// calendar section, has BookPageDateLine turn its view and date into a string id and two numbers,
// and fills in the loaded text.
const int kWordMax = 1023;
const int kMaxWords = 6;

// The caller's buffer needs room for length + 1 bytes, at most 1024: longer text is cut to 1023
// and the ending zero is still written.
void CopyCut(char* out, const char* from, size_t length) {
    if (length > (size_t)kWordMax) length = kWordMax;
    memcpy(out, from, length);
    out[length] = 0;
}

// The words of a name: where each starts, counting stops at the sixth.
struct NameWords {
    const char* start[kMaxWords];
    const char* end; // the end of the text, trailing spaces left off
    int count;
};

// Only the space separates words. "Ann  Lee" gives starts at offsets 0 and 5 and a count of 2.
NameWords SplitWords(const char* text, const char* end) {
    NameWords w{};
    w.end = end;
    const char* p = text;
    while (p < end && w.count < kMaxWords) {
        while (p < end && *p == ' ') ++p;
        // Without this test, spaces before end would be recorded as one more, empty word.
        if (p == end) break;
        w.start[w.count++] = p;
        while (p < end && *p != ' ') ++p;
    }
    return w;
}

// k must be below w.count, since the unused starts are null.
void Word(const NameWords& w, int k, char* out) {
    const char* e = w.start[k];
    while (e < w.end && *e != ' ') ++e;
    CopyCut(out, w.start[k], (size_t)(e - w.start[k]));
}

// Copies from word k to the end with the inner spaces kept, so words beyond the last named part
// are not dropped.
void Rest(const NameWords& w, int k, char* out) { CopyCut(out, w.start[k], (size_t)(w.end - w.start[k])); }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int WeekOf(const TesDateTime& date) {
    int week = 0;
    UtilGetWeekNumber(&date, 1, &week);
    return week;
}

// The number of the year's last week: 31 December (of the next year when the date's
// week 1 already lies in December), stepped back while its week is below 52.
int LastWeek(const TesDateTime& date, int week) {
    TesDateTime end{};
    end.year = (uint16_t)(date.year + (week == 1 && date.month == 12 ? 1 : 0));
    end.month = 12;
    end.day = 31;
    int last = WeekOf(end);
    // The week is tested before the day is moved, so a date already in week 52 or 53 stays put. If
    // 31 December counts as week 1 and 28 December as week 52, three steps back give 52.
    for (int i = 0; last < 52 && i < 7 && UtilAddDays(&end, -1); ++i) last = WeekOf(end);
    return last;
}

}  // namespace

int BookSplitFullName(FullNameParts* parts, const char* text) {
    // Parts that no branch below fills stay empty strings, also for null or blank text.
    memset(parts, 0, sizeof *parts);
    if (!text) return 1;
    while (*text == ' ') ++text;
    const char* end = text + strlen(text);
    while (end > text && end[-1] == ' ') --end;
    if (end == text) return 1;

    // An '@' anywhere makes the whole text the email, even when it holds a comma too, because this
    // test comes first.
    const char* at = (const char*)memchr(text, '@', (size_t)(end - text));
    if (at) {
        CopyCut(parts->email, text, (size_t)(end - text));
        return 1;
    }

    const char* comma = (const char*)memchr(text, ',', (size_t)(end - text));
    if (comma) {
        const char* lastEnd = comma;
        while (lastEnd > text && lastEnd[-1] == ' ') --lastEnd;
        CopyCut(parts->last, text, (size_t)(lastEnd - text));
        const char* after = comma + 1;
        while (after < end && *after == ' ') ++after;
        // "Lee," ends here with only the last name. Going on would give a count of 0, and the
        // default case would then copy from null starts.
        if (after == end) return 1;
        NameWords w = SplitWords(after, end);
        switch (w.count) {
            case 1: Rest(w, 0, parts->first); break;
            case 2: Word(w, 0, parts->first); Rest(w, 1, parts->middle); break;
            // "Lee, Ann Mary Jr" gives first Ann, middle Mary and suffix Jr; only a fourth word
            // after the comma makes the first one a title.
            case 3: Word(w, 0, parts->first); Word(w, 1, parts->middle); Rest(w, 2, parts->suffix); break;
            default:
                Word(w, 0, parts->title);
                Word(w, 1, parts->first);
                Word(w, 2, parts->middle);
                Rest(w, 3, parts->suffix);
        }
        return 1;
    }

    NameWords w = SplitWords(text, end);
    switch (w.count) {
        // A single word is taken as the last name here, but as the first name when it follows a
        // comma.
        case 1: Rest(w, 0, parts->last); break;
        case 2: Word(w, 0, parts->first); Rest(w, 1, parts->last); break;
        case 3: Word(w, 0, parts->first); Word(w, 1, parts->middle); Rest(w, 2, parts->last); break;
        case 4:
            Word(w, 0, parts->first);
            Word(w, 1, parts->middle);
            Word(w, 2, parts->last);
            Rest(w, 3, parts->suffix);
            break;
        // Five words or more: "Dr Ann Mary Lee Jr MD" gives title Dr, first Ann, middle Mary, last
        // Lee and suffix "Jr MD".
        default:
            Word(w, 0, parts->title);
            Word(w, 1, parts->first);
            Word(w, 2, parts->middle);
            Word(w, 3, parts->last);
            Rest(w, 4, parts->suffix);
    }
    return 1;
}

UINT BookPageDateLine(int viewKind, const TesDateTime* date, int* first, int* left) {
    *first = *left = 0;
    // The added 1 makes 1 January day 1. For 1 March 2024 this is 31 + 29 + 1 = 61, which leaves
    // 366 - 61 = 305 days.
    const int n = (int)(UtilDayNumber(date->year, date->month, date->day) - UtilDayNumber(date->year, 1, 1)) + 1;
    const int days = IsLeapYear(date->year) ? 366 : 365;
    switch (viewKind) {
        case 0:
            *first = n;
            return IDS_PAGE_DATE_DAY;
        case 1:
        case 2:
            *first = n;
            *left = days - n;
            // Only a remainder of exactly 1, as on 30 December, takes the singular text; 31
            // December gives 0 and the plural one.
            return *left == 1 ? IDS_PAGE_DATE_DAY_ONE_LEFT : IDS_PAGE_DATE_DAYS_LEFT;
        case 3:
            *first = WeekOf(*date);
            return IDS_PAGE_DATE_WEEK;
        case 4:
        case 5: {
            const int week = WeekOf(*date);
            *first = week;
            *left = LastWeek(*date, week) - week;
            return *left == 1 ? IDS_PAGE_DATE_WEEK_ONE_LEFT : IDS_PAGE_DATE_WEEKS_LEFT;
        }
        case 6:
            *first = date->month;
            *left = 12 - date->month;
            return IDS_PAGE_DATE_MONTH;
        // Id 0 tells the caller that this view has no line; both numbers are then still 0.
        default:
            return 0;
    }
}

int BookFormatPageDate(HWND window, PumpObject*, uintptr_t, char* buffer, int size) {
    // Cleared before anything can fail, so each early return below leaves an empty string. The
    // result is 1 either way and says nothing about success.
    if (size > 0) buffer[0] = 0;
    AppData* app = AppGetData(window);
    if (!app || size <= 0) return 1;
    SectionInstance* section = app->LeftSection;
    const CalendarState* data = CalGetState(section);
    const TesDateTime* date = data ? &data->leftDate : nullptr;
    // The right page is asked only when the left section holds no calendar state and its leafWord
    // is set; the date then comes from rightDate instead of leftDate.
    if (!data && section && section->leafWord && app->RightSection) {
        data = CalGetState(app->RightSection);
        date = data ? &data->rightDate : nullptr;
    }
    if (!data) return 1;
    int first = 0, left = 0;
    const UINT id = BookPageDateLine(data->options.displayMode, date, &first, &left);
    if (!id) return 1;
    char ordinal[32];
    UtilFormatOrdinal(first, ordinal, sizeof ordinal);
    char format[512];
    if (LoadStringA(UtilGetResourceModule(), id, format, sizeof format) <= 0) {
        UtilRaiseError(41, id);
        return 1;
    }
    UtilFormatText(buffer, size, format, ordinal, (uintptr_t)left);
    return 1;
}

SectionInstance* BookFindSectionInstance(HWND window, const void* sectionId) {
    AppData* app = AppGetData(BookGetWindow(window));
    if (!app) return nullptr;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (BackIdCompare(s->storedId, sectionId) == 0) return s;
    return nullptr;
}

// Unlike BookFindSectionInstance, this does not go through BookGetWindow, so it needs the window
// that carries the data itself.
SectionInstance* BookGetLeftSection(HWND window) {
    AppData* app = AppGetData(window);
    return app ? app->LeftSection : nullptr;
}

SectionInstance* BookGetRightSection(HWND window) {
    AppData* app = AppGetData(window);
    return app ? app->RightSection : nullptr;
}

// Answers 1 even when there is no window data, and out is then left untouched.
int BookGetFileRef(HWND window, VIRTUALFILE* out) {
    AppData* app = AppGetData(BookGetWindow(window));
    if (app) AppCopyVirtualFile(out, &app->BookFileName);
    return 1;
}

BOOL BookGetFileFlag(HWND window) {
    AppData* app = AppGetData(BookGetWindow(window));
    return app ? app->UntitledFile : FALSE;
}

// Answers an open record that the caller has to close, 0 when there is none, or -1 on failure.
BackRecord BookNextUnselectedRecord(HWND window, BackRecord record) {
    try {
        BackTable table = BackRecGetTable(record);
        const int index = BackRecGetKind(record);
        const long n = BackRecGetId(record);
        if (!n || !BackRecIsStored(record)) return 0;
        // The search begins at position n itself, not at the one after it.
        for (long position = n;; ++position) {
            BackRecord r = BackRecOpenAt(table, index, position);
            if (!r) return 0;
            // -1 is a failure mark and not a record, so it must be caught before the selection
            // test and the close.
            if (r == (BackRecord)-1) return (BackRecord)-1;
            if (!SelIsEntrySelected(window, (uintptr_t)r)) return r;
            BackRecClose(r, 0);
        }
    } catch (CTesException*) {
        return (BackRecord)-1;
    }
}
