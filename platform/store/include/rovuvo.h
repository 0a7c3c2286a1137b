// The store library: books, tables, records, fields, indexes and links, kept in one
// SQLite database per book file. Handles are opaque and pointer-sized: 0 = none, -1 = error;
// failures are raised through the utility library and also answered as 0 / -1 / false.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "util_base.h"

#ifdef ROVUVO_BUILD
#define ROVUVO_API __declspec(dllexport)
#else
#define ROVUVO_API __declspec(dllimport)
#endif

#ifdef __cplusplus
#define ROVUVO_C extern "C" ROVUVO_API
#else
#define ROVUVO_C ROVUVO_API
#endif

typedef INT_PTR BackFile;
typedef INT_PTR BackTable;
typedef INT_PTR BackRecord;
typedef INT_PTR BackLink;
typedef INT_PTR BackSession;
typedef struct _tagDIRCACHE* BackDirCache;

#define BACK_FORMAT_CURRENT 0x66099660u

// Change callback of BackTableSetNotify, called on the thread of BackWindowInit for changes
// committed by another session: event 1 a record written, 2 a record deleted, 3 the table's
// structure; rid is the first word of the record's identity (0 for structure changes).
typedef int (*BackNotifyProc)(HWND window, INT_PTR table, int event, long rid, void* user, int reserved);

// Type word of a field: the low byte is the kind, the high bits are flags.
#define BACK_KIND_U8        0x01
#define BACK_KIND_I16       0x02
#define BACK_KIND_I32       0x03
#define BACK_KIND_BOOL      0x05
#define BACK_KIND_TEXT      0x06
#define BACK_KIND_DATE      0x08
#define BACK_KIND_BITMAP    0x09
#define BACK_KIND_METAFILE  0x0a
#define BACK_KIND_RICHTEXT  0x0c
#define BACK_KIND_COLOUR    0x0d
#define BACK_KIND_ID        0x0e
#define BACK_TYPE_UNSIGNED  0x0200
#define BACK_TYPE_LIST      0x0400
#define BACK_TYPE_INTERNAL  0x2000
#define BACK_TYPE_INDEXED   0x4000

// Special positions of BackRecOpenAt.
#define BACK_POS_FIRST    (-1)
#define BACK_POS_NEXT     (-2)
#define BACK_POS_PREVIOUS (-4)
#define BACK_POS_LAST     (-5)

// One field definition handed to BackDefineFields.
typedef struct BackFieldRow {
    int id;
    const char* name;
    DWORD type;
    int maxLength;  // characters for text, 1 otherwise; advisory only
} BackFieldRow;

// A filter's conditions as the program hands them to BackFileSetFilter. Each line tests one
// field (-1: every text field) of the table its line names; lines are joined by their
// connective (1 and, 2 or, 0 after the last), "and" binding tighter than "or".
#define BACK_FILTER_EQUAL          0
#define BACK_FILTER_LESS           1
#define BACK_FILTER_GREATER        2
#define BACK_FILTER_AT_LEAST       3
#define BACK_FILTER_AT_MOST        4
#define BACK_FILTER_NOT_EQUAL      5
#define BACK_FILTER_CONTAINS       6
#define BACK_FILTER_BEGINS         7
#define BACK_FILTER_ENDS           8
#define BACK_FILTER_NOT_CONTAINS   9
#define BACK_FILTER_NOT_BEGINS     10
#define BACK_FILTER_NOT_ENDS       11
#define BACK_FILTER_AND            1
#define BACK_FILTER_OR             2
#define BACK_FILTER_DATE_ONLY      1
typedef struct FilterCondition {
    int field;          // -1: any text field
    int test;           // BACK_FILTER_EQUAL ... BACK_FILTER_NOT_ENDS
    int connective;     // to the next line
    void* value;        // typed as the field's kind; text for any field; null: the kind's zero
    WORD flags;         // BACK_FILTER_DATE_ONLY
    WORD labelPosition; // nonzero on a list field: only item labelPosition - 1 is tested
} FilterCondition;
typedef struct FilterDescriptor {
    FilterCondition* conditions;
    int count;
    const char* tables; // one table name per line, each ending in a zero byte, " " for none;
                        // the list ends in an empty text
} FilterDescriptor;

// A file name object: a validity byte (0xFF valid) and a movable global block holding
// the name's components. Copying and freeing it are the program's affair.
typedef struct VIRTUALFILE {
    BYTE valid;
    HGLOBAL block;
    DWORD length;
} VIRTUALFILE;

// Components of a VIRTUALFILE.
#define VF_SERVER    3
#define VF_DRIVE     7
#define VF_DIRECTORY 8
#define VF_BASENAME  9
#define VF_EXTENSION 10
#define VF_ARGUMENTS 13
#define VF_RECENT    15
#define VF_STORENAME 16

// ---- life cycle, sessions, environment
ROVUVO_C BOOL BackInit(void);
ROVUVO_C void BackTerm(void);
// The widget library's context for every widget constructor of the program: made on the
// first call (on the user-interface thread), kept until the last BackTerm. None on failure.
ROVUVO_C struct MrvContext* BackWidgetContext(void);
ROVUVO_C int BackGetStoreMode(void);
ROVUVO_C int BackSessionOpen(HWND window, BackSession* session);
ROVUVO_C void BackSessionClose(BackSession session);
ROVUVO_C BackDirCache BackDirCacheOpen(BackSession session);
ROVUVO_C void BackDirCacheClose(BackDirCache cache);
// The name of the book file the cache's session holds (its first book, not a secondary one),
// as the operating system spells its path; false with error 80 when out is too small.
ROVUVO_C BOOL BackDirCacheGetFileName(BackDirCache cache, char* out, int size);
// The directory's reference of a table of one of the cache's books; false for another table.
ROVUVO_C BOOL BackDirCacheLookup(BackDirCache cache, BackTable table, DWORD* reference);

