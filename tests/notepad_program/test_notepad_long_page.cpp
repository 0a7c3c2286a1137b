// A page of long rich text in the running program is painted from its text's beginning and
// reads the whole text in right after: the page looks the same either way, the editor then
// holds the whole text unmodified, and a click, a save or Find before then see all of it.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/find_private.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "pixels.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/rtf_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace longpage {
namespace {

const int kResultList = 109; // the Find dialog's result list
const int kFindAll = 203;

SectionInstance* FindPages(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == NOTE_PAGES_TYPE && !s->leafWord) return s;
    return nullptr;
}

SectionLeafData* LeafOf(SectionInstance* pages) {
    for (SectionInstance* walk = pages; walk; walk = walk->prev)
        if (walk->leafWord) return (SectionLeafData*)walk->ownerData;
    return nullptr;
}

bool NewPage(HWND window, SectionInstance* pages, const char* title) {
    SectionLeafData* leaf = LeafOf(pages);
    if (!leaf || leaf->section != pages) return false;
    SendMessageA(window, WM_COMMAND, leaf->newEntryCommand, 0);
    PumpPendingMessages();
    HWND dialog = NoteFindPageDialog(pages);
    if (!dialog) return false;
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
    PumpPendingMessages();
    return !IsWindow(dialog);
}

// About 100 KB of paragraphs with bold and italic words, a word found nowhere else last.
std::string LongText() {
    std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 ";
    for (int n = 0; text.size() < 100 * 1024; ++n)
        text += "Paragraph " + std::to_string(n) +
                " with plain words, {\\b some bold ones}, {\\cf1\\i some red in italics} and a tab\\tab after it.\\par\n";
    return text + "The last words: zebrafish ends it.\\par\n}";
}

// About 100 KB of short lines, each behind a long group the reader skips: the text's
// beginning by bytes holds few lines.
std::string SparseText(size_t skipped) {
    std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    for (int n = 0; text.size() < 100 * 1024; ++n)
        text += "{\\*\\tesskipped " + std::string(skipped, 'x') + "}Line " + std::to_string(n) + "\\par\n";
    return text + "The last words: zebrafish ends it.\\par\n}";
}

// The characters of the text as the system's control reads it whole.
LONG WholeCharacters(const std::string& rtf) {
    if (!RtfLoadRichEditLibrary()) return -1;
    HWND control = CreateWindowExA(0, "RICHEDIT20A", "", WS_CHILD | ES_MULTILINE, 0, 0, 400, 300, HWND_MESSAGE,
                                   nullptr, nullptr, nullptr);
    if (!control) return -1;
    SendMessageA(control, EM_EXLIMITTEXT, 0, 0xFFFFFF);
    RtfStreamRich(control, rtf.data(), (LONG)rtf.size());
    GETTEXTLENGTHEX ask = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LONG n = (LONG)SendMessageA(control, EM_GETTEXTLENGTHEX, (WPARAM)&ask, 0);
    DestroyWindow(control);
    return n;
}

LONG Characters(HWND control) {
    GETTEXTLENGTHEX ask = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    return (LONG)SendMessageA(control, EM_GETTEXTLENGTHEX, (WPARAM)&ask, 0);
}

PumpObject* RichText(HWND window) {
    PumpObject* at = PumpGetObjectFromID(window, NOTE_ID_PAGE_BODY);
    const UINT path[] = {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT,
                         NOTE_ID_RICH_TEXT};
    for (UINT id : path) at = at ? PumpGetChildObjectFromID(window, at, id) : nullptr;
    return at;
}

HWND EditorWindowOf(PumpObject* rich) {
    auto* control = rich ? (BookRichFieldControl*)rich->attributes->kindData[2] : nullptr;
    return control ? control->window : nullptr;
}

void Shoot(HWND window, TesCanvas* shot) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    BitBlt(shot->Dc(), 0, 0, shot->Width(), shot->Height(), screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
}

