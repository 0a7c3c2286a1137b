// Entries made on the day page's panes in the running program: a task typed on the To Do
// pane's new-task line, entries dropped on a pane, the clipboard tool dropped there, and a
// refresh that arrives while a task is being typed.
#include "pane_fixture.h"

#include <string>
#include <vector>

#include "book/book_input.h"
#include "bookfile/section_list.h"
#include "book/tools_column.h"
#include "entry/entry_handlers.h"
#include "sections/calendar/grid/quick_entry.h"
#include "sections/calls/calls.h"
#include "sections/todo/todo.h"
#include "message_boxes.h"
#include "start_fixture.h"

namespace {

class PaneEntries : public PaneFixture {
protected:
    long Tasks() const { return BackIndexGetCount(m_todo->sectionTable, 0); }
    long Appointments() const { return BackIndexGetCount(m_calendar->sectionTable, 0); }
    // A click on an object's middle, posted with the pointer there.
    void Click(PumpObject* object) {
        const RECT r = object->attributes->rect;
        const POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(m_window, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpPending();
    }
    // Empties the window's selection, entries without objects too.
    void Unselect() {
        SelectionNode* node = nullptr;
        while (SelGetFirstEntry(m_window, nullptr, &node) && node) SelRemoveEntry(m_window, nullptr, node->entry);
        SelClear(m_window, nullptr);
    }
    BackRecord Task(const char* subject) {
        BackRecord r = BackRecCreateEntry(m_todo->sectionTable);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_SUBJECT, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
        m_records.push_back(r);
        return r;
    }
    // An entry event raised on the pane as the framework raises it at the end of a drag.
    PumpMsg OnPane(PumpObject* pane, UINT message, LPARAM drag = 0, int* answer = nullptr) {
        PumpMsg msg = PumpMsg();
        msg.window = m_window;
        msg.message = message;
        msg.lParam = drag;
        const RECT r = pane->attributes->rect;
        msg.pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const int sent = PumpSendObjectEvent(m_window, pane, &msg, 0);
        if (answer) *answer = sent;
        return msg;
    }
    bool HasSubject(BackTable table, const char* subject) {
        int count = 0;
        BackRecord* all = BackRecFindRange(table, 0, nullptr, nullptr, &count);
        bool found = false;
        for (int i = 0; all && i < count; ++i) {
            const char* text = (const char*)BackFieldGet(all[i], TODO_FIELD_SUBJECT, nullptr);
            if (text && strcmp(text, subject) == 0) found = true;
        }
        if (all) BackRecListFree(all);
        return found;
    }

    std::string Subjects() {
        int count = 0;
        BackRecord* all = BackRecFindRange(m_todo->sectionTable, 0, nullptr, nullptr, &count);
        std::string out;
        for (int i = 0; all && i < count; ++i) {
            const char* text = (const char*)BackFieldGet(all[i], TODO_FIELD_SUBJECT, nullptr);
            out += std::string(text ? text : "?") + "; ";
        }
        if (all) BackRecListFree(all);
        return out;
    }
};

}  // namespace

// A click on the new-task line opens the line; Esc leaves nothing behind, F2 stores the typed
// task in the first To Do section of the book, not in a second one added after it.
TEST_F(PaneEntries, ATaskTypedOnThePaneIsStoredAndEscLeavesNothing) {
    ASSERT_TRUE(SectAddSection(m_window, "Chores", CAL_PANE_TODO_TYPE, SectNewSectionPosition(m_window, nullptr)))
        << UtilGetErrorCode();
    PumpPending();
    // The sections as the book now holds them, in its order.
    std::vector<SectionInstance*> todos;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == CAL_PANE_TODO_TYPE && !s->leafWord && s->sectionTable > 0) todos.push_back(s);
    ASSERT_EQ(todos.size(), 2u) << "the book has a second To Do section";
    m_todo = todos[0];
    SectionInstance* second = todos[1];
    ASSERT_NE(m_todo->sectionTable, second->sectionTable);
    const long secondBefore = BackIndexGetCount(second->sectionTable, 0);
    ShowDay();
    PumpObject* caption = PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION);
    ASSERT_TRUE(caption);
    const long before = Tasks();
    const struct {
        const char* why;
        WPARAM key;
        long added;
    } kCases[] = {{"Esc", VK_ESCAPE, 0}, {"F2", VK_F2, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        Click(caption);
        ASSERT_TRUE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE)) << "the click opened the new-task line";
        HWND line = GetDlgItem(m_window, QUICK_LINE_ID);
        ASSERT_TRUE(line);
        SetWindowTextA(line, "Call the plumber");
        SendMessageA(line, WM_KEYDOWN, c.key, 0);
        PumpPending();
        EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
        EXPECT_FALSE(IsWindow(line)) << "the line is gone";
        EXPECT_EQ(Tasks(), before + c.added);
        EXPECT_EQ(HasSubject(m_todo->sectionTable, "Call the plumber"), c.added != 0);
        EXPECT_EQ(BackIndexGetCount(second->sectionTable, 0), secondBefore) << "nothing in the second To Do";
        caption = PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION);
        ASSERT_TRUE(caption);
    }
}