// ---- names: the Address entries of the books the cache's session holds are the directory
// The look-up key: which entry a pick or a name check chose.
typedef struct BackNameKey {
    BYTE id[8];        // the entry's identifier (field 0): BackRecSeek index 0, mode 1
    char table[128];   // the Address table that holds it
    int found;         // entries the last pick matched
} BackNameKey;
// The look-up result: the chosen entry's display name and its fallback (the company).
typedef struct BackNameResult {
    char display[256];
    char fallback[256];
    char first[256];   // the entry's own first and last name, as it keeps them
    char last[256];
} BackNameResult;
// Codes of a picker's callback: a name was picked (text: its display name), the picker was
// cancelled, the picker is closing (the last call).
#define BACK_NAME_PICKED 1
#define BACK_NAME_CANCELLED 0
#define BACK_NAME_CLOSING 2
typedef void (*BackNamePickerProc)(HWND picker, int code, void* data, const char* text);
// kind 3: the DWORD size of a look-up result buffer. 1 on success.
ROVUVO_C int BackUserInfoGet(int kind, void* out, int size);
// Makes an edit control a name box of the cache's directory (flags as 1280); same call, two names.
ROVUVO_C BOOL BackNameCheck(HWND edit, BackDirCache cache, DWORD flags, INT_PTR word, INT_PTR r1, INT_PTR r2);
ROVUVO_C BOOL BackNameBoxAttach(HWND edit, BackDirCache cache, DWORD flags, INT_PTR word, INT_PTR r1, INT_PTR r2);
// Nonzero when the name box's typed text names a directory entry.
ROVUVO_C int BackNameBoxGetDir(HWND box);
// Suspends (1) or resumes (0) the box's check of typed names.
ROVUVO_C BOOL BackNameBoxEnable(HWND box, int suspend);
// Nonzero while a picker is open for the window (callers then do nothing); two names.
ROVUVO_C int BackNameBoxIsEmpty(HWND window);
ROVUVO_C int BackNamePickerIsOpen(HWND window);
// A modeless picker of the directory's names over rect (screen), owned by owner; the callback
// hears the pick or the cancel, then the closing. None on failure.
ROVUVO_C HWND BackNameBoxCreate(BackDirCache cache, HWND owner, BackNamePickerProc callback, void* data,
                                BackNameKey* key, BackNameResult* result, const RECT* rect);
// Resolves a typed name (kind 5, mode 1): 1 one entry matched, 15 several (the first is
// taken), 4 none, 0 error. The key and result describe the chosen entry.
ROVUVO_C int BackNamePick(HWND owner, BackDirCache cache, int kind, int mode, const char* text, BackNameKey* key,
                          BackNameResult* result, int maxResults);
// Takes the names the box's text stands for into key and result (its first match, as a pick
// would); false when the box has no directory or its text names no entry.
ROVUVO_C BOOL BackNameBoxGetNames(HWND box, BackNameKey* key, BackNameResult* result);
// Resolves a pick to text: kind 4 the display name, 5 the first name, 6 the last name, 12
// its fallback (the company); false when the kind is unknown or its text empty (an entry
// without a first or last name resolves that kind to an empty text, which is no failure).
ROVUVO_C BOOL BackNameResolve(BackDirCache cache, const BackNameKey* key, const BackNameResult* result, int part,
                              char* text, int size);
// The name of the table that holds the key's entry; false without one.
ROVUVO_C BOOL BackNameListAdd(BackNameKey* list, char* table, int size);
ROVUVO_C void BackNameListFree(BackNameKey* list);
ROVUVO_C BOOL BackServiceAvailable(int n);
ROVUVO_C BOOL BackFeatureAvailable(int n);
ROVUVO_C BOOL BackHasAddressSection(void);
ROVUVO_C BOOL BackRestrictSections(void);
ROVUVO_C BOOL BackAddressBookIsExternal(void);
ROVUVO_C BOOL BackSchedAvailable(BackFile file);
// Meetings: an entry's scheduling object (0 none, -1 error), kept with the entry in the book.
// BackSchedCreateFor opens or makes it, the chairperson named by chair (a text) or the book's
// user when 0. BackSchedGetChair answers the chairperson's name (0 none).
ROVUVO_C BOOL BackSchedIsMeeting(BackRecord entry);
ROVUVO_C INT_PTR BackSchedOpen(BackRecord entry);
ROVUVO_C INT_PTR BackSchedCreateFor(BackSession session, BackRecord entry, INT_PTR chair, INT_PTR* out);
ROVUVO_C BOOL BackSchedClose(INT_PTR object);
ROVUVO_C BOOL BackSchedMarkSent(INT_PTR object, int reserved, int value);
ROVUVO_C BOOL BackSchedWasSent(INT_PTR object);
ROVUVO_C INT_PTR BackSchedGetChair(INT_PTR object, BOOL* userIsChair);
ROVUVO_C INT_PTR BackSchedGetOptions(INT_PTR object);
ROVUVO_C BOOL BackSchedSetOptions(INT_PTR object, INT_PTR options);
ROVUVO_C BOOL BackSchedMakeMessageId(INT_PTR object, char* text, int* made);  // text: 81 bytes
ROVUVO_C BOOL BackSchedAttachEntry(INT_PTR object, BackRecord entry);
ROVUVO_C BackRecord BackSchedFindOccurrence(INT_PTR object, int occurrence, const TesDateTime* start, BOOL* send);
ROVUVO_C BOOL BackSchedUpdateEntry(BackTable table, BackRecord entry, INT_PTR flag);
// A meeting's attendees, walked from the first (0 after the last, -1 error). The information
// stays valid while the scheduling object is open; none (error 1) for an attendee known by
// neither name nor address. An attendee in state 2 is left out of direct booking.
typedef struct BackAttendeeInfo {
    const char* name;
    const char* address;
    const char* bookPath;  // 0: the book is named by the name
    DWORD flags;           // BACK_ATTENDEE_DIRECT: booked directly in its own book
    int kind;              // 0 or 2 a person, 3 on the grid only, 4 a room
    int state;
    INT_PTR addressRef;
    INT_PTR key;
} BackAttendeeInfo;
#define BACK_ATTENDEE_DIRECT  0x200u
#define BACK_ATTENDEE_SKIPPED 2
ROVUVO_C INT_PTR BackSchedAttendeeFirst(INT_PTR object);
ROVUVO_C INT_PTR BackSchedAttendeeNext(INT_PTR object);
ROVUVO_C const BackAttendeeInfo* BackSchedGetAttendeeInfo(INT_PTR attendee);
ROVUVO_C BOOL BackSchedAttendeeExcluded(INT_PTR attendee);
// Adds an attendee of a kind (error 72 when one of that name is there already).
ROVUVO_C BOOL BackSchedAddAttendee(INT_PTR object, int kind, const char* name, const char* address);
ROVUVO_C BOOL BackSchedSetAttendeeFlags(INT_PTR attendee, DWORD flags);
ROVUVO_C BOOL BackSchedSetAttendeeBook(INT_PTR attendee, const char* path);
ROVUVO_C BOOL BackSchedSetAttendeeState(INT_PTR attendee, int state);
// Direct booking in another book: its calendar table (kind 1; 0 none, -1 error; name names
// the book in errors), a transport on it for a client, the copy of a meeting's entry booked
// through it (the copy carries the meeting's message id), and the transport closed with flag 1.
ROVUVO_C BackTable BackFileOpenSectionTable(BackFile file, int kind, const char* name);
ROVUVO_C INT_PTR BackSchedOpenTransport(BackSession session, BackFile file, int one, const char* path,
                                        const char* client, int four);
