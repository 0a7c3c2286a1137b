// What the task dialog's files share: the state of one open dialog, the list of them, the
// section's options as the dialog reads them, and the steps OK, Add and Cancel run.
#pragma once

#include "todo_dialog.h"
#include "entry/entry_fields.h"

// One appointment made from the task while its dialog is open.
struct TodoMadeAppointment {
    TodoMadeAppointment* prev;
    TodoMadeAppointment* next;
    BackRecord appointment;
};

// One open task dialog, zero-filled, in a list keyed by the dialog window.
struct TodoTaskDialogState {
    TodoTaskDialogState* prev;
    TodoTaskDialogState* next;
    HWND window;
    BackRecord task;
    INT_PTR alarm;
    INT_PTR rule;
    HWND startField;
    HWND dueField;
    HWND completionField;
    const char* linkCaption;
    PumpObject* linkSource;
    SectionInstance* section;
    BOOL wasCompleted;
    BOOL isNew;
    TodoMadeAppointment* made;
    BOOL hadRepeat;
    TesDateTime changeFrom;
    // The dates a blanked field showed, given back when it shows again.
    TesDateTime keptStart;
    TesDateTime keptDue;
    TesDateTime keptCompletion;
};

TodoTaskDialogState** TodoTaskDialogs(void);
// Adds a zeroed state (error 3 when refused), finds one by its window (none for a null
// key), unlinks and frees one (error 69 when it is in no list).
TodoTaskDialogState* TodoTaskListAdd(HWND key);
TodoTaskDialogState* TodoTaskListFind(HWND key);
BOOL TodoTaskListFree(TodoTaskDialogState* state);

INT_PTR CALLBACK TodoTaskDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The book window behind a dialog.
HWND TodoTaskBook(const TodoTaskDialogState* state);

// OK and Add: 0 failed, 1 saved, 2 the repeat services were cancelled.
int TodoTaskDlgSave(TodoTaskDialogState* state);
// The dialog into the task record.
bool TodoTaskDlgStoreFields(TodoTaskDialogState* state);
// A new task: the controls emptied and a new record of the section (also after Add).
bool TodoTaskDlgReset(TodoTaskDialogState* state);
// Links the appointments made while the task was not stored yet, once it is.
bool TodoTaskLinkMadeAppointments(TodoTaskDialogState* state);
void TodoTaskDlgCancel(TodoTaskDialogState* state);
bool TodoTaskDlgMakeAppointment(TodoTaskDialogState* state);
// The first Calendar a task's appointment can go to, or none.
SectionInstance* TodoFindAppointmentCalendar(HWND window);
// A date field's inner date: false when it cannot be read.
bool TodoTaskReadDate(HWND inner, TesDateTime* out);

// ---- the section as the dialog sees it (its options and its pages)
DWORD TodoTaskSectionOptions(SectionInstance* section);
int TodoTaskPriorityStyle(SectionInstance* section);
// The task's status from its dates (0 to 3).
int TodoTaskComputeStatus(BackRecord task);
// Before and after a task is written or deleted: its row height and the pages from its own on.
void TodoTaskPageUpkeep(SectionInstance* section, BackRecord task);
// After a save: the pages are laid out again and counted anew.
void TodoTaskPagesStale(SectionInstance* section, bool reposition);
// The page that holds the task, 0 when not found.
int TodoTaskPageOf(HWND window, SectionInstance* section, BackRecord task);

// Small field readers and writers.
namespace todo_dlg {
inline bool GetDate(BackRecord record, int field, TesDateTime* out) { return EntryFieldGetDate(record, field, out); }
inline bool SetDate(BackRecord record, int field, const TesDateTime& value) {
    return EntryFieldSetDate(record, field, value);
}
inline int GetInt(BackRecord record, int field) { return EntryFieldGetInt(record, field); }
bool HasField(BackRecord record, int field);
inline bool SetIntIfChanged(BackRecord record, int field, int value, bool always = false) {
    return EntryFieldSetIntIfChanged(record, field, value, always);
}
bool IsMarker(const TesDateTime& d);
TesDateTime TodayMarker();
inline bool Usable(INT_PTR h) { return h != 0 && h != -1; }
}  // namespace todo_dlg
