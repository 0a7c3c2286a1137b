// Saving every N minutes on real books: the minute tick fired on demand saves a changed book
// at the Nth tick, never an unchanged or untitled one, asks first when told to, and goes
// away with its count when the save mode changes.
#include "bookfile/bookfile_res.h"
#include "bookfile/user_setup.h"
#include "file_fixture.h"
#include "minute_timer.h"
#include "timer_fixture.h"

namespace {

// Counts Save commands; the save itself marks the book saved as the real one does.
struct SaveCounter {
    static int OnSave(PumpMsg* msg, uintptr_t* data) {
        ++*(int*)data[0];
        if (AppData* app = AppGetData(msg->window)) BackFileMarkSaved(app->BookFile);
        return PUMP_CONTINUE;
    }
    explicit SaveCounter(HWND window) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&count};
        PumpAddCommandEvent(window, 1004, PUMP_APPEND, words, OnSave, nullptr);
    }
    int count = 0;
};

void Apply(TesFileWindow& window, int mode, int minutes = 15, int confirm = 0) {
    AppPreferences& prefs = window.Data()->Preferences;
    prefs.SaveMode = mode;
    prefs.SaveMinutes = minutes;
    prefs.ConfirmSave = confirm;
    ASSERT_EQ(FileApplySavePrefs(window.Hwnd()), 1);
}

// Fires the minute tick n times; the saves counted by then.
int Ticks(TesFileWindow& window, const SaveCounter& saves, int n) {
    for (int i = 0; i < n; ++i) TesFireTimer(window.Hwnd(), kMinuteTimer);
    return saves.count;
}

class AutoSave : public ::testing::Test {
protected:
    void OpenNamed() {
        path = TesMakeNamedBook(dir.File("Auto.TS6"));
        ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
    }
    TesTempDir dir;
    std::string path;
    TesFileWindow window;
};

TEST_F(AutoSave, AChangedBookIsSavedAtTheNthTickAndAnUnchangedOneRestartsTheCount) {
    OpenNamed();
    SaveCounter saves(window.Hwnd());
    Apply(window, 1, 15);
    BackFile file = window.Data()->BookFile;
    BackFileSetModified(file, 1);
    EXPECT_EQ(Ticks(window, saves, 14), 0) << "not at the 14th tick";
    EXPECT_EQ(Ticks(window, saves, 1), 1) << "at the 15th";
    // Unchanged at the next due minute: no save, and the count starts again from there.
    EXPECT_EQ(Ticks(window, saves, 15), 1);
    BackFileSetModified(file, 1);
    EXPECT_EQ(Ticks(window, saves, 14), 1);
    EXPECT_EQ(Ticks(window, saves, 1), 2);
    // Other timers go by.
    for (int i = 0; i < 20; ++i) TesFireTimer(window.Hwnd(), 25740);
    EXPECT_EQ(saves.count, 2);
}

TEST_F(AutoSave, TheUntitledBookIsNeverSavedNorSwitchedToAutomaticCommit) {
    ASSERT_EQ(window.NewBook(), PUMP_CONTINUE);
    ASSERT_TRUE(window.Data()->UntitledFile);
    SaveCounter saves(window.Hwnd());
    BackFile file = window.Data()->BookFile;
    Apply(window, 1, 2);
    BackFileSetModified(file, 1);
    EXPECT_EQ(Ticks(window, saves, 10), 0);
    Apply(window, 0);
    EXPECT_TRUE(BackFileIsModified(file)) << "no commit, no flush";
}

TEST_F(AutoSave, TheQuestionComesAtEachDueMinuteAndOnlyYesSaves) {
    OpenNamed();
    SaveCounter saves(window.Hwnd());
    Apply(window, 1, 15, 1);
    BackFile file = window.Data()->BookFile;
    BackFileSetModified(file, 1);
    TesScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    EXPECT_EQ(Ticks(window, saves, 15), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    std::string question = TesString(IDS_FILE_AUTO_SAVE_QUERY);
    EXPECT_NE(boxes.Shown()[0].find(question.substr(0, question.find('%'))), std::string::npos);
    EXPECT_NE(boxes.Shown()[0].find("Auto"), std::string::npos) << "the book's title";
    EXPECT_EQ(boxes.Flags()[0], (UINT)(MB_YESNO | MB_ICONQUESTION)) << "yes/no with the question icon, 0x24";
    EXPECT_EQ(Ticks(window, saves, 14), 0);
    EXPECT_EQ(boxes.Count(), 1u) << "the next question waits N minutes";
    EXPECT_EQ(Ticks(window, saves, 1), 1);
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(AutoSave, SaveModeZeroRemovesTheTickCommitsAndFlushesAtOnce) {
    OpenNamed();
    SaveCounter saves(window.Hwnd());
    Apply(window, 1, 1);
    EXPECT_NE(window.Data()->AutoSaveHandler, nullptr);
    BackFile file = window.Data()->BookFile;
    BackFileSetModified(file, 1);
    Apply(window, 0);
    EXPECT_EQ(window.Data()->AutoSaveHandler, nullptr);
    EXPECT_FALSE(BackFileIsModified(file)) << "flushed";
    BackFileSetModified(file, 1);
    EXPECT_EQ(Ticks(window, saves, 5), 0) << "no tick handler";
    // Saving on request only (mode 2) keeps the changes pending.
    Apply(window, 2);
    EXPECT_TRUE(BackFileIsModified(file));
    EXPECT_EQ(Ticks(window, saves, 5), 0);
}

} // namespace
