// A long rich text on a page is read in two steps: first its beginning, as far as the page
// shows it, so that the page is painted without waiting for the control to take in the
// whole text; then, once the paint is done, the whole text in its place. Until then the
// control answers only its layout and paint's questions from the beginning: any other
// message to it (a click, a key, a read of its text, a save, a scroll) first reads the whole
// text in, as RtfEnsureFullText does for paths that reach the text another way.
#include "rtf_private.h"

#include <commctrl.h>
#include <string.h>

#include <string>
#include <vector>

#include "mrv_richedit.h"
#include "rovuvo.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

const DWORD kTypeRichText = 12;
// A beginning that falls short of the area painted is read again this many times longer.
const size_t kLonger = 4;
// Texts up to this size are read whole: the control takes them in quickly enough.
const LONG kLongText = 16 * 1024;
// The beginning runs at least this far: about a page of text in the book's usual sizes.
const size_t kBeginning = 4 * 1024;
const UINT_PTR kSubclassId = 0x7E5F;

struct Pending {
    HWND control;
    CMrvRichEdit* editor;
    HWND window;
    BackRecord record;
    int fieldId;
    size_t cut; // where the beginning it holds ends
    bool posted;
};
std::vector<Pending> g_pending;
bool g_paintQuestions = false;

UINT WholeTextMessage() {
    static const UINT message = RegisterWindowMessageA("TesRichTextWholeText");
    return message;
}

Pending* Find(HWND control) {
    for (Pending& p : g_pending)
        if (p.control == control) return &p;
    return nullptr;
}

void Forget(HWND control) {
    for (size_t i = 0; i < g_pending.size(); ++i)
        if (g_pending[i].control == control) {
            g_pending.erase(g_pending.begin() + (LONG_PTR)i);
            return;
        }
}

// Messages that only place, size or colour the window, or that paint's own formatting
// sends: the beginning answers them as the whole text would.
bool LeavesPrefix(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVE:
    case WM_SIZE:
    case WM_NCCALCSIZE:
    case WM_GETMINMAXINFO:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case EM_SETRECT:
    case EM_SETRECTNP:
    case EM_GETRECT:
    case EM_SETTARGETDEVICE:
    case EM_SETBKGNDCOLOR:
    case EM_GETMODIFY:
    case EM_SETEVENTMASK:
    case EM_GETEVENTMASK:
        return true;
    case EM_SETMODIFY:
        return wParam == FALSE;
    default:
        return false;
    }
}

// Reads the whole text in place of the beginning: the view stays at the top and nothing
// is marked changed.
void LoadWhole(HWND control) {
    Pending* found = Find(control);
    if (!found) return;
    const Pending p = *found;
    Forget(control);
    const char* value = (const char*)BackFieldGet(p.record, p.fieldId, nullptr);
    const LONG size = BackFieldGetSize(p.record, p.fieldId);
    // A field emptied meanwhile leaves the editor empty, never holding a part as the whole.
    if (!value || size <= 0) {
        RtfClearText(control);
        SendMessageA(control, EM_SETMODIFY, FALSE, 0);
        return;
    }
    const BOOL notify = p.editor->m_notifyOn;
    p.editor->m_notifyOn = FALSE;
    const LRESULT events = SendMessageA(control, EM_SETEVENTMASK, 0, 0);
    RtfStreamRich(control, value, size);
    SendMessageA(control, EM_SETEVENTMASK, 0, events);
    SendMessageA(control, EM_SETSEL, 0, 0);
    SendMessageA(control, WM_VSCROLL, SB_TOP, 0);
    SendMessageA(control, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    p.editor->m_notifyOn = notify;
}

LRESULT CALLBACK PrefixProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        // A window going away takes its beginning with it: no reason to read the rest.
        Forget(control);
        if (message == WM_NCDESTROY) RemoveWindowSubclass(control, PrefixProc, id);
        return DefSubclassProc(control, message, wParam, lParam);
    }
    if (message == WholeTextMessage()) {
        LoadWhole(control);
        return 0;
    }
    if (!g_paintQuestions && !LeavesPrefix(message, wParam) && Find(control)) LoadWhole(control);
    return DefSubclassProc(control, message, wParam, lParam);
}

