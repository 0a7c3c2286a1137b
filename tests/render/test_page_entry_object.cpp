// A page instance's divider leaf is the nearest leaf towards the front; covers have none.
#include <gtest/gtest.h>

#include <vector>

#include "framework/section_instance.h"
#include "render/render.h"

TEST(PageEntryObject, TheNearestLeafTowardsTheFrontAndNoneForCoversOrBeforeTheFirstLeaf) {
    // front cover, a stray page, leaf A, 258, 256, leaf B, 768, back cover
    const struct {
        DWORD type;
        BOOL leaf;
    } rows[] = {
        { SECTION_TYPE_FRONT_COVER, FALSE }, { 1024, FALSE }, { SECTION_TYPE_DIVIDER_LEAF, TRUE }, { 258, FALSE },
        { 256, FALSE }, { SECTION_TYPE_DIVIDER_LEAF, TRUE }, { 768, FALSE }, { SECTION_TYPE_BACK_COVER, FALSE },
    };
    std::vector<SectionInstance> book(sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < book.size(); ++i) {
        book[i].type = rows[i].type;
        book[i].leafWord = rows[i].leaf;
        book[i].prev = i ? &book[i - 1] : nullptr;
        book[i].next = i + 1 < book.size() ? &book[i + 1] : nullptr;
    }
    const struct {
        size_t instance;
        int expected; // index of the leaf, -1 none
    } cases[] = {
        { 0, -1 }, { 1, -1 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 5 }, { 6, 5 }, { 7, -1 },
    };
    for (const auto& c : cases) {
        SectionInstance* want = c.expected < 0 ? nullptr : &book[(size_t)c.expected];
        EXPECT_EQ(PageGetEntryObject(nullptr, &book[c.instance]), want) << "instance " << c.instance;
    }
    EXPECT_EQ(PageGetEntryObject(nullptr, nullptr), nullptr);
}
