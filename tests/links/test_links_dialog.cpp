// The Links dialog on a real book: each line's icon and description (drawn into a memory DC),
// a deleted destination, the typed description stored on reselection and dropped by Cancel,
// moving lines, walking on to a linked entry's links, breaking a link with Undo, and editing a
// web link from the list. One test saves a screenshot of the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app_data.h"
#include "app_res.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/link_web_dialog_res.h"
#include "entry/links_dialog_res.h"
#include "entry/links_res.h"
#include "message_boxes.h"
#include "pixels.h"
#include "section_class.h"
#include "temp_dir.h"
#include "test_book.h"
#include "test_book_window.h"
#include "link_window.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

// The picture given to the fixture's section class. It lets a line that leads to an entry be told
// from lines with one of the fixed link icons.
const UINT kSectionBitmap = 110;

// An id without a string gives an empty text, because the buffer starts out empty.
std::string LoadedText(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Also used for buttons, since it reads the text of whatever control has the id. A missing control
// gives an empty string, and texts are cut at 4199 characters.
std::string BoxText(HWND dialog, int id) {
    char text[4200] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

int Lines(HWND dialog) { return (int)SendDlgItemMessageA(dialog, IDC_LINKS_LIST, LB_GETCOUNT, 0, 0); }

// A list box sends no LBN_SELCHANGE when its selection is set by a message, so the notification is
// sent by hand. Without it the dialog would not refill the description box or store an edited
// text.
void Select(HWND dialog, int line) {
    HWND list = GetDlgItem(dialog, IDC_LINKS_LIST);
    SendMessageA(list, LB_SETCURSEL, (WPARAM)line, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LINKS_LIST, LBN_SELCHANGE), (LPARAM)list);
}

// Sends just the notification, straight to the dialog. It works on a disabled button too, and it
// does not set a radio button or check box, so tests that rely on such a state set it first.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// What the user types into the description box.
void Type(HWND dialog, const char* text) {
    // Selects the whole text so that the new one replaces it. Replacing a selection raises
    // EN_CHANGE as typing does.
    SendDlgItemMessageA(dialog, IDC_LINKS_DESCRIPTION, EM_SETSEL, 0, -1);
    SendDlgItemMessageA(dialog, IDC_LINKS_DESCRIPTION, EM_REPLACESEL, TRUE, (LPARAM)text);
}

// The descriptions each line shows in the description box, top to bottom.
std::vector<std::string> LineTexts(HWND dialog) {
    std::vector<std::string> out;
    // Walks the real selection through the list and leaves the last line selected. A typed
    // description that is still waiting would be stored on the way, so callers read the lines
    // after such an edit is settled.
    for (int i = 0; i < Lines(dialog); ++i) {
        Select(dialog, i);
        out.push_back(BoxText(dialog, IDC_LINKS_DESCRIPTION));
    }
    return out;
}

// One line drawn by the dialog into a canvas.
void DrawLineInto(HWND dialog, int line, const TesCanvas& canvas) {
    // The dialog paints the lines itself, so a hand-made WM_DRAWITEM makes it draw one line into
    // the canvas. The item state stays zero: the line is drawn neither selected nor focused,
    // whatever the list shows at the moment.
    HWND list = GetDlgItem(dialog, IDC_LINKS_LIST);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = IDC_LINKS_LIST;
    draw.itemID = (UINT)line;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = list;
    draw.hDC = canvas.Dc();
    draw.rcItem = {0, 0, canvas.Width(), canvas.Height()};
    // The item data is fetched from the list, since that is what the system would hand over with a
    // real request.
    draw.itemData = (ULONG_PTR)SendMessageA(list, LB_GETITEMDATA, (WPARAM)line, 0);
    SendMessageA(dialog, WM_DRAWITEM, IDC_LINKS_LIST, (LPARAM)&draw);
}

// The picture a line would show, drawn the way a person sees it: the list's background, the
// bitmap 2 pixels in, its top-left colour left out.
void DrawExpected(HWND dialog, HMODULE module, UINT bitmapId, const TesCanvas& canvas) {
    HWND list = GetDlgItem(dialog, IDC_LINKS_LIST);
    // Asks the dialog for the list's background brush in the way the list box does. When the
    // dialog gives none, the system window colour is used.
    HBRUSH back = (HBRUSH)SendMessageA(dialog, WM_CTLCOLORLISTBOX, (WPARAM)canvas.Dc(), (LPARAM)list);
    RECT all = {0, 0, canvas.Width(), canvas.Height()};
    FillRect(canvas.Dc(), &all, back ? back : GetSysColorBrush(COLOR_WINDOW));
    HBITMAP bitmap = UtilLoadBitmap(module, bitmapId, 0);
    ASSERT_TRUE(bitmap) << bitmapId;
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    // The bitmap has to be in a device context for its top-left pixel to be read. It is taken out
    // again before the drawing call, because a bitmap can be selected into just one context at a
    // time.
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    COLORREF key = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteDC(memory);
    // Centres the picture in the line: a bitmap 12 pixels high in a line of 16 starts at (16 - 12)
    // / 2 = 2.
    int top = (canvas.Height() - info.bmHeight) / 2;
    RECT at = {2, top, 2 + info.bmWidth, top + info.bmHeight};
    UtilDrawTransparentBitmap(canvas.Dc(), &at, bitmap, 0, key);
    DeleteObject(bitmap);
}

// Which of the pictures a line shows: the bitmap id whose drawing matches, or 0.
UINT IconOfLine(HWND dialog, int line, const std::vector<std::pair<HMODULE, UINT>>& candidates) {
    // The real line height is used for both canvases, since the vertical place of the icon depends
    // on it.
    RECT item = {};
    SendDlgItemMessageA(dialog, IDC_LINKS_LIST, LB_GETITEMRECT, (WPARAM)line, (LPARAM)&item);
    const int height = item.bottom - item.top;
    TesCanvas drawn(2 + 16, height);
    DrawLineInto(dialog, line, drawn);
    // Candidates are tried in order and the first exact match wins; a single differing pixel rules
    // one out. A new canvas is taken for each, so nothing of the previous picture remains.
    for (auto [module, id] : candidates) {
        TesCanvas expected(2 + 16, height);
        DrawExpected(dialog, module, id, expected);
        if (drawn.CountDifferences(expected) == 0) return id;
    }
    return 0;
}

// Saves what the dialog shows on screen as a bitmap file.
bool SaveScreenshot(HWND window, const std::string& path) {
    // The window rectangle includes the frame and the title, which is why the window's own DC is
    // copied and not the client one.
    RECT r = {};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    TesCanvas shot(w, h);
    HDC screen = GetWindowDC(window);
    BitBlt(shot.Dc(), 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    std::vector<DWORD> pixels((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A bitmap file with a positive height keeps its rows from the bottom up. With a
            // height of 100, row 0 of the file is row 99 of the canvas.
            COLORREF c = shot.Pixel(x, h - 1 - y);
            // A COLORREF has red in its lowest byte, while a 32-bit bitmap pixel has blue there.
            // Pure red, 0x0000FF, therefore becomes 0xFF0000.
            pixels[(size_t)y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    BITMAPINFOHEADER info = {sizeof info, w, h, 1, 32, BI_RGB};
    // The type word is the letters BM as they lie in the file. The pixels start right after the
    // two headers, 14 + 40 = 54 bytes in, and rows of four-byte pixels need no padding.
    BITMAPFILEHEADER file = {0x4d42, (DWORD)(sizeof file + sizeof info + pixels.size() * 4), 0, 0,
                             (DWORD)(sizeof file + sizeof info)};
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The answer is false when the file cannot be created.
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    WriteFile(out, &file, sizeof file, &n, nullptr);
    WriteFile(out, &info, sizeof info, &n, nullptr);
    WriteFile(out, pixels.data(), (DWORD)(pixels.size() * 4), &n, nullptr);
    CloseHandle(out);
    return true;
}

// Prepares a window whose link lines can be described and drawn as in a running book: both text
// describers, one section for the rows and three entries. Records linked through the helpers are
// collected and closed together at the end.
class LinksDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Ok());
        HWND w = window.Hwnd();
        AppData* app = window.Data();
        LinkAttachBookWindow(window, book);
        // The book's link-target describer first, the describer of other records last.
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, nullptr, LinkDescribeAlternate, nullptr));
        // Being appended second, it gets the requests that the alternate description passes on. In
        // the other order it would write its table and number text first.
        ASSERT_TRUE(PumpAddEventEvent(w, PUMP_MSG_ENTRY_TEXT, PUMP_APPEND, nullptr, LinkDescribeRecord, nullptr));
        // The rows' section, whose picture entry lines show.
        kind.resourceModule = UtilGetResourceModule();
        kind.resourceId = kSectionBitmap;
        section.type = 256;
        section.sectionTable = book.Table();
        // The window data holds plain pointers to these members, so the fixture keeps the section
        // and its class for the whole test.
        section.sectionClass = &kind;
        app->SectionInstances = &section;
        // Their places in the vector are what the tests use: 0, 1 and 2 for a, b and c.
        for (const char* name : {"a", "b", "c"}) {
            entries.push_back(book.Add(name));
            ASSERT_GT(entries.back(), 0);
        }
        ASSERT_TRUE(BackTableGetName(book.Table(), table, sizeof table));
    }
    void TearDown() override {
        // The section is declared after the window and so is destroyed before it; the pointer is
        // reset so that closing the window does not meet a dead section.
        window.Data()->SectionInstances = nullptr;
        for (BackRecord r : entries) BackRecClose(r, 0);
        for (BackRecord r : targets) BackRecClose(r, 0);
        UtilClearError();
    }
    // A file-link record of that name and description, linked to the entry.
    BackRecord LinkFile(BackRecord entry, const char* path, const char* description, DWORD type = 4096) {
        // The returned record stays open and belongs to the targets list, so a test must not close
        // it.
        VIRTUALFILE name = {};
        EXPECT_TRUE(PlatformFileToVF(&name, 0, path));
        BackRecord r = BackFileRefOpen(book.File(), &name, 1);
        GlobalFree(name.block);
        EXPECT_GT(r, 0);
        // The fields are looked up by name, since their numbers in the file-link table are not
        // fixed by the test.
        int field = BackFieldFind(BackRecGetTable(r), "Alternate Link Description");
        int typeField = BackFieldFind(BackRecGetTable(r), "Alternate Type");
        EXPECT_TRUE(BackFieldSet(r, field, description, -1));
        EXPECT_TRUE(BackFieldSet(r, typeField, &type, 4));
        // The record is written with its description and type before it is linked, so the dialog
        // meets it complete.
        EXPECT_TRUE(BackRecWrite(r, 1));
        EXPECT_TRUE(BackLinkCreate(entry, r, 1, 1));
        targets.push_back(r);
        return r;
    }
    // Works like LinkFile, but the description is given when the web link is created. The link to
    // the entry is of kind 1 again.
    BackRecord LinkWeb(BackRecord entry, const char* description, const char* url) {
        BackRecord r = BackWebLinkCreate(book.File(), description, url);
        EXPECT_GT(r, 0);
        EXPECT_TRUE(BackLinkCreate(entry, r, 1, 1));
        targets.push_back(r);
        return r;
    }
    // Builds the text expected for a record without a description of its own: in a table named
    // Rows, number 2 reads "Rows:2".
    std::string RowText(BackRecord r) { return std::string(table) + ":" + std::to_string(BackRecGetId(r)); }
    std::string Stored(BackRecord r) {
        // Looks the record up again through its field 0, so the answer does not depend on what the
        // test's own open record still holds.
        BackRecord again = BackRecFind(BackRecGetTable(r), 0, BackFieldGet(r, 0, nullptr), 1);
        int field = BackFieldFind(BackRecGetTable(again), "Alternate Link Description");
        // Copied into a string before the record is closed, because the pointer leads into the
        // record's data.
        std::string text = (const char*)BackFieldGet(again, field, nullptr);
        BackRecClose(again, 0);
        return text;
    }

    TesTestBook book;
    TesBookWindow window;
    SectionClass kind = {};
    SectionInstance section = {};
    std::vector<BackRecord> entries, targets;
    char table[128] = "";
};