// While a task is being typed the pane answers every section's refresh itself: nothing else
// builds the page again under the open line.
TEST_F(PaneEntries, WhileATaskIsTypedTheRefreshOfAnySectionEndsAtThePane) {
    ShowDay();
    Click(PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION));
    ASSERT_TRUE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
    for (SectionInstance* section : {m_calendar, m_todo}) {
        PumpMsg answer = PumpMsg();
        EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)section, nullptr, &answer),
                  PUMP_HANDLED)
            << section->type;
    }
    EXPECT_TRUE(CalPaneListOf(CalFindPaneData(m_window)->todoPane)) << "the To Do list was filled again";
    SendMessageA(GetDlgItem(m_window, QUICK_LINE_ID), WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending();
    EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
}

// A click on the new-task line's blank icon cell while a task is typed stores that task and
// opens a new, empty line.
TEST_F(PaneEntries, AClickOnTheNewTaskLineWhileATaskIsTypedStoresItAndOpensANewLine) {
    ShowDay();
    PumpObject* caption = PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION);
    ASSERT_TRUE(caption);
    Click(caption);
    ASSERT_TRUE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
    HWND line = GetDlgItem(m_window, QUICK_LINE_ID);
    ASSERT_TRUE(line);
    SetWindowTextA(line, "Water the ferns");
    const long before = Tasks();
    // The blank icon cells share the caption's line, left of it.
    PumpObject* icon = nullptr;
    for (PumpObject* o = caption->parent->firstChild; o; o = o->next)
        if (o != caption && o->attributes->rect.top == caption->attributes->rect.top &&
            o->attributes->rect.right <= caption->attributes->rect.left && o->attributes->id == 0) {
            icon = o;
            break;
        }
    ASSERT_TRUE(icon) << "a blank icon cell beside the new-task caption";
    PumpMsg click = PumpMsg();
    click.window = m_window;
    click.message = PUMP_MSG_BUTTON_CLICK;
    PumpSendObjectEvent(m_window, icon, &click, 0);
    PumpPending();
    EXPECT_EQ(Tasks(), before + 1);
    EXPECT_TRUE(HasSubject(m_todo->sectionTable, "Water the ferns")) << Subjects();
    ASSERT_TRUE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE)) << "a new line is open";
    line = GetDlgItem(m_window, QUICK_LINE_ID);
    ASSERT_TRUE(line);
    char text[64] = "?";
    GetWindowTextA(line, text, sizeof text);
    EXPECT_STREQ(text, "") << "the new line is empty";
    SendMessageA(line, WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending();
    EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
    EXPECT_EQ(Tasks(), before + 1);
}

