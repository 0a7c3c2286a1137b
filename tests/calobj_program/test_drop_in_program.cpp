// The running program with a new named book: iCalendar and vCard text dropped on it goes
// through the book window's own drop handler and insertion into its real Calendar and Address
// sections, and the entries are there after the book is closed and opened again.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry_dragdrop.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

void PumpPending() { PumpPendingMessages(); }

SectionInstance* FindSection(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// Subjects (Calendar) or last names (Address) of a section's entries.
std::vector<std::string> Texts(AppData* app, DWORD type, int field) {
    std::vector<std::string> out;
    SectionInstance* s = FindSection(app, type);
    if (!s) return out;
    for (BackRecord r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_NEXT)) {
        const char* text = (const char*)BackFieldGet(r, field, nullptr);
        if (text && *text) out.push_back(text);
        BackRecClose(r, 0);
    }
    return out;
}

// The divider leaf standing before the section of this type.
SectionInstance* FindLeaf(AppData* app, DWORD type) {
    SectionInstance* pages = FindSection(app, type);
    for (SectionInstance* s = app->SectionInstances; s && pages; s = s->next) {
        const SectionLeafData* leaf = s->leafWord ? (const SectionLeafData*)s->ownerData : nullptr;
        if (leaf && leaf->section == pages) return s;
    }
    return nullptr;
}

// The middle of the page body showing the section, on the screen.
bool PageMiddle(HWND window, AppData* app, SectionInstance* section, POINT* out) {
    UINT id = app->RightSection == section ? 0x80000223u : app->LeftSection == section ? 0x80000222u : 0;
    RECT body;
    if (!id || !PumpGetObjectRectByID(window, id, &body) || IsRectEmpty(&body)) return false;
    POINT middle = {(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    ClientToScreen(window, &middle);
    *out = middle;
    return true;
}

// The texts of a field of the entries of a section type shown on the two page bodies.
void CollectShown(PumpObject* object, DWORD type, int field, std::set<std::string>* out) {
    for (; object; object = object->next) {
        auto record = (BackRecord)object->block.entry;
        if (record > 0 && BackRecGetTableType(record) == type) {
            const char* text = (const char*)BackFieldGet(record, field, nullptr);
            if (text && *text) out->insert(text);
        }
        CollectShown(object->firstChild, type, field, out);
    }
}

std::set<std::string> ShownOnPages(HWND window, DWORD type, int field) {
    std::set<std::string> out;
    for (UINT id : {0x80000222u, 0x80000223u})
        if (PumpObject* body = PumpGetObjectFromID(window, id)) CollectShown(body->firstChild, type, field, &out);
    return out;
}

// A card is shown under its own letter: the Address section's opening pages show only theirs.
void ShowLetterOf(HWND window, AppData* app, DWORD type, const char* name) {
    if (type != 1024) return;
    char letter[2] = {name[0], 0};
    EdgeTabNode node = {};
    node.text = letter;
    node.section = FindSection(app, type);
    EXPECT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)&node, nullptr, nullptr), PUMP_HANDLED);
    PumpPending();
}

// Another program drags the file onto the screen point and drops it there; its exit code
// (0: the drop was taken as a copy). This thread's messages go on meanwhile, as the drop
// arrives as calls into its apartment.
DWORD DropFileFromAnotherProgram(const std::string& file, POINT at) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string line(self);
    line.resize(line.find_last_of('\\') + 1);
    line = "\"" + line + "calobj_drop_helper.exe\" " + std::to_string(at.x) + " " + std::to_string(at.y) + " \"" +
           file + "\"";
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 98;
    DWORD end = GetTickCount() + 30000;
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 && GetTickCount() < end)
        PumpPending();
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    PumpPending();
    return code;
}

bool WriteFileText(const std::string& path, const char* text) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fputs(text, f) >= 0;
    return fclose(f) == 0 && ok;
}

int Drop(HWND window, const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    EntryDropRequest drop = {nullptr, TYMED_HGLOBAL, block, nullptr, {0, 0}, CF_TEXT};
    int answer = PumpRaiseEventEvent(window, PUMP_MSG_DROP_URL, 0, (LPARAM)&drop, nullptr, nullptr);
    GlobalFree(block);
    return answer;
}

