// The running program shows a Notepad's contents pages: each listed page's title drawn on the
// contents page in its own font beside its dot leader and page number, the header's sort menu
// and page button, the page counts of every contents layout, headings by the sort order, a
// double click on a line turning to its page, and a line dragged onto another's place
// reordering the pages. The screenshot is left beside the build's bin folder.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "message_boxes.h"
#include "note_program.h"
#include "pixels.h"
#include "render/menu_buttons.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/notepad/note_contents.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_text.h"

namespace contents {
namespace {

struct Page {
    const char* title;
    bool chapter;
    const char* categories;  // none: no categories
};

// The program with a new book of its own, and the Notepad's two sections.
struct Program {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    HWND window = nullptr;
    AppData* app = nullptr;
    SectionInstance* pages = nullptr;
    SectionInstance* contents = nullptr;

    bool Start() {
        StartProgramWithNewBook(dir.File("Contents.TS6"), &window, &app);
        if (testing::Test::HasFatalFailure()) return false;
        SetWindowPos(window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        PumpPendingMessages();
        pages = NoteProgramFindPages(app);
        contents = pages ? NoteContentsOf(pages) : nullptr;
        return contents != nullptr;
    }
    ~Program() {
        for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        if (window) AppShutdown(GetModuleHandleA(nullptr), window);
    }
    NotepadState* State() const { return NoteGetState(pages); }

    // Stores the pages in Sequence 1 ... N, in one bracket.
    bool Add(const std::vector<Page>& list) {
        BackTable table = pages->sectionTable;
        const long before = BackIndexGetCount(table, NOTE_F_SEQUENCE);
        if (!BackTableBeginWrite(table)) return false;
        bool ok = true;
        long sequence = before;
        for (const Page& p : list) {
            BackRecord page = BackRecCreate(table);
            if (page <= 0) {
                ok = false;
                break;
            }
            const int32_t place = (int32_t)++sequence;
            const WORD style = p.chapter ? NOTE_STYLE_BREAK : 0, type = 0;
            const DWORD colour = NOTE_DEFAULT_PAGE_COLOUR;
            ok = BackFieldSetText(page, NOTE_F_TITLE, 0, p.title, -1) && BackFieldSet(page, NOTE_F_SEQUENCE, &place, 1) &&
                 BackFieldSet(page, NOTE_F_STYLE, &style, 1) && BackFieldSet(page, NOTE_F_TYPE, &type, 1) &&
                 BackFieldSet(page, NOTE_F_COLOUR, &colour, 1) &&
                 (!p.categories || BackFieldSetText(page, NOTE_F_CATEGORIES, 0, p.categories, -1)) &&
                 NoteEnsurePageFields(window, pages, page) && BackRecWrite(page, 1);
            BackRecClose(page, 0);
            if (!ok) break;
        }
        BackTableEndWrite(table, ok ? 1 : 0);
        Changed();
        return ok;
    }
    void Changed() {
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)contents, nullptr, nullptr);
        PumpRaiseEventEvent(window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)pages, nullptr, nullptr);
    }
    // The contents section's page count, asked as the book asks it.
    int Count() {
        contents->pageCount = -1;
        PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)contents, nullptr, nullptr);
        return contents->pageCount;
    }
    // Turns to a contents page (even numbers on the right) and answers its line list.
    PumpObject* Show(int page) {
        // Away first, so that the contents page is built again.
        BookTurnTo(window, 4104, app->FrontCover, 0, 1);
        PumpPendingMessages();
        Count();
        if (!BookTurnTo(window, 4104, contents, page, page % 2 == 0 ? 1 : 0)) return nullptr;
        PumpPendingMessages();
        PumpObject* body = PumpGetObjectFromID(window, page % 2 == 0 ? NOTE_ID_RIGHT_BODY : NOTE_ID_LEFT_BODY);
        for (PumpObject* c = body ? body->firstChild : nullptr; c; c = c->next)
            if (c->attributes->type == NOTE_TYPE_CONTENTS_LIST) return c;
        return nullptr;
    }
    bool SetLayout(int layout, int order) {
        State()->preferences = (State()->preferences & ~NOTE_PREF_LAYOUT_MASK) | (DWORD)layout;
        if (!NoteChangeSortOrder(window, pages, order)) return false;
        Changed();
        return true;
    }
};

std::string ErrorText() {
    CTesException* error = UtilGetError();
    if (!error) return "no error";
    char text[1100] = "";
    error->GetErrorMessage(text, sizeof text);
    return std::to_string(error->m_code) + " " + text;
}

std::vector<PumpObject*> Children(PumpObject* parent, UINT type) {
    std::vector<PumpObject*> out;
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (!type || c->attributes->type == type) out.push_back(c);
    return out;
}

PumpObject* Child(PumpObject* parent, UINT type) {
    std::vector<PumpObject*> all = Children(parent, type);
    return all.empty() ? nullptr : all[0];
}

std::string TitleOf(PumpObject* object) {
    auto page = (BackRecord)object->attributes->entry;
    const char* title = page > 0 ? BackFieldGetText(page, NOTE_F_TITLE, 0) : nullptr;
    return title ? title : "";
}

