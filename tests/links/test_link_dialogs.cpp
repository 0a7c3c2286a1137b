// The file-link and web-link dialogs on a real book: what they show, what OK stores (a name
// and its arguments kept apart, the null file, the kind of an annotated link), every selected
// entry linked at once, and edits that replace a link in one write that a failure undoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/link_dialogs_private.h"
#include "entry/link_file_dialog_res.h"
#include "entry/link_web_dialog_res.h"
#include "test_book.h"
#include "test_book_window.h"
#include "tsutil.h"
#include "util_dialog.h"

namespace {

int FailHandler(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

std::string ControlText(HWND dialog, int id) {
    char text[4200] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The records linked to an entry with kind 1, each released by the caller.
std::vector<BackRecord> Linked(BackRecord entry) {
    // The walk goes on from the entry rather than from the link, so each link can be closed before
    // the next is opened. A link whose destination does not open is left out.
    std::vector<BackRecord> out;
    for (BackLink link = BackLinkOpenFirst(entry, 1); link > 0; link = BackLinkOpenNext(entry)) {
        BackRecord dest = BackLinkOpenDestRecEx(link, 1);
        if (dest > 0) out.push_back(dest);
        BackLinkClose(link);
    }
    // Clears whatever error the walk ended with, so it is not taken for one of the dialog's in
    // later checks. Read UtilGetErrorCode before calling this.
    UtilClearError();
    return out;
}

void Release(std::vector<BackRecord>& records) {
    for (BackRecord r : records) BackRecClose(r, 0);
    records.clear();
}

std::string NamedText(BackRecord record, const char* field) {
    int id = BackFieldFind(BackRecGetTable(record), field);
    const char* text = id == -1 ? nullptr : (const char*)BackFieldGet(record, id, nullptr);
    return text ? text : "";
}

DWORD NamedWord(BackRecord record, const char* field) {
    int id = BackFieldFind(BackRecGetTable(record), field);
    const void* value = id == -1 ? nullptr : BackFieldGet(record, id, nullptr);
    DWORD word = 0;
    // Copied with memcpy because the field comes back as untyped bytes with no promise of
    // alignment. The field must hold at least four bytes; a missing one gives 0.
    if (value) memcpy(&word, value, 4);
    return word;
}

// The file-link record's name and its arguments, as stored apart.
std::pair<std::string, std::string> StoredFile(BackRecord record) {
    const void* stored = BackFieldGet(record, 3, nullptr);
    int size = BackFieldGetSize(record, 3);
    if (!stored || size <= 0) return {"<none>", ""};
    // The name is copied into a block of its own, so that taking the arguments out below does not
    // alter the record's stored bytes.
    VIRTUALFILE name = {0xFF, GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size), (DWORD)size};
    memcpy(GlobalLock(name.block), stored, (size_t)size);
    GlobalUnlock(name.block);
    char arguments[512] = "";
    // The arguments have to be read before they are cleared, and cleared before the conversion, so
    // that path holds the file alone. A name stored for C:\a b\x.exe with -n gives the pair C:\a
    // b\x.exe and -n.
    GetVFComponent(&name, VF_ARGUMENTS, arguments, sizeof arguments);
    ChangeVFComponent(&name, VF_ARGUMENTS, "");
    char path[MAX_PATH + 1] = "";
    VFToPlatformFile(&name, 0, path);
    GlobalFree(name.block);
    return {path, arguments};
}

class LinkDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        AppData* app = window.Data();
        app->BookFile = book.File();
        app->UndoGroupEmpty = TRUE;
        app->RedoGroupEmpty = TRUE;
        // Two tests take a fresh entry for each of their three rows, so that one row's link does
        // not show up in the next. A fourth row there would need a fourth entry here.
        for (const char* name : {"a", "b", "c"}) {
            entries.push_back(book.Add(name));
            ASSERT_GT(entries.back(), 0);
        }
    }
    void TearDown() override {
        Release(entries);
        UtilClearError();
    }
    // Runs a dialog handler with the edit record for mode 1 on the entry.
    int Run(PumpHandlerProc handler, BackRecord entry, BackRecord target = 0, DWORD mode = 1, DWORD type = 0) {
        // A target of 0 asks for a new link, and a record asks to edit that link. Mode 1 works on
        // the given entry; mode 0 with entry 0 works on the selected ones, as the menu does. In
        // the tests below OK answers PUMP_CONTINUE in mode 1 but PUMP_HANDLED in mode 0, and
        // Cancel answers PUMP_HANDLED too, so the result alone does not tell what happened.
        LinkTargetArgs args = {0, type, target, mode, entry};
        PumpMsg msg = {window.Hwnd()};
        return handler(&msg, (uintptr_t*)&args);
    }