ROVUVO_C BOOL BackSchedBookEntry(INT_PTR object, INT_PTR transport, BackRecord copy);
ROVUVO_C BOOL BackMailSetFlag(INT_PTR transport, int flag);
// Meeting notices: the entry's start (item 27, a TesDateTime address) and length in minutes
// (item 29). Sending only records the notice until mail is built.
ROVUVO_C INT_PTR BackSchedNoticeCreate(BackRecord entry, BackRecord rule, INT_PTR word1, INT_PTR word2);
ROVUVO_C void BackSchedNoticeFree(INT_PTR notice);
ROVUVO_C INT_PTR BackNoticeFieldGet(INT_PTR notice, int item);
ROVUVO_C BOOL BackNoticeFieldSet(INT_PTR notice, int item, INT_PTR value);
ROVUVO_C BOOL BackNoticeSend(HWND window, INT_PTR context, int kind, INT_PTR word1, INT_PTR word2, INT_PTR word3,
                             int reserved, INT_PTR word4, int occurrence, BackRecord entry);
typedef struct BackNoticeRecord {
    INT_PTR context;
    int kind;
    int occurrence;
    BackRecord entry;
} BackNoticeRecord;
ROVUVO_C int BackNoticeSentCount(void);
ROVUVO_C BOOL BackNoticeGetSent(int index, BackNoticeRecord* out);
ROVUVO_C BOOL BackSessionTest(BackSession session);
ROVUVO_C BOOL BackSessionCheck(BackSession session);
ROVUVO_C void BackSetMessageDispatcher(void (*dispatch)(void));
ROVUVO_C void BackSetQuitting(int quitting);
// A change notice the book window received (message 13045), handed back to the store.
ROVUVO_C void BackHandleNotice(LPARAM notice);
ROVUVO_C BOOL BackDataDirGet(BackDirCache cache, char* buffer, int size);
ROVUVO_C const char* BackGetUserName(char* buffer);  // buffer of 256 bytes
ROVUVO_C BOOL BackThreadAttach(void);
ROVUVO_C void BackThreadDetach(void);

// ---- file name objects
ROVUVO_C BOOL PlatformFileToVF(VIRTUALFILE* vf, BackDirCache cache, const char* path);
ROVUVO_C char* VFToPlatformFile(const VIRTUALFILE* vf, BackDirCache cache, char* buffer);
ROVUVO_C BOOL GetVFComponent(const VIRTUALFILE* vf, int component, char* buffer, int size);
ROVUVO_C BOOL ChangeVFComponent(VIRTUALFILE* vf, int component, const char* value);
ROVUVO_C BOOL GetVFTitle(const VIRTUALFILE* vf, char* buffer, int size, int* length);
ROVUVO_C BOOL IsNamedFile(const VIRTUALFILE* vf, BOOL* named);
ROVUVO_C int VFCompare(const VIRTUALFILE* a, const VIRTUALFILE* b, BackDirCache cache);

// ---- files
ROVUVO_C BOOL BackFileCreate(HWND window, const VIRTUALFILE* name, DWORD tag, int lookFor,
                             BackSession session, BackDirCache cache, int flags);
ROVUVO_C BackFile BackFileOpenConvert(HWND window, int reserved, const VIRTUALFILE* name,
                                      const DWORD* tags, BackSession session, BackDirCache cache,
                                      int mode, int access, const char* text);
ROVUVO_C BackFile BackFileOpenTagged(HWND window, int reserved, const VIRTUALFILE* name,
                                     const DWORD* tags, BackSession session, BackDirCache cache,
                                     int mode, int access);
