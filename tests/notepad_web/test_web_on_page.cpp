// A web page kept in a Notepad, shown by the running program: the book turned to it holds its
// two bars and the browser host in a framed body, the bars show string 3829 with the capture's
// date and the address on real pixels over the page's colour, the bars' buttons refetch the
// page from a server on the loopback address (the stored page and its date rewritten and shown)
// and hand the address to the system's http handler (a recorder), and the page's address is
// filed as a card of the book's real Web addresses section.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "entry/entry_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "message_boxes.h"
#include "net/web_container.h"
#include "note_fixture.h"
#include "note_program.h"
#include "page_server.h"
#include "pixels.h"
#include "recorder_handler.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/notepad/note_page_dialog_res.h"
#include "sections/notepad/note_page_view.h"
#include "sections/notepad/note_private.h"
#include "sections/notepad/note_web.h"
#include "sections/notepad/notepad_handlers.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace {

// A light green no other part of the book window is painted in.
const COLORREF kPageColour = 0x02C0F0C0u;
// A capture date well in the past, so a date stamped by a refetch can't be mistaken for it.
const TesDateTime kCaptured = {2021, 6, 7, 8, 9, 0, 0};
const UINT kUpdateBar = 0x81000011, kAddressBar = 0x81000012, kHost = 0x80000191;
const DWORD kWait = 20000;

// Walks the book's section list for the first section of type 2304 whose leafWord is zero; null
// when there is none.
SectionInstance* FindWeb(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == 2304 && !s->leafWord) return s;
    return nullptr;
}

// Sums the channels: black text gives 0 and the frame's RGB(4, 0, 0) gives 4, both dark, while the
// bar's grey gives 576 and the page's green 192 + 240 + 192 = 624.
bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; }
// Compares the channels one by one, because kPageColour also carries 0x02 in its top byte, which a
// pixel read back need not have.
bool PageGreen(COLORREF c) { return GetRValue(c) == 0xC0 && GetGValue(c) == 0xF0 && GetBValue(c) == 0xC0; }
bool BarGrey(COLORREF c) { return c == RGB(0xC0, 0xC0, 0xC0); }