// The titles of the lines that show a line body, joined by "|".
std::string Listed(PumpObject* list) {
    std::string out;
    for (PumpObject* line : Children(list, NOTE_TYPE_CONTENTS_LINE)) {
        if (!Child(line, NOTE_TYPE_CONTENTS_LINE_BODY) && !Child(line, NOTE_TYPE_CONTENTS_GROUP_BODY)) continue;
        if (!out.empty()) out += "|";
        out += TitleOf(line);
    }
    return out;
}

// The pointer stands where the user clicks: the book reads the posted messages' position.
void Mouse(HWND window, UINT message, POINT at) {
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PumpPendingMessages();
}

POINT Middle(PumpObject* o) {
    const RECT& r = o->attributes->rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int Height(PumpObject* o) { return o->attributes->rect.bottom - o->attributes->rect.top; }

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }

// Ink on the cream page: the small dots of a leader are drawn grey.
bool Ink(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 560; }

// How well the screen's dark pixels in the rectangle match the text drawn there in the stock
// font, left-aligned and centred vertically: the share of the text's dark pixels that the screen
// has dark too, and the screen's dark pixels the text does not have.
struct Match {
    int expected = 0, found = 0, stray = 0;
};
Match MatchText(HWND window, const TesCanvas& shot, RECT r, int font, const char* text, UINT align = DT_LEFT) {
    Match m;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return m;
    TesCanvas drawn(w, h);
    RECT all = {0, 0, w, h};
    FillRect(drawn.Dc(), &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HGDIOBJ old = SelectObject(drawn.Dc(), BookGetStockObject(window, font, 0));
    SetBkMode(drawn.Dc(), TRANSPARENT);
    DrawTextA(drawn.Dc(), text, -1, &all, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | align);
    SelectObject(drawn.Dc(), old);
    GdiFlush();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool want = Dark(drawn.Pixel(x, y));
            const bool have = Dark(shot.Pixel(r.left + x, r.top + y));
            m.expected += want;
            m.found += want && have;
            m.stray += have && !want;
        }
    return m;
}

const std::vector<Page> kBook = {
    {"Alpine walks", true, nullptr},   {"Bread baking", false, "Home"}, {"", false, nullptr},
    {"Cellar stock", false, "Home"},   {"Dentist", true, "Health"},      {"Evening class", false, nullptr},
};

}  // namespace
}  // namespace contents

namespace {
using contents::Children;
using contents::Program;

class NotepadContents : public testing::Test {
protected:
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }
};

}  // namespace

