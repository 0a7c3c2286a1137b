// The running program with a new named book: iCalendar and vCard text dropped on it goes
// through the book window's own drop handler and insertion into its real Calendar and Address
// sections, and the entries are there after the book is closed and opened again.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
#include "entry/entry_dragdrop.h"
#include "message_boxes.h"
#include "render/command_line_book.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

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
};

}  // namespace

TEST_F(CalObjInProgram, DroppedEventsAndCardsLandInTheCalendarAndAddressSectionsAndStay) {
    TesTempDir dir;
    std::string path = dir.File("Dropped.TS6");
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0 && app->FrontCover && app->BackCover; }));
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    ASSERT_NE(FileNewBook(&msg, (uintptr_t*)&request), PUMP_FAIL);
    AppFreeVirtualFile(&name);
    PumpPending();
    ASSERT_TRUE(FindSection(app, 256)) << "the new book has a Calendar";
    ASSERT_TRUE(FindSection(app, 1024)) << "the new book has an Address section";

    EXPECT_NE(Drop(window, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                           "BEGIN:VEVENT\r\nDTSTART:20250618T100000\r\nDTEND:20250618T110000\r\nSUMMARY:Dentist\r\n"
                           "END:VEVENT\r\nBEGIN:VEVENT\r\nDTSTART:20250619T140000\r\nSUMMARY:Review\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n"),
              PUMP_FAIL)
        << UtilGetErrorCode();
    EXPECT_NE(Drop(window, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada\r\nFN:Ada Lovelace\r\n"
                           "TEL;TYPE=WORK:555 0100\r\nEND:VCARD\r\n"),
              PUMP_FAIL)
        << UtilGetErrorCode();
    PumpPending();
    UtilClearError();

    // File Close, then the book from the command line.
    ASSERT_EQ(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 0, 0, nullptr, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(app->BookFile, 0);
    PumpMsg reopen = {};
    reopen.window = window;
    reopen.message = PUMP_MSG_OPEN_COMMAND_LINE;
    std::string line = "-nosplash \"" + path + "\"";
    reopen.lParam = (LPARAM)line.c_str();
    ASSERT_NE(AppOpenCommandLineFile(&reopen, nullptr), 0);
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
