// A task's life in the running program: added in the dialog, ticked and unticked on its page,
// opened again in the dialog, and still the same after File Close and opening its book from
// the command line.
#include "task_program.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pump_msgs.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/command_line_book.h"
#include "render/render_handlers.h"
#include "sections/todo/pages/todo_pages.h"
#include "start_fixture.h"
#include "startup.h"

namespace {

class TaskInProgram : public TesTaskProgram {
protected:
    BackRecord OnlyTask() {
        std::vector<BackRecord> tasks = Tasks();
        EXPECT_EQ(tasks.size(), 1u);
        for (size_t i = 1; i < tasks.size(); ++i) BackRecClose(tasks[i], 0);
        return tasks.empty() ? 0 : tasks[0];
    }
    // The section's first pages, built afresh; the completion boxes on them.
    std::vector<PumpObject*> ShowBoxes() {
        EXPECT_TRUE(BookTurnTo(Hwnd(), 4104, App()->FrontCover, 0, 1));
        EXPECT_TRUE(TodoApplyIndexDeferral(Todo(), State()));
        TodoFreePageTable(State());
        TodoFreeRowHeights(State());
        Todo()->pageCount = -1;
        EXPECT_TRUE(BookTurnTo(Hwnd(), 4104, Todo(), 0, 1)) << UtilGetErrorCode();
        PumpPendingMessages();
        std::vector<PumpObject*> boxes;
        Collect(App()->LeftPageBody, &boxes);
        Collect(App()->RightPageBody, &boxes);
        return boxes;
    }
    static void Collect(PumpObject* under, std::vector<PumpObject*>* out) {
        for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
            if (PumpIsObjectRemoved(c)) continue;
            if (c->attributes->type == TODO_CLASS_COMPLETION_BOX) out->push_back(c);
            Collect(c, out);
        }
    }
    // A click on a task's completion box as a user makes it: the pointer on the box's
    // centre, the button pressed and released there.
    void Tick(PumpObject* box) {
        const RECT& r = box->attributes->rect;
        POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        POINT screen = at;
        ClientToScreen(Hwnd(), &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PumpPendingMessages();
        PostMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        PumpPendingMessages();
    }
};

}  // namespace

TEST_F(TaskInProgram, ATaskAddedTickedAndUntickedOnItsPageKeepsTextDatesAndStatusThroughCloseAndOpen) {
    TesDateTime start = TesTaskDay(2025, 6, 17), due = TesTaskDay(2025, 6, 21);
    BackRecord task = StoreTask("Renew the passport", &start, &due);
    ASSERT_GT(task, 0);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // Ticked on its page: completed today.
    std::vector<PumpObject*> boxes = ShowBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the task's row is on the page";
    Tick(boxes[0]);
    BackRecRevert(task);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_COMPLETED);
    EXPECT_EQ(Date(task, TODO_FIELD_COMPLETION).day, 18) << "completed today";

    // Unticked: the status comes from the dates, the completion date floats again.
    boxes = ShowBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->attributes->flags & BOOK_OBJ_CHECKED);
    Tick(boxes[0]);
    BackRecRevert(task);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    TesDateTime today{}, completion = Date(task, TODO_FIELD_COMPLETION);
    UtilSetToday(&today);
    EXPECT_EQ(memcmp(&completion, &today, sizeof today), 0) << "an open task's completion is the today marker";

    // Opened in the dialog: as it was left.
    TodoTaskDialogState* s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_FALSE(IsChecked(s, IDC_TASK_COMPLETED));
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "Renew the passport");
    Click(s, IDOK);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);
    BackRecClose(task, 0);

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(App()->BookFile, 0);
    ASSERT_NE(OpenBookFromCommandLine(Hwnd(), m_path), 0);
    PumpPendingMessages();
    ASSERT_TRUE(Todo());
    task = OnlyTask();
    ASSERT_GT(task, 0);
    const char* text = BackFieldGetText(task, TODO_FIELD_SUBJECT, 0);
    EXPECT_STREQ(text ? text : "", "Renew the passport");
    EXPECT_EQ(Date(task, TODO_FIELD_START).day, 17);
    EXPECT_EQ(Date(task, TODO_FIELD_DUE).day, 21);
    EXPECT_EQ(Number(task, TODO_FIELD_STATUS), TODO_STATUS_CURRENT);

    // And in the dialog once more.
    s = Open(task);
    ASSERT_TRUE(s);
    EXPECT_EQ(Text(s->window, IDC_TASK_TEXT), "Renew the passport");
    EXPECT_TRUE(IsChecked(s, IDC_TASK_DATES));
    EXPECT_FALSE(IsChecked(s, IDC_TASK_COMPLETED));
    TesDateTime shown{};
    ASSERT_TRUE(TodoTaskReadDate(s->dueField, &shown));
    EXPECT_EQ(shown.day, 21);
    Click(s, IDCANCEL);
    BackRecClose(task, 0);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