ROVUVO_C BackFile BackFileOpen(HWND window, const VIRTUALFILE* name, const DWORD* tags,
                               BackSession session, BackDirCache cache, int mode, int access);
ROVUVO_C BackFile BackFileOpenEx(HWND window, const VIRTUALFILE* name, const DWORD* tags,
                                 BackSession session, BackDirCache cache, int mode);
ROVUVO_C void BackFileClose(BackFile file);
ROVUVO_C void BackFileRelease(BackFile file);
ROVUVO_C BOOL BackFileDelete(HWND window, BackDirCache cache, const VIRTUALFILE* name);
ROVUVO_C DWORD BackFileGetFormat(BackFile file);
ROVUVO_C int BackFileGetAccess(BackFile file);
ROVUVO_C int BackFileGetOptions(BackFile file);
ROVUVO_C int BackFileGetMode(BackFile file);
ROVUVO_C BOOL BackFileGetLanguage(BackFile file, char* buffer, int size);
ROVUVO_C int BackFileCompareText(const char* a, const char* b);
// The same comparison over the prefix's length (at least one character) of both texts.
ROVUVO_C int BackFileCompareTextPrefix(const char* text, const char* prefix);
ROVUVO_C const VIRTUALFILE* BackFileGetVF(BackFile file);
ROVUVO_C BOOL BackFileCheck(BackFile file);
ROVUVO_C BOOL BackFileUpdate(BackFile file);
// Sets the book's filter (none clears it): from here on every walk, position, count, seek,
// find and range of a table the descriptor names sees only the records that match.
ROVUVO_C BOOL BackFileSetFilter(HWND window, BackFile file, const FilterDescriptor* filter);
ROVUVO_C BOOL BackFileBeginWrite(BackFile file);
ROVUVO_C BOOL BackFileEndWrite(BackFile file, int commit);
ROVUVO_C BOOL BackFileBeginRead(BackFile file);
ROVUVO_C void BackFileEndRead(BackFile file);

// ---- book facts: item 0 the summary heading (format with %s for the title), 1 creation,
// 2 backup, 3 compaction, 4 archive, 5 upgrade time, 6 the full path
ROVUVO_C BOOL BackFileGetInfoText(BackFile file, int item, char* buffer, int size, const char* format);
// The name the store shows for a book, when it keeps one apart from the file's own title;
// empty (and TRUE) when it keeps none. FALSE on a bad file handle.
ROVUVO_C BOOL BackFileGetDisplayName(BackFile file, char* buffer, int size);
ROVUVO_C void BackFileSetTime(BackFile file, int kind, const TesDateTime* when);
ROVUVO_C BOOL BackFileGetSummaryInfo(BackFile file, char* text1, char* text2, char* text3, DWORD* word);
ROVUVO_C BOOL BackFileSetSummaryInfo(BackFile file, const char* text1, const char* text2, const char* text3, DWORD word);
// The store's dialog for the three summary texts (31, 32 and 34 characters) and the word;
// TRUE when the user chose OK and the texts were updated.
ROVUVO_C BOOL BackFileEditSummaryInfo(HWND owner, BackFile file, char* text1, char* text2, char* text3, DWORD* word);
ROVUVO_C BOOL BackFileSetTexts(BackFile file, const char* text1, const char* text2, const char* text3);

// ---- the save model
ROVUVO_C BOOL BackFileSetAutoCommit(BackFile file, int on);
ROVUVO_C BOOL BackFileFlush(BackFile file);
// A long run of brackets (a file import): on, each commit goes to the book's log without
// waiting for the disk (a killed writer still leaves every committed bracket, and the book
// stays whole); off, the disk is waited for once for all of them.
ROVUVO_C BOOL BackFileSetBulkWrite(BackFile file, int on);
ROVUVO_C BOOL BackFileIsModified(BackFile file);
ROVUVO_C void BackFileSetModified(BackFile file, int modified);
ROVUVO_C void BackFileMarkSaved(BackFile file);
ROVUVO_C int BackFileLockExclusive(BackFile file);
ROVUVO_C void BackFileUnlockExclusive(BackFile file);
ROVUVO_C BOOL BackFileSaveAs(HWND window, BackFile file, const VIRTUALFILE* target);
ROVUVO_C BOOL BackFileWriteCopy(HWND window, BackFile file, const VIRTUALFILE* target);

// ---- tables and schema
ROVUVO_C BOOL BackTableCreate(BackFile file, const char* name, DWORD type);
ROVUVO_C BackTable BackTableOpen(BackFile file, const char* name);
ROVUVO_C void BackTableClose(BackTable table, int reserved);
ROVUVO_C BOOL BackTableDelete(BackTable table);
ROVUVO_C BOOL BackTableRename(BackTable table, const char* name);
ROVUVO_C BOOL BackTableEnum(BackFile file, int n, char* name, int size, DWORD* type, int* leaveOut);
ROVUVO_C DWORD BackTableGetType(BackTable table);
ROVUVO_C BackFile BackTableGetFile(BackTable table);
ROVUVO_C BOOL BackTableGetName(BackTable table, char* buffer, int size);
ROVUVO_C BOOL BackTableGetId(BackTable table, BYTE* id8);
ROVUVO_C int BackTableGetRights(BackTable table);
ROVUVO_C int BackTableGetAccess(BackTable table);
ROVUVO_C BOOL BackTableIsFiltered(BackTable table);
ROVUVO_C BOOL BackTableBeginWrite(BackTable table);
ROVUVO_C BOOL BackTableEndWrite(BackTable table, int commit);
ROVUVO_C BOOL BackTableBeginRead(BackTable table);
ROVUVO_C void BackTableEndRead(BackTable table);
ROVUVO_C BOOL BackTableBindStrings(BackTable table, HMODULE module, int firstId);
ROVUVO_C int BackDefineFields(BackTable table, const BackFieldRow* rows, int count);
ROVUVO_C int BackAddField(BackTable table, const char* name, DWORD type, int maxLength);
ROVUVO_C BOOL BackFieldGetName(BackTable table, int id, char* buffer, int size);
ROVUVO_C DWORD BackFieldGetType(BackTable table, int id);
ROVUVO_C int BackFieldGetMaxLength(BackTable table, int id);
ROVUVO_C BOOL BackFieldIsList(BackTable table, int id);
ROVUVO_C BOOL BackFieldIsHidden(BackTable table, int id);
ROVUVO_C BOOL BackFieldExists(INT_PTR tableOrRecord, int id);
ROVUVO_C int BackFieldFind(BackTable table, const char* name);

