// Named properties and the ready-made answer handlers.
#include "framework_test.h"
#include "mrv_richedit.h"

#include <string>

namespace {

using Attr = struct PumpObjectAttributes;

// Walks the chain of each bucket and counts entries, not uses: an entry added twice counts once.
// The tests below read it to see whether an entry is still linked.
size_t PropertyCount(PumpWindow* rec) {
    size_t n = 0;
    for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b)
        for (PumpProperty* p = rec->properties[b]; p; p = p->next) ++n;
    return n;
}

TEST_F(FrameworkTest, SamePairAddedTwiceIsOneEntryWithTwoUses) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    PumpProperty* a = PumpAddProperty(h, 0x1234, "Name");
    PumpProperty* b = PumpAddProperty(h, 0x1234, "Name");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->useCount, 2u);
    EXPECT_EQ(PropertyCount(w.Record()), 1u);
    // Each add needs its own release. The first takes the count from 2 to 1 and the entry stays
    // linked; the second takes the last use and unlinks it, so the entry is not read after that.
    PumpReleaseProperty(h, a);
    EXPECT_EQ(PropertyCount(w.Record()), 1u);
    PumpReleaseProperty(h, a);
    EXPECT_EQ(PropertyCount(w.Record()), 0u);
}

TEST_F(FrameworkTest, PairsDifferingInCaseOrPointerAreDifferentEntries) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    struct Row {
        uintptr_t ptr;
        const char* name;
    } rows[] = { { 1, "name" }, { 1, "Name" }, { 2, "name" }, { 1, "" }, { 0, "" } };
    // Collects the entries so far, so that each new one is compared with all before it. The table
    // must tell keys apart by pointer as well as by the exact case of the name.
    std::vector<PumpProperty*> seen;
    for (auto& r : rows) {
        PumpProperty* p = PumpAddProperty(h, r.ptr, r.name);
        for (PumpProperty* q : seen) EXPECT_NE(p, q) << r.name;
        seen.push_back(p);
        uintptr_t ptr;
        const char* name;
        PumpPropertyGet(h, p, &ptr, &name);
        EXPECT_EQ(ptr, r.ptr);
        EXPECT_STREQ(name, r.name);
        EXPECT_NE(name, r.name); // a private copy
    }
    EXPECT_EQ(PropertyCount(w.Record()), 5u);
    // Raises the count of an existing entry from 1 to 2 without going through the pair again.
    PumpPropertyAddUse(h, seen[0]);
    EXPECT_EQ(seen[0]->useCount, 2u);
}

TEST_F(FrameworkTest, ObjectReleasesItsKeyWhenDestroyed) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // Nothing here adds a property directly: appending a focusable object with an entry number
    // makes one, and removing the object must give back that use or the entry would stay in the
    // table.
    Attr a = {};
    a.flags = PUMP_ATTR_FOCUSABLE;
    a.entry = 9;
    PumpObject* o = PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
    EXPECT_EQ(PropertyCount(w.Record()), 1u);
    PumpRemoveObject(h, o);
    EXPECT_EQ(PropertyCount(w.Record()), 0u);
}

// One object id and what the help query must give for it. An answer of 2 means the query was
// handled, 1 that it goes on to other handlers.
struct HelpRow {
    UINT id;
    UINT stringId;
    int answer;
    bool resultIsObject;
};

TEST_F(FrameworkTest, HelpIdQueryAnswersKnownIds) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    HelpRow rows[] = {
        { 1017, 15208, 2, true },      { 4001, 15206, 2, true },      { 15503, 15204, 2, true },
        { 0x80000170, 15200, 2, true }, { 0x80000300, 0, 2, false },   { 777, 0, 1, false },
    };
    for (auto& row : rows) {
        Attr a = {};
        a.id = row.id;
        a.type = 50;
        PumpObject* o = PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
        // Both structures start at zero for each row, because a result left by the row before
        // would make the handler skip the query.
        BubbleQuery q = {};
        PumpMsg msg = {};
        msg.window = h;
        msg.lParam = (LPARAM)&q;
        EXPECT_EQ(AppHelpIdQuery(&msg, o, o->attributes), row.answer) << row.id;
        EXPECT_EQ(q.stringId, row.stringId) << row.id;
        // Holds for the unknown id 777 too, so this field does not tell known ids from unknown
        // ones; the answer does.
        EXPECT_EQ(q.hasText, 1);
        EXPECT_EQ(msg.result, row.resultIsObject ? (LRESULT)o : 0) << row.id;
        PumpRemoveObject(h, o);
    }
}

TEST_F(FrameworkTest, HelpIdQueryLeavesAnAnsweredQueryAlone) {
    TesFrameworkWindow w;
    Attr a = {};
    a.id = 1017;
    PumpObject* o = PumpAppendChildObject(w.Hwnd(), w.Root(), &a, nullptr, nullptr);
    BubbleQuery q = {};
    PumpMsg msg = {};
    msg.window = w.Hwnd();
    msg.lParam = (LPARAM)&q;
    // A result other than zero marks the query as answered. The id is one the handler knows, so
    // the zero in hasText below comes from the early exit and not from a failed look-up.
    msg.result = 5;
    EXPECT_EQ(AppHelpIdQuery(&msg, o, o->attributes), 1);
    EXPECT_EQ(q.hasText, 0);
    EXPECT_EQ(msg.result, 5);
}

