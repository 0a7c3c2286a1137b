// The error raiser: builds the exception object for a code and its arguments,
// records it as the thread's current error and throws it unless a trap catches the code.
#include "tsutil.h"
#include "util_private.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <new>

namespace {

// The arguments of each code, in raise order: s text (a value below 0x10000 is shown as
// a number, since some callers pass a system result where others pass a name), d int,
// u unsigned, x hex, - a word that is taken and not shown. Every code takes its whole
// list; an argument the raiser does not have is passed as 0 or NULL, and then the
// short text (when the row has one) is used.
struct ErrorTextRow {
    // Each number has one row here. 129 has none, because UtilFillError handles it before the
    // table is searched.
    int code;
    const char* args;
    const char* text;       // %1 … are the arguments
    const char* shortText;  // when the first argument is 0, NULL or empty; NULL = use text
};

// A row's letters and its inserts must agree. A bare %1 is formatted as text, so its argument is
// read as a char pointer; a number needs a form such as %1!u!. A row can have at most four
// letters, the size of the arrays in UtilFillError.
const ErrorTextRow kErrorTexts[] = {
    { 1,   "s",   "An unexpected error occurred. %1", nullptr },
    { 2,   "",    "The book cannot carry out this operation.", nullptr },
    { 3,   "u",   "Not enough memory: a block of %1!u! bytes could not be allocated.", "Not enough memory." },
    { 4,   "u",   "Not enough memory: a global block of %1!u! bytes could not be allocated.", "Not enough memory." },
    { 5,   "s",   "A system operation failed (%1).", "A system operation failed." },
    { 6,   "s",   "A drawing operation failed (%1).", "A drawing operation failed." },
    { 10,  "",    "The entry is in use or was changed elsewhere.", nullptr },
    { 13,  "",    "The operation was cancelled.", nullptr },
    { 17,  "",    "The clipboard cannot be opened.", nullptr },
    { 18,  "s",   "The file %1 cannot be opened.", "The file cannot be opened." },
    { 19,  "s",   "The book %1 has a section without its section record.", nullptr },
    { 21,  "s",   "A file cannot be created, opened or read (%1).", "A file cannot be created, opened or read." },
    { 22,  "us",  "A temporary file cannot be created (error %1!u!): %2", nullptr },
    { 23,  "",    "A file position cannot be set.", nullptr },
    { 24,  "s",   "Cannot read %1.", "Data cannot be read." },
    { 25,  "",    "Not all data could be written.", nullptr },
    { 37,  "s",   "A system resource could not be released or created (%1).",
                  "A system resource could not be released or created." },
    { 38,  "s-",  "The library or file %1 cannot be loaded or opened.", "A library cannot be loaded." },
    { 41,  "u",   "The text %1!u! is missing from the resource library.", nullptr },
    { 44,  "dd",  "This cannot be changed: the access level is %1!d! and %2!d! is needed.", nullptr },
    { 45,  "x--", "The book is not in the expected form or format (format %1!x!).",
                  "The book is not in the expected form or format." },
    { 53,  "sx",  "A common dialog failed (%1, error %2!x!).", nullptr },
    { 54,  "",    "The book file cannot be opened by its name.", nullptr },
    { 66,  "u",   "Not enough memory: a table of %1!u! bytes could not be grown.", "Not enough memory." },
    { 68,  "s",   "The file name %1 is not valid.", "The file name is not valid." },
    { 69,  "",    "A list was used the wrong way.", nullptr },
    { 71,  "x",   "The data to drag cannot be prepared (result %1!x!).", "The data to drag cannot be prepared." },
    { 72,  "",    "This person is already an attendee.", nullptr },
    { 77,  "d",   "A registry value cannot be written (result %1!d!).", nullptr },
    { 78,  "",    "No printer is available, or printing could not start.", nullptr },
    { 80,  "u",   "A buffer is too small; %1!u! bytes are needed.", nullptr },
    { 83,  "",    "The link cannot be made.", nullptr },
    { 84,  "",    "These entries are already linked.", nullptr },
    { 85,  "",    "The entry is no longer available.", nullptr },
    { 86,  "s",   "%1", nullptr },
    { 87,  "s",   "The name %1 is already in use.", nullptr },
    { 88,  "",    "The book cannot carry out this operation.", nullptr },
    { 89,  "",    "The book is in use elsewhere.", nullptr },
    { 90,  "",    "A name or path is not valid.", nullptr },
    { 93,  "",    "The home folder of the clipping tool is not set.", nullptr },
    { 95,  "",    "A database operation failed.", nullptr },
    { 96,  "",    "The linked text file is larger than 30000 bytes.", nullptr },
    { 99,  "",    "A table or record cannot be found.", nullptr },
    { 102, "",    "The book file cannot be opened at the moment.", nullptr },
    { 104, "s",   "The backup folder %1 is the same as the data folder.", nullptr },
    { 105, "x",   "The object cannot be inserted (result %1!x!).", "The object cannot be inserted." },
    { 106, "x",   "Paste Special failed (result %1!x!).", "Paste Special failed." },
    { 108, "x",   "The list of links cannot be read (result %1!x!).", "The list of links cannot be read." },
    { 109, "x",   "The links cannot be updated (result %1!x!).", "The links cannot be updated." },
    { 110, "x",   "The linked object cannot be opened (result %1!x!).", "The linked object cannot be opened." },
    { 111, "x",   "The links cannot be shown (result %1!x!).", "The links cannot be shown." },
    { 112, "x",   "The embedded object cannot be opened (result %1!x!).", "The embedded object cannot be opened." },
    { 113, "x",   "The objects cannot be loaded (result %1!x!).", "The objects cannot be loaded." },
    { 114, "x",   "Embedded objects cannot be set up (result %1!x!).", "Embedded objects cannot be set up." },
    { 115, "x",   "The link cannot be cancelled (result %1!x!).", "The link cannot be cancelled." },
    { 116, "x",   "The objects cannot be saved (result %1!x!).", "The objects cannot be saved." },
    { 118, "",    "A file cannot be created or opened.", nullptr },
    { 122, "",    "Some links were reported but cannot be found.", nullptr },
    { 123, "",    "The left page cannot be built.", nullptr },
    { 126, "",    "A print job is already running.", nullptr },
    { 127, "",    "The position of the entry is not available.", nullptr },
    { 128, "",    "The book's language cannot be shown with this system's code page.", nullptr },
    { 133, "",    "The system version cannot be read.", nullptr },
    { 134, "",    "The internet connection failed.", nullptr },
    { 135, "u",   "A file cannot be moved (error %1!u!).", nullptr },
};

// A plain scan from the top, so the rows need no order; if a code stood twice, the first row would
// win.
const ErrorTextRow* FindErrorText(int code) {
    for (const ErrorTextRow& row : kErrorTexts)
        if (row.code == code) return &row;
    return nullptr;
}

// An empty last insert leaves the blank before it: code 1 raised with "" gives "An unexpected
// error occurred. ", and the final blank is cut here.
void TrimTrailingBlanks(char* text) {
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
}

// Code 129 carries its own message: (module or 0 for the resource library, -1, string
// id, 0, texts for %1 … ended by NULL).
const int kResourceMessageCode = 129;
const int kMaxMessageTexts = 8;

// The va_arg calls must follow the raiser's argument order exactly. The two int values are not
// used, but they have to be taken so that the next read starts at the right argument.
void FillResourceMessage(CTesException* ex, va_list args) {
    HMODULE module = va_arg(args, HMODULE);
    (void)va_arg(args, int);
    UINT id = va_arg(args, UINT);
    (void)va_arg(args, int);
    UtilFormatArg texts[kMaxMessageTexts] = {};
    int count = 0;
    // Stops at the NULL or after eight texts, whichever comes first. With eight texts the closing
    // NULL is not read, and further texts are ignored.
    while (count < kMaxMessageTexts) {
        const char* t = va_arg(args, const char*);
        if (!t) break;
        texts[count].kind = 'w';
        texts[count++].word = (uintptr_t)t;
    }
    if (!module) module = UtilGetResourceModule();
    // Stored before the string is loaded, so the object tells which message was asked for even
    // when the load fails.
    ex->m_module = module;
    ex->m_stringId = id;
    char format[512];
    // LoadStringA answers 0 when the string does not exist; the text then names the id, so the
    // error still has something to show.
    if (!module || LoadStringA(module, id, format, sizeof format) <= 0) {
        snprintf(ex->m_text, sizeof ex->m_text, "The message %u is missing from the resource library.", id);
        return;
    }
    // The texts go in as values and are not scanned for inserts, so a % inside a file name stays
    // as it is. An insert numbered above count comes out empty.
    UtilFormatArgs(ex->m_text, sizeof ex->m_text, format, texts, count);
}

}  // namespace

