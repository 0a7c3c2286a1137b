// The running program shows a links page: the page's linked entries one row each with their
// text on screen, link marks for an entry that links on and an invisible stand-in for one
// that does not, a scroller and a full-height list when the rows do not fit (its arrows bring
// the rows below into view), none when they do; a row's double click shows its entry.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/page_elements.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "note_program.h"
#include "pixels.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

// Its own namespace: the area's files are built as one unit.
namespace linkspage {
namespace {

const COLORREF kWhitePage = 0x02FFFFFFu;

// A stored page at its place in the manual order; links pages have style bit 1.
BackRecord WritePage(SectionInstance* pages, const std::string& title, long place, bool links) {
    BackRecord page = BackRecCreate(pages->sectionTable);
    if (page <= 0) return 0;
    const int32_t sequence = (int32_t)place;
    const WORD style = links ? NOTE_STYLE_OPTION : 0;
    const WORD type = 0;
    const bool ok = BackFieldSetText(page, NOTE_F_TITLE, 0, title.c_str(), -1) &&
                    BackFieldSet(page, NOTE_F_SEQUENCE, &sequence, 1) && BackFieldSet(page, NOTE_F_STYLE, &style, 1) &&
                    BackFieldSet(page, NOTE_F_TYPE, &type, 1) && BackFieldSet(page, NOTE_F_COLOUR, &kWhitePage, 1) &&
                    BackRecWrite(page, 1);
    if (!ok) {
        BackRecClose(page, 0);
        return 0;
    }
    return page;
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }
// Neither white, black nor grey: a picture's colour.
bool Coloured(COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return high - low > 60;
}

std::vector<PumpObject*> Children(PumpObject* parent) {
    std::vector<PumpObject*> out;
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (!PumpIsObjectRemoved(c)) out.push_back(c);
    return out;
}

PumpObject* ChildOfType(PumpObject* parent, UINT type) {
    for (PumpObject* c : Children(parent))
        if (c->attributes->type == type) return c;
    return nullptr;
}

std::string TitleOf(uintptr_t entry) {
    const char* title = entry ? BackFieldGetText((BackRecord)entry, NOTE_F_TITLE, 0) : nullptr;
    return title ? title : "";
}

class NotepadLinksPage : public testing::Test {
protected:
    void SetUp() override {
        StartProgramWithNewBook(m_dir.File("Links.TS6"), &m_window, &m_app);
        ASSERT_TRUE(m_window && m_app);
        SetWindowPos(m_window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        PumpPendingMessages();
        m_pages = NoteProgramFindPages(m_app);
        ASSERT_TRUE(m_pages);
    }
    void TearDown() override {
        for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
        if (m_window) AppShutdown(GetModuleHandleA(nullptr), m_window);
        StartCleanUp();
    }
    // Page 1 links to pages 2 to count + 1, "Entry 1" ... in that order; "Entry 1" also links to
    // "Entry 2", so it links on.
    void MakeLinksPage(int count) {
        BackRecord links = WritePage(m_pages, "Links", 1, true);
        ASSERT_GT(links, 0) << UtilGetErrorCode();
        std::vector<BackRecord> entries;
        for (int i = 1; i <= count; ++i) {
            BackRecord entry = WritePage(m_pages, "Entry " + std::to_string(i), i + 1, false);
            ASSERT_GT(entry, 0) << UtilGetErrorCode();
            ASSERT_TRUE(BackLinkCreate(links, entry, 1, 1)) << UtilGetErrorCode();
            entries.push_back(entry);
        }
        ASSERT_TRUE(BackLinkCreate(entries[0], entries[1], 1, 1)) << UtilGetErrorCode();
        for (BackRecord r : entries) BackRecClose(r, 0);
        BackRecClose(links, 0);
    }
    // Turns to the Notepad's first page and answers its links list (none when missing).
    PumpObject* TurnToLinksPage() {
        PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)m_pages, nullptr, nullptr);
        PumpRaiseEventEvent(m_window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)m_pages, nullptr, nullptr);
        if (!BookTurnTo(m_window, 4104, m_pages, 0, 1)) return nullptr;
        PumpPendingMessages();
        PumpObject* at = PumpGetObjectFromID(m_window, NOTE_ID_PAGE_BODY);
        for (UINT id : {NOTE_ID_LINKS_BODY, NOTE_ID_LINKS_AREA, NOTE_ID_LINKS_LIST}) {
            at = at ? PumpGetChildObjectFromID(m_window, at, id) : nullptr;
            if (at) m_chain.push_back(at);
        }
        return at;
    }
    // The screen once the turn's timers have run and the rows are painted.
    void ShowOnScreen(TesCanvas* shot, const RECT& rows) {
        PumpUntil([&] {
            TesShootWindow(m_window, shot);
            return TesCountPixels(*shot, rows, Dark) > 50;
        });
    }

