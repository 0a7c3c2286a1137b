// The Go To dialog over a real book window, driven as a user would: it grays its own
// command while open, reopens where it was closed (kept on the screen), shows the input of
// the chosen section's jump kind and asks the section to fill it, jumps with the key of
// that kind (a date with its time cleared), and stays open when OK's jump fails.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app_handlers.h"
#include "book_handlers.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "section_class.h"
#include "spread_fixture.h"
#include "tsutil.h"

namespace {

// Visible reports ids in this order, which is not the order of the kinds: kind 2 shows 105 and
// kind 3 shows 104, while 1, 4 and 6 show 103, 106 and 107.
const int kInputs[] = {103, 104, 105, 106, 107};

// Stands in for the sections: fills the list, answers each section's jump kind, records the
// set-up requests and the jumps.
struct Sections {
    // Not owned: it points at the GoToBook member declared ahead of this object.
    TesSpreadBook* book;
    // Keyed by the section itself, as book.Pages(n) gives it, not by the divider leaf that Fill
    // puts in the list.
    std::map<SectionInstance*, int> kinds;
    std::vector<GoToSetupRequest> setups;
    // The text pointer of each stored jump is null; its text is in jumpTexts at the same index.
    std::vector<TypeAheadJump> jumps;
    std::vector<std::string> jumpTexts;
    bool refuseJump = false;

