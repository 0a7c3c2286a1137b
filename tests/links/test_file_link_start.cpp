// Following a file link starts its file through the shell: arguments kept apart in the name
// reach the program whatever blanks its path holds; a name stored with its options after a
// blank is retried as the file before the blank, but only when that part is a file.
#include <gtest/gtest.h>

#include <string>

#include "entry/entry.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "temp_dir.h"
#include "test_book.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string p = path;
    return p.substr(0, p.find_last_of('\\'));
}

// What the recorder wrote, once it has written it; nullopt-like "<none>" after the wait.
std::string WaitForRecord(const std::string& out, DWORD waitMs) {
    for (DWORD waited = 0; waited <= waitMs; waited += 50) {
        HANDLE h = CreateFileA(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char text[512] = "";
            DWORD n = 0;
            ReadFile(h, text, sizeof text - 1, &n, nullptr);
            CloseHandle(h);
            return std::string(text, n);
        }
        Sleep(50);
    }
    return "<none>";
}

class FileLinkStart : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        window.Data()->BookFile = book.File();
        out = dir.File("recorded.txt");
        DeleteFileA(out.c_str());
        SetEnvironmentVariableA("TES_RECORDER_OUT", out.c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr);
        UtilClearError();
    }
    // The recorder copied to a path under the temp folder.
    std::string PlaceRecorder(const std::string& relative) {
        std::string to = dir.File(relative.c_str());
        size_t cut = to.find_last_of('\\');
        CreateDirectoryA(to.substr(0, cut).c_str(), nullptr);
        EXPECT_TRUE(CopyFileA((ProgramFolder() + "\\arg_recorder.exe").c_str(), to.c_str(), FALSE)) << to;
        return to;
    }
    // Follows a file link to that name, with the arguments stored apart when given.
    int Follow(const std::string& path, const char* arguments) {
        VIRTUALFILE name = {};
        EXPECT_TRUE(PlatformFileToVF(&name, 0, path.c_str())) << path;
        if (arguments) {
            EXPECT_TRUE(ChangeVFComponent(&name, VF_ARGUMENTS, arguments));
        }
        BackRecord link = BackFileRefOpen(book.File(), &name, 1);
        GlobalFree(name.block);
        EXPECT_GT(link, 0);
        int result = LinkFollow(window.Hwnd(), link, 0, LINK_ITEM_FILE);
        BackRecClose(link, 0);
        return result;
    }

    TesTempDir dir;
    TesTestBook book;
    TesBookWindow window;
    std::string out;
};

TEST_F(FileLinkStart, ArgumentsKeptApartReachTheProgramThoughItsPathHasBlanks) {
    std::string program = PlaceRecorder("Recorder Folder\\arg recorder.exe");
    EXPECT_EQ(Follow(program, "one \"two three\""), 2);
    EXPECT_EQ(WaitForRecord(out, 10000), "one \"two three\"");
}

TEST_F(FileLinkStart, ANameStoredWithItsOptionsIsRetriedAsTheFileBeforeTheBlank) {
    std::string program = PlaceRecorder("rec.exe");
    ASSERT_EQ(program.find(' '), std::string::npos) << "the temp folder itself must hold no blank";
    EXPECT_EQ(Follow(program + " --flag value", nullptr), 2);
    EXPECT_EQ(WaitForRecord(out, 10000), "--flag value");
}

TEST_F(FileLinkStart, ABlankAfterAFolderNameIsNeverCutThere) {
    std::string folder = dir.File("Prog");
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string missing = folder + " Files\\x.exe";
    UtilTrap trap(38);
    EXPECT_EQ(Follow(missing, nullptr), 0);
    EXPECT_EQ(UtilGetErrorCode(), 38) << "the whole name failed and its part before the blank is no file";
    EXPECT_EQ(trap.Hits(), 1);
    EXPECT_EQ(WaitForRecord(out, 500), "<none>");
}

}  // namespace

namespace {

std::string FileBytes(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

TEST_F(FileLinkStart, AnAttachedFileIsWrittenOutAndStartedThroughTheShell) {
    BackRecord entry = book.Add("with attachment");
    ASSERT_GT(entry, 0);
    std::string program = FileBytes(ProgramFolder() + "\\arg_recorder.exe");
    ASSERT_FALSE(program.empty());
    ASSERT_TRUE(BackAttachmentCreate(entry, "recorder.exe", program.data(), (int)program.size()));
    BackLink link = BackLinkOpenFirst(entry, 0x10000);
    ASSERT_GT(link, 0);
    EXPECT_EQ(LinkFollow(window.Hwnd(), 0, link, LINK_ITEM_ATTACHMENT), 2);
    EXPECT_EQ(WaitForRecord(out, 10000), "") << "started, with no arguments";
    BackLinkClose(link);
    BackRecClose(entry, 0);
}

}  // namespace
