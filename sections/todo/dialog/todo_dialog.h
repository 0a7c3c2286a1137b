// The To Do's task dialog: the modeless dialog that makes and edits one task, the one
// callback through which every task is written, made as an instance or deleted, and the
// appointments made from a task while its dialog is open.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>

#include "sections/todo/todo.h"

// The link between a task and an appointment made from it, the same seen from either side.
#define TODO_LINK_TASK_APPOINTMENT 0x20001u

// Operations of the save callback.
enum { TODO_OP_WRITE = 0, TODO_OP_DELETE = 1, TODO_OP_INSTANCE = 2, TODO_OP_REWRITE = 3 };

// TodoOpenTaskDialog, TodoOnLinkedEntrySaved, TodoSaveEntryCallback, TodoDeleteTask and
// TodoSaveThroughRepeats are declared with the section (todo.h).

// ---- the arithmetic of the dialog, kept out of its window code

// The help topic: 440 for a stored task, 560 for a new one.
int TodoTaskHelpTopic(BOOL isNew);
// The captions of the three named priority radios from a comma list: "&" and the piece,
// cut to fit a 10-byte caption; a missing piece gives "&".
void TodoPriorityCaptions(const char* list, char captions[3][10]);
// The subject of an appointment made from a task: the prefix, the text in double quotes and
// a space.
std::string TodoAppointmentSubject(const char* prefix, const char* text);
// The start and due dates a dated task is stored with: the start day at the working day's
// start, the due day at its end; a start after the due day (by date) makes due the start.
void TodoTaskStoredDates(const TesDateTime& startDay, const TesDateTime& dueDay, const TesDateTime& dayStart,
                         const TesDateTime& dayEnd, TesDateTime* start, TesDateTime* due);
// Whether a picked start or due date moves the due date: true with *due the start's date
// when the due day lies before the start day.
bool TodoDueFollowsStart(const TesDateTime& start, TesDateTime* due);
// Whether Add shows: text typed and a task never stored.
BOOL TodoTaskCanAdd(BOOL textEmpty, BOOL stored);