    TesTestBook book;
    TesBookWindow window;
    std::vector<BackRecord> entries;
};

TEST_F(LinkDialogTest, FileLinkOkIsOffUntilBothTheDescriptionAndTheFileAreFilled) {
    TesScriptedDialogs dialogs;
    std::vector<bool> enabled;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        HWND ok = GetDlgItem(d, IDOK);
        enabled.push_back(IsWindowEnabled(ok));
        // Setting the text of an edit control notifies the dialog before the call returns, so the
        // state read on the next line already reflects it. The samples are, in order: nothing
        // filled, description alone, both, file alone.
        SetDlgItemTextA(d, IDC_FILELINK_DESCRIPTION, "Letter");
        enabled.push_back(IsWindowEnabled(ok));
        SetDlgItemTextA(d, IDC_FILELINK_FILE, "C:\\letter.txt");
        enabled.push_back(IsWindowEnabled(ok));
        SetDlgItemTextA(d, IDC_FILELINK_DESCRIPTION, "");
        enabled.push_back(IsWindowEnabled(ok));
    });
    EXPECT_EQ(Run(LinkFileDialog, entries[0]), PUMP_HANDLED) << "Cancel answers 2";
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false}));
    EXPECT_FALSE(BackRecHasLinks(entries[0], 1)) << "Cancel links nothing";
}

// What is typed in the file control is stored as a name with its arguments apart, and shown
// back the same way when the link is edited.
TEST_F(LinkDialogTest, AQuotedNameWithOptionsIsStoredAsTheFileAndItsArgumentsAndShownBackAlike) {
    // Quotes are what separates a name from its arguments: the second row has a blank before -n
    // too, but without quotes the whole text is stored as the name. The third row shows that
    // quotes are not put back when there are no arguments.
    struct Row {
        const char* typed;
        const char* name;
        const char* arguments;
        const char* shown;
    } rows[] = {
        {"\"C:\\a b\\x.exe\" -n", "C:\\a b\\x.exe", "-n", "\"C:\\a b\\x.exe\" -n"},
        {"C:\\a b\\plain.exe -n", "C:\\a b\\plain.exe -n", "", "C:\\a b\\plain.exe -n"},
        {"\"C:\\q\\y.exe\"", "C:\\q\\y.exe", "", "C:\\q\\y.exe"},
    };
    int at = 0;
    for (const Row& row : rows) {
        BackRecord entry = entries[at++];
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemTextA(d, IDC_FILELINK_DESCRIPTION, "Tool");
            SetDlgItemTextA(d, IDC_FILELINK_FILE, row.typed);
        });
        ASSERT_EQ(Run(LinkFileDialog, entry), PUMP_CONTINUE) << row.typed << " " << UtilGetErrorCode();
        std::vector<BackRecord> linked = Linked(entry);
        ASSERT_EQ(linked.size(), 1u) << row.typed;
        EXPECT_TRUE(BackRecIsFileLink(linked[0]));
        auto [name, arguments] = StoredFile(linked[0]);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(arguments, row.arguments);
        EXPECT_EQ(NamedText(linked[0], "Alternate Link Description"), "Tool");
        EXPECT_EQ(NamedWord(linked[0], "Alternate Type"), 4096u);
        std::string shownFile, shownDescription;
        dialogs.Answer(IDCANCEL, [&](HWND d) {
            shownFile = ControlText(d, IDC_FILELINK_FILE);
            shownDescription = ControlText(d, IDC_FILELINK_DESCRIPTION);
        });
        // Passing the stored record as the target opens the dialog as an edit; Cancel leaves the
        // link as it was.
        EXPECT_EQ(Run(LinkFileDialog, entry, linked[0]), PUMP_HANDLED);
        EXPECT_EQ(shownFile, row.shown);
        EXPECT_EQ(shownDescription, "Tool");
        Release(linked);
    }
}

