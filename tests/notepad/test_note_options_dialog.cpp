// The Notepad options dialog on a real book window: opened by 5438 for the pages or the
// contents section, it shows the state, and OK writes the options record, follows the sort
// order the combo box names and has both sections drop their layout.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dialogs.h"
#include "note_fixture.h"
#include "sections/notepad/note_options_res.h"
#include "sections/sect_options.h"

namespace {

// Counted by the handlers below and reset by Watch, because the handlers are plain functions and
// have no other way to reach the test.
int g_refreshes = 0;
int g_sortCommand = 0;
int CountRefresh(PumpMsg*, uintptr_t*) {
    ++g_refreshes;
    return PUMP_CONTINUE;
}
// Notes the last sort command, one of 3050 to 3053, and lets other commands pass unrecorded. It
// returns PUMP_CONTINUE in each case, so watching does not stop the message.
int SeeSortCommand(PumpMsg* msg, uintptr_t*) {
    const int command = LOWORD(msg->wParam);
    if (command >= 3050 && command <= 3053) g_sortCommand = command;
    return PUMP_CONTINUE;
}

// Prepares the controls and then asks for the options of the named section. The dialog is modal to
// the call: its scripted answer has been given by the time the book's answer comes back.
int RaiseOptions(TesNoteBook& book, SectionInstance* named) {
    if (!UtilControlsInit()) return 0;
    return book.Raise(PUMP_MSG_SECTION_OPTIONS, (LPARAM)named);
}

bool Checked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

LRESULT Selected(HWND dialog, int control) { return SendDlgItemMessageA(dialog, control, CB_GETCURSEL, 0, 0); }

void Select(HWND dialog, int control, int item) { SendDlgItemMessageA(dialog, control, CB_SETCURSEL, item, 0); }

// Sets the counters to zero and adds both watchers to this book's window. It is needed once for
// each book, after loading, and before the request whose messages are to be counted.
void Watch(TesNoteBook& book) {
    g_refreshes = 0;
    g_sortCommand = 0;
    uintptr_t words[PUMP_CALLER_WORDS] = {};
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_REFRESH_SECTION, PUMP_APPEND, words, CountRefresh, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), WM_COMMAND, PUMP_APPEND, words, SeeSortCommand, nullptr));
}

}  // namespace

