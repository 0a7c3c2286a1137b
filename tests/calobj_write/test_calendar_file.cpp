// A whole section exported into one calendar file through the sections' render request
// (5453), answered here by a double of the sections' handler that calls the entry writer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calobj.h"
#include "calobj_book.h"
#include "entry/entry.h"
#include "exchange.h"
#include "framework_window.h"
#include "pump_msgs.h"
#include "readback.h"
#include "tsutil.h"

namespace {

// The sections' render handler as the To Do, Calendar and Address sections answer kind 3:
// the entry written by ExpWriteEntryObject. It can refuse one record or leave one out.
struct RenderDouble {
    int calls = 0;
    int refuseAt = -1;   // the call that answers failure
    int nothingAt = -1;  // the call that renders no block
};

int RenderEntry(PumpMsg* msg, uintptr_t* data) {
    auto* self = (RenderDouble*)data[0];
    auto* request = (EntryTextRequest*)msg->lParam;
    if ((request->format & 0xffff) != 3) return PUMP_CONTINUE;
    int call = self->calls++;
    if (call == self->refuseAt) return PUMP_FAIL;
    if (call == self->nothingAt) return PUMP_HANDLED;
    DWORD bytes = 0;
    try {
        HGLOBAL block = ExpWriteEntryObject(0, (SectionInstance*)request->view, request->record, &bytes,
                                            (UINT)request->reserved[2]);
        request->size = (int)bytes;
        request->reserved[0] = (uintptr_t)block;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class CalendarFile : public ::testing::Test {
protected:
    void SetUp() override {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&m_render};
        m_node = PumpAddEventEvent(m_window.Hwnd(), PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, words, RenderEntry, nullptr);
        ASSERT_TRUE(m_node);
    }
    void TearDown() override {
        PumpRemoveEventEvent(m_window.Hwnd(), PUMP_MSG_ENTRY_TEXT, m_node);
        UtilClearError();
    }
    void Add(DWORD type, const char* subject, int day) {
        BackRecord r = m_book.New(type);
        CalObjBook::SetDate(r, 7, CalObjDate(2026, 7, day, 10, 0));
        CalObjBook::SetDate(r, 8, CalObjDate(2026, 7, day, 11, 0));
        CalObjBook::SetText(r, 9, subject);
        CalObjBook::Store(r);
        BackRecClose(r, 0);
    }
    // Exports the section to a file of that type code; the file's path after the run.
    BOOL Export(DWORD type, int code, std::string* path) {
        ImpExpFileType fileType{};
        fileType.code = code;
        ImpExpInstance instance{};
        instance.window = m_window.Hwnd();
        instance.section = m_book.Section(type);
        instance.currentType = &fileType;
        snprintf(instance.file, sizeof instance.file, "%s", m_dir.File("export.txt").c_str());
        snprintf(instance.fileTitle, sizeof instance.fileTitle, "export.txt");
        BOOL done = ExpWriteCalendarFile(m_window.Hwnd(), &instance);
        *path = instance.file;
        m_title = instance.fileTitle;
        return done;
    }
    TesFrameworkWindow m_window;
    CalObjBook m_book;
    TesTempDir m_dir;
    RenderDouble m_render;
    PumpHandler* m_node = nullptr;
    std::string m_title;
};

// Three appointments: one header, three events, one closing line without a line break; the
// file reads back whole.
TEST_F(CalendarFile, ThreeAppointmentsMakeOneCalendar) {
    Add(256, "First", 1);
    Add(256, "Second", 2);
    Add(256, "Third", 3);
    std::string path;
    ASSERT_TRUE(Export(256, 7, &path));
    EXPECT_EQ(path.substr(path.size() - 4), ".ics");
    EXPECT_EQ(m_title, "export.ics");
    std::string text = ReadFile(path);
    EXPECT_EQ(Count(text, "BEGIN:VCALENDAR"), 1);
    EXPECT_EQ(Count(text, "PRODID:"), 1);
    EXPECT_EQ(Count(text, "BEGIN:VEVENT"), 3);
    EXPECT_EQ(Count(text, "END:VEVENT"), 3);
    EXPECT_EQ(Count(text, "END:VCALENDAR"), 1);
    EXPECT_EQ(text.substr(text.size() - 13), "END:VCALENDAR");
    std::vector<std::string> back = ReadBack(Reader::ICalendar, text);
    EXPECT_EQ(ValueOf(back, "ERROR"), "");
    EXPECT_EQ(ValuesOf(back, "VEVENT.SUMMARY"), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(ValueOf(back, "VCALENDAR.METHOD"), "PUBLISH");
}

// An empty section writes only the closing line; the draft type gets ".lcs".
TEST_F(CalendarFile, AnEmptySectionWritesOnlyTheClosingLine) {
    std::string path;
    ASSERT_TRUE(Export(256, 8, &path));
    EXPECT_EQ(path.substr(path.size() - 4), ".lcs");
    EXPECT_EQ(ReadFile(path), "END:VCALENDAR");
}

// Tasks are cut at their own component; the draft form carries no method.
TEST_F(CalendarFile, TasksAreCutAtTheirComponent) {
    Add(768, "Plan", 4);
    Add(768, "Do", 5);
    std::string path;
    ASSERT_TRUE(Export(768, 8, &path));
    std::string text = ReadFile(path);
    EXPECT_EQ(Count(text, "BEGIN:VCALENDAR"), 1);
    EXPECT_EQ(Count(text, "BEGIN:VTODO"), 2);
    EXPECT_EQ(Count(text, "END:VCALENDAR"), 1);
    std::vector<std::string> back = ReadBack(Reader::ICalendar, text);
    EXPECT_EQ(ValueOf(back, "ERROR"), "");
    EXPECT_EQ(ValuesOf(back, "VTODO.SUMMARY"), (std::vector<std::string>{"Plan", "Do"}));
    EXPECT_EQ(ValueOf(back, "VCALENDAR.METHOD"), "");
}

// An entry that renders nothing is left out and the rest still goes, closing line included.
TEST_F(CalendarFile, AnEntryWithoutTextIsSkipped) {
    Add(256, "One", 1);
    Add(256, "Two", 2);
    Add(256, "Three", 3);
    for (int skipped : {0, 1}) {
        SCOPED_TRACE(skipped);
        m_render = RenderDouble{};
        m_render.nothingAt = skipped;
        std::string path;
        ASSERT_TRUE(Export(256, 7, &path));
        std::string text = ReadFile(path);
        EXPECT_EQ(Count(text, "BEGIN:VCALENDAR"), 1);
        EXPECT_EQ(Count(text, "BEGIN:VEVENT"), 2);
        EXPECT_EQ(text.substr(text.size() - 13), "END:VCALENDAR");
        std::vector<std::string> back = ReadBack(Reader::ICalendar, text);
        EXPECT_EQ(ValueOf(back, "ERROR"), "");
        EXPECT_EQ(ValuesOf(back, "VEVENT.SUMMARY").size(), 2u);
    }
}

// A section that refuses to render ends the export as a failure, without the closing line.
TEST_F(CalendarFile, ARefusalEndsTheExport) {
    Add(256, "One", 1);
    Add(256, "Two", 2);
    m_render.refuseAt = 1;
    std::string path;
    EXPECT_FALSE(Export(256, 7, &path));
    std::string text = ReadFile(path);
    EXPECT_EQ(Count(text, "BEGIN:VEVENT"), 1);
    EXPECT_EQ(Count(text, "END:VCALENDAR"), 0);
}

// Address and Notepad sections write no calendar file; a file that cannot be made fails.
TEST_F(CalendarFile, KindsWithoutCalendarFilesAndUnwritableFiles) {
    std::string path;
    EXPECT_TRUE(Export(1024, 7, &path));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);

    ImpExpFileType fileType{};
    fileType.code = 7;
    ImpExpInstance instance{};
    instance.section = m_book.Section(256);
    instance.currentType = &fileType;
    snprintf(instance.file, sizeof instance.file, "%s", m_dir.File("no such folder\\export.ics").c_str());
    UtilTrap trap(1);
    EXPECT_FALSE(ExpWriteCalendarFile(m_window.Hwnd(), &instance));
    EXPECT_EQ(trap.Hits(), 1);
}

}  // namespace