// Pixels of the rectangle that differ between two shots, and the dark (text) ones of the first.
int Differing(const TesCanvas& a, const TesCanvas& b, const RECT& r, int* dark) {
    int n = 0;
    *dark = 0;
    for (int y = r.top; y < r.bottom && y < a.Height(); ++y)
        for (int x = r.left; x < r.right && x < a.Width(); ++x) {
            const COLORREF c = a.Pixel(x, y);
            n += c != b.Pixel(x, y);
            *dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
        }
    return n;
}

// The book turned to the first page from its front cover and painted, without running the
// queue: the page's editor holds what the paint had.
HWND TurnAndPaint(HWND window, AppData* app, SectionInstance* pages, TesCanvas* shot) {
    BookTurnTo(window, 4104, app->FrontCover, 0, 1);
    PumpPendingMessages();
    PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)pages, nullptr, nullptr);
    if (!BookTurnTo(window, 4104, pages, 0, 1)) return nullptr;
    Shoot(window, shot);
    return EditorWindowOf(RichText(window));
}

// Takes the posted reading of the whole text out of the queue, as if something else came
// first; whether it was there.
bool DropWholeTextReading(HWND editor) {
    MSG message;
    const UINT whole = RegisterWindowMessageA("TesRichTextWholeText");
    return PeekMessageA(&message, editor, whole, whole, PM_REMOVE) != FALSE;
}

void Mouse(HWND window, std::initializer_list<UINT> messages, POINT at) {
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    for (UINT message : messages)
        PostMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

struct ResultList {
    HWND dialog = nullptr;
    explicit ResultList(HWND book) {
        dialog = CreateWindowExA(0, "STATIC", "Find", WS_POPUP, 0, 0, 400, 300, book, nullptr, nullptr, nullptr);
        CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 400, 300, dialog,
                        (HMENU)(INT_PTR)kResultList, nullptr, nullptr);
    }
    ~ResultList() {
        FindClearResults(dialog);
        DestroyWindow(dialog);
    }
    int Rows() const { return (int)SendDlgItemMessageA(dialog, kResultList, LVM_GETITEMCOUNT, 0, 0); }
};

} // namespace
} // namespace longpage

namespace {

class NotepadLongPage : public testing::Test {
protected:
    void SetUp() override {
        StartProgramWithNewBook(m_dir.File("Long.TS6"), &m_window, &m_app);
        if (HasFatalFailure()) return;
        SetWindowPos(m_window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW);
        m_pages = longpage::FindPages(m_app);
        ASSERT_TRUE(m_pages);
        ASSERT_TRUE(longpage::NewPage(m_window, m_pages, "Long page")) << UtilGetErrorCode();
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        ASSERT_EQ(BackRecLock(page), 1);
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_NOTE, m_text.data(), (int)m_text.size()));
        ASSERT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
        BackRecUnlock(page);
        BackRecClose(page, 0);
        m_whole = longpage::WholeCharacters(m_text);
        ASSERT_GT(m_whole, 80000);
    }
    void TearDown() override {
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        if (m_window) AppShutdown(GetModuleHandleA(nullptr), m_window);
        EXPECT_EQ(RtfEditorList, nullptr) << "no page editor outlives the program";
        StartCleanUp();
    }
    // The page's stored text as the program reads it for others.
    std::string StoredPlainText() {
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        std::string text;
        if (page > 0 && !RtfFieldPlainText(m_window, (uintptr_t)page, NOTE_F_NOTE, 0, &text)) text = "no editor";
        if (page > 0) BackRecClose(page, 0);
        return text;
    }

    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_pages = nullptr;
    const std::string m_text = longpage::LongText();
    LONG m_whole = 0;
};

} // namespace

