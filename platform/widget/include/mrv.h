// The widget library: its allocator, its context, and the base classes with which a
// program hosts embedded objects and takes part in drag and drop with other programs
// (frame menu, border space, accelerators, frame window, drag source, drop target).
#pragma once

#include <windows.h>
#include <ole2.h>
#include <stddef.h>
#include <stdint.h>

#include <new>

#ifdef VARAVE22_BUILD
#define MRV_API __declspec(dllexport)
#else
#define MRV_API __declspec(dllimport)
#endif
#define MRV_C extern "C" MRV_API

// ---- Allocator: every library object lives in a block from here ----

// A zero-filled block, or none when refused.
MRV_C void* MrvAlloc(size_t size);
// Frees a block of MrvAlloc; none is allowed. A block freed twice is refused and reported.
MRV_C void MrvFree(void* block);
// Blocks handed out and not yet freed.
MRV_C long MrvLiveBlocks(void);

// ---- Context: the library's per-process state, one per program ----

struct MrvContext;
// Starts OLE on the calling thread; none when it cannot start.
MRV_C MrvContext* MrvCreateContext(void);
MRV_C void MrvDestroyContext(MrvContext* context);

// Observer of the library's allocations and life-cycle calls ("MrvAlloc" before and
// "MrvAllocated" after an allocation, "MrvFree",
// "Shutdown", "Destroy", "Term", "SiteTerm", "Detach", ...), with the object concerned.
// The hook may refuse an "MrvAlloc" by answering 0; every other answer is ignored.
typedef int (*MrvTraceProc)(const char* call, const void* object, size_t size);
MRV_C MrvTraceProc MrvSetTraceHook(MrvTraceProc hook);

// ---- Text ----

class MRV_API CMrvString {
public:
    CMrvString() = default;
    ~CMrvString() { Empty(); }
    CMrvString(const CMrvString&) = delete;
    CMrvString& operator=(const CMrvString&) = delete;
    // Both false when the copy cannot be allocated (the text is then empty).
    bool Assign(const char* text);
    bool Copy(const wchar_t* text);
    void Empty();
    const char* Get() const { return m_text ? m_text : ""; }

private:
    char* m_text = nullptr;
};

// ---- The common base of the library's objects and their tear-down ----

// The handler set of an object: its overridable operations and the resources behind them.
class MRV_API CMrvHandlerSet {
public:
    virtual ~CMrvHandlerSet() = default;
    // Runs the object's destruction; with a nonzero flag the object's block is freed too.
    void Destroy(int deleting);
    // Releases what the handler set holds; safe twice.
    void Term();

protected:
    virtual void OnDestroy() {}
    virtual void OnTerm() {}
    bool m_destroyed = false;
    bool m_termed = false;
};

// The object's place: the window and context it serves.
class MRV_API CMrvObjectSite {
public:
    void Term();
    HWND SiteWindow() const { return m_window; }
    MrvContext* SiteContext() const { return m_context; }

protected:
    HWND m_window = nullptr;
    MrvContext* m_context = nullptr;
};

class MRV_API CMrvObject : public CMrvHandlerSet, public CMrvObjectSite {
public:
    explicit CMrvObject(MrvContext* context, HWND window = nullptr);
    // Term alone is the handler set's; the site's is CMrvObjectSite::Term.
    using CMrvHandlerSet::Term;
    // Initialisation by the library; a negative answer is a failure (an HRESULT).
    HRESULT Initialize(int flags);
    // Stops the object's activity; final also forgets what it was given.
    void Shutdown(int final);
    bool IsInitialized() const { return m_initialized; }

protected:
    virtual HRESULT OnInitialize(int) { return S_OK; }
    virtual void OnShutdown(int) {}
    bool m_initialized = false;
};

// ---- Frame-menu base: the frame's menu and its group widths ----

class MRV_API CMrvFrameMenu : public CMrvObject {
public:
    explicit CMrvFrameMenu(MrvContext* context) : CMrvObject(context) {}
    // The frame's shared menu, its group count and the six group widths.
    virtual HRESULT GetMenuInfo(HMENU* menu, int* count, LONG widths[6]);
};

// ---- Border base: space that an in-place object takes from the frame's edges ----

class MRV_API CMrvBorder : public CMrvObject {
public:
    explicit CMrvBorder(MrvContext* context) : CMrvObject(context) {}
    // The rectangle the frame can give (its client area).
    virtual HRESULT GetBorder(RECT* out);
    // Whether the widths (left, top, right, bottom) would fit.
    virtual HRESULT RequestBorderSpace(const RECT* widths);
    // Takes the widths (none: give all space back); a negative answer refuses.
    virtual HRESULT SetBorderSpace(const RECT* widths);
    // Lays the held space out again after the frame changed size.
    HRESULT Layout(int flags);
    RECT HeldWidths() const { return m_widths; }

protected:
    RECT m_widths = {};
};

// ---- Accelerator base: the keys the frame keeps while an object is active ----

class MRV_API CMrvAccelerator : public CMrvObject {
public:
    explicit CMrvAccelerator(MrvContext* context) : CMrvObject(context) {}
    // Takes the table (the caller keeps ownership); a negative answer refuses.
    HRESULT SetTable(HACCEL table, int count);
    // Forgets the table.
    void Detach();
    // S_OK when the message was turned into a command for the window; entries with
    // command 0 only hold their key and are never translated.
    HRESULT Translate(HWND window, MSG* msg);
    HACCEL Table() const { return m_table; }

protected:
    void OnTerm() override;
    HACCEL m_table = nullptr;
    ACCEL* m_entries = nullptr;
    int m_count = 0;
};

