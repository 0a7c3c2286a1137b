// The book window and book of the Calls tests.
#include "calls_fixture.h"

#include <string.h>

#include "sections/sect_create.h"
#include "sections/sect_options.h"

namespace {

// Fits the Calls section's creator to the signature the book fixture expects, dropping the last
// argument. TesCallBook hands it to its base along with the class initialiser and section type.
// Tests then add calls and option rows directly through the table functions, each within its own
// write.
BOOL CreateCalls(HWND window, BackFile file, BackTable sections, const char* tableName, const char* sectionName,
                 int* sequence, BYTE* tabId, BYTE*) {
    return SectCreateCallsSection(window, file, sections, tableName, sectionName, sequence, tabId);
}

// Null leaves the field absent, while an empty string is still written, so a test can tell the two
// apart.
void SetText(BackRecord record, int field, const char* text) {
    if (text) {
        EXPECT_TRUE(BackFieldSetText(record, field, 0, text, -1)) << field;
    }
}

}  // namespace

// An id with no string gives an empty result, and a text over 511 characters is cut.
std::string TesLoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Hour and minute are narrowed to a byte unchecked: 256 would become 0.
TesDateTime TesAt(int year, int month, int day, int hour, int minute) {
    TesDateTime d = TesDay(year, month, day);
    d.hour = (uint8_t)hour;
    d.minute = (uint8_t)minute;
    return d;
}

// An absent field gives the cleared date of UtilClearDateTime, which a test can compare against.
TesDateTime TesCallDate(BackRecord call, int field) {
    TesDateTime d{};
    const void* value = BackFieldGet(call, field, nullptr);
    if (value) {
        memcpy(&d, value, sizeof d);
    } else {
        UtilClearDateTime(&d);
    }
    return d;
}

TesCallBook::TesCallBook(bool start) : TesKindBook(CallSectionClassInit, CreateCalls, CALL_SECTION_TYPE, start) {}

SectionInstance* TesCallBook::First() const {
    std::vector<SectionInstance*> all = Calls();
    return all.empty() ? nullptr : all[0];
}

// Only sets fields; the caller writes the record. The end is the start plus the call's minutes, so
// 9:50 with 20 minutes ends at 10:10, and 0 minutes makes both equal.
void TesCallBook::FillCall(BackRecord record, const TesCall& call) {
    TesDateTime end = call.start;
    UtilAddToDateTime(&end, 0, 0, 0, 0, call.minutes, 0, 0);
    const int32_t completed = call.completed;
    EXPECT_TRUE(BackFieldSet(record, CALL_FIELD_START, &call.start, 1));
    EXPECT_TRUE(BackFieldSet(record, CALL_FIELD_END, &end, 1));
    EXPECT_TRUE(BackFieldSet(record, CALL_FIELD_COMPLETED, &completed, 1));
    SetText(record, CALL_FIELD_FIRST_NAME, call.first);
    SetText(record, CALL_FIELD_LAST_NAME, call.last);
    SetText(record, CALL_FIELD_COMPANY, call.company);
    SetText(record, CALL_FIELD_NUMBER, call.number);
    SetText(record, CALL_FIELD_NOTE, call.note);
    SetText(record, CALL_FIELD_STATUS, call.status);
    SetText(record, CALL_FIELD_COST_CODE, call.costCode);
    SetText(record, CALL_FIELD_COST_RATE, call.cost);
    if (call.categories) {
        std::string list(call.categories);
        // The list ends in two zero bytes that count towards its size: "Work" is stored as 6
        // bytes.
        list.append(2, '\0');
        EXPECT_TRUE(BackFieldSet(record, CALL_FIELD_CATEGORIES, list.data(), (int)list.size()));
    }
}

// The record comes back open, and the caller closes it. Failed steps are reported without
// stopping, so check the handle if later steps depend on it.
BackRecord TesCallBook::AddCall(SectionInstance* section, const TesCall& call) {
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord record = BackRecCreate(table);
    EXPECT_GT(record, 0);
    FillCall(record, call);
    EXPECT_TRUE(BackRecWrite(record, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return record;
}

// Adds a new row on each call without looking for one the section already has. A failed ASSERT
// leaves only this function, and the calling test runs on.
void TesCallBook::WriteOptionsRecord(SectionInstance* section, const std::vector<OptionValue>& values,
                                     const std::string& statuses) {
    BackTable table = BackTableOpen(File(), SECT_CALLS_OPTIONS);
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(BackFieldSet(row, CALL_OPT_SECTION_ID, section->storedId, 1));
    for (const OptionValue& v : values) EXPECT_TRUE(BackFieldSet(row, v.field, &v.value, 1)) << v.field;
    // Empty statuses leave the field absent. Otherwise the bytes go in as given, zeros included,
    // so the caller supplies the terminators.
    if (!statuses.empty()) {
        EXPECT_TRUE(BackFieldSet(row, CALL_OPT_EXTRA_STATUSES, statuses.data(), (int)statuses.size()));
    }
    EXPECT_TRUE(BackRecWrite(row, 1)) << UtilGetErrorCode();
    BackRecClose(row, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    BackTableClose(table, 0);
}
