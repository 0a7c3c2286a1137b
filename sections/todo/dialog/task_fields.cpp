// The task dialog's arithmetic (captions, dates, the appointment subject) and the small
// readers and writers of task fields it shares with the save.
#include <string.h>

#include "task_dialog_private.h"
#include "todo_dialog_res.h"
#include "tsutil.h"

namespace todo_dlg {

bool HasField(BackRecord record, int field) { return BackFieldGetSize(record, field) > 0; }

// A date that UtilIsValidDate refuses stands for "no date"; the save checks for it before it uses
// a field.
bool IsMarker(const TesDateTime& d) { return !UtilIsValidDate(&d); }

TesDateTime TodayMarker() {
    TesDateTime d{};
    UtilSetToday(&d);
    return d;
}

}  // namespace todo_dlg

namespace {

TesDateTime AtTimeOf(TesDateTime day, const TesDateTime& time) {
    day.hour = time.hour;
    day.minute = time.minute;
    day.second = time.second;
    day.hundredths = 0;
    return day;
}

}  // namespace

int TodoTaskHelpTopic(BOOL isNew) { return isNew ? HELP_ID_TASK_NEW : HELP_ID_TASK_STORED; }

// Cuts a comma-separated list into three captions of "&" and at most 8 characters.
// "High,Important" gives "&High", "&Importan" and a bare "&"; a null list gives three bare "&",
// and a fourth piece is ignored.
void TodoPriorityCaptions(const char* list, char captions[3][10]) {
    const char* at = list ? list : "";
    for (int i = 0; i < 3; ++i) {
        const char* end = strchr(at, ',');
        size_t length = end ? (size_t)(end - at) : strlen(at);
        // "&" and the piece, cut to the caption's 10 bytes with its terminator.
        size_t room = sizeof captions[i] - 2;
        if (length > room) length = room;
        captions[i][0] = '&';
        memcpy(captions[i] + 1, at, length);
        captions[i][1 + length] = '\0';
        at = end ? end + 1 : at + strlen(at);
    }
}

// A null prefix or text counts as empty, so the quotes and the closing space are there in every
// result.
std::string TodoAppointmentSubject(const char* prefix, const char* text) {
    std::string subject = prefix ? prefix : "";
    subject += '"';
    subject += text ? text : "";
    subject += "\" ";
    return subject;
}

void TodoTaskStoredDates(const TesDateTime& startDay, const TesDateTime& dueDay, const TesDateTime& dayStart,
                         const TesDateTime& dayEnd, TesDateTime* start, TesDateTime* due) {
    *start = AtTimeOf(startDay, dayStart);
    *due = AtTimeOf(dueDay, dayEnd);
    // With a day of 8:00 to 17:00, start 10 May and due 8 May both become 10 May 8:00: due takes
    // start's hour as well, not the day's end.
    if (UtilCompareDates(start, due) > 0) *due = *start;
}

// Changes due only when it lies before start, and then to start's day at midnight; true tells the
// caller it moved.
bool TodoDueFollowsStart(const TesDateTime& start, TesDateTime* due) {
    if (UtilCompareDates(due, &start) >= 0) return false;
    TesDateTime moved = start;
    moved.hour = moved.minute = moved.second = moved.hundredths = 0;
    *due = moved;
    return true;
}

BOOL TodoTaskCanAdd(BOOL textEmpty, BOOL stored) { return !textEmpty && !stored; }