    TesTempDir m_dir;
    TesScriptedMessageBoxes m_boxes;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_pages = nullptr;
    std::vector<PumpObject*> m_chain;
};

}  // namespace

TEST_F(NotepadLinksPage, AFewLinkedEntriesShowOneRowEachWithTheirTextAndNoScroller) {
    ASSERT_NO_FATAL_FAILURE(MakeLinksPage(3));
    PumpObject* list = TurnToLinksPage();
    ASSERT_TRUE(list) << "the links page holds its list; found " << m_chain.size() << " of its objects";
    EXPECT_EQ(list->attributes->type, (UINT)NOTE_TYPE_LINKS_LIST);
    PumpObject* area = list->parent;
    EXPECT_FALSE(ChildOfType(area, BOOK_CLASS_SCROLLER)) << "the rows fit: no scroller";

    const std::vector<PumpObject*> rows = Children(list);
    ASSERT_EQ(rows.size(), 3u);
    const char* titles[] = {"Entry 1", "Entry 2", "Entry 3"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(TitleOf(rows[i]->attributes->entry), titles[i]) << "row " << i;
        EXPECT_GT(rows[i]->attributes->rect.bottom, rows[i]->attributes->rect.top) << "row " << i;
        if (i) {
            EXPECT_EQ(rows[i]->attributes->rect.top, rows[i - 1]->attributes->rect.bottom) << "row " << i;
        }
    }
    EXPECT_EQ(list->attributes->rect.bottom, rows.back()->attributes->rect.bottom) << "the list ends at its rows";
    EXPECT_LT(list->attributes->rect.bottom, area->attributes->rect.bottom);

    // "Entry 1" links on to "Entry 2": its row has the link marks; the others a hidden stand-in.
    std::vector<PumpObject*> marked = Children(rows[0]);
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(marked[0]->attributes->id, 0x80000181u);
    std::vector<PumpObject*> plain = Children(rows[2]);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain[0]->attributes->id, 0x80000181u);
    ASSERT_GE(marked.size(), 3u);
    const RECT standIn = plain[0]->attributes->rect;
    const RECT mark = marked[1]->attributes->rect;
    EXPECT_EQ(standIn.right - standIn.left, mark.right - mark.left) << "the stand-in is as wide as the link mark";
    EXPECT_EQ(plain[1]->attributes->rect.left, marked[2]->attributes->rect.left) << "the texts start alike";

    // On screen each row shows its entry's text.
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    ShowOnScreen(&shot, list->attributes->rect);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_GT(TesCountPixels(shot, rows[i]->attributes->rect, Dark), 20) << "row " << i << " shows its text";
    EXPECT_EQ(TesCountPixels(shot, standIn, Dark), 0) << "the stand-in is not drawn";
    for (size_t i = 0; i < rows.size(); ++i) {
        const RECT& row = rows[i]->attributes->rect;
        EXPECT_GT(TesCountPixels(shot, {row.left, row.top, row.left + 16, row.bottom}, Coloured), 10)
            << "row " << i << " starts with its section's picture";
    }
    RECT below = area->attributes->rect;
    below.top = list->attributes->rect.bottom + 2;
    below.bottom -= 2;
    EXPECT_LT(TesCountPixels(shot, below, Dark), 5) << "nothing under the rows";

    // The row's bubble is the resource library's text; a double click shows the entry.
    PumpMsg bubble = {};
    BubbleQuery query = {};
    EXPECT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_BUBBLE_QUERY, 0, (LPARAM)&query, rows[1], &bubble), PUMP_FAIL);
    EXPECT_EQ(query.stringId, 15301u);
    EXPECT_EQ(query.hasText, TRUE);
    // A press on a row starts no drag of it.
    PumpMsg drag = {};
    EXPECT_EQ(PumpEventCountedRaise(m_window, PUMP_MSG_DRAG_BEGIN, 0, 0, rows[1], &drag), 2);
    EXPECT_EQ(drag.result, 0) << "no drag cursor";
    const std::string second = TitleOf(rows[1]->attributes->entry);
    PumpMsg open = {};
    EXPECT_NE(PumpEventCountedRaise(m_window, WM_LBUTTONDBLCLK, 0, 0, rows[1], &open), PUMP_FAIL) << UtilGetErrorCode();
    EXPECT_EQ(open.result, 1) << "the row's entry was shown";
    auto shows = [&] {
        for (UINT side : {NOTE_ID_LEFT_BODY, NOTE_ID_RIGHT_BODY}) {
            PumpObject* body = PumpGetObjectFromID(m_window, side);
            PumpObject* page = body ? PumpGetChildObjectFromID(m_window, body, NOTE_ID_PAGE_BODY) : nullptr;
            if (page && TitleOf(page->attributes->entry) == second) return true;
        }
        return false;
    };
    const bool shown = PumpUntil(shows);
    EXPECT_TRUE(shown) << "the book turned to " << second;
}

