// Save As for an attached file in the system's Open dialog with our own template: what it shows,
// the file moved to the chosen name, the file-exists prompt before another file is replaced,
// and a record that cannot be stored keeping the file it names.
#include <gtest/gtest.h>

#include <string>

#include "app_data.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/link_file_dialog_res.h"
#include "message_boxes.h"
#include "net/file_exists_res.h"
#include "temp_dir.h"
#include "test_book.h"
#include "test_book_window.h"
#include "tsutil.h"

namespace {

// Returns at most the first 256 bytes. A file that cannot be opened gives "<missing>" and an empty
// one gives "", so a single comparison checks both that the file is there and what it holds.
std::string ReadAll(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char text[256] = "";
    DWORD n = 0;
    ReadFile(h, text, sizeof text, &n, nullptr);
    CloseHandle(h);
    return std::string(text, n);
}

void WriteAll(const std::string& path, const char* text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, text, (DWORD)strlen(text), &n, nullptr);
    CloseHandle(h);
}

std::string WindowText(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// What the Open dialog showed before the name was typed and OK pressed.
struct Seen {
    std::string title, current, proposed;
    bool typesHidden = false;
};

class AttachmentSaveTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        window.Data()->BookFile = book.File();
        entry = book.Add("with attachment");
        ASSERT_GT(entry, 0);
    }
    void TearDown() override {
        if (link > 0) BackLinkClose(link);
        BackRecClose(entry, 0);
        UtilClearError();
    }
    BackLink Attach(const char* contents) {
        // Call this once in a test: a second call would overwrite link, and TearDown would close
        // the later handle alone.
        EXPECT_TRUE(BackAttachmentCreate(entry, "notes.txt", contents, (int)strlen(contents)));
        link = BackLinkOpenFirst(entry, 0x10000);
        EXPECT_GT(link, 0);
        return link;
    }
    // A record that keeps its attached file's path in field 11, as received notices do.
    BackRecord Holder(const std::string& path) {
        EXPECT_TRUE(BackTableCreate(book.File(), "Received", 0x7100));
        BackTable t = BackTableOpen(book.File(), "Received");
        static const BackFieldRow kFields[] = {{11, "Stored Paths", 6, 259}};
        EXPECT_EQ(BackDefineFields(t, kFields, 1), 1);
        BackRecord r = BackRecCreate(t);
        EXPECT_TRUE(BackFieldSet(r, 11, path.c_str(), -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackTableClose(t, 0);
        return r;
    }
    // The Open dialog's step: note what it shows, type the name and press OK.
    TesScriptedDialogs::Step Choose(const std::string& target, Seen* seen) {
        // target is captured by value but seen as a pointer, so the caller's Seen must outlive the
        // dialog. The step types the name and does not press OK itself; that comes from the IDOK
        // the caller queues with it.
        return [target, seen](HWND d) {
            seen->title = WindowText(d);
            // The template is hosted as a child dialog of the Open dialog, and #32770 is the
            // window class of dialogs. Without such a child, current becomes "<no template>",
            // which makes the path comparisons fail.
            HWND child = FindWindowExA(d, nullptr, "#32770", nullptr);
            seen->current = child ? WindowText(GetDlgItem(child, IDC_SAVEAS_CURRENT)) : "<no template>";
            HWND types = GetDlgItem(d, 1136);
            seen->typesHidden = types && !IsWindowVisible(types);
            // The name box has one of two ids, so 1152 is used when 1148 is absent. Its text has
            // to be read before SetWindowTextA below replaces it with the target.
            HWND name = GetDlgItem(d, 1148) ? GetDlgItem(d, 1148) : GetDlgItem(d, 1152);
            seen->proposed = WindowText(name);
            SetWindowTextA(name, target.c_str());
        };
    }

    TesTempDir dir;
    TesTestBook book;
    TesBookWindow window;
    BackRecord entry = 0;
    BackLink link = 0;
};

TEST_F(AttachmentSaveTest, TheAttachedFileIsWrittenWhereTheUserChoosesAndTheDialogShowsItFirst) {
    Attach("hello");
    std::string target = dir.File("saved notes.txt");
    TesScriptedDialogs dialogs;
    Seen seen;
    dialogs.Answer(IDOK, Choose(target, &seen));
    EXPECT_EQ(LinkSaveAttachmentAs(window.Hwnd(), 0, link, 0), 1) << UtilGetErrorCode();
    EXPECT_EQ(ReadAll(target), "hello");
    char title[256] = "";
    LoadStringA(UtilGetResourceModule(), IDS_SAVEAS_TITLE, title, sizeof title);
    EXPECT_EQ(seen.title, title);
    EXPECT_TRUE(seen.typesHidden) << "the file-type list is hidden";
    EXPECT_NE(seen.current.find("notes.txt"), std::string::npos) << seen.current;
    EXPECT_EQ(ReadAll(seen.current), "<missing>") << "the written-out copy is moved, not left behind";
    EXPECT_TRUE(BackRecHasLinks(entry, 0x10000)) << "the attachment itself stays with the entry";
}

TEST_F(AttachmentSaveTest, CancelWritesNothing) {
    Attach("hello");
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    // Cancelling the Open dialog gives 0, unlike cancelling the file-exists prompt, which gives 1
    // in the next test. No error is left pending, as backing out is not a failure.
    EXPECT_EQ(LinkSaveAttachmentAs(window.Hwnd(), 0, link, 0), 0);
    EXPECT_FALSE(UtilIsErrorPending());
}

// An existing target asks first: replace writes over it, skip and cancel leave it.
TEST_F(AttachmentSaveTest, AnExistingTargetAsksFileExistsFirst) {
    struct Row {
        int answer;
        const char* left;
    } rows[] = {{IDOK, "hello"}, {IDCANCEL, "older"}, {IDC_EXISTS_SKIP, "older"}};
    Attach("hello");
    // All rows save the same link, so the attachment has to survive each save. The first row
    // leaves "hello" in the target; WriteAll puts "older" back before the next row.
    for (const Row& row : rows) {
        std::string target = dir.File("taken.txt");
        WriteAll(target, "older");
        TesScriptedDialogs dialogs;
        Seen seen;
        std::string asked, replaceCaption;
        // Answers are used up in the order they are queued: the Open dialog, the template's child,
        // then the prompt. A Count of 3 shows that the prompt did come up.
        dialogs.Answer(IDOK, Choose(target, &seen));
        // The template's own child dialog takes a step of its own.
        dialogs.Answer(0);
        dialogs.Answer(row.answer, [&](HWND d) {
            asked = WindowText(GetDlgItem(d, IDC_EXISTS_FILE));
            replaceCaption = WindowText(GetDlgItem(d, IDOK));
        });
        // The result is 1 for all three answers, so it does not tell whether the target was
        // written; the contents checked below do.
        EXPECT_EQ(LinkSaveAttachmentAs(window.Hwnd(), 0, link, 0), 1) << row.answer;
        EXPECT_EQ(dialogs.Count(), 3u) << row.answer;
        EXPECT_EQ(lstrcmpiA(asked.c_str(), target.c_str()), 0) << asked;
        char replace[64] = "";
        LoadStringA(UtilGetResourceModule(), IDS_EXISTS_REPLACE, replace, sizeof replace);
        EXPECT_EQ(replaceCaption, replace);
        EXPECT_EQ(ReadAll(target), row.left) << row.answer;
    }
}

TEST_F(AttachmentSaveTest, ARecordsStoredFileIsProposedMovedAndForgotten) {
    std::string current = dir.File("inbox-copy.txt");
    WriteAll(current, "agenda");
    BackRecord holder = Holder(current);
    std::string target = dir.File("agenda.txt");
    TesScriptedDialogs dialogs;
    Seen seen;
    dialogs.Answer(IDOK, Choose(target, &seen));
    // Here a record is passed and the link is 0, the reverse of the attachment tests. The bare
    // file name is proposed, while the template shows the full path from field 11.
    EXPECT_EQ(LinkSaveAttachmentAs(window.Hwnd(), holder, 0, 0), 1) << UtilGetErrorCode();
    EXPECT_EQ(seen.proposed, "inbox-copy.txt");
    EXPECT_EQ(lstrcmpiA(seen.current.c_str(), current.c_str()), 0) << seen.current;
    EXPECT_EQ(ReadAll(target), "agenda");
    EXPECT_EQ(ReadAll(current), "<missing>");
    // The record is looked up again through its table by the value of its field 0, so the check
    // does not rest on the handle that was open during the save.
    BackRecord again = BackRecFind(BackRecGetTable(holder), 0, BackFieldGet(holder, 0, nullptr), 1);
    ASSERT_GT(again, 0);
    const char* path = (const char*)BackFieldGet(again, 11, nullptr);
    EXPECT_TRUE(!path || !*path) << "the record forgets the moved file";
    BackRecClose(again, 0);
    BackRecClose(holder, 0);
}

// The record is stored before the old file goes: a record that cannot be stored still names
// a file that is there.
TEST_F(AttachmentSaveTest, ARecordThatCannotBeStoredKeepsTheFileItNames) {
    std::string current = dir.File("kept.txt");
    WriteAll(current, "minutes");
    BackRecord holder = Holder(current);
    // A second handle on the holder's record, asserted to have access 2, is what the save works
    // through. Storing the record by it fails, which is the case under test; holder stays open to
    // read the path afterwards.
    BackRecord readOnly = BackRecOpenAttached(holder);
    ASSERT_GT(readOnly, 0);
    ASSERT_EQ(BackRecGetAccessEx(readOnly), 2);
    std::string target = dir.File("minutes.txt");
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    Seen seen;
    dialogs.Answer(IDOK, Choose(target, &seen));
    // The save still answers 1: the failed store shows up in a message box, not in the result.
    EXPECT_EQ(LinkSaveAttachmentAs(window.Hwnd(), readOnly, 0, 0), 1);
    EXPECT_GE(boxes.Count(), 1u) << "the failed store is reported";
    EXPECT_EQ(ReadAll(current), "minutes") << "the file the record names is still there";
    EXPECT_STREQ((const char*)BackFieldGet(holder, 11, nullptr), current.c_str());
    BackRecClose(readOnly, 0);
    BackRecClose(holder, 0);
}

}  // namespace
