// The column list view's report list on a real window under Wine: the empty list's new-entry
// row with its "+" and hint on the screen's pixels, the keys that move a cell edit, the edit
// kept over its cell, which edits and clicks reach the parent, masked cells on the pixels and
// in a password box, a column dropped before the row numbers, and numbering after a sort.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "sections/listview/report_list.h"

namespace {

constexpr UINT kListId = 77;

// What reached the parent: code, row, column (or the header item for -195 and -194).
struct Seen {
    // The notification code cast from the unsigned NMHDR field to int, so that negative codes
    // compare as they are written.
    int code;
    // Holds -1 for header drops, which carry no row.
    int row;
    int column;
};
// Kept in order of arrival, so back() is the latest notification. SetUp empties it before each
// test.
std::vector<Seen> g_seen;
// The answer ParentProc gives to ADDR_REPORT_CELL_CHANGED. A nonzero value makes the list give up
// the move to the next cell.
LRESULT g_answer197 = 0;

// Reflection comes first: a message that TesReflectChildMessage takes is answered with its result
// and never recorded. Of the rest, the report list's own notifications go into g_seen and
// everything else goes to DefWindowProcA.
LRESULT CALLBACK ParentProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (TesReflectChildMessage(window, msg, wParam, lParam, &result)) return result;
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        const int code = static_cast<int>(hdr->code);
        // The comparison is signed and inclusive at both ends. The cast below relies on each code
        // in this range arriving with an AddrReportNotify.
        if (code >= ADDR_REPORT_BEGIN_EDIT && code <= ADDR_REPORT_NEW_ROW) {
            const auto* nm = reinterpret_cast<const AddrReportNotify*>(lParam);
            g_seen.push_back({code, nm->row, nm->column});
            return code == ADDR_REPORT_CELL_CHANGED ? g_answer197 : 0;
        }
        if (code == ADDR_REPORT_COLUMN_DROPPED || code == ADDR_REPORT_DIVIDER_DROPPED) {
            // Header drops arrive as NMHEADERA instead, so only iItem is read.
            g_seen.push_back({code, -1, reinterpret_cast<const NMHEADERA*>(lParam)->iItem});
            return 0;
        }
    }
    return DefWindowProcA(window, msg, wParam, lParam);
}

// Drains the queue four times with a 15 ms pause after each, about 60 ms in all, so that messages
// posted by a handler or arriving a little later are also dispatched before a test looks at the
// result.
void Pump() {
    MSG m;
    for (int i = 0; i < 4; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(15);
    }
}

int Count(int code) {
    int n = 0;
    for (const Seen& s : g_seen) n += s.code == code;
    return n;
}

// Changes this thread's key table, which GetKeyState reads; no key message is sent. Bit 0x80 means
// the key is down. The table outlives a test, so SetUp and TearDown both release Shift.
void SetShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Each test gets a new parent window and a list with three data columns. Two ways of counting are
// in use: raw cells include the new-entry row 0 and the row-number column 0, while data cells do
// not. Data cell (1, 1) is therefore raw cell (2, 2). EditCell, GetItemText and SetItemText take
// raw cells; GetCellText, SetCellText and SetMark take data cells.
class ReportList : public testing::Test {
protected:
    void SetUp() override {
        // The window class lasts as long as the process, and registering the same name twice
        // fails, so only the first test does it.
        static bool registered = false;
        if (!registered) {
            INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
            InitCommonControlsEx(&icc);
            WNDCLASSA wc = {};
            wc.lpfnWndProc = ParentProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "TesReportListTestParent";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            RegisterClassA(&wc);
            registered = true;
        }
        // Reset before the window exists, because ParentProc already runs while the window is
        // being created.
        g_seen.clear();
        g_answer197 = 0;
        SetShift(false);
        parent = CreateWindowExA(0, "TesReportListTestParent", "book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 620,
                                 360, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        SetForegroundWindow(parent);
        RECT rc = {5, 5, 585, 305};
        ASSERT_TRUE(list.AddrReportListCreate(rc, parent, kListId));
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        const char* headings[] = {"Name", "Company", "Phone"};
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(list.InsertDataColumn(c, headings[c], LVCFMT_LEFT, 150), c);
        }
    }
    void TearDown() override {
        SetShift(false);
        // TearDown also runs when an assertion in SetUp failed, so the parent may still be null.
        // Destroying the parent destroys the list's window with it, before the list member itself
        // goes.
        if (IsWindow(parent)) DestroyWindow(parent);
    }
    // Expects a list without data rows: InsertRow appends at the end, but SetCellText addresses
    // row r counted from 0, so on a filled list the company names would land in older rows.
    void AddRows(int n) {
        for (int r = 0; r < n; ++r) {
            std::string name = "Name" + std::to_string(r);
            list.InsertRow(list.DataRowCount(), name.c_str());
            list.SetCellText(r, 1, ("Co" + std::to_string(r)).c_str());
        }
    }
    void Show() {
        InvalidateRect(list, nullptr, TRUE);
        // Paints at once instead of waiting for a WM_PAINT from the queue, so the pixels are there
        // to read.
        UpdateWindow(list);
        Pump();
    }
    HWND parent = nullptr;
    AddrReportList list;
};

