// The result list as the user sees it: sorting by a column keeps rows whole (long texts too)
// whatever the keys, the row pictures stand on the button-highlight colour, F3 finds only in
// the active dialog, and a picture of the dialog with hits.
#include "find_fixture.h"

#include <stdio.h>

#include <algorithm>

#include "pixels.h"
#include "start_fixture.h"
#include "test_dates.h"

namespace {

class FindList : public FindOnScreen {
protected:
    // Lists the appointment of that subject through the service the sections' walks use.
    void List(const char* subject, const std::string& text) {
        BackRecord record = BackRecFind(m_calendar->sectionTable, 9, subject, 1);
        ASSERT_GT(record, 0) << subject;
        ASSERT_TRUE(FindAddResult(m_find, text.c_str(), record)) << UtilGetErrorCode();
    }
    HWND ResultList() const { return GetDlgItem(m_find, FIND_RESULTS); }
};

TEST_F(FindList, SortingKeepsRowsWholeAndOrdersByTheResultsKeys) {
    AddAppointment(TesAt(2025, 6, 4, 9, 0), "bravo");
    AddAppointment(TesAt(2025, 6, 2, 9, 0), "charlie");
    AddAppointment(TesAt(2025, 6, 3, 9, 0), "alpha");
    ASSERT_TRUE(OpenFind());
    CheckRadioButton(m_find, FIND_NEW_LIST, FIND_ADD_TO_LIST, FIND_ADD_TO_LIST);
    SendMessageA(m_find, WM_COMMAND, MAKEWPARAM(FIND_FIND_ALL, 0), 0);  // takes the options
    // A hit's text longer than the old 256-character row buffers.
    const std::string longText = "alpha " + std::string(600, 'a') + " end";
    List("bravo", "bravo");
    List("charlie", "charlie");
    List("alpha", longText);
    ASSERT_EQ(Column(1).size(), 3u);
    ASSERT_TRUE(FindSortResultList(ResultList(), 1, 0, -1));
    std::vector<std::string> texts = Column(1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "bravo");
    EXPECT_EQ(texts[2], "charlie");
    ASSERT_TRUE(FindSortResultList(ResultList(), 2, 0, -1));
    texts = Column(1);
    EXPECT_EQ(texts[0], "charlie") << "by date: 2 June first";
    EXPECT_EQ(texts[2], "bravo");
    // The long text came through both sorts whole, with its record.
    int row = (int)(std::find(texts.begin(), texts.end(), texts[1]) - texts.begin());
    char whole[1024] = "";
    LVITEMA item = {};
    item.iSubItem = 1;
    item.pszText = whole;
    item.cchTextMax = sizeof whole;
    SendMessageA(ResultList(), LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
    EXPECT_EQ(std::string(whole), longText);
    FindResult* result = FindRowResult(ResultList(), row);
    ASSERT_TRUE(result);
    EXPECT_STREQ((const char*)BackFieldGet(result->entry, 9, nullptr), "alpha");
    // A column beyond the header's sorts nothing.
    EXPECT_TRUE(FindSortResultList(ResultList(), 7, 0, -1));
    EXPECT_EQ(Column(1), texts);
}

TEST_F(FindList, ManyRowsOfEqualKeysSortWithoutDeepRecursionAndKeepTheirOrder) {
    const int count = 3000;
    ASSERT_TRUE(BackFileBeginWrite(m_app->BookFile));
    for (int i = 0; i < count; ++i) {
        BackRecord r = BackRecCreate(m_calendar->sectionTable);
        TesDateTime at = TesAt(2025, 6, 2, 9, 0);
        ASSERT_TRUE(BackFieldSet(r, 7, &at, 1) && BackFieldSet(r, 8, &at, 1) && BackFieldSet(r, 9, "same", -1) &&
                    BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    BackFileEndWrite(m_app->BookFile, 1);
    ASSERT_TRUE(OpenFind());
    Options("same", false, true);
    Click(FIND_FIND_ALL);
    ASSERT_EQ((int)SendMessageA(ResultList(), LVM_GETITEMCOUNT, 0, 0), count);
    std::vector<FindResult*> before;
    for (int r = 0; r < count; ++r) before.push_back(FindRowResult(ResultList(), r));
    for (int column : {0, 1, 2}) {
        ASSERT_TRUE(FindSortResultList(ResultList(), column, 0, -1)) << column;
        std::vector<FindResult*> after;
        for (int r = 0; r < count; ++r) after.push_back(FindRowResult(ResultList(), r));
        EXPECT_EQ(after, before) << "equal keys keep their places, column " << column;
    }
}

TEST_F(FindList, RowPicturesStandOnTheButtonHighlightColour) {
    AddAppointment(TesAt(2025, 6, 2, 9, 0), "picture one");
    AddAppointment(TesAt(2025, 6, 3, 9, 0), "picture two");
    ASSERT_TRUE(OpenFind());
    Options("picture", false, true);
    Click(FIND_FIND_ALL);
    HWND list = ResultList();
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    // A background of its own, so that a picture drawn see-through would show it.
    const COLORREF background = RGB(0, 0, 128);
    SendMessageA(list, LVM_SETBKCOLOR, 0, background);
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, background);
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    SetWindowPos(m_find, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    PumpPending();
    RECT icon = {LVIR_ICON, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&icon));
    TesCanvas canvas(icon.right - icon.left, icon.bottom - icon.top);
    HDC dc = GetDC(list);
    BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, icon.left, icon.top, SRCCOPY);
    ReleaseDC(list, dc);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const RECT all = {0, 0, canvas.Width(), canvas.Height()};
    const int onHighlight = canvas.CountColour(highlight, all);
    const int keyLeft = canvas.CountColour(RGB(0, 255, 255), all);
    const int seeThrough = canvas.CountColour(background, all);
    EXPECT_GT(onHighlight, 0) << "the picture's background is the button-highlight colour";
    EXPECT_EQ(keyLeft, 0) << "no key colour reaches the screen";
    EXPECT_LT(seeThrough, canvas.Width() * canvas.Height() / 4) << "the picture is drawn whole, not see-through";
}

// Each hit shows its section's picture: an appointment's and a contact's rows alike.
TEST_F(FindList, EachHitShowsItsSectionsPicture) {
    AddAppointment(TesAt(2025, 6, 2, 9, 0), "Lunch with Baker");
    AddContact("Baker", "Ann", "Acme");
    ASSERT_TRUE(OpenFind());
    Options("baker", false, true);
    Click(FIND_FIND_ALL);
    HWND list = ResultList();
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    const COLORREF background = RGB(0, 0, 128);
    SendMessageA(list, LVM_SETBKCOLOR, 0, background);
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, background);
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    SetWindowPos(m_find, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    PumpPending();
    const std::vector<std::string> sections = Column(0);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(sections[(size_t)row]);
        RECT icon = {LVIR_ICON, 0, 0, 0};
        ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&icon));
        TesCanvas canvas(icon.right - icon.left, icon.bottom - icon.top);
        HDC dc = GetDC(list);
        BitBlt(canvas.Dc(), 0, 0, canvas.Width(), canvas.Height(), dc, icon.left, icon.top, SRCCOPY);
        ReleaseDC(list, dc);
        const RECT all = {0, 0, canvas.Width(), canvas.Height()};
        const int area = canvas.Width() * canvas.Height();
        EXPECT_LT(canvas.CountColour(background, all), area / 2) << "a picture stands where the row's icon goes";
    }
}

