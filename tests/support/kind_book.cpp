// The book window and book of one section kind's tests.
#include "kind_book.h"

#include "bookfile/section_list.h"
#include "sections/sect_create.h"
#include "pump.h"
#include "pump_msgs.h"

TesDateTime TesDay(int year, int month, int day) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)month;
    d.day = (uint8_t)day;
    return d;
}

// The steps run in dependency order: the back end is started, the file name is put in the window's
// data, the file is created and opened, and then its sections table is made. Failures here are
// recorded with EXPECT, so construction carries on, and the destructor has to cope with handles
// that never became valid.
TesKindBook::TesKindBook(StartProc start, CreateProc create, DWORD type, bool run) : m_create(create), m_type(type) {
    AppData* data = m_window.Data();
    if (!data) {
        ADD_FAILURE() << "no test book window";
        return;
    }
    EXPECT_TRUE(BackInit());
    std::string path = Path();
    EXPECT_TRUE(PlatformFileToVF(&data->BookFileName, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &data->BookFileName, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    m_file = BackFileOpenConvert(nullptr, 0, &data->BookFileName, kTags, 0, nullptr, 5, 66, nullptr);
    EXPECT_GT(m_file, 0);
    data->BookFile = m_file;
    m_sections = SectCreateSectionsRecord(m_file);
    EXPECT_GT(m_sections, 0);
    data->SectionsTable = m_sections;
    m_class.tag = SECTION_CLASS_TAG;
    // Run last, when the window's data already holds the file and the sections table.
    if (run) {
        EXPECT_TRUE(start(Hwnd(), &m_class)) << UtilGetErrorCode();
    }
}

// Teardown goes inside out: instances while their table and file are still open, then the table,
// then the file, and BackTerm after the last handle is closed.
TesKindBook::~TesKindBook() {
    AppData* data = m_window.Data();
    if (!data) return;
    FreeInstances();
    if (m_sections > 0) BackTableClose(m_sections, 0);
    if (m_file > 0) BackFileClose(m_file);
    // m_window outlives this body, so its data must not keep closed handles.
    data->SectionsTable = 0;
    data->BookFile = 0;
    if (data->BookFileName.block) GlobalFree(data->BookFileName.block);
    data->BookFileName.block = nullptr;
    BackTerm();
    UtilClearError();
    // Checked last, so boxes raised by the teardown itself also count.
    for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

void TesKindBook::AddSection(const char* name) {
    // m_sequence is passed by address and kept between calls, so later sections carry on from the
    // earlier ones' count.
    ASSERT_TRUE(m_create(nullptr, m_file, m_sections, name, name, &m_sequence, nullptr, nullptr)) << UtilGetErrorCode();
}

bool TesKindBook::Load() { return SectLoadSections(Hwnd(), m_sections, FALSE) != FALSE; }

void TesKindBook::FreeInstances() {
    AppData* data = m_window.Data();
    // As the book's close does: the per-instance handlers (a divider's menu builder, a kind's
    // binder) end first, or the next load would run them on the freed instances.
    if (data->SectionInstances) PumpRaiseEventEvent(Hwnd(), PUMP_MSG_SECTION_REMOVED, 0, 0, nullptr, nullptr);
    // Each pass frees the head of the list. It stops at the first refusal, and the guard ends it
    // after 1000 passes if the head never goes away.
    for (int guard = 0; data->SectionInstances && guard < 1000; ++guard)
        if (!SectFreeInstance(Hwnd(), data->SectionInstances)) break;
}

std::vector<SectionInstance*> TesKindBook::SectionsOfKind() const {
    std::vector<SectionInstance*> out;
    for (SectionInstance* s = m_window.Data()->SectionInstances; s; s = s->next)
        if (s->type == m_type) out.push_back(s);
    return out;
}