TEST_F(ReportList, AnEmptyListShowsTheNewEntryRowWithPlusAndTheHintInTheHintColour) {
    list.hintText = "Click here to add a new contact";
    list.hintColour = RGB(0, 0, 255);
    Show();
    EXPECT_EQ(list.DataRowCount(), 0);
    EXPECT_EQ(list.DataColumnCount(), 3);
    ASSERT_NE(list.newEntryButton, nullptr);
    EXPECT_TRUE(IsWindowVisible(list.newEntryButton));
    char caption[8] = {};
    GetWindowTextA(list.newEntryButton, caption, sizeof caption);
    EXPECT_STREQ(caption, "+");
    RECT row;
    // Raw row 0 is the new-entry row, which is there although DataRowCount is 0.
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    RECT button;
    GetWindowRect(list.newEntryButton, &button);
    // A RECT is passed as two points, turning screen coordinates into the list's client
    // coordinates.
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_LE(button.left, row.left + 2);  // over the row-number cell
    EXPECT_GE(button.bottom, row.bottom);
    HDC dc = GetDC(list);
    int hintPixels = 0, rowColour = 0;
    // Counts exact colour matches in a strip 200 pixels wide, starting at the button's right edge
    // and as high as the row.
    for (int x = button.right; x < button.right + 200; ++x) {
        for (int y = row.top; y < row.bottom; ++y) {
            COLORREF c = GetPixel(dc, x, y);
            hintPixels += c == RGB(0, 0, 255);
            rowColour += c == RGB(225, 225, 225);
        }
    }
    ReleaseDC(list, dc);
    // Loose lower bounds, since the number of matching pixels depends on the font and on how glyph
    // edges are smoothed.
    EXPECT_GT(hintPixels, 20);
    EXPECT_GT(rowColour, 100);
    // Text in the new-entry row hides the hint.
    list.SetItemText(0, 2, "Acme");
    Show();
    dc = GetDC(list);
    hintPixels = 0;
    // The same strip as before, so zero means that the hint has gone and not that the scan missed
    // it.
    for (int x = button.right; x < button.right + 200; ++x) {
        for (int y = row.top; y < row.bottom; ++y) hintPixels += GetPixel(dc, x, y) == RGB(0, 0, 255);
    }
    ReleaseDC(list, dc);
    EXPECT_EQ(hintPixels, 0);
}

