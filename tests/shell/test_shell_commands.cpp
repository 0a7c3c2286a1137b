// Opening web addresses with a recorder program registered as the system's http command,
// the web-link, support-page and tour commands, and the help commands and answers of the
// book window (contents, topic, section help, OLE dialogs' help).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_handlers.h"
#include "message_boxes.h"
#include "shell_res.h"
#include "url_open_res.h"
#include "url_open.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"
#include "vlhlpn31.h"
#include "framework/section_instance.h"
#include "render/settings.h"

namespace {

// Registers a recorder program as the http open command, runs the shell commands of a book window,
// and compares the command line and arguments that the recorder writes to a file. HttpCommand puts
// the registry key back when it goes out of scope. Recorder passes its output path in an
// environment variable that a started program inherits, so a Recorder must exist before the
// command that starts the program. The help tests ask for a section's help context from the test's
// own thread and from a second one, and the test thread has to keep taking messages while the
// second one waits for its answer.
const char kCommandKey[] = "http\\shell\\open\\command";

// Cuts the running program's path after its last backslash, so the file is looked for beside the
// test program whatever the current directory is: C:\t\all.exe with r.exe gives C:\t\r.exe.
std::string BinFile(const char* name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *(strrchr(path, '\\') + 1) = 0;
    return std::string(path) + name;
}

// Reads the text from the resource module, so the expected messages follow the resources and are
// not repeated here. An id without a string gives an empty text.
std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// The system's http open command, set for a test and put back afterwards.
class HttpCommand {
public:
    // m_had separates a key that was there from one that was not: the destructor writes the old
    // default value back in the first case and deletes the key in the second.
    HttpCommand() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            m_had = true;
            char value[1024] = "";
            DWORD bytes = sizeof value;
            if (RegQueryValueExA(key, nullptr, nullptr, nullptr, (BYTE*)value, &bytes) == ERROR_SUCCESS) m_old = value;
            RegCloseKey(key);
        }
    }
    // Runs also when an ASSERT leaves the test early, so the system's browser command comes back
    // after a failed test too.
    ~HttpCommand() {
        if (m_had) Set(m_old);
        else Remove();
    }
    void Set(const std::string& command) {
        HKEY key;
        // Opens the key or creates it with its missing parents. ASSERT_EQ needs a function
        // returning void, and on failure it leaves Set but not the test that called it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value includes its terminating zero, hence the added 1.
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
        RegCloseKey(key);
    }
    // Deletes the last level, "command", and leaves the levels above it. The result is ignored, so
    // a key that is already absent is no failure.
    static void Remove() { RegDeleteKeyA(HKEY_CLASSES_ROOT, kCommandKey); }
    // Opens and does not create, so the check cannot itself make the key whose absence a test
    // wants to prove.
    static bool Exists() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

private:
    bool m_had = false;
    std::string m_old;
};

// What the recorder wrote: its command line, then each argument in brackets.
struct Recorded {
    std::string line;
    // The brackets are already taken off here: a recorded [/LEN] is held as /LEN.
    std::vector<std::string> args;
};

class Recorder {
public:
    // The variable is set in the test's own process, and the recorder gets it by inheritance
    // although the command under test knows nothing of it.
    Recorder() : m_out(m_dir.File("recorded.txt")) { SetEnvironmentVariableA("TES_RECORDER_OUT", m_out.c_str()); }
    ~Recorder() { SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr); }
    static std::string Program() { return BinFile("tes_url_recorder.exe"); }
    // Waits up to five seconds for the recorder's run.
    bool Wait(Recorded* out) {
        // 100 rounds with a pause of 50 ms make up the five seconds.
        for (int i = 0; i < 100; ++i) {
            // Opened afresh in each round, since the recorder may not have made the file yet or
            // may still be writing it.
            std::ifstream in(m_out);
            std::string line;
            if (std::getline(in, line)) {
                out->line = line;
                // Drops the arguments of an earlier round, which would otherwise be counted twice.
                out->args.clear();
                while (std::getline(in, line)) out->args.push_back(line.substr(1, line.size() - 2));
                // A command line with a blank but no argument lines yet is taken as half written,
                // and the loop tries again. Without a blank there can be no arguments, so the
                // first line alone is enough.
                if (!out->args.empty() || out->line.find(' ') == std::string::npos) return true;
            }
            Sleep(50);
        }
        return false;
    }
    const TesTempDir& Dir() const { return m_dir; }

