// The tasks a Calendar's pages show on each day: on today every open task that is overdue or
// current, on a later day the open tasks starting that day, and on any day, when the options
// ask for it, the tasks completed that day. A collected range keeps per-day lists in the
// section's state so that a week or month of days is read with one pass per index.
#include "todo.h"
#include "todo_tasks.h"

#include <windows.h>
#include <string.h>

#include <unordered_map>
#include <unordered_set>

#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

TesDateTime DayOf(const TesDateTime& at) {
    TesDateTime d = at;
    d.hour = d.minute = d.second = 0;
    d.hundredths = 0;
    return d;
}

bool Today(TesDateTime* out) {
    if (!UtilGetNow(out)) return false;
    *out = DayOf(*out);
    return true;
}

// Days from a to b (b later is positive).
int DaysBetween(const TesDateTime& a, const TesDateTime& b) {
    return (int)(UtilDayNumber(b.year, b.month, b.day) - UtilDayNumber(a.year, a.month, a.day));
}

bool ReadInt(BackRecord task, int field, int32_t* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    *out = *(const int32_t*)value;
    return true;
}

bool ReadDay(BackRecord task, int field, TesDateTime* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    *out = DayOf(*(const TesDateTime*)value);
    return !TodoIsDateMarker(out);
}

// A task's stored identity (field 0), the same through whichever index it was read; 0 when it
// has none.
uint64_t IdentityOf(BackRecord task) {
    if (BackFieldGetSize(task, 0) != 8) return 0;
    const void* value = BackFieldGet(task, 0, nullptr);
    uint64_t id = 0;
    if (value) memcpy(&id, value, sizeof id);
    return id;
}

// Appends tasks to the day lists, each task once per list. One read of an index never yields a
// task twice, so a list that was empty when a read began takes that read's tasks unchecked;
// only a list that held tasks before learns their identities, once.
struct DayAppender {
    struct Day {
        std::unordered_set<uint64_t> ids;
        TodoDayNode* last = nullptr;
        int read = -1;  // the read that started an empty list; -1 once the ids are learnt
    };
    TodoState* state;
    int read = 0;
    std::unordered_map<int, Day> days;

    explicit DayAppender(TodoState* s) : state(s) {}

    void NextRead() { ++read; }

    Day& Find(int index) {
        auto found = days.find(index);
        if (found != days.end()) {
            Day& day = found->second;
            if (day.read >= 0 && day.read != read) Learn(index, &day);
            return day;
        }
        Day& day = days[index];
        if (state->dayLists[index]) Learn(index, &day);
        else day.read = read;
        return day;
    }

    void Learn(int index, Day* day) {
        day->read = -1;
        for (TodoDayNode* n = state->dayLists[index]; n; n = n->next) {
            if (const uint64_t id = IdentityOf(n->record)) day->ids.insert(id);
            day->last = n;
        }
    }

    void Add(int index, BackRecord task) {
        Day& day = Find(index);
        if (day.read < 0) {
            const uint64_t id = IdentityOf(task);
            if (id && !day.ids.insert(id).second) return;
        }
        auto* node = (TodoDayNode*)LocalAlloc(LPTR, sizeof(TodoDayNode));
        if (!node) UtilRaiseError(3, (int)sizeof(TodoDayNode));
        BackRecAddRef(task);
        node->record = task;
        node->prev = day.last;
        if (day.last) day.last->next = node;
        else state->dayLists[index] = node;
        day.last = node;
    }
};

// The tasks of an index between two keys, with their references, in index order.
struct RangeList {
    BackRecord* list = nullptr;
    int count = 0;
    ~RangeList() {
        if (list && list != (BackRecord*)-1) BackRecListFree(list);
    }
    bool Read(BackTable table, int field, const void* low, const void* high) {
        list = BackRecFindRange(table, field, low, high, &count);
        if (list == (BackRecord*)-1) return false;
        if (!list) return !UtilIsErrorPending();
        return true;
    }
};