// Whether the record's object storage lists objects: those are placed by character
// position over the whole text, so such a text is read whole.
bool HasStoredObjects(CMrvRichEdit* editor) {
    IStorage* root = editor->RootStorage();
    if (!root) return false;
    IStream* list = nullptr;
    if (FAILED(root->OpenStream(MRV_OBJECT_LIST_STREAM, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &list)))
        return false;
    LONG count = 0;
    ULONG read = 0;
    const bool none = SUCCEEDED(list->Read(&count, sizeof count, &read)) && read == sizeof count && count == 0;
    list->Release();
    return !none;
}

} // namespace

BOOL RtfLoadFieldShownFirst(HWND window, CMrvRichEdit* editor, INT_PTR record, int fieldId) {
    auto rec = (BackRecord)record;
    const char* value = (const char*)BackFieldGet(rec, fieldId, nullptr);
    const bool rich = (BackFieldGetType(BackRecGetTable(rec), fieldId) & 0xff) == kTypeRichText;
    const LONG size = rich && value ? BackFieldGetSize(rec, fieldId) : 0;
    const size_t cut = size > kLongText ? RtfFindPrefixCut(value, (size_t)size, kBeginning) : 0;
    if (!cut || !editor || !editor->OwnsWindow() || HasStoredObjects(editor))
        return RtfLoadField(window, editor, record, fieldId, 1);
    UtilTrap trap(113);
    HWND control = editor->GetSafeHwnd();
    // Setting it again on the same window only renews it.
    if (!SetWindowSubclass(control, PrefixProc, kSubclassId, 0))
        return RtfLoadField(window, editor, record, fieldId, 1);
    Forget(control);
    const std::string beginning = std::string(value, cut) + "}";
    if (!RtfLoadFieldText(window, editor, beginning.data(), (LONG)beginning.size(), true, 1)) return FALSE;
    g_pending.push_back({ control, editor, window, rec, fieldId, cut, false });
    return TRUE;
}

void RtfForgetPrefix(HWND control) { Forget(control); }

bool RtfHoldsPrefix(HWND control) { return Find(control) != nullptr; }

void RtfPaintQuestions(bool on) { g_paintQuestions = on; }

bool RtfAfterPrefixPaint(HWND control, bool filled) {
    Pending* p = Find(control);
    if (!p) return false;
    if (!filled) {
        // A longer beginning while it stays well short of the whole text, else the whole.
        const char* value = (const char*)BackFieldGet(p->record, p->fieldId, nullptr);
        const LONG size = BackFieldGetSize(p->record, p->fieldId);
        const size_t cut = value && size > 0 ? RtfFindPrefixCut(value, (size_t)size, p->cut * kLonger) : 0;
        if (!cut || cut > (size_t)size / 2) {
            LoadWhole(control);
            return true;
        }
        p->cut = cut;
        const std::string beginning = std::string(value, cut) + "}";
        // The control is asked here as paint asks it: the beginning is replaced, not completed.
        const bool asking = g_paintQuestions;
        g_paintQuestions = true;
        const BOOL notify = p->editor->m_notifyOn;
        p->editor->m_notifyOn = FALSE;
        const LRESULT events = SendMessageA(control, EM_SETEVENTMASK, 0, 0);
        RtfStreamRich(control, beginning.data(), (LONG)beginning.size());
        SendMessageA(control, EM_SETEVENTMASK, 0, events);
        SendMessageA(control, EM_SETSEL, 0, 0);
        SendMessageA(control, EM_SETMODIFY, FALSE, 0);
        p->editor->m_notifyOn = notify;
        g_paintQuestions = asking;
        return true;
    }
    // Posted messages come before the next paint of the queue: the page is on screen now.
    if (!p->posted) p->posted = PostMessageA(control, WholeTextMessage(), 0, 0) != FALSE;
    return false;
}

void RtfEnsureFullText(CMrvRichEdit* editor) {
    if (editor && editor->GetSafeHwnd()) LoadWhole(editor->GetSafeHwnd());
}