// Fills the code and text of an error from its code's argument list.
void UtilFillError(CTesException* ex, int code, va_list args) {
    // Set first, so an unknown code is still kept in the object, where UtilGetErrorCode can read
    // it.
    ex->m_code = code;
    if (code == kResourceMessageCode) {
        FillResourceMessage(ex, args);
        return;
    }
    const ErrorTextRow* row = FindErrorText(code);
    // Without a row the types of the arguments are unknown, so none is read.
    if (!row) {
        snprintf(ex->m_text, sizeof ex->m_text, "Error %d.", code);
        return;
    }
    UtilFormatArg values[4] = {};
    // Holds the digits of small values passed in place of text. values points into it, so it must
    // live until UtilFormatArgs has run.
    char numbers[4][16];
    int count = 0;
    for (const char* k = row->args; *k && count < 4; ++k, ++count) {
        values[count].kind = 'w';
        if (*k == 's') {
            const char* s = va_arg(args, const char*);
            // A small non-zero value is no pointer and must not be read as a string: 5 becomes the
            // text "5". NULL is left alone, so the test below sees it as missing.
            if (s && IS_INTRESOURCE(s)) {
                snprintf(numbers[count], sizeof numbers[count], "%u", (unsigned)(uintptr_t)s);
                s = numbers[count];
            }
            values[count].word = (uintptr_t)s;
        } else {
            // The d, u, x and - letters all take one unsigned word. A negative d survives this: -1
            // is held as 0xFFFFFFFF, and the formatter casts it back to int for %1!d!.
            values[count].word = (uintptr_t)va_arg(args, unsigned);
        }
    }
    // Only the first argument decides. Code 3 raised with 0 gives "Not enough memory."; with 4096
    // it gives the long text with the number. Code 22 has no short text, so a 0 there is simply
    // printed. The word is tested before it is read as a string, so NULL is not dereferenced.
    bool firstMissing = count > 0 && (values[0].word == 0 ||
                                      (row->args[0] == 's' && !*(const char*)values[0].word));
    const char* text = firstMissing && row->shortText ? row->shortText : row->text;
    UtilFormatArgs(ex->m_text, sizeof ex->m_text, text, values, count);
    TrimTrailingBlanks(ex->m_text);
}

