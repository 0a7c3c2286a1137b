// The divider leaf kind on a real framework window: its class record, heads started from
// a real book's tab rows, their leaf data and the class going with the window.
#include <gtest/gtest.h>

#include <string>

#include "entry.h"
#include "entry/section_leaf.h"
#include "section_instance.h"
#include "fake_section_kind.h"
#include "section_kinds.h"
#include "sectlist_fixture.h"

namespace {

TEST(SectionLeafKind, TabRowsStartAsHeadsWithLeafDataAndTheirSectionNamed) {
    TesSectBook book;
    ASSERT_TRUE(SectTabInitClass(book.Hwnd()));
    SectionClass* leafClass = book.Data()->SectionClasses;
    ASSERT_NE(leafClass, nullptr);
    EXPECT_EQ(leafClass->tag, SECTION_CLASS_TAG);
    EXPECT_EQ(leafClass->type, kLeaf);
    EXPECT_EQ(leafClass->next, nullptr);

    // The section rows' kind is the fake; the tab rows are the leaf kind's own.
    TesFakeSectionKind kind(book.Hwnd(), kKind, "Fake", false);
    book.AddCovers();
    book.AddRow(kLeaf, "A", 3, 130);
    book.AddTable("ATable");
    book.AddRow(kKind, "ATable", 3);
    book.AddRow(kLeaf, "Attached", 5, 130 | 0x4);
    book.AddTable("BTable");
    book.AddRow(kKind, "BTable", 5);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE)) << UtilGetErrorCode();

    std::vector<SectionInstance*> list = book.Instances();
    ASSERT_EQ(list.size(), 6u);
    for (int i : {1, 3}) {
        SectionInstance* head = list[i];
        EXPECT_TRUE(head->leafWord) << i;
        EXPECT_EQ(head->pageCount, 2) << i;
        EXPECT_EQ(head->sectionClass, leafClass) << i;
        auto* leaf = (SectionLeafData*)head->ownerData;
        ASSERT_NE(leaf, nullptr) << i;
        EXPECT_EQ(leaf->section, list[i + 1]) << i;
        EXPECT_EQ(leaf->sectionClass, kind.Class()) << i;
    }
    // Covers and section rows are not heads.
    for (int i : {0, 2, 4, 5}) EXPECT_FALSE(list[i]->leafWord) << i;
    EXPECT_EQ(list[2]->ownerData, nullptr);

    // A rebuild starts the heads again and keeps their data.
    void* kept = list[1]->ownerData;
    SectRebuildBookView(book.Hwnd());
    EXPECT_EQ(list[1]->ownerData, kept);
    EXPECT_TRUE(list[1]->leafWord);

    // 5455 lets go of the leaf data; a second one does nothing.
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_GONE, 0, (LPARAM)list[1], nullptr, nullptr);
    EXPECT_EQ(list[1]->ownerData, nullptr);
    EXPECT_NE(PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_SECTION_GONE, 0, (LPARAM)list[1], nullptr, nullptr), 0);
}

TEST(SectionLeafKind, TheClassGoesWhenTheWindowCloses) {
    TesSectBook book;
    ASSERT_TRUE(SectTabInitClass(book.Hwnd()));
    ASSERT_NE(book.Data()->SectionClasses, nullptr);
    PumpRaiseEventEvent(book.Hwnd(), PUMP_MSG_CLOSING, 0, 0, nullptr, nullptr);
    EXPECT_EQ(book.Data()->SectionClasses, nullptr);
}

TEST(SectionLeafKind, AWindowWithoutDataFailsAndRegistersNothing) {
    HWND plain = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(SectTabInitClass(plain));
    UtilClearError();
    DestroyWindow(plain);
}

HLOCAL RefuseAlloc(UINT, SIZE_T) { return nullptr; }

TEST(SectionLeafKind, ARefusedStateReportsTheEightWordsOfTheShippedLayoutOnEveryBuild) {
    SectionInstance leaf{};
    leaf.type = SECTION_TYPE_DIVIDER_LEAF;
    SectTabSetStateAllocator(RefuseAlloc);
    PumpMsg msg{};
    msg.message = PUMP_MSG_INSTANCE_START;
    msg.lParam = (LPARAM)&leaf;
    const int answer = SectTabAllocState(&msg, nullptr);
    SectTabSetStateAllocator(nullptr);
    EXPECT_EQ(answer, PUMP_FAIL);
    EXPECT_EQ(leaf.ownerData, nullptr);
    ASSERT_EQ(UtilGetErrorCode(), 3);
    const std::string text = UtilGetError()->m_text;
    EXPECT_NE(text.find(" 32 bytes"), std::string::npos) << text;
    UtilClearError();
    // Local memory again: the state comes, zeroed.
    ASSERT_EQ(SectTabAllocState(&msg, nullptr), PUMP_CONTINUE);
    ASSERT_NE(leaf.ownerData, nullptr);
    EXPECT_EQ(((SectionLeafData*)leaf.ownerData)->busy, FALSE);
    msg.message = PUMP_MSG_SECTION_GONE;
    EXPECT_EQ(SectTabFreeState(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(leaf.ownerData, nullptr);
}

} // namespace