TEST_F(NotepadContents, TheContentsPageShowsEachListedTitleWithItsNumberAndTheHeaderItsSortMenuAndPage) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add(contents::kBook));
    // "Bread baking" is linked to "Dentist": its line shows the link mark before its number.
    {
        BackRecord bread = BackRecFind(p.pages->sectionTable, NOTE_F_TITLE, "Bread baking", 0);
        BackRecord dentist = BackRecFind(p.pages->sectionTable, NOTE_F_TITLE, "Dentist", 0);
        ASSERT_GT(bread, 0);
        ASSERT_GT(dentist, 0);
        ASSERT_TRUE(BackLinkCreate(bread, dentist, 1, 1)) << UtilGetErrorCode();
        BackRecClose(bread, 0);
        BackRecClose(dentist, 0);
    }
    EXPECT_EQ(p.Count(), 2) << "six pages fit on one contents page, made even";
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list) << contents::ErrorText();
    EXPECT_EQ(p.app->RightSection, p.contents);
    // The untitled page that starts no chapter takes no line, but stays in the page's range.
    EXPECT_EQ(contents::Listed(list), "Alpine walks|Bread baking|Cellar stock|Dentist|Evening class");
    std::vector<PumpObject*> lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(contents::Height(lines[2]), 0) << "the untitled page";
    EXPECT_EQ(lines[2]->attributes->kindWords[1], 3u);
    // Sequence order: a drop zone over each line; chapter starts stand half a line lower.
    EXPECT_EQ(Children(list, NOTE_TYPE_CONTENTS_ZONE).size(), 6u);
    EXPECT_GT(contents::Height(lines[4]), contents::Height(lines[3])) << "a chapter's gap";

    RECT client;
    GetClientRect(p.window, &client);
    TesCanvas shot(client.right, client.bottom);
    PumpObject* first = contents::Child(contents::Child(lines[0], NOTE_TYPE_CONTENTS_LINE_BODY), 0);
    ASSERT_TRUE(first);
    const RECT firstTitle = first->attributes->rect;
    PumpUntil([&] {
        TesShootWindow(p.window, &shot);
        return contents::MatchText(p.window, shot, firstTitle, 49, "Alpine walks").found > 20;
    });
    CreateDirectoryA("..\\screenshots", nullptr);
    // Each listed title is on the page in its font: chapters in the heading font, the others in the
    // line font; its number after the dots.
    for (PumpObject* line : lines) {
        PumpObject* body = contents::Child(line, NOTE_TYPE_CONTENTS_LINE_BODY);
        if (!body) continue;
        std::vector<PumpObject*> parts = Children(body, 0);
        const std::string title = contents::TitleOf(line);
        const bool linked = title == "Bread baking" || title == "Dentist";
        ASSERT_EQ(parts.size(), linked ? 4u : 3u) << "title, leader, number and the link marks";
        if (linked) {
            // The marks stand between the leader and the number, and show the link on screen.
            const RECT marks = {parts[1]->attributes->rect.right, parts[2]->attributes->rect.top,
                                parts[2]->attributes->rect.left, parts[2]->attributes->rect.bottom};
            EXPECT_GT(marks.right - marks.left, 8);
            EXPECT_GT(TesCountPixels(shot, marks, contents::Ink), 10) << title << ": its link mark";
        }
        const bool chapter = title == "Alpine walks" || title == "Dentist";
        SCOPED_TRACE(title);
        const contents::Match m = contents::MatchText(p.window, shot, parts[0]->attributes->rect, chapter ? 49 : 48,
                                                      title.c_str());
        EXPECT_GT(m.expected, 20);
        EXPECT_GE(m.found * 10, m.expected * 9) << "the title's pixels are on screen";
        EXPECT_LE(m.stray * 5, m.expected) << "and nothing else";
        // The other font would not match as well: the check tells the fonts apart.
        const contents::Match other = contents::MatchText(p.window, shot, parts[0]->attributes->rect,
                                                          chapter ? 48 : 49, title.c_str());
        EXPECT_LT(other.found * 10 - other.stray, m.found * 10 - m.stray);
        EXPECT_GT(TesCountPixels(shot, parts[1]->attributes->rect, contents::Ink), 20) << "the dot leader";
        char number[8];
        snprintf(number, sizeof number, "%ld", (long)line->attributes->kindWords[1]);
        EXPECT_GT(TesCountPixels(shot, parts[2]->attributes->rect, contents::Ink), 4) << "the page number " << number;
    }

    // The header: the sort menu with Sequence checked and the page button labelled with the
    // contents page's code text.
    NotepadState* state = p.State();
    EXPECT_EQ(state->rightContentsPage, 1);
    PumpObject* sortMenu = nullptr;
    PumpObject* button = nullptr;
    for (PumpObject* pane : state->rightPanes) {
        if (pane && pane->attributes->id == 1000) sortMenu = pane;
        if (pane && pane->attributes->id == 1001) button = pane;
    }
    ASSERT_TRUE(sortMenu) << "the left page is blank: the sort menu stands on the right";
    ASSERT_TRUE(button);
    MenuButtonData* menu = RenderMenuButtonData(sortMenu);
    ASSERT_TRUE(menu && menu->menu);
    EXPECT_EQ(GetMenuItemCount(menu->menu), 4);
    // The button is wide enough for its longest item in the bold font it is drawn in, with room
    // for its drop-down mark: no item's text runs under the mark.
    {
        HDC dc = GetDC(p.window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(p.window, 49, 0));
        int widest = 0;
        for (int i = 0; i < 4; ++i) {
            char text[128] = "";
            GetMenuStringA(menu->menu, i, text, sizeof text, MF_BYPOSITION);
            std::string shown;
            for (const char* c = text; *c; ++c)
                if (*c != '&') shown += *c;
            SIZE size{};
            GetTextExtentPoint32A(dc, shown.c_str(), (int)shown.size(), &size);
            if (size.cx > widest) widest = size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(p.window, dc);
        const RECT& r = sortMenu->attributes->rect;
        EXPECT_GE(r.right - r.left, widest + 24) << "the sort menu's longest item fits";
    }
    EXPECT_TRUE(GetMenuState(menu->menu, 3050, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu->menu, 3051, MF_BYCOMMAND) & MF_CHECKED);
    const RECT buttonRect = button->attributes->rect;
    EXPECT_STREQ(UtilGetCodeText(1, 0, 0, 0), "i");
    EXPECT_GT(TesCountPixels(shot, buttonRect, contents::Dark), 2) << "the page button shows its label";
    EXPECT_TRUE(TesSaveBitmap(shot, "..\\screenshots\\notepad_contents.bmp"));
    // Choosing Page Title from the sort menu sorts the pages by title.
    SendMessageA(p.window, WM_COMMAND, 3051, 0);
    PumpPendingMessages();
    EXPECT_EQ(state->sortOrder, NOTE_ORDER_TITLE);
}