TEST(RtfPrefixCut, CutsAfterAParagraphOfTheBodyOnlyWhereTheBeginningReadsOnItsOwn) {
    const char* const header = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    struct Case {
        const char* body;
        size_t atLeast; // from the body's start
        const char* beginning; // the body up to the cut; none: no cut
    } cases[] = {
        {"One.\\par Two.\\par Three.\\par}", 0, "One.\\par "},
        {"One.\\par Two.\\par Three.\\par}", 10, "One.\\par Two.\\par "},
        // Not a paragraph's end: words that start so, a paragraph's reset, an escaped backslash.
        {"\\pard One\\pararsid2 \\\\par Two.\\par}", 0, "\\pard One\\pararsid2 \\\\par Two.\\par"},
        // Never inside a group, however deep; nor past the body's own end.
        {"{\\b One.\\par {\\i Two.\\par}}Three.\\par}", 0, "{\\b One.\\par {\\i Two.\\par}}Three.\\par"},
        {"{\\b One.\\par}}", 0, nullptr},
        {"One.\\par}", 20, nullptr},
        // A hexadecimal character or a brace as a symbol does not count as a group.
        {"\\'7b\\{One.\\par Two}", 0, "\\'7b\\{One.\\par "},
        // Tables and binary data come whole.
        {"\\trowd\\cellx100 A\\cell\\row One.\\par Two.\\par}", 0, nullptr},
        {"{\\pict\\bin4 }}}}}One.\\par Two.\\par}", 0, nullptr},
        {"No paragraph at all}", 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(header) + c.body;
        const size_t cut = RtfFindPrefixCut(text.data(), text.size(), strlen(header) + c.atLeast);
        if (!c.beginning) {
            EXPECT_EQ(cut, 0u) << c.body;
            continue;
        }
        ASSERT_GT(cut, strlen(header)) << c.body;
        EXPECT_EQ(text.substr(strlen(header), cut - strlen(header)), c.beginning) << c.body;
    }
    EXPECT_EQ(RtfFindPrefixCut("plain words\\par more", 20, 0), 0u) << "plain text is not cut";
}

TEST_F(NotepadLongPage, ThePageLooksTheSameFromItsBeginningAndThenHoldsTheWholeTextUnmodified) {
    RECT client = {};
    GetClientRect(m_window, &client);
    // The other texts' first bytes fill too few lines: a longer beginning, or the whole
    // text, is read before the page is drawn.
    for (const std::string& text : {m_text, longpage::SparseText(300), longpage::SparseText(700)}) {
        SCOPED_TRACE(text.substr(60, 40));
        if (text != m_text) {
            BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
            ASSERT_GT(page, 0);
            ASSERT_EQ(BackRecLock(page), 1);
            ASSERT_TRUE(BackFieldSet(page, NOTE_F_NOTE, text.data(), (int)text.size()));
            ASSERT_TRUE(BackRecWrite(page, 1)) << UtilGetErrorCode();
            BackRecUnlock(page);
            BackRecClose(page, 0);
        }
        const LONG whole = longpage::WholeCharacters(text);
        TesCanvas first(client.right, client.bottom), later(client.right, client.bottom);
        HWND editor = longpage::TurnAndPaint(m_window, m_app, m_pages, &first);
        ASSERT_TRUE(editor);
        if (text == m_text) {
            EXPECT_TRUE(RtfHoldsPrefix(editor)) << "the page was painted from its text's beginning";
        }
        PumpObject* rich = longpage::RichText(m_window);
        ASSERT_TRUE(rich);
        const RECT area = rich->attributes->rect;

        // The whole text follows from the queue, the view at the top and nothing marked changed.
        EXPECT_TRUE(PumpUntil([&] { return !RtfHoldsPrefix(editor); }, 10000));
        EXPECT_EQ(longpage::Characters(editor), whole);
        EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0);
        EXPECT_EQ(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        EXPECT_FALSE(IsWindowVisible(editor));
        // Painted again from the whole text, the page's text shows the very same pixels.
        longpage::Shoot(m_window, &later);
        int dark = 0;
        EXPECT_EQ(longpage::Differing(first, later, area, &dark), 0);
        EXPECT_GT(dark, 500) << "the area shows text";

        // Leaving the page without a change stores nothing new: the text stays as it was.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1));
        PumpPendingMessages();
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        EXPECT_EQ(BackFieldGetSize(page, NOTE_F_NOTE), (LONG)text.size());
        BackRecClose(page, 0);
    }
}

TEST_F(NotepadLongPage, FindBeforeTheWholeTextIsInFindsAWordNearItsEnd) {
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    HWND editor = longpage::TurnAndPaint(m_window, m_app, m_pages, &shot);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(RtfHoldsPrefix(editor));
    EXPECT_TRUE(longpage::DropWholeTextReading(editor));
    for (const char* word : {"zebrafish", "Paragraph 3"}) {
        longpage::ResultList find(m_window);
        lstrcpynA(m_app->FindText, word, sizeof m_app->FindText);
        FindRequest request{};
        request.pass = 1;
        request.dialog = find.dialog;
        request.sectionFilter = (intptr_t)m_pages;
        request.startSection = m_pages;
        request.state = longpage::kFindAll;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL)
            << UtilGetErrorCode();
        EXPECT_EQ(find.Rows(), 1) << word;
    }
    // Reading the page's text for others through the page's own editor gets all of it.
    PumpObject* rich = longpage::RichText(m_window);
    ASSERT_TRUE(rich);
    std::string text;
    ASSERT_TRUE(RtfFieldPlainText(m_window, rich->attributes->entry, NOTE_F_NOTE, 0, &text));
    EXPECT_NE(text.find("zebrafish ends it."), std::string::npos);
    EXPECT_FALSE(RtfHoldsPrefix(editor));
    EXPECT_EQ(longpage::Characters(editor), m_whole);
}