private:
    // Must stay declared before m_out: members are initialised in this order, and m_out asks m_dir
    // for its path.
    TesTempDir m_dir;
    std::string m_out;
};

// A window whose procedure hands "WM_TES_HELP" to the section help answer of a book
// window, so that the answer runs inside a message another thread sent.
HWND g_answerBook = nullptr;

// The help message's number comes from a call at run time, so it is compared with an if and could
// not be a case label. The window that receives the message and the book that answers are
// different windows; g_answerBook links them and must be set before the first request.
LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UtilGetHelpMessage()) {
        PumpMsg msg = PumpMsg();
        msg.window = g_answerBook;
        msg.message = message;
        msg.lParam = lParam;
        AppHelpContextForSection(&msg, nullptr);
        return msg.result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// SendMessageA blocks until the window's thread has dealt with the message, so the request can
// live on this thread's stack. The answer travels back as the thread's exit code.
DWORD WINAPI SendHelpFromAnotherThread(LPVOID window) {
    UtilHelpRequest request = {0, 0};
    return (DWORD)SendMessageA((HWND)window, UtilGetHelpMessage(), 0, (LPARAM)&request);
}

}  // namespace

TEST(BrowserCommandLine, TheProgramIsQuotedItsSwitchesDroppedAndTheAddressKeptWhole) {
    struct Case {
        const char* command;
        const char* address;
        const char* line;
    } cases[] = {
        {"\"C:\\b\\r.exe\"", "example.org", "\"C:\\b\\r.exe\" http://example.org"},
        {"C:\\b\\r.exe", "FTP://X.ORG", "\"C:\\b\\r.exe\" FTP://X.ORG"},
        {"\"C:\\b\\r.exe\" -nohome", "https://x.org/a", "\"C:\\b\\r.exe\" https://x.org/a"},
        {"\"C:\\b\\r.exe\" /new", "x.org", "\"C:\\b\\r.exe\" http://x.org"},
        {"C:\\b\\r.exe", "a b.org --x", "\"C:\\b\\r.exe\" http://a%20b.org%20--x"},
        {"C:\\b\\r.exe", "a\"b\tc", "\"C:\\b\\r.exe\" http://a%22b%09c"},
        {"", "x.org", "http://x.org"},
        {"C:\\b\\r.exe -x", "", "\"C:\\b\\r.exe -x\" http://"},
    };
    for (const Case& c : cases) EXPECT_EQ(AppBrowserCommandLine(c.command, c.address), c.line) << c.command;
}

TEST(BrowserCommand, IsCutAtItsPlaceholderWithoutALoneQuoteAndNeverCreatesTheKey) {
    HttpCommand saved;
    // The cut at %1 in the first case leaves a blank and an opening quote after -nohome, and both
    // must go, while the pair of quotes round the program stays. An empty registered value still
    // counts as a command that was read.
    struct Case {
        const char* registered;
        const char* command;
    } cases[] = {
        {"\"C:\\b\\r.exe\" -nohome \"%1\"", "\"C:\\b\\r.exe\" -nohome"},
        {"\"C:\\b\\r.exe\" \"%1\"", "\"C:\\b\\r.exe\""},
        {"C:\\b\\r.exe %1", "C:\\b\\r.exe"},
        {"C:\\b\\r.exe", "C:\\b\\r.exe"},
        {"", ""},
    };
    for (const Case& c : cases) {
        saved.Set(c.registered);
        // Starts as "x" so that the empty case proves the buffer was written.
        char command[512] = "x";
        EXPECT_TRUE(AppGetBrowserCommand(command, sizeof command)) << c.registered;
        EXPECT_STREQ(command, c.command) << c.registered;
    }
    HttpCommand::Remove();
    {
        // A missing key raises error 24; the trap lets the test go on and look at the code, which
        // is then cleared for the tests that follow.
        UtilTrap trap(24);
        char command[512] = "x";
        EXPECT_FALSE(AppGetBrowserCommand(command, sizeof command));
        EXPECT_EQ(UtilGetErrorCode(), 24);
        UtilClearError();
    }
    EXPECT_FALSE(HttpCommand::Exists()) << "reading the command made its key";
}

