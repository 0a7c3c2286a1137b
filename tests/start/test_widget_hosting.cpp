// The program as it runs: its start-up installs the widget-library hosting of the book
// window (the drop target registered for it), and its shut-down frees each of the
// library's blocks once, the context last.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_widget.h"
#include "message_boxes.h"
#include "mrv.h"
#include "start_fixture.h"
#include "startup.h"

namespace {

// The ledger follows the library's blocks through a trace hook: an allocation adds an address to
// the live set, and a free takes it out and is logged. The hook must be in place before start-up,
// or the hosting objects would be missing from the set, and it must stay until shut-down has
// returned, so that the final frees are seen. The test then checks that nothing is left live and
// that each hosting object was freed once.
struct BlockLedger {
    std::set<const void*> live;
    std::vector<const void*> freed;
    int refused = 0;
};
BlockLedger* g_ledger = nullptr;

// Freeing an address that is not live counts as refused: on a double free the first erase returns
// 1 and the second 0, so refused goes up by one.
int Record(const char* call, const void* object, size_t) {
    if (!g_ledger) return 1;
    if (!strcmp(call, "MrvAllocated")) g_ledger->live.insert(object);
    if (!strcmp(call, "MrvFree")) {
        if (!g_ledger->live.erase(object)) ++g_ledger->refused;
        g_ledger->freed.push_back(object);
    }
    if (!strcmp(call, "MrvFree refused")) ++g_ledger->refused;
    return 1;
}

bool PumpUntilBookOpen(HWND window) {
    return PumpUntil([window] {
        AppData* data = AppGetData(window);
        return data && data->BookFile;
    }, 5000);
}

}  // namespace

TEST(ProgramWidgetHosting, StartUpInstallsTheHostingObjectsAndShutDownFreesEachOnce) {
    TesScriptedMessageBoxes boxes;
    BlockLedger ledger;
    g_ledger = &ledger;
    MrvTraceProc old = MrvSetTraceHook(Record);
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    EXPECT_TRUE(PumpUntilBookOpen(window));
    // The struct is copied because shut-down frees what it points to; afterwards the pointers are
    // only compared, never followed.
    const BookWidgetObjects objects = *BookGetWidgetObjects();
    const void* made[] = { objects.containerMenu, objects.borderSpace, objects.accelerators, objects.frame,
                           objects.dragSource,    objects.formats,     objects.dropTarget };
    for (const void* object : made) {
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(ledger.live.count(object), 1u) << "made by the library's allocator during start-up";
    }
    EXPECT_NE(objects.acceleratorTable, nullptr);
    // RevokeDragDrop returns S_OK only for a window that is registered as a drop target, so the
    // result proves the registration.
    EXPECT_EQ(RevokeDragDrop(window), S_OK) << "the book window takes drops";  // shut-down copes with it gone
    ASSERT_NE(BookGetWidgetContext(), nullptr);

    AppShutdown(GetModuleHandleA(nullptr), window);
    // The hook goes before the ledger pointer is cleared, as the ledger is a local of this test.
    MrvSetTraceHook(old);
    g_ledger = nullptr;
    StartCleanUp();
    for (const void* object : made) {
        int frees = 0;
        for (const void* f : ledger.freed) frees += f == object;
        EXPECT_EQ(frees, 1);
    }
    EXPECT_TRUE(ledger.live.empty()) << ledger.live.size() << " blocks outlive the program's shut-down";
    EXPECT_EQ(ledger.refused, 0) << "no block is freed twice";
    EXPECT_EQ(BookGetWidgetContext(), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
}
