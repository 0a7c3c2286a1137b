// Two Address sections name their entries alike when their first twenty field labels are the
// same: a drop between them then asks nothing.
#include <string.h>

#include <string>
#include <vector>

#include "../address/address_fixture.h"
#include "section_class.h"

namespace {

// The section's labels with label n replaced, as a new locked list.
HGLOBAL Relabelled(HGLOBAL list, int n, const char* text) {
    std::string packed;
    for (int i = 0;; ++i) {
        const char* label = AddrLabelNth(list, i);
        if (!label || !*label) break;
        packed += (i == n ? std::string(text) : std::string(label)) + '\0';
    }
    packed += '\0';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
    memcpy(GlobalLock(block), packed.data(), packed.size());
    return block;
}

class SameNamesTest : public AddressBookTest {};

}  // namespace

TEST_F(SameNamesTest, SectionsWithTheSameFirstTwentyLabelsNameEntriesAlike) {
    SectionInstance* a = AddSection("Friends");
    SectionInstance* b = AddSection("Work");
    ASSERT_TRUE(View(a) && View(b));
    EXPECT_TRUE(AddrIsSameEntryName(a, b));
    const struct {
        int label;
        bool same;
    } cases[] = {{0, false}, {19, false}, {20, true}, {26, true}};
    HGLOBAL original = View(b)->fieldLabels;
    for (const auto& c : cases) {
        View(b)->fieldLabels = Relabelled(original, c.label, "Renamed");
        EXPECT_EQ(AddrIsSameEntryName(a, b) != FALSE, c.same) << "label " << c.label;
        EXPECT_EQ(AddrIsSameEntryName(b, a) != FALSE, c.same) << "label " << c.label;
        GlobalUnlock(View(b)->fieldLabels);
        GlobalFree(View(b)->fieldLabels);
    }
    View(b)->fieldLabels = original;
    EXPECT_FALSE(AddrIsSameEntryName(a, nullptr));
}