TEST_F(NotepadContents, PageCountsFollowTheLayoutHeadingsTheSortOrderAndAResizeRecounts) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    // An empty Notepad still has its two contents pages; no contents at all has none.
    EXPECT_EQ(p.Count(), 2);
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_NONE, NOTE_ORDER_SEQUENCE));
    EXPECT_EQ(p.Count(), 0);

    // Enough pages for three contents pages: the count is made even and the extra page is empty.
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_LIST, NOTE_ORDER_SEQUENCE));
    std::vector<std::string> titles;
    std::vector<contents::Page> many;
    for (int i = 0; i < 200; ++i) titles.push_back("Page " + std::to_string(i + 1));
    for (const std::string& t : titles) many.push_back({t.c_str(), false, nullptr});
    ASSERT_TRUE(p.Add(many));
    const int plain = p.Count();
    ASSERT_GE(plain, 2);
    EXPECT_EQ(plain % 2, 0);
    long first = 0, count = 0;
    int filled = 0;
    for (int page = 0; page < plain; ++page)
        if (NoteContentsPagePair(p.State()->contents, page, &first, &count) && count > 0) ++filled;
    EXPECT_TRUE(filled == plain || filled == plain - 1) << filled << " of " << plain;
    if (filled == plain - 1) {
        PumpObject* extra = p.Show(plain - 1);
        ASSERT_TRUE(extra);
        EXPECT_TRUE(Children(extra, NOTE_TYPE_CONTENTS_LINE).empty()) << "the extra page is empty";
    }
    // Every page of the plain list holds as many lines as fit; the list runs on to page 200.
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list);
    std::vector<PumpObject*> lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.back()->attributes->rect.bottom, list->attributes->rect.bottom) << "the lines fit the page";
    EXPECT_EQ(lines[0]->attributes->rect.top, list->attributes->rect.top) << "no gap in the plain list";

    // A smaller window holds fewer lines: a resize drops the pagination and the count grows.
    SetWindowPos(p.window, nullptr, 0, 0, 900, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntil([&] { return p.contents->pageCount > plain; });
    EXPECT_GT(p.contents->pageCount, plain) << "the book counted the contents again";
}

TEST_F(NotepadContents, ChaptersAndHeadingsByTheSortOrderAndLayout) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"beta", true, "Work"},
                       {"Bravo", false, nullptr},
                       {"alpha", false, "Home"},
                       {"\xFFmega", false, nullptr},
                       {"charlie", true, "Work"}}));
    struct Case {
        int layout, order;
        const char* listed;   // lines with a body
        int headings;         // heading objects (grouped list)
        int groupBodies;      // group lines (groups only)
        bool chapterGap;      // a chapter start's line is higher than a plain one
    } cases[] = {
        {NOTE_LAYOUT_GROUPED, NOTE_ORDER_SEQUENCE, "beta|Bravo|alpha|\xFFmega|charlie", 0, 0, true},
        {NOTE_LAYOUT_LIST, NOTE_ORDER_SEQUENCE, "beta|Bravo|alpha|\xFFmega|charlie", 0, 0, false},
        {NOTE_LAYOUT_GROUPED, NOTE_ORDER_TITLE, "alpha|beta|Bravo|charlie|\xFFmega", 4, 0, false},
        {NOTE_LAYOUT_GROUPS, NOTE_ORDER_TITLE, "alpha|beta|charlie|\xFFmega", 0, 4, false},
        {NOTE_LAYOUT_LIST, NOTE_ORDER_TITLE, "alpha|beta|Bravo|charlie|\xFFmega", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + std::to_string(c.order));
        ASSERT_TRUE(p.SetLayout(c.layout, c.order));
        PumpObject* list = p.Show(0);
        ASSERT_TRUE(list) << UtilGetErrorCode();
        EXPECT_EQ(contents::Listed(list), c.listed);
        int headings = 0, groups = 0;
        std::vector<PumpObject*> lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
        for (PumpObject* line : lines) {
            headings += (int)Children(line, NOTE_TYPE_CONTENTS_HEADING).size();
            groups += (int)Children(line, NOTE_TYPE_CONTENTS_GROUP_BODY).size();
        }
        EXPECT_EQ(headings, c.headings);
        EXPECT_EQ(groups, c.groupBodies);
        EXPECT_EQ(Children(list, NOTE_TYPE_CONTENTS_ZONE).size(), c.order == NOTE_ORDER_SEQUENCE ? lines.size() : 0u);
        if (c.order == NOTE_ORDER_SEQUENCE) {
            // "charlie" (a chapter) against "alpha" (none).
            ASSERT_EQ(lines.size(), 5u);
            EXPECT_EQ(contents::Height(lines[4]) > contents::Height(lines[2]), c.chapterGap);
        }
    }
    // Heading texts: the first letter upper-cased, character 255 as it is, an untitled page's
    // heading; a page without categories under string 1511.
    char text[64];
    BackRecord omega = BackRecFind(p.pages->sectionTable, NOTE_F_TITLE, "\xFFmega", 0);
    ASSERT_GT(omega, 0);
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_GROUPED, NOTE_ORDER_TITLE));
    ASSERT_TRUE(NoteGroupHeadingText(p.pages, omega, 5, text, sizeof text));
    EXPECT_STREQ(text, "\xFF");
    BackRecord alpha = BackRecFind(p.pages->sectionTable, NOTE_F_TITLE, "alpha", 0);
    ASSERT_GT(alpha, 0);
    ASSERT_TRUE(NoteGroupHeadingText(p.pages, alpha, 1, text, sizeof text));
    EXPECT_STREQ(text, "A");
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_GROUPED, NOTE_ORDER_CATEGORIES));
    char empty[64] = "";
    LoadStringA(UtilGetResourceModule(), 1511, empty, sizeof empty);
    ASSERT_TRUE(NoteGroupHeadingText(p.pages, omega, BackRecGetPos(omega, NOTE_F_CATEGORIES), text, sizeof text));
    EXPECT_STREQ(text, empty);
    ASSERT_TRUE(NoteGroupHeadingText(p.pages, alpha, BackRecGetPos(alpha, NOTE_F_CATEGORIES), text, sizeof text));
    EXPECT_STREQ(text, "Home");
    BackRecClose(omega, 0);
    BackRecClose(alpha, 0);
    // In Sequence order there are no headings: asking for one is an error.
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_GROUPED, NOTE_ORDER_SEQUENCE));
    BackRecord any = BackRecOpenAt(p.pages->sectionTable, NOTE_F_SEQUENCE, 1);
    bool raised = false;
    try {
        NoteGroupHeadingText(p.pages, any, 1, text, sizeof text);
    } catch (CTesException*) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    BackRecClose(any, 0);
}

