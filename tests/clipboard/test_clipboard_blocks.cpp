// The program's own entry format and the joined texts as blocks, without a window: the header
// and item layout, groups by their flags, texts joined by CR LF with one zero, no rendition at
// all as an empty text, and private blocks whose counts or sizes do not fit refused.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "entry/clipboard_private.h"
#include "entry/entry_handlers.h"
#include "util_error.h"

namespace {

HGLOBAL BlockOf(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (bytes.size()) memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// A collector holding renditions of the given bytes, in order, freed with it.
struct Collected {
    ClipboardCollector collector{};
    Collected(UINT format, intptr_t start, const std::vector<std::string>& renditions) {
        collector = {format, start, 0, -1, nullptr, 0};
        for (const std::string& r : renditions) {
            auto* node = (ClipboardRendition*)LocalAlloc(LPTR, sizeof(ClipboardRendition));
            node->group = 1;
            node->size = r.size();
            node->block = BlockOf(r);
            EXPECT_EQ(EntryListInsertAfter(&collector.list, nullptr, node), 1);
            collector.count += 1;
            collector.total += (intptr_t)r.size();
        }
    }
    ~Collected() { EXPECT_TRUE(ClipboardFreeRenditions(&collector)); }
};

std::string Bytes(HGLOBAL block) {
    if (!block) return std::string();
    const char* p = (const char*)GlobalLock(block);
    std::string out(p, GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

std::string Word(uint32_t v) { return std::string((const char*)&v, 4); }

// An item: 20-byte header (two unused words, flag, size, an unused word) and its data.
std::string Item(uint32_t flag, const std::string& data, uint32_t size = 0xFFFFFFFF) {
    return Word(0) + Word(0) + Word(flag) + Word(size == 0xFFFFFFFF ? (uint32_t)data.size() : size) + Word(0) + data;
}

}  // namespace

TEST(ClipboardBlocks, TextsAreJoinedByCarriageReturnAndLineFeedWithOneFinalZero) {
    const struct {
        const char* what;
        std::vector<std::string> renditions;
        std::string text;
    } rows[] = {
        {"three texts", {std::string("first\0", 6), std::string("second\0", 7), std::string("third\0", 6)},
         "first\r\nsecond\r\nthird"},
        {"one text", {std::string("only\0", 5)}, "only"},
        {"a writer's text without its zero", {"abc", std::string("de\0", 3)}, "abc\r\nde"},
        {"no rendition at all", {}, ""},
    };
    for (const auto& row : rows) {
        Collected c(CF_TEXT, 1, row.renditions);
        UtilClearError();
        std::string block = Bytes(ClipboardBuildTextBlock(&c.collector));
        ASSERT_FALSE(block.empty()) << row.what << ": a block, even for no text";
        EXPECT_EQ(std::string(block.c_str()), row.text) << row.what;
        EXPECT_EQ(block[row.text.size()], '\0') << row.what;
        EXPECT_EQ(block.find_first_not_of('\0', row.text.size()), std::string::npos) << row.what << ": one zero, then nothing";
        EXPECT_FALSE(UtilIsErrorPending()) << row.what;
    }
    // A calendar object format starts its total at 0: with no rendition the room would be
    // negative; the text is empty instead.
    Collected none(RegisterClipboardFormatA("+//ISBN 1-887687-00-9::versit::PDI//vCalendar"), 0, {});
    std::string block = Bytes(ClipboardBuildTextBlock(&none.collector));
    ASSERT_EQ(block.size() >= 1, true);
    EXPECT_EQ(block[0], '\0');
    UtilClearError();
}

TEST(ClipboardBlocks, APrivateBlockHasItsHeaderAndTwentyByteItemHeadersAndReadsBack) {
    Collected c(RegisterClipboardFormatA("Kelva Tessarine 6.0"), 0, {"TSR1aaaa", "TSR1bbbbbb"});
    std::string block = Bytes(ClipboardBuildPrivateBlock(&c.collector, 256, 2));
    ASSERT_GE(block.size(), 12u + 2 * 20 + 8 + 10);
    const auto* w = (const uint32_t*)block.data();
    EXPECT_EQ(w[0], 2u);
    EXPECT_EQ(w[1], 256u);
    EXPECT_EQ(w[2], 2u);
    EXPECT_EQ(block.substr(12, 20), Item(1, "").substr(0, 12) + Word(8) + Word(0));
    EXPECT_EQ(block.substr(32, 8), "TSR1aaaa");
    EXPECT_EQ(block.substr(40, 20), Word(0) + Word(0) + Word(1) + Word(10) + Word(0));
    EXPECT_EQ(block.substr(60, 10), "TSR1bbbbbb");
    std::vector<ClipboardItem> items;
    ASSERT_TRUE(ClipboardParsePrivateBlock((const BYTE*)block.data(), block.size(), &items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].offset, 32u);
    EXPECT_EQ(items[0].size, 8u);
    EXPECT_EQ(items[1].offset, 60u);
    EXPECT_EQ(items[1].group, 1u);
}

TEST(ClipboardBlocks, ItemsGiveTheirGroupFlagsInOrder) {
    std::string block = Word(3) + Word(256) + Word(2) + Item(1, "aa") + Item(0, "bbb") + Item(1, "c");
    std::vector<ClipboardItem> items;
    ASSERT_TRUE(ClipboardParsePrivateBlock((const BYTE*)block.data(), block.size(), &items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].group, 1u);
    EXPECT_EQ(items[1].group, 0u);
    EXPECT_EQ(items[2].group, 1u);
    EXPECT_EQ(block.substr(items[1].offset, items[1].size), "bbb");
}

// Any program can put a block of this format: counts and sizes that do not fit are error 1.
TEST(ClipboardBlocks, BlocksWhoseCountsOrSizesDoNotFitAreErrorOne) {
    const struct {
        const char* what;
        std::string block;
    } rows[] = {
        {"shorter than its header", Word(1) + Word(256)},
        {"a count far beyond the block", Word(0x7FFFFFFF) + Word(256) + Word(1) + Item(1, "aa")},
        {"a count one more than its items", Word(2) + Word(256) + Word(1) + Item(1, "aa")},
        {"an item header cut short", Word(1) + Word(256) + Word(1) + Word(0) + Word(0) + Word(1)},
        {"a size past the end", Word(1) + Word(256) + Word(1) + Item(1, "aa", 3)},
        {"a size that wraps round", Word(1) + Word(256) + Word(1) + Item(1, "aa", 0xFFFFFFF0u)},
    };
    for (const auto& row : rows) {
        std::vector<ClipboardItem> items;
        UtilClearError();
        UtilTrap trap(1);
        EXPECT_FALSE(ClipboardParsePrivateBlock((const BYTE*)row.block.data(), row.block.size(), &items)) << row.what;
        EXPECT_EQ(trap.Hits(), 1) << row.what;
        EXPECT_TRUE(items.empty()) << row.what;
        UtilClearError();
    }
}