// The bar's text as the book would draw it, on a canvas of the bar's size: where its dark
// pixels differ from the shot's, counted over the bar's text part, and how many dark pixels
// the text has.
struct TextMatch {
    int differing = 0;
    int dark = 0;
};
// Both pictures are reduced to dark or not dark, so shades at the letters' edges matter little. A
// pixel counts as differing when text is missing and when it is extra.
TextMatch CompareBarText(HWND window, const TesCanvas& shot, const RECT& bar, int textLeft, const std::string& text) {
    const int w = bar.right - bar.left, h = bar.bottom - bar.top;
    // The canvas starts in the bar's grey and its origin is the bar's corner, so an x or y here
    // plus bar.left or bar.top gives the shot's pixel.
    TesCanvas expected(w, h, RGB(0xC0, 0xC0, 0xC0));
    HGDIOBJ old = SelectObject(expected.Dc(), BookGetStockObject(window, 57, 0));
    SetBkMode(expected.Dc(), TRANSPARENT);
    SetTextColor(expected.Dc(), RGB(0, 0, 0));
    RECT r = {textLeft - bar.left, 0, w, h};
    DrawTextA(expected.Dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(expected.Dc(), old);
    // GDI can batch its drawing; the flush makes sure the text is on the canvas before its pixels
    // are read.
    GdiFlush();
    TextMatch match;
    // The outermost rows and the last column are skipped, so what borders the bar isn't taken for
    // text.
    for (int y = 1; y < h - 1; ++y)
        for (int x = textLeft - bar.left; x < w - 1; ++x) {
            const bool want = Dark(expected.Pixel(x, y));
            match.dark += want;
            match.differing += want != Dark(shot.Pixel(bar.left + x, bar.top + y));
        }
    return match;
}

std::string UpdateText(const TesDateTime& when) {
    char date[64] = "", time[64] = "", format[256] = "", text[256] = "";
    UtilFormatDate(&when, nullptr, date, UTIL_DATE_SHORT, sizeof date);
    UtilFormatDate(&when, nullptr, time, UTIL_TIME_SHORT, sizeof time);
    LoadStringA(UtilGetResourceModule(), 3829, format, sizeof format);
    // At most 50 characters are written, and the zeroed 256-byte buffer supplies the closing zero
    // if the text is cut there.
    _snprintf(text, 50, format, date, time);
    return text;
}

// The button made beside a bar: the button-class object of the same row at the bar's top left.
PumpObject* ButtonOf(PumpObject* bar) {
    // Searches the bar's siblings for a button with the same kindWord, which tells the update
    // button from the open button. A null or parentless bar gives null, so callers can assert on
    // the result.
    for (PumpObject* c = bar && bar->parent ? bar->parent->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == BOOK_CLASS_BUTTON && c->attributes->kindWord == bar->attributes->kindWord) return c;
    return nullptr;
}

// Members stay null when the page or object wasn't found, so tests assert on them before reading
// attributes.
struct WebForm {
    PumpObject* inner = nullptr;
    PumpObject* updateBar = nullptr;
    PumpObject* addressBar = nullptr;
    PumpObject* host = nullptr;
};

class NoteWebOnPage : public testing::Test {
protected:
    // The Notepad tests before these leave a book window class of their own behind.
    void SetUp() override { StartCleanUp(); }
    // Also called by hand at the end of passes in tests that loop, so it has to cope with a book
    // window that is already gone.
    void TearDown() override {
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    // A new book in the running program with one page, made through the page dialog, that
    // then becomes a web page of that address and stored text.
    bool Start(const std::string& path, const std::string& address, const std::string& stored) {
        // An ASSERT that fails inside a helper returns from that helper alone, hence the check for
        // a fatal failure before m_app is used.
        StartProgramWithNewBook(path, &m_window, &m_app, kWait);
        if (HasFatalFailure()) return false;
        // A fixed size, brought to the top without activating the window, since the tests compare
        // pixels shot from it.
        SetWindowPos(m_window, HWND_TOP, 0, 0, 900, 640, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        PumpPendingMessages();
        m_pages = NoteProgramFindPages(m_app);
        if (!m_pages || !NoteProgramNewPage(m_window, m_pages, "Web Page")) return false;
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        if (page <= 0) return false;
        const WORD web = 1;
        // The chain stops at the first step that fails, and set tells the caller; the record is
        // closed in both cases.
        const bool set = BackTableBeginWrite(m_pages->sectionTable) && BackFieldSet(page, NOTE_F_TYPE, &web, 1) &&
                         BackFieldSet(page, NOTE_F_URL, address.c_str(), -1) &&
                         BackFieldSet(page, NOTE_F_NOTE, stored.c_str(), (int)stored.size() + 1) &&
                         BackFieldSet(page, NOTE_F_URL_UPDATED, &kCaptured, 1) &&
                         BackFieldSet(page, NOTE_F_COLOUR, &kPageColour, 1) && BackRecWrite(page, 1) &&
                         BackTableEndWrite(m_pages->sectionTable, 1);
        BackRecClose(page, 0);
        return set;
    }

    // Turns to the Notepad's first page and answers its web form.
    WebForm TurnToFirstPage() {
        WebForm form;
        // Start wrote the record straight into the table, so the refresh and page-count events are
        // raised before the turn.
        PumpRaiseEventEvent(m_window, PUMP_MSG_REFRESH_SECTION, 0, (LPARAM)m_pages, nullptr, nullptr);
        PumpRaiseEventEvent(m_window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)m_pages, nullptr, nullptr);
        if (!BookTurnTo(m_window, 4104, m_pages, 0, 1)) return form;
        PumpPendingMessages();
        // Goes down the nested objects one id at a time; a missing level turns at into null, and
        // the rest of the ids are passed over.
        PumpObject* at = PumpGetObjectFromID(m_window, NOTE_ID_PAGE_BODY);
        for (UINT id : {NOTE_ID_BODY_LAYOUT, NOTE_ID_TEXT_AREA, NOTE_ID_TEXT_OBJECT, NOTE_ID_INNER_LAYOUT})
            at = at ? PumpGetChildObjectFromID(m_window, at, id) : nullptr;
        form.inner = at;
        if (!at) return form;
        form.updateBar = PumpGetChildObjectFromID(m_window, at, kUpdateBar);
        form.addressBar = PumpGetChildObjectFromID(m_window, at, kAddressBar);
        form.host = PumpGetChildObjectFromID(m_window, at, kHost);
        return form;
    }

    // A press and release on the object's middle, as the user's click comes to the window.
    void Click(PumpObject* object) {
        const RECT& r = object->attributes->rect;
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(m_window, WM_LBUTTONUP, 0, at);
        PumpPendingMessages();
    }

    // Reads the note through a newly opened record. "no page" can't be confused with an empty
    // note, so a failed open shows up in the comparison.
    std::string StoredNote() {
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        if (page <= 0) return "no page";
        const size_t size = (size_t)BackFieldGetSize(page, NOTE_F_NOTE);
        const char* note = (const char*)BackFieldGet(page, NOTE_F_NOTE, nullptr);
        std::string out = note ? std::string(note, strnlen(note, size)) : "";
        BackRecClose(page, 0);
        return out;
    }

    TesDateTime StoredDate() {
        TesDateTime when = {};
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        if (page <= 0) return when;
        if (const void* stored = BackFieldGet(page, NOTE_F_URL_UPDATED, nullptr)) memcpy(&when, stored, sizeof when);
        BackRecClose(page, 0);
        return when;
    }

    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_pages = nullptr;
};

// Looks among the book window's direct children and gives null when there is none, which is how a
// test sees that the container has gone.
HWND ContainerWindow(HWND book) { return FindWindowExA(book, nullptr, WEB_CONTAINER_CLASS, nullptr); }

int BitmapWidth(HWND window, int stock) {
    BITMAP info{};
    GetObjectA((HBITMAP)BookGetStockObject(window, stock, 0), sizeof info, &info);
    return info.bmWidth;
}

}  // namespace

TEST_F(NoteWebOnPage, AWebPageShowsBothBarsOverItsFramedEmptyBody) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    const std::string address = "http://tes.example/notes/today.htm";
    ASSERT_TRUE(Start(dir.File("Web.TS6"), address, "<p>kept</p>")) << UtilGetErrorCode();
    const WebForm form = TurnToFirstPage();
    ASSERT_TRUE(form.inner) << "the web page's inner layout";
    ASSERT_TRUE(form.updateBar && form.addressBar && form.host) << "both bars and the browser host";
    const RECT update = form.updateBar->attributes->rect, addressRect = form.addressBar->attributes->rect;
    const RECT host = form.host->attributes->rect, frame = form.inner->attributes->rect;
    EXPECT_GT(update.bottom - update.top, 12) << "the bar is measured: a line of its font, the button's height";
    EXPECT_EQ(addressRect.top, update.bottom) << "the address bar under the update bar";
    EXPECT_EQ(host.top, addressRect.bottom) << "the host under the bars";
    EXPECT_EQ(host.bottom, frame.bottom) << "the host takes the rest";
    EXPECT_GT(host.bottom - host.top, 100);

    // Each bar has its button at its top left, sized to its picture.
    PumpObject* updateButton = ButtonOf(form.updateBar);
    PumpObject* openButton = ButtonOf(form.addressBar);
    ASSERT_TRUE(updateButton && openButton);
    EXPECT_NE(updateButton, openButton);
    EXPECT_EQ(updateButton->attributes->rect.left, update.left + 1);
    EXPECT_EQ(updateButton->attributes->rect.top, update.top + 1);
    EXPECT_EQ(openButton->attributes->rect.top, addressRect.top + 1);
    // Stock bitmap 231 is the update button's picture and 234 the open button's; their widths also
    // set where the bar texts start.
    EXPECT_EQ(updateButton->attributes->rect.right - updateButton->attributes->rect.left, BitmapWidth(m_window, 231));

    // The page's own container is made hidden on the book window; without an engine it has
    // nothing to show and stays hidden, lying over the host.
    HWND container = ContainerWindow(m_window);
    ASSERT_TRUE(container) << "the page's browser container";
    EXPECT_FALSE(IsWindowVisible(container));
    RECT placed = {};
    GetWindowRect(container, &placed);
    // GetWindowRect answers in screen coordinates while object rects are relative to the book's
    // client area, so both corners are mapped over.
    MapWindowPoints(nullptr, m_window, (POINT*)&placed, 2);
    EXPECT_EQ(placed.left, host.left);
    EXPECT_EQ(placed.top, host.top);
    EXPECT_EQ(placed.right, host.right);
    EXPECT_EQ(placed.bottom, host.bottom);

    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    // Three pixels in from each side keep the frame and the rule out of the count.
    const RECT inside = {host.left + 3, host.top + 3, host.right - 3, host.bottom - 3};
    const int insideArea = (inside.right - inside.left) * (inside.bottom - inside.top);
    // The turn ends on timers: the screen shows the page once they have run.
    EXPECT_TRUE(PumpUntil([&] {
        // The window is shot anew on each try, and the last shot is the one the later pixel checks
        // read.
        TesShootWindow(m_window, &shot);
        return TesCountPixels(shot, inside, PageGreen) > insideArea * 9 / 10;
    }, kWait)) << "the empty body shows the page's colour";
    CreateDirectoryA("..\\screenshots", nullptr);
    EXPECT_TRUE(TesSaveBitmap(shot, "..\\screenshots\\notepad_web_page.bmp"));

    // The bars in their colour, with their texts after the buttons.
    for (const RECT& bar : {update, addressRect}) {
        // A strip 28 pixels wide at the bar's right end, past the texts, where each pixel has to
        // be the bar's grey.
        const RECT right = {bar.right - 30, bar.top + 2, bar.right - 2, bar.bottom - 2};
        EXPECT_EQ(TesCountPixels(shot, right, BarGrey), (right.right - right.left) * (right.bottom - right.top));
    }
    // The lower bar's rule parts the bars from the body (the upper one's lies under the lower bar).
    const RECT rule = {addressRect.left + 2, addressRect.bottom + 1, addressRect.right - 2, addressRect.bottom + 2};
    // The rule rect is one row high, so a full line has as many dark pixels as the rect is wide.
    EXPECT_EQ(TesCountPixels(shot, rule, Dark), rule.right - rule.left) << "the rule under the bars";
    // The text starts one pixel and the picture's width in from the bar's left edge, as the button
    // sits one pixel in.
    const TextMatch dated =
        CompareBarText(m_window, shot, update, update.left + BitmapWidth(m_window, 231) + 1, UpdateText(kCaptured));
    EXPECT_GT(dated.dark, 40) << "3829 with the capture's date and time";
    // Just under a tenth may differ: with 200 dark pixels 19 differing ones pass and 20 don't.
    EXPECT_LT(dated.differing, dated.dark / 10) << UpdateText(kCaptured);
    const TextMatch named =
        CompareBarText(m_window, shot, addressRect, addressRect.left + BitmapWidth(m_window, 234) + 1, address);
    EXPECT_GT(named.dark, 40) << "the address";
    EXPECT_LT(named.differing, named.dark / 10);
    // The buttons' pictures are on the bars.
    const RECT pictureArea = updateButton->attributes->rect;
    EXPECT_LT(TesCountPixels(shot, pictureArea, BarGrey), (pictureArea.right - pictureArea.left) * (pictureArea.bottom - pictureArea.top));

    // The frame in colour 4, a red so dark it reads as black, down both sides and along the
    // bottom of the body.
    const COLORREF edge = RGB(4, 0, 0);
    // sides counts the pixels that ought to be framed: two for each row from host.top + 2 up to
    // frame.bottom - 2, then one for each column of the bottom edge. The 2-pixel margins leave the
    // corners out.
    int framed = 0, sides = 0;
    for (int y = host.top + 2; y < frame.bottom - 2; ++y, sides += 2)
        framed += (shot.Pixel(frame.left, y) == edge) + (shot.Pixel(frame.right - 1, y) == edge);
    for (int x = frame.left + 2; x < frame.right - 2; ++x, ++sides) framed += shot.Pixel(x, frame.bottom - 1) == edge;
    EXPECT_EQ(framed, sides) << "the frame round the body";

    // Leaving the page takes its container with it.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_pages, 2, 1));
    PumpPendingMessages();
    EXPECT_TRUE(PumpUntil([&] { return !ContainerWindow(m_window); }, kWait)) << "the container went with its page";
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(NoteWebOnPage, TheUpdateButtonRefetchesThePageAndTheBarShowsTheNewDate) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    // The relative image address lets the test see that the refetched text had its links made
    // absolute, as /news/pic.gif.
    server.Page("/news/today.htm", "<p>fresh</p><img src=\"pic.gif\">");
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(dir.File("Update.TS6"), server.Url("/news/today.htm"), "<p>old</p>")) << UtilGetErrorCode();
    const WebForm form = TurnToFirstPage();
    ASSERT_TRUE(form.updateBar);
    PumpObject* button = ButtonOf(form.updateBar);
    ASSERT_TRUE(button);
    Click(button);
    EXPECT_TRUE(PumpUntil([&] { return StoredNote().find("fresh") != std::string::npos; }, kWait));
    EXPECT_EQ(StoredNote(), "<p>fresh</p><img src=\"" + server.Url("/news/pic.gif") + "\">");
    const TesDateTime now = StoredDate();
    TesDateTime today = {};
    UtilGetNow(&today);
    EXPECT_EQ(now.year, today.year);
    // Fails if year, month, day and minute are still those of the capture, which is what an
    // unwritten date would give.
    EXPECT_FALSE(now.year == kCaptured.year && now.month == kCaptured.month && now.day == kCaptured.day &&
                 now.minute == kCaptured.minute)
        << "\"UrlLastUpdate\" rewritten";
    // Served counts connections, so 1 means a single request: neither the image in the page nor a
    // second fetch reached the server.
    EXPECT_EQ(server.Served(), 1);
    EXPECT_EQ(boxes.Count(), 0u);

    // The bar shows the new date, with no turn in between.
    ASSERT_EQ(PumpGetChildObjectFromID(m_window, form.inner, kUpdateBar), form.updateBar);
    const RECT update = form.updateBar->attributes->rect;
    RECT client;
    GetClientRect(m_window, &client);
    TesCanvas shot(client.right, client.bottom);
    const int textLeft = update.left + BitmapWidth(m_window, 231) + 1;
    TextMatch dated;
    EXPECT_TRUE(PumpUntil([&] {
        TesShootWindow(m_window, &shot);
        // The expected text comes from the date read back from the record, not from the test's own
        // clock, so a minute passing in between does no harm.
        dated = CompareBarText(m_window, shot, update, textLeft, UpdateText(now));
        return dated.dark > 40 && dated.differing < dated.dark / 10;
    }, kWait)) << UpdateText(now) << ": " << dated.differing << " of " << dated.dark;
}

