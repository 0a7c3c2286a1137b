// The icon-bar library's customise dialog, run for real on a control of the real library
// whose host is a plain window with a logging callback: the dialog's controls are worked
// by their ids, Cancel leaves the bars and the table as they were, OK changes the bars,
// tells the host in order and rewrites the macro table, which a new control reads back.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogs.h"
#include "platform/iconbar/glyph_customise_res.h"
#include "temp_dir.h"

namespace {
namespace glyph_customise_test {

// The host services in the order the control takes them.
struct Services {
    // The control receives this struct as a bare pointer in a message, so nothing checks its
    // layout: the order and the signatures of the members have to stay as they are.
    HGLOBAL (*allocate)(SIZE_T);
    HGLOBAL (*reallocate)(HGLOBAL, SIZE_T);
    void* (*lock)(HGLOBAL);
    BOOL (*unlock)(HGLOBAL);
    SIZE_T (*size)(HGLOBAL);
    BOOL (*release)(HGLOBAL);
    LRESULT (*notify)(HWND, HWND, DWORD, int, LPARAM, void*);
};

// One notification as the host received it, kept so that the tests can check what was said and in
// which order.
struct Call {
    DWORD bar;
    int code;
    LPARAM value;
};
// Starting a control and pressing its buttons also add to this log, so tests clear it just before
// the dialog is opened.
std::vector<Call> g_calls;
// The host's answer to code 18, the button size it remembers. In these tests 2 goes with buttons
// of 16 pixels and 3 with those of 24.
UINT g_storedSize = 2;

HGLOBAL Allocate(SIZE_T n) { return GlobalAlloc(GMEM_ZEROINIT | GMEM_MOVEABLE, n); }
// The added part is zeroed too. The block may come back under another handle, so the old one must
// not be used after a success.
HGLOBAL Reallocate(HGLOBAL b, SIZE_T n) { return GlobalReAlloc(b, n, GMEM_ZEROINIT | GMEM_MOVEABLE); }
void* Lock(HGLOBAL b) { return GlobalLock(b); }
// GlobalUnlock returns zero when the last lock is released, which is a success, so the answer is
// made TRUE in every case.
BOOL Unlock(HGLOBAL b) { return GlobalUnlock(b) || TRUE; }
SIZE_T Size(HGLOBAL b) { return GlobalSize(b); }
// GlobalFree returns null on success; the comparison turns that into TRUE.
BOOL Release(HGLOBAL b) { return GlobalFree(b) == nullptr; }
// The command of the last button pressed, set by Notify and read by Commands, which zeroes it
// before each press.
UINT g_pressed;
LRESULT Notify(HWND, HWND control, DWORD bar, int code, LPARAM value, void* out) {
    g_calls.push_back({bar, code, value});
    switch (code) {
    // A button was pressed. The control is asked at once, from within its own notification, which
    // command it was.
    case 2: g_pressed = (UINT)SendMessageA(control, 1038, 0, 0); return 1;
    case 17: return 2;
    case 18: return g_storedSize;
    // The caller gets a pointer to a literal, which stays valid after the return. The dialog shows
    // it before the bar's name, as in "Every page: General".
    case 27: *(const char**)out = "Every page"; return 1;
    default: return 1;
    }
}
const Services kServices = {Allocate, Reallocate, Lock, Unlock, Size, Release, Notify};

// Fields are separated by tabs. The first is the context's number and the second the bar's name,
// the third is the command and the last the tip shown in the dialog's lists. The fourth goes with
// its command when the table is rewritten.
const char kTable[] =
    "# a comment line\n"
    "0\tGeneral\t1004\t0\tSave the book\n"
    "0\tGeneral\t2001\t2\tUndo\n"
    "0\tGeneral\t2015\t4\tGo to\n"
    "1\tNotepad\t8008\t12\tBold\n";

// Reads in binary, so the text can be compared byte for byte. A file that cannot be opened gives
// an empty text.
std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char chunk[1024];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        fclose(f);
    }
    return text;
}

// Binary again, so each line ends in a single byte, as in kTable. The assertion leaves only this
// helper, not the test that called it.
void WriteText(const std::string& path, const char* text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs(text, f);
    fclose(f);
}

// The table's lines without its comments.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break still counts: its end is the end of the text, and the
        // next start lies beyond it and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line[0] != '#') rows.push_back(line);
        at = end + 1;
    }
    return rows;
}

