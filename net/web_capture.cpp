// Capturing a page without a browser engine: the page is read over WinINet as the server
// sends it (redirects followed, nothing run), so a captured page is its markup with its links
// made absolute against the address it finally came from, or against its own <base>.
#include "web_container.h"

#include <wininet.h>

#include <string.h>

namespace {

// WinINet is loaded when a page is first captured, not with the program: a start that never
// captures never pays for the library.
struct InternetCalls {
    HINTERNET(WINAPI* open)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
    HINTERNET(WINAPI* openUrl)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
    BOOL(WINAPI* queryInfo)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
    BOOL(WINAPI* readFile)(HINTERNET, LPVOID, DWORD, LPDWORD);
    BOOL(WINAPI* queryOption)(HINTERNET, DWORD, LPVOID, LPDWORD);
    BOOL(WINAPI* close)(HINTERNET);
};

template <typename Proc>
bool Find(HMODULE library, const char* name, Proc* out) {
    *out = (Proc)(void*)GetProcAddress(library, name);
    return *out != nullptr;
}

// The calls, or none when the library cannot be loaded; kept for the process once loaded.
const InternetCalls* Internet() {
    static InternetCalls calls;
    static bool loaded = false;
    if (loaded) return &calls;
    HMODULE library = LoadLibraryA("wininet.dll");
    if (!library) return nullptr;
    if (!Find(library, "InternetOpenA", &calls.open) || !Find(library, "InternetOpenUrlA", &calls.openUrl) ||
        !Find(library, "HttpQueryInfoA", &calls.queryInfo) || !Find(library, "InternetReadFile", &calls.readFile) ||
        !Find(library, "InternetQueryOptionA", &calls.queryOption) ||
        !Find(library, "InternetCloseHandle", &calls.close)) {
        FreeLibrary(library);
        return nullptr;
    }
    loaded = true;
    return &calls;
}

struct InternetHandle {
    const InternetCalls* calls;
    HINTERNET handle;
    InternetHandle(const InternetCalls* c, HINTERNET h) : calls(c), handle(h) {}
    ~InternetHandle() {
        if (handle) calls->close(handle);
    }
};

bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix) {
    const size_t n = strlen(prefix);
    return text.size() >= at + n && _strnicmp(text.c_str() + at, prefix, n) == 0;
}

// The href of the page's first <base> tag, or nothing.
std::string BaseOfPage(const std::string& page) {
    for (size_t at = 0; (at = page.find('<', at)) != std::string::npos; ++at) {
        if (!StartsWithNoCase(page, at + 1, "base") || at + 5 >= page.size() ||
            !strchr(" \t\r\n/>", page[at + 5]))
            continue;
        const size_t end = page.find('>', at);
        for (size_t p = at + 5; p + 4 < end && end != std::string::npos; ++p) {
            if (!StartsWithNoCase(page, p, "href") || !strchr(" \t\r\n", page[p - 1])) continue;
            size_t v = p + 4;
            while (v < end && strchr(" \t\r\n", page[v])) ++v;
            if (v >= end || page[v] != '=') continue;
            ++v;
            while (v < end && strchr(" \t\r\n", page[v])) ++v;
            const char quote = (page[v] == '"' || page[v] == '\'') ? page[v++] : 0;
            size_t stop = v;
            while (stop < end && (quote ? page[stop] != quote : !strchr(" \t\r\n", page[stop]))) ++stop;
            return page.substr(v, stop - v);
        }
        return std::string();
    }
    return std::string();
}

} // namespace

std::string WebFolderOfAddress(const std::string& address) {
    std::string folder = address;
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && folder[slash - 1] != '/') folder.resize(slash);
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

int WebFetchPage(const char* url, WebByteBuffer* out) {
    WebByteBufferFree(out);
    const InternetCalls* net = Internet();
    if (!net) return WEB_FETCH_FAILED;
    InternetHandle session(net, net->open("Tessarine", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.handle) return WEB_FETCH_FAILED;
    const std::string address = WebNormalizeUrl(url);
    InternetHandle request(net, net->openUrl(session.handle, address.c_str(), nullptr, 0,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request.handle) return WEB_FETCH_FAILED;
    DWORD status = 0, size = sizeof status;
    if (net->queryInfo(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
        status >= 400)
        return WEB_FETCH_FAILED;
    std::string page;
    char chunk[16384];
    for (;;) {
        DWORD read = 0;
        if (!net->readFile(request.handle, chunk, sizeof chunk, &read)) return WEB_FETCH_FAILED;
        if (read == 0) break;
        if (page.size() + read > WEB_CAPTURE_LIMIT) return WEB_FETCH_TOO_LARGE;
        page.append(chunk, read);
    }
    // Where the page finally came from, after any redirects.
    char finalUrl[INTERNET_MAX_URL_LENGTH] = "";
    DWORD finalSize = sizeof finalUrl;
    std::string location = address;
    if (net->queryOption(request.handle, INTERNET_OPTION_URL, finalUrl, &finalSize) && finalUrl[0])
        location = finalUrl;
    std::string base = BaseOfPage(page);
    base = WebFolderOfAddress(base.empty() ? location : base);
    if (!WebByteBufferInit(out, page.size() + 1)) return WEB_FETCH_FAILED;
    memcpy(out->bytes, page.c_str(), page.size() + 1);
    for (const char* attribute : {"src", "SRC", "HREF", "href", "background", "BACKGROUND"})
        WebRewriteLinks(out, base.c_str(), attribute);
    return WEB_FETCH_OK;
}