// What the test's own keyboard hook saw of the F3 releases: how many, and the active window
// each met. Installed after Find's, it runs first and hands every key on to Find's.
struct F3Seen {
    HHOOK hook = nullptr;
    int releases = 0;
    HWND activeAtRelease = nullptr;
} g_f3;

LRESULT CALLBACK WatchF3(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == VK_F3 && (lParam & 0x80000000) != 0) {
        ++g_f3.releases;
        g_f3.activeAtRelease = GetActiveWindow();
    }
    return CallNextHookEx(g_f3.hook, code, wParam, lParam);
}

TEST_F(FindList, F3FindsOnlyInTheActiveDialog) {
    AddAppointment(TesAt(2025, 6, 2, 9, 0), "Ann smith");
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    g_f3 = F3Seen();
    g_f3.hook = SetWindowsHookExA(WH_KEYBOARD, WatchF3, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_f3.hook);
    struct Unhook {
        ~Unhook() { UnhookWindowsHookEx(g_f3.hook), g_f3 = F3Seen(); }
    } unhook;
    int waits = 0;
    auto atHit = [&](FindInstance* instance) {
        ++waits;
        SendMessageA(GetDlgItem(instance->dialog, FIND_CLOSE), BM_CLICK, 0, 0);
    };
    // The key reaches the queue through the display server, in its own time: the press is
    // done once the hooks have seen its release (Find's hook answers it in the same call).
    auto pressF3 = [&] {
        const int before = g_f3.releases;
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_F3;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        return PumpUntil([&] { return g_f3.releases > before; }, 10000);
    };
    // The display hands the activation over in its own time, and a focus change it still owes
    // from the dialog's opening can take it back: ask again until the window is active.
    auto activate = [&](HWND window) {
        for (int ask = 0; ask < 5 && GetActiveWindow() != window; ++ask) {
            SetForegroundWindow(window);
            SetActiveWindow(window);
            PumpUntil([&] { return GetActiveWindow() == window; }, 2000);
        }
        return GetActiveWindow() == window;
    };
    // The book window active: F3 is swallowed and nothing is searched.
    AtEachWait({atHit});
    ASSERT_TRUE(activate(m_window));
    ASSERT_TRUE(pressF3()) << "the key came through";
    ASSERT_EQ(g_f3.activeAtRelease, m_window) << "the book window was active when the key came";
    PumpPending();  // a click Find's hook would have posted
    EXPECT_EQ(waits, 0);
    // The dialog active: F3 clicks Find, which stops at the hit.
    ASSERT_TRUE(activate(m_find));
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(pressF3()) << "the key came through";
    ASSERT_EQ(g_f3.activeAtRelease, m_find) << "the dialog was active when the key came";
    EXPECT_TRUE(PumpUntil([&] { return waits == 1; }, 10000));
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(UnexpectedWaits(), 0);
}