namespace {

// The book window's client area as it stands on the screen, as a 24-bit bitmap file.
bool SaveWindowPicture(HWND window, const char* path) {
    RECT r;
    GetClientRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + stride * (DWORD)h;
    bool ok = false;
    if (FILE* out = fopen(path, "wb")) {
        ok = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
             fwrite(bits, stride * (DWORD)h, 1, out) == 1;
        fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return ok;
}

}  // namespace

// Tasks of every status on the To Do's first pages, each with its row. With TES_KEEP_TASK_BOOK
// naming a file, the book is copied there, and with TES_KEEP_TASK_SHOT a picture of the window
// showing those pages is saved.
TEST_F(TaskInProgram, TasksOfEveryStatusEachHaveTheirRowOnTheFirstPages) {
    struct Row {
        const char* text;
        TesDateTime start, due;
        bool complete;
    } rows[] = {
        {"Send the insurance claim", TesTaskDay(2025, 6, 9), TesTaskDay(2025, 6, 13), false},
        {"Renew the library books", TesTaskDay(2025, 6, 10), TesTaskDay(2025, 6, 16), false},
        {"Prepare the quarterly report", TesTaskDay(2025, 6, 16), TesTaskDay(2025, 6, 20), false},
        {"Book the car service", TesTaskDay(2025, 6, 18), TesTaskDay(2025, 6, 18), false},
        {"Order the garden furniture", TesTaskDay(2025, 6, 23), TesTaskDay(2025, 6, 27), false},
        {"Plan the summer holiday", TesTaskDay(2025, 7, 1), TesTaskDay(2025, 7, 15), false},
        {"Pay the electricity bill", TesTaskDay(2025, 6, 12), TesTaskDay(2025, 6, 17), true},
    };
    for (const Row& row : rows) {
        BackRecord task = StoreTask(row.text, &row.start, &row.due);
        ASSERT_GT(task, 0);
        if (row.complete) {
            TodoTaskDialogState* s = Open(task);
            ASSERT_TRUE(s);
            Choose(s, IDC_TASK_COMPLETED);
            Click(s, IDOK);
        }
        BackRecClose(task, 0);
    }
    // Completed tasks shown, the groups one after the other.
    State()->options.options = (State()->options.options & ~(int32_t)TODO_OPTION_BREAK_MASK) |
                               TODO_OPTION_SHOW_COMPLETED | TODO_OPTION_BREAK_NONE;
    ASSERT_TRUE(TodoWriteOptions(Todo()));
    std::vector<PumpObject*> boxes = ShowBoxes();
    EXPECT_EQ(boxes.size(), sizeof rows / sizeof rows[0]) << "every task has its row";
    int checked = 0;
    for (PumpObject* box : boxes) checked += (box->attributes->flags & BOOK_OBJ_CHECKED) ? 1 : 0;
    EXPECT_EQ(checked, 1) << "the completed task's box is ticked";
    EXPECT_EQ(m_boxes->Count(), 0u);
    if (const char* shot = getenv("TES_KEEP_TASK_SHOT")) {
        ShowWindow(Hwnd(), SW_SHOWMAXIMIZED);
        ShowBoxes();
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPendingMessages();
        EXPECT_TRUE(SaveWindowPicture(Hwnd(), shot)) << shot;
    }
    if (const char* keep = getenv("TES_KEEP_TASK_BOOK")) {
        ASSERT_EQ(PumpRaiseEventEvent(Hwnd(), PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
        EXPECT_TRUE(CopyFileA(m_path.c_str(), keep, FALSE)) << keep;
    }
}
