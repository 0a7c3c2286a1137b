// Save and Save As on real books through the real common dialog: Save of a named book only
// flushes, Save As of the untitled book reopens the saved copy where the book was and moves
// its web-address keys, Save As onto the book's own name writes the summary edited in the
// store's dialog, and Save after a cancelled open writes only the book that is open.
#include <fstream>
#include <vector>

#include "bookfile/bookfile_handlers.h"
#include "bookfile/bookfile_res.h"
#include "bookfile/section_list.h"
#include "dialogs.h"
#include "fake_section_kind.h"
#include "file_fixture.h"
#include "render/settings.h"

namespace {

// Both keys hold book paths, but on opposite sides. In UrlFiles the path is the value's name, in
// Urls the web address is the name and the path is the data. So when a book moves, a value is
// renamed in the first key and its data rewritten in the second.
const char kUrlFiles[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\UrlFiles";
const char kUrls[] = "Software\\Kelva\\Tessarine\\99.1\\Url\\Urls";
// A step answered with this leaves the dialog open after its callback, for the cases where the
// callback itself posts the closing button to the parent dialog.
const int kNothing = 0x7777; // a button no dialog has

// Raises the command through the pump instead of sending a window message, so the test gets the
// handlers' PUMP_ result: PUMP_CONTINUE after a finished save, PUMP_HANDLED after a cancelled one.
int Command(TesFileWindow& window, UINT id) {
    return PumpRaiseEventEvent(window.Hwnd(), WM_COMMAND, id, 0, nullptr, nullptr);
}

// Types the path into the system dialog's file name field.
TesScriptedDialogs::Step TypeName(const std::string& path) {
    // The path is captured by value because the step runs later, when the dialog is up and the
    // caller's string may be gone.
    return [path](HWND dialog) {
        // The name field is a plain edit (1152) or a combo box (1148), depending on the dialog's
        // style. Setting the text of a control that does not exist just fails, so both are tried
        // without asking which one is there.
        SetDlgItemTextA(dialog, 1152, path.c_str());
        SetDlgItemTextA(dialog, 1148, path.c_str());
    };
}

std::string ReadValue(const char* key, const char* name) {
    char text[MAX_PATH + 1] = "";
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    // The size leaves out the buffer's last byte, which the initialiser set to zero. Data stored
    // without a terminator therefore still ends inside the buffer.
    DWORD size = sizeof text - 1, type = 0;
    LONG status = RegQueryValueExA(k, name, nullptr, &type, (BYTE*)text, &size);
    RegCloseKey(k);
    return status == ERROR_SUCCESS ? std::string(text) : "<none>";
}

void WriteValue(const char* key, const char* name, const char* value) {
    HKEY k;
    // Opens the key if it exists and creates it otherwise. A failed ASSERT here leaves this
    // helper, not the calling test, which runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    // The length counts the terminating zero, so an empty text is stored as one byte and the value
    // exists, which is what the UrlFiles check needs.
    RegSetValueExA(k, name, 0, REG_EXPAND_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(k);
}

// A cover row in the book's section list, loaded as the window loads sections.
void AddCoverRow(TesFileWindow& window, DWORD type, int sequence) {
    BackRecord row = BackRecCreate(window.Data()->SectionsTable);
    ASSERT_GT(row, 0);
    int typeValue = (int)type, flags = 0;
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, "Cover", -1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &typeValue, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
    EXPECT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flags, 1));
    EXPECT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
}

// The call fills three texts and a word; the tests compare just the first text, so the others go
// into locals and are dropped.
std::string Summary1(BackFile file) {
    char t1[32] = "", t2[33] = "", t3[35] = "";
    DWORD word = 0;
    EXPECT_TRUE(BackFileGetSummaryInfo(file, t1, t2, t3, &word));
    return t1;
}

TEST(SaveBook, SaveOfANamedBookShowsNoDialogAndOnlyFlushes) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Named.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path, 1002), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    // Marks the book as changed by hand. Without this the later check of the flag could pass even
    // if Save had flushed nothing.
    BackFileSetModified(file, 1);
    TesScriptedDialogs dialogs;
    EXPECT_EQ(Command(window, 1004), PUMP_CONTINUE);
    EXPECT_EQ(dialogs.Count(), 0u);
    EXPECT_EQ(window.Data()->BookFile, file) << "not reopened";
    EXPECT_FALSE(BackFileIsModified(file));
    EXPECT_EQ(window.BookPath(), path);
}