// A pane too small to show its whole new-task line does not open one.
TEST_F(PaneEntries, ANewTaskLineNotFullyShownOpensNothing) {
    ShowDay();
    CalPaneLayout* layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout);
    ASSERT_TRUE(CalPaneRebuild(m_window, layout, 5, 30, TRUE)) << UtilGetErrorCode();
    PumpObject* caption = PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION);
    ASSERT_TRUE(caption);
    ASSERT_GE(caption->attributes->rect.bottom, layout->todoSplitter->attributes->rect.top) << "cut by the splitter";
    PumpMsg click = PumpMsg();
    click.window = m_window;
    click.message = PUMP_MSG_BUTTON_CLICK;
    PumpSendObjectEvent(m_window, caption, &click, 0);
    PumpPending();
    EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
    EXPECT_FALSE(GetDlgItem(m_window, QUICK_LINE_ID));
}

// An appointment dropped on the To Do pane becomes a task of the first To Do section and is
// deleted; with Ctrl held it stays.
TEST_F(PaneEntries, AnAppointmentDroppedOnTheToDoPaneBecomesATask) {
    ShowDay();
    const struct {
        const char* subject;
        bool copy;
    } kCases[] = {{"Dentist", false}, {"Haircut", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.subject);
        BackRecord appointment = Add(TesAt(2025, 6, 18, 9), TesAt(2025, 6, 18, 10), c.subject);
        const long tasks = Tasks(), appointments = Appointments();
        Unselect();
        ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)appointment, 0));
        SetKey(VK_CONTROL, c.copy);
        PumpObject* pane = CalFindPaneData(m_window)->todoPane;
        PumpMsg over = OnPane(pane, PUMP_MSG_DROP_QUERY);
        EXPECT_EQ(over.result, (LRESULT)pane) << "the pane takes the drop";
        OnPane(pane, PUMP_MSG_DROP);
        SetKey(VK_CONTROL, false);
        PumpPending();
        EXPECT_EQ(Tasks(), tasks + 1) << Subjects();
        EXPECT_TRUE(HasSubject(m_todo->sectionTable, c.subject));
        EXPECT_EQ(Appointments(), appointments - (c.copy ? 0 : 1));
    }
}

// A task dragged within its own pane has no target unless Ctrl is held; with Ctrl the drop
// duplicates it.
TEST_F(PaneEntries, ATaskDraggedInItsPaneIsOnlyDuplicatedWithCtrl) {
    BackRecord task = Task("Water the plants");
    ShowDay();
    PumpObject* pane = CalFindPaneData(m_window)->todoPane;
    Unselect();
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)task, 0));
    PumpMsg moved = OnPane(pane, PUMP_MSG_DROP_QUERY);
    EXPECT_EQ(moved.result, 0) << "a move within the section goes nowhere";
    SetKey(VK_CONTROL, true);
    PumpMsg copied = OnPane(pane, PUMP_MSG_DROP_QUERY);
    EXPECT_EQ(copied.result, (LRESULT)pane);
    const long before = Tasks();
    OnPane(pane, PUMP_MSG_DROP);
    SetKey(VK_CONTROL, false);
    PumpPending();
    EXPECT_EQ(Tasks(), before + 1) << "duplicated";
}

// The clipboard tool dropped on the To Do pane pastes the clipboard's tasks into the section.
TEST_F(PaneEntries, TheClipboardToolDroppedOnThePanePastesTasks) {
    BackRecord task = Task("Renew the passport");
    ShowDay();
    Unselect();
    ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)task, 0));
    PumpMsg copy = PumpMsg();
    copy.window = m_window;
    copy.message = WM_COMMAND;
    copy.wParam = 2003;
    ASSERT_NE(ClipboardCopyEntries(&copy, nullptr), PUMP_FAIL) << UtilGetErrorCode();
    SelClearKeepMarked(m_window, nullptr);
    ASSERT_TRUE(ClipboardHoldsEntries());
    struct PumpObjectAttributes tool = {};
    tool.id = TOOLS_CLIPBOARD_ID;
    uintptr_t drag[BOOK_DRAG_OBJECT + 1] = {};
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&tool;
    PumpObject* pane = CalFindPaneData(m_window)->todoPane;
    PumpMsg over = OnPane(pane, PUMP_MSG_ITEM_DROP_QUERY, (LPARAM)drag);
    EXPECT_EQ(over.result, (LRESULT)pane);
    const long before = Tasks();
    OnPane(pane, PUMP_MSG_ITEM_DROP, (LPARAM)drag);
    PumpPending();
    EXPECT_EQ(Tasks(), before + 1);
}

