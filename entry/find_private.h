// What the Find dialog's files share: the dialog's state record, the record behind each row of
// its result list, and the plain rules (hit texts, dates, sorting keys) kept out of the window
// code so that they are tested directly.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "entry.h"
#include "pump.h"
#include "rovuvo.h"

// Controls of the "FIND" template.
enum FindControl {
    FIND_CLOSE = 2,
    FIND_HELP = 99,
    FIND_FIND = 101,
    FIND_TEXT = 104,
    FIND_WHOLE_WORDS = 106,
    FIND_GO_TO = 107,
    FIND_MATCH_CASE = 108,
    FIND_RESULTS = 109,
    FIND_STATUS = 112,
    FIND_SECTIONS = 201,
    FIND_FIND_ALL = 203,
    FIND_ONE_SECTION = 2000,
    FIND_ALL_SECTIONS = 2001,
    FIND_NEW_LIST = 3000,
    FIND_ADD_TO_LIST = 3001,
};

// States of a search (the request's state word).
enum FindState {
    FIND_STATE_IDLE = 0,
    FIND_STATE_CLOSING = 2,
    FIND_STATE_FIND = 101,
    FIND_STATE_FIND_ALL = 203,
    FIND_STATE_WAITING = 25000,
};

// The open FIND dialog's state, one per process, found by the thread's key.
struct FindInstance {
    FindInstance* prev;
    FindInstance* next;
    uintptr_t key;
    FindRequest request;
    HHOOK hook;
    HWND dialog;
    HWND book;
    HIMAGELIST images;
    PumpHandler* goneHandler;  // the book's 5455 handler of the dialog's lifetime
    // A search runs (the dialog must not free this record under it), and the dialog went
    // while it ran: the run frees the record when it returns.
    int running;
    BOOL destroyed;
};

// The record behind one row of the result list, owned by the row.
struct FindResult {
    BackRecord entry = 0;       // the row holds a reference
    std::string sortText;       // column 0: kind label + section name + key text
    std::string keyText;        // column 1
    TesDateTime when = {};      // column 2
};

// ---- Instances (one FIND dialog at a time, keyed by the thread)
FindInstance* FindInstanceAlloc(void);
FindInstance* FindInstanceLookup(void);
void FindInstanceFree(FindInstance* instance);
// Whether the record is still in the list (a failed set-up frees it with the dialog).
bool FindInstanceIsLive(const FindInstance* instance);

// How the dialog sets its keyboard hook: SetWindowsHookExA unless a test puts another in
// (nullptr gives the system's back).
using FindHookInstaller = HHOOK(WINAPI*)(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
void FindSetHookInstaller(FindHookInstaller install);

// ---- The result list
// Sets up the list's columns and image list; error 41 for a missing column title.
BOOL FindSetUpResultList(HWND dialog, FindInstance* instance);
// Removes every row, freeing its record and releasing its entry; clears the status line.
void FindClearResults(HWND dialog);
// Removes the rows whose entry is in that table (or every row for table 0).
void FindDropResultsOfTable(HWND dialog, BackTable table);
void FindUpdateStatus(HWND dialog);
void FindUpdateGoTo(HWND dialog);
BOOL FindGoToResult(HWND dialog);
// The record of a row, or none.
FindResult* FindRowResult(HWND list, int row);
// Compares two results by a column's key (-1, 0, 1).
int FindCompareResults(const FindResult* a, const FindResult* b, int column);
// Sorts rows first..last (last -1: the last row) ascending by the column's key. Rows move whole.
BOOL FindSortResultList(HWND list, int column, int first, int last);

// ---- Plain rules of a hit
// What a result row shows and sorts by for an entry of a section type.
struct FindHitTexts {
    UINT kindLabel = 0;         // string id, 0 for none
    std::string keyText;
    std::string shownText;
    std::string dateText;
    TesDateTime when = {};
};
// The texts of a hit: hitText is the matched field's text. today stands for entries without
// a date. dateFormat formats a date in the list's style (the caller's, so the rule stays plain).
FindHitTexts FindDescribeHit(DWORD sectionType, BackRecord entry, const char* hitText, const TesDateTime& today,
                             std::string (*dateFormat)(const TesDateTime&), const std::string& noDateText);
// Every carriage-return line-feed pair becomes two spaces.
std::string FindFlattenLines(const std::string& text);
// The status line: the label, then a space and the count when there are rows.
std::string FindStatusText(const std::string& label, int rows);

// ---- Searching
// Runs one Find or Find all over the book; 1 when a section ended the search (the dialog is
// to close), 0 otherwise.
int FindRunSearch(FindInstance* instance);
// Waits at a hit until a button (or the book going) changes the state; 0 when the walk must
// stop.
int FindWaitAtHit(FindRequest* request);
// A record or table handle that names something (0 and -1 do not).
inline bool FindUsable(INT_PTR handle) { return handle && handle != -1; }

// Closes a handed-over record at the end of a test unless it was kept (listed as a hit).
struct FindRecordGuard {
    INT_PTR record;
    bool keep = false;
    ~FindRecordGuard() { Release(); }
    void Release() {
        if (FindUsable(record) && !keep) BackRecClose(record, 0);
        record = 0;
    }
};

// The test of one record's text fields, shared by both entry points: the hit field's text
// into hitText (empty for a list field), or -1 when none matched.
int FindMatchRecord(BackRecord record, const int* fields, const std::string& pattern, const FindRequest* request,
                    std::string* hitText);
// The search text as the options ask (lower-cased without match case); false without a book.
bool FindPattern(const FindRequest* request, std::string* pattern);
// Lists a hit and, in Find, waits at it; the entry's reference goes to the list or is released.
// 0 failure, 1 done.
int FindTakeHit(FindRequest* request, int* goOn, BackRecord entry, const std::string& text);
// The request whose hit is being listed (the walk's own options), or none.
FindRequest* FindWalkingRequest(void);
