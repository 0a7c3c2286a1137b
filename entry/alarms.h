// Alarms of an open book: the alarm table taken at attach, the minute tick's scan, the
// missed-alarm check at opening, and what an alarm does when it goes off.
#pragma once

#include <windows.h>

#include "bookfile/settings_hooks.h"
#include "pump.h"
#include "rovuvo.h"

// The alarm store's settings hooks: the attach opens "__REMINDER" (a book without it fails
// with error 1) and registers the missed-alarm check; the detach lets go of the table.
extern const FileSettingsHook kAlarmStoreHook;
BOOL AlarmOpenReminderStore(HWND window, BackFile file);
BOOL AlarmCloseReminderStore(HWND window);

// Goes through the alarms due (missed ones too when includeMissed), playing, showing or
// starting what each asks. 1 on success; a store failure ends the scan with 0.
BOOL AlarmScanDue(HWND window, int includeMissed, int several);
// Command 13046: offers the alarms that went off while the book was closed.
int AlarmCheckMissed(PumpMsg* msg, uintptr_t* data);
// Counts the missed alarms (stopping at two) or, with mark, marks each one gone off.
BOOL AlarmCountMissed(HWND window, int* count, int mark);
// Scans off (enable 0) or on; 1 when scans were on before.
int AlarmSuspendScan(int enable);
int AlarmScanEnabled(void);
// Starts the program of the alarm's field 9 after the user agrees; 0 only when the field
// cannot be read or is malformed.
BOOL AlarmRunProgram(BackRecord alarm, HWND window);
// The entry's field 4 becomes 1 - the alarm's field 4; the entry is locked, set and stored.
BOOL AlarmMirrorOnEntry(HWND window, BackRecord entry, BackRecord alarm);
// Field 19 of an Anniversary entry (every year), else 0.
int AlarmIsYearly(BackRecord entry);

// An entry's alarm through its link of kind 32; with create, a new (unstored, unlinked) one
// when it has none or its link is broken. *out is 0 when there is none.
BOOL AlarmGetEntryAlarm(HWND window, BackRecord entry, BackRecord* out, int create, int* created);
// The default alarm of a new entry from the section kind's preferences; 1 also when none was
// made. The alarm is linked when the entry is stored.
BOOL AlarmCreateDefault(HWND window, BackRecord entry, BackRecord* alarm, const TesDateTime* date, int force);
// Writes the alarm's reference time; a yearly entry's time of an earlier year goes to this
// year, or the next once this year's date has passed.
BOOL AlarmSetAlarmTime(BackRecord alarm, BackRecord entry, const TesDateTime* time);
TesDateTime AlarmYearlyTime(const TesDateTime& time, const TesDateTime& today);
// A dismissed yearly alarm moves to the year after this one.
BOOL AlarmAdvanceYear(BackRecord alarm);
// Copies every alarm field but 2 and 3, then recomputes the due moment.
BOOL AlarmCopyFields(BackRecord destination, BackRecord source);
// After Undo stored the alarm again: its entry's mark follows the alarm's on/off flag.
BOOL AlarmRestoreEntryFlag(HWND window, BackRecord alarm);
BOOL AlarmFreeHandle(HWND window, void* unused, BackRecord* alarm);
// Message 5442: the alarm of an entry being deleted goes with it.
int AlarmDeleteWithEntry(PumpMsg* msg, uintptr_t* data);
// Message 5469: Find searches the alarms' messages, each hit listed under its entry.
int AlarmFindInMessages(PumpMsg* msg, uintptr_t* data);