TEST_F(LinksDialogTest, EachLineShowsItsKindsIconAndItsDestinationsDescription) {
    BackRecord a = entries[0];
    LinkFile(a, "C:\\letters\\lease.doc", "Lease letter");
    LinkWeb(a, "Weather", "http://weather.example/");
    // An entry is a plain row of the book, so its line is expected to show the section's picture
    // and the table and number text.
    ASSERT_TRUE(BackLinkCreate(a, entries[1], 1, 1));
    ASSERT_TRUE(BackAttachmentCreate(a, "notes.txt", "hello", 5));
    TesScriptedDialogs dialogs;
    std::vector<UINT> icons;
    std::vector<std::string> texts;
    std::string shown, screenshot;
    // The answer is prepared before the dialog is run: the function works on the open dialog and
    // the dialog then ends with IDOK. Results are carried out in locals and checked afterwards.
    dialogs.Answer(IDOK, [&](HWND d) {
        shown = BoxText(d, IDC_LINKS_ENTRY);
        HMODULE res = UtilGetResourceModule();
        // The picture for a missing destination is among the candidates, so a line that wrongly
        // takes it is reported by that id and not as 0.
        std::vector<std::pair<HMODULE, UINT>> pictures = {
            {res, IDB_LINKS_FILE}, {res, IDB_LINKS_WEB}, {res, IDB_LINKS_ATTACHMENT}, {res, kSectionBitmap},
            {res, IDB_LINKS_MISSING}};
        for (int i = 0; i < Lines(d); ++i) icons.push_back(IconOfLine(d, i, pictures));
        texts = LineTexts(d);
        // Paints what is still pending, for the screenshot copies the pixels the window has at
        // that moment.
        UpdateWindow(d);
        char folder[MAX_PATH] = "";
        GetTempPathA(sizeof folder, folder);
        screenshot = std::string(folder) + "links-dialog.bmp";
        EXPECT_TRUE(SaveScreenshot(d, screenshot));
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), a), 1) << UtilGetErrorCode();
    printf("Links dialog screenshot: %s\n", screenshot.c_str());
    EXPECT_EQ(shown, RowText(a));
    // The order of the lines is not under test, so the icons are compared without it. A multiset
    // keeps repeats, so two lines with the same icon would still fail.
    std::multiset<UINT> got(icons.begin(), icons.end());
    EXPECT_EQ(got, (std::multiset<UINT>{IDB_LINKS_FILE, IDB_LINKS_WEB, IDB_LINKS_ATTACHMENT, kSectionBitmap}));
    std::set<std::string> described(texts.begin(), texts.end());
    EXPECT_TRUE(described.count("Lease letter"));
    EXPECT_TRUE(described.count("Weather"));
    EXPECT_TRUE(described.count(RowText(entries[1])));
    // Counted on the list and not on the set, which would hide a repeated line. The attachment's
    // text is covered by this count alone.
    EXPECT_EQ(texts.size(), 4u);
}

