// Errors: the exception object thrown by pointer, the raiser, scoped traps,
// the per-thread current error and its report, and the library's life cycle.
#pragma once

#include <stdarg.h>
#include "util_base.h"

// UtilRaiseError's arguments by code, in order (every code takes its whole list; an
// argument the raiser does not have is passed as 0 or NULL):
//   1 text · 3, 4, 66 size · 5, 6 failing function name · 18, 19, 21, 24, 68, 104 file,
//   book, key or folder name · 22 system error, file name · 37 function name · 38 library
//   or file name, shell result · 41 string id · 44 access level, level needed (3) ·
//   45 0, 0, 0 · 53 function name, CommDlgExtendedError() · 71, 105–116 OLE result ·
//   77 registry result · 80 size needed · 86 text · 87 name · 135 system error ·
//   129 module (0 = resource library), -1, string id, 0, texts for %1 … ended by NULL.
// Every other code takes none.

#ifdef __cplusplus

// Thrown by pointer. The raised object becomes the thread's current error:
// catch sites borrow it and never delete it; UtilClearError or the next raise frees it.
class TESUTIL_API CTesException {
public:
    CTesException();
    virtual ~CTesException();
    virtual void Throw();                                  // throws this, by pointer
    virtual BOOL HasText() const;                          // the text is not empty
    virtual int GetErrorMessage(char* buf, int size) const; // context text + error text
    virtual void SetErrorInfo(int code, ...);              // sets the code, then SetErrorInfoV
    virtual DWORD GetSystemError() const;                   // the system's error behind this one, 0 if none
    // Fills the text from the raiser's argument list for m_code; a derived class reads
    // its own list. FALSE when the object cannot be filled.
    virtual BOOL SetErrorInfoV(va_list args);

    static void* operator new(size_t size);
    static void operator delete(void* p);

    int m_code;              // error code
    UINT m_style;            // message-box icon flags for the report, 0 = exclamation
    HMODULE m_module;        // module holding the message string
    WORD m_contextId;        // context string id, 0xffff = none
    WORD m_pad;
    UINT m_stringId;         // message string id, 0 = none
    HMODULE m_contextModule; // module of the context string, 0 = resource library
    char m_text[1024];       // zero-terminated
};

// A trap lives on the caller's stack; while it is alive, raising its code only records the error.
struct UtilErrorTrap {
    UtilErrorTrap* prev;
    int code;
    int mode;
    int hits;
};

extern "C" {
#endif

TESUTIL_API int UtilRaiseError(int code, ...);
TESUTIL_API int UtilRaiseErrorV(int code, va_list args);
TESUTIL_API void UtilErrorTrapBegin(struct UtilErrorTrap* trap, int code, int mode);
TESUTIL_API void UtilErrorTrapEnd(struct UtilErrorTrap* trap);
TESUTIL_API int UtilGetErrorCode(void);
#ifdef __cplusplus
TESUTIL_API CTesException* UtilGetError(void);
TESUTIL_API int UtilRaiseErrorObject(CTesException* obj, va_list args, int errorMode);
TESUTIL_API int UtilReportError(HWND owner, CTesException* err, int contextId);
#endif
TESUTIL_API void UtilClearError(void);
TESUTIL_API BOOL UtilIsErrorPending(void);
TESUTIL_API void UtilSetErrorContext(HMODULE module, UINT stringId);
TESUTIL_API int UtilGetErrorMode(void);
TESUTIL_API LONG WINAPI UtilUnhandledExceptionFilter(EXCEPTION_POINTERS* info);

TESUTIL_API BOOL UtilErrorInit(void);
TESUTIL_API void UtilErrorTerm(void);
TESUTIL_API void* UtilAllocObject(size_t size);
TESUTIL_API void UtilFreeObject(void* p);

#ifdef __cplusplus
}

// Scope guard over UtilErrorTrapBegin/End for C++ callers.
class UtilTrap {
public:
    explicit UtilTrap(int code, int mode = 3) { UtilErrorTrapBegin(&m_trap, code, mode); }
    ~UtilTrap() { UtilErrorTrapEnd(&m_trap); }
    UtilTrap(const UtilTrap&) = delete;
    UtilTrap& operator=(const UtilTrap&) = delete;
    int Hits() const { return m_trap.hits; }
private:
    UtilErrorTrap m_trap;
};
#endif
