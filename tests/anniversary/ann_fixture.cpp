// The book window and book of the Anniversary tests.
#include "ann_fixture.h"

#include <stdio.h>
#include <string.h>

#include "sections/sect_options.h"

// Adds a section under the given name, then loads the book. The answer is the first instance of
// the kind, so in a book that already has such sections it need not be the one just added. A
// failed load or an empty list gives null, which callers check before using the result.
SectionInstance* TesAnnBook::LoadOne(const char* name) {
    AddSection(name);
    if (!Load()) return nullptr;
    std::vector<SectionInstance*> all = Anniversaries();
    return all.empty() ? nullptr : all[0];
}

// The expectations here don't stop the function, so a failed step still hands back whatever
// BackRecCreate gave; callers check for a value above 0. The write is ended before the record is
// returned, and the record stays open until the caller closes it.
BackRecord TesAnnBook::Add(SectionInstance* section, const char* subject, const TesDateTime& date, bool yearly) {
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord entry = BackRecCreate(table);
    EXPECT_GT(entry, 0);
    EXPECT_TRUE(BackFieldSetText(entry, ANN_F_SUBJECT, 0, subject, -1));
    EXPECT_TRUE(AnnWriteDateFields(entry, date, yearly)) << UtilGetErrorCode();
    EXPECT_TRUE(BackRecWrite(entry, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return entry;
}

void TesAnnBook::Put(SectionInstance* section, const char* subject, const TesDateTime& date, bool yearly) {
    BackRecord entry = Add(section, subject, date, yearly);
    if (entry > 0) BackRecClose(entry, 0);
}

// Field 3 ties the row to its section through storedId, so the section must already be loaded. An
// instance loaded earlier keeps its state: free the instances and load again to see the new
// options.
void TesAnnBook::WriteOptions(SectionInstance* section, int16_t view, DWORD display, DWORD layout,
                              COLORREF colour) {
    ASSERT_TRUE(SectEnsureAnniversaryOptions(File()));
    BackTable table = BackTableOpen(File(), SECT_ANNIVERSARY_OPTIONS);
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(BackFieldSet(row, 3, section->storedId, 1));
    EXPECT_TRUE(BackFieldSet(row, 4, &view, 1));
    EXPECT_TRUE(BackFieldSet(row, 5, &display, 1));
    EXPECT_TRUE(BackFieldSet(row, 6, &layout, 1));
    EXPECT_TRUE(BackFieldSet(row, 7, &colour, 1));
    EXPECT_TRUE(BackRecWrite(row, 1)) << UtilGetErrorCode();
    BackRecClose(row, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    BackTableClose(table, 0);
}

int TesAnnBook::Raise(UINT message, LPARAM lParam, WPARAM wParam, PumpMsg* out) {
    return PumpRaiseEventEvent(Hwnd(), message, wParam, lParam, nullptr, out);
}

std::string TesAnnSubject(BackRecord record) {
    const char* text = BackFieldGetText(record, ANN_F_SUBJECT, 0);
    return text ? text : "";
}

uint32_t TesAnnKey(BackRecord record) {
    // The key stays 0 when the record has no value in the field.
    uint32_t key = 0;
    if (const void* value = BackFieldGet(record, ANN_F_KEY, nullptr)) memcpy(&key, value, sizeof key);
    return key;
}

TesDateTime TesAnnDate(BackRecord record, int field) {
    TesDateTime d{};
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&d, value, sizeof d);
    return d;
}

std::string TesAnnStamp(const TesDateTime& d) {
    char text[40];
    // The full stamp takes 19 characters and a terminator, as in "1990-06-02 00:00:00", so 40
    // bytes leave room to spare.
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}
