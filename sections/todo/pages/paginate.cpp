// Cutting a section's task list into book pages: counting up to a wanted page at once,
// finishing in the background between the user's messages, building one page's groups from
// the table, and finding the page of a task.
#include "pages_private.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

const int kRowGap = 5;
const int kLayoutFlags = 30;  // header, footer and edge tabs taken off the page

// Gives an even page count of at least 2: 0 gives 2, 3 gives 4, 4 stays 4.
int RoundUpEven(int n) {
    if (n < 2) return 2;
    return n % 2 ? n + 1 : n;
}

// Uses font 49, the one PaintHeading falls back to, so the height set aside here fits the heading
// drawn later. Gives 0 when the window has no metrics for it.
int HeadingHeight(HWND window) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, 49);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// keyData holds the address of the scratch object's flag. A zero there turns the handler into a
// no-op, which ~Scratch relies on when it removes the object itself.
int OnScratchGone(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (auto* flag = (volatile LONG*)attr->keyData) *flag = 1;
    return PUMP_CONTINUE;
}

// data[0] is the section being paginated and data[1] the address of the run's flag. A stop meant
// for another section leaves this run going.
int OnStop(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam == (SectionInstance*)data[0]) *(volatile LONG*)data[1] = 1;
    return PUMP_CONTINUE;
}

// The invisible object the rows are measured on; it tells when a handler removed it.
struct Scratch {
    HWND window;
    volatile LONG* destroyed = nullptr;
    PumpObject* object = nullptr;
    // The flag has its own memory, apart from the pump object, so it can still be read after a
    // handler has removed that object. A caller must test object afterwards: null means nothing
    // can be measured.
    Scratch(HWND w, PumpObject* parent) : window(w) {
        destroyed = (volatile LONG*)LocalAlloc(LPTR, sizeof(LONG));
        if (!destroyed) UtilRaiseError(3, (unsigned)sizeof(LONG));
        struct PumpObjectAttributes a = {};
        a.type = 13;
        a.flags = PUMP_ATTR_HIDDEN;
        a.keyData = (uintptr_t)destroyed;
        if (parent) a.rect = PumpObjectAttributes(parent)->rect;
        object = PumpAppendChildObject(window, parent, &a, nullptr, nullptr);
        if (!object) return;
        // Without this handler a removal would go unnoticed and later code would write to a dead
        // object, so the object is given up at once.
        if (!PumpAddObjectEvent(window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                OnScratchGone)) {
            PumpRemoveObject(window, object);
            object = nullptr;
        }
    }
    ~Scratch() {
        // An object already removed must not be touched again. For a living one keyData is cleared
        // first, so its own removal doesn't reach the flag, which is freed last.
        if (object && destroyed && !*destroyed) {
            PumpObjectAttributes(object)->keyData = 0;
            PumpRemoveObject(window, object);
        }
        if (destroyed) LocalFree((HLOCAL)destroyed);
    }
    bool Alive() const { return object && destroyed && !*destroyed; }
};

// Keeps the begin and end of the wait paired on every way out, exceptions included, and does
// nothing for a background run.
struct WaitIf {
    bool on;
    explicit WaitIf(bool b) : on(b) {
        if (on) UtilBeginWait();
    }
    ~WaitIf() {
        if (on) UtilEndWait();
    }
};

// Reuses a computed page whose first task is still the same: no layout. In categories order
// a task stands at one position for each of its categories, so there the page must also
// start at the same position.
bool Reusable(TodoState* state, int page, TodoStoreWalk& walk, long before) {
    TodoPageEntry e = {}, next = {};
    // The following page must be stored and hold tasks too. The last page with tasks is therefore
    // laid out again, as it may have room for more.
    if (!TodoGetPageEntry(state, page, &e) || !TodoGetPageEntry(state, page + 1, &next)) return false;
    if (e.count <= 0 || next.count <= 0) return false;
    if (state->options.viewBy == TODO_FIELD_CATEGORIES && e.firstPosition != before) return false;
    // Positions count from 1 while before is the number of tasks on earlier pages, so the page's
    // first task stands at before + 1.
    if (walk.Open(before + 1) != 1) return false;
    const void* id = BackFieldGet(walk.Current(), 0, nullptr);
    return id && memcmp(id, e.firstId, 8) == 0;
}