// Tab runs through a row and on to the next: raw (1, 3) goes to (2, 1), and with Shift (2, 1) goes
// back to (1, 3). Up and Down keep the column. At the table's ends, such as Tab from (3, 3) or Up
// from row 0, the edit stays on its cell. The new-entry row takes part like any other, so (0, 3)
// leads to (1, 1).
TEST_F(ReportList, KeysMoveTheCellEditAsATable) {
    AddRows(3);  // raw rows 0 (new entry) to 3, raw data columns 1 to 3
    struct Case {
        int row, column, key;
        bool shift;
        int toRow, toColumn;
    } cases[] = {
        {1, 1, VK_TAB, false, 1, 2},   {1, 3, VK_TAB, false, 2, 1},   {3, 3, VK_TAB, false, 3, 3},
        {0, 1, VK_TAB, true, 0, 1},    {2, 1, VK_TAB, true, 1, 3},    {2, 3, VK_TAB, true, 2, 2},
        {2, 2, VK_UP, false, 1, 2},    {0, 2, VK_UP, false, 0, 2},    {1, 2, VK_DOWN, false, 2, 2},
        {3, 2, VK_DOWN, false, 3, 2},  {0, 3, VK_TAB, false, 1, 1},
    };
    for (const Case& c : cases) {
        // A list view starts a label edit only while it has the focus, and each case ends with the
        // edit closed.
        SetFocus(list);
        list.EditCell(c.row, c.column);
        Pump();
        HWND edit = list.GetEditControl();
        ASSERT_NE(edit, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(list.editRow, c.row);
        EXPECT_EQ(list.editColumn, c.column);
        // WM_KEYDOWN does not say whether Shift is held, so the state must be set before the
        // message. SendMessageA returns after the handler has run, which is why Shift can be
        // released straight away.
        SetShift(c.shift);
        SendMessageA(edit, WM_KEYDOWN, static_cast<WPARAM>(c.key), 1);
        SetShift(false);
        Pump();
        EXPECT_EQ(list.editRow, c.toRow) << c.row << "," << c.column << " key " << c.key << " shift " << c.shift;
        EXPECT_EQ(list.editColumn, c.toColumn) << c.row << "," << c.column << " key " << c.key;
        edit = list.GetEditControl();
        ASSERT_NE(edit, nullptr);
        // The old edit's end and the new edit's start must balance, or the count would grow with
        // each move.
        EXPECT_EQ(list.editsInProgress, 1);
        // The edit sits on its cell and holds the cell's text.
        RECT cell, box;
        list.GetSubItemRect(c.toRow, c.toColumn, LVIR_LABEL, &cell);
        GetWindowRect(edit, &box);
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, cell.left);
        EXPECT_EQ(box.top, cell.top);
        // Only a lower bound: the edit box may be wider than its cell.
        EXPECT_GE(box.right - box.left, cell.right - cell.left);
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, list.GetItemText(c.toRow, c.toColumn).c_str());
        SetFocus(list);  // ends the edit
        Pump();
        EXPECT_EQ(list.editsInProgress, 0);
    }
}

// Ending an edit with its text unchanged sends no ADDR_REPORT_CELL_CHANGED. A changed one sends a
// single notification.
TEST_F(ReportList, OnlyAChangedDataCellReachesTheParentAndTheListKeepsItsFirstCell) {
    AddRows(2);
    SetFocus(list);
    list.EditCell(1, 2);
    Pump();
    ASSERT_NE(list.GetEditControl(), nullptr);
    EXPECT_EQ(Count(ADDR_REPORT_BEGIN_EDIT), 1);
    SetFocus(list);  // unchanged
    Pump();
    EXPECT_EQ(Count(ADDR_REPORT_CELL_CHANGED), 0);
    list.EditCell(2, 2);
    Pump();
    HWND edit = list.GetEditControl();
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "Globex");
    SetFocus(list);
    Pump();
    ASSERT_EQ(Count(ADDR_REPORT_CELL_CHANGED), 1);
    // The edit was on raw cell (2, 2), and the parent is told the data cell (1, 1).
    EXPECT_EQ(g_seen.back().row, 1);
    EXPECT_EQ(g_seen.back().column, 1);
    EXPECT_STREQ(list.GetCellText(1, 1).c_str(), "Globex");
    // A list view's own label edit belongs to an item's first column. These two checks show that
    // the new text went to the edited column only, leaving the name and the row number as they
    // were.
    EXPECT_STREQ(list.GetCellText(1, 0).c_str(), "Name1");
    EXPECT_STREQ(list.GetItemText(2, 0).c_str(), "2");
    // The row-number column is never edited.
    list.EditCell(1, 0);
    Pump();
    EXPECT_EQ(list.GetEditControl(), nullptr);
    EXPECT_EQ(list.editsInProgress, 0);
}

TEST_F(ReportList, ANonzeroAnswerToAChangeCancelsTheMoveOnce) {
    AddRows(2);
    g_answer197 = 1;
    SetFocus(list);
    list.EditCell(1, 1);
    Pump();
    HWND edit = list.GetEditControl();
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "Changed");
    // Tab ends the edit, the changed text is reported, and the answer of 1 stops the edit from
    // opening on the next cell.
    SendMessageA(edit, WM_KEYDOWN, VK_TAB, 1);
    Pump();
    EXPECT_EQ(Count(ADDR_REPORT_CELL_CHANGED), 1);
    EXPECT_EQ(list.GetEditControl(), nullptr);
    // The flag must be spent by the cancelled move. Left set, it would swallow the next edit,
    // which the second half of the test opens.
    EXPECT_FALSE(list.skipNextEdit);
    // The next edit starts again.
    list.EditCell(1, 2);
    Pump();
    EXPECT_NE(list.GetEditControl(), nullptr);
}

