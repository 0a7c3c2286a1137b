// The browser container: one window class that shows web pages, either standing alone as the
// program's single browser window or embedded in another window. It talks to a browser
// engine only through the site interface; where no engine is available the container still
// makes its window, has no site, and every page operation answers that nothing was shown.
#pragma once

#include <windows.h>

#include <string>

#include "tsutil.h"

// A byte buffer of the C heap that a page's text is captured into; its owner frees it.
struct WebByteBuffer {
    BYTE* bytes = nullptr;
    size_t length = 0;
};
// Frees any earlier memory and allocates size bytes; false when refused.
bool WebByteBufferInit(WebByteBuffer* buffer, size_t size);
void WebByteBufferFree(WebByteBuffer* buffer);

// The operations a hosted browser engine offers the container, in slot order; the base does
// what an engine that lacks one does.
class CTesBrowserSite {
public:
    virtual ~CTesBrowserSite() = default;
    virtual void Reserved1() {}
    virtual bool Create(const char* className, DWORD style, const RECT& rect, HWND parent, int id);
    // 1 the system's browser control, 2 the alternative one.
    virtual int GetKind() { return 0; }
    virtual int NavigateWide(const wchar_t* url);
    virtual void Navigate(const char*, int) {}
    virtual bool ShowHtml(const char*, size_t) { return false; }
    virtual bool GetPageSource(WebByteBuffer*) { return false; }
    virtual void GoBack() {}
    virtual void GoForward() {}
    virtual void Stop() {}
    virtual void Refresh() {}
    virtual void SetBounds(const RECT&, bool) {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void PrintPage(HDC, const RECT&, int) {}
    virtual int CountPages(HDC, const RECT&) { return 0; }
    virtual int CountFrames() { return 0; }
    virtual void SelectFrame(int) {}
    virtual void SetProxy(const char*, int, const char*) {}
    virtual void FillForm(const char* const*, const char* const*) {}
    virtual void GetLocation(std::string* url, std::string* name) {
        if (url) url->clear();
        if (name) name->clear();
    }
    virtual void BeforeNavigate(const char*) {}
    virtual const char* GetTempFile() { return nullptr; }
};

// Makes the site of an engine kind for a container's window; null when there is none. Tests
// set one to stand an engine in; answers the maker it replaces.
typedef CTesBrowserSite* (*WebSiteMaker)(int kind, HWND window, const RECT& rect);
WebSiteMaker WebSetSiteMaker(WebSiteMaker maker);

#define WEB_CONTAINER_CLASS "TessarineWebBrowserContainer"
#define WEB_CONTAINER_ID 500

// Flag bits of a container.
enum : DWORD {
    WEB_FLAG_EMBEDDED = 1u << 0,
    WEB_FLAG_HOME_LOADED = 1u << 1,
    WEB_FLAG_CANCELLED = 1u << 2,
};

class CTesIEContainer {
public:
    // Made and created in one step: a child of parent (style 0: a visible child) or, without
    // a parent, a top-level window. siteKind 0 the system control, else the alternative one;
    // 1 the system control only; 2 the alternative only.
    CTesIEContainer(HWND parent, HMODULE resources, DWORD style, int autoFill, int siteKind);
    // Not created yet (the single browser window is made this way, then created).
    CTesIEContainer();
    virtual ~CTesIEContainer();
    CTesIEContainer(const CTesIEContainer&) = delete;
    CTesIEContainer& operator=(const CTesIEContainer&) = delete;

    // 1 when the window, the site and (top-level only) every child came up, else 0.
    int Create(HWND parent, HMODULE application, HMODULE resources, DWORD style, int siteKind);
    // Starts showing the address (none: the URL box's text); with wait, waits for the page.
    bool NavigateUrl(const char* url, int wait, int argument);
    bool OpenWithProgress(const char* text, size_t length, int wait, int mode);
    int CapturePage(WebByteBuffer* out, const char* url);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint);
    void ClosePage();
    void SetPageInfo(int statusBitmap, const char* pageName, const char* pagePath, const TesDateTime* captured);
    void CentreOver(HWND window);

    HWND Window() const { return m_window; }
    CTesBrowserSite* Site() const { return m_site; }
    DWORD Flags() const { return m_flags; }
    const std::string& HomeUrl() const { return m_homeUrl; }
    const std::string& PageName() const { return m_pageName; }
    const std::string& PagePath() const { return m_pagePath; }
    int StatusBitmap() const { return m_statusBitmap; }
    const TesDateTime& CaptureDate() const { return m_captureDate; }
    bool Loaded() const { return m_loaded != 0; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSize(int width, int height);
    void OnGo();
    void ShowCaptureFailed();

    HWND m_window = nullptr;
    HWND m_urlBox = nullptr;
    CTesBrowserSite* m_site = nullptr;
    DWORD m_flags = 0;
    CTesIEContainer* m_popup = nullptr;
    std::string m_homeUrl;
    std::string m_currentUrl;
    int m_statusBitmap = 0;
    std::string m_pageName;
    std::string m_pagePath;
    TesDateTime m_captureDate = {};
    HMODULE m_resources = nullptr;
    char* m_pendingUrl = nullptr;
    int m_autoFill = 1;
    int m_capturing = 0;
    int m_loaded = 1;
};

// The program's single browser window, made (or made again when its window was closed) on
// first use, its page closed; null when it cannot be made.
CTesIEContainer* WebOpenBrowser(HWND parent, HMODULE resources);
// Forgets the single browser window when it is this one, then deletes the container.
void WebReleaseContainer(CTesIEContainer* container);
// An address the container navigates to: http, https and ftp addresses unchanged, any other
// scheme replaced by http (a-host/page gives http://a-host/page).
std::string WebNormalizeUrl(const char* url);
// Makes the values of the attribute name (case as given) absolute against the base address:
// "/x" against the base's root, "http://" and "javascript:" values left alone, any other
// value against the base's folder.
void WebRewriteLinks(WebByteBuffer* buffer, const char* base, const char* name);

// Stand-in capture while no engine is built in: the page read over WinINet (redirects
// followed, no script run), its src, href and background links made absolute against its
// <base> or the address it came from; the buffer holds the text and its zero.
enum { WEB_FETCH_OK = 0, WEB_FETCH_FAILED = 1, WEB_FETCH_TOO_LARGE = 2 };
const size_t WEB_CAPTURE_LIMIT = 16u * 1024u * 1024u;
int WebFetchPage(const char* url, WebByteBuffer* out);
// The folder links are made absolute against: the address up to its last slash (a bare host
// stays whole), without a closing slash.
std::string WebFolderOfAddress(const std::string& address);
