// The book window as the widget library's frame: its menu and group widths, border space
// given to an in-place object and taken back with the menu, the objects made in order and
// taken down in reverse on a failure and at shut-down, the command-0 key left to the book,
// and drops onto the book from another process and from the system's interface.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app_data.h"
#include "book.h"
#include "book_input.h"
#include "book_widget.h"
#include "entry_dragdrop.h"
#include "framework_window.h"
#include "mrv.h"
#include "pump.h"
#include "startup.h"
#include "test_book_window.h"
#include "test_data_object.h"
#include "tsutil.h"
#include "widget_doubles.h"

namespace {

// The library's life-cycle calls, in order, and the allocations by index.
struct LibraryTrace {
    // The object is kept as a bare address to compare with, never followed, because it may already
    // be freed when the calls are read.
    struct Call {
        std::string call;
        const void* object;
    };
    std::vector<Call> calls;
    std::vector<const void*> allocated;  // by allocation index
    int refuseAt = -1;                   // allocation index to refuse
    int allocs = 0;
};
// The hook is a plain function without a context argument, so it finds its trace here. It is set
// only while a TraceScope lives, and scopes must not be nested, as the inner one would leave it
// null.
LibraryTrace* g_trace = nullptr;

int TraceCall(const char* call, const void* object, size_t) {
    if (!g_trace) return 1;
    // Answering 0 refuses the allocation. The counter moves on at each request, so refuseAt 2 lets
    // the first two through, refuses the third and lets later ones pass; -1 matches no index.
    if (!strcmp(call, "MrvAlloc")) return g_trace->allocs++ == g_trace->refuseAt ? 0 : 1;
    if (!strcmp(call, "MrvAllocated")) {
        g_trace->allocated.push_back(object);
        return 1;
    }
    g_trace->calls.push_back({ call, object });
    return 1;
}

// Points g_trace at its own trace before setting the hook, and puts the old hook back before
// clearing the pointer. The trace dies with the scope, so results must be read inside it.
struct TraceScope {
    LibraryTrace trace;
    MrvTraceProc old;
    TraceScope() {
        g_trace = &trace;
        old = MrvSetTraceHook(TraceCall);
    }
    ~TraceScope() {
        MrvSetTraceHook(old);
        g_trace = nullptr;
    }
};

using Named = std::vector<std::pair<std::string, std::string>>;

// The tear-down calls made on the named objects only, as (call, name).
Named CallsOn(const LibraryTrace& trace, const std::map<const void*, std::string>& names) {
    Named out;
    for (const auto& c : trace.calls) {
        // Initialize belongs to building an object, so leaving it out keeps the list to tear-down
        // calls even when the trace also covers an install.
        if (c.call == "Initialize") continue;
        auto it = names.find(c.object);
        if (it != names.end()) out.push_back({ c.call, it->second });
    }
    return out;
}

// Keys the names by address, so they can be matched after the objects are gone. An object that was
// not made appears under a null key, which the shut-down test checks for first.
std::map<const void*, std::string> NamesOf(const BookWidgetObjects& o) {
    return { { o.containerMenu, "menu" },     { o.borderSpace, "border" }, { o.accelerators, "accelerators" },
             { o.frame, "frame" },            { o.dragSource, "drag" },    { o.formats, "formats" },
             { o.dropTarget, "drop" } };
}

// Plays an object that takes drops: the question arrives with a pointer to a BOOL in lParam, and
// the answer is written through it.
int MarkAccepted(PumpMsg* msg, uintptr_t*) {
    *(BOOL*)msg->lParam = TRUE;
    return PUMP_HANDLED;
}

struct DropSeen {
    POINT pt;
    UINT format;
    std::string text;
};
std::vector<DropSeen> g_drops;
// Copies the text while the handler runs, so the checks made later don't depend on the dropped
// memory block. A medium other than global memory is recorded with an empty text.
int RecordDrop(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryDropRequest*)msg->lParam;
    DropSeen seen = { msg->pt, request->format, "" };
    if (request->mediumKind == TYMED_HGLOBAL && request->handle) {
        seen.text = (const char*)GlobalLock(request->handle);
        GlobalUnlock(request->handle);
    }
    g_drops.push_back(seen);
    return PUMP_HANDLED;
}