    // The first caller word, data[0], carries the Sections object into each of these static
    // handlers. The rows get leaves as their data, so the dialog has to work out the section from
    // the leaf before it asks for a kind, a set-up or a jump.
    static int Fill(PumpMsg* msg, uintptr_t* data) {
        Sections* self = (Sections*)data[0];
        SectionListRequest* request = (SectionListRequest*)msg->lParam;
        for (size_t n = 0; n < 3; ++n) {
            SectionInstance* leaf = self->book->Leaf(n);
            // The index the list answers is used for the item data rather than n, because a sorted
            // combo box may insert the string at another row.
            LRESULT i = SendMessageA(request->control, CB_ADDSTRING, 0, (LPARAM)self->book->Name(leaf).c_str());
            SendMessageA(request->control, CB_SETITEMDATA, (WPARAM)i, (LPARAM)leaf);
        }
        SendMessageA(request->control, CB_SETCURSEL, 0, 0);
        return PUMP_CONTINUE;
    }
    static int Kind(PumpMsg* msg, uintptr_t* data) {
        Sections* self = (Sections*)data[0];
        // A section missing from the map is entered with kind 0 by operator[], so an unset kind
        // behaves as the kind without an input.
        msg->result = self->kinds[(SectionInstance*)msg->lParam];
        return PUMP_HANDLED;
    }
    // The request is copied whole, so a test can examine it after the message has returned.
    static int SetUp(PumpMsg* msg, uintptr_t* data) {
        ((Sections*)data[0])->setups.push_back(*(GoToSetupRequest*)msg->lParam);
        return PUMP_HANDLED;
    }
    // The text is copied into a string and the pointer then dropped, so no stored jump refers to
    // the sender's buffer. The jump is recorded before refuseJump is looked at, so a refused jump
    // still counts in jumps.size().
    static int Jump(PumpMsg* msg, uintptr_t* data) {
        Sections* self = (Sections*)data[0];
        TypeAheadJump jump = *(TypeAheadJump*)msg->lParam;
        self->jumpTexts.push_back(jump.text ? jump.text : "(none)");
        jump.text = nullptr;
        self->jumps.push_back(jump);
        if (self->refuseJump) return PUMP_FAIL;
        return PUMP_HANDLED;
    }
};

struct GoToBook {
    // Members are initialised in the order they are declared, so the book has to stay ahead of
    // sections, which takes its address.
    TesSpreadBook book{{{"A", 2}, {"B", 2}, {"C", 2}}};
    Sections sections{&book};
    GoToBook() {
        UtilControlsInit();
        book.LayOut();
        HWND w = book.Hwnd();
        // The remaining words are zero. The same array serves the four handlers, which therefore
        // share one Sections object.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&sections};
        PumpAddEventEvent(w, PUMP_MSG_LIST_SECTIONS_COMBO, PUMP_FRONT, words, Sections::Fill, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_JUMP_KIND, PUMP_FRONT, words, Sections::Kind, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_JUMP_SETUP, PUMP_FRONT, words, Sections::SetUp, nullptr);
        PumpAddEventEvent(w, PUMP_MSG_JUMP, PUMP_FRONT, words, Sections::Jump, nullptr);
        // As opening a book does.
        PumpAddTransientCommandEvent(w, 2015, PUMP_APPEND, nullptr, BookShowGoTo, nullptr, PUMP_MSG_GOTO_OPEN);
        AppWriteSettingString(w, APP_KEY_SETTINGS, "LastGotoPos", "", 0);
    }
    // The dialog goes first, so that a position saved while it closes is blanked as well. The book
    // window still exists here, because members are destroyed after the destructor's body.
    ~GoToBook() {
        if (HWND d = Dialog()) DestroyWindow(d);
        AppWriteSettingString(book.Hwnd(), APP_KEY_SETTINGS, "LastGotoPos", "", 0);
    }
    // Call this before Open: Fill selects row 0 and the dialog acts on that section's kind while
    // it opens. With a first kind of 5 the opening itself fails.
    void Kinds(int a, int b, int c) {
        sections.kinds[book.Pages(0)] = a;
        sections.kinds[book.Pages(1)] = b;
        sections.kinds[book.Pages(2)] = c;
    }
    // The command as the menu sends it.
    void Open() { SendMessageA(book.Hwnd(), WM_COMMAND, 2015, 0); }
    bool Registered() { return PumpIsCommandRegistered(book.Hwnd(), 2015) != 0; }
    static HWND Dialog() { return TesFindShownWindow("Go To"); }
    // CB_SETCURSEL sends no notification to the parent, so the CBN_SELCHANGE a user's choice would
    // cause is sent by hand. This also lets a test choose the same row again after changing its
    // kind.
    static void Choose(HWND dialog, int index) {
        SendDlgItemMessageA(dialog, 102, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(102, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, 102));
    }
    // IsWindowVisible also requires visible parents, so the answer is empty for a dialog that is
    // not on the screen, whatever its inputs are.
    static std::vector<int> Visible(HWND dialog) {
        std::vector<int> shown;
        for (int id : kInputs)
            if (IsWindowVisible(GetDlgItem(dialog, id))) shown.push_back(id);
        return shown;
    }
};

// The three ways run one after the other on the same book, so each round also depends on the one
// before it having registered the command again.
TEST(GoToDialog, GraysItsCommandWhileOpenWhicheverWayItCloses) {
    GoToBook b;
    b.Kinds(2, 2, 2);
    ASSERT_TRUE(b.Registered());
    struct Way {
        const char* name;
        void (*close)(HWND);
    };
    const Way ways[] = {
        {"Cancel", [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); }},
        {"OK", [](HWND d) { SendMessageA(d, WM_COMMAND, IDOK, 0); }},
        {"close box", [](HWND d) { SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        b.Open();
        HWND dialog = GoToBook::Dialog();
        ASSERT_NE(dialog, nullptr) << way.name;
        EXPECT_FALSE(b.Registered()) << way.name;
        b.Open();  // the grayed command opens nothing more
        way.close(dialog);
        EXPECT_FALSE(IsWindow(dialog)) << way.name;
        // If the second Open had made another dialog, closing the first would leave that one to be
        // found by its title.
        EXPECT_EQ(GoToBook::Dialog(), nullptr) << way.name << ": no second dialog";
        EXPECT_TRUE(b.Registered()) << way.name;
    }
}

TEST(GoToDialog, ReopensWhereItWasLastClosedButNeverOffTheScreen) {
    GoToBook b;
    b.Kinds(2, 2, 2);
    b.Open();
    HWND dialog = GoToBook::Dialog();
    ASSERT_NE(dialog, nullptr);
    // SWP_NOSIZE makes the two zero sizes ignored; the dialog only moves.
    SetWindowPos(dialog, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    char text[64] = "";
    AppReadSettingString(APP_KEY_SETTINGS, "LastGotoPos", "", text, sizeof text, 0);
    // The saved form is the left and top screen coordinates with a comma between them, the same
    // numbers GetWindowRect gives after reopening.
    EXPECT_STREQ(text, "123,77");
    b.Open();
    dialog = GoToBook::Dialog();
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);

    // A position from a monitor that is gone.
    AppWriteSettingString(b.book.Hwnd(), APP_KEY_SETTINGS, "LastGotoPos", " 50000 , -40000 ", 0);
    // The spaces around the saved numbers must not stop them from being read. Were the text
    // rejected, the dialog would not end up in the corner checked below.
    b.Open();
    dialog = GoToBook::Dialog();
    GetWindowRect(dialog, &r);
    // The virtual screen's origin can be negative when a monitor stands left of or above the
    // primary one, so the right and bottom edges are the origin plus the size.
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // x = 50000 lies past the right edge and y = -40000 above the top, so the dialog must touch
    // those two edges with its full size inside.
    EXPECT_EQ(r.right, screen.right);
    EXPECT_EQ(r.top, screen.top);
}

TEST(GoToDialog, ClampToTheVirtualScreenKeepsTheWholeWindowOnIt) {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN), bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct Row {
        int x, y, w, h;
        int ex, ey;
    };
    // On a single 1920 x 1080 screen the second row asks for 1910,1070 and gets 1920 - 300 = 1620
    // and 1080 - 200 = 880. In the last row right - w would be 100 left of the screen, so the left
    // edge has to win over the right one.
    const Row rows[] = {
        {100, 50, 300, 200, 100, 50},                          // on the screen: kept
        {right - 10, bottom - 10, 300, 200, right - 300, bottom - 200},
        {left - 500, top - 20, 300, 200, left, top},
        {50000, -40000, 300, 200, right - 300, top},
        {10, 10, right - left + 100, 50, left, 10},            // wider than the screen: its left edge
    };
    for (const Row& r : rows) {
        POINT p = BookClampToVirtualScreen(r.x, r.y, r.w, r.h);
        EXPECT_EQ(p.x, r.ex) << r.x << "," << r.y;
        EXPECT_EQ(p.y, r.ey) << r.x << "," << r.y;
    }
}

TEST(GoToDialog, ShowsTheInputOfTheSectionsKindAndAsksTheSectionToFillIt) {
    GoToBook b;
    // Section 0 is the one selected on opening, so its kind 0 decides what the first two checks
    // see.
    b.Kinds(0, 3, 6);
    b.Open();
    HWND dialog = GoToBook::Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(GoToBook::Visible(dialog).empty()) << "kind 0 hides every input";
    EXPECT_TRUE(b.sections.setups.empty()) << "and asks nothing";

    struct Row {
        int kind;
        int shown;
        const char* focusClass;
    };
    // Each kind is tried on the same section, so a row also shows that the input of the row before
    // is hidden again. The closing kind 0 must hide 107 and send no request; kind 5 is left out
    // for the unknown case below.
    const Row rows[] = {{1, 103, "ComboBox"}, {2, 105, UTIL_CLASS_NUM_FIELD}, {3, 104, UTIL_CLASS_DATE_EDIT},
                        {4, 106, "ComboBox"}, {6, 107, UTIL_CLASS_NAME_COMBO}, {0, 0, nullptr}};
    for (const Row& r : rows) {
        b.sections.setups.clear();
        // The kind has to change before Choose, because the dialog asks for it when the selection
        // changes.
        b.sections.kinds[b.book.Pages(1)] = r.kind;
        GoToBook::Choose(dialog, 1);
        std::vector<int> expected;
        if (r.shown) expected.push_back(r.shown);
        EXPECT_EQ(GoToBook::Visible(dialog), expected) << r.kind;
        if (!r.shown) {
            EXPECT_TRUE(b.sections.setups.empty());
            continue;
        }
        ASSERT_EQ(b.sections.setups.size(), 1u) << r.kind;
        const GoToSetupRequest& asked = b.sections.setups[0];
        EXPECT_EQ(asked.section, b.book.Pages(1)) << "the section the divider leaf stands for";
        EXPECT_EQ(asked.kind, r.kind);
        // Control 109 goes along with the request for each kind that has an input.
        EXPECT_EQ(asked.extra, GetDlgItem(dialog, 109));
        char cls[32] = "";
        GetClassNameA(asked.focus, cls, sizeof cls);
        // Window class names do not depend on case, so the comparison does not either.
        EXPECT_STRCASEEQ(cls, r.focusClass) << r.kind;
    }
    // A section of a kind the dialog does not know is an unexpected case, reported.
    TesScriptedMessageBoxes boxes;
    // 5 is the gap in the kinds tried above. The scripted boxes are already in place, so the
    // report is counted and the test does not wait for somebody to close it.
    b.sections.kinds[b.book.Pages(2)] = 5;
    GoToBook::Choose(dialog, 2);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(IsWindow(dialog));
}

// The three jumps come from one dialog and land at indexes 0, 1 and 2 of the record. The size is
// asserted before each new index is read.
TEST(GoToDialog, JumpsWithTheKeyOfTheKindAndADateLosesItsTime) {
    GoToBook b;
    b.Kinds(1, 3, 6);
    b.Open();
    HWND dialog = GoToBook::Dialog();
    ASSERT_NE(dialog, nullptr);

    // Kind 1: the typed text, and the data of a chosen suggestion.
    HWND text = GetDlgItem(dialog, 103);
    LRESULT i = SendMessageA(text, CB_ADDSTRING, 0, (LPARAM) "Smith");
    SendMessageA(text, CB_SETITEMDATA, (WPARAM)i, 4242);
    SendMessageA(text, CB_SETCURSEL, (WPARAM)i, 0);
    // Command 101 is Go: it jumps as IDOK does but leaves the dialog open.
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    ASSERT_EQ(b.sections.jumps.size(), 1u);
    EXPECT_EQ(b.sections.jumps[0].section, b.book.Pages(0));
    EXPECT_EQ(b.sections.jumps[0].kind, 1);
    EXPECT_EQ(b.sections.jumpTexts[0], "Smith");
    EXPECT_EQ(b.sections.jumps[0].listData, 4242u);
    EXPECT_TRUE(IsWindow(dialog)) << "Go stays open";

    // Kind 3: the date with its time cleared to the hundredth: date keys hold hundredths.
    GoToBook::Choose(dialog, 1);
    // Control 104 wraps the date field; UTIL_FIELD_INNER gives the window that takes the date
    // messages.
    HWND date = (HWND)SendDlgItemMessageA(dialog, 104, UTIL_FIELD_INNER, 0, 0);
    TesDateTime chosen = {};
    UtilSetDateTime(&chosen, 2026, 12, 31, 14, 35, 20, 7);
    SendMessageA(date, UTIL_DATE_SET, 0, (LPARAM)&chosen);
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    ASSERT_EQ(b.sections.jumps.size(), 2u);
    const TesDateTime& d = b.sections.jumps[1].date;
    // The date is packed into one number for the comparison: 2026 * 10000 + 12 * 100 + 31 =
    // 20261231.
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 20261231);
    // The four parts were 14, 35, 20 and 7, so a single one left uncleared, even the 7 hundredths,
    // makes the sum differ from 0.
    EXPECT_EQ(d.hour + d.minute + d.second + d.hundredths, 0) << "the day's start";