TEST_F(FrameworkTest, HelpIdQueryReachesObjectsThroughTheirType) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Attr a = {};
    a.id = 1018;
    a.type = 60;
    a.rect = { 0, 0, 10, 10 };
    PumpObject* o = PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
    PumpAddObjectTypeEvent(h, 60, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
    BubbleQuery q = {};
    PumpMsg msg = {};
    // The point lies inside the object's rectangle, which is how the raise finds the object and,
    // from its type 60, the handler.
    POINT pt = { 5, 5 };
    EXPECT_EQ(PumpRaiseEventEvent(h, PUMP_MSG_BUBBLE_QUERY, 0, (LPARAM)&q, &pt, &msg), 2);
    EXPECT_EQ(q.stringId, 15210u);
    EXPECT_EQ(msg.result, (LRESULT)o);
}

TEST_F(FrameworkTest, ToolbarQueryAnswersOnlyItsCommand) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    // The handler reads its command from slot 3 and the string id it answers with from slot 4.
    uintptr_t data[5] = { 0, 0, 0, 3001, 15300 };
    PumpAddTransientEventEvent(h, PUMP_MSG_COMMAND_BUBBLE, PUMP_APPEND, data, AppToolbarQuery, nullptr,
                               PUMP_MSG_MENU_BUBBLE_END);
    PumpMsg msg = {};
    // A command that doesn't match leaves the result at 0, so the same message can be raised again
    // below and still count as unanswered.
    EXPECT_EQ(PumpRaiseEventEvent(h, PUMP_MSG_COMMAND_BUBBLE, 3002, 0, nullptr, &msg), 1);
    EXPECT_EQ(msg.result, 0);
    EXPECT_EQ(PumpRaiseEventEvent(h, PUMP_MSG_COMMAND_BUBBLE, 3001, 0, nullptr, &msg), 2);
    EXPECT_EQ(msg.result, 15300);
}

TEST_F(FrameworkTest, ResourceQueryFillsOnlyAnUnansweredQuery) {
    TesFrameworkWindow w;
    uintptr_t data[5] = { 0, 0, 0, 44, 55 };
    uintptr_t out[2] = { 0, 0 };
    PumpMsg msg = {};
    msg.lParam = (LPARAM)out;
    EXPECT_EQ(AppResourceQuery(&msg, data), 1);
    EXPECT_EQ(out[0], (uintptr_t)UtilGetResourceModule());
    EXPECT_EQ(out[1], 44u);
    EXPECT_EQ(msg.result, 55);
    // Zeroed so that a second fill would show as 44 again; the result of 1 is what must prevent
    // it.
    out[1] = 0;
    msg.result = 1;
    AppResourceQuery(&msg, data);
    EXPECT_EQ(out[1], 0u);
}

// One recorded call of the help hook. The file name is copied, so it can be checked after the
// handler's own buffer is gone.
struct HelpCall {
    HWND window;
    std::string file;
    UINT command;
    ULONG_PTR context;
};
std::vector<HelpCall> g_helpCalls;
// What the hook returns: FALSE plays a help system that refuses to open.
BOOL g_helpAnswer = TRUE;

BOOL RecordHelp(HWND window, const char* file, UINT command, ULONG_PTR context) {
    g_helpCalls.push_back({ window, file ? file : "", command, context });
    return g_helpAnswer;
}

TEST_F(FrameworkTest, CommonDialogHelpOpensTheContextInTheNamedHelpWindow) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    char product[256] = "";
    // The expected window name is read from the same string resource the handler is given by id,
    // so the test does not depend on its wording.
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 1, product, sizeof product), 0);
    UtilHelpHook old = UtilSetHelpHook(RecordHelp);
    const struct {
        uintptr_t stringId;
        uintptr_t context;
        BOOL shown;
        int answer;
        std::string windowSuffix; // what the help file's name ends with
    } cases[] = {
        { 1, 321, TRUE, PUMP_CONTINUE, std::string(">") + product },
        { 0, 5, TRUE, PUMP_CONTINUE, ".hlp" }, // no window name
        { 1, 7, FALSE, 0, std::string(">") + product },
    };
    for (const auto& c : cases) {
        g_helpCalls.clear();
        g_helpAnswer = c.shown;
        uintptr_t data[5] = { 0, 0, 0, c.stringId, c.context };
        PumpMsg msg = {};
        msg.window = h;
        // The refused case raises an error, so each turn starts from a cleared one and counts with
        // a trap of its own.
        UtilClearError();
        UtilTrap trap(5);
        EXPECT_EQ(AppCommonDialogHelp(&msg, data), c.answer) << c.context;
        EXPECT_EQ(trap.Hits(), c.shown ? 0 : 1) << "a refused help raises error 5";
        ASSERT_EQ(g_helpCalls.size(), 1u);
        EXPECT_EQ(g_helpCalls[0].window, h);
        EXPECT_EQ(g_helpCalls[0].command, (UINT)HELP_CONTEXT);
        EXPECT_EQ(g_helpCalls[0].context, c.context);
        const std::string& file = g_helpCalls[0].file;
        // Without this check a shorter name would make the unsigned subtraction below wrap and
        // substr throw.
        ASSERT_GE(file.size(), c.windowSuffix.size());
        EXPECT_EQ(file.substr(file.size() - c.windowSuffix.size()), c.windowSuffix) << file;
    }
    // Registered on the common dialogs' help message, it answers through the window.
    g_helpCalls.clear();
    g_helpAnswer = TRUE;
    UtilClearError();
    uintptr_t data[5] = { 0, 0, 0, 0, 99 };
    // Registering the same text gives the same message number throughout the session, so this is
    // the number the common dialogs send.
    UINT commdlgHelp = RegisterWindowMessageA("commdlg_help");
    PumpAddEventEvent(h, commdlgHelp, PUMP_APPEND, data, AppCommonDialogHelp, nullptr);
    SendMessageA(h, commdlgHelp, 0, 0);
    ASSERT_EQ(g_helpCalls.size(), 1u);
    EXPECT_EQ(g_helpCalls[0].context, 99u);
    UtilSetHelpHook(old);
}