TEST(NoteOptionsDialog, ShowsANewNotepadsDefaultsAndItsNameAndCancelChangesNothing) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne("Ideas");
    ASSERT_TRUE(section);
    TesScriptedDialogs dialogs;
    // The starting values are the opposite of what is expected or out of range: -9 for the
    // selections, 0 for the counts, and true for the two boxes that should be clear. A control
    // that was never read therefore fails its check.
    struct Seen {
        LRESULT order = -9, breaks = -9, layout = -9, numbering = -9;
        LRESULT orders = 0, numberings = 0, breakItems = 0, layouts = 0;
        bool title = false, categories = false, alternative = false, markers = true, turn = true;
        std::string caption;
    } seen;
    // The values are copied out while the dialog is open, since its controls are gone when the
    // checks run.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        seen.order = Selected(dialog, IDC_NOTEOPT_ORDER);
        seen.breaks = Selected(dialog, IDC_NOTEOPT_BREAK);
        seen.layout = Selected(dialog, IDC_NOTEOPT_LAYOUT);
        seen.numbering = Selected(dialog, IDC_NOTEOPT_NUMBERING);
        seen.orders = SendDlgItemMessageA(dialog, IDC_NOTEOPT_ORDER, CB_GETCOUNT, 0, 0);
        seen.numberings = SendDlgItemMessageA(dialog, IDC_NOTEOPT_NUMBERING, CB_GETCOUNT, 0, 0);
        seen.breakItems = SendDlgItemMessageA(dialog, IDC_NOTEOPT_BREAK, CB_GETCOUNT, 0, 0);
        seen.layouts = SendDlgItemMessageA(dialog, IDC_NOTEOPT_LAYOUT, CB_GETCOUNT, 0, 0);
        seen.title = Checked(dialog, IDC_NOTEOPT_TITLE);
        seen.categories = Checked(dialog, IDC_NOTEOPT_CATEGORIES);
        seen.alternative = Checked(dialog, IDC_NOTEOPT_CATEGORIES_ALT);
        seen.markers = Checked(dialog, IDC_NOTEOPT_MARKERS);
        seen.turn = Checked(dialog, IDC_NOTEOPT_TURN);
        char caption[256] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        seen.caption = caption;
    });
    Watch(book);
    EXPECT_EQ(RaiseOptions(book, section), PUMP_HANDLED) << UtilGetErrorCode();
    ASSERT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(seen.order, 0) << "Sequence";
    EXPECT_EQ(seen.breaks, 0) << "continuous";
    EXPECT_EQ(seen.layout, 0) << "contents layout 8";
    EXPECT_EQ(seen.numbering, 0);
    EXPECT_EQ(seen.orders, 4);
    EXPECT_EQ(seen.numberings, 2);
    EXPECT_EQ(seen.breakItems, 3);
    EXPECT_EQ(seen.layouts, 4);
    EXPECT_TRUE(seen.title && seen.categories && seen.alternative);
    EXPECT_FALSE(seen.markers);
    EXPECT_FALSE(seen.turn);
    EXPECT_NE(seen.caption.find("Ideas"), std::string::npos) << seen.caption;
    EXPECT_EQ(g_refreshes, 0) << "Cancel changes nothing";
    EXPECT_EQ(g_sortCommand, 0);
    // The options table is searched by the section's stored ID. Finding nothing shows that a new
    // Notepad's values are defaults and that Cancel did not save them.
    BackTable table = BackTableOpen(book.File(), SECT_NOTEPAD_OPTIONS);
    ASSERT_GT(table, 0);
    EXPECT_EQ(BackRecFind(table, 3, section->storedId, 1), 0) << "no record written";
    BackTableClose(table, 0);
}

TEST(NoteOptionsDialog, OkWritesTheControlsFollowsTheSortOrderAndRefreshesBothSections) {
    // The last two columns follow from the controls. In view, title adds 1, categories 2 and the
    // alternative 4. In preferences, the break item gives 1, 2 or 4, the layout item 8, 16, 32 or
    // 64, numbering adds 0x80, markers 0x100 and turn 0x200. The second row has break item 1,
    // layout item 2, numbering and markers: 2 + 32 + 128 + 256 = 418.
    struct Case {
        int orderItem;
        int order;
        int command;
        int breakItem, layoutItem, numbering;
        bool title, categories, alternative, markers, turn;
        WORD view;
        DWORD preferences;
    } cases[] = {
        {0, NOTE_ORDER_SEQUENCE, 3050, 0, 0, 0, true, true, true, false, false, 7, 9},  // unchanged
        {1, NOTE_ORDER_TITLE, 3051, 1, 2, 1, false, true, false, true, false, 2, 2 | 32 | 0x80 | 0x100},
        {2, NOTE_ORDER_CREATED, 3052, 2, 3, 0, true, false, false, false, true, 1, 4 | 64 | 0x200},
        {3, NOTE_ORDER_CATEGORIES, 3053, 0, 1, 0, false, false, true, true, true, 4, 1 | 16 | 0x100 | 0x200},
    };
    for (const Case& c : cases) {
        TesNoteBook book;
        SectionInstance* section = book.LoadOne();
        ASSERT_TRUE(section);
        SectionInstance* contents = NoteContentsOf(section);
        ASSERT_TRUE(contents);
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND dialog) {
            // Even an untouched OK must send its sort command and refresh both sections, as the
            // checks below apply to this case too.
            if (c.orderItem == 0) return;  // OK with the controls as they came
            Select(dialog, IDC_NOTEOPT_ORDER, c.orderItem);
            Select(dialog, IDC_NOTEOPT_BREAK, c.breakItem);
            Select(dialog, IDC_NOTEOPT_LAYOUT, c.layoutItem);
            Select(dialog, IDC_NOTEOPT_NUMBERING, c.numbering);
            CheckDlgButton(dialog, IDC_NOTEOPT_TITLE, c.title);
            CheckDlgButton(dialog, IDC_NOTEOPT_CATEGORIES, c.categories);
            CheckDlgButton(dialog, IDC_NOTEOPT_CATEGORIES_ALT, c.alternative);
            CheckDlgButton(dialog, IDC_NOTEOPT_MARKERS, c.markers);
            CheckDlgButton(dialog, IDC_NOTEOPT_TURN, c.turn);
        });
        Watch(book);
        // The Notepad is on show: the sort command reaches it.
        book.Data()->RightSection = section;
        // Asked through the contents section, as the contents page's menu does.
        EXPECT_EQ(RaiseOptions(book, c.orderItem % 2 ? contents : section), PUMP_HANDLED) << UtilGetErrorCode();
        NotepadState* state = NoteGetState(section);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->sortOrder, c.order) << "item " << c.orderItem;
        EXPECT_EQ(state->viewFlags, c.view) << "item " << c.orderItem;
        EXPECT_EQ(state->preferences, c.preferences) << "item " << c.orderItem;
        EXPECT_EQ(g_sortCommand, c.command) << "item " << c.orderItem;
        EXPECT_EQ(g_refreshes, 2) << "the contents and the pages drop their layout";
        // The index that the chosen order reads must not be left deferred, or the pages would be
        // listed from an index that is behind the table.
        EXPECT_EQ(BackIndexIsDeferred(section->sectionTable, NoteIndexOfOrder(c.order)), 0);
        // The book's pointer to the section is taken back before FreeInstances, which ends the
        // life of the instance it points to.
        book.Data()->RightSection = nullptr;
        book.FreeInstances();
        ASSERT_TRUE(book.Load());
        // Looked up again because the earlier section and state belong to the freed instances.
        // What is read here can only have come from the stored options.
        NotepadState* again = NoteGetState(book.Notepads()[0]);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->sortOrder, c.order) << "stored, item " << c.orderItem;
        EXPECT_EQ(again->viewFlags, c.view);
        EXPECT_EQ(again->preferences, c.preferences);
    }
}