TEST_F(NotepadContents, ADoubleClickOnALineTurnsToItsPageAndDraggingALineReordersThePages) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"one", false, nullptr},
                       {"two", false, nullptr},
                       {"three", false, nullptr},
                       {"four", false, nullptr},
                       {"five", false, nullptr}}));
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list);
    std::vector<PumpObject*> lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_EQ(lines.size(), 5u);

    // A double click on the line of "three" turns the book to that page.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        contents::Mouse(p.window, message, contents::Middle(lines[2]));
    PumpPendingMessages();
    const int third = NotePageOfRecord(p.pages, (BackRecord)lines[2]->attributes->entry, 3);
    ASSERT_GE(third, 0);
    const bool onRight = third % 2 == 0;
    EXPECT_EQ(onRight ? p.app->RightSection : p.app->LeftSection, p.pages) << "the book turned to the pages";
    EXPECT_EQ(onRight ? p.app->RightPage : p.app->LeftPage, third);
    EXPECT_EQ(p.State()->targetPage, third);
    // The pages' header bars: the sort menu on the left page, a page button on each.
    auto ids = [](PumpObject* const* panes) {
        std::string out;
        for (int i = 0; i < 3; ++i) out += panes[i] ? std::to_string(panes[i]->attributes->id) + " " : "- ";
        return out;
    };
    PumpUntil([&] { return p.State()->leftPanes[0] != nullptr; });
    EXPECT_EQ(ids(p.State()->leftPanes), "1000 1001 - ");
    EXPECT_EQ(ids(p.State()->rightPanes), "- 1001 - ");
    // The View menu's "Go to Contents" (command 3080), chosen on the pages, turns back to the
    // first contents page.
    {
        char wanted[128] = "", text[128] = "";
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), 3823, wanted, sizeof wanted), 0);
        HMENU bar = GetMenu(p.window);
        SendMessageA(p.window, WM_INITMENUPOPUP, (WPARAM)bar, 0);
        for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
            if (HMENU sub = GetSubMenu(bar, i)) SendMessageA(p.window, WM_INITMENUPOPUP, (WPARAM)sub, i);
        PumpPendingMessages();
        EXPECT_GT(GetMenuStringA(bar, 3080, text, sizeof text, MF_BYCOMMAND), 0) << "the View menu has the item";
        EXPECT_STREQ(text, wanted);
    }
    SendMessageA(p.window, WM_COMMAND, 3080, 0);
    PumpPendingMessages();
    EXPECT_EQ(p.app->RightSection, p.contents) << "the contents are on show";
    EXPECT_EQ(p.app->RightPage, 0);

    // "two" dragged onto the line of "five" (Sequence order): it goes before "five".
    list = p.Show(0);
    ASSERT_TRUE(list);
    lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_EQ(lines.size(), 5u);
    PumpObject* from = contents::Child(lines[1], NOTE_TYPE_CONTENTS_LINE_BODY);
    ASSERT_TRUE(from);
    const POINT start = contents::Middle(from), end = contents::Middle(lines[4]);
    contents::Mouse(p.window, WM_LBUTTONDOWN, start);
    for (int step = 1; step <= 6; ++step)
        contents::Mouse(p.window, WM_MOUSEMOVE, {end.x, start.y + (end.y - start.y) * step / 6});
    contents::Mouse(p.window, WM_LBUTTONUP, end);
    PumpUntil([&] {
        BackRecord last = BackRecOpenAt(p.pages->sectionTable, NOTE_F_SEQUENCE, 4);
        const bool moved = last > 0 && std::string(BackFieldGetText(last, NOTE_F_TITLE, 0)) == "two";
        if (last > 0) BackRecClose(last, 0);
        return moved;
    });
    std::string order;
    for (long i = 1; i <= 5; ++i) {
        BackRecord page = BackRecOpenAt(p.pages->sectionTable, NOTE_F_SEQUENCE, i);
        ASSERT_GT(page, 0);
        order += std::string(i > 1 ? " " : "") + BackFieldGetText(page, NOTE_F_TITLE, 0);
        BackRecClose(page, 0);
    }
    EXPECT_EQ(order, "one three four two five");
    // The contents follow: shown again, the lines are in the new order.
    list = p.Show(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(contents::Listed(list), "one|three|four|two|five");

    // With Shift held the page goes after the line's page: "one" onto "two" lands after it.
    lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_EQ(lines.size(), 5u);
    {
        const POINT at = contents::Middle(contents::Child(lines[0], NOTE_TYPE_CONTENTS_LINE_BODY));
        const POINT to = contents::Middle(lines[3]);
        contents::Mouse(p.window, WM_LBUTTONDOWN, at);
        for (int step = 1; step <= 6; ++step)
            contents::Mouse(p.window, WM_MOUSEMOVE, {to.x, at.y + (to.y - at.y) * step / 6});
        // Shift goes down over the target, as the user presses it before letting go.
        BYTE saved[256], held[256];
        GetKeyboardState(saved);
        memcpy(held, saved, sizeof held);
        held[VK_SHIFT] = 0x80;
        SetKeyboardState(held);
        contents::Mouse(p.window, WM_LBUTTONUP, to);
        SetKeyboardState(saved);
    }
    list = p.Show(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(contents::Listed(list), "three|four|two|one|five");
}

TEST_F(NotepadContents, OnlyInSequenceOrderDoesTheLineListTakeDraggedPages) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"one", false, nullptr}, {"two", false, nullptr}}));
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_GROUPED, NOTE_ORDER_TITLE));
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(Children(list, NOTE_TYPE_CONTENTS_ZONE).empty());
    BackRecord page = BackRecOpenAt(p.pages->sectionTable, NOTE_F_SEQUENCE, 1);
    ASSERT_GT(page, 0);
    ASSERT_EQ(BookSelectEntry(p.window, page), 1);
    PumpMsg ask = {};
    ask.window = p.window;
    EXPECT_EQ(NoteOnReorderHit(&ask, list, list->attributes), PUMP_CONTINUE);
    EXPECT_EQ(ask.result, 0) << "not in Page Title order";
    SelClear(p.window, nullptr);
    ASSERT_TRUE(p.SetLayout(NOTE_LAYOUT_GROUPED, NOTE_ORDER_SEQUENCE));
    list = p.Show(0);
    ASSERT_TRUE(list);
    ASSERT_EQ(BookSelectEntry(p.window, page), 1);
    ask.result = 0;
    EXPECT_EQ(NoteOnReorderHit(&ask, list, list->attributes), PUMP_CONTINUE);
    EXPECT_EQ((PumpObject*)ask.result, list) << "in Sequence order the list takes it";
    SelClear(p.window, nullptr);
    BackRecClose(page, 0);
}

