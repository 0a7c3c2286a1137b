// The widget library's allocator, context, text and the life cycle every library object
// shares: initialise, shut down, destroy, terminate, and its site forgotten.
#include "mrv.h"
#include "mrv_private.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {
std::mutex g_lock;
std::set<void*>* g_blocks = nullptr;  // live blocks; a set so that a double free is caught
long g_allocated = 0, g_freed = 0, g_refused = 0;  // over the process's life, for its closing account
MrvTraceProc g_trace = nullptr;

int Trace(const char* call, const void* object, size_t size = 0) { return g_trace ? g_trace(call, object, size) : 1; }
}  // namespace

int MrvTraceCall(const char* call, const void* object, size_t size) { return Trace(call, object, size); }

struct MrvContext {
    bool oleStarted;
};

MRV_C void* MrvAlloc(size_t size) {
    if (!Trace("MrvAlloc", nullptr, size)) return nullptr;
    void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
    if (!block) return nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_blocks) g_blocks = new std::set<void*>;
        g_blocks->insert(block);
        ++g_allocated;
    }
    Trace("MrvAllocated", block, size);
    return block;
}

MRV_C void MrvFree(void* block) {
    if (!block) return;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!g_blocks || !g_blocks->erase(block)) {
            ++g_refused;
            // Freeing what was never ours (or twice) would corrupt the heap: refuse, and say so.
            char text[80];
            snprintf(text, sizeof text, "VARAVE22: MrvFree of an unknown block %p\n", block);
            OutputDebugStringA(text);
            Trace("MrvFree refused", block);
            return;
        }
        ++g_freed;
    }
    Trace("MrvFree", block);
    HeapFree(GetProcessHeap(), 0, block);
}

MRV_C long MrvLiveBlocks(void) {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_blocks ? (long)g_blocks->size() : 0;
}

MRV_C MrvTraceProc MrvSetTraceHook(MrvTraceProc hook) {
    MrvTraceProc old = g_trace;
    g_trace = hook;
    return old;
}

MRV_C MrvContext* MrvCreateContext(void) {
    HRESULT hr = OleInitialize(nullptr);
    if (FAILED(hr)) return nullptr;
    auto* context = static_cast<MrvContext*>(MrvAlloc(sizeof(MrvContext)));
    if (!context) {
        OleUninitialize();
        return nullptr;
    }
    context->oleStarted = true;
    return context;
}

MRV_C void MrvDestroyContext(MrvContext* context) {
    if (!context) return;
    if (context->oleStarted) OleUninitialize();
    MrvFree(context);
    // The closing account, for a debugger watching for leaks and double frees.
    char text[120];
    {
        std::lock_guard<std::mutex> hold(g_lock);
        snprintf(text, sizeof text, "VARAVE22: %ld blocks allocated, %ld freed, %ld refused, %ld live\n", g_allocated,
                 g_freed, g_refused, g_blocks ? (long)g_blocks->size() : 0L);
    }
    OutputDebugStringA(text);
}

// ---- CMrvString

bool CMrvString::Assign(const char* text) {
    Empty();
    if (!text) return true;
    size_t n = strlen(text) + 1;
    m_text = static_cast<char*>(MrvAlloc(n));
    if (!m_text) return false;
    memcpy(m_text, text, n);
    return true;
}

bool CMrvString::Copy(const wchar_t* text) {
    Empty();
    if (!text) return true;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    m_text = static_cast<char*>(MrvAlloc((size_t)n));
    if (!m_text) return false;
    WideCharToMultiByte(CP_ACP, 0, text, -1, m_text, n, nullptr, nullptr);
    return true;
}

void CMrvString::Empty() {
    MrvFree(m_text);
    m_text = nullptr;
}

// ---- life cycle

void CMrvHandlerSet::Destroy(int deleting) {
    Trace("Destroy", this, (size_t)deleting);
    if (!m_destroyed) {
        m_destroyed = true;
        OnDestroy();
    }
    if (deleting) {
        Term();
        this->~CMrvHandlerSet();
        MrvFree(this);
    }
}

void CMrvHandlerSet::Term() {
    Trace("Term", this);
    if (m_termed) return;
    m_termed = true;
    OnTerm();
}

void CMrvObjectSite::Term() {
    // The site is the object's second base: report the object's own address.
    Trace("SiteTerm", static_cast<CMrvObject*>(this));
    m_window = nullptr;
    m_context = nullptr;
}

CMrvObject::CMrvObject(MrvContext* context, HWND window) {
    m_context = context;
    m_window = window;
}

HRESULT CMrvObject::Initialize(int flags) {
    Trace("Initialize", this, (size_t)flags);
    if (!m_context) return E_UNEXPECTED;
    HRESULT hr = OnInitialize(flags);
    if (SUCCEEDED(hr)) m_initialized = true;
    return hr;
}

void CMrvObject::Shutdown(int final) {
    Trace("Shutdown", this, (size_t)final);
    OnShutdown(final);
    m_initialized = false;
}
