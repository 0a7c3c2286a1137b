// The browser container without a browser engine: its window comes up, it has no site and
// shows nothing, and its address rules (normalising an address, making a captured page's
// links absolute) hold on their own.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "message_boxes.h"
#include "net/web_container.h"
#include "tsutil.h"

namespace {

// Exercises the container at two levels: the address functions are called on their own with tables
// of inputs and expected texts, and live containers are built to check their windows, flags and
// page information. WebParent supplies a plain window for a container to sit in or be centred
// over. It is declared before the containers that use it, so at the end of a test they are
// destroyed first, while their parent still exists. RewriteLinks wraps the byte buffer that the
// link rewriting works on, so that the tables can compare plain strings.
struct WebParent {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 10, 20, 500, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ~WebParent() { DestroyWindow(window); }
};

std::string RewriteLinks(const char* page, const char* base, const char* name) {
    WebByteBuffer buffer;
    EXPECT_TRUE(WebByteBufferInit(&buffer, strlen(page) + 1));
    memcpy(buffer.bytes, page, strlen(page) + 1);
    WebRewriteLinks(&buffer, base, name);
    std::string text((const char*)buffer.bytes);
    EXPECT_EQ(buffer.length, text.size() + 1) << "the length follows the text and its zero";
    WebByteBufferFree(&buffer);
    EXPECT_EQ(buffer.bytes, nullptr);
    return text;
}

} // namespace