TEST_F(NotepadContents, TheContentsSectionAnswersItsRequestsAndTheKeyboardWalksItsLines) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"one", true, nullptr}, {"two", false, nullptr}, {"three", false, nullptr}}));
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list);

    // Texts by kind are the Notepad's own; an unknown kind has none.
    char text[256] = "", expected[256] = "";
    LoadStringA(UtilGetResourceModule(), 3804, expected, sizeof expected);
    ObjectTextRequest ask = {(uintptr_t)p.contents, 1, text, sizeof text};
    EXPECT_NE(PumpRaiseEventEvent(p.window, PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&ask, nullptr, nullptr), PUMP_FAIL);
    EXPECT_STREQ(text, expected);
    ObjectTextRequest unknown = {(uintptr_t)p.contents, 9, text, sizeof text};
    EXPECT_EQ(PumpRaiseEventEvent(p.window, PUMP_MSG_OBJECT_TEXT, 0, (LPARAM)&unknown, nullptr, nullptr), PUMP_FAIL);
    UtilClearError();

    // Walking the lines: first, last, next, previous; codes 12-14 give nothing, past 14 an error.
    std::vector<PumpObject*> bodies;
    for (PumpObject* line : Children(list, NOTE_TYPE_CONTENTS_LINE))
        if (PumpObject* body = contents::Child(line, NOTE_TYPE_CONTENTS_LINE_BODY)) bodies.push_back(body);
    ASSERT_EQ(bodies.size(), 3u);
    struct Move {
        PumpObject* from;
        int code;
        int answer;
        PumpObject* to;
    } moves[] = {{bodies[1], 0, PUMP_CONTINUE, bodies[0]}, {bodies[0], 1, PUMP_CONTINUE, bodies[2]},
                 {bodies[0], 5, PUMP_CONTINUE, bodies[1]}, {bodies[2], 4, PUMP_CONTINUE, bodies[1]},
                 {bodies[1], 12, PUMP_CONTINUE, nullptr},  {bodies[1], 15, PUMP_FAIL, nullptr}};
    for (const Move& m : moves) {
        PumpMsg walk = {};
        walk.window = p.window;
        walk.wParam = (WPARAM)m.code;
        EXPECT_EQ(NoteContentsMoveFocus(&walk, m.from, m.from->attributes), m.answer) << m.code;
        EXPECT_EQ((PumpObject*)walk.result, m.to) << m.code;
        if (m.answer == PUMP_FAIL) {
            EXPECT_EQ(UtilGetErrorCode(), 1);
        }
        UtilClearError();
    }

    // A change of the pages drops the contents pagination and the group starts until the book
    // asks again (the book's own refresh asks at once: the handler is called here alone); another
    // section's change leaves them.
    ASSERT_TRUE(p.State()->contents);
    uintptr_t own[PUMP_CALLER_WORDS] = {(uintptr_t)p.contents};
    PumpMsg change = {};
    change.window = p.window;
    change.lParam = (LPARAM)p.pages;
    EXPECT_EQ(NoteOnContentsInvalidate(&change, own), PUMP_CONTINUE);
    EXPECT_NE(p.State()->contents, nullptr) << "the pages section's change is not the contents'";
    change.lParam = (LPARAM)p.contents;
    EXPECT_EQ(NoteOnContentsInvalidate(&change, own), PUMP_CONTINUE);
    EXPECT_EQ(p.State()->contents, nullptr);
    EXPECT_EQ(p.State()->groupStarts, nullptr);
    EXPECT_EQ(p.contents->pageCount, -1);
    EXPECT_EQ(p.Count(), 2) << "asked again, the count comes back";

    // A new page asked on the contents opens the page dialog of the pages after it.
    SectionOpenEntryRequest open = {};
    open.section = p.contents;
    EXPECT_NE(PumpRaiseEventEvent(p.window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&open, nullptr, nullptr), PUMP_FAIL);
    HWND dialog = NoteFindPageDialog(p.pages);
    ASSERT_TRUE(dialog) << "the page dialog of the Notepad's pages";
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(NotepadContents, WithGroupNumbersALineReadsItsGroupAndPageAndThePlainPositionBeforeTheFirstGroup) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"Foreword", false, nullptr},
                       {"First chapter", true, nullptr},
                       {"More of it", false, nullptr},
                       {"Second chapter", true, nullptr}}));
    // Chapters start on odd pages, and numbers read as group and page.
    const DWORD kept = p.State()->preferences & ~((DWORD)NOTE_BREAK_MASK | (DWORD)NOTE_PREF_LAYOUT_MASK);
    p.State()->preferences = kept | (DWORD)NOTE_BREAK_ODD | (DWORD)NOTE_LAYOUT_GROUPED | (DWORD)NOTE_PREF_GROUP_NUMBERS;
    p.Changed();
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list) << contents::ErrorText();
    char format[64] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 3815, format, sizeof format), 0);
    auto grouped = [&](int group, int page) {
        char text[64];
        snprintf(text, sizeof text, format, group, page);
        return std::string(text);
    };
    const std::string expected[] = {"1", grouped(1, 1), grouped(1, 2), grouped(2, 1)};
    std::vector<PumpObject*> lines = Children(list, NOTE_TYPE_CONTENTS_LINE);
    ASSERT_EQ(lines.size(), 4u);
    RECT client;
    GetClientRect(p.window, &client);
    TesCanvas shot(client.right, client.bottom);
    PumpObject* firstBody = contents::Child(lines[0], NOTE_TYPE_CONTENTS_LINE_BODY);
    ASSERT_TRUE(firstBody);
    const RECT firstNumber = Children(firstBody, 0)[2]->attributes->rect;
    PumpUntil([&] {
        TesShootWindow(p.window, &shot);
        return contents::MatchText(p.window, shot, firstNumber, 48, "1", DT_RIGHT).found > 3;
    });
    for (size_t i = 0; i < lines.size(); ++i) {
        PumpObject* body = contents::Child(lines[i], NOTE_TYPE_CONTENTS_LINE_BODY);
        ASSERT_TRUE(body);
        const RECT number = Children(body, 0)[2]->attributes->rect;
        SCOPED_TRACE(expected[i]);
        // The number is in the line's font, as its title beside it.
        const contents::Match m = contents::MatchText(p.window, shot, number, 48, expected[i].c_str(), DT_RIGHT);
        EXPECT_GT(m.expected, 3);
        EXPECT_GE(m.found * 10, m.expected * 9) << "the number's pixels are on screen";
        EXPECT_LE(m.stray * 4, m.expected) << "and nothing else";
        // The page's own small number font would not match as well: the check tells them apart.
        const contents::Match small = contents::MatchText(p.window, shot, number, 57, expected[i].c_str(), DT_RIGHT);
        EXPECT_LT(small.found * 10 - small.stray, m.found * 10 - m.stray);
        // Whole: the number's element is as wide as its text.
        HDC dc = GetDC(p.window);
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(p.window, 48, 0));
        SIZE size{};
        GetTextExtentPoint32A(dc, expected[i].c_str(), (int)expected[i].size(), &size);
        SelectObject(dc, old);
        ReleaseDC(p.window, dc);
        EXPECT_GE(number.right - number.left, size.cx);
    }
}