// ---- store-defined tables
ROVUVO_C BOOL BackAlarmTableCreate(BackFile file, const char* name, DWORD type);
// Alarm records of "__REMINDER". BackAlarmCommit keeps the due moment in field 11: field 3
// less (field 6 = 1) or plus the lead of field 5 in the unit of field 12 (0 minutes, 1 hours,
// 2 days, 3 months, 4 years), within 1801-2100. BackAlarmListDue lists waiting alarms
// (field 4 = 0) by due moment: missed = 1 those due up to the end of now's minute; missed = 0
// those due after the minute the previous such call on this handle covered (the first call:
// now's minute) up to the end of now's minute. 0 when none, -1 on failure.
ROVUVO_C BackTable BackAlarmTableOpen(BackFile file, const char* name);
ROVUVO_C void BackAlarmTableClose(BackTable table, int reserved);
ROVUVO_C BackRecord BackAlarmCreate(BackTable table, BackRecord entry);
ROVUVO_C BackRecord BackAlarmCopy(BackTable table, BackRecord source, int snooze, BackRecord entry);
ROVUVO_C BOOL BackAlarmFieldSet(BackTable table, BackRecord alarm, int id, const void* value, int count);
ROVUVO_C const void* BackAlarmFieldGet(BackTable table, BackRecord alarm, int id, int reserved);
ROVUVO_C BOOL BackAlarmCommit(BackTable table, BackRecord alarm);
ROVUVO_C BOOL BackAlarmDelete(BackTable table, BackRecord alarm);
ROVUVO_C BOOL BackAlarmIsFixedTime(BackTable table, BackRecord alarm);
ROVUVO_C BOOL BackAlarmIsOff(BackTable table, BackRecord alarm);
ROVUVO_C BackRecord* BackAlarmListDue(BackTable table, const TesDateTime* now, int missed);
ROVUVO_C BackRecord* BackAlarmListAll(BackTable table);
ROVUVO_C void BackAlarmRelease(BackRecord alarm);
ROVUVO_C BOOL BackRepeatInitStore(BackFile file);
ROVUVO_C BOOL BackRepeatStoreInit(BackFile file);

// ---- repeating entries. A rule record of "__REPEAT" turns an entry into a series of stored
// records: the entry is the series' first, each next one is reached by link kind 128 and the
// previous by 256, and every record of the series is joined to its rule by link kind 512.
// The instance callback makes and stores the records: action 0 writes a new record, 1 deletes
// one, 2 (sub-code 1) answers an unstored copy of the record with the given start and end,
// 3 rewrites a stored one. It answers the record it wrote or made (the store releases it
// unless it is the record it was given), 0 when the user cancelled, -1 on failure.
typedef BackRecord (*BackRepeatInstanceProc)(int action, int subCode, HWND window, const TesDateTime* start,
                                             const TesDateTime* end, BackRecord record, INT_PTR rule,
                                             void* context, INT_PTR word1, INT_PTR word2, INT_PTR word3);
// Asks which records a change concerns: 101 this one, 102 the series, 103 this and later,
// 104 and 105 from the date written into when; 2 cancelled, 0 or -1 failed.
typedef int (*BackRepeatAskProc)(HWND owner, int mode, TesDateTime* when, const char* entryKind);
// Asks the same for a change to a selection: title and message may be null.
typedef int (*BackRepeatAskChangeProc)(HWND owner, const char* title, INT_PTR word, const char* message,
                                       TesDateTime* when, const char* entryKind);
// Selects a record of the series on the pages after the change; FALSE when that failed.
typedef BOOL (*BackRepeatSelectProc)(HWND window, BackRecord record, INT_PTR datum);
// Scopes of a change.
#define BACK_REPEAT_THIS       101
#define BACK_REPEAT_SERIES     102
#define BACK_REPEAT_LATER      103
#define BACK_REPEAT_FROM       104
#define BACK_REPEAT_FROM_ASKED 105
#define BACK_REPEAT_LATER_UNASKED 55
#define BACK_REPEAT_ASK        (-1)
ROVUVO_C INT_PTR BackRepeatOpenContext(BackFile file);
ROVUVO_C void BackRepeatCloseContext(INT_PTR context);
ROVUVO_C BOOL BackRepeatOpenRule(INT_PTR context, BackRecord entry, BackRecord* rule, int create,
                                 const TesDateTime* start);
ROVUVO_C BOOL BackRepeatGetRule(INT_PTR context, BackRecord entry, BackRecord* rule, int create,
                                const TesDateTime* start);
// 1 done, 2 cancelled, 0 failed.
ROVUVO_C int BackRepeatCreate(HWND window, INT_PTR context, BackRecord entry, BackRecord* rule,
                              const char* entryKind, BackRepeatInstanceProc callback, BackRepeatAskProc ask,
                              void* callbackContext, int scope, const TesDateTime* date, int reserved);
