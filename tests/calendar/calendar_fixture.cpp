// The book window and book of the Calendar tests.
#include "calendar_fixture.h"

#include "bookfile/section_list.h"
#include "sections/sect_create.h"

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

// The order matters: the engine starts before the file is created, and the file is created before
// it is opened and given its sections table. The name, file and table go into the window's data,
// which the section code reads, so all three are set before the class starts.
TesCalendarBook::TesCalendarBook(bool start) {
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
        EXPECT_TRUE(CalSectionStart(Hwnd(), &m_class)) << UtilGetErrorCode();
    }
}

// Undoes the constructor backwards: instances go while their table and file are still open, then
// the table, the file and the engine. The window and the temp folder are members, so they outlive
// this body.
TesCalendarBook::~TesCalendarBook() {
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

void TesCalendarBook::AddCalendar(const char* name) {
    ASSERT_TRUE(SectCreateCalendarSection(nullptr, m_file, m_sections, name, name, &m_sequence, nullptr, nullptr))
        << UtilGetErrorCode();
}

bool TesCalendarBook::Load() { return SectLoadSections(Hwnd(), m_sections, FALSE) != FALSE; }

// Frees the head of the list until none is left. A refused free ends the loop, and the guard stops
// it if the head never changes.
void TesCalendarBook::FreeInstances() {
    AppData* data = m_window.Data();
    for (int guard = 0; data->SectionInstances && guard < 1000; ++guard)
        if (!SectFreeInstance(Hwnd(), data->SectionInstances)) break;
}

std::vector<SectionInstance*> TesCalendarBook::Calendars() const {
    std::vector<SectionInstance*> out;
    // The list also holds the year views, which the type test leaves out.
    for (SectionInstance* s = m_window.Data()->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE) out.push_back(s);
    return out;
}