int g_hookTries = 0;

HHOOK WINAPI RefuseHook(int, HOOKPROC, HINSTANCE, DWORD) {
    ++g_hookTries;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Without its keyboard hook F3 could not work: Find does not open half made, the user is told,
// and the command stays ready, so that Find opens whole once the hook can be set.
TEST_F(FindList, FindThatCannotSetItsKeyboardHookStaysClosedAndSaysSo) {
    g_hookTries = 0;
    FindSetHookInstaller(RefuseHook);
    struct Restore {
        ~Restore() { FindSetHookInstaller(nullptr); }
    } restore;
    {
        TesScriptedMessageBoxes boxes;
        EXPECT_FALSE(OpenFind());
        EXPECT_EQ(g_hookTries, 1);
        EXPECT_FALSE(FindInstanceLookup()) << "no dialog state is left behind";
        HWND left = FindWindowA("#32770", "Find");
        DWORD owner = 0;
        if (left) GetWindowThreadProcessId(left, &owner);
        EXPECT_NE(owner, GetCurrentProcessId()) << "no dialog is on screen";
        ASSERT_EQ(boxes.Count(), 1u) << "the failure is told once: " << ::testing::PrintToString(boxes.Shown());
        EXPECT_NE(boxes.Shown()[0].find("SetWindowsHookEx"), std::string::npos) << boxes.Shown()[0];
        EXPECT_TRUE(PumpIsCommandRegistered(m_window, 2014)) << "Find can be asked for again";
    }
    FindSetHookInstaller(nullptr);
    ASSERT_TRUE(OpenFind());
    ASSERT_TRUE(FindInstanceLookup());
    EXPECT_TRUE(FindInstanceLookup()->hook) << "a dialog that opens has its hook";
}

TEST_F(FindList, APictureOfTheDialogWithHitsIsSaved) {
    AddAppointment(TesAt(2025, 6, 2, 9, 0), "Ann smith");
    AddAppointment(TesAt(2025, 6, 3, 9, 0), "Ann, hello");
    AddContact("Annson", "Ann", "Acme");
    ASSERT_TRUE(OpenFind());
    Options("ann", false, true);
    Click(FIND_FIND_ALL);
    ASSERT_EQ(Column(1).size(), 3u);
    SetWindowPos(m_find, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(m_find, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    PumpPending();
    RECT r;
    GetWindowRect(m_find, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bitmap);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "tessarine-find-hits.bmp";
    const DWORD row = ((DWORD)width * 3 + 3) & ~3u, size = row * (DWORD)height;
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof info.bmiHeader + size), 0, 0,
                             (DWORD)(sizeof file + sizeof info.bmiHeader)};
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_TRUE(out) << path;
    fwrite(&file, sizeof file, 1, out);
    fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    fwrite(bits, 1, size, out);
    fclose(out);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    printf("FIND with hits: %s\n", path.c_str());
    WIN32_FILE_ATTRIBUTE_DATA saved = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &saved));
    EXPECT_GT(saved.nFileSizeLow, 1000u);
}

}  // namespace

namespace {

std::string DayText(const TesDateTime& d) { return std::to_string(d.day) + "/" + std::to_string(d.month); }

// A dated kind shows its entry's date; a task without one (either placeholder date) shows the
// no-date text and sorts as today; an undated kind always does.
TEST_F(FindList, AHitsDateFollowsItsSectionKind) {
    const TesDateTime today = TesAt(2025, 6, 18, 10, 0);
    TesDateTime none = {}, marker = {};
    UtilClearDateTime(&none);
    UtilSetToday(&marker);
    struct Row {
        DWORD type;
        TesDateTime date;
        UINT kindLabel;
        const char* dateText;
        bool sortsAsToday;
    };
    const Row rows[] = {
        {256, TesAt(2025, 6, 2, 9, 0), 50, "2/6", false}, {768, TesAt(2025, 6, 3, 9, 0), 51, "3/6", false},
        {768, none, 51, "(no date)", true},                {768, marker, 51, "(no date)", true},
        {1536, TesAt(2025, 6, 4), 54, "4/6", false},       {2304, TesAt(2025, 6, 5), 59, "(no date)", true},
        {4242, TesAt(2025, 6, 5), 0, "(no date)", true},
    };
    for (const Row& row : rows) {
        BackRecord r = BackRecCreate(m_calendar->sectionTable);
        ASSERT_GT(r, 0);
        ASSERT_TRUE(BackFieldSet(r, 7, &row.date, 1));
        const FindHitTexts hit = FindDescribeHit(row.type, r, "hit", today, DayText, "(no date)");
        BackRecClose(r, 0);
        EXPECT_EQ(hit.kindLabel, row.kindLabel) << row.type;
        EXPECT_EQ(hit.dateText, row.dateText) << row.type;
        EXPECT_EQ(UtilCompareDateTimes(&hit.when, row.sortsAsToday ? &today : &row.date), 0) << row.type;
        EXPECT_EQ(hit.keyText, "hit");
        EXPECT_EQ(hit.shownText, "hit");
    }
}

}  // namespace