// A clipboard holding only a vCard offers the pane nothing to paste: the clipboard tool finds
// no target there.
TEST_F(PaneEntries, TheClipboardToolFindsNoTargetWithOnlyAVCardOnTheClipboard) {
    ShowDay();
    const UINT vcard = g_App.CurrentVCardFormat;
    ASSERT_NE(vcard, 0u);
    ASSERT_TRUE(OpenClipboard(m_window));
    ASSERT_TRUE(EmptyClipboard());
    const char card[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lane\r\nEND:VCARD\r\n";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof card);
    ASSERT_TRUE(block);
    memcpy(GlobalLock(block), card, sizeof card);
    GlobalUnlock(block);
    ASSERT_TRUE(SetClipboardData(vcard, block));
    CloseClipboard();
    ASSERT_TRUE(ClipboardHoldsEntries()) << "the vCard counts as entries elsewhere";
    ASSERT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Kelva Tessarine 6.0")));
    struct PumpObjectAttributes tool = {};
    tool.id = TOOLS_CLIPBOARD_ID;
    uintptr_t drag[BOOK_DRAG_OBJECT + 1] = {};
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&tool;
    PumpObject* pane = CalFindPaneData(m_window)->todoPane;
    int answer = -1;
    PumpMsg over = OnPane(pane, PUMP_MSG_ITEM_DROP_QUERY, (LPARAM)drag, &answer);
    EXPECT_EQ(over.result, (LRESULT)0) << "no target";
    EXPECT_NE(answer, PUMP_HANDLED);
    const long before = Tasks();
    OnPane(pane, PUMP_MSG_ITEM_DROP, (LPARAM)drag);
    PumpPending();
    EXPECT_EQ(Tasks(), before);
}

// In a book the To Do section reads as read-only, a click on the new-task line says so (string
// 11031) and opens nothing.
TEST_F(PaneEntries, AReadOnlyBookRefusesANewTask) {
    ShowDay();
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &m_app->BookFileName, tags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0) << UtilGetErrorCode();
    ASSERT_LE(BackFileGetAccess(readOnly), 2);
    const BackFile own = m_todo->bookFile;
    m_todo->bookFile = readOnly;
    std::string shown;
    {
        TesScriptedMessageBoxes boxes;
        Click(PumpGetObjectFromID(m_window, CAL_ID_NEW_TASK_CAPTION));
        ASSERT_EQ(boxes.Count(), 1u);
        shown = boxes.Shown()[0];
    }
    m_todo->bookFile = own;
    BackFileClose(readOnly);
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), 11031, text, sizeof text);
    EXPECT_NE(shown.find(text), std::string::npos) << shown;
    EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_TODO_TYPE));
    EXPECT_FALSE(GetDlgItem(m_window, QUICK_LINE_ID));
}

namespace {

// The dialogs the test thread shows now.
BOOL CALLBACK CollectDialog(HWND window, LPARAM list) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (!strcmp(name, "#32770") && IsWindowVisible(window)) ((std::vector<HWND>*)list)->push_back(window);
    return TRUE;
}

std::vector<HWND> Dialogs() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, (LPARAM)&found);
    return found;
}

}  // namespace