TEST_F(NotepadLongPage, AClickIntoTheTextBeforeTheWholeTextIsInEditsTheWholeText) {
    RECT client = {};
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    HWND editor = longpage::TurnAndPaint(m_window, m_app, m_pages, &shot);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(RtfHoldsPrefix(editor));
    EXPECT_TRUE(longpage::DropWholeTextReading(editor));
    PumpObject* rich = longpage::RichText(m_window);
    ASSERT_TRUE(rich);
    const RECT r = rich->attributes->rect;
    const POINT at = {r.left + 3, r.top + 4};
    // The first click focuses the page's text, the next opens its editor at the click.
    longpage::Mouse(m_window, {WM_LBUTTONDOWN, WM_LBUTTONUP}, at);
    ASSERT_TRUE(PumpUntil([&] { return PumpGetFocusState(m_window)->focused == rich->parent->parent; }));
    PumpUntil([] { return false; }, GetDoubleClickTime() + 100);
    longpage::Mouse(m_window, {WM_LBUTTONDOWN, WM_LBUTTONUP}, at);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(editor) && GetFocus() == editor; }, 10000));
    EXPECT_EQ(longpage::Characters(editor), m_whole) << "the open editor holds the whole text";
    SendMessageA(editor, EM_SETSEL, 0, 0);
    PostMessageA(editor, WM_CHAR, 'Q', 1);
    PumpPendingMessages();
    EXPECT_EQ(longpage::Characters(editor), m_whole + 1);
    // F2 leaves the editor and stores the whole text with the change.
    PostMessageA(editor, WM_KEYDOWN, VK_F2, 1);
    PostMessageA(editor, WM_KEYUP, VK_F2, 0xC0000001);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(editor); }, 10000));
    const std::string stored = StoredPlainText();
    EXPECT_EQ(stored.compare(0, 11, "QParagraph "), 0) << stored.substr(0, 40);
    EXPECT_NE(stored.find("zebrafish ends it."), std::string::npos) << "the end of the text is kept";
}