// The rows of the table the build installs beside the program, split at their tabs.
std::vector<std::vector<std::string>> InstalledRows() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.erase(folder.rfind('\\'));
    std::vector<std::vector<std::string>> rows;
    for (const std::string& row : Rows(ReadText(folder + "\\Icon bar files\\macro.tbl"))) {
        // Starts with one empty field, and each tab opens another, so two tabs in a row give an
        // empty field between them. Carriage returns are dropped.
        std::vector<std::string> f(1);
        for (char ch : row) {
            if (ch == '\t') f.emplace_back();
            else if (ch != '\r') f.back() += ch;
        }
        // The callers read up to f[4] without a check of their own, so shorter rows must not get
        // through.
        if (f.size() >= 5) rows.push_back(f);
    }
    return rows;
}

// The tips of the installed table's tools but the given commands, after `first`.
std::vector<std::string> InstalledToolsBut(std::vector<UINT> known, std::vector<std::string> first) {
    std::vector<std::string> out = first;
    for (const std::vector<std::string>& f : InstalledRows()) {
        // A field that is no number gives 0 and is skipped, like a command of 0.
        UINT command = (UINT)strtoul(f[2].c_str(), nullptr, 10);
        if (!command || std::find(known.begin(), known.end(), command) != known.end()) continue;
        // A command that stands on several bars is listed once, with the tip of its first row.
        // Both lists are copies, so the caller's stay unchanged.
        known.push_back(command);
        out.push_back(f[4]);
    }
    return out;
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Each test gets a host window, the library and a folder of its own with kTable in it. The test
// may replace the table first and then calls Start, since the control reads the table while it is
// being set up.
class GlyphCustomise : public testing::Test {
protected:
    void SetUp() override {
        m_library = LoadLibraryA("radadi90.dll");
        ASSERT_TRUE(m_library);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesGlyphTestHost";
        // The class stays registered between tests, so later calls fail without harm; the window
        // created next is what gets checked.
        RegisterClassA(&wc);
        // The host has to be visible: Bars asks IsWindowVisible, which says no for a child of a
        // hidden window.
        m_host = CreateWindowA("TesGlyphTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        WriteText(Table(), kTable);
        g_calls.clear();
        g_storedSize = 2;
    }
    // Windows first and the library last, because the code that runs the controls and bars lives
    // in the library and is still called while they are destroyed.
    void TearDown() override {
        for (HWND c : m_controls) DestroyWindow(c);
        DestroyWindow(m_host);
        FreeLibrary(m_library);
    }
    std::string Table() const { return m_folder.File("macro.tbl"); }
    // A control of the real library set up as the program sets it up.
    HWND Start() {
        HWND control = CreateWindowA("TesGlyphTile", nullptr, WS_POPUP, 0, 0, 0, 0, m_host, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        EXPECT_TRUE(control);
        // The services go in first, since the steps after it rely on them. kServices lives as long
        // as the program, so the control may keep the pointer.
        EXPECT_TRUE(SendMessageA(control, 1025, 0, (LPARAM)&kServices));
        SendMessageA(control, 1039, 0, (LPARAM)m_folder.Path().c_str());
        // Folder and file name are sent apart and joined by the control, hence the leading
        // backslash.
        SendMessageA(control, 1063, 0, (LPARAM) "\\macro.tbl");
        SendMessageA(control, 1114, 0, (LPARAM)m_host);
        // The value is the context to show. 0 is the general one; the tests send 1 later to bring
        // in the Notepad bar.
        SendMessageA(control, 1115, 0, 0);
        SendMessageA(control, 1137, 0, 0);
        // TearDown destroys what is listed here. A test that destroys its control itself has to
        // empty the list.
        m_controls.push_back(control);
        return control;
    }
    // The host's visible bars, docked at the top one under the other.
    std::vector<HWND> Bars() {
        std::vector<std::pair<LONG, HWND>> found;
        for (HWND w = FindWindowExA(m_host, nullptr, "TesGlyphTileBar", nullptr); w;
             w = FindWindowExA(m_host, w, "TesGlyphTileBar", nullptr)) {
            RECT r;
            GetWindowRect(w, &r);
            // Bars of a context that is not showing are left out, which is how the tests see a
            // context come and go.
            if (IsWindowVisible(w)) found.push_back({r.top, w});
        }
        // Windows are found in stacking order, so they are sorted by their top edge to make the
        // first one the uppermost.
        std::sort(found.begin(), found.end());
        std::vector<HWND> out;
        for (auto& f : found) out.push_back(f.second);
        return out;
    }
    HWND Bar() {
        std::vector<HWND> bars = Bars();
        return bars.empty() ? nullptr : bars[0];
    }
    // The commands of a bar's buttons, pressed one by one from its start.
    std::vector<UINT> Commands(HWND bar, int px) {
        std::vector<UINT> out;
        RECT client;
        GetClientRect(bar, &client);
        int step = px + 6 + 2;
        // Aims at the middle of each button. At 16 pixels the step is 24, so the presses fall at x
        // 22, 46, 70 and so on up to the bar's right edge.
        for (int x = 2 + 6 + 2 + step / 2; x < client.right; x += step) {
            g_pressed = 0;
            // The press is sent and not posted, so Notify has already stored the command on
            // return. Where there is no button g_pressed stays 0 and nothing is added.
            SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom / 2));
            if (g_pressed) out.push_back(g_pressed);
        }
        return out;
    }
    // The codes the host heard, but the general context's name asked for.
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const Call& c : g_calls)
            if (c.code != 27) out.push_back(c.code);
        return out;
    }
    TesTempDir m_folder;
    HMODULE m_library = nullptr;
    HWND m_host = nullptr;
    std::vector<HWND> m_controls;
};