TEST_F(LinksDialogTest, ALinkWhoseDestinationWasDeletedShowsTheMissingTextAndIconAndGoToOpensNothing) {
    // The destination lies in another book, where it is deleted: the link stays behind.
    TesTempDir dir;
    VIRTUALFILE name = {};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, dir.File("Other.TS6").c_str()));
    const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
    // Creating the file does not open it; the next line does, and the name block is needed by both
    // calls.
    ASSERT_TRUE(BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    BackFile other = BackFileOpenConvert(nullptr, 0, &name, tags, 0, nullptr, 5, 66, nullptr);
    GlobalFree(name.block);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackTableCreate(other, "Far rows", 0x100));
    BackTable farTable = BackTableOpen(other, "Far rows");
    BackRecord gone = BackRecCreate(farTable);
    ASSERT_TRUE(BackRecWrite(gone, 1));
    ASSERT_TRUE(BackLinkCreate(entries[0], gone, 1, 1)) << UtilGetErrorCode();
    // Deleted after the link was made. The order is the point of the test: the first book keeps a
    // link that leads nowhere.
    ASSERT_TRUE(BackRecDelete(gone));
    BackRecClose(gone, 0);

    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    UINT icon = 99;
    // These start values are the opposite of what is expected below, so the test fails if the
    // function never ran on a dialog.
    std::string description = "<none>";
    BOOL editable = TRUE;
    int lines = 0;
    RECT item = {};
    int lineDifferences = -1, textInk = 0;
    dialogs.Answer(IDOK, [&](HWND d) {
        lines = Lines(d);
        // The file icon is offered as a second candidate, so a line drawn like an ordinary file
        // link gives that id in the failure.
        icon = IconOfLine(d, 0, {{UtilGetResourceModule(), IDB_LINKS_MISSING},
                                 {UtilGetResourceModule(), IDB_LINKS_FILE}});
        Select(d, 0);
        description = BoxText(d, IDC_LINKS_DESCRIPTION);
        editable = IsWindowEnabled(GetDlgItem(d, IDC_LINKS_DESCRIPTION));
        // Whether anything was opened shows only after the dialog has ended, where the window is
        // asked for a posted message.
        Click(d, IDC_LINKS_GOTO);
        SendDlgItemMessageA(d, IDC_LINKS_LIST, LB_GETITEMRECT, 0, (LPARAM)&item);
        // The whole line as drawn, against the deleted-link text drawn after the icon.
        const int height = item.bottom - item.top;
        TesCanvas drawn(240, height), expected(240, height);
        DrawLineInto(d, 0, drawn);
        DrawExpected(d, UtilGetResourceModule(), IDB_LINKS_MISSING, expected);
        HWND list = GetDlgItem(d, IDC_LINKS_LIST);
        LOGFONTA face = {};
        GetObjectA((HFONT)SendMessageA(list, WM_GETFONT, 0, 0), sizeof face, &face);
        // The expected text is drawn in normal weight, whatever weight the list's own font has;
        // the other properties of the font are kept.
        face.lfWeight = FW_NORMAL;
        HFONT font = CreateFontIndirectA(&face);
        HGDIOBJ old = SelectObject(expected.Dc(), font);
        SetBkMode(expected.Dc(), TRANSPARENT);
        SetTextColor(expected.Dc(), GetSysColor(COLOR_WINDOWTEXT));
        // The text starts at 17: 2 pixels of margin, 12 of icon and 3 of gap. A change to any of
        // these in the drawing code has to be made here as well.
        RECT place = {2 + 12 + 3, 0, 240, height};
        std::string missing = LoadedText(IDS_LINK_ROW_MISSING);
        // The flags decide the pixels too: vertical centring works just for a single line, and
        // without DT_NOPREFIX an ampersand would become an underline.
        DrawTextA(expected.Dc(), missing.c_str(), -1, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a context.
        SelectObject(expected.Dc(), old);
        DeleteObject(font);
        lineDifferences = drawn.CountDifferences(expected);
        // Holds the background and the icon without text, so the difference from the drawn line is
        // the text's own pixels. It guards against the comparison above passing because both texts
        // were empty.
        TesCanvas blank(240, height);
        DrawExpected(d, UtilGetResourceModule(), IDB_LINKS_MISSING, blank);
        textInk = drawn.CountDifferences(blank);
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[0]), 1);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(icon, (UINT)IDB_LINKS_MISSING);
    EXPECT_EQ(lineDifferences, 0) << "the deleted-link text after its icon";
    EXPECT_GT(textInk, 20) << "the text is drawn at all";
    // The deleted-link text belongs to the line alone; the description box stays empty and locked,
    // as there is no record to store a description in.
    EXPECT_EQ(description, "");
    EXPECT_FALSE(editable);
    EXPECT_EQ(window.TakePosted(PUMP_MSG_OPEN_RECORD), 0) << "no other book is opened";
    // The table is closed before its file, and both outlast the dialog, which was run while the
    // other book was open.
    BackTableClose(farTable, 0);
    BackFileClose(other);
}

