// The tasks of a section in view order as the pagination and the page builder walk them:
// keys, hidden stretches and the measured height of each row, cached by record id.
#include "pages_private.h"

#include <string.h>

#include "modeless.h"
#include "tsutil.h"

namespace {

const DWORD kMeasureFlags = 0x11000;  // hidden and measured only

// The first position of the index at or after the key; past the end when there is none.
long SeekPosition(BackTable table, int field, const void* key, long count) {
    long position = 0;
    BackRecord found = BackRecSeek(table, field, key, 0, &position);
    if (found == (BackRecord)-1) return -1;
    if (!found) return count + 1;
    // Only the position is wanted, so the record is closed at once. The seek has still moved the
    // table's cursor, which SkipEnd allows for.
    BackRecClose(found, 0);
    return position;
}

}  // namespace

// Copies at most four bytes into a zeroed value, so shorter fields are widened. Only two-byte
// fields keep their sign: FF FF becomes -1, while a single FF becomes 255. On FALSE the output is
// untouched, and callers rely on that by presetting it.
BOOL TodoReadNumber(BackRecord task, int field, int32_t* out) {
    const void* p = task > 0 ? BackFieldGet(task, field, nullptr) : nullptr;
    int size = p ? BackFieldGetSize(task, field) : 0;
    if (!p || size <= 0) return FALSE;
    int32_t v = 0;
    memcpy(&v, p, size < (int)sizeof v ? (size_t)size : sizeof v);
    if (size == 2) v = (int16_t)v;
    *out = v;
    return TRUE;
}

BOOL TodoReadDate(BackRecord task, int field, TesDateTime* out) {
    const void* p = task > 0 ? BackFieldGet(task, field, nullptr) : nullptr;
    // A field shorter than the structure is refused, so a date is never half filled.
    if (!p || BackFieldGetSize(task, field) < (int)sizeof *out) return FALSE;
    memcpy(out, p, sizeof *out);
    return TRUE;
}

// Position matters only for categories, where it selects the item of the field that belongs to
// that place in the index. The other view orders ignore it.
TodoKey TodoReadKey(BackRecord task, int viewBy, long position) {
    TodoKey key;
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: {
        const char* item = BackFieldGetItem(task, viewBy, position);
        if (!item) break;
        key.present = true;
        // Cuts a long name to the buffer and always terminates it, so names alike up to that
        // length give equal keys.
        lstrcpynA(key.text, item, sizeof key.text);
        break;
    }
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: key.present = TodoReadDate(task, viewBy, &key.date) != 0; break;
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS: key.present = TodoReadNumber(task, viewBy, &key.number) != 0; break;
    default: break;
    }
    return key;
}

// A missing key differs from everything, even from another missing one. Categories compare without
// regard to case, so "Work" and "WORK" share a group; dates compare byte for byte, time of day
// included.
bool TodoKeysDiffer(const TodoKey& a, const TodoKey& b, int viewBy) {
    if (!a.present || !b.present) return true;
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: return lstrcmpiA(a.text, b.text) != 0;
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: return memcmp(&a.date, &b.date, sizeof a.date) != 0;
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS: return a.number != b.number;
    default: return false;
    }
}

// View order and task count are read once, so a walk does not notice later changes to either.
// Section, state and scratch are kept as bare pointers and must outlive it.
TodoStoreWalk::TodoStoreWalk(HWND window, SectionInstance* section, TodoState* state, PumpObject* scratch)
    : m_window(window), m_section(section), m_state(state), m_scratch(scratch),
      m_table(section ? section->sectionTable : 0), m_viewBy(state ? state->options.viewBy : 0) {
    if (m_table) m_count = BackIndexGetCount(m_table, m_viewBy);
}

TodoStoreWalk::~TodoStoreWalk() { Close(); }

// The walk owns at most one open task. Clearing the handle makes repeated calls harmless, which
// the destructor and Open depend on.
void TodoStoreWalk::Close() {
    if (m_task > 0) BackRecClose(m_task, 0);
    m_task = 0;
}

// Loads the key of the last task before the page, so that the page's first task can be compared
// with it. With before 12, position 12 is read and closed, and the walk goes on at 13.
bool TodoStoreWalk::StartAfter(long before) {
    m_previous = TodoKey();
    if (before < 1) return true;
    BackRecord task = BackRecOpenAt(m_table, m_viewBy, before);
    if (task == (BackRecord)-1) return false;
    if (!task) return true;
    m_previous = TodoReadKey(task, m_viewBy, before);
    BackRecClose(task, 0);
    // Opening that record moved the table's cursor, so the next Open must go by position.
    m_cursorKnown = false;
    return true;
}

int TodoStoreWalk::Open(long position) {
    if (m_count < 0) return -1;
    if (position < 1 || position > m_count) {
        Close();
        return 0;
    }
    // Stepping on from the task just read is cheap; anything else is looked up.
    bool next = m_task > 0 && m_cursorKnown && position == m_position + 1;
    // Must follow the test above, since Close clears m_task. After position 7, Open(8) steps on,
    // while Open(12) looks the position up.
    Close();
    BackRecord task = BackRecOpenAt(m_table, m_viewBy, next ? BACK_POS_NEXT : position);
    if (task == (BackRecord)-1) return -1;
    if (!task) return 0;
    m_task = task;
    m_position = position;
    m_cursorKnown = true;
    m_key = TodoReadKey(task, m_viewBy, position);
    return 1;
}