    // Kind 6: the name typed and the row of the list it stands for.
    GoToBook::Choose(dialog, 2);
    HWND names = (HWND)SendDlgItemMessageA(dialog, 107, UTIL_FIELD_INNER, 0, 0);
    // Static, because the callback below captures nothing and could not use an ordinary local
    // array.
    static const char* rows[] = {"Adams", "Baker", "Clark"};
    // The callback serves the list's requests: kind 15 turns a text into its row, ignoring case,
    // or -1 when no row matches, and kind 16 writes a row's text, cut to the caller's buffer.
    // "Baker" therefore gives row 1, the row the jump must carry.
    ASSERT_TRUE(UtilListFill(names, 3, 50, 10, [](int kind, UtilListRequest* req, void*) -> LRESULT {
        if (kind == 15) {
            for (int r = 0; r < 3; ++r)
                if (!lstrcmpiA(req->text, rows[r])) return r;
            return -1;
        }
        if (kind == 16) lstrcpynA(req->text, rows[req->row], req->size);
        return 1;
    }, nullptr));
    SetWindowTextA((HWND)SendMessageA(names, UTIL_FIELD_EDIT, 0, 0), "Baker");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(b.sections.jumps.size(), 3u);
    EXPECT_EQ(b.sections.jumpTexts[2], "Baker");
    EXPECT_EQ(b.sections.jumps[2].row, 1);
    EXPECT_FALSE(IsWindow(dialog)) << "OK closes after a jump";
}