ROVUVO_C int BackRepeatUpdate(HWND window, INT_PTR context, BackRecord entry, BackRecord* rule,
                              const char* entryKind, BackRepeatInstanceProc callback, BackRepeatAskProc ask,
                              void* callbackContext, int scope, const TesDateTime* date, int reserved);
ROVUVO_C BOOL BackRepeatFreeRule(HWND window, BackRecord entry, BackRecord* rule);
// Appends a date to a kind-5 block (a movable block of 8-byte dates, none while empty);
// a date already in it is not added again.
ROVUVO_C BOOL BackRepeatAddDate(const TesDateTime* date, int reserved, HGLOBAL* block, int* size);
// The rule as a sentence, for the rule dialog: kind 0-5, interval the index into the kind's
// list, items the chosen indexes of the kind's list, the start and end as text.
ROVUVO_C BOOL BackRepeatDescribe(char* buffer, int size, const char* entryKind, int kind, int interval,
                                 const uint16_t* items, int count, const char* startText, const char* endText);
// Before a change to a selected record: 1 go on (the scope chosen in *result), 2 cancelled, 0 failed.
ROVUVO_C int BackRepeatChangeSelected(HWND window, INT_PTR context, BackRecord entry, INT_PTR datum,
                                      int* result, const char* entryKind, const char* title, INT_PTR word,
                                      const char* message, BackRepeatSelectProc select,
                                      BackRepeatAskChangeProc ask);
// Day tests on dated entries (start in field 7, end in field 8): 1 yes, 0 no, -1 failed.
ROVUVO_C int BackRecGetSpan(BackRecord record, const TesDateTime* day);
ROVUVO_C int BackRecGetSpanEnd(BackRecord record, const TesDateTime* day);
// Bit 0: the other record's time overlaps [start, end); bit 3: it ends where this one starts
// or where it ends.
ROVUVO_C int BackRecRelation(BackRecord record, BackRecord other, const TesDateTime* start, const TesDateTime* end);
// The most whole days any entry of the table runs from its start to its end field (0 when
// none runs past its day); -1 failed. Read again only after the table's book changed.
ROVUVO_C long BackTableGetLongestSpan(BackTable table, int startField, int endField);
// Bit 0: the two overlap in time; a record without a real date overlaps nothing.
ROVUVO_C int BackConflictTest(BackRecord record, BackRecord other, const TesDateTime* start, const TesDateTime* end);
ROVUVO_C BOOL BackInTrayCreate(BackFile file, const char* userName, DWORD type);
ROVUVO_C BOOL BackSpecialTableDefine(BackFile file, const char* name);

// ---- records
ROVUVO_C BackRecord BackRecCreate(BackTable table);
ROVUVO_C BackRecord BackRecNew(BackTable table);
ROVUVO_C BackRecord BackRecCreateEntry(BackTable table);
ROVUVO_C BackRecord BackRecCopy(BackTable table, BackRecord source, int flags);
ROVUVO_C BOOL BackRecWrite(BackRecord record, int flags);
ROVUVO_C BOOL BackRecWriteQuiet(BackRecord record);
ROVUVO_C BOOL BackRecBeforeWrite(BackRecord record);
ROVUVO_C void BackRecAddRef(BackRecord record);
ROVUVO_C void BackRecClose(BackRecord record, int reserved);
ROVUVO_C void BackRecRevert(BackRecord record);
ROVUVO_C BOOL BackRecIsStored(BackRecord record);
ROVUVO_C BOOL BackRecIsModified(BackRecord record);
ROVUVO_C int BackRecLock(BackRecord record);
ROVUVO_C void BackRecUnlock(BackRecord record);
ROVUVO_C BOOL BackRecIsLocked(BackRecord record);
ROVUVO_C BOOL BackRecDelete(BackRecord record);
ROVUVO_C BOOL BackRecTestFlag(BackRecord record, int flag);
// Whether the book's filter hides the record.
ROVUVO_C BOOL BackRecIsExcluded(BackRecord record);
ROVUVO_C BackRecord BackRecOpenAttached(BackRecord record);
ROVUVO_C BOOL BackRecRestorePrevious(BackRecord record);
ROVUVO_C void BackRecNotifyRestored(BackRecord record);
ROVUVO_C BackTable BackRecGetTable(BackRecord record);
ROVUVO_C DWORD BackRecGetType(BackRecord record);
ROVUVO_C DWORD BackRecGetTableType(BackRecord record);
ROVUVO_C int BackRecGetAccess(BackRecord record);
ROVUVO_C int BackRecGetAccessEx(BackRecord record);
ROVUVO_C long BackRecGetId(BackRecord record);
ROVUVO_C int BackRecGetKind(BackRecord record);
ROVUVO_C int BackIdCompare(const void* a, const void* b);
#ifdef __cplusplus
struct IStorage;
#else
typedef struct IStorage IStorage;
#endif
ROVUVO_C IStorage* BackRecGetObjectStorage(BackRecord record, int writable);
ROVUVO_C void BackRecReleaseObjectStorage(BackRecord record);

// ---- fields
ROVUVO_C const void* BackFieldGet(BackRecord record, int id, int* isDefault);
ROVUVO_C const void* BackFieldGetFast(BackRecord record, int id);
ROVUVO_C int BackFieldGetSize(BackRecord record, int id);
ROVUVO_C BOOL BackFieldSet(BackRecord record, int id, const void* value, int count);
ROVUVO_C const char* BackFieldGetText(BackRecord record, int id, int item);
ROVUVO_C BOOL BackFieldSetText(BackRecord record, int id, int item, const char* text, int length);
ROVUVO_C const char* BackFieldGetDisplay(BackRecord record, int id);
ROVUVO_C const char* BackFieldGetItem(BackRecord record, int field, long position);
ROVUVO_C int BackFieldDiffers(BackRecord a, BackRecord b, int field);