TEST(OpenUrl, TheRecorderGetsTheAddressAsOneArgument) {
    HttpCommand saved;
    struct Case {
        std::string registered;
        const char* address;
        const char* arrives;
    } cases[] = {
        {"\"" + Recorder::Program() + "\" -nohome \"%1\"", "example.org", "http://example.org"},
        {Recorder::Program(), "FTP://X.ORG", "FTP://X.ORG"},
        {Recorder::Program() + " %1", "a b.org --x", "http://a%20b.org%20--x"},
    };
    for (const Case& c : cases) {
        saved.Set(c.registered);
        // A new recorder for each case gives each its own output file, so one case's lines are not
        // read as the next one's.
        Recorder recorder;
        ASSERT_TRUE(AppOpenUrl(nullptr, c.address));
        Recorded seen;
        ASSERT_TRUE(recorder.Wait(&seen)) << c.registered;
        // The line shows that -nohome and the placeholder did not reach the program; the single
        // element in args shows that the address was not split.
        EXPECT_EQ(seen.line, "\"" + Recorder::Program() + "\" " + c.arrives);
        EXPECT_EQ(seen.args, std::vector<std::string>{c.arrives});
    }
}

TEST(OpenUrl, NoCommandRaises24AndABrowserThatWillNotStartIsReported) {
    HttpCommand saved;
    HttpCommand::Remove();
    {
        UtilTrap trap(24);
        EXPECT_FALSE(AppOpenUrl(nullptr, "example.org"));
        EXPECT_EQ(UtilGetErrorCode(), 24);
        UtilClearError();
    }
    // Looking for the command must not leave an empty key behind, which would then pass for a
    // registered browser.
    EXPECT_FALSE(HttpCommand::Exists());
    saved.Set("\"C:\\no such folder\\browser.exe\" \"%1\"");
    TesScriptedMessageBoxes boxes;
    // Success here means that a command was found. That its program could not be started is told
    // to the user in a message box, not by the return value.
    EXPECT_TRUE(AppOpenUrl(nullptr, "example.org"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Shown()[0], LoadText(IDS_BROWSER_NOT_STARTED));
    EXPECT_TRUE(boxes.Flags()[0] & MB_ICONEXCLAMATION);
}

TEST(WebCommands, LinksReadTheirKeyAndTheSupportPageGetsItsDefault) {
    HttpCommand saved;
    saved.Set("\"" + Recorder::Program() + "\" \"%1\"");
    TesBookWindow book;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    msg.message = WM_COMMAND;
    const char* urls = "Software\\Kelva\\Tessarine\\99.1\\URLs";
    // A key left by an earlier run would hide the "no key" case.
    RegDeleteKeyA(HKEY_CURRENT_USER, urls);
    // The first caller word picks the link: with 9005 the command reads "Kelva homepage", with
    // 9010 "Tessarine homepage".
    uintptr_t data[PUMP_CALLER_WORDS] = {9005};
    EXPECT_EQ(AppWebLinkCommand(&msg, data), PUMP_FAIL) << "no key";
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, urls, &key), ERROR_SUCCESS);
    // A missing value fails like a missing key, whereas the empty value written next is handled
    // without opening anything.
    EXPECT_EQ(AppWebLinkCommand(&msg, data), PUMP_FAIL) << "no value";
    RegSetValueExA(key, "Kelva homepage", 0, REG_SZ, (const BYTE*)"", 1);
    EXPECT_EQ(AppWebLinkCommand(&msg, data), PUMP_HANDLED) << "empty: nothing opens";
    // 12 bytes are the 11 characters of tes.example and the terminating zero.
    RegSetValueExA(key, "Tessarine homepage", 0, REG_SZ, (const BYTE*)"tes.example", 12);
    RegCloseKey(key);
    {
        Recorder recorder;
        data[0] = 9010;
        EXPECT_EQ(AppWebLinkCommand(&msg, data), PUMP_HANDLED);
        Recorded seen;
        ASSERT_TRUE(recorder.Wait(&seen));
        EXPECT_EQ(seen.args, std::vector<std::string>{"http://tes.example"});
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, urls);
    // An empty support page gets the maker's page, written back, then opened.
    UtilWriteProfileString(APP_KEY_SETTINGS, "SupportPage", "", nullptr, UTIL_PROFILE_USER);
    // Created after the first recorder has gone, so the variable now names this one's file.
    Recorder recorder;
    EXPECT_EQ(AppSupportPageCommand(&msg, nullptr), PUMP_HANDLED);
    char written[256] = "";
    UtilGetProfileString(APP_KEY_SETTINGS, "SupportPage", "", written, sizeof written, nullptr, UTIL_PROFILE_USER);
    EXPECT_EQ(strncmp(written, "http://", 7), 0) << written;
    Recorded seen;
    ASSERT_TRUE(recorder.Wait(&seen));
    // The page that was opened has to be the very text that was written back to the settings.
    EXPECT_EQ(seen.args, std::vector<std::string>{written});
}