TEST_F(LinkDialogTest, AnAnnotatedLinkWithoutAFileNamesTheNullFileShownEmptyAndFollowingOpensNothing) {
    TesScriptedDialogs dialogs;
    bool okWithDescriptionOnly = false;
    dialogs.Answer(IDOK, [&](HWND d) {
        // Typed: a multi-line edit tells no change of a text set whole.
        SendDlgItemMessageA(d, IDC_LINKSCOM_DESCRIPTION, EM_REPLACESEL, TRUE, (LPARAM) "Call back\r\nabout the lease");
        // Unlike the file-link dialog, this one enables OK with the description alone, since an
        // annotated link may go without a file.
        okWithDescriptionOnly = IsWindowEnabled(GetDlgItem(d, IDOK));
        SendDlgItemMessageA(d, IDC_LINKSCOM_KINDS, LB_SETCURSEL, 2, 0);
        CheckDlgButton(d, IDC_LINKSCOM_CHECK, BST_CHECKED);
    });
    ASSERT_EQ(Run(LinkAnnotatedFileDialog, entries[0]), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_TRUE(okWithDescriptionOnly);
    std::vector<BackRecord> linked = Linked(entries[0]);
    ASSERT_EQ(linked.size(), 1u);
    std::string stored = StoredFile(linked[0]).first;
    // The last path component is compared, as the name may come back with a folder before it. With
    // no backslash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    EXPECT_EQ(stored.substr(stored.find_last_of('\\') + 1), LINK_NULL_FILE);
    EXPECT_EQ(NamedWord(linked[0], "Alternate Type"), 4128u) << "the third kind";
    DWORD check = 0;
    memcpy(&check, BackFieldGet(linked[0], 1, nullptr), 4);
    EXPECT_EQ(check, 1u);

    // Starts as text the dialog would not show, so the later comparison with "" also proves that
    // the step ran.
    std::string shownFile = "<not shown>", shownDescription;
    int shownKind = -1;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        shownFile = ControlText(d, IDC_LINKSCOM_FILE);
        shownDescription = ControlText(d, IDC_LINKSCOM_DESCRIPTION);
        shownKind = (int)SendDlgItemMessageA(d, IDC_LINKSCOM_KINDS, LB_GETCURSEL, 0, 0);
    });
    EXPECT_EQ(Run(LinkAnnotatedFileDialog, entries[0], linked[0]), PUMP_HANDLED);
    EXPECT_EQ(shownFile, "");
    EXPECT_EQ(shownDescription, "Call back\r\nabout the lease");
    EXPECT_EQ(shownKind, 2);
    EXPECT_EQ(LinkFollow(window.Hwnd(), linked[0], 0, LINK_ITEM_FILE), 2);
    EXPECT_FALSE(UtilIsErrorPending());
    Release(linked);
}

TEST_F(LinkDialogTest, TheKindToPreselectComesFromTheCallerAndAnUnknownTypeKeepsTheFirst) {
    // The list does not follow the order of the types: position 0 stands for 4160, 1 for 4112, 2
    // for 4128 (stored in the test above) and 3 for 4144. The types 0, 4096 and 9999 are not among
    // them and fall back to position 0.
    struct Row {
        DWORD type;
        int position;
    } rows[] = {{0, 0}, {4112, 1}, {4144, 3}, {4160, 0}, {4096, 0}, {9999, 0}};
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        int shown = -1;
        dialogs.Answer(IDCANCEL, [&](HWND d) { shown = (int)SendDlgItemMessageA(d, IDC_LINKSCOM_KINDS, LB_GETCURSEL, 0, 0); });
        EXPECT_EQ(Run(LinkAnnotatedFileDialog, entries[0], 0, 1, row.type), PUMP_HANDLED);
        EXPECT_EQ(shown, row.position) << row.type;
    }
}

