// Books chosen by File > Open and by dropping files on the book window: a dropped book becomes
// the pending name, a dropped card file lands in an Address section without touching it, and
// the Open dialog's file type decides the default extension.
#include <shlobj.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "bookfile/bookfile_handlers.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "import_book.h"

namespace {

// A drop of these paths, as the shell hands it to the window.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths) size += p.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* drop = (DROPFILES*)GlobalLock(block);
    drop->pFiles = sizeof(DROPFILES);
    char* at = (char*)drop + sizeof(DROPFILES);
    for (const std::string& p : paths) {
        memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(block);
    return (HDROP)block;
}

// The drop handler as the book window's WM_DROPFILES row calls it (no caller data).
int Drop(HWND window, const std::vector<std::string>& paths) {
    PumpMsg msg = {};
    msg.window = window;
    msg.message = WM_DROPFILES;
    msg.wParam = (WPARAM)MakeDrop(paths);
    return FileDropFiles(&msg, nullptr);
}

void WriteText(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

} // namespace

TEST(DroppedFiles, OnlyTheFilesOwnExtensionMakesItACalendarOrCards) {
    struct Case {
        const char* path;
        DWORD kind;
    } cases[] = {
        { "C:\\a\\Diary.TS6", FILE_DROP_BOOK },       { "C:\\x.vcf\\b.TS6", FILE_DROP_BOOK },
        { "C:\\x.ics\\b", FILE_DROP_BOOK },           { "C:\\cards\\friends.vcf", FILE_DROP_CARDS },
        { "C:\\cards\\FRIENDS.VCF", FILE_DROP_CARDS }, { "C:\\c\\year.ics", FILE_DROP_CALENDAR },
        { "C:\\c\\old.VCS", FILE_DROP_CALENDAR },     { "C:\\c\\list.lcs", FILE_DROP_CALENDAR },
        { "C:\\c\\notes.vcf.txt", FILE_DROP_BOOK },
    };
    for (const Case& c : cases) EXPECT_EQ(FileDroppedKind(c.path), c.kind) << c.path;
}

TEST(DroppedFiles, ABookInAFolderNamedLikeCardsIsOpenedAndOnlyTheFirstDropCounts) {
    TesTempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("x.vcf").c_str(), nullptr));
    std::string book = TesMakeNamedBook(dir.File("x.vcf\\b.TS6"));
    std::string other = TesMakeNamedBook(dir.File("Other.TS6"));
    TesFileWindow window;
    EXPECT_EQ(Drop(window.Hwnd(), { book, other }), PUMP_CONTINUE);
    EXPECT_EQ(window.PendingPath(), book);
    // A file that is not there opens nothing.
    EXPECT_EQ(Drop(window.Hwnd(), { dir.File("Gone.TS6") }), PUMP_FAIL);
    UtilClearError();
    EXPECT_EQ(window.PendingPath(), book);
}

TEST(DroppedFiles, CardsDroppedOnACalendarPageGoToTheFirstAddressSection) {
    ImportBook book;
    ASSERT_TRUE(book.Opened());
    SectionInstance* calendar = book.Section(256);
    ASSERT_TRUE(calendar && book.Section(1024));
    book.Data()->LeftSection = nullptr;
    book.Data()->RightSection = calendar;
    std::string pendingBefore = TesPathOf(book.Data()->BookFileNameCopy);
    size_t cards = book.Count(1024), events = book.Count(256);

    TesTempDir dir;
    std::string path = dir.File("Friends.VCF");
    WriteText(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane\r\nFN:Jane Doe\r\nEND:VCARD\r\n");
    EXPECT_EQ(Drop(book.Hwnd(), { path }), PUMP_HANDLED);
    EXPECT_EQ(book.Count(1024), cards + 1);
    EXPECT_EQ(book.Count(256), events);
    EXPECT_EQ(TesPathOf(book.Data()->BookFileNameCopy), pendingBefore) << "the pending name keeps the open book";
    EXPECT_EQ(book.Data()->BookFile, book.File());
}

TEST(OpenDialog, TheFileTypeDecidesTheDefaultExtension) {
    const char filter[] = "Books (*.TS6)\0*.TS6\0All files (*.*)\0*.*\0Cards\0*.vcf;*.vcs\0";
    struct Case {
        int index;
        const char* extension;
    } cases[] = { { 1, "TS6" }, { 2, "" }, { 3, "vcf" } };
    for (const Case& c : cases) EXPECT_EQ(FileDefaultExtension(filter, c.index), c.extension) << c.index;
    struct Added {
        const char* path;
        const char* typed;
        const char* left;
    } added[] = {
        { "C:\\d\\b.TS6", "b", "C:\\d\\b" },
        { "C:\\d\\b.TS6", "C:\\d\\b", "C:\\d\\b" },
        { "C:\\d\\b.TS6", "b.TS6", "C:\\d\\b.TS6" },
        { "C:\\d\\b.x.TS6", "b.x", "C:\\d\\b.x.TS6" },
        { "C:\\d\\other.TS6", "b", "C:\\d\\other.TS6" },
    };
    for (const Added& a : added) {
        char path[MAX_PATH] = "";
        lstrcpynA(path, a.path, sizeof path);
        FileDropAddedExtension(path, a.typed);
        EXPECT_STREQ(path, a.left) << a.typed;
    }
}

TEST(OpenDialog, AllFilesTakesTheNameAsTypedAndTheBookTypeAddsTS6) {
    TesTempDir dir;
    // The system's Open dialog adds an extension only when the file with it exists.
    TesMakeNamedBook(dir.File("b.TS6"));
    struct Case {
        int type;            // position in the file-type list
        const char* chosen;  // what the dialog leaves as the pending name
    } cases[] = { { 0, "b.TS6" }, { 1, "b" } };
    for (const Case& c : cases) {
        TesFileWindow window;
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND dialog) {
            HWND types = GetDlgItem(dialog, 1136);
            SendMessageA(types, CB_SETCURSEL, c.type, 0);
            // The system dialog takes a new file type when the choice is made (CBN_SELENDOK).
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1136, CBN_SELENDOK), (LPARAM)types);
            HWND name = GetDlgItem(dialog, 1148) ? GetDlgItem(dialog, 1148) : GetDlgItem(dialog, 1152);
            SetWindowTextA(name, dir.File("b").c_str());
        });
        PumpMsg msg = {};
        msg.window = window.Hwnd();
        EXPECT_EQ(FileRunOpenDialog(&msg, nullptr), PUMP_CONTINUE) << c.type;
        EXPECT_EQ(dialogs.Count(), 1u);
        // The system's dialog may take the extension from the file type, in its own case.
        EXPECT_EQ(lstrcmpiA(window.PendingPath().c_str(), dir.File(c.chosen).c_str()), 0) << window.PendingPath();
        EXPECT_EQ(std::string(g_fileDialogFolder), dir.File(""));
    }
}