// Empties the queue without waiting. PeekMessage also lets calls sent from other threads and
// processes in, which the cross-process drop relies on.
void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Gives each test a book window with a nine-item menu, a size handler and a widget context, but
// leaves the hosting objects to Install, so a test can first arrange a trace or a failure.
class Hosting : public testing::Test {
protected:
    void SetUp() override {
        m_window = m_book.Hwnd();
        ASSERT_TRUE(m_window);
        HMENU menu = CreateMenu();
        // Nine items fill positions 0 to 8, so there is an item at position 8 for RestoreMenu to
        // take away when OleMenuItemAdded is set.
        for (UINT i = 0; i < 9; ++i) AppendMenuA(menu, MF_STRING, 100 + i, "item");
        SetMenu(m_window, menu);
        ASSERT_NE(PumpAddEventEvent(m_window, WM_SIZE, PUMP_APPEND, nullptr, BookOnSize, nullptr), nullptr);
        ASSERT_EQ(BookWidgetContextInit(GetModuleHandleA(nullptr)), 1);
        ASSERT_NE(BookGetWidgetContext(), nullptr);
        // The baseline is taken before any hosting object exists; the tear-down and the failure
        // tests compare against it.
        m_live = MrvLiveBlocks();
        // The icon bar double and the drop list are globals, so what an earlier test left in them
        // must go.
        g_iconBar = {};
        g_drops.clear();
    }
    void TearDown() override {
        // This also runs after tests that have already uninstalled or whose install failed, so
        // uninstalling with nothing installed must stay harmless. The context goes after the
        // objects made in it.
        BookUninstallWidgetHandlers(m_window);
        BookWidgetContextTerm();
        EXPECT_EQ(MrvLiveBlocks(), m_live) << "every hosting block is freed";
        UtilClearError();
    }
    // A failed ASSERT returns from this helper only: the test is marked as failed but goes on
    // after the call.
    void Install() { ASSERT_TRUE(BookInstallWidgetHandlers(m_window)); }
    // Refers to the live globals, which uninstalling clears; a test that needs the pointers
    // afterwards has to copy the structure.
    const BookWidgetObjects& Objects() { return *BookGetWidgetObjects(); }
    RECT RootRect() { return PumpGetObjectFromID(m_window, 0)->block.rect; }

    TesBookWindow m_book;
    HWND m_window = nullptr;
    long m_live = 0;
};

}  // namespace

TEST_F(Hosting, TheFrameReportsTheBooksMenuTwoGroupsAndTheirWidths) {
    Install();
    HMENU menu = nullptr;
    int count = 0;
    // Filled with -1 so that the comparison also shows that GetMenuInfo writes the slots that are
    // zero.
    LONG widths[6] = { -1, -1, -1, -1, -1, -1 };
    ASSERT_EQ(Objects().frame->GetMenuInfo(&menu, &count, widths), S_OK);
    EXPECT_EQ(menu, GetMenu(m_window));
    EXPECT_EQ(count, 2);
    const LONG expected[6] = { 0, 0, 4, 4, 0, 0 };
    EXPECT_TRUE(std::equal(widths, widths + 6, expected));
}

