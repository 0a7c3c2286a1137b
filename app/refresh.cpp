// The deferred refresh queue: one process-wide list of sections whose pages must be shown
// again, merged per section and page, drained by the book window on message 5360.
#include "refresh.h"
#include "refresh_handlers.h"

#include "app_data.h"
#include "app_handlers.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "section_class.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

DeferredRefresh* g_queue = nullptr;

DeferredRefresh* FindMergeNode(SectionInstance* section, int key) {
    for (DeferredRefresh* n = g_queue; n; n = n->next)
        if (n->section == section && (n->key == key || n->key == -1)) return n;
    return nullptr;
}

void FreeNode(DeferredRefresh* node) { LocalFree((HLOCAL)node); }

// How often the buttons are looked at while no message comes.
const DWORD kButtonPollMs = 10;

// Pumps the window's messages below WM_USER while a mouse button is held in it, so a
// drag ends before pages are rebuilt; internal messages stay queued. A button released
// outside the program sends us nothing, so the state is polled rather than waited for.
void WaitForMouseButtons(HWND window) {
    for (;;) {
        bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
        if (!held || GetActiveWindow() != window) return;
        MSG m;
        if (PeekMessageA(&m, window, 0, WM_USER - 1, PM_REMOVE)) AppDispatchMessage(window, &m);
        else MsgWaitForMultipleObjects(0, nullptr, FALSE, kButtonPollMs, QS_ALLINPUT);
    }
}

}  // namespace

int AppQueueRefresh(HWND window, SectionInstance* section, int key) {
    return AppQueueRefreshFlags(window, section, key, 0);
}

int AppQueueRefreshFlags(HWND window, SectionInstance* section, int key, DWORD flags) {
    DWORD sectionFlags = 0;
    if (!SectReadFlags(section, &sectionFlags)) return 0;
    // A calendar sub-view is shown by the Calendar section it is included into.
    if (sectionFlags & SECTION_FLAG_SUB_VIEW) {
        section = CalFindOwningSection(section);
        if (!section) return 0;
    }
    // Posted before the node is added: exactly one 5360 is outstanding per non-empty queue.
    if (!g_queue) PostMessageA(window, PUMP_MSG_REFRESH_QUEUE, 0, 0);
    if (DeferredRefresh* n = FindMergeNode(section, key)) {
        n->flags |= flags;
        return 1;
    }
    auto* node = (DeferredRefresh*)LocalAlloc(LPTR, sizeof(DeferredRefresh));
    if (!node) return UtilRaiseError(3, (int)sizeof(DeferredRefresh)), 0;
    node->section = section;
    node->key = key;
    node->flags = flags;
    DeferredRefresh* tail = g_queue;
    while (tail && tail->next) tail = tail->next;
    if (!PumpListInsertAfter(&g_queue, node, tail)) {
        FreeNode(node);
        return 0;
    }
    return 1;
}

int AppQueueEntryRefresh(HWND window, SectionInstance* section) {
    return AppQueueEntryRefreshFlags(window, section, 0);
}

int AppQueueEntryRefreshFlags(HWND window, SectionInstance* section, DWORD flags) {
    WaitForMouseButtons(window);
    return AppQueueRefreshFlags(window, section, -1, flags);
}

int AppCancelEntryRefresh(HWND, SectionInstance* section) {
    for (DeferredRefresh* n = g_queue; n;) {
        DeferredRefresh* next = n->next;
        if (!section || n->section == section) {
            PumpListUnlink(&g_queue, n);
            FreeNode(n);
        }
        n = next;
    }
    return 1;
}

DeferredRefresh* AppGetRefreshQueue(void) { return g_queue; }

int AppDrainRefreshQueue(PumpMsg* msg, uintptr_t*) {
    UtilWaitScope wait;
    AppData* app = AppGetData(msg->window);
    bool bookOpen = app && app->SectionInstances;
    for (DeferredRefresh* n = g_queue; n;) {
        DeferredRefresh* next = n->next;
        if (bookOpen) {
            int ok = n->key == -1 ? PumpRaiseEventEvent(msg->window, PUMP_MSG_REFRESH_SECTION, n->flags,
                                                        (LPARAM)n->section, nullptr, nullptr)
                                  : BookRefreshSectionPage(msg->window, n->section, n->key);
            // The failed node and the rest wait for the next 5360.
            if (!ok) return PUMP_FAIL;
        }
        PumpListUnlink(&g_queue, n);
        FreeNode(n);
        n = next;
    }
    return PUMP_CONTINUE;
}
