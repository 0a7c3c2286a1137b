// The browser container's window and the page operations it offers. The site that would host
// a browser engine is made by kind; this program carries no engine, so no site comes up: the
// container keeps its window, answers kind 0 through its missing site, and its page
// operations answer that nothing was shown.
#include "web_container.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Title used when the container has no resource module or the title string cannot be loaded from
// it.
const char kTitleFallback[] = "";
const UINT IDS_WEB_TITLE = 65430;
const UINT IDS_WEB_FAILED_CAPTION = 65436;
const UINT IDS_WEB_FAILED = 65437;
const int kIconId = 19;
// Side of the square an embedded site is first given. The embedded window itself is created with
// no size, so later WM_SIZE messages decide the real bounds.
const int kEmbeddedSiteSize = 300;
// Client pixels kept free above the site in a stand-alone window; an embedded site starts at 0.
const int kTopLevelSiteTop = 60;
// Command ids that WindowProc matches against the low word of WM_COMMAND's wParam.
enum { kBack = 503, kForward = 504, kClose = 505, kRefresh = 506, kGo = 508 };

int g_containers = 0;
bool g_classRegistered = false;
char g_title[256] = "";
// The shared container that WebOpenBrowser hands out. The destructor clears this pointer when it
// names the dying object, so it does not dangle whichever way the container is deleted.
CTesIEContainer* g_single = nullptr;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = strlen(prefix);
    return text.size() >= n && _strnicmp(text.c_str(), prefix, n) == 0;
}

// Registers the class once per process, so the icon comes from the resources of the first
// container that succeeds. After a refusal the flag stays false and the next Create tries again.
bool RegisterContainerClass(HMODULE resources, WNDPROC procedure) {
    if (g_classRegistered) return true;
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = 4;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = resources ? LoadIconA(resources, MAKEINTRESOURCEA(kIconId)) : nullptr;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    // Windows takes a system colour index as a class brush only when 1 is added to it.
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = WEB_CONTAINER_CLASS;
    g_classRegistered = RegisterClassA(&wc) != 0;
    return g_classRegistered;
}

WebSiteMaker g_siteMaker = nullptr;

// The site of an engine kind. No engine is built into this program, so there is none to
// make: kind 0 finds neither control, 1 and 2 fail alike, any other kind is unknown. Tests
// stand an engine in through a maker of their own.
CTesBrowserSite* MakeSite(int kind, HWND window, const RECT& rect) {
    return g_siteMaker ? g_siteMaker(kind, window, rect) : nullptr;
}

} // namespace

// Answers the previous maker so that a caller can put it back afterwards. Containers that already
// have a site keep it.
WebSiteMaker WebSetSiteMaker(WebSiteMaker maker) {
    WebSiteMaker old = g_siteMaker;
    g_siteMaker = maker;
    return old;
}

// The buffer must be initialised before the call, because its old pointer is freed first. The old
// content is therefore lost even when the allocation fails, and the new bytes are not cleared.
bool WebByteBufferInit(WebByteBuffer* buffer, size_t size) {
    WebByteBufferFree(buffer);
    // A size of 0 still asks for one byte, since malloc(0) may answer null and would look like a
    // failure.
    buffer->bytes = (BYTE*)malloc(size ? size : 1);
    if (!buffer->bytes) return false;
    buffer->length = size;
    return true;
}

// Clearing the pointer and length after the free makes a second call harmless.
void WebByteBufferFree(WebByteBuffer* buffer) {
    free(buffer->bytes);
    buffer->bytes = nullptr;
    buffer->length = 0;
}

bool CTesBrowserSite::Create(const char*, DWORD, const RECT&, HWND, int) { return false; }

// Converts to the ANSI code page and passes the result to the virtual Navigate. A null address, or
// one that does not fit in 2084 bytes with its zero, gives 0 and navigates nowhere. 1 means only
// that the address was handed on.
int CTesBrowserSite::NavigateWide(const wchar_t* url) {
    char narrow[2084] = "";
    if (!url || !WideCharToMultiByte(CP_ACP, 0, url, -1, narrow, sizeof narrow, nullptr, nullptr)) return 0;
    Navigate(narrow, 0);
    return 1;
}

CTesIEContainer::CTesIEContainer() { ++g_containers; }

// The result of Create is dropped here, so a caller learns of a failure through Window() and
// Site(). The window can exist while the site is null.
CTesIEContainer::CTesIEContainer(HWND parent, HMODULE resources, DWORD style, int autoFill, int siteKind)
    : m_autoFill(autoFill) {
    ++g_containers;
    Create(parent, nullptr, resources, style, siteKind);
}