TEST_F(Hosting, BorderSpaceHidesTheToolsAndIconBarShrinksTheRootAndLaysOutOnceAndTheMenuUndoesIt) {
    Install();
    AppData* data = m_book.Data();
    data->DateTrackerAllowed = TRUE;
    data->IconBarShown = TRUE;
    TesEventRecorder events(m_window);
    events.Listen(PUMP_MSG_LAYOUT);
    events.Listen(PUMP_MSG_FOCUS_CHANGED);
    RECT client;
    GetClientRect(m_window, &client);

    // The four members are widths along the sides, not corners: 30 at the top moves the root's top
    // edge from 0 to 30 and leaves the other three at the client area's edges.
    RECT widths = { 0, 30, 0, 0 };
    ASSERT_EQ(Objects().frame->SetBorderSpace(&widths), S_OK);
    EXPECT_FALSE(data->DateTrackerAllowed);
    EXPECT_EQ(g_iconBar.calls, std::vector<UINT>{ 3006 });
    EXPECT_FALSE(data->IconBarShown);
    RECT shrunk = { 0, 30, client.right, client.bottom }, root = RootRect();
    EXPECT_TRUE(EqualRect(&root, &shrunk)) << root.top;
    EXPECT_EQ(events.Count(PUMP_MSG_LAYOUT), 1u) << "the icon bar's own WM_SIZE lays nothing out";

    // The in-place object's menu goes: the added item at position 8 goes with it.
    data->OleMenuItemAdded = TRUE;
    // Clears the recorded events, so the counts below belong to the restore alone. The icon bar's
    // calls are not cleared, which is why 3006 still stands before 3007.
    events.Clear();
    EXPECT_EQ(Objects().frame->RestoreMenu(1), m_window);
    EXPECT_EQ(GetMenuItemCount(GetMenu(m_window)), 8);
    EXPECT_FALSE(data->OleMenuItemAdded);
    EXPECT_TRUE(data->DateTrackerAllowed);
    EXPECT_EQ(g_iconBar.calls, (std::vector<UINT>{ 3006, 3007 }));
    EXPECT_TRUE(data->IconBarShown);
    root = RootRect();
    EXPECT_TRUE(EqualRect(&root, &client));
    EXPECT_EQ(events.Count(PUMP_MSG_LAYOUT), 1u);
    EXPECT_EQ(events.Count(PUMP_MSG_FOCUS_CHANGED), 1u);
    ASSERT_GE(events.Events().size(), 2u);
    // With one layout and one focus change counted, finding the focus change last fixes their
    // order.
    EXPECT_EQ(events.Events().back().number, (UINT)PUMP_MSG_FOCUS_CHANGED) << "focus comes after the layout";
}

TEST_F(Hosting, BorderSpaceThatDoesNotFitOrARestoreThatIsNotAskedChangesNothing) {
    Install();
    AppData* data = m_book.Data();
    data->DateTrackerAllowed = TRUE;
    data->IconBarShown = TRUE;
    TesEventRecorder events(m_window);
    events.Listen(PUMP_MSG_LAYOUT);
    // 5000 is far more than the window's height, so the request must be refused before the tools,
    // the icon bar or the layout are touched.
    RECT tooHigh = { 0, 5000, 0, 0 };
    EXPECT_LT(Objects().frame->SetBorderSpace(&tooHigh), 0);
    // Not asking for a restore is no failure: the window is still returned, whereas a restore that
    // fails returns null.
    EXPECT_EQ(Objects().frame->RestoreMenu(0), m_window);
    EXPECT_TRUE(data->DateTrackerAllowed);
    EXPECT_TRUE(data->IconBarShown);
    EXPECT_TRUE(g_iconBar.calls.empty());
    EXPECT_EQ(events.Count(PUMP_MSG_LAYOUT), 0u);
    EXPECT_EQ(GetMenuItemCount(GetMenu(m_window)), 9);
}

TEST_F(Hosting, ARestoreWhoseIconBarFailsStopsBeforeTheLayout) {
    Install();
    AppData* data = m_book.Data();
    // With the bar marked as hidden the restore has to ask for it, and the double's answer of 0
    // turns that request down.
    data->IconBarShown = FALSE;
    g_iconBar.answer = 0;
    TesEventRecorder events(m_window);
    events.Listen(PUMP_MSG_LAYOUT);
    EXPECT_EQ(Objects().frame->RestoreMenu(1), nullptr);
    EXPECT_EQ(events.Count(PUMP_MSG_LAYOUT), 0u);
    EXPECT_TRUE(data->DateTrackerAllowed) << "the tools are allowed again before the bar is asked";
}