TEST(NoteOptionsDialog, AnotherSectionsRequestIsPassedOn) {
    TesNoteBook book;
    book.AddSection("One");
    book.AddSection("Two");
    ASSERT_TRUE(book.Load());
    SectionInstance* second = book.Notepads()[1];
    TesScriptedDialogs dialogs;
    // It has the type of a Notepad's pages but is not one of the book's instances, so the request
    // must be matched by the instance and not by its type.
    SectionInstance other{};
    other.type = NOTE_PAGES_TYPE;
    EXPECT_EQ(RaiseOptions(book, &other), PUMP_CONTINUE);
    EXPECT_EQ(dialogs.Count(), 0u);
    dialogs.Answer(IDCANCEL);
    // Both Notepads in the book receive this request, yet the total stays at one dialog.
    EXPECT_EQ(RaiseOptions(book, second), PUMP_HANDLED);
    EXPECT_EQ(dialogs.Count(), 1u) << "one dialog, from the section named";
}

TEST(NoteOptionsDialog, TheSortCommandIsNotSentWhileAnotherSectionIsOnShow) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    // This instance exists just to be the section on show; its type is the point, as it is not a
    // Notepad's.
    SectionInstance other{};
    other.type = SECTION_TYPE_ANNIVERSARY;
    book.Data()->LeftSection = &other;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND dialog) { Select(dialog, IDC_NOTEOPT_ORDER, 2); });
    Watch(book);
    EXPECT_EQ(RaiseOptions(book, section), PUMP_HANDLED);
    // other is destroyed before book, so the book must not keep a pointer to it.
    book.Data()->LeftSection = nullptr;
    EXPECT_EQ(NoteGetState(section)->sortOrder, NOTE_ORDER_CREATED) << "the options still change";
    EXPECT_EQ(g_refreshes, 2);
    EXPECT_EQ(g_sortCommand, 0) << "the section on show does not get the Notepad's command";
}