// The page's content area. The edge tabs take their width from the section's own tabs even
// while it is not on show and its page handlers are not bound.
bool LayOutPage(HWND window, SectionInstance* section, RECT* content) {
    // The handler is bound for this one layout and removed straight after it, whether or not the
    // layout worked.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
    PumpHandler* tabs = PumpAddEventEvent(window, PUMP_MSG_EDGE_TABS, PUMP_FRONT, words, TodoBuildIndexTabs, nullptr);
    if (!tabs) return false;
    BOOL laid = BookLayoutDateTabs(window, section, content, kLayoutFlags);
    PumpRemoveEventEvent(window, PUMP_MSG_EDGE_TABS, tabs);
    return laid != FALSE;
}

// Leaves eight zero bytes when no task stands there. Reusable compares these bytes on a later run.
void FirstIdOf(TodoStoreWalk& walk, long before, BYTE* id) {
    memset(id, 0, 8);
    if (walk.Open(before + 1) != 1) return;
    if (const void* p = BackFieldGet(walk.Current(), 0, nullptr)) memcpy(id, p, 8);
}

int Paginate(HWND window, PumpObject* parent, SectionInstance* section, TodoState* state, BOOL counting) {
    WaitIf busy(counting != 0);
    // Declared before the walk and so destroyed after it: the walk measures on this object and, in
    // the background, holds the address of its flag.
    Scratch scratch(window, parent);
    if (!scratch.object) return 0;
    volatile LONG interrupted = 0;
    PumpHandler* stop = nullptr;
    // Takes the address of stop because the handler is added later. It must be removed before this
    // function returns, since it writes to the local variable interrupted.
    struct StopGuard {
        HWND window;
        PumpHandler** node;
        ~StopGuard() {
            if (*node) PumpRemoveEventEvent(window, PUMP_MSG_PAGINATE_STOP, *node);
        }
    } stopGuard{window, &stop};
    if (!counting) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)&interrupted};
        stop = PumpAddEventEvent(window, PUMP_MSG_PAGINATE_STOP, PUMP_FRONT, words, OnStop, nullptr);
        if (!stop) return 0;
        // Nothing is laid out while a modal dialog holds the window.
        if (!IsWindowEnabled(window)) return 0;
    }
    TodoStoreWalk walk(window, section, state, scratch.object);
    if (walk.Count() < 0) return 0;
    if (!counting) walk.Background(scratch.destroyed, &interrupted);
    long before = 0;
    int page = TodoFirstUnknownPage(state, &before);
    // No tasks are left to place. With 12 tasks and before at 12, 12 < 13 holds: the table is cut
    // to the known pages and their number returned.
    if (walk.Count() < before + 1) {
        state->pageTableSize = page < state->pageTableSize ? page : state->pageTableSize;
        return RoundUpEven(page);
    }
    if (!walk.StartAfter(before)) return 0;
    const int heading = HeadingHeight(window);
    int counted = page;
    for (;;) {
        if (counting) {
            // Read again on each pass. -1 means count to the end; with 5, the pages up to index 5
            // are finished and the run returns at page 6.
            int wanted = section->pageCount;
            if (wanted != -1 && page > wanted) return -1;
            UtilContinueWait(1);
        }
        RECT content = {};
        if (!LayOutPage(window, section, &content)) return 0;
        // Laying out runs message handlers, which may have removed the object, so this test comes
        // before its attributes are written.
        if (!scratch.Alive()) return 0;
        PumpObjectAttributes(scratch.object)->rect = content;
        if (Reusable(state, page, walk, before)) {
            TodoPageEntry e = {};
            TodoGetPageEntry(state, page, &e);
            // Tasks added or removed earlier shift the page without changing its content. An entry
            // of 8 tasks stored at 10 becomes 11 when before is 11, and the next page starts after
            // 19.
            e.firstPosition = (int32_t)before;
            if (!TodoStorePageEntry(state, page, &e)) return 0;
            before += e.count;
            // No rows were walked for this page, so the comparison key has to be moved past its
            // tasks by hand.
            if (!walk.StartAfter(before)) return 0;
            counted = page + 1;
            ++page;
            continue;
        }
        TodoPageEntry entry = {};
        entry.firstPosition = (int32_t)before;
        // Taken before the fill, which moves the walk on to other tasks.
        FirstIdOf(walk, before, entry.firstId);
        TodoPageFill fill = TodoFillPageRows(&walk, page, before, state->options.options, content.top, content.bottom,
                                             heading);
        if (fill.failed) return 0;
        // A page cut short is not stored; its count would leave out tasks that belong on it.
        if (fill.interrupted || walk.Stopped()) return 0;
        // The measured rows are dropped so that the next page starts on an empty object.
        if (scratch.Alive()) PumpRemoveObjectChildren(window, scratch.object);
        if (fill.rows > 0 || fill.broke || fill.covered > 0) {
            entry.count = (int32_t)fill.covered;
            if (!TodoStorePageEntry(state, page, &entry)) return 0;
        }
        // A closing page without rows doesn't raise the total: if pages 0 to 2 have rows and page
        // 3 has none, counted stays 3 and the result is 4.
        if (fill.rows > 0 || (fill.broke && page != 0)) counted = page + 1;
        before += fill.covered;
        if (fill.ended) {
            // Pages stored beyond the end are gone with the tasks they held.
            if (state->pageTableSize > page + 1) state->pageTableSize = page + 1;
            break;
        }
        ++page;
    }
    return RoundUpEven(counted);
}

}  // namespace