TEST_F(LinksDialogTest, AnEditedDescriptionIsStoredWhenAnotherLineIsChosenAndDroppedByCancel) {
    BackRecord one = LinkFile(entries[0], "C:\\one.txt", "One");
    LinkFile(entries[0], "C:\\two.txt", "Two");
    TesScriptedDialogs dialogs;
    std::string cancelBefore, cancelAfter;
    dialogs.Answer(IDOK, [&](HWND d) {
        cancelBefore = BoxText(d, IDCANCEL);
        // The order of the two lines is not assumed. The loop selects lines until the wanted text
        // appears and leaves that line selected.
        for (int i = 0; i < Lines(d); ++i) {
            Select(d, i);
            if (BoxText(d, IDC_LINKS_DESCRIPTION) == "One") break;
        }
        Type(d, "One, edited");
        // With two lines, the other one is 1 when the current one is 0, and 0 otherwise.
        int other = (int)SendDlgItemMessageA(d, IDC_LINKS_LIST, LB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
        // Leaving the line is what stores the typed text, and the button's caption is read right
        // after it.
        Select(d, other);
        cancelAfter = BoxText(d, IDCANCEL);
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[0]), 1);
    EXPECT_EQ(Stored(one), "One, edited");
    EXPECT_EQ(cancelBefore, "Cancel");
    EXPECT_EQ(cancelAfter, LoadedText(IDS_LINKS_CLOSE)) << "a stored change turns Cancel into Close";

    // In this second run no other line is chosen after typing, so the new text exists just in the
    // box when Cancel ends the dialog.
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        for (int i = 0; i < Lines(d); ++i) {
            Select(d, i);
            if (BoxText(d, IDC_LINKS_DESCRIPTION) == "One, edited") break;
        }
        Type(d, "Never stored");
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[0]), 2);
    // Still the text stored by the first run, which shows that Cancel drops the waiting edit but
    // does not take back what was stored earlier.
    EXPECT_EQ(Stored(one), "One, edited");
}