class CalObjInProgram : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    // The program started, with a new book of the given path open in it.
    void StartWithNewBook(const std::string& path) {
        StartProgramWithNewBook(path, &m_window, &m_app);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(FindSection(m_app, 256)) << "the new book has a Calendar";
        ASSERT_TRUE(FindSection(m_app, 1024)) << "the new book has an Address section";
    }

    // File Close, then the book from the command line.
    void CloseAndReopen(const std::string& path) {
        ASSERT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(m_app->BookFile, 0);
        ASSERT_NE(OpenBookFromCommandLine(m_window, path), 0);
    }

    // The section's pages on show, as its tab turns to them.
    void TurnTo(DWORD sectionType) {
        ASSERT_EQ(BookChooserTurnTo(m_window, FindLeaf(m_app, sectionType)), 1) << UtilGetErrorCode();
        for (int i = 0; i < 10; ++i) {
            PumpPending();
            Sleep(20);
        }
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
};

}  // namespace

TEST_F(CalObjInProgram, DroppedEventsAndCardsLandInTheCalendarAndAddressSectionsAndStay) {
    TesTempDir dir;
    std::string path = dir.File("Dropped.TS6");
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(StartWithNewBook(path));
    HWND window = m_window;
    AppData* app = m_app;

    // Dropped text goes into the section whose pages are on show.
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    EXPECT_NE(Drop(window, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                           "BEGIN:VEVENT\r\nDTSTART:20250618T100000\r\nDTEND:20250618T110000\r\nSUMMARY:Dentist\r\n"
                           "END:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20250619T140000\r\nSUMMARY:Review\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n"),
              PUMP_FAIL)
        << UtilGetErrorCode();
    ASSERT_NO_FATAL_FAILURE(TurnTo(1024));
    EXPECT_NE(Drop(window, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada\r\nFN:Ada Lovelace\r\n"
                           "TEL;TYPE=WORK:555 0100\r\nEND:VCARD\r\n"),
              PUMP_FAIL)
        << UtilGetErrorCode();
    PumpPending();
    UtilClearError();

    ASSERT_NO_FATAL_FAILURE(CloseAndReopen(path));
    EXPECT_EQ(Texts(app, 256, 9), (std::vector<std::string>{"Dentist", "Review"}));
    EXPECT_EQ(Texts(app, 1024, 19), std::vector<std::string>{"Lovelace"});
    // For a look at the book in the program (TES_BOOK of ./tess run): today's page gets one more.
    char keep[MAX_PATH] = "";
    if (GetEnvironmentVariableA("TES_CALOBJ_KEEP_BOOK", keep, sizeof keep)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        char today[96];
        snprintf(today, sizeof today, "DTSTART:%04d%02d%02dT100000\r\nDTEND:%04d%02d%02dT113000\r\n", now.wYear,
                 now.wMonth, now.wDay, now.wYear, now.wMonth, now.wDay);
        TurnTo(256);
        EXPECT_NE(Drop(window, std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n") + today +
                                   "SUMMARY:Dropped from a calendar file\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"),
                  PUMP_FAIL);
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), window);
    if (*keep) {
        EXPECT_TRUE(CopyFileA(path.c_str(), keep, FALSE));
    }
}

