// A To Do instance's state block and its page data: made when the instance starts (5454)
// with its options loaded, freed when it goes (5455) after any running pagination stopped,
// and kept in step with the window, the file and the day by the section-scope handlers.
#include "todo.h"

#include "refresh.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const UINT kRightPageArea = 0x80000223u;
const UINT kLeftPageLabel = 0x80000229u;
const UINT kRightPageLabel = 0x8000022Au;
const int kLeastPageCount = 2;

SectionInstance* Named(const PumpMsg* msg) { return msg ? (SectionInstance*)msg->lParam : nullptr; }
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The handler's own instance when the message names it.
TodoState* Mine(const PumpMsg* msg, const uintptr_t* data, SectionInstance** instance) {
    SectionInstance* own = Own(data);
    if (!own || Named(msg) != own) return nullptr;
    *instance = own;
    return TodoGetState(own);
}

BOOL FreeHandle(HGLOBAL* handle) {
    HGLOBAL h = *handle;
    *handle = nullptr;
    if (!h) return TRUE;
    if (GlobalFree(h) != nullptr) {
        UtilRaiseError(37, "GlobalFree");
        return FALSE;
    }
    return TRUE;
}

void StopPagination(HWND window, SectionInstance* instance) {
    PumpRaiseEventEvent(window, PUMP_MSG_PAGINATE_STOP, 0, (LPARAM)instance, nullptr, nullptr);
}

void PostPaginate(HWND window, SectionInstance* instance) {
    PostMessageA(window, PUMP_MSG_PAGINATE, 0, (LPARAM)instance);
}

BOOL RefreshIfWritable(SectionInstance* instance) {
    if (BackTableGetAccess(instance->sectionTable) < 3) return TRUE;
    return TodoRefreshStatuses(instance->sectionTable);
}

PumpObject* Root(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    return link && link->record ? link->record->root : nullptr;
}

void InvalidateLabel(HWND window, UINT id) {
    if (PumpObject* label = PumpGetObjectFromID(window, id)) PumpInvalidateObject(window, label);
}

}  // namespace

TodoState* TodoGetState(const SectionInstance* instance) {
    if (!instance || instance->type != TODO_SECTION_TYPE) return nullptr;
    return (TodoState*)instance->sectionData;
}

BOOL TodoFreePageTable(TodoState* state) {
    if (!state) return TRUE;
    state->pageTableSize = 0;
    return FreeHandle(&state->pageTable);
}

BOOL TodoFreeRowHeights(TodoState* state) {
    if (!state) return TRUE;
    state->rowHeightCount = 0;
    if (state->rowHeights && state->rowHeightsLocked) GlobalUnlock(state->rowHeights);
    state->rowHeightsLocked = nullptr;
    return FreeHandle(&state->rowHeights);
}

void TodoFreeDayLists(TodoState* state) {
    if (!state || !state->dayLists) return;
    for (int i = 0; i < state->dayCount; ++i) {
        TodoDayNode* node = state->dayLists[i];
        while (node) {
            TodoDayNode* next = node->next;
            if (node->record) BackRecClose(node->record, 0);
            LocalFree(node);
            node = next;
        }
    }
    LocalFree(state->dayLists);
    state->dayLists = nullptr;
}

int TodoOnInstanceStart(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != TODO_SECTION_TYPE) return PUMP_CONTINUE;
    try {
        auto* state = (TodoState*)LocalAlloc(LPTR, sizeof(TodoState));
        if (!state) {
            UtilRaiseError(3, (int)sizeof(TodoState));
            return PUMP_FAIL;
        }
        state->leftPage = state->rightPage = -1;
        state->owner = instance;
        instance->sectionData = state;
        if (!TodoLoadOptions(instance, state)) {
            instance->sectionData = nullptr;
            LocalFree(state);
            return PUMP_FAIL;
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        if (void* state = instance->sectionData) {
            instance->sectionData = nullptr;
            LocalFree(state);
        }
        return PUMP_FAIL;
    }
}