TEST_F(LinksDialogTest, BreakingAnAttachmentLinkAndThenUndoRestoresItsKind) {
    HWND w = window.Hwnd();
    BackRecord a = entries[0];
    ASSERT_TRUE(BackAttachmentCreate(a, "notes.txt", "hello", 5));
    TesScriptedDialogs dialogs;
    int before = 0, after = -1;
    dialogs.Answer(IDOK, [&](HWND d) {
        before = Lines(d);
        Select(d, 0);
        // The line count is read again at once, so the list has to drop the line while the dialog
        // is still open.
        Click(d, IDC_LINKS_BREAK);
        after = Lines(d);
    });
    EXPECT_EQ(LinksDialogRun(w, a), 1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(BackRecHasLinks(a, 0x10000));
    // Undo is sent to the book window after the dialog has ended, so the step must outlive the
    // dialog that made it.
    ASSERT_TRUE(PumpIsCommandRegistered(w, CMD_EDIT_UNDO));
    SendMessageA(w, WM_COMMAND, CMD_EDIT_UNDO, 0);
    BackLink link = BackLinkOpenFirst(a, 0x10000);
    ASSERT_GT(link, 0) << "Undo brings the attachment back";
    // The link is searched for with 0x10000, but its full kind must be 0x10001. Restoring it with
    // the lowest bit missing would fail here.
    EXPECT_EQ(BackLinkGetKind(link), 0x10001u);
    BackLinkClose(link);
}

TEST_F(LinksDialogTest, LinesMoveUpAndDownButNotPastTheEnds) {
    BackRecord a = entries[0];
    LinkFile(a, "C:\\1.txt", "first");
    LinkFile(a, "C:\\2.txt", "second");
    LinkFile(a, "C:\\3.txt", "third");
    TesScriptedDialogs dialogs;
    // Entry 0 is the starting order and entry n the order after step n, while the selected lines
    // begin at index 0 for the first step.
    std::vector<std::vector<std::string>> orders;
    std::vector<int> selected;
    dialogs.Answer(IDOK, [&](HWND d) {
        // In the order the links are kept.
        CheckRadioButton(d, IDC_LINKS_SORT_NONE, IDC_LINKS_SORT_NEWEST, IDC_LINKS_SORT_NONE);
        // The click sends the command without moving the mark, so the radio button had to be set
        // on the line before. Moving lines has a visible effect when the list follows the kept
        // order.
        Click(d, IDC_LINKS_SORT_NONE);
        orders.push_back(LineTexts(d));
        struct Step {
            int line, button;
        } steps[] = {{0, IDC_LINKS_UP}, {2, IDC_LINKS_DOWN}, {0, IDC_LINKS_DOWN}, {2, IDC_LINKS_UP}};
        for (const Step& step : steps) {
            Select(d, step.line);
            Click(d, step.button);
            // Read before the texts are collected, because LineTexts moves the selection to the
            // last line.
            selected.push_back((int)SendDlgItemMessageA(d, IDC_LINKS_LIST, LB_GETCURSEL, 0, 0));
            orders.push_back(LineTexts(d));
        }
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), a), 1);
    ASSERT_EQ(orders.size(), 5u);
    std::vector<std::string> start = orders[0];
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(orders[1], start) << "Move Up on the first line changes nothing";
    EXPECT_EQ(orders[2], start) << "Move Down on the last line changes nothing";
    // The later expectation is built from this one and not from the start, as the steps work on
    // the result of the step before.
    std::vector<std::string> down = {start[1], start[0], start[2]};
    EXPECT_EQ(orders[3], down);
    EXPECT_EQ(selected[2], 1) << "the moved line stays selected";
    std::vector<std::string> up = {down[0], down[2], down[1]};
    EXPECT_EQ(orders[4], up);
    EXPECT_EQ(selected[3], 1);
}