// The tracker begins on 18 December 2026 and the jump goes to 9 March 2027, so the final check
// cannot pass on the old mark.
TEST(GoToDialog, TheDateToolBarMarksTheDayGoneTo) {
    GoToBook b;
    b.Kinds(3, 3, 3);
    HWND tracker = CreateWindowExA(0, UTIL_CLASS_DATE_TRACKER, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, b.book.Hwnd(),
                                   (HMENU)39012, nullptr, nullptr);
    ASSERT_NE(tracker, nullptr);
    TesDateTime before = {};
    UtilSetDateTime(&before, 2026, 12, 18, 0, 0, 0, 0);
    SendMessageA(tracker, UTIL_DATE_SET, 0, (LPARAM)&before);
    // The book reaches the tool bar through this field, which the test fills by hand with its own
    // window.
    b.book.Data()->DateTrackerWindow = tracker;
    b.Open();
    HWND dialog = GoToBook::Dialog();
    ASSERT_NE(dialog, nullptr);
    HWND date = (HWND)SendDlgItemMessageA(dialog, 104, UTIL_FIELD_INNER, 0, 0);
    TesDateTime chosen = {};
    UtilSetDateTime(&chosen, 2027, 3, 9, 10, 0, 0, 0);
    SendMessageA(date, UTIL_DATE_SET, 0, (LPARAM)&chosen);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(b.sections.jumps.size(), 1u);
    TesDateTime marked = {};
    ASSERT_EQ(SendMessageA(tracker, UTIL_DATE_GET, 0, (LPARAM)&marked), 0);
    EXPECT_EQ(marked.year * 10000 + marked.month * 100 + marked.day, 20270309) << "not the day marked before";
    // The field is cleared before the window goes, so the book is not left with the handle of a
    // destroyed window.
    b.book.Data()->DateTrackerWindow = nullptr;
    DestroyWindow(tracker);
}

