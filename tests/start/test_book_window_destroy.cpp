// A book window destroyed while its book is open (the program shut down other than by its
// own File > Exit, or the window destroyed on its own) closes the book as File > Close does,
// without a question: no lock file stays beside the book, what the book held unsaved is in
// the file when it is opened again, and an untitled book's temporary file goes with it. A
// save that fails on the way is told, and the book keeps what its last save put there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "bookfile/command_line_book.h"
#include "render/settings.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/appointments/appt_fields.h"
#include "sections/calendar/calendar.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "test_dates.h"
#include "tsutil.h"

namespace {

struct DestroyRow {
    const char* name;
    int saveMode;   // 0: every change is committed at once; 2: changes wait for File > Save
    bool shutdown;  // the program's shut-down (closing message, then destroyed), else destroyed alone
    bool editorOpen;  // a new appointment's dialog is open over the book
};

const DestroyRow kRows[] = {
    {"shut down, changes committed at once", 0, true, false},
    {"destroyed, changes committed at once", 0, false, false},
    {"shut down, changes waiting for a save", 2, true, false},
    {"destroyed, changes waiting for a save", 2, false, false},
    {"destroyed under an open appointment dialog, changes waiting for a save", 2, false, true},
};

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

SectionInstance* FindCalendar(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}

bool AddAppointment(SectionInstance* calendar, const char* subject) {
    BackRecord r = BackRecCreate(calendar->sectionTable);
    if (r <= 0) return false;
    bool ok = appt::SetDate(r, CAL_FIELD_START, TesAt(2025, 6, 19, 9, 0)) &&
              appt::SetDate(r, CAL_FIELD_END, TesAt(2025, 6, 19, 10, 0)) &&
              BackFieldSet(r, CAL_FIELD_SUBJECT, subject, -1) && BackRecWrite(r, 1);
    BackRecClose(r, 0);
    return ok;
}

std::vector<std::string> Subjects(SectionInstance* calendar) {
    std::vector<std::string> out;
    const long count = BackIndexGetCount(calendar->sectionTable, 0);
    for (long at = 1; at <= count; ++at) {
        BackRecord r = BackRecOpenAt(calendar->sectionTable, 0, at);
        if (r <= 0) continue;
        const char* text = BackFieldGetText(r, CAL_FIELD_SUBJECT, 0);
        out.push_back(text ? text : "");
        BackRecClose(r, 0);
    }
    return out;
}

// The window destroyed by the shut-down, or alone; a program whose window went alone still
// runs its shut-down on the way out (finding the window gone), which takes the keyboard hook
// away, so that no hook outlives the run into the next test. A lock file named is checked
// right after a window destroyed alone: only the window's own destroy can have taken it away.
void EndRun(HWND window, bool shutdown, const std::string& lock = std::string()) {
    if (!shutdown) {
        DestroyWindow(window);
        if (!lock.empty()) {
            EXPECT_FALSE(Exists(lock)) << "the destroyed window left the book's lock file";
        }
    }
    AppShutdown(GetModuleHandleA(nullptr), window);
    StartCleanUp();
}

// Opens the book again in a new run of the program and checks its Calendar's subjects, and
// that nothing was shown on the way.
void ExpectSubjectsOnOpeningAgain(const std::string& path, const std::vector<std::string>& subjects) {
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));
    ASSERT_NE(OpenBookFromCommandLine(window, path), 0) << "the book opens again";
    PumpPendingMessages();
    SectionInstance* calendar = FindCalendar(app);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(Subjects(calendar), subjects);
    ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr), PUMP_FAIL);
    EndRun(window, true);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown on opening again: " << shown;
}

class BookWindowDestroy : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) EndRun(w, true);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(BookWindowDestroy, TheOpenBookIsClosedWithWhatItHeldAndNoLockFileStays) {
    for (const DestroyRow& row : kRows) {
        SCOPED_TRACE(row.name);
        TesTempDir dir;
        const std::string path = dir.File("Kept.TS6");
        const std::string lock = path + ".lck";
        {
            TesScriptedMessageBoxes boxes;
            HWND window = nullptr;
            AppData* app = nullptr;
            StartProgramWithNewBook(path, &window, &app);
            if (HasFatalFailure()) return;
            app->Preferences.SaveMode = row.saveMode;  // as the Preferences dialog's OK applies it
            ASSERT_TRUE(FileApplySavePrefs(window));
            SectionInstance* calendar = FindCalendar(app);
            ASSERT_TRUE(calendar);
            ASSERT_TRUE(AddAppointment(calendar, "Dentist"));
            EXPECT_EQ(BackFileIsModified(app->BookFile) != FALSE, row.saveMode == 2)
                << "the change waits for a save only in that mode";
            ASSERT_TRUE(Exists(lock)) << "the open book holds its lock file";
            if (row.editorOpen) {
                SectionOpenEntryRequest request = {calendar, 0};
                ASSERT_NE(PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr),
                          PUMP_FAIL);
                ASSERT_TRUE(*CalApptDialogs()) << "the appointment dialog is open";
            }
            EndRun(window, row.shutdown, lock);
            EXPECT_EQ(FindOwnBookWindow(), nullptr);
            EXPECT_EQ(*CalApptDialogs(), nullptr) << "the dialog went with the window";
            for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        }
        EXPECT_FALSE(Exists(lock)) << "the destroyed window left the book's lock file";