TEST(SaveBook, SaveAsOfTheUntitledBookReopensTheCopyWhereTheBookWasAndMovesItsWebKeys) {
    TesTempDir dir;
    TesFileWindow window;
    // Each cover gets two pages, numbered 0 and 1, so that page 1 of the front cover below is a
    // page that exists.
    TesFakeSectionKind kind(window.Hwnd(), 768, "Fake", true); // the covers' pages, for turning
    kind.SetPageCountFor(SECTION_TYPE_FRONT_COVER, 2);
    kind.SetPageCountFor(SECTION_TYPE_BACK_COVER, 2);
    ASSERT_EQ(window.NewBook(), PUMP_CONTINUE);
    AppData* app = window.Data();
    ASSERT_TRUE(app->UntitledFile);
    // The temporary path has to be taken now, since BookPath gives the saved file afterwards and
    // the old path is needed for the registry and deletion checks.
    std::string temp = window.BookPath();
    ASSERT_FALSE(temp.empty());
    // If the new book came without covers, their rows are written here: the front at sequence 0
    // and the back at SECTIONS_LAST_SEQUENCE, the two ends of the section order. The load then
    // turns the rows into instances.
    if (!app->BackCover) {
        AddCoverRow(window, SECTION_TYPE_FRONT_COVER, 0);
        AddCoverRow(window, SECTION_TYPE_BACK_COVER, SECTIONS_LAST_SEQUENCE);
        ASSERT_TRUE(SectLoadSections(window.Hwnd(), app->SectionsTable, FALSE));
    }
    ASSERT_TRUE(app->BackCover) << "the new book has its covers";
    BYTE frontId[16];
    // The id is copied out because the save closes and reopens the book, after which a
    // SectionInstance pointer from before cannot be used to recognise the section. The check
    // afterwards compares the first 8 bytes.
    memcpy(frontId, app->FrontCover->storedId, sizeof frontId);
    // The left page is the one that counts: the inside of the front cover.
    app->LeftSection = app->FrontCover;
    app->LeftPage = 1;
    // The right side shows another section on purpose: if the reopened book were placed by the
    // right page, the id check would find the back cover.
    app->RightSection = app->BackCover;
    app->RightPage = 0;
    // Three values prepare the move: the temporary book in UrlFiles, an address that leads to it,
    // and an address that leads to some other book. The last one must come through the save
    // unchanged.
    WriteValue(kUrlFiles, temp.c_str(), "");
    WriteValue(kUrls, "http://example.org/", temp.c_str());
    WriteValue(kUrls, "http://other.example/", "C:\\elsewhere.TS6");

    std::string saved = dir.File("Saved.TS6");
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, TypeName(saved));
    EXPECT_EQ(Command(window, 1004), PUMP_CONTINUE) << (UtilIsErrorPending() ? UtilGetError()->m_text : "");
    UtilClearError();
    ASSERT_GE(dialogs.Count(), 1u) << "the system's Save As dialog";
    EXPECT_EQ(window.BookPath(), saved);
    EXPECT_FALSE(app->UntitledFile);
    ASSERT_TRUE(app->LeftSection);
    EXPECT_EQ(memcmp(app->LeftSection->storedId, frontId, 8), 0) << "the section on show";
    EXPECT_EQ(app->LeftPage, 1);
    // The untitled book's temporary file must be gone, which shows that the old book was really
    // closed and not just replaced in the window.
    EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES) << "the temporary file went with the close";
    // The old path's name is gone from UrlFiles and the new path is there with the same empty
    // data; in Urls only the address that pointed to the temporary book now points to the saved
    // one.
    EXPECT_EQ(ReadValue(kUrlFiles, temp.c_str()), "<none>");
    EXPECT_EQ(ReadValue(kUrlFiles, saved.c_str()), "");
    EXPECT_EQ(ReadValue(kUrls, "http://example.org/"), saved);
    EXPECT_EQ(ReadValue(kUrls, "http://other.example/"), "C:\\elsewhere.TS6");
    EXPECT_EQ(std::string(g_fileDialogFolder), dir.File(""));
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrlFiles);
    RegDeleteKeyA(HKEY_CURRENT_USER, kUrls);
    // Kept for the run check: the book this test saved.
    char kept[MAX_PATH];
    // GetEnvironmentVariableA returns 0 when the variable is not set, so an ordinary run copies
    // nothing. FALSE lets the copy replace one from an earlier run.
    if (GetEnvironmentVariableA("TES_SAVED_BOOK", kept, sizeof kept)) CopyFileA(saved.c_str(), kept, FALSE);
}