// The pop-up of an alarm going off: 1 shown (its buttons wrote the alarm), 0 with no error
// pending when it cannot be shown (the alarm stays waiting and is offered as missed later),
// 0 with an error pending on failure. dismissAll is set when the user dismissed them all.
int AlarmRunPopup(HWND window, BackRecord alarm, BackRecord entry, int several, int* dismissAll);
// Plays the named tune; 1 on success.
BOOL AlarmPlayTune(HWND window, const char* tune);
// Tunes. A name without a full stop is a melody of the Tunes key: pairs of note (0 rest, 1
// to 72 six octaves from 65 Hz) and length divisor (2000 / divisor milliseconds); a ".wav"
// name is a file in the folder the Tunes key remembers for it. The default tune (string
// 20) plays nothing.
DWORD AlarmNoteFrequency(int note);
BOOL AlarmPlayMelody(const char* text);
BOOL AlarmPlayBeepTune(HWND window, const char* tune);
// A tune file's full path; a name holding a folder, or a melody's, comes back unchanged.
BOOL AlarmTuneFullPath(const char* tune, char* out, int size);
// The folder of the last tune file chosen, else the system's media folder; 0 for none.
BOOL AlarmTuneFolder(char* out, int size);
// The default tune, then every tune of the Tunes key; the favourite tune selected.
BOOL AlarmFillTuneCombo(HWND dialog, int listId, int keepFavourite, int unused1, int unused2);
// Selects the file's name in the list, adding it (and its folder to the Tunes key) when new.
BOOL AlarmSelectTuneInCombo(HWND dialog, int listId, const char* path);
// Takes a tune out of the Tunes key.
BOOL AlarmForgetTune(const char* tune);
// Lets the user choose a tune file: 1 with its path, 0 when cancelled or when the dialog
// failed (error 53 pending).
BOOL AlarmBrowseTune(HWND window, char* out, int size);
// Flips the alarm's on/off flag (field 4) and stores it.
BOOL AlarmToggleEnabled(HWND window, BackRecord alarm);

// Lead units of alarms, by index.
enum AlarmLeadUnit { ALARM_UNIT_MINUTES, ALARM_UNIT_HOURS, ALARM_UNIT_DAYS, ALARM_UNIT_MONTHS, ALARM_UNIT_YEARS,
                     ALARM_UNIT_COUNT };
// base plus (or, with before, less) amount of the unit, kept within 1801-01-01 and
// 2100-01-01: a time past them is the limit at midnight, reported to the user, and
// fitting (when given) gets the amount that reaches it. 0 for an unknown unit.
BOOL AlarmComputeTime(const TesDateTime* base, int before, int amount, int unit, TesDateTime* out, int* fitting,
                      int* clamped);
// Refills a unit list with the names for an amount of one or of any other, keeping the
// selected index (the first when none).
BOOL AlarmFillLeadUnits(HWND list, int one);
BOOL AlarmFillLeadUnitsFor(HWND list, int one);
// "kind on date at time" of an entry for the alarm's pop-up and settings; a yearly entry
// takes the year the book shows.
BOOL AlarmEntryDescription(HWND window, BackRecord entry, const TesDateTime* date, char* out, int size);
// Where a yearly entry's year comes from on the pages of a section kind whose pages are dated:
// the first date of the page shown (TRUE), or none when that page has no date (FALSE). The
// kind registers its source when it starts; a kind without one leaves the entry its own year.
struct SectionInstance;
typedef BOOL (*AlarmPageDateProc)(SectionInstance* shown, int page, TesDateTime* out);
void AlarmSetPageDateSource(DWORD kind, AlarmPageDateProc source);
// The pop-up's message: the alarm's own text on a line of its own, then the entry's line.
BOOL AlarmPopupText(HWND window, BackRecord alarm, BackRecord entry, char* out, int size);
// The alarm goes off again amount units from now (seconds 0), as a fixed-time alarm. 0
// without a unit (nothing changes) or on failure.
BOOL AlarmSnooze(BackRecord alarm, int amount, int unit);
// A yearly entry's alarm is snoozed as a copy of it joined to the entry, the alarm itself
// moved to next year, in one write: a failure leaves both as they were. *alarm becomes
// the copy (the caller closes it). A snoozed copy is snoozed itself.
BOOL AlarmSnoozeYearly(BackRecord* alarm, BackRecord entry, int amount, int unit);
// Dismissing: a yearly entry's snoozed copy goes, its alarm moves to next year; any other
// alarm is marked gone off.
BOOL AlarmDismiss(BackRecord alarm, BackRecord entry);
// The book window of a window or dialog of the book; none (no error left) when there is none.
HWND AlarmBookOf(HWND window);

// The settings dialog of an entry's alarm (template "REMINDER"); *alarm is the alarm being
// edited, found or made here when 0. IDOK, IDCANCEL, or 0 / -1 when it could not run.
int AlarmEditEntryAlarm(HWND window, INT_PTR entry, INT_PTR* alarm, const void* entryDate, int unused1, int unused2,
                        int timeStep);