TEST_F(NoteWebOnPage, AFailedUpdateKeepsThePageAndShowsTheContainersBox) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    // No page was registered, so the server answers 404 and the capture fails.
    ASSERT_TRUE(Start(dir.File("Missing.TS6"), server.Url("/missing.htm"), "<p>kept</p>")) << UtilGetErrorCode();
    WebForm form = TurnToFirstPage();
    ASSERT_TRUE(form.updateBar);
    PumpObject* button = ButtonOf(form.updateBar);
    ASSERT_TRUE(button);
    Click(button);
    EXPECT_TRUE(PumpUntil([&] { return boxes.Count() >= 1; }, kWait)) << "the container's box";
    PumpPendingMessages();
    EXPECT_EQ(boxes.Count(), 1u) << "the container's box alone";
    EXPECT_EQ(StoredNote(), "<p>kept</p>");
    const TesDateTime when = StoredDate();
    EXPECT_EQ(when.year, kCaptured.year);
    EXPECT_EQ(when.minute, kCaptured.minute);
}

TEST_F(NoteWebOnPage, TheOpenButtonHandsTheAddressToTheHttpHandlerAndAnEmptyOneNothing) {
    struct Case {
        const char* address;
        const char* opened;
    };
    // An empty opened marks the case where no handler may start; the click is still expected to be
    // handled.
    const Case cases[] = {{"http://tes.example/open/me.htm", "http://tes.example/open/me.htm"}, {"", ""}};
    for (const Case& c : cases) {
        TesTempDir dir;
        TesScriptedMessageBoxes boxes;
        ASSERT_TRUE(Start(dir.File("Open.TS6"), c.address, "<p/>")) << UtilGetErrorCode();
        const WebForm form = TurnToFirstPage();
        ASSERT_TRUE(form.addressBar) << c.address;
        PumpObject* button = ButtonOf(form.addressBar);
        ASSERT_TRUE(button);
        // Registered after the program has started and before the click, and given back at the end
        // of the pass, so each address gets a recorder of its own.
        notepad_web::RecorderAsHandler recorder;
        // The message goes straight to the button object instead of through the window's mouse
        // messages, so that its answer can be checked.
        PumpMsg click{};
        click.window = m_window;
        click.message = PUMP_MSG_LBUTTON_FORWARD;
        EXPECT_EQ(PumpSendObjectEvent(m_window, button, &click, 0), PUMP_HANDLED) << "handled: " << c.address;
        if (*c.opened) {
            EXPECT_EQ(recorder.WaitForArgument(), c.opened);
        } else {
            // Nothing starts: a short wait for a recorder that would have written by then.
            EXPECT_EQ(recorder.WaitForArgument(20), "");
            EXPECT_FALSE(recorder.Ran());
        }
        EXPECT_EQ(boxes.Count(), 0u);
        // Closes this pass's window before the next Start; it runs while dir is still in scope, so
        // the window goes before the temporary directory object does.
        TearDown();
    }
}

