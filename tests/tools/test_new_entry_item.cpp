// The new-entry item 4001 follows the current section: its text, and its command bound to
// the section until the sections on show change.
#include <gtest/gtest.h>

#include <string.h>

#include "app_res.h"
#include "book_handlers.h"
#include "spread_fixture.h"
#include "tools_doubles.h"

namespace {

// Checks that BookUpdateNewEntryItem writes the text of menu item 4001 and binds its command to
// the current section, and that the end of a section change removes the binding. AnswerEntryText
// answers text requests of kind 5 with "Thing" and lets other kinds pass, which gives the test a
// word to look for in the menu. RightSection decides the current section, so it is set before each
// update.
int AnswerEntryText(PumpMsg* msg, uintptr_t*) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (request->kind != 5) return PUMP_CONTINUE;
    lstrcpynA(request->buffer, "Thing", (int)request->size);
    return PUMP_HANDLED;
}

TEST(NewEntryItem, CommandFourThousandOneIsBoundToTheCurrentSectionUntilTheSectionsChange) {
    TesSpreadBook book({{"A", 3}});
    HWND window = book.Hwnd();
    g_tools.Reset();
    HMENU bar = LoadMenuA(UtilGetResourceModule(), MAKEINTRESOURCEA(IDM_MAIN));
    SetMenu(window, bar);
    PumpAddEventEvent(window, PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, nullptr, AnswerEntryText, nullptr);
    book.Data()->RightSection = book.Pages(0);
    ASSERT_EQ(BookGetCurrentSection(window), book.Pages(0));
    ASSERT_GE(BackFileGetAccess(book.Data()->BookFile), 3) << "a book the user may write";
    EXPECT_FALSE(PumpIsCommandRegistered(window, 4001));

    ASSERT_EQ(BookUpdateNewEntryItem(window), 1);
    char text[100] = "";
    GetMenuStringA(bar, 4001, text, sizeof text, MF_BYCOMMAND);
    EXPECT_NE(strstr(text, "Thing"), nullptr) << text;
    ASSERT_TRUE(PumpIsCommandRegistered(window, 4001));
    SendMessageA(window, WM_COMMAND, 4001, 0);
    EXPECT_EQ(g_tools.newEntrySections, std::vector<void*>{book.Pages(0)}) << "the new entry goes to that section";

    PumpRaiseEventEvent(window, PUMP_MSG_SECTIONS_END, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(PumpIsCommandRegistered(window, 4001)) << "the binding ends with the next change of sections";

    // Without a current section nothing is bound.
    book.Data()->RightSection = nullptr;
    // The update returns 1 here too, so its result does not tell whether a command was bound; the
    // registration does.
    ASSERT_EQ(BookUpdateNewEntryItem(window), 1);
    EXPECT_FALSE(PumpIsCommandRegistered(window, 4001));
    SetMenu(window, nullptr);
    DestroyMenu(bar);
}

} // namespace