// ---- indexes, positions, finders and record lists
ROVUVO_C BackRecord BackRecOpenAt(BackTable table, int index, long position);
ROVUVO_C long BackRecGetPos(BackRecord record, int index);
ROVUVO_C BackRecord* BackRecFindRange(BackTable table, int index, const void* low, const void* high, int* count);
ROVUVO_C void BackRecListFree(BackRecord* list);
ROVUVO_C void BackRecListRemove(BackRecord* list, BackRecord record);
ROVUVO_C BOOL BackRecListAdd(BackRecord* list, BackRecord record);
ROVUVO_C BackRecord BackRecFind(BackTable table, int field, const void* key, int mode);
ROVUVO_C BackRecord BackRecSeek(BackTable table, int index, const void* key, int mode, long* position);
ROVUVO_C BOOL BackIndexDefine(BackTable table, int keyField, const WORD* ties);
ROVUVO_C const WORD* BackIndexGetTieFields(BackTable table, int index);
ROVUVO_C void BackIndexSetDeferred(BackTable table, int field, int deferred);
// Whether the field's index is brought up to date only when read: 1 or 0, -1 without an index.
ROVUVO_C int BackIndexIsDeferred(BackTable table, int field);
ROVUVO_C void BackIndexEnsure(BackTable table, int field);
ROVUVO_C long BackIndexGetCount(BackTable table, int index);

// ---- links between records; a link matches a mask when (kind & mask) != 0, mask -1 = all
ROVUVO_C BOOL BackLinkCreate(BackRecord a, BackRecord b, DWORD kindFromA, DWORD kindFromB);
ROVUVO_C BOOL BackLinkRemove(BackRecord a, BackRecord b, DWORD kind);
ROVUVO_C BOOL BackLinkExists(BackRecord a, BackRecord b, DWORD kind);
ROVUVO_C BOOL BackRecHasLinks(BackRecord record, DWORD mask);
// The record's user-visible links (those with bit 0); root, when given, gets the main version
// of the record's conflict group as a new reference: the record itself unless it is a
// competing version.
ROVUVO_C int BackLinkCount(BackRecord record, BackRecord* root);
ROVUVO_C BackLink BackLinkOpenFirst(BackRecord record, DWORD mask);
ROVUVO_C BackLink BackLinkOpenNext(BackRecord record);
ROVUVO_C BackRecord BackLinkOpenDestRecEx(BackLink link, int open);
ROVUVO_C BackRecord BackLinkOpenDestRec(BackLink link);
ROVUVO_C void BackLinkClose(BackLink link);
ROVUVO_C void BackLinkAddRef(BackLink link);
ROVUVO_C BOOL BackLinkDelete(BackLink link);
ROVUVO_C DWORD BackLinkGetKind(BackLink link);
ROVUVO_C const void* BackLinkGetId(BackLink link);
ROVUVO_C BOOL BackLinkSwap(BackLink first, BackLink second);
// One link of a record as BackRecGetLinks lists it: the kind seen from the record, the kind
// seen from the other end, a word left 0 for the caller, and the other record's identity.
typedef struct BackLinkItem {
    DWORD kind;
    DWORD reverseKind;
    DWORD item;
    BYTE farId[8];
} BackLinkItem;
// Fills up to max items with the record's links in their order; the number filled, 0 for an
// unstored record, -1 on error.
ROVUVO_C int BackRecGetLinks(BackRecord record, BackLinkItem* items, int max);

// ---- replication conflicts: a competing version is joined to its entry, the main version,
// by links of kind 0x1000000 seen from both sides.
#define BACK_LINK_CONFLICT 0x1000000u
// The main versions of the book that have competing versions, at most max of them, in a
// zero-ended list freed with BackRecListFree; none when there are none, -1 on error.
ROVUVO_C BackRecord* BackFileListConflicts(BackFile file, int max);
// For tests, as a replication would leave it: a copy of the stored record becomes a competing
// version of it (handed back, a new reference, when version is given). With
// BACK_CONFLICT_VERSION_MISSING the copy is gone again and only its links are left.
#define BACK_CONFLICT_VERSION_MISSING 1
ROVUVO_C BOOL BackTestMakeConflict(BackRecord main, int flags, BackRecord* version);
// The record objects open on a book (-1 on a bad handle), for tests that look for leaked handles.
ROVUVO_C int BackTestCountOpenRecords(BackFile file);

// ---- book windows and sessions holding files, progress of index rebuilds
// Progress callback of BackFileSetProgressHook: percent 0 starts, 100 ends a rebuild.
typedef int (*BackProgressProc)(HWND window, INT_PTR reserved1, INT_PTR reserved2, int percent);
ROVUVO_C BOOL BackFileAttachWindow(HWND window, BackFile file);
ROVUVO_C BOOL BackSessionAttachFile(BackSession session, BackFile file);
ROVUVO_C BOOL BackSessionDetachFile(BackSession session, BackFile file);
ROVUVO_C INT_PTR BackFileSetProgressHook(BackFile file, BackProgressProc proc, HWND window, int* word);
ROVUVO_C BOOL BackFilePrepareNew(HWND window, const VIRTUALFILE* name, BackSession session, BackDirCache cache);
ROVUVO_C BOOL BackFileSetFlag(BackFile file, int flag);
ROVUVO_C BOOL BackFileCanConvert(DWORD tag);