TEST_F(ReportList, TheNewEntryButtonMakesARowOnlyFromAFilledNewEntryRow) {
    Show();
    // With all its cells empty, the new-entry row yields neither a notification nor a row.
    SendMessageA(list.newEntryButton, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(Count(ADDR_REPORT_NEW_ROW), 0);
    EXPECT_EQ(list.DataRowCount(), 0);
    AddRows(1);
    // The Company cell is left empty, so a partly filled row is enough.
    list.SetItemText(0, 1, "Zoe");
    list.SetItemText(0, 3, "555");
    SendMessageA(list.newEntryButton, BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(Count(ADDR_REPORT_NEW_ROW), 1);
    // Data row 1 is the place after the one existing row: the new row is appended, and its number
    // cell reads 2.
    EXPECT_EQ(g_seen.back().row, 1);
    ASSERT_EQ(list.DataRowCount(), 2);
    EXPECT_STREQ(list.GetCellText(1, 0).c_str(), "Zoe");
    EXPECT_STREQ(list.GetCellText(1, 2).c_str(), "555");
    EXPECT_STREQ(list.GetItemText(2, 0).c_str(), "2");
    // The new-entry row is emptied once its texts have moved, ready for the next entry.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_STREQ(list.GetItemText(0, c).c_str(), "") << c;
    }
}

TEST_F(ReportList, AMaskedCellIsDrawnAndEditedAsAsterisks) {
    AddRows(1);
    list.SetCellText(0, 0, "secret");
    // Six asterisks, as many as "secret" has letters, in an unmasked cell: the picture that the
    // masked cell has to match.
    list.SetCellText(0, 1, "******");
    list.SetCellText(0, 2, "secret");
    list.SetMark(0, 0, ADDR_REPORT_MARK_MASKED);
    EXPECT_EQ(list.GetMark(0, 0), ADDR_REPORT_MARK_MASKED);
    EXPECT_EQ(list.GetMark(0, 1), 0);
    Show();
    // Cells of the same width and alignment: the masked one looks like the asterisks.
    auto cellPixels = [&](int column) {
        RECT rc;
        list.GetSubItemRect(1, column + 1, LVIR_LABEL, &rc);
        std::vector<COLORREF> px;
        HDC dc = GetDC(list);
        for (int y = rc.top + 2; y < rc.bottom - 1; ++y) {
            for (int x = rc.left + 2; x < rc.left + 60; ++x) px.push_back(GetPixel(dc, x, y));
        }
        ReleaseDC(list, dc);
        return px;
    };
    EXPECT_EQ(cellPixels(0), cellPixels(1));
    // The same text without the mark must look different. Without this check, cells drawn blank
    // would pass the comparison above.
    EXPECT_NE(cellPixels(0), cellPixels(2));
    SetFocus(list);
    list.EditCell(1, 1);
    Pump();
    HWND edit = list.GetEditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD);
    SetFocus(list);
    Pump();
}

TEST_F(ReportList, AColumnDroppedBeforeTheRowNumbersSnapsBack) {
    AddRows(2);
    Show();
    HWND header = list.GetHeaderCtrl();
    // Plays a drag by sending mouse messages straight to the header, so the real pointer is not
    // involved. It presses in the middle of the item, away from the dividers that would start a
    // resize. item is the header's item index, not its place on screen, and toX is in header
    // coordinates.
    auto drag = [&](int item, int toX) {
        RECT from;
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&from));
        const int y = (from.top + from.bottom) / 2;
        const int x = (from.left + from.right) / 2;
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        // A header needs to see the pointer move before it starts dragging. Eight equal steps lead
        // to the target: from 200 to 360 they are 20 pixels each, and the last lands exactly on
        // toX.
        for (int step = 1; step <= 8; ++step) {
            const int at = x + (toX - x) * step / 8;
            SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at, y));
        }
        SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
        Pump();
    };
    // Entry i is the item shown at place i. There are four: the row numbers and three data
    // columns.
    auto order = [&]() {
        std::vector<int> o(4);
        SendMessageA(header, HDM_GETORDERARRAY, 4, reinterpret_cast<LPARAM>(o.data()));
        return o;
    };
    drag(2, 1);  // onto the left edge of the row numbers
    // The order is as it was, and the parent hears nothing of a drop that was undone.
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Count(ADDR_REPORT_COLUMN_DROPPED), 0);
    RECT last;
    SendMessageA(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last));
    // Five pixels inside the last column's right edge, so item 1 goes behind item 3 and the others
    // move up: 0, 2, 3, 1.
    drag(1, last.right - 5);  // Name to the end
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 3, 1}));
    ASSERT_EQ(Count(ADDR_REPORT_COLUMN_DROPPED), 1);
    EXPECT_EQ(g_seen.back().column, 0);  // the data column
}