BOOL TodoStoreWalk::Hidden() {
    int32_t status = 0;
    if (!TodoReadNumber(m_task, TODO_FIELD_STATUS, &status)) return FALSE;
    return status == 4 && !(m_state->options.options & 0x20);
}

long TodoStoreWalk::SkipEnd(long position) {
    const long end = m_count + 1;
    const TodoKey& key = m_key;
    if (!key.present) return end;
    long found = end;
    switch (m_viewBy) {
    case TODO_FIELD_CATEGORIES: return position + 1;
    // Relies on completed being the last status in the index, so everything after this task is
    // hidden too.
    case TODO_FIELD_STATUS: return end;
    case TODO_FIELD_PRIORITY: {
        // Jumps to the first task of the next priority, which supposes that completed tasks come
        // last within each one. For a hidden task of priority 2 at position 14, with priority 3
        // starting at 20, the result is 20.
        int32_t next = key.number + 1;
        found = SeekPosition(m_table, m_viewBy, &next, m_count);
        break;
    }
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: {
        TesDateTime next = key.date;
        if (TodoIsDateMarker(&next)) {
            // Only the tasks with the same marker: the store files both markers before every date.
            next.hundredths = (uint8_t)(next.hundredths + 1);
        } else if (m_viewBy == TODO_FIELD_COMPLETION) {
            // Completed tasks, filed by their completion date, close the index.
            return end;
        } else {
            // The next key is midnight of the following day: the 12th at 15:30 becomes the 13th at
            // 00:00, which passes over the rest of the 12th.
            next.hour = next.minute = next.second = next.hundredths = 0;
            if (!UtilAddDays(&next, 1)) return -1;
        }
        found = SeekPosition(m_table, m_viewBy, &next, m_count);
        break;
    }
    default: return position + 1;
    }
    // The seek moved the cursor. The early returns above did not seek, so they leave stepping
    // possible.
    m_cursorKnown = false;
    if (found < 0) return -1;
    // Moves on by at least one position, so a caller that loops on the result cannot stand still.
    return found > position ? found : position + 1;
}

BOOL TodoStoreWalk::HasKey() { return m_key.present; }

BOOL TodoStoreWalk::KeyDiffers() { return TodoKeysDiffer(m_key, m_previous, m_viewBy); }

// Kept apart from Open so that tasks opened only to be skipped do not become the previous key.
void TodoStoreWalk::Take() { m_previous = m_key; }

// Uses the cached height if there is one; otherwise it builds the group inside the scratch object,
// reads its rectangle and removes it again. The scratch object's width sets where text wraps, so
// it should match the page area.
int TodoStoreWalk::Height() {
    const BYTE* id = (const BYTE*)BackFieldGet(m_task, 0, nullptr);
    if (id) {
        int cached = TodoCachedRowHeight(m_state, id);
        if (cached > 0) return cached;
    }
    if (!m_scratch) return -1;
    RECT area = PumpObjectAttributes(m_scratch)->rect;
    uintptr_t made = TodoAddTaskGroup(m_window, m_section, m_task, m_state, m_scratch, &area, area.top, FALSE,
                                      kMeasureFlags, FALSE, m_position);
    // 3 means the task is not shown and takes no room; the other small results are no object
    // pointers and count as failure.
    if (made == 3) return 0;
    if (made <= 3) return -1;
    auto* group = (PumpObject*)made;
    RECT r = PumpObjectAttributes(group)->rect;
    int height = r.bottom - r.top;
    PumpRemoveObject(m_window, group);
    if (id && !TodoCacheRowHeight(m_state, id, height, m_count)) return -1;
    // At least 1, so that 0 keeps its meaning of a task not shown.
    return height > 0 ? height : 1;
}

BOOL TodoStoreWalk::BetweenTasks() {
    if (!m_background) return TRUE;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Handling a message may move the table's cursor, so the next Open looks its position up.
        m_cursorKnown = false;
        if (msg.message == WM_QUIT) {
            // PeekMessage has taken WM_QUIT off the queue; posting it again lets the outer message
            // loop see it.
            PostQuitMessage((int)msg.wParam);
            m_stopped = true;
            return FALSE;
        }
        // The system uses the low four bits of wParam, hence the mask. The close is posted back so
        // that it is handled once the walk has ended, not in the middle of it.
        if (msg.hwnd == m_window && msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) {
            PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            m_stopped = true;
            return FALSE;
        }
        AppDispatchMessage(m_window, &msg);
        // The dispatched message may have torn down the page or the window, so this test comes
        // before m_state is touched again.
        if ((m_destroyed && *m_destroyed) || (m_interrupted && *m_interrupted) || !IsWindow(m_window)) {
            m_stopped = true;
            return FALSE;
        }
        if (m_state->paginatePending) {
            // Something changed the tasks meanwhile: start again from the first unknown page.
            m_state->paginatePending = 0;
            // The flag is cleared before this post; left set, it would stop the new walk at its
            // first message.
            PostMessageA(m_window, PUMP_MSG_PAGINATE, 0, (LPARAM)m_section);
            m_stopped = true;
            return FALSE;
        }
    }
    // A disabled window, as while a modal dialog is open, also ends the background walk.
    if (!IsWindowEnabled(m_window)) {
        m_stopped = true;
        return FALSE;
    }
    return TRUE;
}