TEST_F(Hosting, ShutDownTakesTheObjectsDownInItsOrderEachFreedOnce) {
    Install();
    // A copy, because uninstalling clears the globals while the addresses are still needed to name
    // the traced calls.
    const BookWidgetObjects objects = Objects();
    for (const auto& [object, name] : NamesOf(objects)) EXPECT_NE(object, nullptr) << name;
    HACCEL table = objects.acceleratorTable;
    // Opened after the install, so the trace holds shut-down calls only.
    TraceScope scope;
    BookUninstallWidgetHandlers(m_window);
    // Shut-down has an order of its own, not the exact reverse of the install: the accelerators
    // and the border space go before the frame. The formats are a plain block with nothing but a
    // free, and the accelerators are detached instead of shut down and destroyed.
    const Named expected = {
        { "Shutdown", "drop" },   { "Destroy", "drop" },   { "Term", "drop" },     { "MrvFree", "drop" },
        { "MrvFree", "formats" }, { "Shutdown", "drag" },  { "Destroy", "drag" },  { "Term", "drag" },
        { "MrvFree", "drag" },    { "Detach", "accelerators" }, { "Term", "accelerators" },
        { "MrvFree", "accelerators" }, { "Destroy", "border" }, { "Term", "border" }, { "MrvFree", "border" },
        { "Shutdown", "frame" },  { "Destroy", "frame" },  { "Term", "frame" },    { "MrvFree", "frame" },
        { "Destroy", "menu" },    { "Term", "menu" },      { "MrvFree", "menu" },
    };
    EXPECT_EQ(CallsOn(scope.trace, NamesOf(objects)), expected);
    // Without a buffer the call returns the table's number of entries, so 0 means that the handle
    // no longer names a table.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0) << "the accelerator table is destroyed last";
    // Revoking a second time is how the test sees that the window's drop registration has already
    // gone.
    EXPECT_EQ(RevokeDragDrop(m_window), DRAGDROP_E_NOTREGISTERED);
    EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_DRAG_OUT).empty());
    const BookWidgetObjects none = {};
    EXPECT_EQ(memcmp(&Objects(), &none, sizeof none), 0) << "the globals are cleared";
}

TEST_F(Hosting, AFailureAtEachStepTakesDownTheStepsBeforeItInReverse) {
    // A clean install tells which allocation makes which step's object.
    std::vector<int> allocationOfStep;
    {
        TraceScope scope;
        Install();
        std::vector<const void*> steps = { Objects().containerMenu, Objects().borderSpace, Objects().accelerators,
                                           Objects().frame,         Objects().dragSource,  Objects().formats,
                                           Objects().dropTarget };
        for (const void* object : steps) {
            auto it = std::find(scope.trace.allocated.begin(), scope.trace.allocated.end(), object);
            ASSERT_NE(it, scope.trace.allocated.end());
            // A step may allocate more than its own object, so its place in the list can differ
            // from its step number. An object found at allocated[5] is refused later with refuseAt
            // 5, which holds as long as every install allocates in the same order.
            allocationOfStep.push_back((int)(it - scope.trace.allocated.begin()));
        }
        BookUninstallWidgetHandlers(m_window);
    }
    const char* names[] = { "menu", "border", "accelerators", "frame", "drag", "formats", "drop" };
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(names[k]);
        // A new trace for each round starts the allocation counter at 0 again, which the indexes
        // from the clean install need.
        TraceScope scope;
        scope.trace.refuseAt = allocationOfStep[k];
        UtilErrorTrap trap;
        // The trap is set before the install because the refusal is expected to raise an error;
        // its code is read before the trap ends and the error is cleared for the next round.
        UtilErrorTrapBegin(&trap, 3, 3);
        EXPECT_FALSE(BookInstallWidgetHandlers(m_window));
        EXPECT_EQ(UtilGetErrorCode(), 3) << "a refused allocation raises error 3";
        UtilErrorTrapEnd(&trap);
        UtilClearError();
        std::map<const void*, std::string> made;
        // Only the steps before k got their objects, and their allocations came before the refused
        // one, so their indexes are valid in this round's list.
        for (int s = 0; s < k; ++s) made[scope.trace.allocated[(size_t)allocationOfStep[s]]] = names[s];
        Named expected;
        // For k = 2 the accelerators are refused, so the border's five calls are expected first
        // and then the menu's five. For k = 0 nothing was made and the list stays empty.
        for (int s = k - 1; s >= 0; --s) {
            if (!strcmp(names[s], "formats")) {
                expected.push_back({ "MrvFree", "formats" });
                continue;
            }
            // A failed install runs the same five calls on each object, SiteTerm among them,
            // unlike shut-down, where the calls differ from object to object.
            for (const char* call : { "Shutdown", "Destroy", "Term", "SiteTerm", "MrvFree" })
                expected.push_back({ call, names[s] });
        }
        EXPECT_EQ(CallsOn(scope.trace, made), expected);
        EXPECT_EQ(MrvLiveBlocks(), m_live);
        EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_DRAG_OUT).empty());
        EXPECT_EQ(RevokeDragDrop(m_window), DRAGDROP_E_NOTREGISTERED);
    }
}