// Section 0 takes a number, section 1 a choice, and section 2 has no input, so one dialog covers
// both keys and the case without a jump.
TEST(GoToDialog, NumbersAndChoicesJumpAndOkStaysOpenWhenTheJumpFails) {
    GoToBook b;
    b.Kinds(2, 4, 0);
    b.Open();
    HWND dialog = GoToBook::Dialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, 105, "42");
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    GoToBook::Choose(dialog, 1);
    HWND choice = GetDlgItem(dialog, 106);
    LRESULT i = SendMessageA(choice, CB_ADDSTRING, 0, (LPARAM) "High");
    SendMessageA(choice, CB_SETITEMDATA, (WPARAM)i, 77);
    SendMessageA(choice, CB_SETCURSEL, (WPARAM)i, 0);
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    ASSERT_EQ(b.sections.jumps.size(), 2u);
    EXPECT_EQ(b.sections.jumps[0].number, 42);
    EXPECT_EQ(b.sections.jumps[1].listData, 77u);

    // Kind 0: Go does nothing.
    GoToBook::Choose(dialog, 2);
    SendMessageA(dialog, WM_COMMAND, 101, 0);
    EXPECT_EQ(b.sections.jumps.size(), 2u);

    GoToBook::Choose(dialog, 0);
    // Set only now, after the accepted jumps. The refused one is still recorded, so the count goes
    // from 2 to 3 although the dialog stays.
    b.sections.refuseJump = true;
    TesScriptedMessageBoxes boxes;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(b.sections.jumps.size(), 3u);
    EXPECT_TRUE(IsWindow(dialog)) << "a failed jump keeps the dialog open";
    EXPECT_FALSE(b.Registered());
    // The failed jump leaves an error behind, which would otherwise still be set after this test.
    UtilClearError();
}