TEST(SaveBook, SaveAsOntoItsOwnNameWritesTheEditedSummaryAndReopens) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Own.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path, 1002), PUMP_CONTINUE);
    BackFile before = window.Data()->BookFile;
    TesScriptedDialogs dialogs;
    // The steps follow the order in which the windows come up: the system dialog, the extra
    // controls inside it, the summary dialog opened from those, and the question about replacing
    // the file.
    dialogs.Answer(kNothing, TypeName(path));                // the system dialog: its name typed
    dialogs.Answer(kNothing, [](HWND extra) {                // the extra controls: Summary..., then OK
        HWND system = GetParent(extra);
        HWND types = GetDlgItem(system, 1136);
        ASSERT_TRUE(types);
        EXPECT_FALSE(IsWindowEnabled(types)) << "a book has one file type";
        // GetWindow walks the sibling order, which is also the tab order of a dialog.
        EXPECT_EQ(GetWindow(types, GW_HWNDNEXT), GetDlgItem(system, IDC_SAVE_AS_DETAILS)) << "next in the tab order";
        // Sent, not posted: the call returns when the summary dialog has been answered by the next
        // step, so the edited title is in place before OK is pressed.
        SendMessageA(extra, WM_COMMAND, MAKEWPARAM(IDC_SAVE_AS_SUMMARY, BN_CLICKED), 0);
        // Posted, so that the system dialog handles OK after this callback has returned and is not
        // closed while the callback still runs.
        PostMessageA(GetParent(extra), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dialogs.Answer(IDOK, [](HWND summary) { SetDlgItemTextA(summary, 101, "Quarter plans"); });
    dialogs.Answer(IDYES);                                   // replace the existing file
    EXPECT_EQ(Command(window, 1005), PUMP_CONTINUE);
    EXPECT_GE(dialogs.Count(), 3u);
    EXPECT_EQ(window.BookPath(), path);
    EXPECT_NE(window.Data()->BookFile, before) << "closed and opened again";
    // The title is read from the newly opened file handle, so it must have reached the file and
    // not just the old book's memory.
    EXPECT_EQ(Summary1(window.Data()->BookFile), "Quarter plans");
}

// What the book window answers to a help request ("WM_TES_HELP").
struct HelpAnswer {
    LRESULT topic;
    UtilHelpRequest request;
};
HelpAnswer AskHelp(HWND window) {
    // The request starts as zeros, so a window that fills in nothing gives 0 and not the
    // (uintptr_t)-1 that the dialog's answer carries.
    HelpAnswer a = {0, {0, 0}};
    a.topic = SendMessageA(window, UtilGetHelpMessage(), 0, (LPARAM)&a.request);
    return a;
}

TEST(SaveBook, SaveAsStartsInTheFileNameWithTheDetailsBelowAndAnswersHelpWhileItRuns) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Focus.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path, 1002), PUMP_CONTINUE);
    HWND book = window.Hwnd();
    // These locals collect what the callbacks see while the dialog runs; they are checked after
    // Command has returned. The parent's id is kept because the focus may be on the edit inside
    // the combo box, which does not itself have the id 1148.
    int focusId = 0, focusParentId = 0;
    HelpAnswer during = {};
    RECT details = {};
    std::vector<std::pair<int, RECT>> system;
    TesScriptedDialogs dialogs;
    dialogs.Answer(kNothing, [&](HWND dialog) {
        HWND focus = GetFocus();
        focusId = GetDlgCtrlID(focus);
        focusParentId = GetDlgCtrlID(GetParent(focus));
        during = AskHelp(book);
    });
    dialogs.Answer(kNothing, [&](HWND extra) {
        HWND dialog = GetParent(extra);
        // Turns a control's screen rectangle into the dialog's coordinates, so that all of them
        // can be compared. The RECT is passed as two points, hence the count of 2.
        auto place = [dialog](HWND control) {
            RECT r = {};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
            return r;
        };
        details = place(GetDlgItem(dialog, IDC_SAVE_AS_DETAILS));
        // "Save in:" and its folder list, the file name (an edit, or a combo box with one) and
        // the file types.
        for (int id : {1091, 1137, 1152, 1148, 1136})
            if (HWND control = GetDlgItem(dialog, id)) system.push_back({id, place(control)});
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(Command(window, 1005), PUMP_HANDLED) << "cancelled";
    ASSERT_GE(dialogs.Count(), 2u);
    // Typing goes into "File name" (the edit, or the edit inside its combo box).
    EXPECT_TRUE(focusId == 1152 || focusId == 1148 || focusParentId == 1148) << focusId << "/" << focusParentId;
    ASSERT_EQ(system.size(), 4u);
    // An empty rectangle intersects nothing, so without this check a label of no width would pass
    // the overlap test below.
    EXPECT_GT(details.right, details.left);
    for (const auto& control : system) {
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &details, &control.second)) << "the label lies over control " << control.first;
    }
    EXPECT_GE(details.top, system[1].second.bottom) << "below the folder list";
    EXPECT_EQ(during.topic, 21);
    EXPECT_EQ(during.request.module, (uintptr_t)UtilGetResourceModule());
    EXPECT_EQ(during.request.helpFile, (uintptr_t)-1);
    HelpAnswer after = AskHelp(book);
    EXPECT_NE(after.request.helpFile, (uintptr_t)-1) << "the dialog's answer went with it";
}