TEST_F(NoteWebOnPage, ThePagesAddressIsFiledAsACardOfTheWebAddressesSection) {
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(dir.File("Card.TS6"), "http://tes.example/card.htm", "<p/>")) << UtilGetErrorCode();
    SectionInstance* web = FindWeb(m_app);
    ASSERT_TRUE(web) << "a new book has a Web addresses section";
    BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
    ASSERT_GT(page, 0);
    BackRecord card = 0;
    ASSERT_TRUE(NoteAddWebAddressCard(m_window, page, &card)) << UtilGetErrorCode();
    ASSERT_GT(card, 0);
    EXPECT_TRUE(BackRecIsStored(card));
    EXPECT_EQ(BackRecGetTable(card), web->sectionTable) << "the card is the section's";
    // Fields 14 and 12 hold the card's address and title; the title is the one Start gave the
    // page. A null text is compared as an empty string.
    const char* text = BackFieldGetText(card, 14, 0);
    EXPECT_STREQ(text ? text : "", "http://tes.example/card.htm");
    text = BackFieldGetText(card, 12, 0);
    EXPECT_STREQ(text ? text : "", "Web Page");
    // The link is checked in both directions, so a link stored from one end alone would fail.
    EXPECT_TRUE(BackLinkExists(page, card, 0x200001)) << "page to card";
    EXPECT_TRUE(BackLinkExists(card, page, 0x200001)) << "card to page";
    EXPECT_TRUE(BackRecHasLinks(page, 0x200000)) << "the page sees its card as its web page's";
    BackRecClose(card, 0);
    BackRecClose(page, 0);
    // Stored in the book: found again by its title.
    BackRecord found = BackRecFind(web->sectionTable, 12, "Web Page", 1);
    // Both records are closed by now, so the card is found through the table and not through a
    // handle the test still holds.
    EXPECT_GT(found, 0);
    if (found > 0) BackRecClose(found, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

namespace {

// Raises the open event and then looks up the dialog it made; null when the event wasn't handled.
// A page of 0 opens the dialog for a new page.
HWND OpenPageDialog(HWND window, SectionInstance* pages, BackRecord page) {
    SectionOpenEntryRequest request{};
    request.section = pages;
    request.entry = (uintptr_t)page;
    if (PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != PUMP_HANDLED)
        return nullptr;
    return NoteFindPageDialog(pages);
}

// The page dialog of a new page with that title, made a web page of that address as a user
// ticks and types it; none when it did not open.
HWND OpenNewWebPageDialog(HWND window, SectionInstance* pages, const char* title, const std::string& address) {
    HWND dialog = OpenPageDialog(window, pages, 0);
    if (!dialog) return nullptr;
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, title);
    // CheckDlgButton sets the mark without sending a click notice, so the press is passed on
    // separately.
    CheckDlgButton(dialog, IDC_NOTEPAGE_WEB, BST_CHECKED);
    TesNotePress(dialog, IDC_NOTEPAGE_WEB);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, address.c_str());
    return dialog;
}