// ---- the exception object ----

CTesException::CTesException()
    : m_code(0), m_style(0), m_module(nullptr), m_contextId(0xffff), m_pad(0),
      m_stringId(0), m_contextModule(nullptr) {
    // An empty text is what HasText takes as "not filled yet"; likewise a context id of 0xffff
    // means that no context is set.
    m_text[0] = 0;
}

CTesException::~CTesException() {}

// Throws the pointer, not a copy, and its type is CTesException* even for a derived object, so
// handlers must catch that pointer type. An object recorded by SetCurrent still belongs to the
// thread's state: a handler ends it with UtilClearError, not with delete.
void CTesException::Throw() { throw this; }

BOOL CTesException::HasText() const { return m_text[0] != 0; }

// Puts the context string, when there is one, above the error text with an empty line between. The
// answer is the length really stored: snprintf reports the full length, so a 25-character text in
// a 10-byte buffer gives 9.
int CTesException::GetErrorMessage(char* buf, int size) const {
    if (!buf || size <= 0) return 0;
    char context[512] = "";
    if (m_contextId != 0xffff) {
        HMODULE module = m_contextModule ? m_contextModule : UtilGetResourceModule();
        // A context string that cannot be loaded is dropped, and the error text is shown alone.
        if (!module || LoadStringA(module, m_contextId, context, sizeof context) <= 0) context[0] = 0;
    }
    int n = context[0] ? snprintf(buf, size, "%s\n\n%s", context, m_text) : snprintf(buf, size, "%s", m_text);
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}

