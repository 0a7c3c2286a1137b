// The book window and book of the To Do tests.
#include "todo_fixture.h"

#include "bookfile/section_list.h"
#include "sections/sect_create.h"
#include "sections/sect_options.h"

namespace {

const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};

}  // namespace

TesDateTime TesDay(int year, int month, int day) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    return d;
}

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

int32_t TesTaskInt(BackRecord task, int field) {
    const void* value = BackFieldGet(task, field, nullptr);
    return value ? *(const int32_t*)value : -12345;
}

TesTodoBook::TesTodoBook(bool start) {
    AppData* data = m_window.Data();
    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Book.TS6");
    EXPECT_TRUE(PlatformFileToVF(&data->BookFileName, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &data->BookFileName, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    m_file = BackFileOpenConvert(nullptr, 0, &data->BookFileName, kTags, 0, nullptr, 5, 66, nullptr);
    EXPECT_GT(m_file, 0);
    data->BookFile = m_file;
    m_sections = SectCreateSectionsRecord(m_file);
    EXPECT_GT(m_sections, 0);
    data->SectionsTable = m_sections;
    m_class.tag = SECTION_CLASS_TAG;
    if (start) {
        EXPECT_TRUE(TodoSectionStart(Hwnd(), &m_class)) << UtilGetErrorCode();
    }
}

TesTodoBook::~TesTodoBook() {
    FreeInstances();
    AppData* data = m_window.Data();
    if (m_sections > 0) BackTableClose(m_sections, 0);
    if (m_file > 0) BackFileClose(m_file);
    data->SectionsTable = 0;
    data->BookFile = 0;
    if (data->BookFileName.block) GlobalFree(data->BookFileName.block);
    data->BookFileName.block = nullptr;
    BackTerm();
    UtilClearError();
    for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

void TesTodoBook::AddTodo(const char* name) {
    ASSERT_TRUE(SectCreateTodoSection(nullptr, m_file, m_sections, name, name, &m_sequence, nullptr, nullptr))
        << UtilGetErrorCode();
}

bool TesTodoBook::Load() { return SectLoadSections(Hwnd(), m_sections, FALSE) != FALSE; }

void TesTodoBook::FreeInstances() {
    AppData* data = m_window.Data();
    for (int guard = 0; data->SectionInstances && guard < 1000; ++guard)
        if (!SectFreeInstance(Hwnd(), data->SectionInstances)) break;
}

std::vector<SectionInstance*> TesTodoBook::Todos() const {
    std::vector<SectionInstance*> out;
    for (SectionInstance* s = m_window.Data()->SectionInstances; s; s = s->next)
        if (s->type == TODO_SECTION_TYPE) out.push_back(s);
    return out;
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
    BackTable table = BackTableOpen(m_file, SECT_TODO_OPTIONS);
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(BackFieldSet(row, TODO_OPT_SECTION_ID, section->storedId, 1));
    for (const OptionValue& v : values) {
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