// The open tasks of today, overdue first.
bool ReadToday(BackTable table, std::vector<BackRecord>* out) {
    const int32_t low = TODO_STATUS_OVERDUE, high = TODO_STATUS_CURRENT;
    RangeList range;
    if (!range.Read(table, TODO_FIELD_STATUS, &low, &high)) return false;
    for (int i = 0; i < range.count; ++i) {
        int32_t status;
        if (ReadInt(range.list[i], TODO_FIELD_STATUS, &status) && status <= TODO_STATUS_CURRENT) {
            BackRecAddRef(range.list[i]);
            out->push_back(range.list[i]);
        }
    }
    return true;
}

// The tasks whose date field falls between two days (inclusive); open ones only when asked.
bool ReadDays(BackTable table, int field, const TesDateTime& first, const TesDateTime& last, bool openOnly,
              std::vector<BackRecord>* out) {
    TesDateTime high = last;
    if (!UtilAddDays(&high, 1)) return false;
    RangeList range;
    if (!range.Read(table, field, &first, &high)) return false;
    for (int i = 0; i < range.count; ++i) {
        BackRecord task = range.list[i];
        TesDateTime day;
        if (!ReadDay(task, field, &day)) continue;
        if (UtilCompareDates(&day, &first) < 0 || UtilCompareDates(&day, &last) > 0) continue;
        int32_t status = -1;
        if (openOnly && (!ReadInt(task, TODO_FIELD_STATUS, &status) || status == TODO_STATUS_COMPLETED)) continue;
        BackRecAddRef(task);
        out->push_back(task);
    }
    return true;
}

void CloseAll(std::vector<BackRecord>* tasks) {
    for (BackRecord t : *tasks) BackRecClose(t, 0);
    tasks->clear();
}

}  // namespace

BOOL TodoCollectDays(SectionInstance* section, TodoState* state, const TesDateTime* firstIn, const TesDateTime* lastIn) {
    if (!section || !state || !firstIn || !lastIn) return FALSE;
    // Lists span one year at most: a range across the new year is read day by day instead.
    if (firstIn->year != lastIn->year) return TRUE;
    const TesDateTime first = DayOf(*firstIn), last = DayOf(*lastIn);
    int inserted = 0;
    if (state->dayLists) {
        if (UtilCompareDates(&first, &state->showThruFirst) < 0) {
            inserted = DaysBetween(first, state->showThruFirst);
            state->showThruFirst = first;
        }
        if (UtilCompareDates(&last, &state->showThruLast) > 0) state->showThruLast = last;
    } else {
        state->showThruFirst = first;
        state->showThruLast = last;
    }
    int n = DaysBetween(state->showThruFirst, state->showThruLast) + 1;
    if (n <= 0) {
        if (state->dayLists) return TRUE;
        n = 1;
    }
    TesDateTime today;
    if (!Today(&today)) return FALSE;
    if (!state->dayLists) {
        state->dayLists = (TodoDayNode**)LocalAlloc(LPTR, sizeof(TodoDayNode*) * (size_t)n);
        if (!state->dayLists) {
            UtilRaiseError(3, (int)(sizeof(TodoDayNode*) * (size_t)n));
            return FALSE;
        }
    } else {
        if (n == state->dayCount) return TRUE;
        auto* grown = (TodoDayNode**)LocalAlloc(LPTR, sizeof(TodoDayNode*) * (size_t)n);
        if (!grown) {
            UtilRaiseError(3, (int)(sizeof(TodoDayNode*) * (size_t)n));
            return FALSE;
        }
        for (int i = 0; i < state->dayCount && i + inserted < n; ++i) grown[i + inserted] = state->dayLists[i];
        LocalFree(state->dayLists);
        state->dayLists = grown;
    }
    state->dayCount = n;
    const int a = UtilCompareDates(&state->showThruFirst, &today);
    const int b = UtilCompareDates(&state->showThruLast, &today);
    BackTable table = section->sectionTable;
    DayAppender days(state);
    std::vector<BackRecord> tasks;
    struct Release {
        std::vector<BackRecord>* tasks;
        ~Release() { CloseAll(tasks); }
    } release{&tasks};
    if (a <= 0 && b >= 0) {
        if (!ReadToday(table, &tasks)) return FALSE;
        const int index = DaysBetween(state->showThruFirst, today);
        days.NextRead();
        for (BackRecord t : tasks) days.Add(index, t);
        CloseAll(&tasks);
    }
    if (b > 0) {
        TesDateTime from = today;
        if (a > 0) from = state->showThruFirst;
        else if (!UtilAddDays(&from, 1)) return FALSE;
        if (!ReadDays(table, TODO_FIELD_START, from, state->showThruLast, true, &tasks)) return FALSE;
        days.NextRead();
        for (BackRecord t : tasks) {
            TesDateTime day;
            if (ReadDay(t, TODO_FIELD_START, &day)) days.Add(DaysBetween(state->showThruFirst, day), t);
        }
        CloseAll(&tasks);
    }
    if (state->options.options & TODO_OPTION_SHOW_COMPLETED) {
        if (!ReadDays(table, TODO_FIELD_COMPLETION, state->showThruFirst, state->showThruLast, false, &tasks))
            return FALSE;
        days.NextRead();
        for (BackRecord t : tasks) {
            TesDateTime day;
            int32_t status;
            if (ReadInt(t, TODO_FIELD_STATUS, &status) && status == TODO_STATUS_COMPLETED &&
                ReadDay(t, TODO_FIELD_COMPLETION, &day))
                days.Add(DaysBetween(state->showThruFirst, day), t);
        }
        CloseAll(&tasks);
    }
    BackIndexEnsure(table, TODO_FIELD_STATUS);
    return TRUE;
}