// Without a parent the window's first child object is used. A CTesException ends as 0, the same as
// a stopped run, after the guards in Paginate have undone their work.
int TodoPaginate(HWND window, PumpObject* parent, SectionInstance* section, TodoState* state, BOOL counting) {
    if (!window || !section || !state || !section->sectionTable) return 0;
    try {
        return Paginate(window, parent ? parent : PumpGetObject(window, nullptr, PUMP_REL_FIRST_CHILD), section,
                        state, counting);
    } catch (CTesException*) {
        return 0;
    }
}

BackRecord TodoOpenAtPosition(SectionInstance* section, TodoState* state, long position) {
    if (!section || !state || !section->sectionTable) return (BackRecord)-1;
    return BackRecOpenAt(section->sectionTable, state->options.viewBy, position);
}

// A key that is not present leaves the tab as it was. Option 0x02 governs the category, priority
// and status tabs but not the date tabs.
void TodoSetPageTab(HWND window, SectionInstance* section, TodoState* state, const TodoKey& key) {
    if (!key.present) return;
    switch (state->options.viewBy) {
    case TODO_FIELD_CATEGORIES: {
        if (!(state->options.options & 0x02)) return;
        // CharUpperA takes a single character when the high part of its argument is zero. The BYTE
        // cast keeps a character above 127 from being sign-extended into something it would read
        // as a pointer.
        char letter = (char)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)(BYTE)key.text[0]);
        char alphabet[64] = "";
        if (LoadStringA(UtilGetResourceModule(), 1689, alphabet, sizeof alphabet) <= 0) return;
        // Finds the last letter that doesn't sort after the key's. With an alphabet of ABD, "cost"
        // gives B; a key sorting before A keeps the first letter.
        char tab[2] = {alphabet[0], 0};
        for (const char* p = alphabet; *p; ++p) {
            char one[2] = {*p, 0}, wanted[2] = {letter, 0};
            if (lstrcmpiA(one, wanted) > 0) break;
            tab[0] = *p;
        }
        BookRefreshEdgeTabs(window, section, 0, tab, 2);
        return;
    }
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS:
        // The tabs carry their key as their value.
        if (state->options.options & 0x02) BookRefreshEdgeTabs(window, section, 0, &key.number, (int)sizeof key.number);
        return;
    default:
        if (!TodoIsDateMarker(&key.date)) BookRefreshEdgeTabs(window, section, 0, &key.date, (int)sizeof key.date);
        return;
    }
}