TEST_F(Hosting, AnATypedInTheBookReachesItAsACharacter) {
    Install();
    TesEventRecorder events(m_window);
    events.Listen(WM_CHAR);
    // The lParam is that of a real key press: repeat count 1 in the low word and scan code 0x1E
    // above it.
    PostMessageA(m_window, WM_KEYDOWN, 'A', 0x001E0001);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, m_window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    // The key is offered to the frame before it is dispatched. S_FALSE means not taken; were it
    // taken, the book would lose the letter.
    EXPECT_EQ(Objects().frame->TranslateAccelerator(&msg), S_FALSE) << "the frame's 'A' holds no command";
    // Dispatching the key press puts its character message in the queue, so the loop after it is
    // needed to deliver WM_CHAR.
    AppDispatchMessage(m_window, &msg);
    while (PeekMessageA(&msg, m_window, 0, 0, PM_REMOVE)) AppDispatchMessage(m_window, &msg);
    ASSERT_EQ(events.Count(WM_CHAR), 1u);
    EXPECT_EQ(events.Events()[0].wParam, (WPARAM)'a');
}

TEST_F(Hosting, ADropTakesTheRichestOfferedFormatAndRaisesItAtThePoint) {
    Install();
    ASSERT_NE(PumpAddEventEvent(m_window, PUMP_MSG_DROP_FORWARD, PUMP_APPEND, nullptr, RecordDrop, nullptr), nullptr);
    const UINT vCard21 = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCard");
    const UINT vCard30 = RegisterClipboardFormatA("-//IETF//NONSGML vCard version 3.0//EN");
    const UINT vCalendar = RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCalendar");
    struct Row {
        std::vector<std::pair<UINT, std::string>> offered;
        UINT expected;  // 0: nothing is raised
        const char* text;
    };
    // Plain text is offered first wherever it has a rival, so taking the first format would fail.
    // The rows rank vCard 3.0 above 2.1, and both vCards and vCalendar above text. Wide text alone
    // raises nothing, although Drop still answers S_OK.
    const Row rows[] = {
        { { { CF_TEXT, "plain" } }, CF_TEXT, "plain" },
        { { { CF_TEXT, "plain" }, { vCard21, "card 2.1" } }, vCard21, "card 2.1" },
        { { { vCard21, "card 2.1" }, { vCard30, "card 3.0" } }, vCard30, "card 3.0" },
        { { { CF_TEXT, "plain" }, { vCard30, "card 3.0" } }, vCard30, "card 3.0" },
        { { { CF_TEXT, "plain" }, { vCalendar, "calendar" } }, vCalendar, "calendar" },
        { { { CF_UNICODETEXT, "wide" } }, 0, "" },
    };
    POINT screen = { 120, 70 };
    // OLE passes drop points in screen coordinates, while the raised message carries client ones,
    // so 120, 70 must come back unchanged.
    ClientToScreen(m_window, &screen);
    for (const Row& r : rows) {
        g_drops.clear();
        TestDataObject* data = TestDataObject::Make(r.offered);
        DWORD effect = DROPEFFECT_COPY;
        EXPECT_EQ(Objects().dropTarget->Target()->Drop(data, 0, { screen.x, screen.y }, &effect), S_OK);
        // Ends the reference that Make handed out; the recorded drop has its own copy of the text.
        data->Release();
        if (!r.expected) {
            EXPECT_TRUE(g_drops.empty());
            continue;
        }
        ASSERT_EQ(g_drops.size(), 1u) << r.text;
        EXPECT_EQ(g_drops[0].format, r.expected);
        EXPECT_EQ(g_drops[0].text, r.text);
        EXPECT_EQ(g_drops[0].pt.x, 120);
        EXPECT_EQ(g_drops[0].pt.y, 70);
    }
}