TEST_F(FrameworkTest, AnswerHandledStubStopsTheQuery) {
    TesFrameworkWindow w;
    HWND h = w.Hwnd();
    Attr a = {};
    a.id = 1017;
    a.type = 61;
    a.rect = { 0, 0, 10, 10 };
    PumpAppendChildObject(h, w.Root(), &a, nullptr, nullptr);
    // Order matters: handlers of a type run as appended, and this one answers first. The help
    // handler sets hasText on any unanswered query, so the zero below proves it never ran.
    PumpAddObjectTypeEvent(h, 61, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppObjectAnswerHandled);
    PumpAddObjectTypeEvent(h, 61, PUMP_APPEND, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery);
    BubbleQuery q = {};
    POINT pt = { 5, 5 };
    EXPECT_EQ(PumpRaiseEventEvent(h, PUMP_MSG_BUBBLE_QUERY, 0, (LPARAM)&q, &pt, nullptr), 2);
    EXPECT_EQ(q.hasText, 0);
}

}  // namespace

namespace {

// Editors over real edit controls, listed the way the rich-text code lists them.
TEST_F(FrameworkTest, EditorLookUpsFindByWindowAndOwnerAndAskForUndo) {
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    CMrvRichEdit first, second;
    first.m_hWnd = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
    second.m_hWnd = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 50, 100, 50, parent, nullptr, nullptr, nullptr);
    PumpObject* ownerA = (PumpObject*)(uintptr_t)0x1000;  // owners are only compared
    PumpObject* ownerB = (PumpObject*)(uintptr_t)0x2000;
    // The nodes are linked by hand in both directions, and a search that starts at the first must
    // reach the second.
    RtfEditorNode nodes[2] = {};
    nodes[0] = { nullptr, &nodes[1], &first, ownerA, 1 };
    nodes[1] = { &nodes[0], nullptr, &second, ownerB, 2 };

    EXPECT_EQ(PumpFindChildWindow(nullptr, first.m_hWnd), nullptr) << "no list, no editor";
    EXPECT_EQ(PumpFindChildWindow(nodes, second.m_hWnd), &nodes[1]);
    EXPECT_EQ(PumpFindChildWindow(nodes, parent), nullptr);
    EXPECT_EQ(PumpFindChildWindowByObject(nodes, ownerA), &nodes[0]);
    EXPECT_EQ(PumpFindChildWindowByObject(nodes, (PumpObject*)(uintptr_t)0x3000), nullptr);

    EXPECT_EQ(PumpFindChildWindowGlobal(first.m_hWnd), nullptr) << "not on the process-wide list yet";
    // The nodes live on this stack frame, so the process-wide list is put back before the test
    // ends.
    RtfEditorNode* saved = RtfEditorList;
    RtfEditorList = nodes;
    EXPECT_EQ(PumpFindChildWindowGlobal(first.m_hWnd), &nodes[0]);
    EXPECT_EQ(PumpChildWindowCommand(first.m_hWnd), 0) << "nothing typed, nothing to undo";
    // TRUE makes the replacement undoable; with FALSE the edit control would keep nothing to undo.
    SendMessageA(first.m_hWnd, EM_REPLACESEL, TRUE, (LPARAM)"typed");
    EXPECT_NE(PumpChildWindowCommand(first.m_hWnd), 0);
    first.m_objectActive = TRUE;
    EXPECT_EQ(PumpChildWindowCommand(first.m_hWnd), 0) << "an object active in place owns the undo";
    EXPECT_EQ(PumpChildWindowCommand(parent), 0) << "a window that is no editor";
    RtfEditorList = saved;
    // Destroys both edit controls with it, since they are its children.
    DestroyWindow(parent);
}

}  // namespace