// Field 14 is the address; a missing text counts as empty, so no string is built from a null
// pointer.
std::string CardAddress(BackRecord card) {
    const char* text = BackFieldGetText(card, 14, 0);
    return text ? text : "";
}

// The cards the page is linked to as its web address, by their addresses.
std::vector<std::string> LinkedCards(BackRecord page) {
    // Walks the links until the next one is 0 or -1. The current link is closed before the next is
    // opened, as BackLinkOpenNext takes the page and not the link. A card that won't open is left
    // out of the list.
    std::vector<std::string> out;
    BackLink link = BackLinkOpenFirst(page, 0x200000);
    while (link && link != (BackLink)-1) {
        BackRecord card = BackLinkOpenDestRecEx(link, 1);
        if (card > 0) {
            out.push_back(CardAddress(card));
            BackRecClose(card, 0);
        }
        BackLinkClose(link);
        link = BackLinkOpenNext(page);
    }
    return out;
}

}  // namespace

TEST_F(NoteWebOnPage, ANewWebPageFromTheDialogFilesItsCardInTheWebAddressesSection) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/filed.htm", "<p>filed</p>");
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(dir.File("Filed.TS6"), "http://tes.example/first.htm", "<p/>")) << UtilGetErrorCode();
    SectionInstance* web = FindWeb(m_app);
    ASSERT_TRUE(web);
    HWND dialog = OpenNewWebPageDialog(m_window, m_pages, "Filed", server.Url("/filed.htm"));
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    // With this box ticked, OK stores the page and files a card under the same title and address.
    CheckDlgButton(dialog, IDC_NOTEPAGE_URL_CARD, BST_CHECKED);
    TesNotePress(dialog, IDOK);
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog)) << UtilGetErrorCode();
    BackRecord card = BackRecFind(web->sectionTable, 12, "Filed", 1);
    ASSERT_GT(card, 0) << "the card is in the Web addresses section";
    EXPECT_EQ(CardAddress(card), server.Url("/filed.htm"));
    BackRecord page = BackRecFind(m_pages->sectionTable, NOTE_F_TITLE, "Filed", 1);
    ASSERT_GT(page, 0);
    EXPECT_TRUE(BackLinkExists(page, card, 0x200001));
    BackRecClose(page, 0);
    BackRecClose(card, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(NoteWebOnPage, ChangingTheAddressOfAPageWithACardAsksWhetherTheCardFollows) {
    struct Case {
        bool cardFollows;
        const char* why;
    };
    // Server, directory, book and boxes are made anew in each pass, so the second answer also
    // starts from a page that has its old card.
    for (const Case& c : {Case{true, "the card takes the new address"}, Case{false, "a new card for the new address"}}) {
        PageServer server;
        ASSERT_TRUE(server.Up());
        server.Page("/old.htm", "<p>old</p>");
        // /new.htm has to be served, since saving the changed address fetches it; its text is
        // checked after OK.
        server.Page("/new.htm", "<p>new</p>");
        TesTempDir dir;
        TesScriptedMessageBoxes boxes;
        ASSERT_TRUE(Start(dir.File("Ask.TS6"), server.Url("/old.htm"), "<p>old</p>")) << UtilGetErrorCode();
        SectionInstance* web = FindWeb(m_app);
        ASSERT_TRUE(web);
        BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
        ASSERT_GT(page, 0);
        BackRecord card = 0;
        ASSERT_TRUE(NoteAddWebAddressCard(m_window, page, &card)) << UtilGetErrorCode();
        ASSERT_GT(card, 0);

        HWND dialog = OpenPageDialog(m_window, m_pages, page);
        ASSERT_TRUE(dialog) << UtilGetErrorCode();
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_CARD_ASK))) << "nothing to ask yet";
        // Changing the text is enough to bring the question up; no button is pressed in between.
        SetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, server.Url("/new.htm").c_str());
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_CARD_ASK))) << c.why;
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_CARD_ICON)));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_NOTEPAGE_CARD_UPDATE), (UINT)BST_CHECKED) << "following is offered first";
        // CheckDlgButton doesn't clear the other choice, so both marks are set by hand.
        if (!c.cardFollows) {
            CheckDlgButton(dialog, IDC_NOTEPAGE_CARD_UPDATE, BST_UNCHECKED);
            CheckDlgButton(dialog, IDC_NOTEPAGE_CARD_NEW, BST_CHECKED);
        }
        TesNotePress(dialog, IDOK);
        PumpPendingMessages();
        EXPECT_FALSE(IsWindow(dialog)) << c.why << ": " << UtilGetErrorCode();
        EXPECT_EQ(StoredNote(), "<p>new</p>") << "the new address was fetched";

        // The card is opened again through its earlier record after the save, giving old, which is
        // closed on its own.
        BackRecord old = BackRecOpenAttached(card);
        ASSERT_GT(old, 0);
        const std::vector<std::string> linked = LinkedCards(page);
        if (c.cardFollows) {
            EXPECT_EQ(CardAddress(old), server.Url("/new.htm")) << c.why;
            // Comparing whole lists also proves there is a single link: a leftover or double one
            // would make two entries.
            EXPECT_EQ(linked, std::vector<std::string>{server.Url("/new.htm")});
        } else {
            EXPECT_EQ(CardAddress(old), server.Url("/old.htm")) << "the old card stays as it was";
            EXPECT_FALSE(BackLinkExists(page, old, 0x200001)) << "and is no longer the page's";
            EXPECT_EQ(linked, std::vector<std::string>{server.Url("/new.htm")}) << c.why;
        }
        BackRecClose(old, 0);
        BackRecClose(card, 0);
        BackRecClose(page, 0);
        EXPECT_EQ(boxes.Count(), 0u);
        TearDown();
    }
}

