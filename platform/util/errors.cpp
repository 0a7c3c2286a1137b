// The error raiser: builds the exception object for a code and its arguments,
// records it as the thread's current error and throws it unless a trap catches the code.
#include "tsutil.h"
#include "util_private.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <new>

namespace {

// Arguments each code takes, in raise order: s text, d int, u unsigned, x hex.
struct ErrorTextRow {
    int code;
    const char* args;
    const char* format;
};

const ErrorTextRow kErrorTexts[] = {
    { 1,   "s",  "An unexpected error occurred. %s" },
    { 3,   "u",  "Not enough memory: a block of %u bytes could not be allocated." },
    { 4,   "u",  "Not enough memory: a global block of %u bytes could not be allocated." },
    { 5,   "s",  "A system operation failed (%s)." },
    { 6,   "s",  "A drawing operation failed (%s)." },
    { 10,  "",   "The entry is in use or was changed elsewhere." },
    { 13,  "",   "The operation was cancelled." },
    { 17,  "",   "The clipboard cannot be opened." },
    { 18,  "s",  "The file %s cannot be opened." },
    { 19,  "s",  "The book %s has a section without its section record." },
    { 21,  "s",  "The file %s cannot be created, opened or read." },
    { 22,  "us", "A temporary file cannot be created (error %u): %s" },
    { 23,  "",   "A file position cannot be set." },
    { 24,  "s",  "Cannot read %s." },
    { 25,  "",   "Not all data could be written." },
    { 37,  "s",  "A system resource could not be released or created (%s)." },
    { 38,  "s",  "The library %s cannot be loaded." },
    { 41,  "u",  "The text %u is missing from the resource library." },
    { 44,  "dd", "This entry or book cannot be changed (access level %d of %d)." },
    { 53,  "sx", "A common dialog failed (%s, error %x)." },
    { 68,  "s",  "The file name %s is not valid." },
    { 69,  "",   "A list was used the wrong way." },
    { 77,  "d",  "A registry value cannot be written (result %d)." },
    { 78,  "",   "No printer is available, or printing could not start." },
    { 80,  "u",  "A buffer is too small; %u bytes are needed." },
    { 86,  "s",  "%s" },
    { 87,  "s",  "The name %s is already in use." },
    { 104, "s",  "The backup folder %s is the same as the data folder." },
    { 126, "",   "A print job is already running." },
    { 133, "",   "The system version cannot be read." },
    { 135, "u",  "A file cannot be moved (error %u)." },
};

const ErrorTextRow* FindErrorText(int code) {
    for (const ErrorTextRow& row : kErrorTexts)
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace

// Formats the text of an error from its code's argument list into out.
void UtilBuildErrorText(int code, va_list args, char* out, int size) {
    const ErrorTextRow* row = FindErrorText(code);
    if (!row) {
        snprintf(out, size, "Error %d.", code);
        return;
    }
    // Collect the arguments by kind first so the format sees them in order.
    const char* texts[4] = {"", "", "", ""};
    unsigned nums[4] = {0, 0, 0, 0};
    int n = 0;
    for (const char* k = row->args; *k && n < 4; ++k, ++n) {
        if (*k == 's') {
            const char* s = va_arg(args, const char*);
            texts[n] = s ? s : "";
        } else {
            nums[n] = va_arg(args, unsigned);
        }
    }
    // Each row's format has one conversion per argument; pass them positionally.
    switch (strlen(row->args)) {
    case 0: snprintf(out, size, "%s", row->format); break;
    case 1:
        if (row->args[0] == 's') snprintf(out, size, row->format, texts[0]);
        else snprintf(out, size, row->format, nums[0]);
        break;
    case 2:
        if (!strcmp(row->args, "us")) snprintf(out, size, row->format, nums[0], texts[1]);
        else if (!strcmp(row->args, "sx")) snprintf(out, size, row->format, texts[0], nums[1]);
        else snprintf(out, size, row->format, nums[0], nums[1]);
        break;
    default: snprintf(out, size, "Error %d.", code); break;
    }
}

// ---- the exception object ----

CTesException::CTesException()
    : m_code(0), m_style(0), m_module(nullptr), m_contextId(0xffff), m_pad(0),
      m_stringId(0), m_contextModule(nullptr) {
    m_text[0] = 0;
}

CTesException::~CTesException() {}

void CTesException::Throw() { throw this; }

BOOL CTesException::HasText() const { return m_text[0] != 0; }

int CTesException::GetErrorMessage(char* buf, int size) const {
    if (!buf || size <= 0) return 0;
    char context[512] = "";
    if (m_contextId != 0xffff) {
        HMODULE module = m_contextModule ? m_contextModule : UtilGetResourceModuleIfLoaded();
        if (!module || LoadStringA(module, m_contextId, context, sizeof context) <= 0) context[0] = 0;
    }
    int n = context[0] ? snprintf(buf, size, "%s\n\n%s", context, m_text) : snprintf(buf, size, "%s", m_text);
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}

void CTesException::SetErrorInfo(int code, ...) {
    va_list args;
    va_start(args, code);
    m_code = code;
    UtilBuildErrorText(code, args, m_text, sizeof m_text);
    va_end(args);
}

int CTesException::Reserved() const { return 0; }

void* CTesException::operator new(size_t size) {
    void* p = UtilAllocObject(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void CTesException::operator delete(void* p) { UtilFreeObject(p); }

#ifndef _WIN64
static_assert(sizeof(CTesException) == 1052, "the exception object keeps its 1052-byte layout");
#endif

// ---- per-thread error state ----

namespace {

struct ErrorState {
    CTesException* current = nullptr;
    bool pending = false;
    UtilErrorTrap* traps = nullptr;
};

thread_local ErrorState t_error;

bool TrapCatches(int code) {
    for (UtilErrorTrap* t = t_error.traps; t; t = t->prev)
        if (t->code == code) {
            ++t->hits;
            return true;
        }
    return false;
}

void SetCurrent(CTesException* ex) {
    if (t_error.current && t_error.current != ex) delete t_error.current;
    t_error.current = ex;
    t_error.pending = true;
}

}  // namespace

extern "C" {

void* UtilAllocObject(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }

void UtilFreeObject(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

int UtilRaiseErrorV(int code, va_list args) {
    CTesException* ex = new CTesException();
    ex->m_code = code;
    UtilBuildErrorText(code, args, ex->m_text, sizeof ex->m_text);
    SetCurrent(ex);
    if (TrapCatches(code)) return 0;
    throw ex;
}

int UtilRaiseError(int code, ...) {
    va_list args;
    va_start(args, code);
    // UtilRaiseErrorV throws past va_end; va_end is a no-op on this target.
    int r = UtilRaiseErrorV(code, args);
    va_end(args);
    return r;
}

int UtilRaiseErrorObject(CTesException* obj, va_list args, int errorMode) {
    (void)args;
    (void)errorMode;
    if (!obj) return 0;
    SetCurrent(obj);
    if (TrapCatches(obj->m_code)) return 1;
    obj->Throw();
    return 0;
}

void UtilErrorTrapBegin(UtilErrorTrap* trap, int code, int mode) {
    trap->code = code;
    trap->mode = mode;
    trap->hits = 0;
    trap->prev = t_error.traps;
    t_error.traps = trap;
}

void UtilErrorTrapEnd(UtilErrorTrap* trap) {
    // Traps end in the reverse order they began; unlink wherever it stands so a
    // missed end cannot leave a dangling record on the chain.
    for (UtilErrorTrap** p = &t_error.traps; *p; p = &(*p)->prev)
        if (*p == trap) {
            *p = trap->prev;
            return;
        }
}

int UtilGetErrorCode(void) { return t_error.pending && t_error.current ? t_error.current->m_code : 0; }

CTesException* UtilGetError(void) { return t_error.pending ? t_error.current : nullptr; }

void UtilClearError(void) {
    delete t_error.current;
    t_error.current = nullptr;
    t_error.pending = false;
}

BOOL UtilIsErrorPending(void) { return t_error.pending; }

void UtilSetErrorContext(HMODULE module, UINT stringId) {
    if (!t_error.current) return;
    t_error.current->m_contextModule = module;
    t_error.current->m_contextId = (WORD)stringId;
}

int UtilGetErrorMode(void) { return t_error.traps ? t_error.traps->mode : 0; }

int UtilReportError(HWND owner, CTesException* err, int contextId) {
    if (!err) err = UtilGetError();
    if (!err) return 0;
    if (contextId != -1) {
        err->m_contextId = (WORD)contextId;
        err->m_contextModule = nullptr;
    }
    char text[1600];
    err->GetErrorMessage(text, sizeof text);
    char caption[128] = "Tessarine";
    HMODULE res = UtilGetResourceModuleIfLoaded();
    if (res) LoadStringA(res, 1, caption, sizeof caption);
    UINT icon = err->m_style ? err->m_style : MB_ICONEXCLAMATION;
    return UtilShowMessage(owner, text, caption, MB_OK | icon);
}

LONG WINAPI UtilUnhandledExceptionFilter(EXCEPTION_POINTERS* info) {
    char text[1200];
    CTesException* err = UtilGetError();
    if (err) err->GetErrorMessage(text, sizeof text);
    else snprintf(text, sizeof text, "The program stopped unexpectedly (exception %08lx).",
                  info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0UL);
    UtilShowMessage(nullptr, text, "Tessarine", MB_OK | MB_ICONSTOP);
    return EXCEPTION_EXECUTE_HANDLER;
}

BOOL UtilErrorInit(void) {
    t_error = ErrorState();
    return TRUE;
}

void UtilErrorTerm(void) { UtilClearError(); }

}  // extern "C"