TEST_F(LinksDialogTest, ShowLinksWalksOnToTheSelectedEntrysLinksAndEveryKindAppearsWhenAsked) {
    BackRecord a = entries[0], b = entries[1], c = entries[2];
    ASSERT_TRUE(BackLinkCreate(a, b, 1, 1));
    ASSERT_TRUE(BackLinkCreate(b, c, 1, 1));
    // A second link between the same two entries, of another kind. The plain list must leave it
    // out, and the list of all kinds must show it as a line of its own.
    ASSERT_TRUE(BackLinkCreate(b, c, 0x20, 0x20));
    TesScriptedDialogs dialogs;
    std::string shownAfter;
    std::vector<std::string> linesAfter, everyKind;
    dialogs.Answer(IDOK, [&](HWND d) {
        Select(d, 0);
        // The dialog stays open and changes over to entry b, so the same window handle is read
        // again below.
        Click(d, IDC_LINKS_SHOW);
        shownAfter = BoxText(d, IDC_LINKS_ENTRY);
        linesAfter = LineTexts(d);
        // Sets the check mark without telling the dialog; the click on the sort button that
        // follows makes it fill the list again with the new setting.
        CheckDlgButton(d, IDC_LINKS_ALL_KINDS, BST_CHECKED);
        Click(d, IDC_LINKS_SORT_NEWEST);
        everyKind = LineTexts(d);
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), a), 1);
    EXPECT_EQ(shownAfter, RowText(b));
    std::sort(linesAfter.begin(), linesAfter.end());
    // Entry a is expected as well: a link is seen from both of its ends, so b's list leads back to
    // where the walk began.
    std::vector<std::string> expected = {RowText(a), RowText(c)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(linesAfter, expected);
    // One line for a and two for c, one for each of the kinds that join b and c.
    EXPECT_EQ(everyKind.size(), 3u) << "the alarm-kind link to c joins the list";
}

