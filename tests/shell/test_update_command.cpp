// The product update check with a double of the update-information read and of WinINet's
// two calls: the connection kinds, the dial-up question, and the three outcomes of the read.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app_handlers.h"
#include "message_boxes.h"
#include "shell_res.h"
#include "test_book_window.h"
#include "tsutil.h"
#include "net/update.h"
#include "render/settings.h"

namespace {

// Runs the product update command with doubles in place of the connection test, the dialling, the
// read of the update information and the product dialog. The globals steer the doubles and keep
// what they saw; SetUp installs the doubles and gives the steering values a known start, and
// TearDown takes them out again. A test stores a connection type in the user's settings, runs the
// command, and checks its result, the message boxes and the globals.
bool g_online = true;
int g_dials = 0;
int g_readResult = 0;
// -1 means that the dialog was not shown, which a count of 0 could not express.
int g_dialogCount = -1;
UpdateRecord* g_dialogRecords = nullptr;

BOOL WINAPI ConnectedState(DWORD*, DWORD) { return g_online; }
// Returns 0, the success code of Windows calls, so the command goes on as after a connected line.
DWORD WINAPI Dial(HWND, char* connection, DWORD flags, DWORD_PTR*, DWORD) {
    EXPECT_EQ(connection, nullptr) << "the entry's name is only tested, not passed";
    EXPECT_EQ(flags, 1u);
    ++g_dials;
    return 0;
}

// The result has three outcomes: 1 fills two records and sets the count, -1 gives an error text,
// and 0 reports nothing new and leaves the outputs alone.
int Read(int, const char*, int capacity, UpdateRecord* records, int* count, char* errorText, int errorSize) {
    EXPECT_EQ(capacity, 10);
    if (g_readResult == 1) {
        lstrcpynA(records[0].texts[0], "Agenda fix", 256);
        lstrcpynA(records[1].texts[0], "Backup fix", 256);
        *count = 2;
    }
    if (g_readResult == -1) lstrcpynA(errorText, "server gone", errorSize);
    return g_readResult;
}

// Looks at the second record to prove that the array filled by Read reaches the dialog. Read
// therefore has to supply at least two records.
INT_PTR ProductDialog(HWND, int count, UpdateRecord* records) {
    g_dialogCount = count;
    g_dialogRecords = records;
    EXPECT_STREQ(records[1].texts[0], "Backup fix");
    return 1;
}

std::string Loaded(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

class UpdateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        AppInternetCalls calls = {ConnectedState, Dial};
        // The previous calls are kept so that TearDown can put them back.
        m_old = AppSetInternetCalls(&calls);
        UpdateSetReadSeam(Read);
        UpdateSetProductDialogSeam(ProductDialog);
        g_online = true;
        g_dials = 0;
        g_readResult = 0;
        g_dialogCount = -1;
        // The book is a member, so its window exists before SetUp runs.
        msg.window = book.Hwnd();
    }
    void TearDown() override {
        AppSetInternetCalls(&m_old);
        UpdateSetReadSeam(nullptr);
        UpdateSetProductDialogSeam(nullptr);
        for (const char* name : {"UpdateConnectionType", "UpdateDialupEntry"})
            UtilWriteProfileString(APP_KEY_SETTINGS, name, nullptr, nullptr, UTIL_PROFILE_USER);
    }
    // In these tests 0 stands for no type chosen, 1 for dial-up and 2 for a network.
    void SetType(int type) { UtilWriteProfileInt(APP_KEY_SETTINGS, "UpdateConnectionType", type, nullptr, UTIL_PROFILE_USER); }
    TesBookWindow book;
    PumpMsg msg = PumpMsg();
    AppInternetCalls m_old = {};
};

}  // namespace

TEST_F(UpdateCommand, WithoutAConnectionTypeTheMissingSettingsDialogIsReported) {
    SetType(0);
    UtilTrap trap(1);
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_FAIL);
    EXPECT_EQ(trap.Hits(), 1);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    EXPECT_EQ(g_dialogCount, -1) << "nothing was read";
}

TEST_F(UpdateCommand, ANetworkOfflineIsToldAndADialUpAsksBeforeGoingOn) {
    TesScriptedMessageBoxes boxes;
    SetType(2);
    g_online = false;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], Loaded(IDS_UPDATE_OFFLINE));
    // Dial-up with an entry: dialled, then asked; No stops before the read.
    SetType(1);
    UtilWriteProfileString(APP_KEY_SETTINGS, "UpdateDialupEntry", "Office line", nullptr, UTIL_PROFILE_USER);
    boxes.Answer(IDNO);
    // With updates ready the dialog would appear if the read ran, so the -1 checked below proves
    // that No stopped the command before it.
    g_readResult = 1;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_dials, 1);
    // The boxes are counted over the whole test: the offline message was the first, so the
    // question has index 1.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Shown()[1], Loaded(IDS_UPDATE_DIALLED));
    EXPECT_TRUE(boxes.Flags()[1] & MB_YESNO);
    EXPECT_EQ(g_dialogCount, -1);
    // Yes goes on to the read and its dialog.
    boxes.Answer(IDYES);
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    // The second run dials again before it asks, which takes the count from 1 to 2.
    EXPECT_EQ(g_dials, 2);
    EXPECT_EQ(g_dialogCount, 2);
}

TEST_F(UpdateCommand, ADialUpWithoutAnEntryIsNotToldItDialledAndGoesOnToTheRead) {
    TesScriptedMessageBoxes boxes;
    SetType(1);
    g_online = false;
    g_readResult = 1;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_dials, 0);
    // Other messages are allowed here; just the one claiming that a connection was dialled must be
    // absent.
    for (const std::string& shown : boxes.Shown()) EXPECT_NE(shown, Loaded(IDS_UPDATE_DIALLED));
    EXPECT_EQ(g_dialogCount, 2);
}

TEST_F(UpdateCommand, TheReadsOutcomeShowsTheDialogOrSaysWhy) {
    SetType(2);
    TesScriptedMessageBoxes boxes;
    g_readResult = 1;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(g_dialogCount, 2);
    EXPECT_NE(g_dialogRecords, nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    g_readResult = -1;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    ASSERT_EQ(boxes.Count(), 1u);
    // Searches for a part of the text, because the read's error may stand inside a longer message.
    EXPECT_NE(boxes.Shown()[0].find("server gone"), std::string::npos) << boxes.Shown()[0];
    g_readResult = 0;
    EXPECT_EQ(AppProductUpdateCommand(&msg, nullptr), PUMP_CONTINUE);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Shown()[1], Loaded(IDS_UPDATE_NONE));
}

// Stands outside the fixture, so the doubles are not installed and the session's own read runs.
TEST(UpdateSession, WithoutTheUpdateComponentTheReadSaysSoAndTheSettingsAreNotAvailable) {
    CUpdateSession session;
    UpdateRecord records[10];
    // Starts at 5 to show that the failing read sets the count to 0.
    int count = 5;
    char error[256] = "";
    EXPECT_EQ(session.ReadUpdateInfo(0, "", 10, records, &count, error, sizeof error), -1);
    EXPECT_EQ(count, 0);
    EXPECT_NE(std::string(error).find("not available"), std::string::npos);
    TesBookWindow book;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    UtilTrap trap(1);
    EXPECT_EQ(AppUpdateSettingsCommand(&msg, nullptr), PUMP_FAIL);
    EXPECT_EQ(trap.Hits(), 1);
    UtilClearError();
}