namespace {

// An engine stood in for the one this program lacks: it shows whatever it is given.
std::vector<std::string> g_shownPages;
class StandInEngine : public CTesBrowserSite {
public:
    bool ShowHtml(const char* text, size_t length) override {
        // strnlen drops a closing zero if length counts it: 13 bytes of "<p>shown</p>" with its
        // zero are kept as 12 characters. A null text is recorded as empty.
        g_shownPages.emplace_back(text, text ? strnlen(text, length) : 0);
        return true;
    }
    int GetKind() override { return 2; }
};
CTesBrowserSite* MakeStandInEngine(int, HWND, const RECT&) { return new StandInEngine; }

struct EngineScope {
    // The member's initializer installs MakeStandInEngine and keeps the maker it replaced, which
    // the destructor puts back. The scope must open before the turn to the page, as the page's
    // container is made then.
    WebSiteMaker old = WebSetSiteMaker(MakeStandInEngine);
    EngineScope() { g_shownPages.clear(); }
    ~EngineScope() { WebSetSiteMaker(old); }
};

}  // namespace

TEST_F(NoteWebOnPage, WithAnEngineThePageIsShownOverTheHostOnlyWhileItsSideIsOnShow) {
    EngineScope engine;
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(dir.File("Engine.TS6"), "http://tes.example/shown.htm", "<p>shown</p>")) << UtilGetErrorCode();
    const WebForm form = TurnToFirstPage();
    ASSERT_TRUE(form.host);
    HWND container = ContainerWindow(m_window);
    ASSERT_TRUE(container);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(container) != FALSE; }, kWait)) << "shown with its page";
    ASSERT_FALSE(g_shownPages.empty());
    EXPECT_EQ(g_shownPages.back(), "<p>shown</p>") << "the stored page, loaded";
    const RECT host = form.host->attributes->rect;
    RECT placed = {};
    GetWindowRect(container, &placed);
    MapWindowPoints(nullptr, m_window, (POINT*)&placed, 2);
    EXPECT_TRUE(EqualRect(&placed, &host)) << "over the host";

    // One page shown at a time: the page is shown only on its own side.
    const bool right = host.left >= NoteSpineX(m_window);
    struct Step {
        int mode;
        bool shown;
    };
    // For a host on the right the modes run 1, 2, 1, 0 and the page is expected hidden, shown,
    // hidden, shown; for one on the left they run 2, 1, 2, 0 with the same results. Mode 0 shows
    // the page on either side.
    const Step steps[] = {{right ? 1 : 2, false}, {right ? 2 : 1, true}, {right ? 1 : 2, false}, {0, true}};
    for (const Step& step : steps) {
        m_app->PageMode = step.mode;
        EXPECT_EQ(NotePlaceBrowser(m_window, nullptr, form.host, form.host->attributes, 0), 1);
        EXPECT_EQ(IsWindowVisible(container) != FALSE, step.shown) << "page mode " << step.mode;
    }
    m_app->PageMode = 0;
    EXPECT_EQ(boxes.Count(), 0u);
}

