// Capturing a page without a browser engine: read from a server on the loopback address,
// redirects followed, links made absolute against the page's <base> or where it came from, and
// a page over 16 MB or a failed read refused with the container's box.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "message_boxes.h"
#include "net/web_container.h"
#include "page_server.h"
#include "tsutil.h"

namespace {

// A parent window for the containers, created without WS_VISIBLE and so not shown, and destroyed
// with the struct.
struct WebParent {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 10, 20, 500, 400, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ~WebParent() { DestroyWindow(window); }
};

// Reads up to the first zero byte and takes a buffer without bytes as an empty string.
std::string TextOf(const WebByteBuffer& buffer) {
    return buffer.bytes ? std::string((const char*)buffer.bytes) : std::string();
}

// An id with no string gives an empty text, as the buffer starts zeroed.
std::string LoadText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

} // namespace

TEST(WebCapture, PagesAreReadWithTheirLinksMadeAbsolute) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    // The root has no slash at its end, so root + "/dir/a.gif" makes a full address.
    const std::string root = server.Url("");
    server.Page("/dir/plain.htm", "<img src=\"a.gif\"><a href=\"/top.htm\">t</a><body background=\"bg.png\">");
    server.Page("/dir/based.htm", "<head><base href=\"http://other.host/files/index.htm\"></head><img src=\"b.gif\">");
    server.Page("/new/landing.htm", "<a href=\"next.htm\">n</a><script>document.write('x')</script>");
    server.Redirect("/old.htm", "/new/landing.htm");
    const struct {
        const char* path;
        std::string captured;
    } cases[] = {
        {"/dir/plain.htm", "<img src=\"" + root + "/dir/a.gif\"><a href=\"" + root + "/top.htm\">t</a><body background=\"" +
                               root + "/dir/bg.png\">"},
        {"/dir/based.htm",
         "<head><base href=\"http://other.host/files/index.htm\"></head><img src=\"http://other.host/files/b.gif\">"},
        // After a redirect the links follow the page's new place; a script is kept as text, not run.
        {"/old.htm", "<a href=\"" + root + "/new/next.htm\">n</a><script>document.write('x')</script>"},
    };
    WebParent parent;
    TesScriptedMessageBoxes boxes;
    for (const auto& c : cases) {
        CTesIEContainer container(parent.window, UtilGetResourceModule(), WS_CHILD, 1, 0);
        WebByteBuffer page;
        // An ASSERT stops the test here, because the checks after it read the buffer that a
        // capture filled.
        ASSERT_EQ(container.CapturePage(&page, server.Url(c.path).c_str()), 1) << c.path;
        EXPECT_EQ(TextOf(page), c.captured) << c.path;
        EXPECT_EQ(page.length, c.captured.size() + 1) << "the text and its zero";
        WebByteBufferFree(&page);
        // Freeing also clears the pointer, so a freed buffer can be told from a filled one.
        EXPECT_EQ(page.bytes, nullptr);
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(WebCapture, AFailedOrTooLargePageShowsItsBoxAndGivesNothing) {
    PageServer server;
    ASSERT_TRUE(server.Up());
    server.Page("/big.htm", std::string(17u * 1024u * 1024u, 'x'));
    // The two sizes lie on either side of the limit: a body of WEB_CAPTURE_LIMIT bytes passes and
    // gives length WEB_CAPTURE_LIMIT + 1 with its zero, while the 17 MB one is refused.
    server.Page("/limit.htm", std::string(WEB_CAPTURE_LIMIT, 'y'));
    WebParent parent;
    const struct {
        const char* path;
        bool captured;
    } cases[] = {{"/big.htm", false}, {"/missing.htm", false}, {"/limit.htm", true}};
    // No page is registered under /missing.htm, so the server's 404 stands for the failed read.
    for (const auto& c : cases) {
        // Scoped to the pass, so the counts of 0 or 1 below belong to one capture.
        TesScriptedMessageBoxes boxes;
        CTesIEContainer container(parent.window, UtilGetResourceModule(), WS_CHILD, 1, 0);
        WebByteBuffer page;
        EXPECT_EQ(container.CapturePage(&page, server.Url(c.path).c_str()), c.captured ? 1 : 0) << c.path;
        if (c.captured) {
            EXPECT_EQ(page.length, WEB_CAPTURE_LIMIT + 1) << "exactly the limit is still a page";
            EXPECT_EQ(boxes.Count(), 0u);
        } else {
            EXPECT_EQ(page.bytes, nullptr) << c.path;
            EXPECT_EQ(page.length, 0u);
            // Asserted before Shown()[0] and Flags()[0] are read, which need an entry.
            ASSERT_EQ(boxes.Count(), 1u) << c.path;
            EXPECT_EQ(boxes.Shown()[0], LoadText(65437));
            EXPECT_TRUE(boxes.Flags()[0] & MB_ICONSTOP);
        }
        // Called for refused captures too, where bytes is null.
        WebByteBufferFree(&page);
    }
}