BOOL TodoBuildPageRows(HWND window, PumpObject* area, SectionInstance* section, int page) {
    TodoState* state = TodoGetState(section);
    if (!state || !area) return FALSE;
    TodoPageEntry entry = {};
    // A page not yet counted is no failure: it stays empty and the call succeeds.
    if (!TodoGetPageEntry(state, page, &entry) || entry.count < 0) return TRUE;
    try {
        UtilWaitScope busy;
        // One snapshot of the book for the whole page: each task's rows read it again, and
        // every read outside a bracket takes and lets go of the book's read lock.
        BackTable table = section->sectionTable;
        if (!BackTableBeginRead(table)) return FALSE;
        struct EndRead {
            BackTable t;
            ~EndRead() { BackTableEndRead(t); }
        } endRead{table};
        // Declared after endRead, so the walk is destroyed while the read bracket is still open.
        // It needs no scratch object, because the rows are made on the page itself.
        TodoStoreWalk walk(window, section, state, nullptr);
        if (walk.Count() < 0 || !walk.StartAfter(entry.firstPosition)) return FALSE;
        RECT rect = PumpObjectAttributes(area)->rect;
        int y = rect.top;
        long position = entry.firstPosition + 1;
        // firstPosition is the number of tasks before the page: 10 with a count of 8 covers
        // positions 11 to 18.
        const long end = entry.firstPosition + entry.count;
        bool tabSet = false;
        int rows = 0;
        if (entry.count == 0) {
            if (walk.Open(position) == 1) TodoSetPageTab(window, section, state, walk.Key());
            return TRUE;
        }
        while (position <= end) {
            int opened = walk.Open(position);
            if (opened < 0) return FALSE;
            if (opened == 0) break;
            if (walk.Hidden()) {
                long skip = walk.SkipEnd(position);
                if (skip < 0) return FALSE;
                // Moves on by at least one position, so a skip that ends at or before the current
                // task can't stall the loop.
                position = skip > position ? skip : position + 1;
                continue;
            }
            if (!tabSet) {
                TodoSetPageTab(window, section, state, walk.Key());
                tabSet = true;
            }
            BOOL first = rows == 0;
            // KeyDiffers has to be asked before Take, which makes this task's key the one the next
            // task is compared with. Hidden tasks never reach Take.
            BOOL starts = TodoStartsGroup(walk.HasKey(), first, page, state->options.options, walk.KeyDiffers());
            if (!(first && starts)) y += kRowGap;
            uintptr_t made = TodoAddTaskGroup(window, section, walk.Current(), state, area, &rect, y, starts, 0,
                                              FALSE, position);
            if (made == 0) return FALSE;
            // 0 is failure and 1 to 3 are plain codes without an object. Larger values are the
            // object's pointer, whose bottom edge is where the next group goes on.
            if (made > 3) {
                y = PumpObjectAttributes((PumpObject*)made)->rect.bottom;
                ++rows;
            }
            walk.Take();
            ++position;
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Looks through the stored pages and, while the position isn't among them, asks for two more and
// looks again. Page 0 is also the answer for failure or an unknown task.
int TodoFindPageOfEntry(HWND window, SectionInstance* section, BackRecord task, int position) {
    TodoState* state = TodoGetState(section);
    if (!state || task <= 0) return 0;
    if (position <= 0) {
        position = (int)TodoIndexPosition(task, state->options.viewBy);
        if (position < 0) return 0;
    }
    int unchanged = 0;
    int lastSize = -1;
    for (;;) {
        for (int page = 0; page < state->pageTableSize; ++page) {
            TodoPageEntry e = {};
            if (!TodoGetPageEntry(state, page, &e) || e.count < 0) break;
            if (page == 0 && position <= e.firstPosition) return 0;
            // The first position is excluded and the last included: a page with firstPosition 10
            // and count 8 holds 11 to 18.
            if (position > e.firstPosition && position <= e.firstPosition + e.count) return page;
        }
        // Ten rounds in a row without a change in the table end the search. lastSize starts at -1,
        // so the first round can't count as one.
        if (state->pageTableSize == lastSize) {
            if (++unchanged >= 10) return 0;
        } else {
            unchanged = 0;
        }
        lastSize = state->pageTableSize;
        section->pageCount = state->pageTableSize + 2;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr)) return 0;
    }
}

// If the page isn't known, one count through to the end is asked for (-1) before the second and
// last try. Callers get 0 for every failure.
BackRecord TodoOpenPageFirstTask(HWND window, SectionInstance* section, int page) {
    TodoState* state = TodoGetState(section);
    if (!state) return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        TodoPageEntry e = {};
        if (TodoGetPageEntry(state, page, &e) && e.count >= 0) {
            BackRecord task = TodoOpenAtPosition(section, state, e.firstPosition + 1);
            return task == (BackRecord)-1 ? 0 : task;
        }
        if (attempt) break;
        section->pageCount = -1;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr)) return 0;
    }
    return 0;
}
