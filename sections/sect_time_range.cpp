// The parser of working-hours texts: "h:mm:ss[ am|pm] - h:mm:ss[ am|pm]", or two such
// ranges separated by ";" (the result spans from the first start to the second end).
#include "sect_options.h"

#include <stdlib.h>
#include <string.h>

namespace {

const char* SkipSpaces(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

// The start of the time whose first colon is `colon`: just after the last space before
// it, never before `floor`.
char* TimeStart(char* floor, char* colon) {
    char* start = colon;
    while (start > floor && start[-1] != ' ') --start;
    return start;
}

// One time "h:mm:ss[ am|pm]" up to the end of the text; -1 when a colon is missing.
int ParseTime(const char* text) {
    const char* first = strchr(text, ':');
    if (!first) return -1;
    int hours = atoi(text);
    const char* minutesText = SkipSpaces(first + 1);
    const char* second = strchr(minutesText, ':');
    if (!second) return -1;
    int minutes = atoi(minutesText);
    const char* rest = second + 1;
    if ((strstr(rest, "pm") || strstr(rest, "PM")) && hours < 12) hours += 12;
    // Twelve o'clock in the morning is the first hour of the day.
    else if ((strstr(rest, "am") || strstr(rest, "AM")) && hours == 12) hours = 0;
    return minutes + 60 * hours;
}

// The first range of a text without ";": its start and the end after its dash.
// The text is cut at the dash so that the first time does not read the second's suffix.
bool ParseRange(char* text, int* start, int* end, bool wantEnd) {
    char* colon = strchr(text, ':');
    if (!colon) return false;
    char* first = TimeStart(text, colon);
    char* dash = strchr(colon, '-');
    if (!dash) return false;
    *dash = '\0';
    int startMinutes = ParseTime(first);
    if (startMinutes < 0) return false;
    *start = startMinutes;
    if (!wantEnd) return true;
    char* after = dash + 1;
    char* secondColon = strchr(after, ':');
    if (!secondColon) return false;
    int endMinutes = ParseTime(TimeStart(after, secondColon));
    if (endMinutes < 0) return false;
    *end = endMinutes;
    return true;
}

}  // namespace

int SectParseTimeRange(char* text, int* startMinutes, int* endMinutes) {
    if (!text || !startMinutes || !endMinutes) return 0;
    char* semicolon = strchr(text, ';');
    if (!semicolon) return ParseRange(text, startMinutes, endMinutes, true) ? 1 : 0;

    *semicolon = '\0';
    if (!ParseRange(text, startMinutes, endMinutes, false)) return 0;
    char* dash = strchr(semicolon + 1, '-');
    if (!dash) return 0;
    int endMinutes2 = ParseTime(SkipSpaces(dash + 1));
    if (endMinutes2 < 0) return 0;
    *endMinutes = endMinutes2;
    return 1;
}