TEST_F(LinkDialogTest, AnAnnotatedLinkFromTheMenuLinksTheSameFileToEverySelectedEntry) {
    HWND w = window.Hwnd();
    for (BackRecord e : entries) ASSERT_TRUE(SelAddEntry(w, e, 0));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        SetDlgItemTextA(d, IDC_LINKSCOM_DESCRIPTION, "Contract");
        SetDlgItemTextA(d, IDC_LINKSCOM_FILE, "   C:\\deals\\contract.doc");
    });
    ASSERT_EQ(Run(LinkAnnotatedFileDialog, 0, 0, 0), PUMP_HANDLED) << UtilGetErrorCode();
    BackRecord first = 0;
    for (BackRecord e : entries) {
        std::vector<BackRecord> linked = Linked(e);
        ASSERT_EQ(linked.size(), 1u);
        EXPECT_EQ(StoredFile(linked[0]).first, "C:\\deals\\contract.doc") << "leading blanks go";
        EXPECT_EQ(NamedWord(linked[0], "Alternate Type"), 4160u);
        // The first entry's record is kept as the one to compare with. Release closes the
        // reference Linked gave, so it needs one of its own, closed after the loop.
        if (!first) {
            first = linked[0];
            BackRecAddRef(first);
        } else {
            EXPECT_EQ(BackIdCompare(BackFieldGet(first, 0, nullptr), BackFieldGet(linked[0], 0, nullptr)), 0)
                << "one record per file serves every entry";
        }
        Release(linked);
    }
    BackRecClose(first, 0);
}

TEST_F(LinkDialogTest, EditingOneEntrysFileLinkKeepsTheRecordAnotherEntryStillLinksTo) {
    TesScriptedDialogs dialogs;
    // Queues the same answer twice, one for each Run below, so both entries link to the same file.
    for (int i = 0; i < 2; ++i)
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemTextA(d, IDC_FILELINK_DESCRIPTION, "Shared");
            SetDlgItemTextA(d, IDC_FILELINK_FILE, "C:\\shared.txt");
        });
    ASSERT_EQ(Run(LinkFileDialog, entries[0]), PUMP_CONTINUE);
    ASSERT_EQ(Run(LinkFileDialog, entries[1]), PUMP_CONTINUE);
    std::vector<BackRecord> old = Linked(entries[0]);
    ASSERT_EQ(old.size(), 1u);
    // Typing the file is enough: an edit opens with the old description filled in, so OK is
    // enabled.
    dialogs.Answer(IDOK, [&](HWND d) { SetDlgItemTextA(d, IDC_FILELINK_FILE, "C:\\own.txt"); });
    ASSERT_EQ(Run(LinkFileDialog, entries[0], old[0]), PUMP_CONTINUE) << UtilGetErrorCode();
    std::vector<BackRecord> other = Linked(entries[1]);
    ASSERT_EQ(other.size(), 1u) << "the other entry keeps its link";
    EXPECT_EQ(StoredFile(other[0]).first, "C:\\shared.txt");
    std::vector<BackRecord> mine = Linked(entries[0]);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(StoredFile(mine[0]).first, "C:\\own.txt");
    Release(old);
    Release(other);
    Release(mine);
}

TEST_F(LinkDialogTest, AWebLinkStartsAtTheSchemeWithTheCaretAfterItAndOkWaitsForADescription) {
    TesScriptedDialogs dialogs;
    std::string url;
    DWORD start = 99, end = 99;
    bool okAtStart = true, okDescribed = false;
    dialogs.Answer(IDOK, [&](HWND d) {
        url = ControlText(d, IDC_WEBLINK_URL);
        okAtStart = IsWindowEnabled(GetDlgItem(d, IDOK));
        // Moving into the address selects nothing: typing goes after the scheme.
        SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, IDC_WEBLINK_URL), TRUE);
        SendDlgItemMessageA(d, IDC_WEBLINK_URL, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        SetDlgItemTextA(d, IDC_WEBLINK_DESCRIPTION, "Weather");
        okDescribed = IsWindowEnabled(GetDlgItem(d, IDOK));
        // The address is changed after OK has been sampled, so okDescribed holds for the bare
        // scheme plus a description.
        SetDlgItemTextA(d, IDC_WEBLINK_URL, "http://weather.example/today");
    });
    ASSERT_EQ(Run(LinkInternetDialog, entries[0]), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(url, "http://");
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 7u);
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(okDescribed);
    std::vector<BackRecord> linked = Linked(entries[0]);
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_TRUE(BackRecIsWebLink(linked[0]));
    // A web link keeps its description in field 3 and its address in field 4, while in a file link
    // field 3 holds the stored name.
    EXPECT_STREQ((const char*)BackFieldGet(linked[0], 3, nullptr), "Weather");
    EXPECT_STREQ((const char*)BackFieldGet(linked[0], 4, nullptr), "http://weather.example/today");

    // An edit puts a new record in the old one's place.
    std::string shown;
    dialogs.Answer(IDOK, [&](HWND d) {
        shown = ControlText(d, IDC_WEBLINK_URL);
        SetDlgItemTextA(d, IDC_WEBLINK_URL, "http://weather.example/week");
    });
    ASSERT_EQ(Run(LinkInternetDialog, entries[0], linked[0]), PUMP_CONTINUE);
    EXPECT_EQ(shown, "http://weather.example/today");
    std::vector<BackRecord> now = Linked(entries[0]);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_STREQ((const char*)BackFieldGet(now[0], 4, nullptr), "http://weather.example/week");
    // The old record is still held in linked, so its id can be compared although the entry no
    // longer links to it.
    EXPECT_NE(BackRecGetId(now[0]), BackRecGetId(linked[0]));
    Release(linked);
    Release(now);
}