TEST_F(Hosting, ADragOverThePagesShowsNoEffectUnlessAnObjectTakesDrops) {
    Install();
    TestDataObject* data = TestDataObject::Make({ { CF_TEXT, "plain" } });
    POINTL pt = { 10, 10 };
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    IDropTarget* target = Objects().dropTarget->Target();
    EXPECT_EQ(target->DragEnter(data, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE) << "nothing under the point takes drops";
    PumpHandler* taker = PumpAddEventEvent(m_window, PUMP_MSG_DROP_ACCEPTED, PUMP_APPEND, nullptr, MarkAccepted, nullptr);
    ASSERT_NE(taker, nullptr);
    // The effect is both input and output: DragEnter has overwritten it with none, so the allowed
    // effects must be set again before the next call.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(0, pt, &effect), S_OK);
    // Copy and move were both allowed; an accepted drop narrows them to copy.
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
    target->DragLeave();
    PumpRemoveEventEvent(m_window, PUMP_MSG_DROP_ACCEPTED, taker);
    data->Release();
}

TEST_F(Hosting, TextDroppedFromAnotherProcessRaisesTheForwardedDropAtThePoint) {
    Install();
    ASSERT_NE(PumpAddEventEvent(m_window, PUMP_MSG_DROP_ACCEPTED, PUMP_APPEND, nullptr, MarkAccepted, nullptr), nullptr);
    ASSERT_NE(PumpAddEventEvent(m_window, PUMP_MSG_DROP_FORWARD, PUMP_APPEND, nullptr, RecordDrop, nullptr), nullptr);
    // The helper drags at a screen point, so this window must be the topmost one there for the
    // system to choose it as the target.
    SetWindowPos(m_window, HWND_TOPMOST, 40, 40, 400, 300, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The display places the window a moment later: let it settle before taking the point.
    for (int i = 0; i < 20; ++i) {
        PumpPending();
        Sleep(20);
    }
    POINT screen = { 150, 90 };
    ClientToScreen(m_window, &screen);
    char line[128];
    snprintf(line, sizeof line, "widget_drop_helper.exe %ld %ld \"dropped text\"", screen.x, screen.y);
    STARTUPINFOA si = { sizeof si };
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // The drop arrives as a call into this thread's apartment: keep its messages going.
    DWORD end = GetTickCount() + 30000;
    // Wakes when the helper ends, when a message arrives or after 50 ms, and gives up after 30
    // seconds. A plain wait on the process would block the drop call that the helper itself is
    // waiting for.
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 && GetTickCount() < end)
        PumpPending();
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    // Still active means that the time ran out. The code variable keeps that value, so the check
    // for 0 below fails even though the helper is ended here.
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    PumpPending();
    // Turns the aimed screen point back into client coordinates: had the window moved since, the
    // result would no longer be 150, 90.
    POINT where = screen;
    ScreenToClient(m_window, &where);
    // Hidden before the checks, because a failing ASSERT returns at once and would leave the
    // topmost window on the screen.
    ShowWindow(m_window, SW_HIDE);
    EXPECT_EQ(where.x, 150) << "the window stayed where the pointer was aimed";
    EXPECT_EQ(where.y, 90);
    EXPECT_EQ(code, 0u) << "the other process's drag ends with a drop taken as a copy";
    ASSERT_EQ(g_drops.size(), 1u);
    EXPECT_EQ(g_drops[0].format, (UINT)CF_TEXT);
    EXPECT_EQ(g_drops[0].text, "dropped text");
    EXPECT_EQ(g_drops[0].pt.x, 150);
    EXPECT_EQ(g_drops[0].pt.y, 90);
}

TEST_F(Hosting, ADropTargetTheSystemRefusesRaises114WithItsResultAndTakesEverythingDown) {
    // Another target already holds the window: the system refuses the book's.
    CMrvDropTarget other(BookGetWidgetContext(), m_window, 0);
    MrvFormatList none = {};
    ASSERT_EQ(other.Link(m_window, nullptr, &none), S_OK);
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 114, 3);
    EXPECT_FALSE(BookInstallWidgetHandlers(m_window));
    EXPECT_EQ(UtilGetErrorCode(), 114);
    UtilErrorTrapEnd(&trap);
    UtilClearError();
    const BookWidgetObjects cleared = {};
    // The drop target is the last install step, so cleared globals here mean that the six objects
    // made before it were taken down as well.
    EXPECT_EQ(memcmp(BookGetWidgetObjects(), &cleared, sizeof cleared), 0);
    EXPECT_EQ(MrvLiveBlocks(), m_live);
    EXPECT_TRUE(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_DRAG_OUT).empty());
    // Taken down by hand so that the window's registration is free again before the fixture ends
    // the widget context.
    other.Shutdown(1);
    other.Term();
}