TEST(WebContainer, AddressesOfOtherSchemesBecomeHttp) {
    // http, https and ftp stay as written, as does HTTP in capitals. Other text before a colon
    // counts as a scheme and is replaced together with the slashes after the colon, be it two
    // (gopher), one (news) or none: host:8080/x loses "host".
    const struct {
        const char* url;
        const char* normal;
    } cases[] = {
        {"a-host/page", "http://a-host/page"},
        {"https://a/b", "https://a/b"},
        {"HTTP://Host/X", "HTTP://Host/X"},
        {"ftp://files/x", "ftp://files/x"},
        {"host:8080/x", "http://8080/x"},
        {"gopher://a-host/x", "http://a-host/x"},
        {"news:/group", "http://group"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebNormalizeUrl(c.url), c.normal) << c.url;
}

TEST(WebContainer, ACapturedPagesLinksAreMadeAbsolute) {
    // The base has no slash at its end. A relative link gets one between folder and name, while a
    // link that starts with a slash is put after the host alone, without /dir.
    const char base[] = "http://host/dir";
    // The attribute name is matched in its exact case, so Src is not src, and as a whole word
    // inside a tag, so datasrc and text outside a tag stay. Blanks around the equals sign, a line
    // break before the name and a value without quotes are accepted.
    const struct {
        const char* page;
        const char* name;
        const char* rewritten;
    } cases[] = {
        {"<img src=\"img/a.gif\">", "src", "<img src=\"http://host/dir/img/a.gif\">"},
        {"<a href=\"/x.htm\">", "href", "<a href=\"http://host/x.htm\">"},
        {"<a href=\"http://other/y\">", "href", "<a href=\"http://other/y\">"},
        {"<a href=\"JavaScript:f()\">", "href", "<a href=\"JavaScript:f()\">"},
        {"<img Src=\"a.gif\">", "src", "<img Src=\"a.gif\">"},
        {"src=\"a.gif\"", "src", "src=\"a.gif\""},
        {"<x datasrc=\"a.gif\">", "src", "<x datasrc=\"a.gif\">"},
        {"<p><img src = a.gif><img\nsrc=b.gif>", "src", "<p><img src = http://host/dir/a.gif><img\nsrc=http://host/dir/b.gif>"},
        {"<a href=\"#top\">", "href", "<a href=\"#top\">"},
    };
    for (const auto& c : cases) EXPECT_EQ(RewriteLinks(c.page, base, c.name), c.rewritten) << c.page;
}

TEST(WebContainer, LinksWithTheirOwnSchemeHostOrFragmentAreLeftAsTheyStand) {
    const char base[] = "http://host/dir";
    // A colon makes a scheme only when the text before it can be one: "1st" starts with a digit
    // and "sub/a" holds a slash, so both links are relative. Two leading slashes name a host and
    // must not be taken for a path from the root.
    const struct {
        const char* page;
        const char* rewritten;
    } cases[] = {
        {"<a href=\"https://other/y\">", "<a href=\"https://other/y\">"},
        {"<a href=\"HTTPS://Other/y\">", "<a href=\"HTTPS://Other/y\">"},
        {"<a href=\"mailto:me@there\">", "<a href=\"mailto:me@there\">"},
        {"<a href=\"ftp://files/x\">", "<a href=\"ftp://files/x\">"},
        {"<a href=\"data:text/plain,hi\">", "<a href=\"data:text/plain,hi\">"},
        {"<a href=\"view-source:http://a/\">", "<a href=\"view-source:http://a/\">"},
        {"<a href=\"//cdn.host/a.js\">", "<a href=\"//cdn.host/a.js\">"},
        {"<a href=\"#top\">", "<a href=\"#top\">"},
        {"<a href=#top>", "<a href=#top>"},
        // Relative links still get the page's folder or host.
        {"<a href=\"page.htm#top\">", "<a href=\"http://host/dir/page.htm#top\">"},
        {"<a href=\"sub/a:b.htm\">", "<a href=\"http://host/dir/sub/a:b.htm\">"},
        {"<a href=\"1st:x\">", "<a href=\"http://host/dir/1st:x\">"},
        {"<a href=\"/root.htm\">", "<a href=\"http://host/root.htm\">"},
        {"<a href=\"?q=1\">", "<a href=\"http://host/dir/?q=1\">"},
    };
    for (const auto& c : cases) EXPECT_EQ(RewriteLinks(c.page, base, "href"), c.rewritten) << c.page;
}

TEST(WebContainer, WithoutAnEngineTheWindowComesUpWithoutASiteAndShowsNothing) {
    WebParent parent;
    CTesIEContainer embedded(parent.window, UtilGetResourceModule(), 0, 1, 0);
    ASSERT_NE(embedded.Window(), nullptr);
    char cls[64] = "";
    GetClassNameA(embedded.Window(), cls, sizeof cls);
    EXPECT_STREQ(cls, WEB_CONTAINER_CLASS);
    EXPECT_EQ(GetParent(embedded.Window()), parent.window);
    EXPECT_EQ(GetDlgCtrlID(embedded.Window()), WEB_CONTAINER_ID);
    EXPECT_TRUE(GetWindowLongA(embedded.Window(), GWL_STYLE) & WS_VISIBLE) << "style 0 is a visible child";
    EXPECT_EQ(embedded.Site(), nullptr);
    EXPECT_EQ(embedded.Flags() & WEB_FLAG_EMBEDDED, (DWORD)WEB_FLAG_EMBEDDED);
    EXPECT_FALSE(embedded.NavigateUrl("a-host/page", 0, 0));
    // The 8 is the length of the markup without its zero.
    EXPECT_FALSE(embedded.OpenWithProgress("<p>x</p>", 8, 0, 0));
    WebByteBuffer page;
    {
        // Lives just for this block, so the count covers the boxes of this one call.
        TesScriptedMessageBoxes boxes;
        EXPECT_EQ(embedded.CapturePage(&page, "http://127.0.0.1:1/"), 0);
        EXPECT_EQ(boxes.Count(), 1u) << "a page that cannot be read gets the container's box";
    }
    // A failed capture leaves no bytes behind, so there is nothing to free.
    EXPECT_EQ(page.bytes, nullptr);
    EXPECT_FALSE(embedded.Loaded());

    // Without a parent the container is a captioned top-level window and its embedded flag stays
    // off.
    CTesIEContainer alone(nullptr, UtilGetResourceModule(), 0, 1, 0);
    ASSERT_NE(alone.Window(), nullptr);
    EXPECT_EQ(GetParent(alone.Window()), nullptr);
    EXPECT_TRUE(GetWindowLongA(alone.Window(), GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(alone.Flags() & WEB_FLAG_EMBEDDED, 0u);
    // No single browser window is offered when no engine can show a page in it.
    EXPECT_EQ(WebOpenBrowser(nullptr, UtilGetResourceModule()), nullptr);

    HWND gone = embedded.Window();
    {
        CTesIEContainer brief(parent.window, UtilGetResourceModule(), 0, 1, 0);
        // The handle is read while the container lives, because after the brace there is no object
        // left to ask.
        gone = brief.Window();
    }
    EXPECT_FALSE(IsWindow(gone)) << "deleting the container destroys its window";
}

TEST(WebContainer, CentringTakesEightyByNinetyPerCentOfTheWindow) {
    WebParent parent;
    CTesIEContainer alone(nullptr, UtilGetResourceModule(), 0, 1, 0);
    ASSERT_NE(alone.Window(), nullptr);
    alone.CentreOver(parent.window);
    RECT client = {}, placed = {};
    GetClientRect(parent.window, &client);
    GetWindowRect(alone.Window(), &placed);
    // The casts cut the fraction off: a client area 484 wide gives 387.2 and so 387.
    const int w = (int)(client.right * 0.8), h = (int)(client.bottom * 0.9);
    POINT origin = {0, 0};
    ClientToScreen(parent.window, &origin);
    EXPECT_EQ(placed.right - placed.left, w);
    EXPECT_EQ(placed.bottom - placed.top, h);
    // Both halves are cut before the subtraction: for 484 and 387 that is 242 - 193 = 49, where
    // halving the difference would give 48.
    EXPECT_EQ(placed.left, origin.x + client.right / 2 - w / 2);
    EXPECT_EQ(placed.top, origin.y + client.bottom / 2 - h / 2);
}

TEST(WebContainer, PageInformationKeepsTheEarlierDateForAnInvalidOne) {
    WebParent parent;
    CTesIEContainer embedded(parent.window, UtilGetResourceModule(), 0, 1, 0);
    TesDateTime captured = {2024, 5, 6, 7, 8, 9, 0};
    embedded.SetPageInfo(2833, "Page", "C:\\pages\\a.htm", &captured);
    // Month 13 and day 40 make this date invalid. The bitmap, name and path of the same call are
    // still taken.
    TesDateTime invalid = {2024, 13, 40, 0, 0, 0, 0};
    embedded.SetPageInfo(2834, "Other", "C:\\pages\\b.htm", &invalid);
    EXPECT_EQ(embedded.StatusBitmap(), 2834);
    EXPECT_EQ(embedded.PageName(), "Other");
    EXPECT_EQ(embedded.PagePath(), "C:\\pages\\b.htm");
    EXPECT_EQ(embedded.CaptureDate().month, 5);
    EXPECT_EQ(embedded.CaptureDate().day, 6);
    embedded.ClosePage();
    EXPECT_EQ(embedded.Flags() & (WEB_FLAG_HOME_LOADED | WEB_FLAG_CANCELLED), 0u);
    EXPECT_TRUE(embedded.HomeUrl().empty());
}