// An edit whose new link cannot be made keeps the old one: the removal and the new record
// are one write, rolled back as a whole.
TEST_F(LinkDialogTest, AnEditThatFailsOnTheWayKeepsTheOldLink) {
    struct Row {
        const char* what;
        PumpHandlerProc dialog;
        int descriptionId, fileId;
    } rows[] = {
        {"file link", LinkFileDialog, IDC_FILELINK_DESCRIPTION, IDC_FILELINK_FILE},
        {"annotated link", LinkAnnotatedFileDialog, IDC_LINKSCOM_DESCRIPTION, IDC_LINKSCOM_FILE},
        {"web link", LinkInternetDialog, IDC_WEBLINK_DESCRIPTION, IDC_WEBLINK_URL},
    };
    HWND w = window.Hwnd();
    int at = 0;
    for (const Row& row : rows) {
        BackRecord entry = entries[at++];
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemTextA(d, row.descriptionId, "Old");
            SetDlgItemTextA(d, row.fileId, "C:\\old.txt");
        });
        ASSERT_NE(Run(row.dialog, entry), PUMP_FAIL) << row.what;
        std::vector<BackRecord> old = Linked(entry);
        ASSERT_EQ(old.size(), 1u) << row.what;
        long oldId = BackRecGetId(old[0]);
        // The menus' refresh after the new link refuses.
        PumpHandler* refusing = PumpAddEventEvent(w, PUMP_MSG_FOCUS_CHANGED, PUMP_FRONT, nullptr, FailHandler, nullptr);
        // Added after the first link is made, so the first Run succeeds and the edit is what gets
        // refused. PUMP_FRONT puts the handler ahead of the others for this event.
        ASSERT_TRUE(refusing);
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemTextA(d, row.descriptionId, "New");
            SetDlgItemTextA(d, row.fileId, "C:\\new.txt");
        });
        // The refusal comes when the old link has been removed and the new one made, so both have
        // to be undone. The id checked below shows that the old record itself is linked, not a
        // copy with the same text.
        EXPECT_EQ(Run(row.dialog, entry, old[0]), PUMP_FAIL) << row.what;
        // Has to go before the next row, whose first link would otherwise be refused as well.
        PumpRemoveEventEvent(w, PUMP_MSG_FOCUS_CHANGED, refusing);
        UtilClearError();
        std::vector<BackRecord> now = Linked(entry);
        ASSERT_EQ(now.size(), 1u) << row.what << ": the old link is still there";
        EXPECT_EQ(BackRecGetId(now[0]), oldId) << row.what;
        Release(old);
        Release(now);
    }
}

}  // namespace