int TodoOnInstanceGone(PumpMsg* msg, uintptr_t*) {
    SectionInstance* instance = Named(msg);
    if (!instance || instance->type != TODO_SECTION_TYPE) return PUMP_CONTINUE;
    try {
        // A pagination still running reads the block: it ends before the block goes.
        StopPagination(msg->window, instance);
    } catch (CTesException*) {
        // The block goes all the same; the stop's error is the one reported.
    }
    auto* state = (TodoState*)instance->sectionData;
    if (!state) return PUMP_HANDLED;
    // Each part is freed even when one before it failed: the block itself always goes.
    bool freed = true;
    try {
        TodoFreeDayLists(state);
    } catch (CTesException*) {
        freed = false;
    }
    try {
        freed = TodoFreePageTable(state) && freed;
    } catch (CTesException*) {
        freed = false;
    }
    try {
        freed = TodoFreeRowHeights(state) && freed;
    } catch (CTesException*) {
        freed = false;
    }
    instance->sectionData = nullptr;
    LocalFree(state);
    return freed ? PUMP_HANDLED : PUMP_FAIL;
}

int TodoOnPageCount(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = nullptr;
    TodoState* state = Mine(msg, data, &instance);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        state->paginatePending = 1;
        int count = kLeastPageCount;
        if (PumpObject* area = PumpGetObjectFromID(window, kRightPageArea)) {
            // The hint is the page about to be shown: count through its spread (a left page,
            // odd, has its right page after it), since the book asks once for both sides.
            int wanted = instance->pageCount;
            if (wanted >= 0 && wanted % 2) instance->pageCount = ++wanted;
            const CTesException* before = UtilGetError();
            count = TodoPaginate(window, area, instance, state, TRUE);
            if (count == 0 && UtilGetError() && UtilGetError() != before) return PUMP_FAIL;
            // The count stopped once it had to go past the wanted page, so the page after it
            // is there too; the background pass finds the rest. A count that ended on the
            // wanted page would send the book away from it.
            if (count == -1 && wanted >= 0) count = wanted + 2;
            // No count to be had: a section has at least one spread.
            if (count <= 0) count = kLeastPageCount;
        }
        instance->pageCount = count;
        PostPaginate(window, instance);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnPaginate(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = nullptr;
    TodoState* state = Mine(msg, data, &instance);
    if (!state) return PUMP_CONTINUE;
    // The pagination pumps messages: a second 6355 arriving meanwhile does nothing.
    if (data[1]) return PUMP_CONTINUE;
    HWND window = msg->window;
    data[1] = 1;
    try {
        state->paginatePending = 0;
        int count = TodoPaginate(window, Root(window), instance, state, FALSE);
        // The block may have gone while the pagination yielded.
        if (TodoGetState(instance) == state) {
            if (count > 0) instance->pageCount = count;
            InvalidateLabel(window, kLeftPageLabel);
            InvalidateLabel(window, kRightPageLabel);
        }
        data[1] = 0;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        data[1] = 0;
        return PUMP_FAIL;
    }
}

int TodoOnFileClosing(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    if (!instance) return PUMP_CONTINUE;
    try {
        StopPagination(msg->window, instance);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

int TodoOnFileOpened(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    if (!TodoGetState(instance)) return PUMP_CONTINUE;
    try {
        if (!RefreshIfWritable(instance)) return PUMP_FAIL;
        PostPaginate(msg->window, instance);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnDayChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    TodoState* state = TodoGetState(instance);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        state->paginatePending = 1;
        instance->pageCount = -1;
        if (!TodoFreePageTable(state)) return PUMP_FAIL;
        if (!RefreshIfWritable(instance)) return PUMP_FAIL;
        AppQueueEntryRefresh(window, instance);
        PostPaginate(window, instance);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnRefreshSection(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = nullptr;
    TodoState* state = Mine(msg, data, &instance);
    if (!state || !(msg->wParam & 1)) return PUMP_CONTINUE;
    try {
        instance->pageCount = -1;
        TodoFreePageTable(state);
    } catch (CTesException*) {
    }
    // The book's own refresh still runs.
    return PUMP_CONTINUE;
}

int TodoOnSize(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    TodoState* state = TodoGetState(instance);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (msg->wParam == SIZE_MINIMIZED) {
            state->paginatePending = 1;
            state->minimised = 1;
            return PUMP_CONTINUE;
        }
        if (state->minimised) {
            state->minimised = 0;
            // Restored to the size it had: the layout is unchanged.
            if (msg->wParam == SIZE_RESTORED) return PUMP_CONTINUE;
        }
        if (!TodoFreePageTable(state)) return PUMP_FAIL;
        // One line per task: heights do not depend on the width.
        if ((state->options.display & TODO_DISPLAY_LINES) != 1 && !TodoFreeRowHeights(state)) return PUMP_FAIL;
        instance->pageCount = -1;
        state->reposition = 1;
        state->paginatePending = 1;
        BookRefreshSectionPage(window, instance, -1);
        PostPaginate(window, instance);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
