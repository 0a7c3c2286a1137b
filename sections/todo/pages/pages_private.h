// What the files of the To Do pages share among themselves: the section's state from its
// instance, the key of a task in view order, and the walk of the tasks over the store.
#pragma once

#include "todo_pages.h"

#include "framework/section_instance.h"
#include "sections/todo/todo.h"

// The value of a task's view-order field; the item a categories position stands for.
struct TodoKey {
    bool present = false;
    int32_t number = 0;
    TesDateTime date = {};
    char text[256] = "";
};
TodoKey TodoReadKey(BackRecord task, int viewBy, long position);
// Categories as texts, dates as their bytes, numbers as numbers; a missing value differs.
bool TodoKeysDiffer(const TodoKey& a, const TodoKey& b, int viewBy);

// A task's position in a view-order index; -1, with no error left, for a task never stored
// or not in that index.
long TodoIndexPosition(BackRecord task, int viewBy);

// The walk of the tasks of a section in view order, measuring rows on a scratch object.
class TodoStoreWalk : public TodoTaskWalk {
public:
    TodoStoreWalk(HWND window, SectionInstance* section, TodoState* state, PumpObject* scratch);
    ~TodoStoreWalk() override;
    int Open(long position) override;
    BOOL Hidden() override;
    long SkipEnd(long position) override;
    BOOL HasKey() override;
    BOOL KeyDiffers() override;
    void Take() override;
    int Height() override;
    BOOL BetweenTasks() override;

    // The key the next comparison starts from: the task before a position (none at 1).
    bool StartAfter(long before);
    BackRecord Current() const { return m_task; }
    long Position() const { return m_position; }
    long Count() const { return m_count; }
    const TodoKey& Key() const { return m_key; }
    // Background mode: pumps messages between tasks; the flags that end the page.
    void Background(volatile LONG* destroyed, volatile LONG* interrupted) {
        m_background = true;
        m_destroyed = destroyed;
        m_interrupted = interrupted;
    }
    bool Stopped() const { return m_stopped; }

private:
    void Close();
    HWND m_window;
    SectionInstance* m_section;
    TodoState* m_state;
    PumpObject* m_scratch;
    BackTable m_table;
    int m_viewBy;
    long m_count = -1;
    BackRecord m_task = 0;
    long m_position = 0;
    bool m_cursorKnown = false;
    TodoKey m_key;
    TodoKey m_previous;
    bool m_background = false;
    bool m_stopped = false;
    volatile LONG* m_destroyed = nullptr;
    volatile LONG* m_interrupted = nullptr;
};

// Reads a task's 32-bit number field; FALSE when it is missing.
BOOL TodoReadNumber(BackRecord task, int field, int32_t* out);
BOOL TodoReadDate(BackRecord task, int field, TesDateTime* out);
// Marks the edge tab of a page from its first task's key.
void TodoSetPageTab(HWND window, SectionInstance* section, TodoState* state, const TodoKey& key);