TEST(TourCommand, AMissingTourIsReportedAndThePlayerInFoldersWithBlanksGetsItQuoted) {
    TesTempDir dir;
    // Both folder names hold a blank, so a path passed without quotes would arrive in pieces.
    std::string components = dir.Path() + "\\comp folder\\", tour = dir.Path() + "\\tour folder\\";
    CreateDirectoryA(components.c_str(), nullptr);
    // CreateDirectoryA makes one level at a time, so the parent folder has to come first.
    CreateDirectoryA((components + "player").c_str(), nullptr);
    CreateDirectoryA(tour.c_str(), nullptr);
    // The recorder takes the player's file name, so the tour command starts it in the player's
    // place.
    ASSERT_TRUE(CopyFileA(Recorder::Program().c_str(), (components + "player\\vlmobn11.exe").c_str(), FALSE));
    UtilWriteProfileString("Software\\Kelva\\Tessarine\\99.1\\Components", "User Path", components.c_str(), nullptr,
                           UTIL_PROFILE_USER);
    // Without its trailing backslash: the command adds it.
    UtilWriteProfileString("Software\\Kelva\\Tessarine\\99.1\\Paths\\Tour", "User Path",
                           tour.substr(0, tour.size() - 1).c_str(), nullptr, UTIL_PROFILE_USER);
    TesBookWindow book;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    {
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(AppTourCommand(&msg, nullptr), PUMP_HANDLED);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Shown()[0], LoadText(IDS_TOUR_NOT_FOUND));
    }
    // The temporary stream closes at the end of this statement, so the tour file is complete
    // before the command looks for it.
    std::ofstream(tour + "TSNOPNEN.PRZ") << "tour";
    Recorder recorder;
    EXPECT_EQ(AppTourCommand(&msg, nullptr), PUMP_HANDLED);
    Recorded seen;
    ASSERT_TRUE(recorder.Wait(&seen));
    EXPECT_EQ(seen.args, (std::vector<std::string>{"/LEN", tour + "TSNOPNEN.PRZ"})) << seen.line;
    // Both settings point into the temporary folder and must not outlive the test.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Components");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Paths\\Tour");
}