// LVM_SORTITEMSEX passes the items' current indexes, not their stored data, so a and b can go
// straight to GetItemText as raw rows. Negating strcmp gives descending order, with Name4 before
// Name3.
int CALLBACK ReverseByName(LPARAM a, LPARAM b, LPARAM list) {
    auto* l = reinterpret_cast<AddrReportList*>(list);
    if (a == 0) return -1;  // the new-entry row stays on top
    if (b == 0) return 1;
    return -strcmp(l->GetItemText(static_cast<int>(a), 1).c_str(), l->GetItemText(static_cast<int>(b), 1).c_str());
}

TEST_F(ReportList, RowsReadOneToNAfterASortAndClearStartsNumberingAgain) {
    AddRows(5);
    SendMessageA(list, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(&list), reinterpret_cast<LPARAM>(&ReverseByName));
    EXPECT_STREQ(list.GetCellText(0, 0).c_str(), "Name4");
    // The number cell travels with its row in the sort: Name4 was fifth and still reads 5 at the
    // top. Renumber has to run after a sort.
    EXPECT_STREQ(list.GetItemText(1, 0).c_str(), "5");
    list.Renumber();
    for (int r = 0; r < 5; ++r) {
        EXPECT_STREQ(list.GetItemText(r + 1, 0).c_str(), std::to_string(r + 1).c_str());
    }
    EXPECT_STREQ(list.GetItemText(0, 0).c_str(), "");
    // Clear takes the data columns along with the rows and leaves only the new-entry item, so a
    // column must be inserted again before a row.
    list.Clear();
    EXPECT_EQ(list.DataRowCount(), 0);
    EXPECT_EQ(list.DataColumnCount(), 0);
    EXPECT_EQ(list.GetItemCount(), 1);
    list.InsertDataColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertRow(0, "Ann");
    EXPECT_STREQ(list.GetItemText(1, 0).c_str(), "1");
}

// Tests the move rule without a window. Tab follows the display order 0, 3, 1, 2: from column 3 to
// 1, and from column 2, shown last, to column 3 of the next row. Shift+Tab from (1, 3) goes back
// to (0, 2). Rows run from 0 to 2, so Down from row 2 does not move, and neither does Left from
// any cell tried here.
TEST(ReportListMoves, KeysFromEachEdgeAsATable) {
    const int order[] = {0, 3, 1, 2};  // a dragged header: display order
    struct Case {
        int row, column, key;
        bool shift;
        bool moves;
        int toRow, toColumn;
    } cases[] = {
        {1, 3, VK_TAB, false, true, 1, 1}, {1, 2, VK_TAB, false, true, 2, 3}, {2, 2, VK_TAB, false, false, 0, 0},
        {1, 3, VK_TAB, true, true, 0, 2},  {0, 3, VK_TAB, true, false, 0, 0}, {0, 1, VK_UP, false, false, 0, 0},
        {2, 1, VK_DOWN, false, false, 0, 0}, {1, 1, VK_LEFT, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        int r = 0, col = 0;
        EXPECT_EQ(AddrReportNextCell(order, 4, 1, 3, c.row, c.column, c.key, c.shift, &r, &col), c.moves)
            << c.row << "," << c.column << " " << c.key;
        // The target cell is compared only when a move is reported; for the other cases the zeros
        // in the table are fillers.
        if (c.moves) {
            EXPECT_EQ(r, c.toRow);
            EXPECT_EQ(col, c.toColumn);
        }
    }
}

}  // namespace