TEST_F(Hosting, TheDragSourceListensForDragsLeavingTheWindowWithItselfAsData) {
    Install();
    // Comparing with a one-element list also shows that no second handler listens for this
    // message.
    EXPECT_EQ(TesChainWords(m_window, TES_TABLE_MESSAGE, PUMP_MSG_DRAG_OUT),
              std::vector<uintptr_t>{ (uintptr_t)Objects().dragSource });
}

TEST_F(Hosting, TheDragSourceCancelsTheSystemDragOnceItCameBackOverTheBook) {
    Install();
    CTesDragSource* source = Objects().dragSource;
    struct Row {
        BOOL cancel, escape;
        DWORD keys;
        HRESULT expected;
        BOOL cancelAfter;
    };
    // The rows fix the order of the tests: Escape cancels first, a released button then drops, and
    // only after that does the cancel request count. Cancelled() is TRUE only in the second row,
    // where that request itself ended the drag.
    const Row rows[] = {
        { FALSE, FALSE, MK_LBUTTON, S_OK, FALSE },
        { TRUE, FALSE, MK_LBUTTON, DRAGDROP_S_CANCEL, TRUE },
        { TRUE, FALSE, 0, DRAGDROP_S_DROP, FALSE },
        { TRUE, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, FALSE },
        { FALSE, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL, FALSE },
    };
    for (const Row& r : rows) {
        source->SetCancel(r.cancel);
        EXPECT_EQ(source->QueryDragContinue(r.escape, r.keys), r.expected) << r.cancel << r.escape << r.keys;
        EXPECT_EQ(source->Cancelled(), r.cancelAfter);
    }
}

namespace {

// An object active in place, as far as the frame sees it: it only counts its references.
struct FakeActiveObject : IOleInPlaceActiveObject {
    // Starts at 1 for the test, which holds the object on its stack; Release therefore only counts
    // and never deletes.
    LONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceActiveObject) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++refs; }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--refs; }
    STDMETHODIMP GetWindow(HWND* out) override {
        *out = nullptr;
        return E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

// Looks the item up by position, not by command number, since popups have no command of their own.
// A position without an item gives an empty string.
std::string MenuText(HMENU menu, int position) {
    char text[64] = "";
    GetMenuStringA(menu, (UINT)position, text, sizeof(text), MF_BYPOSITION);
    return text;
}

}  // namespace