TEST(SaveBook, AFailedSaveToAnotherFileLeavesTheBookAndItsSummaryAsTheyWere) {
    TesTempDir dir;
    std::string path = TesMakeNamedBook(dir.File("Stays.TS6"));
    TesFileWindow window;
    ASSERT_EQ(window.Open(path, 1002), PUMP_CONTINUE);
    AppData* app = window.Data();
    BackFile file = app->BookFile;
    ASSERT_TRUE(BackFileSetSummaryInfo(file, "Kept title", "", "", 7));
    // The record as the dialog leaves it: other texts, and a target the store cannot write.
    FileSaveRecord record = {};
    strcpy(record.summary1, "New title");
    record.summaryWord = 9;
    AppFreeVirtualFile(&app->BookFileNameCopy);
    ASSERT_TRUE(PlatformFileToVF(&app->BookFileNameCopy, nullptr, dir.File("No such folder\\Copy.TS6").c_str()));
    // FileSaveCommand is called directly with the record in the third caller word, so no dialog is
    // shown and the test decides what the user "chose".
    uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, (uintptr_t)&record};
    PumpMsg msg = {};
    msg.window = window.Hwnd();
    msg.wParam = 1005;
    // The target's folder does not exist, so the copy cannot be written. The open book must then
    // still have its handle, its path and the title set above, with nothing of the record's "New
    // title" left in it.
    EXPECT_EQ(FileSaveCommand(&msg, data), PUMP_FAIL);
    EXPECT_TRUE(UtilIsErrorPending());
    UtilClearError();
    EXPECT_EQ(app->BookFile, file) << "still the same open book";
    EXPECT_EQ(window.BookPath(), path);
    EXPECT_EQ(Summary1(file), "Kept title");
}

TEST(SaveBook, SaveAfterACancelledOpenWritesOnlyTheOpenBook) {
    TesTempDir dir;
    std::string open = TesMakeNamedBook(dir.File("Open.TS6"));
    std::string chosen = TesMakeNamedBook(dir.File("Chosen.TS6"));
    std::ifstream before(chosen, std::ios::binary);
    // The whole file is kept as bytes, so any write to the chosen book shows, not just a changed
    // summary. The stream is closed next so that it does not hold the file while the book is being
    // opened.
    std::string chosenBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    before.close();

    TesFileWindow window;
    ASSERT_EQ(window.Open(open, 1002), PUMP_CONTINUE);
    BackFile file = window.Data()->BookFile;
    // The change makes opening another book ask whether to save first; cancelling that question is
    // the case under test.
    BackFileSetModified(file, 1);
    {
        // The block ends the scripted message boxes before the scripted dialogs start, so the zero
        // count below covers the Save alone.
        TesScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        EXPECT_EQ(window.OpenPending(chosen), PUMP_HANDLED) << "cancelled at the save question";
    }
    TesScriptedDialogs dialogs;
    // The cancelled open must not leave the chosen path behind as the save target: Save has to
    // clear the open book's modified flag and keep its handle and path.
    EXPECT_EQ(Command(window, 1004), PUMP_CONTINUE);
    EXPECT_EQ(dialogs.Count(), 0u);
    EXPECT_EQ(window.Data()->BookFile, file);
    EXPECT_EQ(window.BookPath(), open);
    EXPECT_FALSE(BackFileIsModified(file));
    std::ifstream after(chosen, std::ios::binary);
    std::string afterBytes((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    EXPECT_EQ(afterBytes, chosenBytes) << "the chosen book is untouched";
}

} // namespace