// Sends what a real click would send to the dialog, which has dealt with it by the time this
// returns.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Setting the selection from code raises no notification, so the dialog is told by hand; otherwise
// it would go on working on the former bar.
void SelectBar(HWND dialog, int index) {
    SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GLYPH_BAR, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, IDC_GLYPH_BAR));
}

void SelectItem(HWND dialog, int list, const char* text) {
    // Searches from the top for the whole text. When it is missing, the assertion leaves this
    // helper only, and the steps after it work on the old selection.
    int at = (int)SendDlgItemMessageA(dialog, list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    ASSERT_GE(at, 0) << text;
    SendDlgItemMessageA(dialog, list, LB_SETCURSEL, (WPARAM)at, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, list));
}

std::vector<std::string> Items(HWND dialog, int list) {
    std::vector<std::string> out;
    int n = (int)SendDlgItemMessageA(dialog, list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendDlgItemMessageA(dialog, list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

// Makes changes of both kinds, to the buttons and to the size, and then cancels. The log, the
// table's bytes and the bar itself are each checked for traces of them.
TEST_F(GlyphCustomise, CancelLeavesBarsAndTableAsTheyWereAndHelpIsAskedWhileItIsOpen) {
    HWND control = Start();
    HWND bar = Bar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(Commands(bar, 16), (std::vector<UINT>{1004, 2001, 2015}));
    g_calls.clear();
    TesScriptedDialogs dialogs;
    std::vector<std::string> shown, available, names;
    // Runs while the dialog is open. The answer has to be set up beforehand, because the message
    // that opens the dialog returns only after it has closed. The lists are read before anything
    // is changed.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        shown = Items(dialog, IDC_GLYPH_BUTTONS);
        available = Items(dialog, IDC_GLYPH_AVAILABLE);
        char name[128] = "";
        GetDlgItemTextA(dialog, IDC_GLYPH_BAR, name, sizeof name);
        names.push_back(name);
        SelectItem(dialog, IDC_GLYPH_BUTTONS, "Undo");
        Click(dialog, IDC_GLYPH_REMOVE);
        SendDlgItemMessageA(dialog, IDC_GLYPH_LARGE, BM_CLICK, 0, 0);
        Click(dialog, IDC_GLYPH_HELP);
    });
    // The result tells how the dialog ended: 0 for Cancel, 1 for OK.
    EXPECT_EQ(SendMessageA(control, 1036, 0, 0), 0);
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(dialogs.Shown()[0], "Customize Icon Bar");
    EXPECT_EQ(shown, (std::vector<std::string>{"Save the book", "Undo", "Go to"}));
    // Bold comes first, being in the test's own table but on another bar. The installed tools
    // follow, without the four commands already known.
    EXPECT_EQ(available, InstalledToolsBut({1004, 2001, 2015, 8008}, {"Bold"}))
        << "every tool of the table and of the installed table not on the bar";
    EXPECT_EQ(names, (std::vector<std::string>{"Every page: General"})) << "the general context named by the host";
    EXPECT_EQ(Codes(), (std::vector<int>{36, 31, 41, 32})) << "began, opened, help asked, closed; nothing else";
    EXPECT_EQ(ReadText(Table()), std::string(kTable));
    EXPECT_EQ(Commands(bar, 16), (std::vector<UINT>{1004, 2001, 2015}));
    RECT r;
    GetClientRect(bar, &r);
    // The bar's depth is the button's 16 pixels plus 10 around it, 26 in all; large buttons would
    // make it 34.
    EXPECT_EQ(r.bottom, 16 + 6 + 4) << "the size stays";
}

TEST_F(GlyphCustomise, OkChangesTheBarsTellsTheHostInOrderAndTheTableReadsBack) {
    HWND control = Start();
    g_calls.clear();
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        // The general bar: Undo goes, Go to comes first.
        SelectItem(dialog, IDC_GLYPH_BUTTONS, "Undo");
        // This leaves Save the book and Go to, so a single step up puts Go to first.
        Click(dialog, IDC_GLYPH_REMOVE);
        SelectItem(dialog, IDC_GLYPH_BUTTONS, "Go to");
        Click(dialog, IDC_GLYPH_UP);
        // The Notepad bar: Undo added after Bold, Bold's tip changed (a tab cannot split
        // its line of the table).
        SelectBar(dialog, 1);
        // Undo was just taken off the general bar, yet it is still offered: the list holds the
        // known tools that the chosen bar lacks.
        SelectItem(dialog, IDC_GLYPH_AVAILABLE, "Undo");
        Click(dialog, IDC_GLYPH_ADD);
        SelectItem(dialog, IDC_GLYPH_BUTTONS, "Bold");
        SetDlgItemTextA(dialog, IDC_GLYPH_TIP, "Heavy\ttype");
        SendDlgItemMessageA(dialog, IDC_GLYPH_LARGE, BM_CLICK, 0, 0);
        // Checking the box this way sends no notification, so the dialog has to read its state
        // when OK is pressed.
        CheckDlgButton(dialog, IDC_GLYPH_TIPS, BST_UNCHECKED);
    });
    EXPECT_EQ(SendMessageA(control, 1036, 0, 0), 1);
    std::vector<int> codes = Codes();
    EXPECT_EQ(codes, (std::vector<int>{36, 31, 10, 15, 38, 4})) << "began, opened, images, size written, closed, bars moved";
    for (const Call& c : g_calls) {
        if (c.code == 10) {
            EXPECT_EQ(c.value, 3) << "the large images asked for";
        }
    }
    EXPECT_EQ(SendMessageA(control, 1107, 0, 0), 0) << "tips switched off";
    // The tab typed into the tip has become a space, and Undo took its fourth field along to the
    // Notepad bar. The rows stand in the order of the bars and of their buttons.
    EXPECT_EQ(Rows(ReadText(Table())), (std::vector<std::string>{"0\tGeneral\t2015\t4\tGo to",
                                                                 "0\tGeneral\t1004\t0\tSave the book",
                                                                 "1\tNotepad\t8008\t12\tHeavy type",
                                                                 "1\tNotepad\t2001\t2\tUndo"}));
    HWND bar = Bar();
    ASSERT_TRUE(bar);
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_EQ(r.bottom, 24 + 6 + 4) << "the bar is as deep as the large buttons";
    EXPECT_EQ(Commands(bar, 24), (std::vector<UINT>{2015, 1004}));
    SendMessageA(control, 1115, 1, 0);
    SendMessageA(control, 1032, 0, 0);
    std::vector<HWND> bars = Bars();
    ASSERT_EQ(bars.size(), 2u) << "the Notepad bar shows with its context, under the general one";
    EXPECT_EQ(bars[0], bar);
    EXPECT_EQ(Commands(bars[1], 24), (std::vector<UINT>{8008, 2001}));

    // A new control reads the table back as it was written, and OK without a change
    // writes the same text again.
    DestroyWindow(control);
    // The control is already gone, so TearDown must not destroy it a second time.
    m_controls.clear();
    std::string written = ReadText(Table());
    // The host now remembers the large size, as it would after the change above. The new control
    // starts with it, and an unchanged OK then has no size to report.
    g_storedSize = 3;
    HWND again = Start();
    HWND first = Bar();
    ASSERT_TRUE(first);
    EXPECT_EQ(Commands(first, 24), (std::vector<UINT>{2015, 1004}));
    SendMessageA(again, 1115, 1, 0);
    bars = Bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(Commands(bars[1], 24), (std::vector<UINT>{8008, 2001}));
    dialogs.Answer(IDOK);
    g_calls.clear();
    EXPECT_EQ(SendMessageA(again, 1036, 0, 0), 1);
    EXPECT_EQ(ReadText(Table()), written);
    EXPECT_EQ(Codes(), (std::vector<int>{36, 31, 38, 4})) << "no size asked for when it stays";
}