TEST_F(Hosting, TheBookWindowKeepsAnInPlaceFrameThatMergesItsMenuWithAnObjectsAndTakesItsOwnBack) {
    // The book's bar of popups: its container group (4 popups from the first) goes into
    // the object's menu as the same popups.
    HMENU own = CreateMenu();
    std::vector<HMENU> popups;
    for (int i = 0; i < 9; ++i) {
        popups.push_back(CreatePopupMenu());
        AppendMenuA(popups.back(), MF_STRING, 200 + i, "command");
        AppendMenuA(own, MF_POPUP, (UINT_PTR)popups.back(), ("Book" + std::to_string(i)).c_str());
    }
    HMENU fixtureMenu = GetMenu(m_window);
    SetMenu(m_window, own);
    // A menu replaced by SetMenu no longer goes with the window, so it has to be destroyed here.
    DestroyMenu(fixtureMenu);
    Install();
    AppData* data = m_book.Data();
    IOleInPlaceFrame* frame = Objects().frame->InPlaceFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetPropA(m_window, MRV_INPLACE_FRAME_PROPERTY), (HANDLE)frame);
    HWND window = nullptr;
    EXPECT_EQ(frame->GetWindow(&window), S_OK);
    EXPECT_EQ(window, m_window);
    IOleInPlaceUIWindow* document = nullptr;
    ASSERT_EQ(frame->QueryInterface(IID_IOleInPlaceUIWindow, (void**)&document), S_OK);
    // The query added a reference; only the support for the interface is of interest, so it is
    // given back at once.
    document->Release();

    FakeActiveObject active;
    ASSERT_EQ(frame->SetActiveObject(&active, L"Fake"), S_OK);
    EXPECT_EQ(active.refs, 2) << "the frame holds the active object";

    HMENU merged = CreateMenu();
    OLEMENUGROUPWIDTHS groups = {};
    ASSERT_EQ(frame->InsertMenus(merged, &groups), S_OK);
    // OLE gives groups 0, 2 and 4 to the container and 1, 3 and 5 to the object. The book fills
    // slot 2 with its 4 popups and leaves slot 3 for the object.
    const LONG expected[6] = { 0, 0, 4, 0, 0, 0 };
    for (int g = 0; g < 6; ++g) EXPECT_EQ(groups.width[g], expected[g]) << "group " << g;
    ASSERT_EQ(GetMenuItemCount(merged), 4);
    for (int i = 0; i < 4; ++i) {
        // The merged menu holds the same popup handles as the book's bar, not copies, so
        // destroying it with them still inside would destroy the book's popups too.
        EXPECT_EQ(GetSubMenu(merged, i), popups[i]);
        EXPECT_EQ(MenuText(merged, i), "Book" + std::to_string(i));
    }
    // The object's own group after the book's.
    HMENU objectPopup = CreatePopupMenu();
    AppendMenuA(objectPopup, MF_STRING, 900, "Object command");
    AppendMenuA(merged, MF_POPUP, (UINT_PTR)objectPopup, "ObjectMenu");
    // Does the object's part of the merge: one popup in group 3, so the descriptor covers 4 + 1
    // popups and the object's stands at position 4.
    groups.width[3] = 1;
    HOLEMENU descriptor = OleCreateMenuDescriptor(merged, &groups);
    ASSERT_NE(descriptor, nullptr);
    HWND objectWindow = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, m_window, nullptr, nullptr, nullptr);
    ASSERT_EQ(frame->SetMenu(merged, descriptor, objectWindow), S_OK);
    EXPECT_EQ(GetMenu(m_window), merged) << "the object's commands are in the book's bar";
    EXPECT_EQ(MenuText(GetMenu(m_window), 4), "ObjectMenu");

    EXPECT_EQ(frame->SetStatusText(L"object"), E_FAIL) << "the book has no status line";
    RECT tooWide = { 0, 0, 100000, 0 };
    EXPECT_EQ(frame->RequestBorderSpace(&tooWide), INPLACE_E_NOTOOLSPACE);
    RECT client = {}, border = {};
    GetClientRect(m_window, &client);
    EXPECT_EQ(frame->GetBorder(&border), S_OK);
    EXPECT_TRUE(EqualRect(&border, &client));
    MSG key = { m_window, WM_KEYDOWN, 'A', 0, 0, {} };
    EXPECT_EQ(frame->TranslateAccelerator(&key, 0), S_FALSE) << "the command-0 key stays the book's";

    // Deactivation: the object's menu goes, the book's comes back whole.
    data->OleMenuItemAdded = FALSE;
    ASSERT_EQ(frame->SetMenu(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(GetMenu(m_window), own);
    EXPECT_EQ(GetMenuItemCount(own), 9);
    // Takes the four shared popups out of the merged menu without destroying them. This has to
    // come before DestroyMenu, which destroys the submenus still attached.
    ASSERT_EQ(frame->RemoveMenus(merged), S_OK);
    ASSERT_EQ(GetMenuItemCount(merged), 1) << "only the object's popup stays in its menu";
    EXPECT_EQ(GetSubMenu(merged, 0), objectPopup);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(IsMenu(popups[i])) << "the book's popups survive " << i;
    OleDestroyMenuDescriptor(descriptor);
    DestroyMenu(merged);
    DestroyWindow(objectWindow);
    ASSERT_EQ(frame->SetActiveObject(nullptr, nullptr), S_OK);
    EXPECT_EQ(active.refs, 1);

    // An object still holding the frame after the book let it go is told so, never served.
    frame->AddRef();
    BookUninstallWidgetHandlers(m_window);
    EXPECT_EQ(GetPropA(m_window, MRV_INPLACE_FRAME_PROPERTY), nullptr);
    EXPECT_EQ(frame->GetWindow(&window), E_FAIL);
    EXPECT_EQ(frame->SetMenu(nullptr, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(frame->GetBorder(&border), E_UNEXPECTED);
    // Gives up the test's own reference before the fixture counts the live blocks.
    frame->Release();
}
