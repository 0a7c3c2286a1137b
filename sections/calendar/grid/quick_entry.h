// Quick entry lines: a task or a caller typed straight onto a Calendar page's task or
// call pane and stored as a new To Do or Calls entry for the day on show. The Calendar
// constructs a line on the receiving section, calls NewRecord and Attach, and on
// PUMP_MSG_QUICK_ENTRY_END calls End and Destroy.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "tsutil.h"

struct SectionInstance;

#define QUICK_LINE_ID 0x6ADE             // control id of the line's edit window
#define QUICK_DATE_BUTTON_ID 0x8100003Eu
#define QUICK_LOOKUP_BUTTON_ID 1000u
#define QUICK_TASK_TEXT_MAX 15000
#define QUICK_BUTTON_DISABLED 0x400u     // the date button's disabled look
#define QUICK_BUTTON_PRESSED 0x100u

class QuickEntry {
public:
    explicit QuickEntry(SectionInstance* section);
    virtual void Destroy(int flags);
    virtual BOOL Attach(HWND window, PumpObject* line, struct PumpObjectAttributes* attr);
    virtual BOOL LockRecord();
    virtual void UnlockRecord();
    virtual BOOL CommitRecord();
    virtual void ReleaseRecord();
    virtual BOOL NewRecord();
    virtual BOOL SetField(int id, const void* value, int count);
    virtual BackRecord GetRecord() { return m_record; }
    virtual SectionInstance* GetSection() { return m_section; }
    virtual void OnPageChanged() {}
    virtual BOOL Commit() { return TRUE; }
    // The two lines' own operations; the base line has neither.
    virtual BOOL CheckRecord(HWND window) = 0;
    virtual int End(BOOL store) = 0;

    // A click of the date button: commit, else end the line.
    int DateButtonClicked();
    void ForgetButton(PumpObject* button);
    void LineChanged(HWND edit);
    // Whether the object is still alive (a nested loop may have destroyed it).
    static bool IsAlive(QuickEntry* line);
    // Whether the current record reached the book through the last commit.
    bool Stored() const { return m_stored; }

    TesDateTime m_date{};
    PumpObject* m_dateButton = nullptr;
    BackRecord m_record = 0;
    SectionInstance* m_section = nullptr;
    HWND m_window = nullptr;
    int m_lineEmpty = 1;
    int m_pageLeft = 0;
    int m_access = 0;
    int m_busy = 0;

protected:
    virtual ~QuickEntry();
    BOOL AddDateButton(PumpObject* line, const RECT* rect);
    BOOL RegisterLineNotifications();
    bool m_locked = false;
    bool m_stored = false; // the current record was committed
};

class QuickTaskEntry : public QuickEntry {
public:
    explicit QuickTaskEntry(SectionInstance* section) : QuickEntry(section) {}
    void Destroy(int flags) override;
    BOOL Attach(HWND window, PumpObject* line, struct PumpObjectAttributes* attr) override;
    BOOL Commit() override;
    BOOL CheckRecord(HWND window) override;
    int End(BOOL store) override;

    HWND m_edit = nullptr;
    HWND m_priorities = nullptr;

protected:
    ~QuickTaskEntry() override = default;
};

struct QuickCallFound {
    char name[256], company[256], phone[256], other[256];
    BackRecord contact;
    bool found;
};

class QuickCallEntry : public QuickEntry {
public:
    explicit QuickCallEntry(SectionInstance* section) : QuickEntry(section) {}
    void Destroy(int flags) override;
    BOOL Attach(HWND window, PumpObject* line, struct PumpObjectAttributes* attr) override;
    void OnPageChanged() override;
    BOOL Commit() override;
    BOOL CheckRecord(HWND window) override;
    int End(BOOL store) override;
    int LookupButtonClicked();

    SectionInstance* m_shown = nullptr;
    HWND m_picker = nullptr;
    BackTable m_names = 0;
    PumpObject* m_lookupButton = nullptr;
    BackDirCache m_cache = nullptr;
    BackNameKey m_key{};
    BackNameResult* m_result = nullptr;
    HWND m_edit = nullptr;

protected:
    ~QuickCallEntry() override = default;
    BOOL AddLookupButton(PumpObject* line, const RECT* rect);
};

// The line's edit window subclass: only one window at a time.
LRESULT CALLBACK QuickEntryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL QuickEntrySubclass(HWND window);
BOOL QuickEntryUnsubclass(HWND window);
// EN_SETFOCUS / EN_UPDATE of the line: the date button shows whether the line is empty.
int QuickEntryLineChanged(PumpMsg* msg, uintptr_t* data);
BOOL QuickEntryAddDateButton(QuickEntry* line, PumpObject* lineObject, const RECT* rect);
BOOL QuickCallAddLookupButton(QuickCallEntry* line, PumpObject* lineObject, const RECT* rect);
// Stores the typed task; true also when there was nothing to store or the user cancelled.
BOOL QuickTaskStore(QuickTaskEntry* line, HWND window, BOOL store);
BOOL QuickCallLookUp(QuickCallEntry* line, QuickCallFound* found);
BOOL QuickCallStore(QuickCallEntry* line, const QuickCallFound* found);
// The process-wide flag of a running caller look-up.
bool QuickEntryLookUpRunning();
void QuickEntrySetLookUpRunning(bool running);
// The date on show: the left side's section, else the right side's; false when neither shows a date.
BOOL QuickEntryDateOnShow(HWND window, TesDateTime* out);

// The neighbours the lines call; tests put doubles here.
struct QuickEntryServices {
    BOOL (*selectListKey)(HWND list, SectionInstance* section);
    BOOL (*normalizeDates)(HWND window, INT_PTR record);
    BOOL (*ensureDateTime)(HWND window, INT_PTR record);
    BOOL (*linkRecords)(HWND window, INT_PTR call, INT_PTR contact, int reserved);
    BOOL (*contactNotFound)(HWND window, int mode, void* callback, void* request, const char* typed);
    int (*selectEntry)(HWND window, BackRecord entry);
    BOOL (*beep)(UINT type);
};
QuickEntryServices* QuickEntryGetServices(void);
