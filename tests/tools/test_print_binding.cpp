// The book-wide print handlers: one group on the book window, the printer set-up's block
// shared by its command and events and freed with its registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book.h"
#include "test_book_window.h"
#include "tools_doubles.h"

namespace {

// Attaches the print handlers to a book window, sends command 1015 and then six events, and checks
// from the g_tools log which handler answered each and in what order. Each handler call also logs
// a block value, which shows that the command and events 6043 and 6060 work on the same memory.
TEST(PrintBinding, EachNumberReachesItsHandlerAndTheSetUpSharesOneBlock) {
    TesBookWindow book;
    HWND window = book.Hwnd();
    g_tools.Reset();
    ASSERT_TRUE(PrintAttachBookHandlers(window));
    EXPECT_TRUE(PumpIsCommandRegistered(window, 1015));
    SendMessageA(window, WM_COMMAND, 1015, 0);
    struct Row {
        UINT message;
        const char* handler;
    } rows[] = {
        {6043, "PrintSetupHandler"},       {6060, "PrintSetupHandler"},        {5339, "PrintAttachBookCommands"},
        {6055, "PrintFrameStyleNames"},    {6056, "PrintFrameStyleNamesFree"}, {6054, "PrintFrameStyleQuery"},
    };
    for (const Row& row : rows) PumpRaiseEventEvent(window, row.message, 0, 0, nullptr, nullptr);
    // The command was sent before the events, so its handler leads the list: 1 + 6 = 7 calls,
    // matching the seven logged blocks.
    std::vector<std::string> expected = {"PrintSetupHandler"};
    for (const Row& row : rows) expected.push_back(row.handler);
    EXPECT_EQ(g_tools.ran, expected);
    ASSERT_EQ(g_tools.printBlocks.size(), 7u);
    uintptr_t block = g_tools.printBlocks[0];
    EXPECT_NE(block, 0u) << "the set-up keeps its handles in a block";
    EXPECT_EQ(g_tools.printBlocks[1], block);
    EXPECT_EQ(g_tools.printBlocks[2], block);
    EXPECT_EQ(LocalSize((HLOCAL)block), 2 * sizeof(HANDLE));
}

} // namespace
