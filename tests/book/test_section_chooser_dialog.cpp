// The section chooser dialog on a real window, answered by script: the sections fill its
// list, OK turns to the chosen one, Cancel leaves the book, today mode keeps only the
// sections that show dates, and a list that cannot be filled ends the dialog with -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_handlers.h"
#include "dialogs.h"
#include "section_class.h"
#include "spread_fixture.h"
#include "util_error.h"

namespace {

// Stands in for the sections' list filler (5344): every divider leaf by name; the covers
// when asked; fails when told to.
struct ListFiller {
    TesSpreadBook* book;
    bool fail = false;
    int filled = 0;
    // The registered caller words carry the struct's address in data[0]. A filler told to fail
    // returns before it touches the list or the count.
    static int Fill(PumpMsg* msg, uintptr_t* data) {
        ListFiller* self = (ListFiller*)data[0];
        if (self->fail) return PUMP_FAIL;
        SectionListRequest* request = (SectionListRequest*)msg->lParam;
        ++self->filled;
        for (SectionInstance* walk = self->book->Front(); walk; walk = walk->next) {
            bool cover = walk == self->book->Front() || walk == self->book->Back();
            // Sections with no leaf word are passed over unless they are covers and covers were
            // asked for. With A and B the full list is front, leaf:A, leaf:B, back; without covers
            // it is leaf:A, leaf:B.
            if (!(walk->leafWord || (cover && request->includeCovers))) continue;
            LRESULT i = SendMessageA(request->control, LB_ADDSTRING, 0, (LPARAM)self->book->Name(walk).c_str());
            // The section pointer goes on the row index that LB_ADDSTRING returned, because a
            // sorted list box may insert the text anywhere.
            SendMessageA(request->control, LB_SETITEMDATA, (WPARAM)i, (LPARAM)walk);
        }
        return PUMP_CONTINUE;
    }
};

// The list's item texts, read while the dialog is up.
std::vector<std::string> ListTexts(HWND dialog) {
    std::vector<std::string> texts;
    HWND list = GetDlgItem(dialog, 102);
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        // LB_GETTEXT takes no buffer length, so a section name must fit in 99 characters plus the
        // terminator.
        char text[100] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

// Calls the handler directly with no caller words and hands back its own return code, so tests can
// tell PUMP_HANDLED from PUMP_FAIL.
int RunCommandHandler(HWND window, int (*command)(PumpMsg*, uintptr_t*)) {
    PumpMsg msg = PumpMsg();
    msg.window = window;
    msg.message = WM_COMMAND;
    return command(&msg, nullptr);
}

TEST(SectionChooserDialog, OkTurnsToTheChosenSectionAndCancelLeavesTheBook) {
    TesSpreadBook book({{"A", 2}, {"B", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    // Starts on A's leaf, giving the Cancel check a known spread to compare with.
    ASSERT_EQ(BookTurnTo(window, 0x2008, book.Pages(0), 0, 1), 1);
    ListFiller filler{&book};
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&filler};
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_LIST_SECTIONS, PUMP_FRONT, words, ListFiller::Fill, nullptr));

    TesScriptedDialogs dialogs;
    std::vector<std::string> seen;
    // The texts are copied out inside the script because the list box is gone once the dialog
    // ends.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) { seen = ListTexts(dialog); });
    EXPECT_EQ(RunCommandHandler(window, BookTurnToSectionDialog), PUMP_HANDLED);
    EXPECT_EQ(seen, std::vector<std::string>({"front", "leaf:A", "leaf:B", "back"})) << "turn mode lists the covers";
    EXPECT_EQ(book.Spread(), "leaf:A 1 | A 0");

    // Rows count from 0 in the order checked above: front 0, leaf:A 1, leaf:B 2, back 3. Row 2
    // therefore opens B at its leaf, and row 3 below opens the back cover.
    dialogs.Answer(IDOK, [](HWND dialog) { SendDlgItemMessageA(dialog, 102, LB_SETCURSEL, 2, 0); });
    EXPECT_EQ(RunCommandHandler(window, BookTurnToSectionDialog), PUMP_HANDLED);
    EXPECT_EQ(book.Spread(), "leaf:B 1 | B 0");
    dialogs.Answer(IDOK, [](HWND dialog) { SendDlgItemMessageA(dialog, 102, LB_SETCURSEL, 3, 0); });
    EXPECT_EQ(RunCommandHandler(window, BookTurnToSectionDialog), PUMP_HANDLED);
    EXPECT_EQ(book.Spread(), "back 1 | none 0");
    EXPECT_EQ(dialogs.Count(), 3u);
}

TEST(SectionChooserDialog, TodayModeKeepsOnlySectionsThatShowDates) {
    TesSpreadBook book({{"A", 2}, {"B", 2}});
    book.LayOut();
    HWND window = book.Hwnd();
    ListFiller filler{&book};
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&filler};
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_LIST_SECTIONS, PUMP_FRONT, words, ListFiller::Fill, nullptr));
    // Only B shows dates.
    static SectionInstance* datesIn = nullptr;
    // The handler lambda captures nothing so that it can convert to a plain function pointer,
    // hence the static. It is assigned apart from its initialiser, which runs only once per
    // process.
    datesIn = book.Pages(1);
    auto jumpKind = [](PumpMsg* msg, uintptr_t*) -> int {
        // The match is on B's pages section, although the list row shows B's leaf. Other sections
        // keep the result they came with.
        if ((SectionInstance*)msg->lParam == datesIn) msg->result = 3;
        return PUMP_CONTINUE;
    };
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_JUMP_KIND, PUMP_FRONT, nullptr, jumpKind, nullptr));
    static std::vector<SectionInstance*> jumps;
    // The static vector outlives the test body, so a repeated run must start by emptying it.
    jumps.clear();
    auto jump = [](PumpMsg* msg, uintptr_t*) -> int {
        jumps.push_back(((TypeAheadJump*)msg->lParam)->section);
        // Records the target and reports the jump as handled; the test checks which section was
        // asked for, not a turn of the book.
        return PUMP_HANDLED;
    };
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_JUMP, PUMP_FRONT, nullptr, jump, nullptr));

    TesScriptedDialogs dialogs;
    std::vector<std::string> seen;
    dialogs.Answer(IDOK, [&](HWND dialog) {
        seen = ListTexts(dialog);
        // With A and the covers dropped, row 0 is B's leaf. The jump recorded from it must name
        // B's pages section.
        SendDlgItemMessageA(dialog, 102, LB_SETCURSEL, 0, 0);
    });
    EXPECT_EQ(RunCommandHandler(window, BookTodayChooserCommand), PUMP_HANDLED);
    EXPECT_EQ(seen, std::vector<std::string>({"leaf:B"}));
    EXPECT_EQ(jumps, std::vector<SectionInstance*>({book.Pages(1)}));
}

TEST(SectionChooserDialog, AListThatCannotBeFilledEndsTheDialogAsAFailure) {
    TesSpreadBook book({{"A", 2}});
    HWND window = book.Hwnd();
    ListFiller filler{&book};
    filler.fail = true;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&filler};
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_LIST_SECTIONS, PUMP_FRONT, words, ListFiller::Fill, nullptr));
    // No answer is scripted, since the dialog is expected to end by itself when its list cannot be
    // filled.
    TesScriptedDialogs dialogs;
    EXPECT_EQ(RunCommandHandler(window, BookTurnToSectionDialog), PUMP_FAIL);
    // The pending error is not tied to this book, so it is cleared to keep it out of later tests.
    UtilClearError();
}

} // namespace
