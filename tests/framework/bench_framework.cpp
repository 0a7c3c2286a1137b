// Benchmark: one message through a chain of 20 handlers, and hit-testing a
// point in a tree of 10,000 objects.
#include <stdio.h>

#include "framework_window.h"
#include "tsutil.h"

// Times three operations on one window with the performance counter and prints the average of each
// in microseconds. The chain handlers answer PUMP_CONTINUE so that each message passes through all
// 20 of them. The object tree is built after the first timing and outside the later ones, so its
// cost enters no figure.
static int GoOn(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }
static int Hit(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    ++msg->result;
    return PUMP_CONTINUE;
}

// Ticks become seconds through the counter's frequency. The caller scales by 1e6 and divides by
// the rounds: 0.5 s over 100,000 rounds prints as 5 us.
static double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

int main() {
    UtilErrorInit();
    TesFrameworkWindow w(0, true, 1000, 1000);
    HWND hwnd = w.Hwnd();
    const UINT kMsg = WM_USER + 10;
    for (int i = 0; i < 20; ++i) PumpAddEventEvent(hwnd, kMsg, PUMP_APPEND, nullptr, GoOn, nullptr);
    const int rounds = 100000;
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < rounds; ++i) PumpRaiseEventEvent(hwnd, kMsg, 0, 0, nullptr, nullptr);
    QueryPerformanceCounter(&t1);
    printf("dispatch through 20 handlers: %.3f us per message\n", Seconds(t0, t1) * 1e6 / rounds);

    // 100 rows of 100 cells, each 10 x 10 pixels, all under the root.
    struct PumpObjectAttributes a = {};
    a.type = 77;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Ids run from 1 for the first cell to 99 * 100 + 99 + 1 = 10,000 for the last, so no
            // object gets id 0.
            a.id = y * 100 + x + 1;
            a.rect = { x * 10, y * 10, x * 10 + 10, y * 10 + 10 };
            PumpAppendChildObject(hwnd, nullptr, &a, nullptr, nullptr);
        }
    // The hit message is kMsg + 1, which keeps the 20 handlers of kMsg out of this timing.
    PumpAddObjectTypeEvent(hwnd, 77, PUMP_APPEND, kMsg + 1, Hit);
    const int hits = 2000;
    // The point falls in row 55, column 55, whose cell spans 550 to 560 both ways and has id 5556.
    POINT pt = { 555, 555 };
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < hits; ++i) PumpRaiseEventEvent(hwnd, kMsg + 1, 0, 0, &pt, nullptr);
    QueryPerformanceCounter(&t1);
    printf("hit dispatch in 10,000 objects: %.3f us per point\n", Seconds(t0, t1) * 1e6 / hits);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < hits; ++i) PumpFindObjectAt(hwnd, nullptr, 555, 555, 0, 0);
    QueryPerformanceCounter(&t1);
    printf("nearest-object search in 10,000 objects: %.3f us per point\n", Seconds(t0, t1) * 1e6 / hits);
    w.Destroy();
    UtilErrorTerm();
    return 0;
}