// The Notepad tab's "Go to Contents" item, chosen while the book shows the Notepad's pages,
// turns to the contents page.
TEST_F(NotepadContents, TheTabsGoToContentsItemTurnsToTheContentsPage) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"one", false, nullptr}, {"two", false, nullptr}, {"three", false, nullptr}}));
    SectionInstance* head = nullptr;
    for (SectionInstance* s = p.app->SectionInstances; s && !head; s = s->next)
        if (s->leafWord && s->next == p.contents) head = s;
    ASSERT_TRUE(head) << "the Notepad's divider";
    p.Count();
    ASSERT_TRUE(BookTurnTo(p.window, 4104, p.pages, 1, 0)) << contents::ErrorText();
    PumpPendingMessages();
    ASSERT_EQ(p.app->LeftSection, p.pages);
    HMENU popup = CreatePopupMenu();
    ContextMenuBuild build = {popup, 20000, PUMP_MSG_MENU_END};
    ASSERT_TRUE(EntryMenuBuildSectionMenu(p.window, &build, head)) << contents::ErrorText();
    char wanted[128] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 3823, wanted, sizeof wanted), 0);
    UINT id = 0;
    for (int i = 0; i < GetMenuItemCount(popup) && !id; ++i) {
        char text[128] = "";
        GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
        if (strcmp(text, wanted) == 0) id = GetMenuItemID(popup, i);
    }
    ASSERT_NE(id, 0u) << "the item is on the tab's menu";
    SendMessageA(p.window, WM_COMMAND, id, 0);
    PumpPendingMessages();
    PumpRaiseEventEvent(p.window, PUMP_MSG_MENU_END, 0, 0, nullptr, nullptr);
    DestroyMenu(popup);
    EXPECT_FALSE(UtilIsErrorPending()) << contents::ErrorText();
    EXPECT_EQ(p.app->RightSection, p.contents) << "the contents are on show";
    EXPECT_EQ(p.app->RightPage, 0);
}

