// The help viewer library on real windows: topics, contents, the note of an unwritten topic,
// named windows, the owner's end, HELP_QUIT; the routine that sends our help file to it; and
// every topic the code can answer has its row in the help table.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pixels.h"
#include "shell_support.h"
#include "tsutil.h"
#include "vlhlpn31.h"
#include "app_handlers.h"
#include "book/bubble/bubble.h"

namespace {

// Drives the help viewer through the program's own help calls and looks at the windows that
// result. Viewers are found by class among the visible top-level windows, then their title, list,
// text pane and owner are read with plain window messages. The fixture gives each viewer test an
// owner window and quits help afterwards, so that the counts of viewers start from none. The last
// two tests open no window: they check which paths count as the program's help file, and that the
// topics the code gives out are in the help table.
std::string HelpFile() { return ShellProgramFolder() + "vt1c70EN.hlp"; }

// Hidden viewers are passed over, so a count of viewers means those on screen. Returning TRUE
// keeps the enumeration going after a match.
BOOL CALLBACK CollectViewer(HWND w, LPARAM l) {
    char cls[64];
    if (GetClassNameA(w, cls, sizeof cls) && strcmp(cls, HELP_VIEWER_CLASS) == 0 && IsWindowVisible(w))
        ((std::vector<HWND>*)l)->push_back(w);
    return TRUE;
}

// EnumWindows covers owned windows too, so a viewer is found whichever window owns it.
std::vector<HWND> Viewers() {
    std::vector<HWND> found;
    EnumWindows(CollectViewer, (LPARAM)&found);
    return found;
}

std::string TextOf(HWND w) {
    char text[4096] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Handles what is waiting and returns, where GetMessageA would block on an empty queue.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Dark pixels (text ink) in the window's text pane, read off the screen.
int InkInTextPane(HWND viewer) {
    HWND pane = GetDlgItem(viewer, HELP_VIEWER_TEXT_ID);
    RECT r;
    GetClientRect(pane, &r);
    TesCanvas shot(r.right, r.bottom);
    HDC dc = GetDC(pane);
    BitBlt(shot.Dc(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(pane, dc);
    int ink = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            COLORREF c = shot.Pixel(x, y);
            // The three channels add up to 0 for black and 765 for white; below 200 counts the
            // dark core of the letters and leaves out their pale smoothed edges.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++ink;
        }
    return ink;
}

// The topics the help table lists.
std::set<long> ListedTopics() {
    // Blank lines and those starting with # are skipped, and the first line left is the header.
    // The topic is the number after the first tab: atol stops at the next tab, so a second column
    // of 5070 gives 5070.
    std::set<long> topics;
    std::ifstream in(std::string(TES_SOURCE_DIR) + "/platform/res/help.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) { header = false; continue; }
        size_t tab = line.find('\t');
        topics.insert(atol(line.c_str() + tab + 1));
    }
    return topics;
}

// Each test gets a fresh owner window. Help is quit while the owner may still exist, and the owner
// is destroyed only if the test has not done so itself; the last Pump clears messages left over
// from both.
class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override {
        owner = CreateWindowExA(0, "STATIC", "help owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        UtilWinHelp(owner, "", HELP_QUIT, 0);
        if (IsWindow(owner)) DestroyWindow(owner);
        Pump();
    }
    HWND owner = nullptr;
};

}  // namespace

TEST_F(HelpViewer, ATopicShowsItsTitleAndTextOnScreen) {
    ASSERT_TRUE(UtilShowHelp(owner, HELP_CONTEXT, 5070, nullptr));
    Pump();
    std::vector<HWND> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    HWND v = viewers[0];
    EXPECT_EQ(TextOf(v), "What's new in this version");
    std::string text = TextOf(GetDlgItem(v, HELP_VIEWER_TEXT_ID));
    // The pane repeats the title, then a blank line, then the topic's own text.
    EXPECT_EQ(text.rfind("What's new in this version\r\n\r\nThis version keeps", 0), 0u) << text;
    HWND list = GetDlgItem(v, HELP_VIEWER_LIST_ID);
    int selected = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    char title[256] = "";
    SendMessageA(list, LB_GETTEXT, (WPARAM)selected, (LPARAM)title);
    EXPECT_STREQ(title, "What's new in this version");
    UpdateWindow(v);
    EXPECT_GT(InkInTextPane(v), 200) << "the text pane shows no text";
    printf("Help viewer screenshot: %s\n", ShellSaveScreenshot(v, "help-viewer.bmp").c_str());
}

// Contents show as many titles as the table has topics, with none selected and an empty pane. An
// unknown topic falls back to this state and adds only the note.
TEST_F(HelpViewer, ContentsListTheTitlesAndAnUnwrittenTopicAddsANote) {
    ASSERT_TRUE(UtilShowHelp(owner, HELP_FINDER, 0, nullptr));
    Pump();
    std::vector<HWND> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    HWND v = viewers[0];
    EXPECT_EQ(TextOf(v), HELP_VIEWER_CONTENTS_TITLE);
    HWND list = GetDlgItem(v, HELP_VIEWER_LIST_ID);
    EXPECT_EQ((size_t)SendMessageA(list, LB_GETCOUNT, 0, 0), ListedTopics().size());
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(TextOf(GetDlgItem(v, HELP_VIEWER_TEXT_ID)), "");
    // The same window, asked for a topic nobody wrote: still the contents, now with the note.
    ASSERT_TRUE(UtilShowHelp(owner, HELP_CONTEXT, 99999, nullptr));
    EXPECT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(TextOf(v), HELP_VIEWER_CONTENTS_TITLE);
    EXPECT_NE(TextOf(GetDlgItem(v, HELP_VIEWER_TEXT_ID)).find("has not been written"), std::string::npos);
    // Choosing a title in the list shows its topic.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the parent, so the test sends the LBN_SELCHANGE that a click
    // would cause.
    SendMessageA(v, WM_COMMAND, MAKEWPARAM(HELP_VIEWER_LIST_ID, LBN_SELCHANGE), (LPARAM)list);
    char first[256] = "";
    SendMessageA(list, LB_GETTEXT, 0, (LPARAM)first);
    EXPECT_EQ(TextOf(v), first);
}

// Three requests give two windows: the second one for "steps" reuses its window, so topic 20
// replaces 950 there while 470 has the unnamed one. HELP_QUIT ends both.
TEST_F(HelpViewer, NamedWindowsAreTheirOwnAndEndWithHelpQuitOrTheirOwner) {
    ASSERT_TRUE(UtilShowHelp(owner, HELP_CONTEXT, 950, "steps"));
    ASSERT_TRUE(UtilShowHelp(owner, HELP_CONTEXT, 470, nullptr));
    ASSERT_TRUE(UtilShowHelp(owner, HELP_CONTEXT, 20, "steps"));
    Pump();
    std::vector<HWND> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 2u);
    std::set<std::string> titles = {TextOf(viewers[0]), TextOf(viewers[1])};
    EXPECT_EQ(titles, (std::set<std::string>{"The Anniversary section", "Go To"}));
    for (HWND v : viewers) EXPECT_EQ(GetWindow(v, GW_OWNER), owner);
    EXPECT_TRUE(UtilWinHelp(owner, "", HELP_QUIT, 0));
    EXPECT_TRUE(Viewers().empty());
    // Registered as the file's owner, a window takes the viewer with it when it ends.
    HWND book = CreateWindowExA(0, "STATIC", "book", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                nullptr);
    // GetModuleHandleA does not load a library, it only finds one already in the process, so the
    // viewer must be loaded by now.
    auto registerOwner = (RegisterOwningFileProc)(void*)GetProcAddress(GetModuleHandleA("vlhlpn31.dll"),
                                                                       "RegisterOwningFile");
    ASSERT_NE(registerOwner, nullptr);
    ASSERT_TRUE(registerOwner(HelpFile().c_str(), book));
    // The part after > names the viewer window. The call passes owner, yet the viewer must belong
    // to book, which was registered for this file.
    ASSERT_TRUE(UtilWinHelp(owner, (HelpFile() + ">overview").c_str(), HELP_CONTEXT, 60));
    viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(GetWindow(viewers[0], GW_OWNER), book);
    EXPECT_EQ(TextOf(viewers[0]), "The Notepad section");
    // Windows destroys owned windows together with their owner, so the viewer is gone without a
    // Pump.
    DestroyWindow(book);
    EXPECT_TRUE(Viewers().empty());
}

// Help asked for from a dialog must belong to the dialog's owner. Were the dialog itself the
// owner, Windows would destroy the viewer along with it.
TEST_F(HelpViewer, HelpAskedForFromADialogOutlivesTheDialogAndEndsWithItsOwner) {
    // A dialog box of the program's window, as the Help button and F1 ask from it.
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", "a dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20,
                                  20, 200, 100, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(UtilShowHelp(dialog, HELP_CONTEXT, 470, nullptr));
    Pump();
    std::vector<HWND> viewers = Viewers();
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(GetWindow(viewers[0], GW_OWNER), owner);
    // Closing the dialog leaves its help on screen for the steps that follow.
    DestroyWindow(dialog);
    Pump();
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(TextOf(Viewers()[0]), "Go To");
    DestroyWindow(owner);
    Pump();
    EXPECT_TRUE(Viewers().empty());
}

// The folder must be the program's own, not one below it. Case does not matter, both EN and DE are
// accepted, and a window name after > is ignored; one more letter, as in ENx, makes it another
// file.
TEST(HelpRouting, OnlyTheProgramsOwnHelpFileIsOurs) {
    const std::string folder = ShellProgramFolder();
    struct Case {
        std::string path;
        BOOL ours;
    } cases[] = {
        {folder + "vt1c70EN.hlp", TRUE},
        {folder + "VT1C70DE.HLP>steps", TRUE},
        {folder + "vt1c70EN.hlp>overview", TRUE},
        {folder + "sub\\vt1c70EN.hlp", FALSE},
        {"C:\\other\\vt1c70EN.hlp", FALSE},
        {folder + "extension.hlp", FALSE},
        {folder + "vt1c70ENx.hlp", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilIsOwnHelpFile(c.path.c_str()), c.ours) << c.path;
    EXPECT_FALSE(UtilIsOwnHelpFile(nullptr));
}

TEST(HelpTopics, EveryTopicTheCodeAnswersHasARowInTheHelpTable) {
    std::set<long> listed = ListedTopics();
    // Stops here if the table could not be read, where each topic would otherwise be reported as
    // lacking a row.
    ASSERT_GT(listed.size(), 50u);
    std::set<long> asked = {950, 5070};
    // F1 on every menu item, with each section in front.
    const DWORD types[] = {0, 256, 258, 512, 768, 1024, 1282, 1296, 1536, 1792, 2304};
    // 9000 item numbers are tried with 11 section types; an answer of 0 means no topic and is left
    // out.
    for (UINT item = 1000; item < 10000; ++item)
        for (DWORD type : types)
            if (int topic = BookBubbleHelpTopic(item, type)) asked.insert(topic);
    // "WM_TES_HELP" of the book window: the section in front.
    for (DWORD type = 0; type < 0x1000; ++type)
        if (int topic = AppSectionHelpContext(type)) asked.insert(topic);
    // Neither number is among the two the set starts with, so this shows that the loops did
    // collect topics.
    EXPECT_TRUE(asked.count(60) && asked.count(6350));
    for (long topic : asked) EXPECT_TRUE(listed.count(topic)) << "topic " << topic << " has no row";
}