CTesIEContainer::~CTesIEContainer() {
    --g_containers;
    delete m_popup;
    free(m_pendingUrl);
    if (m_site) {
        // The engine is stopped while its host window still exists. If the window was closed
        // earlier, WM_DESTROY has already cleared m_window and this is skipped.
        if (m_window) m_site->Stop();
        delete m_site;
    }
    if (m_window) {
        // Detached before DestroyWindow, so the messages sent during destruction go to
        // DefWindowProc and not into a half-destroyed object.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (g_single == this) g_single = nullptr;
}

// A result of 0 does not mean that nothing was made: when only the site is missing, the window
// stays in m_window until the destructor or the user closes it.
int CTesIEContainer::Create(HWND parent, HMODULE application, HMODULE resources, DWORD style, int siteKind) {
    m_resources = resources;
    if (parent) {
        m_flags |= WEB_FLAG_EMBEDDED;
        if (!application) application = (HMODULE)GetWindowLongPtrA(parent, GWLP_HINSTANCE);
    } else {
        m_flags &= ~WEB_FLAG_EMBEDDED;
    }
    if (!RegisterContainerClass(resources, WindowProc)) return 0;
    if (!resources || !LoadStringA(resources, IDS_WEB_TITLE, g_title, sizeof g_title))
        lstrcpynA(g_title, kTitleFallback, sizeof g_title);
    if (parent) {
        // WS_CHILD is forced whatever the caller passes, but WS_VISIBLE comes only with style 0.
        // The window starts with no size and shows nothing until it is moved.
        const DWORD childStyle = (style ? style : WS_CHILD | WS_VISIBLE) | WS_CHILD;
        m_window = CreateWindowExA(0, WEB_CONTAINER_CLASS, g_title, childStyle, 0, 0, 0, 0, parent,
                                   (HMENU)(INT_PTR)WEB_CONTAINER_ID, GetModuleHandleA(nullptr), nullptr);
    } else {
        // The caller's style is added to the overlapped one, which has no WS_VISIBLE: with style 0
        // the window starts hidden.
        m_window = CreateWindowExA(0, WEB_CONTAINER_CLASS, g_title, style | WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    }
    if (!m_window) return 0;
    // Messages sent while CreateWindowExA runs arrive before this pointer is set, so WindowProc
    // gives them the default handling.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, (LONG_PTR)this);
    RECT site = {0, 0, kEmbeddedSiteSize, kEmbeddedSiteSize};
    if (!parent) {
        GetClientRect(m_window, &site);
        site.top = kTopLevelSiteTop + 2;
    }
    m_site = MakeSite(siteKind, m_window, site);
    if (!m_site) return 0;
    // With an engine the stand-alone window's status line, toolbar and URL box come here;
    // without one the container stops at its missing site above.
    return 1;
}

// Finds the container through the window's user data. WM_DESTROY and WM_SIZE still go on to
// DefWindowProc after their own step, while the known commands end here with 0.
LRESULT CALLBACK CTesIEContainer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (CTesIEContainer*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (self) {
        switch (message) {
        // The window can be closed before its container is deleted. The null handle keeps the
        // destructor from destroying it again and tells WebOpenBrowser to make a new one.
        case WM_DESTROY: self->m_window = nullptr; break;
        case WM_SIZE: self->OnSize(LOWORD(lParam), HIWORD(lParam)); break;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case kBack: if (self->m_site) self->m_site->GoBack(); return 0;
            case kForward: if (self->m_site) self->m_site->GoForward(); return 0;
            case kClose: return 0; // no owner to close in this program
            case kRefresh:
                // A site of kind 1 is refreshed only once m_loaded is set; other kinds are
                // refreshed at any time.
                if (self->m_site && !(self->m_site->GetKind() == 1 && !self->m_loaded)) self->m_site->Refresh();
                return 0;
            case kGo: self->OnGo(); return 0;
            }
            break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CTesIEContainer::OnSize(int width, int height) {
    // A minimised window has no useful client size, so the site keeps its last bounds.
    if (!m_site || IsIconic(m_window)) return;
    const int top = (m_flags & WEB_FLAG_EMBEDDED) ? 0 : kTopLevelSiteTop;
    // Width and height serve as the right and bottom edges: a stand-alone client area of 800 by
    // 600 gives the site 0, 60, 800, 600, which is 540 high.
    RECT r = {0, top, width, height};
    m_site->SetBounds(r, true);
}

// Sends the box's text to the site as typed, without the normalising and the comparison that
// NavigateUrl does.
void CTesIEContainer::OnGo() {
    if (!m_urlBox || !m_site) return;
    char text[2084] = "";
    GetWindowTextA(m_urlBox, text, sizeof text);
    if (text[0]) m_site->Navigate(text, 0);
}

// The address is compared with the URL box's text, and an equal one gives false without
// navigating. Without a box the comparison is against an empty text. m_loaded is cleared before
// these checks, so it is 0 even when nothing is opened.
bool CTesIEContainer::NavigateUrl(const char* url, int wait, int argument) {
    m_loaded = 0;
    char shown[2084] = "";
    if (m_urlBox) GetWindowTextA(m_urlBox, shown, sizeof shown);
    std::string target;
    bool changed = true;
    if (url) {
        changed = strcmp(url, shown) != 0;
        if (m_urlBox) SetWindowTextA(m_urlBox, url);
        target = url;
    } else {
        target = shown;
    }
    if (!changed || target.empty()) return false;
    const std::string normal = WebNormalizeUrl(target.c_str());
    if (!m_site) return false; // no engine to show it
    m_site->Navigate(normal.c_str(), argument);
    // Waiting needs the engine's progress events, which only an engine's site raises.
    return !wait;
}

bool CTesIEContainer::OpenWithProgress(const char* text, size_t length, int wait, int) {
    m_loaded = 0;
    if (!m_site) return false;
    const bool shown = m_site->ShowHtml(text, length);
    return wait ? false : shown;
}

int CTesIEContainer::CapturePage(WebByteBuffer* out, const char* url) {
    // Holds m_capturing at 1 for the whole call and clears it on each return or exception. It
    // refers to the member itself, so the container must outlive the call.
    struct Capturing {
        int& flag;
        explicit Capturing(int& f) : flag(f) { flag = 1; }
        ~Capturing() { flag = 0; }
    } capturing(m_capturing);
    if (!m_site) {
        // TES_NOT_YET_BUILT("CTesIEContainer engine") stand-in: without an engine the page is
        // read as served; a failure or a page over the limit gets the same box as the engine's.
        if (WebFetchPage(url, out) == WEB_FETCH_OK) return 1;
        // A caller that gets 0 here also gets an empty buffer, with nothing to free.
        WebByteBufferFree(out);
        ShowCaptureFailed();
        return 0;
    }
    if (!NavigateUrl(url, 1, 1)) return 0;
    std::string location, name;
    m_site->GetLocation(&location, &name);
    std::string base;
    if (!location.empty()) {
        const size_t slash = location.rfind('/');
        if (slash != std::string::npos && slash > 0 && location[slash - 1] != '/') location.resize(slash);
        base = WebNormalizeUrl(location.c_str());
    }
    if (!m_site->GetPageSource(out)) {
        ShowCaptureFailed();
        return 0;
    }
    if (!base.empty() && base.back() == '/') base.pop_back();
    for (const char* attribute : {"src", "SRC", "HREF", "href", "background", "BACKGROUND", "URL"})
        WebRewriteLinks(out, base.c_str(), attribute);
    return 1;
}

void CTesIEContainer::ShowCaptureFailed() {
    char caption[256] = "";
    if (m_resources) LoadStringA(m_resources, IDS_WEB_FAILED_CAPTION, caption, sizeof caption);
    UtilMessageBox(m_window, m_resources, caption[0] ? caption : nullptr, IDS_WEB_FAILED, MB_ICONSTOP);
}

void CTesIEContainer::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    // The leading :: picks the Windows function; without it the name would mean this method.
    if (m_window) ::MoveWindow(m_window, x, y, width, height, repaint);
    if (m_popup && m_window) m_popup->CentreOver(GetParent(m_window));
}

// Resets what belongs to the shown page. The window, the site and the embedded flag stay, so the
// container can be used again at once.
void CTesIEContainer::ClosePage() {
    delete m_popup;
    m_popup = nullptr;
    m_flags &= ~(WEB_FLAG_HOME_LOADED | WEB_FLAG_CANCELLED);
    m_homeUrl.clear();
}

void CTesIEContainer::SetPageInfo(int statusBitmap, const char* pageName, const char* pagePath,
                                  const TesDateTime* captured) {
    m_statusBitmap = statusBitmap;
    m_pageName = pageName ? pageName : "";
    m_pagePath = pagePath ? pagePath : "";
    // With a null or invalid date the earlier capture date stays, whereas null texts above are
    // stored as empty.
    if (captured && UtilIsValidDate(captured)) m_captureDate = *captured;
}

void CTesIEContainer::CentreOver(HWND window) {
    if (!m_window || !window) return;
    RECT client = {};
    GetClientRect(window, &client);
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    // Takes 80% of the width and 90% of the height: a client area of 1000 by 600 gives 800 by 540,
    // placed at 100, 30.
    const int width = (int)(cw * 0.8), height = (int)(ch * 0.9);
    POINT at = {cw / 2 - width / 2, ch / 2 - height / 2};
    ClientToScreen(window, &at);
    // MoveWindow places a child in its parent's client coordinates and a top-level window in
    // screen coordinates, so only a child's point is converted back.
    if (GetWindowLongA(m_window, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(m_window), &at);
    ::MoveWindow(m_window, at.x, at.y, width, height, TRUE);
}

CTesIEContainer* WebOpenBrowser(HWND parent, HMODULE resources) {
    // The user may have closed the window while the object lived on; such a container is deleted
    // and a new one made.
    if (g_single && !g_single->Window()) {
        delete g_single;
        g_single = nullptr;
    }
    if (!g_single) {
        auto* made = new CTesIEContainer();
        // The parent and resources count only when a container is made. On failure the delete also
        // removes a window that Create left behind, and g_single stays null, so the next call
        // tries again.
        if (!made->Create(parent, nullptr, resources, 0, 0)) {
            delete made;
            return nullptr;
        }
        g_single = made;
    }
    g_single->ClosePage();
    return g_single;
}

// A null container is harmless. After the call the caller's pointer is dead, and the next
// WebOpenBrowser makes a new window if this was the shared one.
void WebReleaseContainer(CTesIEContainer* container) {
    if (g_single == container) g_single = nullptr;
    delete container;
}

std::string WebNormalizeUrl(const char* url) {
    const std::string text = url ? url : "";
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") || StartsWithNoCase(text, "ftp://"))
        return text;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return "http://" + text;
    size_t from = colon + 1;
    if (text.compare(from, 2, "//") == 0) from += 2;
    else if (text.compare(from, 1, "/") == 0) from += 1;
    return "http://" + text.substr(from);
}

namespace {

// A link with its own scheme ("https:", "mailto:", "data:"...), one naming its host ("//host/")
// or a fragment of the page itself means the same wherever the page is kept.
bool WebLinkStandsAlone(const std::string& page, size_t at) {
    if (at >= page.size()) return true;
    if (page[at] == '#' || page.compare(at, 2, "//") == 0) return true;
    // A scheme starts with a letter, so values such as "/x" or "?q=1" are relative.
    if (!isalpha((unsigned char)page[at])) return false;
    size_t p = at + 1;
    while (p < page.size() && (isalnum((unsigned char)page[p]) || page[p] == '+' || page[p] == '-' || page[p] == '.')) ++p;
    // The character that ends the run decides: "mailto:x" stops at the colon and stands alone,
    // "img/a.gif" stops at the slash and is relative.
    return p < page.size() && page[p] == ':';
}

} // namespace

// A plain text search, not a parser: it matches the name's exact case, also inside scripts or
// visible text. Callers therefore pass each spelling they want handled.
void WebRewriteLinks(WebByteBuffer* buffer, const char* base, const char* name) {
    if (!buffer || !buffer->bytes || !name || !*name) return;
    // Works on a copy up to the first zero or the buffer's length, so the buffer needs no closing
    // zero.
    std::string page((const char*)buffer->bytes, strnlen((const char*)buffer->bytes, buffer->length));
    std::string folder = base ? base : "";
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string root = folder;
    const size_t scheme = root.find("//");
    const size_t cut = root.find('/', scheme == std::string::npos ? 0 : scheme + 2);
    if (cut != std::string::npos) root.resize(cut + 1);
    const std::string rootPrefix = root.substr(0, root.size() - 1);
    const size_t nameLength = strlen(name);
    bool changed = false;
    for (size_t at = page.find(name); at != std::string::npos; at = page.find(name, at)) {
        size_t p = at + nameLength;
        const char before = at ? page[at - 1] : 0;
        // The name must follow a blank, "<" or ";", which keeps "data-src" from matching "src".
        // The zero test is needed because strchr also finds the text's closing zero.
        if (!at || !strchr(" \t\n\r<;", before) || before == 0) {
            at = p;
            continue;
        }
        while (p < page.size() && (unsigned char)page[p] < '!') ++p;
        if (p >= page.size() || page[p] != '=') {
            at = p;
            continue;
        }
        ++p;
        while (p < page.size() && ((unsigned char)page[p] < '!' || page[p] == '"')) ++p;
        std::string insert;
        if (!WebLinkStandsAlone(page, p)) insert = page[p] == '/' ? rootPrefix : folder;
        if (!insert.empty()) {
            page.insert(p, insert);
            changed = true;
        }
        // Continues after the inserted text, so a base that contains the attribute's name is not
        // matched in its turn.
        at = p + insert.size();
    }
    if (!changed) return;
    // This frees the old bytes, which is possible because the page is a separate copy. If the
    // allocation fails, the buffer is left empty.
    if (!WebByteBufferInit(buffer, page.size() + 1)) return;
    // The length now counts the closing zero as well.
    memcpy(buffer->bytes, page.c_str(), page.size() + 1);
}