// ---- Window base: the frame window that in-place objects talk to ----

// The window property under which a linked frame window keeps its IOleInPlaceFrame.
#ifndef MRV_INPLACE_FRAME_PROPERTY
#define MRV_INPLACE_FRAME_PROPERTY "MrvInPlaceFrame"
#endif


class MRV_API CMrvFrameWindow : public CMrvObject {
public:
    CMrvFrameWindow(MrvContext* context, HWND window, int flags);
    // Links the frame with its parts; the two words are reserved (0).
    HRESULT Link(HWND window, int reserved1, int reserved2, CMrvFrameMenu* menu, CMrvBorder* border,
                 CMrvAccelerator* accelerators);
    // What in-place objects call: forwarded to the parts.
    HRESULT SetBorderSpace(const RECT* widths);
    HRESULT TranslateAccelerator(MSG* msg);
    HRESULT GetMenuInfo(HMENU* menu, int* count, LONG widths[6]);
    // The in-place object's menu goes; restore the frame's own. Answers a window.
    virtual HWND RestoreMenu(int restore);
    void ClearBorder() { m_border = nullptr; }
    CMrvBorder* Border() const { return m_border; }
    // The frame as in-place objects see it (no reference added), once linked; it is also
    // kept on the window under MRV_INPLACE_FRAME_PROPERTY for the window's editors.
    IOleInPlaceFrame* InPlaceFrame();

protected:
    void OnShutdown(int final) override;
    void OnDestroy() override { OnShutdown(1); }
    struct Com;
    Com* m_com = nullptr;
    CMrvFrameMenu* m_menu = nullptr;
    CMrvBorder* m_border = nullptr;
    CMrvAccelerator* m_accelerators = nullptr;
};

// ---- Formats: a program's list of offered and taken data formats ----

struct MrvFormatEntry {
    FORMATETC format;
    CMrvString name;
    CMrvString text;
};

// The fixed list a program fills; up to eight entries.
struct MrvFormatList {
    enum { MaxEntries = 8 };
    int count;
    MrvFormatEntry entries[MaxEntries];
};
// Adds an entry; false when full.
MRV_C BOOL MrvFormatListAdd(MrvFormatList* list, const FORMATETC* format, const char* name, const char* text);
// Empties the list; with final the names are released as well.
MRV_C void MrvFormatListShutdown(MrvFormatList* list, int final);

// A drag's format set: three words {count, entries, reserved}.
struct MrvFormatSet {
    int count;
    FORMATETC* entries;
    uintptr_t reserved;
};
// Fills a zeroed set from the entries; a negative answer on failure.
MRV_C HRESULT MrvFormatSetFill(MrvFormatSet* set, const FORMATETC* entries, int count);
MRV_C void MrvFormatSetShutdown(MrvFormatSet* set);

// ---- Drag base: a drag from the program over the system's drag and drop ----

class MRV_API CMrvDragSource : public CMrvObject {
public:
    CMrvDragSource(MrvContext* context, HWND window, int flags);
    // The system's modal drag loop over the library's data object; the effect chosen out.
    HRESULT RunDragLoop(DWORD allowed, DWORD* effect);
    // Whether a data object is the one of this source's drag in progress.
    bool IsOwnData(IDataObject* data) const;
    IDataObject* DataObject();
    IDropSource* DropSource();

    // Overrides: whether to go on (S_OK, DRAGDROP_S_DROP, DRAGDROP_S_CANCEL), the
    // formats offered (none: nothing to offer) and the data in one of them.
    virtual HRESULT QueryDragContinue(BOOL escape, DWORD keyState);
    virtual MrvFormatSet* QueryFormatSet() { return nullptr; }
    virtual HRESULT GetData(FORMATETC*, STGMEDIUM*) { return E_OUTOFMEMORY; }

protected:
    void OnShutdown(int final) override;
    void OnTerm() override { OnShutdown(1); }
    struct Com;
    Com* m_com = nullptr;
    MrvFormatSet* m_dragFormats = nullptr; // of the drag in progress
};

// ---- Drop base: drops onto a window, registered with the system ----

class MRV_API CMrvDropTarget : public CMrvObject {
public:
    CMrvDropTarget(MrvContext* context, HWND window, int flags);
    // Registers the window for drops; the source's own drags are told apart, the list
    // says which formats are taken. A negative answer when the system refuses.
    HRESULT Link(HWND window, CMrvDragSource* source, MrvFormatList* formats);
    IDropTarget* Target();
    CMrvDragSource* Source() const { return m_source; }
    MrvFormatList* Formats() const { return m_formats; }

    // Overrides (screen points): the drop; the drag in progress is the source's own;
    // what lies under the point; the effect to show (changed in place).
    virtual int OnDrop(IDataObject* data, POINT screen, DWORD* effect);
    virtual int OnOwnDrag() { return 0; }
    virtual int HitTest(POINT screen) { (void)screen; return 0; }
    virtual int Effect(DWORD* effect) { (void)effect; return 0; }

    // The effect the library offers for data: copy when it holds a listed format.
    DWORD OfferedEffect(IDataObject* data, DWORD allowed) const;

protected:
    void OnShutdown(int final) override;
    void OnTerm() override { OnShutdown(1); }
    struct Com;
    Com* m_com = nullptr;
    CMrvDragSource* m_source = nullptr;
    MrvFormatList* m_formats = nullptr;
    bool m_registered = false;
};