TEST(HelpAnswers, TheSectionInFrontGivesItsContextAndOnlyOurThreadIsAnswered) {
    TesBookWindow book;
    SectionInstance notepad = {}, cover = {}, leaf = {}, address = {};
    notepad.type = 1282;
    cover.type = 0xfefffffe;
    leaf.type = SECTION_TYPE_DIVIDER_LEAF;
    address.type = 1024;
    // The left section decides when there is one: the notepad gives 60, and the cover gives 0 even
    // with the notepad on its right. A divider leaf on the left, or no left section, passes the
    // question to the right one, here 1820.
    struct Case {
        SectionInstance* left;
        SectionInstance* right;
        LRESULT context;
    } cases[] = {
        {&notepad, &cover, 60}, {&cover, &notepad, 0}, {&leaf, &address, 1820}, {nullptr, &address, 1820},
    };
    for (const Case& c : cases) {
        book.Data()->LeftSection = c.left;
        book.Data()->RightSection = c.right;
        UtilHelpRequest request = {0, 0};
        PumpMsg msg = PumpMsg();
        msg.window = book.Hwnd();
        msg.message = UtilGetHelpMessage();
        msg.lParam = (LPARAM)&request;
        EXPECT_EQ(AppHelpContextForSection(&msg, nullptr), PUMP_CONTINUE);
        EXPECT_EQ(msg.result, c.context);
        // The help file and module are filled in for each case, also where the context is 0.
        EXPECT_EQ(request.helpFile, 31u);
        EXPECT_EQ(request.module, (uintptr_t)UtilGetResourceModule());
    }
    // A result already given stands.
    book.Data()->LeftSection = &notepad;
    UtilHelpRequest request = {0, 0};
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    msg.lParam = (LPARAM)&request;
    msg.result = 470;
    AppHelpContextForSection(&msg, nullptr);
    EXPECT_EQ(msg.result, 470);
    // With a result of 470 already there, the request is left untouched as well.
    EXPECT_EQ(request.helpFile, 0u);
    // The same question from our thread is answered; from another thread it is not.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnswerProc;
    wc.lpszClassName = "TesHelpAnswerTest";
    RegisterClassA(&wc);
    HWND answerer = CreateWindowExA(0, "TesHelpAnswerTest", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(answerer, nullptr);
    g_answerBook = book.Hwnd();
    UtilHelpRequest ours = {0, 0};
    // Sent within one thread, the message is a direct call of AnswerProc. The 60 comes from the
    // notepad, which is still the left section.
    EXPECT_EQ(SendMessageA(answerer, UtilGetHelpMessage(), 0, (LPARAM)&ours), 60);
    HANDLE thread = CreateThread(nullptr, 0, SendHelpFromAnotherThread, answerer, 0, nullptr);
    DWORD code = STILL_ACTIVE;
    // The other thread's message is delivered while this thread looks for messages. A plain
    // endless wait would leave both threads waiting for each other.
    while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(code, 0u) << "another thread's request was answered";
    DestroyWindow(answerer);
    // The sections are locals declared after the book, so they are destroyed before it and the
    // book must not keep pointers to them.
    book.Data()->LeftSection = book.Data()->RightSection = nullptr;
}

TEST(HelpAnswers, OleDialogHelpRegistersTheOwnerAndShowsTheTopicInTheOverviewWindow) {
    TesBookWindow book;
    ShowWindow(book.Hwnd(), SW_SHOW);
    SetActiveWindow(book.Hwnd());
    char path[MAX_PATH + 16];
    AppHelpFilePath(path, sizeof path);
    EXPECT_EQ(path, BinFile("vt1c70EN.hlp"));
    // The dialog's text is gone by the time help is asked: the announcement is a copy.
    std::string dialogTopic = path;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    msg.wParam = 1820;
    msg.lParam = (LPARAM)dialogTopic.c_str();
    EXPECT_EQ(AppOleDialogEntry(&msg, nullptr), PUMP_CONTINUE);
    // Overwrites the text that was announced; the topic read back below must still equal the path.
    dialogTopic.assign(dialogTopic.size(), 'x');
    ULONG_PTR context = 0;
    char topic[MAX_PATH + 32] = "";
    ASSERT_TRUE(AppOleHelpAnnounced(&context, topic, sizeof topic));
    EXPECT_EQ(context, 1820u);
    EXPECT_STREQ(topic, path);
    msg.wParam = 60;
    msg.lParam = (LPARAM)path;
    EXPECT_EQ(AppOleDialogHelp(&msg, nullptr), PUMP_CONTINUE);
    HWND viewer = FindWindowA(HELP_VIEWER_CLASS, "The Notepad section");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), book.Hwnd()) << "the book window was registered as the owner";
    EXPECT_EQ(AppOleDialogExit(&msg, nullptr), PUMP_CONTINUE);
    // Leaving the dialog withdraws the announcement, so a later question finds none.
    EXPECT_FALSE(AppOleHelpAnnounced(&context, topic, sizeof topic));
    UtilWinHelp(book.Hwnd(), "", HELP_QUIT, 0);
    EXPECT_FALSE(IsWindow(viewer));
}

