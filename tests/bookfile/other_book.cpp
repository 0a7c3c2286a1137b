// Another book beside the test book, made and filled through the store.
#include "other_book.h"

#include <gtest/gtest.h>

#include "fake_section_kind.h"
#include "section_list.h"
#include "tsutil.h"

namespace {

// Writes one entry whose field 3 holds the table's own name, so that FirstEntry can later tell
// which table an entry came from. A failed ASSERT here returns from this helper alone; the caller
// runs on with the failure recorded.
void AddEntry(BackFile file, const char* table) {
    BackTable opened = BackTableOpen(file, table);
    ASSERT_GT(opened, 0);
    BackRecord entry = BackRecCreate(opened);
    EXPECT_TRUE(BackFieldSet(entry, 3, table, -1));
    EXPECT_TRUE(BackRecWrite(entry, 1));
    BackRecClose(entry, 0);
    BackTableClose(opened, 0);
}

} // namespace

TesOtherBook::TesOtherBook(const std::string& path) {
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    file = BackFileOpenConvert(nullptr, 0, &name, kTags, 0, nullptr, 5, 66, nullptr);
    EXPECT_GT(file, 0);
    sections = SectCreateSectionsRecord(file);
    EXPECT_GT(sections, 0);
    EXPECT_TRUE(BackRepeatInitStore(file));
}

TesOtherBook::~TesOtherBook() {
    Close();
    // Close does not touch the name's block, so it is freed here, after the book that was opened
    // through it is closed.
    if (name.block) GlobalFree(name.block);
}

void TesOtherBook::Close() {
    if (sections > 0) BackTableClose(sections, 0);
    if (file > 0) BackFileClose(file);
    // Zeroed handles make a second call harmless, which the destructor relies on after a test has
    // closed the book itself.
    sections = 0;
    file = 0;
}

void TesOtherBook::AddTable(const char* table) {
    ASSERT_TRUE(BackTableCreate(file, table, SECTION_TYPE_CALENDAR));
    BackTable opened = BackTableOpen(file, table);
    ASSERT_GT(opened, 0);
    static const BackFieldRow kFields[] = {{3, "Categories", BACK_KIND_TEXT, 60}};
    ASSERT_EQ(BackDefineFields(opened, kFields, 1), 1);
    BackTableClose(opened, 0);
    AddEntry(file, table);
}

void TesOtherBook::AddSection(const char* display, const char* table, int sequence) {
    ASSERT_TRUE(TesFakeSectionKind::WriteSection(file, sections, SECTION_TYPE_TODO, display, table, sequence));
    AddEntry(file, table);
}

BackRecord TesOtherBook::TabRow(int sequence) {
    BackRecord* rows = BackRecFindRange(sections, SECTIONS_FIELD_SEQUENCE, &sequence, &sequence, nullptr);
    BackRecord found = 0;
    // The result may be null, the pointer value -1, or a list ended by 0 in which a -1 stands for
    // a row to pass over.
    for (BackRecord* p = rows; p && p != (BackRecord*)-1 && *p && !found; ++p)
        if (*p != -1 && *(const DWORD*)BackFieldGet(*p, SECTIONS_FIELD_TYPE, nullptr) == SECTION_TYPE_DIVIDER_LEAF) {
            found = *p;
            // The extra reference keeps the row open after the list is freed, so the caller has to
            // close it. Without a match the result is 0.
            BackRecAddRef(found);
        }
    BackRecListFree(rows);
    return found;
}

std::string TesOtherBook::FirstEntry(BackFile in, const char* table) {
    BackTable opened = BackTableOpen(in, table);
    if (opened == 0 || opened == -1) {
        // A missing table is an expected answer here, so its error must not linger for the test's
        // next check.
        UtilClearError();
        return "no table";
    }
    std::string text;
    BackRecord entry = BackRecOpenAt(opened, 0, BACK_POS_FIRST);
    if (entry > 0) {
        const char* p = (const char*)BackFieldGet(entry, 3, nullptr);
        text = p ? p : "";
        BackRecClose(entry, 0);
    }
    BackTableClose(opened, 0);
    return text;
}