TEST_F(NotepadLinksPage, MoreLinkedEntriesThanFitGetAScrollerThatBringsTheRowsBelowIntoView) {
    const int count = 60;
    ASSERT_NO_FATAL_FAILURE(MakeLinksPage(count));
    PumpObject* list = TurnToLinksPage();
    ASSERT_TRUE(list) << "the links page holds its list; found " << m_chain.size() << " of its objects";
    PumpObject* area = list->parent;
    PumpObject* scroller = ChildOfType(area, BOOK_CLASS_SCROLLER);
    ASSERT_TRUE(scroller) << "the rows run past the page";
    EXPECT_EQ(scroller->attributes->id, (UINT)NOTE_ID_SCROLLER);
    const std::vector<PumpObject*> rows = Children(list);
    ASSERT_EQ(rows.size(), (size_t)count) << "the list has its full length";
    EXPECT_EQ(list->attributes->rect.bottom, rows.back()->attributes->rect.bottom);
    EXPECT_GT(list->attributes->rect.bottom, area->attributes->rect.bottom);
    EXPECT_LE(list->attributes->rect.right, scroller->attributes->rect.left) << "the rows stand beside the arrows";
    EXPECT_EQ(TitleOf(rows.back()->attributes->entry), "Entry " + std::to_string(count));

    // The first row wholly below the page.
    const LONG areaBottom = area->attributes->rect.bottom;
    size_t hidden = 0;
    while (hidden < rows.size() && rows[hidden]->attributes->rect.top < areaBottom) ++hidden;
    ASSERT_LT(hidden, rows.size());
    const std::string hiddenTitle = TitleOf(rows[hidden]->attributes->entry);

    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    RECT shown = area->attributes->rect;
    shown.right = scroller->attributes->rect.left;
    ShowOnScreen(&shot, shown);
    EXPECT_GT(TesCountPixels(shot, rows[0]->attributes->rect, Dark), 20) << "the first row is on show";
    TesCanvas first(client.right, client.bottom);
    BitBlt(first.Dc(), 0, 0, client.right, client.bottom, shot.Dc(), 0, 0, SRCCOPY);

    // The forward arrow, clicked until that row is inside the page.
    auto* scroll = (ScrollState*)scroller->attributes->kindData[2];
    ASSERT_TRUE(scroll && scroll->forwardButton);
    EXPECT_GT(scroll->maximum, 0);
    EXPECT_GT(scroll->step, 0);
    for (int clicks = 0; clicks < 200 && rows[hidden]->attributes->rect.bottom > areaBottom; ++clicks) {
        PumpMsg click = {};
        ASSERT_NE(PumpEventCountedRaise(m_window, PUMP_MSG_BUTTON_CLICK, 0, 0, scroll->forwardButton, &click),
                  PUMP_FAIL)
            << UtilGetErrorCode();
    }
    const RECT now = rows[hidden]->attributes->rect;
    EXPECT_LE(now.bottom, areaBottom) << hiddenTitle << " moved into the page";
    EXPECT_GE(now.top, area->attributes->rect.top);
    EXPECT_LT(list->attributes->rect.top, area->attributes->rect.top) << "the list moved up";
    PumpPendingMessages();
    ShowOnScreen(&shot, now);
    EXPECT_GT(TesCountPixels(shot, now, Dark), 20) << hiddenTitle << " shows its text on screen";
    // Rows scrolled out of the area are not drawn over the title line above it.
    PumpObject* titleArea = PumpGetObjectFromID(m_window, NOTE_ID_RIGHT_TITLE_AREA);
    ASSERT_TRUE(titleArea);
    const RECT title = titleArea->attributes->rect;
    int changed = 0;
    for (LONG y = title.top; y < title.bottom; ++y)
        for (LONG x = title.left; x < title.right; ++x) changed += first.Pixel(x, y) != shot.Pixel(x, y);
    EXPECT_EQ(changed, 0) << "the title line is as it was";
}

}  // namespace linkspage