// Choosing an order from the contents page's sort menu shows the contents again at once: the
// lines in the new order under their headings, and the new order checked in the menu.
TEST_F(NotepadContents, ASortChosenOnTheContentsPageShowsTheContentsInThatOrder) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"pear", false, nullptr}, {"apple", false, nullptr}, {"plum", false, nullptr}}));
    PumpObject* list = p.Show(0);
    ASSERT_TRUE(list) << contents::ErrorText();
    EXPECT_EQ(contents::Listed(list), "pear|apple|plum");
    SendMessageA(p.window, WM_COMMAND, 3051, 0);
    PumpPendingMessages();
    EXPECT_EQ(p.State()->sortOrder, NOTE_ORDER_TITLE);
    EXPECT_EQ(p.app->RightSection, p.contents);
    PumpObject* body = PumpGetObjectFromID(p.window, NOTE_ID_RIGHT_BODY);
    PumpObject* shown = contents::Child(body, NOTE_TYPE_CONTENTS_LIST);
    ASSERT_TRUE(shown) << "the contents page is built again";
    EXPECT_EQ(contents::Listed(shown), "apple|pear|plum");
    int headings = 0;
    for (PumpObject* line : Children(shown, NOTE_TYPE_CONTENTS_LINE))
        headings += (int)Children(line, NOTE_TYPE_CONTENTS_HEADING).size();
    EXPECT_EQ(headings, 2) << "A and P";
    PumpObject* sortMenu = nullptr;
    for (PumpObject* pane : p.State()->rightPanes)
        if (pane && pane->attributes->id == 1000) sortMenu = pane;
    ASSERT_TRUE(sortMenu);
    MenuButtonData* menu = RenderMenuButtonData(sortMenu);
    ASSERT_TRUE(menu && menu->menu);
    EXPECT_TRUE(GetMenuState(menu->menu, 3051, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu->menu, 3050, MF_BYCOMMAND) & MF_CHECKED);
}

// The contents page's caption: the section's name through string 3800, centred in its heading
// font in the title area inset by the book's edge measure, its bottom raised by two pixels over
// the rule along the area's bottom.
TEST_F(NotepadContents, TheCaptionShowsTheSectionsNameCentredOverItsRule) {
    Program p;
    ASSERT_TRUE(p.Start()) << UtilGetErrorCode();
    ASSERT_TRUE(p.Add({{"one", false, nullptr}}));
    ASSERT_TRUE(p.Show(0)) << contents::ErrorText();
    PumpObject* title = PumpGetObjectFromID(p.window, NOTE_ID_RIGHT_TITLE_AREA);
    ASSERT_TRUE(title);
    const char* name = BackFieldGetText(p.contents->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    ASSERT_TRUE(name && *name);
    char format[260] = "", caption[520] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 3800, format, sizeof format), 0);
    snprintf(caption, sizeof caption, format, name);
    const RECT area = title->attributes->rect;
    const int inset = AppGetSystemValue(13);
    const RECT text = {area.left + inset, area.top, area.right - inset, area.bottom - 2};
    RECT client;
    GetClientRect(p.window, &client);
    TesCanvas shot(client.right, client.bottom);
    auto at = [&](int lower) {
        RECT r = text;
        OffsetRect(&r, 0, lower);
        return contents::MatchText(p.window, shot, r, 56, caption, DT_CENTER);
    };
    PumpUntil([&] {
        TesShootWindow(p.window, &shot);
        return at(0).found * 10 >= at(0).expected * 9;
    });
    const contents::Match m = at(0);
    EXPECT_GT(m.expected, 20);
    EXPECT_GE(m.found * 10, m.expected * 9) << "the caption's pixels are on screen";
    EXPECT_LE(m.stray * 10, m.expected) << "and nothing else";
    // Two pixels lower would not match as well: the check tells the places apart.
    const contents::Match lower = at(2);
    EXPECT_LT(lower.found * 10 - lower.stray, m.found * 10 - m.stray);
    // The rule: one black line along the area's bottom.
    int black = 0;
    for (int x = area.left; x < area.right; ++x) black += shot.Pixel(x, area.bottom - 1) == RGB(0, 0, 0);
    EXPECT_GE(black * 10, (area.right - area.left) * 9) << "the rule under the caption";
}