// ---- operating-system files named by file name objects (templates, leftovers)
ROVUVO_C HANDLE BackOsFileOpen(const VIRTUALFILE* name, BackDirCache cache, int mode);
ROVUVO_C BOOL BackOsFileCreate(const VIRTUALFILE* name, BackDirCache cache);
ROVUVO_C void BackOsFileClose(HANDLE file);
ROVUVO_C BOOL BackOsFileDelete(const VIRTUALFILE* name, BackDirCache cache);
// Whether a plain file (not a folder) of that name exists; a name that is not a path raises 68.
ROVUVO_C BOOL BackOsFileExists(const VIRTUALFILE* name, BackDirCache cache);
// Moves a file to a new name, never over an existing file: 18 when the source is missing,
// 118 when the target exists or cannot be made, 89 when the file is in use.
ROVUVO_C BOOL BackOsFileRename(const VIRTUALFILE* from, const VIRTUALFILE* to);

// ---- tables of other books, section tables, the calendar profile, mail-in tables
ROVUVO_C BOOL BackTableAttach(BackFile file, const VIRTUALFILE* otherBook, const char* tableName);
// Removes the attachment of that name (error 99 when there is none); the other book keeps its table.
ROVUVO_C BOOL BackTableDetach(BackFile file, const char* tableName);
ROVUVO_C BOOL BackSectionTableCreate(BackFile file, const char* name, DWORD type, const char* noun,
                                     const char* letter, int flag, INT_PTR reserved);
ROVUVO_C BOOL BackTableReadDefaults(BackFile file, void* block);
ROVUVO_C BOOL BackTableWriteDefaults(BackFile file, const void* block);
ROVUVO_C BackTable BackOpenMailInTable(BackFile file, int flag, const char* name);

// ---- sessions across processes and change notification
ROVUVO_C int BackWindowInit(HWND window, int reserved);
ROVUVO_C int BackTableSetNotify(BackTable table, BackNotifyProc proc, HWND window, void* user);
ROVUVO_C BOOL BackTableRefresh(BackTable table);
ROVUVO_C void BackFileRefresh(BackFile file);

// ---- link-target records: file links (one per file name in a book) and web links
// A file-link record's field 3 holds the name object's components exactly as its block holds
// them (rebuild a VIRTUALFILE by copying them into a movable block); field 1 the annotated
// link's check box; the named fields "Alternate Link Description" (text) and "Alternate Type"
// (4 bytes). A web-link record holds the description in field 3 and the URL in field 4.
// BackFileRefOpen finds the record for a file name, or makes and stores it when make is 1;
// 0 when missing and not made. BackFileRefDelete drops the record once no link leads to it.
ROVUVO_C BackRecord BackFileRefOpen(BackFile file, const VIRTUALFILE* name, int make);
ROVUVO_C BOOL BackFileRefDelete(BackFile file, BackRecord record);
ROVUVO_C BOOL BackFileRefIsOther(BackRecord record);
ROVUVO_C BOOL BackRecIsFileLink(BackRecord record);
ROVUVO_C BOOL BackRecIsWebLink(BackRecord record);
ROVUVO_C BackRecord BackWebLinkCreate(BackFile file, const char* description, const char* url);
ROVUVO_C BOOL BackWebLinkDelete(BackFile file, BackRecord record);
// The "Alternate Type" of the file-link record a link leads to (4096 a plain file link, 4112
// to 4160 the annotated kinds, 0 never set); 0 for a link to any other record.
ROVUVO_C DWORD BackLinkGetTargetType(BackLink link);
// A file holding the attachment that a kind 0x10001 link (or the record) leads to: its path
// in a buffer of size characters. FALSE when refused.
ROVUVO_C BOOL BackAttachmentGetFile(BackRecord record, BackLink link, int mode, char* path, int size);
// Stores a file's bytes as an attachment of a stored entry, joined to it by a 0x10001 link.
ROVUVO_C BOOL BackAttachmentCreate(BackRecord entry, const char* name, const void* data, int size);

// ---- reserving a table, rewriting a book compactly
// BackTableLockExclusive: true when no other session (another process, or another book
// handle of this process) has the table open; while reserved no other session can open it.
// The reservation ends when the handle it was taken through is closed (BackTableClose of the
// reference it was taken with) or the table object goes; a refusal raises nothing.
ROVUVO_C BOOL BackTableLockExclusive(BackTable table);

// The store's descriptor of a file copy: the source book's format tag in the first word, a
// flag in the seventh, and from byte 32 a buffer the callback fills (the letter-tab alphabet).
typedef struct BackCopyDesc {
    DWORD sourceTag;
    DWORD reserved1[5];
    DWORD flag;
    DWORD reserved2;
    char text[256];
} BackCopyDesc;
// The store's descriptor of a table the copy made: its book, the open table, a word that is
// only passed on, and the table's name.
typedef struct BackCopyTable {
    BackFile file;
    BackTable table;
    INT_PTR extra;
    const char* name;
} BackCopyTable;
// Codes of the copy callback: progress (item: the book being written), a record copied
// (item: the record, not stored yet; the callback may change its fields; 0 leaves it out of
// the copy, or stops the copy when the callback raised an error), a table made (item: its
// BackCopyTable; the callback defines its fields, 0 stops the copy).
#define BACK_COPY_PROGRESS 0
#define BACK_COPY_RECORD   12
#define BACK_COPY_TABLE    42
typedef int (*BackCopyProc)(HANDLE progress, int code, void* copy, int percent, INT_PTR item);
// Rewrites the book compactly through the callback and swaps the copy in place of the book
// file; the book's handles (tables, records, links) stay valid. Refused inside a bracket,
// with unsaved changes, or while another session has the book open. A failure or a cancel
// leaves the book as it was.
ROVUVO_C BOOL BackFileCompact(HANDLE progress, BackFile book, BackSession session, BackDirCache cache,
                              BackCopyProc callback);