TEST(GoToDialog, ASetUpThatFailsClosesTheDialogAndLeavesOneRegistration) {
    GoToBook b;
    b.Kinds(5, 2, 2);  // the first section's kind is unknown: the set-up fails
    UtilErrorTrap trap;
    UtilErrorTrapBegin(&trap, 1, 3);
    // BookShowGoTo is called directly to see its result, so the constructor's registration is not
    // used up by a dispatched command. Had the failed call added a second one, the command would
    // still be registered after the Open further down.
    PumpMsg msg = PumpMsg();
    msg.window = b.book.Hwnd();
    msg.message = WM_COMMAND;
    EXPECT_EQ(BookShowGoTo(&msg, nullptr), PUMP_FAIL);
    UtilErrorTrapEnd(&trap);
    EXPECT_EQ(UtilGetErrorCode(), 1) << "the set-up's own error, not a creation error";
    UtilClearError();
    EXPECT_EQ(GoToBook::Dialog(), nullptr);
    EXPECT_TRUE(b.Registered());
    // One registration: it ends with the next dialog's opening, and the command grays.
    b.Kinds(2, 2, 2);
    b.Open();
    ASSERT_NE(GoToBook::Dialog(), nullptr);
    EXPECT_FALSE(b.Registered());
}

// The three counts cover an empty list, which still gets one row, a short one, and one long enough
// to meet the limit of half a screen.
TEST(FitComboDropDown, ShowsEveryItemAndOneRowMoreUpToHalfAScreen) {
    UtilControlsInit();
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    for (int items : {0, 3, 200}) {
        // The box is created 24 high, which leaves no room for a list, so the dropped height
        // measured later has to come from AppFitComboDropDown.
        HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10,
                                     150, 24, parent, (HMENU)(INT_PTR)102, GetModuleHandleA(nullptr), nullptr);
        for (int n = 0; n < items; ++n) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "item");
        RECT closed;
        GetWindowRect(combo, &closed);
        int h = (int)SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
        AppFitComboDropDown(parent, nullptr, 102);
        // With a 1080 high screen, a closed box of 24 and rows of 16, m is 1056 / 16 = 66 and the
        // limit 33 rows. Then 200 items give 34 * 16 = 544, 3 items give 64 and none give 16.
        int m = (GetSystemMetrics(SM_CYSCREEN) - (closed.bottom - closed.top)) / h;
        int rows = m / 2 < items ? m / 2 : items;
        RECT dropped;
        SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        // The list part: the height given beyond the closed box.
        EXPECT_EQ(dropped.bottom - dropped.top, h * (rows + 1)) << items;
        DestroyWindow(combo);
    }
    // The library's own name list is left alone.
    HWND names = CreateWindowExA(0, UTIL_CLASS_NAME_COMBO, "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 24, parent,
                                 (HMENU)(INT_PTR)103, GetModuleHandleA(nullptr), nullptr);
    // The name list was created 24 high and has to keep exactly that height.
    AppFitComboDropDown(parent, nullptr, 103);
    RECT r;
    GetWindowRect(names, &r);
    EXPECT_EQ(r.bottom - r.top, 24);
    DestroyWindow(parent);
}

}  // namespace
