// The book window and book of the To Do tests.
#include "todo_fixture.h"

#include "bookfile/section_list.h"
#include "sections/sect_create.h"
#include "sections/sect_options.h"

// Builds the marker dates and stored rows the To Do tests begin from. AddTask and
// WriteOptionsRecord both create, fill and write a record between BackTableBeginWrite and
// BackTableEndWrite. AddTask leaves its record open and returns it, while WriteOptionsRecord
// closes its row and the table it opened.
TesDateTime TesNoDate() {
    TesDateTime d{};
    UtilClearDateTime(&d);
    return d;
}

TesDateTime TesTodayMarker() {
    TesDateTime d{};
    UtilSetToday(&d);
    return d;
}

// A field without a value reads as -12345, so comparing it with an expected status such as 0 fails
// instead of passing by accident.
int32_t TesTaskInt(BackRecord task, int field) {
    const void* value = BackFieldGet(task, field, nullptr);
    return value ? *(const int32_t*)value : -12345;
}

SectionInstance* TesTodoBook::First() const {
    std::vector<SectionInstance*> all = Todos();
    return all.empty() ? nullptr : all[0];
}

BackRecord TesTodoBook::AddTask(SectionInstance* section, const char* text, const TesDateTime& start,
                                const TesDateTime& due, int status, int priority) {
    BackTable table = section->sectionTable;
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord task = BackRecCreate(table);
    // Google Test's ASSERT macros need a void function; this one returns the record, so a bad id
    // is reported and the code runs on.
    EXPECT_GT(task, 0);
    const TesDateTime completion = TesTodayMarker();
    const int32_t s = status, p = priority;
    EXPECT_TRUE(BackFieldSetText(task, TODO_FIELD_SUBJECT, 0, text, -1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_START, &start, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_DUE, &due, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_COMPLETION, &completion, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_STATUS, &s, 1));
    EXPECT_TRUE(BackFieldSet(task, TODO_FIELD_PRIORITY, &p, 1));
    EXPECT_TRUE(BackRecWrite(task, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return task;
}

void TesTodoBook::WriteOptionsRecord(SectionInstance* section, const std::vector<OptionValue>& values) {
    BackTable table = BackTableOpen(File(), SECT_TODO_OPTIONS);
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(BackFieldSet(row, TODO_OPT_SECTION_ID, section->storedId, 1));
    for (const OptionValue& v : values) {
        // The setter gets a bare address and no byte size, so the variable must be as wide as the
        // field. Narrowing keeps the low 16 bits: 3 stays 3, 70000 would become 4464.
        if (v.field == TODO_OPT_PRIORITY_AS) {
            const int16_t w = (int16_t)v.value;
            EXPECT_TRUE(BackFieldSet(row, v.field, &w, 1)) << v.field;
        } else {
            EXPECT_TRUE(BackFieldSet(row, v.field, &v.value, 1)) << v.field;
        }
    }
    EXPECT_TRUE(BackRecWrite(row, 1)) << UtilGetErrorCode();
    BackRecClose(row, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    BackTableClose(table, 0);
}