// A double click on the To Do pane opens the To Do's dialog for a new task, on the Calls pane
// the call dialog for a new call.
TEST_F(PaneEntries, ADoubleClickOnAPaneOpensANewEntryOfItsSection) {
    ShowDay();
    CalPaneLayout* layout = CalFindPaneData(m_window);
    ASSERT_TRUE(layout);
    const size_t before = Dialogs().size();
    int answer = 0;
    OnPane(layout->todoPane, WM_LBUTTONDBLCLK, 0, &answer);
    EXPECT_EQ(answer, PUMP_HANDLED);
    std::vector<HWND> shown = Dialogs();
    ASSERT_EQ(shown.size(), before + 1) << "the task dialog is up";
    const long tasks = Tasks();
    SendMessageA(shown.back(), WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    EXPECT_EQ(Tasks(), tasks) << "cancelled, the new task is not stored";
    answer = 0;
    OnPane(layout->callsPane, WM_LBUTTONDBLCLK, 0, &answer);
    EXPECT_EQ(answer, PUMP_HANDLED);
    shown = Dialogs();
    ASSERT_EQ(shown.size(), before + 1) << "the call dialog is up";
    char caption[64] = "";
    GetWindowTextA(shown.back(), caption, sizeof caption);
    SendMessageA(shown.back(), WM_COMMAND, IDCANCEL, 0);
    PumpPending();
    EXPECT_EQ(Dialogs().size(), before) << caption << ": cancelled, it is gone";
}

// A click on the Calls pane's new-call line opens it; Esc drops what was typed, and a known
// caller's name stored with F2 becomes a call of the day shown, with the contact's names and
// linked to a contact that tracks its activities.
TEST_F(PaneEntries, TheNewCallLineStoresAKnownCallersCallForTheDayLinkedToTheContact) {
    SectionInstance* address = nullptr;
    for (SectionInstance* s = m_app->SectionInstances; s && !address; s = s->next)
        if (s->type == 1024 && !s->leafWord && s->sectionTable > 0) address = s;
    ASSERT_TRUE(address) << "the new book has an Address section";
    ASSERT_TRUE(m_calls && m_calls->sectionTable > 0);
    ASSERT_TRUE(BackTableBeginWrite(address->sectionTable));
    BackRecord contact = BackRecCreateEntry(address->sectionTable);
    ASSERT_GT(contact, 0);
    const DWORD track = 1;
    EXPECT_TRUE(BackFieldSet(contact, 19, "Quennell", -1) && BackFieldSet(contact, 17, "Nora", -1) &&
                BackFieldSet(contact, 23, "Quennell Ltd", -1) && BackFieldSet(contact, 12, &track, 1) &&
                BackRecWrite(contact, 1));
    ASSERT_TRUE(BackTableEndWrite(address->sectionTable, 1));
    ShowDay();
    const long before = BackIndexGetCount(m_calls->sectionTable, 0);
    const struct {
        const char* why;
        WPARAM key;
        long added;
    } kCases[] = {{"Esc", VK_ESCAPE, 0}, {"F2", VK_F2, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> shown;
        {
            TesScriptedMessageBoxes boxes;
            Click(PumpGetObjectFromID(m_window, CAL_ID_NEW_CALL_CAPTION));
            ASSERT_TRUE(CalPaneEditorOpen(CAL_PANE_CALLS_TYPE)) << "the click opened the new-call line";
            HWND line = GetDlgItem(m_window, QUICK_LINE_ID);
            ASSERT_TRUE(line);
            SetWindowTextA(line, "Quennell");
            SendMessageA(line, WM_KEYDOWN, c.key, 0);
            PumpPending();
            EXPECT_FALSE(CalPaneEditorOpen(CAL_PANE_CALLS_TYPE));
            EXPECT_FALSE(IsWindow(line)) << "the line is gone";
            shown = boxes.Shown();
        }
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(BackIndexGetCount(m_calls->sectionTable, 0), before + c.added);
    }
    BackRecord call = BackRecFind(m_calls->sectionTable, CALL_FIELD_LAST_NAME, "Quennell", 1);
    ASSERT_GT(call, 0) << "the call carries the contact's last name";
    const char* first = (const char*)BackFieldGet(call, CALL_FIELD_FIRST_NAME, nullptr);
    EXPECT_STREQ(first ? first : "", "Nora");
    const TesDateTime* start = (const TesDateTime*)BackFieldGet(call, CALL_FIELD_START, nullptr);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->year * 10000 + start->month * 100 + start->day, 20250618) << "dated the day shown";
    EXPECT_TRUE(BackLinkExists(contact, call, 1)) << "linked to the contact (kind 1)";
    BackRecClose(call, 0);
    BackRecClose(contact, 0);
}