TEST_F(GlyphCustomise, AContextWithoutABarGetsOneWithItsFirstButton) {
    // Replaces the table from SetUp with one that has no Notepad row. It has to happen before
    // Start.
    WriteText(Table(), "0\tGeneral\t1004\t0\tSave the book\n0\tGeneral\t2001\t2\tUndo\n");
    HWND control = Start();
    g_calls.clear();
    TesScriptedDialogs dialogs;
    std::vector<std::string> barNames;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        int n = (int)SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[128] = "";
            SendDlgItemMessageA(dialog, IDC_GLYPH_BAR, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            barNames.push_back(text);
        }
        SelectBar(dialog, 1);
        SelectItem(dialog, IDC_GLYPH_AVAILABLE, "Save the book");
        Click(dialog, IDC_GLYPH_ADD);
    });
    EXPECT_EQ(SendMessageA(control, 1036, 0, 0), 1);
    EXPECT_EQ(barNames, (std::vector<std::string>{"Every page: General", "Notepad page edit: Notepad"}));
    bool announced = false;
    // The log was cleared after Start, so only the bar made by the dialog can be found here.
    for (const Call& c : g_calls) announced = announced || (c.code == 20 && c.bar == 2);
    EXPECT_TRUE(announced) << "the new bar announces itself like the first ones";
    EXPECT_EQ(Rows(ReadText(Table())), (std::vector<std::string>{"0\tGeneral\t1004\t0\tSave the book",
                                                                 "0\tGeneral\t2001\t2\tUndo",
                                                                 "1\tNotepad\t1004\t0\tSave the book"}));
    SendMessageA(control, 1115, 1, 0);
    std::vector<HWND> bars = Bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(Commands(bars[1], 16), (std::vector<UINT>{1004}));
}