TEST_F(CalObjInProgram, AnIcsAndAVcfDroppedByAnotherProgramOnTheirPagesLandInCalendarAndAddressAndStay) {
    TesTempDir dir;
    std::string path = dir.File("Dropped by hand.TS6");
    std::string ics = dir.File("Week.ics"), vcf = dir.File("Ada.vcf");
    // Today's events, so that the Calendar's pages on show are theirs.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char day[16];
    snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    const std::string d(day);
    ASSERT_TRUE(WriteFileText(ics, ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:a1\r\nDTSTART:" + d + "T100000\r\nDTEND:" + d +
                                    "T110000\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:a2\r\n"
                                    "DTSTART:" + d + "T140000\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                                       .c_str()));
    // A name under A: the letter page the Address tab opens on.
    ASSERT_TRUE(WriteFileText(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Ada\r\nFN:Ada Adams\r\n"
                                   "TEL;TYPE=WORK:555 0100\r\nEND:VCARD\r\n"));
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(StartWithNewBook(path));
    // On top where the other program's pointer finds it.
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);

    const struct {
        DWORD sectionType;
        std::string file;
        int field;  // the subject or the last name
        std::set<std::string> shown;
    } kDrops[] = {{256, ics, 9, {"Dentist", "Review"}}, {1024, vcf, 19, {"Adams"}}};
    for (const auto& drop : kDrops) {
        SCOPED_TRACE(drop.file);
        ASSERT_NO_FATAL_FAILURE(TurnTo(drop.sectionType));
        POINT at;
        ASSERT_TRUE(PageMiddle(m_window, m_app, FindSection(m_app, drop.sectionType), &at))
            << "a page of the section is on show";
        EXPECT_TRUE(ShownOnPages(m_window, drop.sectionType, drop.field).empty());
        EXPECT_EQ(DropFileFromAnotherProgram(drop.file, at), 0u) << "the drop was taken as a copy";
        for (int i = 0; i < 10; ++i) {
            PumpPending();
            Sleep(20);
        }
        ShowLetterOf(m_window, m_app, drop.sectionType, drop.shown.begin()->c_str());
        EXPECT_EQ(ShownOnPages(m_window, drop.sectionType, drop.field), drop.shown) << "on the section's pages";
    }
    EXPECT_EQ(Texts(m_app, 256, 9), (std::vector<std::string>{"Dentist", "Review"}));
    EXPECT_EQ(Texts(m_app, 1024, 19), std::vector<std::string>{"Adams"});

    ASSERT_NO_FATAL_FAILURE(CloseAndReopen(path));
    EXPECT_EQ(Texts(m_app, 256, 9), (std::vector<std::string>{"Dentist", "Review"}));
    EXPECT_EQ(Texts(m_app, 1024, 19), std::vector<std::string>{"Adams"});
    for (const auto& drop : kDrops) {
        SCOPED_TRACE(drop.file);
        ASSERT_NO_FATAL_FAILURE(TurnTo(drop.sectionType));
        ShowLetterOf(m_window, m_app, drop.sectionType, drop.shown.begin()->c_str());
        EXPECT_EQ(ShownOnPages(m_window, drop.sectionType, drop.field), drop.shown) << "on the pages after reopening";
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A calendar file with a weekly meeting and an event in 3001, dropped by another program: the
// meeting lands once, at its first date, and one message tells the user that its repeat rule
// and alarm were left out and which line's event was not imported.
TEST_F(CalObjInProgram, ADroppedWeeklyMeetingLandsOnceAndOneMessageSaysWhatWasLeftOut) {
    TesTempDir dir;
    std::string path = dir.File("Weekly.TS6");
    std::string ics = dir.File("Weekly.ics");
    SYSTEMTIME now;
    GetLocalTime(&now);
    char day[16];
    snprintf(day, sizeof day, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                             "BEGIN:VEVENT\r\nUID:w1\r\nDTSTART:" + std::string(day) + "T090000\r\n"
                             "DTEND:" + std::string(day) + "T100000\r\nSUMMARY:Weekly meeting\r\n"
                             "RRULE:FREQ=WEEKLY;COUNT=20\r\nBEGIN:VALARM\r\nTRIGGER:-PT10M\r\nACTION:DISPLAY\r\n"
                             "DESCRIPTION:Meeting\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                             "BEGIN:VEVENT\r\nUID:w2\r\nSUMMARY:Far away\r\nDTSTART:30010101T090000\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";
    ASSERT_TRUE(WriteFileText(ics, text.c_str()));
    const int farLine = 19;  // DTSTART:3001...
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(StartWithNewBook(path));
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    POINT at;
    ASSERT_TRUE(PageMiddle(m_window, m_app, FindSection(m_app, 256), &at));
    EXPECT_EQ(DropFileFromAnotherProgram(ics, at), 0u) << "the drop was taken as a copy";
    for (int i = 0; i < 10; ++i) {
        PumpPending();
        Sleep(20);
    }
    EXPECT_EQ(Texts(m_app, 256, 9), std::vector<std::string>{"Weekly meeting"});
    ASSERT_EQ(boxes.Count(), 1u) << "one message";
    const std::string& shown = boxes.Shown()[0];
    EXPECT_NE(shown.find("repeat rules"), std::string::npos) << shown;
    EXPECT_NE(shown.find("alarms: 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("cannot be read: 1 (line " + std::to_string(farLine) + ")"), std::string::npos) << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