TEST_F(LinksDialogTest, AnEntryWithoutLinksDoesNotRunAndCancelAnswersTwo) {
    TesScriptedDialogs dialogs;
    // No answer is prepared for this call, since the refusal has to come without a dialog: the
    // result is 0, apart from 1 for OK and 2 for Cancel.
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[2]), 0);
    EXPECT_EQ(dialogs.Count(), 0u) << "no dialog is left on screen";
    // Drops whatever error the refused run left, so that the second half starts with none pending.
    UtilClearError();
    ASSERT_TRUE(BackLinkCreate(entries[0], entries[1], 1, 1));
    dialogs.Answer(IDCANCEL);
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[0]), 2);
}

TEST_F(LinksDialogTest, EditingAWebLinkFromTheListReplacesItAndTheListShowsTheNewOne) {
    BackRecord a = entries[0];
    LinkWeb(a, "Weather", "http://weather.example/");
    TesScriptedDialogs dialogs;
    std::vector<std::string> after;
    // Both start with the opposite of the expected value, so neither check can pass without having
    // been read from the dialog.
    BOOL webEditable = FALSE, fileEditable = TRUE;
    std::string cancelText;
    dialogs.Answer(IDOK, [&](HWND d) {
        Select(d, 0);
        webEditable = IsWindowEnabled(GetDlgItem(d, IDC_LINKS_EDIT_WEB));
        fileEditable = IsWindowEnabled(GetDlgItem(d, IDC_LINKS_EDIT_FILE));
        // Prepared before the click, because the web link dialog runs inside it and the click does
        // not return until that dialog has ended.
        dialogs.Answer(IDOK, [&](HWND web) { SetDlgItemTextA(web, IDC_WEBLINK_DESCRIPTION, "Forecast"); });
        Click(d, IDC_LINKS_EDIT_WEB);
        // Exactly one line is expected: the edited link takes the place of the old one and is not
        // added beside it.
        after = LineTexts(d);
        cancelText = BoxText(d, IDCANCEL);
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), a), 1);
    EXPECT_TRUE(webEditable);
    EXPECT_FALSE(fileEditable);
    EXPECT_EQ(after, (std::vector<std::string>{"Forecast"}));
    // Editing the web link counts as a stored change, so the button offers Close, as it does after
    // a stored description.
    EXPECT_EQ(cancelText, LoadedText(IDS_LINKS_CLOSE));
}

}  // namespace