namespace {

// The file text of the file-link dialogs: a quoted name keeps its arguments apart.
TEST(LinkFileText, AQuotedNameIsSplitFromItsArgumentsAndJoinedBackAlike) {
    // Blanks between the closing quote and the arguments are dropped, so three blanks before -n -q
    // leave "-n -q"; the blank inside stays. An opening quote without a closing one does not
    // split: the text is kept whole, quote included.
    struct Row {
        const char* typed;
        const char* name;
        const char* arguments;
        const char* browseFrom;
    } rows[] = {
        {"\"C:\\a b\\x.exe\" -n", "C:\\a b\\x.exe", "-n", "C:\\a b\\x.exe"},
        {"\"C:\\a b\\x.exe\"   -n -q", "C:\\a b\\x.exe", "-n -q", "C:\\a b\\x.exe"},
        {"\"C:\\a b\\x.exe\"", "C:\\a b\\x.exe", "", "C:\\a b\\x.exe"},
        {"C:\\plain.exe -n", "C:\\plain.exe -n", "", "C:\\plain.exe -n"},
        {"\"C:\\no close -n", "\"C:\\no close -n", "", "\"C:\\no close -n"},
        {"", "", "", ""},
    };
    for (const Row& row : rows) {
        LinkFileText parts = LinkSplitFileText(row.typed);
        EXPECT_EQ(parts.name, row.name) << row.typed;
        EXPECT_EQ(parts.arguments, row.arguments) << row.typed;
        EXPECT_EQ(LinkBrowseStartName(row.typed), row.browseFrom) << row.typed;
        // Compares the parts, not the text: the joined text cannot bring back dropped blanks, but
        // splitting it again has to give the same name and arguments.
        EXPECT_EQ(LinkSplitFileText(LinkJoinFileText(parts)).name, parts.name) << row.typed;
        EXPECT_EQ(LinkSplitFileText(LinkJoinFileText(parts)).arguments, parts.arguments) << row.typed;
    }
}

}  // namespace

// Browsing starts the Open dialog at the name without its arguments; the chosen file replaces
// the whole text.
TEST_F(LinkDialogTest, BrowsingStartsAtTheNameAndTheChosenFileReplacesTheText) {
    TesScriptedDialogs dialogs;
    std::string startedAt, after;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        SetDlgItemTextA(d, IDC_FILELINK_FILE, "\"C:\\a b\\old.exe\" -n");
        // Queued from inside the outer step, and before the click, because the Open dialog runs
        // nested in it and needs its answer ready.
        dialogs.Answer(IDOK, [&](HWND open) {
            HWND name = GetDlgItem(open, 1148) ? GetDlgItem(open, 1148) : GetDlgItem(open, 1152);
            char text[MAX_PATH] = "";
            GetWindowTextA(name, text, sizeof text);
            startedAt = text;
            SetWindowTextA(name, "C:\\new.exe");
        });
        // SendMessageA returns once the Open dialog has closed, so the text read next is already
        // the chosen file.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FILELINK_BROWSE, BN_CLICKED), (LPARAM)GetDlgItem(d, IDC_FILELINK_BROWSE));
        after = ControlText(d, IDC_FILELINK_FILE);
    });
    EXPECT_EQ(Run(LinkFileDialog, entries[0]), PUMP_HANDLED);
    // The system dialog shows the folder's part apart: the name box holds the file alone.
    EXPECT_EQ(startedAt, "old.exe") << "no quotes and no arguments";
    EXPECT_EQ(lstrcmpiA(after.c_str(), "C:\\new.exe"), 0) << after;
}

// Each dialog answers help with its own topic in the dialogs' help file.
TEST_F(LinkDialogTest, EachDialogAnswersHelpWithItsTopic) {
    struct Row {
        const char* what;
        int topic;
        UINT_PTR helpFile;
    } rows[] = {{"file link", 1050, 21}, {"annotated link", 1810, 21}, {"web link", 1510, 21}, {"links", 5080, 31}};
    ASSERT_TRUE(BackLinkCreate(entries[0], entries[1], 1, 1));
    for (const Row& row : rows) {
        TesScriptedDialogs dialogs;
        // A topic of -1 and a zeroed request match no row, so a dialog that did not answer fails
        // the checks.
        LRESULT topic = -1;
        UtilHelpRequest request = {};
        // The answer comes back in two ways: the topic as the message's result, the help file and
        // module written into the request passed by lParam.
        dialogs.Answer(IDCANCEL, [&](HWND d) { topic = SendMessageA(d, UtilGetHelpMessage(), 0, (LPARAM)&request); });
        std::string what = row.what;
        if (what == "file link") Run(LinkFileDialog, entries[0]);
        else if (what == "annotated link") Run(LinkAnnotatedFileDialog, entries[0]);
        else if (what == "web link") Run(LinkInternetDialog, entries[0]);
        else LinksDialogRun(window.Hwnd(), entries[0]);
        EXPECT_EQ(topic, row.topic) << row.what;
        EXPECT_EQ(request.helpFile, row.helpFile) << row.what;
        EXPECT_EQ(request.module, (uintptr_t)UtilGetResourceModule()) << row.what;
    }
}