void CTesException::SetErrorInfo(int code, ...) {
    va_list args;
    va_start(args, code);
    // SetErrorInfoV has no code parameter and reads m_code, so the code must be stored before the
    // call.
    m_code = code;
    SetErrorInfoV(args);
    va_end(args);
}

DWORD CTesException::GetSystemError() const { return 0; }

// This version always succeeds. The failure branch in UtilRaiseErrorObject is for a derived class
// that answers FALSE.
BOOL CTesException::SetErrorInfoV(va_list args) {
    UtilFillError(this, m_code, args);
    return TRUE;
}

// Must stay paired with the operator delete below, since the memory comes from the process heap. A
// failed allocation has to throw, because a new expression would otherwise run the constructor on
// a null pointer.
void* CTesException::operator new(size_t size) {
    void* p = UtilAllocObject(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void CTesException::operator delete(void* p) { UtilFreeObject(p); }

#ifndef _WIN64
// Adding a field or resizing m_text stops the 32-bit build here; the 64-bit size is not checked.
static_assert(sizeof(CTesException) == 1052, "the exception object keeps its 1052-byte layout");
#endif

// ---- per-thread error state ----

namespace {

// current is owned and is deleted when another error replaces it or when it is cleared. The trap
// records belong to their callers and are only linked here.
struct ErrorState {
    CTesException* current = nullptr;
    bool pending = false;
    UtilErrorTrap* traps = nullptr;
};

// Each thread has its own error and trap chain: a trap begun on one thread does not catch a code
// raised on another.
thread_local ErrorState t_error;

// Walks from the newest trap outwards and stops at the first match. If two nested traps both name
// code 18, only the inner one's hits goes up.
bool TrapCatches(int code) {
    for (UtilErrorTrap* t = t_error.traps; t; t = t->prev)
        if (t->code == code) {
            ++t->hits;
            return true;
        }
    return false;
}

// Reports are captioned with the product name, string 1 of the resource library.
void ReportCaption(char* caption, int size) {
    HMODULE res = UtilGetResourceModule();
    if (!res || LoadStringA(res, 1, caption, size) <= 0) lstrcpynA(caption, "Tessarine", size);
}

// Takes ownership of ex. The comparison matters when the current error is raised again: without it
// the object would be deleted and then kept as current. Pointers got earlier from UtilGetError are
// dead once another error is recorded.
void SetCurrent(CTesException* ex) {
    if (t_error.current && t_error.current != ex) delete t_error.current;
    t_error.current = ex;
    t_error.pending = true;
}

}  // namespace

extern "C" {

// The memory is zeroed; the answer is NULL when the heap cannot supply it.
void* UtilAllocObject(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }

void UtilFreeObject(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

// The error is recorded before the traps are asked, so code that set a trap can still read it
// through UtilGetError. When trapped, this returns 0 and the raiser's next statement runs, so
// raisers need a return path of their own after the call, as UtilCopyFileData has.
int UtilRaiseErrorV(int code, va_list args) {
    CTesException* ex = new CTesException();
    UtilFillError(ex, code, args);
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

// The object is filled through its own SetErrorInfoV, so a derived class reads the
// argument list its raiser passed. The traps decide whether it throws; errorMode is
// the raiser's UtilGetErrorMode and changes nothing here. An object that cannot be
// filled is freed and 0 is answered; the caller then clears the error.
int UtilRaiseErrorObject(CTesException* obj, va_list args, int errorMode) {
    (void)errorMode;
    if (!obj) return 0;
    if (!obj->SetErrorInfoV(args)) {
        // An object that is already the thread's current error stays with the state, which deletes
        // it on clearing; deleting it here would free it twice.
        if (obj != t_error.current) delete obj;
        return 0;
    }
    SetCurrent(obj);
    // The code comes from the filled object, since SetErrorInfoV may have set it. 1 means a trap
    // caught the error and it is recorded; 0 means nothing was raised.
    if (TrapCatches(obj->m_code)) return 1;
    obj->Throw();
    return 0;
}

// Links the caller's own record in at the head of the chain without copying it, so the record must
// stay alive and in place until UtilErrorTrapEnd.
void UtilErrorTrapBegin(UtilErrorTrap* trap, int code, int mode) {
    trap->code = code;
    trap->mode = mode;
    trap->hits = 0;
    trap->prev = t_error.traps;
    t_error.traps = trap;
}

// p points at the link that leads to a record, either the head or a prev field, so removing the
// newest trap needs no special case. A trap that is not on this thread's chain is left untouched.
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

// Frees the object, so a caller must finish with a pointer from UtilGetError first. With no error
// held this does no harm, as deleting a null pointer does nothing. Traps stay in force.
void UtilClearError(void) {
    delete t_error.current;
    t_error.current = nullptr;
    t_error.pending = false;
}

BOOL UtilIsErrorPending(void) { return t_error.pending; }

// Applies to the error held now, so it must come after the raise; without one it does nothing. A
// null module means the resource library, and the id 0xffff takes the context away.
void UtilSetErrorContext(HMODULE module, UINT stringId) {
    if (!t_error.current) return;
    t_error.current->m_contextModule = module;
    t_error.current->m_contextId = (WORD)stringId;
}

// The mode of the innermost trap, whatever code it names; 0 when no trap is open.
int UtilGetErrorMode(void) { return t_error.traps ? t_error.traps->mode : 0; }

// Shows err, or the pending error when err is NULL, and answers 0 if there is neither. The error
// stays pending afterwards; clearing it is up to the caller.
int UtilReportError(HWND owner, CTesException* err, int contextId) {
    if (!err) err = UtilGetError();
    if (!err) return 0;
    // -1 keeps the context the error already has. Any other id replaces it and is looked up in the
    // resource library, so a module set by UtilSetErrorContext has to be reset with it.
    if (contextId != -1) {
        err->m_contextId = (WORD)contextId;
        err->m_contextModule = nullptr;
    }
    // Large enough for both parts: a context of at most 511 characters, two line ends and a text
    // that is shorter than the 1052-byte object.
    char text[1600];
    err->GetErrorMessage(text, sizeof text);
    char caption[128];
    ReportCaption(caption, sizeof caption);
    UINT icon = err->m_style ? err->m_style : MB_ICONEXCLAMATION;
    if (!owner) owner = UtilGetAppWindowInternal();
    return UtilShowMessage(owner, text, caption, MB_OK | icon);
}

// The system calls this on the thread that failed, so UtilGetError sees that thread's error. A
// pending error's text is preferred; otherwise the exception number is shown, or 0 when no record
// came with it.
LONG WINAPI UtilUnhandledExceptionFilter(EXCEPTION_POINTERS* info) {
    char text[1200];
    CTesException* err = UtilGetError();
    if (err) err->GetErrorMessage(text, sizeof text);
    else snprintf(text, sizeof text, "The program stopped unexpectedly (exception %08lx).",
                  info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0UL);
    char caption[128];
    ReportCaption(caption, sizeof caption);
    UtilShowMessage(UtilGetAppWindowInternal(), text, caption, MB_OK | MB_ICONSTOP);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Resets the calling thread only. The assignment deletes nothing, so an error still held must be
// cleared first, and open traps drop off the chain.
BOOL UtilErrorInit(void) {
    t_error = ErrorState();
    return TRUE;
}

void UtilErrorTerm(void) { UtilClearError(); }

}  // extern "C"