namespace {

// The message's lParam leads to an array of words whose second one is the record. Its number is
// noted, or -1 when no request came with the message, and the message is reported as handled.
int CountShown(PumpMsg* msg, uintptr_t* data) {
    auto* shown = (std::vector<long>*)data[0];
    auto* request = (uintptr_t*)msg->lParam;
    shown->push_back(request ? BackRecGetId((BackRecord)request[1]) : -1);
    return PUMP_HANDLED;
}

// Go To on an entry's line asks its section to show that entry.
TEST_F(LinksDialogTest, GoToOnAnEntrysLineShowsThatEntry) {
    ASSERT_TRUE(BackLinkCreate(entries[0], entries[2], 1, 1));
    std::vector<long> shown;
    uintptr_t data[PUMP_CALLER_WORDS] = {(uintptr_t)&shown};
    // Placed in front of the handlers already there, so it sees the request first and can answer
    // it in place of a real section.
    ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), PUMP_MSG_SHOW_ENTRY, PUMP_FRONT, data, CountShown, nullptr));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        Select(d, 0);
        Click(d, IDC_LINKS_GOTO);
    });
    EXPECT_EQ(LinksDialogRun(window.Hwnd(), entries[0]), 1);
    // The whole list is compared, so a second request or one for another entry would fail as well
    // as none at all.
    EXPECT_EQ(shown, (std::vector<long>{BackRecGetId(entries[2])}));
}

}  // namespace