        ExpectSubjectsOnOpeningAgain(path, {"Dentist"});
    }
}

// The untitled book the program starts with lives in a temporary file: closing it without a
// save takes the file away, and a destroyed window leaves neither it nor its lock file.
TEST_F(BookWindowDestroy, TheUntitledBooksTemporaryFileGoesWithTheWindow) {
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window), 1);
    AppData* app = AppGetData(window);
    ASSERT_TRUE(app);
    ASSERT_TRUE(PumpUntil([&] { return app->BookFile != 0; }));
    ASSERT_TRUE(app->UntitledFile);
    char buffer[MAX_PATH + 1] = "";
    ASSERT_TRUE(VFToPlatformFile(&app->BookFileName, nullptr, buffer));
    const std::string path = buffer;
    ASSERT_TRUE(Exists(path));
    ASSERT_TRUE(Exists(path + ".lck"));
    EndRun(window, false, path + ".lck");
    EXPECT_FALSE(Exists(path + ".lck"));
    EXPECT_FALSE(Exists(path));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

namespace {

// File > Save tells its own handlers it is about to write; one that fails stops the save, as
// a full disk would.
const UINT kBeforeSave = 5411;

int RefuseToSave(PumpMsg*, uintptr_t*) {
    try {
        UtilRaiseError(1, "The disk is full.");
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}

struct FailedSaveRow {
    const char* name;
    bool shutdown;  // the program's shut-down, else the window destroyed alone
};

const FailedSaveRow kFailedSaveRows[] = {
    {"shut down", true},
    {"destroyed", false},
};

}  // namespace

// A save that fails when the window is going cannot keep the book open for another try: the
// failure is told, as a failed File > Save tells it, in a box that the going window does not
// own; the book is still closed (no lock file stays) and holds what it held at its last save.
TEST_F(BookWindowDestroy, AFailedSaveIsToldAndTheBookKeepsItsLastSave) {
    for (const FailedSaveRow& row : kFailedSaveRows) {
        SCOPED_TRACE(row.name);
        TesTempDir dir;
        const std::string path = dir.File("Refused.TS6");
        {
            TesScriptedMessageBoxes boxes;
            HWND window = nullptr;
            AppData* app = nullptr;
            StartProgramWithNewBook(path, &window, &app);
            if (HasFatalFailure()) return;
            app->Preferences.SaveMode = 2;
            ASSERT_TRUE(FileApplySavePrefs(window));
            SectionInstance* calendar = FindCalendar(app);
            ASSERT_TRUE(calendar);
            ASSERT_TRUE(AddAppointment(calendar, "Dentist"));
            ASSERT_EQ(PumpRaiseEventEvent(window, WM_COMMAND, 1004, 0, nullptr, nullptr), PUMP_CONTINUE);
            ASSERT_FALSE(BackFileIsModified(app->BookFile)) << "the first appointment is saved";
            ASSERT_TRUE(AddAppointment(calendar, "Haircut"));
            ASSERT_TRUE(BackFileIsModified(app->BookFile));
            ASSERT_TRUE(PumpAddEventEvent(window, kBeforeSave, PUMP_FRONT, nullptr, RefuseToSave, nullptr));
            ASSERT_TRUE(boxes.Shown().empty());

            EndRun(window, row.shutdown, path + ".lck");
            EXPECT_EQ(FindOwnBookWindow(), nullptr);
            ASSERT_EQ(boxes.Count(), 1u) << "the failed save is told";
            EXPECT_NE(boxes.Shown()[0].find("The book could not be saved."), std::string::npos) << boxes.Shown()[0];
            EXPECT_NE(boxes.Shown()[0].find("The disk is full."), std::string::npos) << boxes.Shown()[0];
            EXPECT_EQ(boxes.Flags()[0] & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
            EXPECT_EQ(boxes.Owners()[0], nullptr) << "the going window owns no box";
        }
        EXPECT_FALSE(Exists(path + ".lck")) << "the book was closed all the same";

        SCOPED_TRACE("what the last save held, no more");
        ExpectSubjectsOnOpeningAgain(path, {"Dentist"});
    }
}

// Closing without a question answers whether the book's changes were kept.
TEST_F(BookWindowDestroy, ClosingUnaskedSaysWhetherTheChangesWereKept) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the save refused" : "the save done");
        TesTempDir dir;
        const std::string path = dir.File("Answer.TS6");
        TesScriptedMessageBoxes boxes;
        HWND window = nullptr;
        AppData* app = nullptr;
        StartProgramWithNewBook(path, &window, &app);
        if (HasFatalFailure()) return;
        app->Preferences.SaveMode = 2;
        ASSERT_TRUE(FileApplySavePrefs(window));
        SectionInstance* calendar = FindCalendar(app);
        ASSERT_TRUE(calendar);
        ASSERT_TRUE(AddAppointment(calendar, "Dentist"));
        if (refused) {
            ASSERT_TRUE(PumpAddEventEvent(window, kBeforeSave, PUMP_FRONT, nullptr, RefuseToSave, nullptr));
        }
        EXPECT_EQ(FileCloseUnasked(window), refused ? 0 : 1);
        EXPECT_EQ(app->BookFile, 0) << "the book is closed either way";
        EXPECT_FALSE(UtilIsErrorPending()) << "a failure was told and is over";
        EXPECT_EQ(boxes.Count(), refused ? 1u : 0u);
        EndRun(window, true);
    }
}