TEST(HelpCommands, ContentsAndWhatsNewOpenInTheViewer) {
    TesBookWindow book;
    PumpMsg msg = PumpMsg();
    msg.window = book.Hwnd();
    EXPECT_EQ(AppHelpContentsCommand(&msg, nullptr), PUMP_HANDLED);
    EXPECT_NE(FindWindowA(HELP_VIEWER_CLASS, HELP_VIEWER_CONTENTS_TITLE), nullptr);
    EXPECT_EQ(AppHelpTopicCommand(&msg, nullptr), PUMP_HANDLED);
    EXPECT_NE(FindWindowA(HELP_VIEWER_CLASS, "What's new in this version"), nullptr);
    UtilWinHelp(book.Hwnd(), "", HELP_QUIT, 0);
    // A null title matches a window of the viewer's class with any caption, so this shows that no
    // viewer is left.
    EXPECT_EQ(FindWindowA(HELP_VIEWER_CLASS, nullptr), nullptr);
}

namespace {

int g_helpAnswers = 0;

// The 60 marks an answer that came from this handler, and the counter shows whether it ran at all.
int CountingHelpAnswer(PumpMsg* msg, uintptr_t*) {
    ++g_helpAnswers;
    msg->result = 60;
    return PUMP_CONTINUE;
}

}  // namespace

TEST(HelpAnswers, TheFrameworkRoutesOnlyOurThreadsHelpRequests) {
    TesBookWindow book;
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    // The request now goes to the book window itself, so the framework's own routing decides
    // whether the handler sees it.
    ASSERT_NE(PumpAddEventEvent(book.Hwnd(), UtilGetHelpMessage(), PUMP_FRONT, data, CountingHelpAnswer, nullptr),
              nullptr);
    g_helpAnswers = 0;
    UtilHelpRequest ours = {0, 0};
    EXPECT_EQ(SendMessageA(book.Hwnd(), UtilGetHelpMessage(), 0, (LPARAM)&ours), 60);
    EXPECT_EQ(g_helpAnswers, 1);
    HANDLE thread = CreateThread(nullptr, 0, SendHelpFromAnotherThread, book.Hwnd(), 0, nullptr);
    while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(code, 0u);
    // The count still being 1 shows that the handler was not called, which a result of 0 alone
    // would not prove.
    EXPECT_EQ(g_helpAnswers, 1) << "another thread's request reached the handler";
}