BOOL TodoDayTasks(SectionInstance* section, TodoState* state, const TesDateTime* dayIn, std::vector<BackRecord>* out) {
    if (!section || !state || !dayIn || !out) return FALSE;
    const TesDateTime day = DayOf(*dayIn);
    if (state->dayLists) {
        const int index = DaysBetween(state->showThruFirst, day);
        if (index >= 0 && index < state->dayCount) {
            for (TodoDayNode* n = state->dayLists[index]; n; n = n->next) {
                BackRecAddRef(n->record);
                out->push_back(n->record);
            }
            return TRUE;
        }
    }
    TesDateTime today;
    if (!Today(&today)) return FALSE;
    BackTable table = section->sectionTable;
    const int c = UtilCompareDates(&day, &today);
    if (c == 0 && !ReadToday(table, out)) return FALSE;
    if (c > 0 && !ReadDays(table, TODO_FIELD_START, day, day, true, out)) return FALSE;
    if (state->options.options & TODO_OPTION_SHOW_COMPLETED) {
        std::vector<BackRecord> done;
        if (!ReadDays(table, TODO_FIELD_COMPLETION, day, day, false, &done)) {
            CloseAll(&done);
            return FALSE;
        }
        for (BackRecord t : done) {
            int32_t status;
            if (ReadInt(t, TODO_FIELD_STATUS, &status) && status == TODO_STATUS_COMPLETED) out->push_back(t);
            else BackRecClose(t, 0);
        }
    }
    return TRUE;
}

int TodoShowThruCollect(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (TodoShowThruCollectRequest*)msg->lParam;
    TodoState* state = TodoGetState(section);
    if (!request || request->source != section || !state) return PUMP_CONTINUE;
    try {
        return TodoCollectDays(section, state, &request->start, &request->end) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoShowThruRelease(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* words = (uintptr_t*)msg->lParam;
    TodoState* state = TodoGetState(section);
    if (!words || !state) return PUMP_CONTINUE;
    // A viewing section that leaves its page names itself twice: its pass over every source
    // is over, and lists kept beyond it would miss the tasks written since. A Calendar lets
    // them go also when it no longer shows the tasks through: it may show them again.
    auto* leaving = (SectionInstance*)words[1];
    const bool passOver = words[0] && words[0] == words[1] &&
                          (CalGetState(leaving) || ShowThruIncludesKind(msg->window, TODO_SECTION_TYPE, leaving));
    if ((SectionInstance*)words[0] != section && !passOver) return PUMP_CONTINUE;
    try {
        TodoFreeDayLists(state);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}