namespace {

// A card stored in the Web addresses section as its card dialog stores one.
BackRecord NewCard(HWND window, SectionInstance* web, const std::string& title, const std::string& address) {
    BackRecord card = BackRecCreate(web->sectionTable);
    if (card <= 0) return 0;
    BackFieldSet(card, 12, title.c_str(), -1);
    BackFieldSet(card, 14, address.c_str(), -1);
    EntryCommitRequest store = {};
    store.entry = card;
    // The event's answer is dropped and the card is returned even if it wasn't stored, so callers
    // check BackRecIsStored. The card stays open for the caller to close.
    PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&store, nullptr, nullptr);
    return card;
}

// The notice is three words in this order: section, dialog, card. It lies on the stack, so it is
// good only until the call returns.
int CardMade(HWND window, SectionInstance* pages, HWND dialog, BackRecord card) {
    uintptr_t notice[3] = {(uintptr_t)pages, (uintptr_t)dialog, (uintptr_t)card};
    return PumpRaiseEventEvent(window, PUMP_MSG_LINK_NEW_ENTRY, 0, (LPARAM)notice, nullptr, nullptr);
}

}  // namespace

TEST_F(NoteWebOnPage, ACardMadeFromACardDialogBecomesThePagesCardAndItsAddressThePages) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    // Only the card's address is served; had the save fetched /typed.htm instead, the stored text
    // couldn't become "<p>card</p>".
    server.Page("/card.htm", "<p>card</p>");
    TesTempDir dir;
    TesScriptedMessageBoxes boxes;
    ASSERT_TRUE(Start(dir.File("Made.TS6"), server.Url("/typed.htm"), "<p>typed</p>")) << UtilGetErrorCode();
    SectionInstance* web = FindWeb(m_app);
    ASSERT_TRUE(web);
    BackRecord page = BackRecOpenAt(m_pages->sectionTable, NOTE_F_SEQUENCE, 1);
    ASSERT_GT(page, 0);
    HWND dialog = OpenPageDialog(m_window, m_pages, page);
    ASSERT_TRUE(dialog) << UtilGetErrorCode();
    BackRecord card = NewCard(m_window, web, "Made", server.Url("/card.htm"));
    ASSERT_TRUE(BackRecIsStored(card)) << UtilGetErrorCode();
    // Another dialog's card is not this one's.
    EXPECT_NE(CardMade(m_window, m_pages, (HWND)(uintptr_t)0x1234, card), PUMP_FAIL);
    // 0x1234 isn't this dialog's handle: the notice must not count as a failure, yet it must leave
    // the page unlinked.
    EXPECT_FALSE(BackLinkExists(page, card, 0x200001));
    // The page is already stored, so the link is expected as soon as the notice is handled, before
    // OK.
    EXPECT_NE(CardMade(m_window, m_pages, dialog, card), PUMP_FAIL) << UtilGetErrorCode();
    EXPECT_TRUE(BackLinkExists(page, card, 0x200001)) << "linked to the page";
    char address[256] = "";
    GetDlgItemTextA(dialog, IDC_NOTEPAGE_URL, address, sizeof address);
    EXPECT_EQ(std::string(address), server.Url("/card.htm")) << "the card's address is the page's";
    // The address differs from the page's stored one, but it is the linked card's own, so there is
    // nothing to ask.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_CARD_ASK)));
    TesNotePress(dialog, IDOK);
    PumpPendingMessages();
    EXPECT_FALSE(IsWindow(dialog)) << UtilGetErrorCode();
    EXPECT_EQ(StoredNote(), "<p>card</p>") << "fetched again from the card's address";
    EXPECT_EQ(LinkedCards(page), std::vector<std::string>{server.Url("/card.htm")});
    BackRecClose(card, 0);
    BackRecClose(page, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(NoteWebOnPage, ACardMadeForANewPageGoesWithItsCancelAndIsLinkedAtItsSave) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/made.htm", "<p>made</p>");
    // The cancelled pass runs first; both passes get a new book, so the card found in the second
    // is its own.
    for (const bool save : {false, true}) {
        TesTempDir dir;
        TesScriptedMessageBoxes boxes;
        ASSERT_TRUE(Start(dir.File("Cancel.TS6"), "http://tes.example/first.htm", "<p/>")) << UtilGetErrorCode();
        SectionInstance* web = FindWeb(m_app);
        ASSERT_TRUE(web);
        HWND dialog = OpenNewWebPageDialog(m_window, m_pages, "Made", server.Url("/made.htm"));
        ASSERT_TRUE(dialog) << UtilGetErrorCode();
        // The card's title differs from the page's "Made", so the search by title below can't
        // confuse this card with one filed under the page's title.
        BackRecord card = NewCard(m_window, web, "Made card", server.Url("/made.htm"));
        ASSERT_TRUE(BackRecIsStored(card)) << UtilGetErrorCode();
        // The new page has no stored record yet, so there is no link to check at this point; the
        // saved pass checks it after OK.
        EXPECT_NE(CardMade(m_window, m_pages, dialog, card), PUMP_FAIL) << TesNoteError();
        // The test's own handle is closed before the button press, so the cancel removes a card
        // the test no longer holds open.
        BackRecClose(card, 0);
        TesNotePress(dialog, save ? IDOK : IDCANCEL);
        PumpPendingMessages();
        EXPECT_FALSE(IsWindow(dialog)) << save;
        BackRecord found = BackRecFind(web->sectionTable, 12, "Made card", 1);
        if (!save) {
            EXPECT_LE(found, 0) << "the card made for the page went with it";
        } else {
            EXPECT_GT(found, 0) << "the saved page keeps its card";
            BackRecord page = BackRecFind(m_pages->sectionTable, NOTE_F_TITLE, "Made", 1);
            ASSERT_GT(page, 0);
            EXPECT_EQ(LinkedCards(page), std::vector<std::string>{server.Url("/made.htm")}) << "linked once stored";
            BackRecClose(page, 0);
        }
        if (found > 0) BackRecClose(found, 0);
        EXPECT_EQ(boxes.Count(), 0u);
        TearDown();
    }
}