// A table that cannot be replaced is told about, and left whole: the bars keep the change
// for the session only.
TEST_F(GlyphCustomise, ATableThatCannotBeWrittenIsToldAndLeftAsItWas) {
    HWND control = Start();
    // A folder standing where the new table is written first.
    ASSERT_TRUE(CreateDirectoryA((Table() + ".new").c_str(), nullptr));
    // The folder made above bears the name the new table needs, so that file cannot be created and
    // the old table must not be touched.
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        SelectItem(dialog, IDC_GLYPH_BUTTONS, "Undo");
        Click(dialog, IDC_GLYPH_REMOVE);
    });
    // Answers the message that reports the failure. Without a second answer nothing would be
    // scripted for it.
    dialogs.Answer(IDOK);
    // Still 1: the dialog was accepted and the bars did change, even though the table could not be
    // saved.
    EXPECT_EQ(SendMessageA(control, 1036, 0, 0), 1);
    RemoveDirectoryA((Table() + ".new").c_str());
    ASSERT_EQ(dialogs.Count(), 2u) << "a message follows the dialog";
    EXPECT_EQ(ReadText(Table()), std::string(kTable));
    EXPECT_EQ(Commands(Bar(), 16), (std::vector<UINT>{1004, 2015}));
}

// A tool taken off every bar is still offered at the next start: the installed table's
// tools always are.
TEST_F(GlyphCustomise, TheInstalledTablesToolsAreOfferedEvenWhenNoBarCarriesThem) {
    WriteText(Table(), "0\tGeneral\t1004\t0\tSave the book\n");
    std::vector<std::string> goTo;
    // Tip and fourth field are taken from the installed table and not written out here, so the
    // test holds when those texts change.
    for (const std::vector<std::string>& f : InstalledRows())
        if (f[2] == "2015") goTo = f;
    ASSERT_FALSE(goTo.empty()) << "the installed table offers Go To";
    HWND control = Start();
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        SelectItem(dialog, IDC_GLYPH_AVAILABLE, goTo[4].c_str());
        Click(dialog, IDC_GLYPH_ADD);
    });
    EXPECT_EQ(SendMessageA(control, 1036, 0, 0), 1);
    // The added row takes its context and name from the bar, and its last two fields from the
    // installed table.
    EXPECT_EQ(Rows(ReadText(Table())), (std::vector<std::string>{"0\tGeneral\t1004\t0\tSave the book",
                                                                 "0\tGeneral\t2015\t" + goTo[3] + "\t" + goTo[4]}));
    EXPECT_EQ(Commands(Bar(), 16), (std::vector<UINT>{1004, 2015}));
}

} // namespace glyph_customise_test
} // namespace
