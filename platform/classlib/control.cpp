// Control windows: subclassing, message maps and reflected notifications.
#include "tesctrl.h"

#include <map>

namespace {

// Subclassed wrappers by window, for the user-interface thread; entries do not own.
std::map<HWND, CTesCtrlWnd*>& SubclassMap() {
    // Built on first use, so it does not depend on the order in which source files initialise
    // their statics.
    static std::map<HWND, CTesCtrlWnd*> map;
    return map;
}

// A row whose msg is 0 ends the table, so every table needs one.
const TesMsgRow kNoRows[] = {{0, 0, nullptr}};

// The notification code a row is matched against; 0 for messages that carry none.
UINT CodeOf(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The reflection offset is taken off first, so a reflected WM_NOTIFY or WM_COMMAND yields the
    // same code as the plain message.
    UINT plain = msg >= TES_REFLECT ? msg - TES_REFLECT : msg;
    if (plain == WM_NOTIFY && lParam) return reinterpret_cast<const NMHDR*>(lParam)->code;
    if (plain == WM_COMMAND) return HIWORD(wParam);
    return 0;
}

}  // namespace

const TesMsgMap CTesCtrlWnd::messageMap = {nullptr, kNoRows};

CTesCtrlWnd::CTesCtrlWnd() : m_ownProc(nullptr), m_curMsg(0), m_curWParam(0), m_curLParam(0) {}

// Takes the wrapper out of the map so that no message reaches a deleted object; the window itself
// is not destroyed.
CTesCtrlWnd::~CTesCtrlWnd() { UnsubclassWindow(); }

BOOL CTesCtrlWnd::CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style,
                                const RECT& rect, HWND parent, UINT id) {
    if (m_hWnd) return FALSE;
    HWND window = CreateWindowExA(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return FALSE;
    // Subclassing happens after creation, so WM_NCCREATE and WM_CREATE have already gone to the
    // class's own procedure and never reach this wrapper's map.
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    return TRUE;
}

BOOL CTesCtrlWnd::SubclassWindow(HWND window) {
    // One wrapper holds one window and one window has one wrapper; a null or second window, or one
    // already wrapped, is refused.
    if (!window || m_hWnd || SubclassMap().count(window)) return FALSE;
    if (!Attach(window)) return FALSE;
    // The entry must be there before the procedure is replaced, because Proc finds the wrapper
    // through the map and otherwise falls back to DefWindowProcA.
    SubclassMap()[window] = this;
    m_ownProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTesCtrlWnd::Proc)));
    return TRUE;
}

// Returns the window, which goes on existing, or null when none was attached.
HWND CTesCtrlWnd::UnsubclassWindow() {
    HWND window = m_hWnd;
    if (!window) return nullptr;
    auto& map = SubclassMap();
    auto it = map.find(window);
    if (it != map.end() && it->second == this) {
        map.erase(it);
        // Only give the procedure back when nobody subclassed over us meanwhile.
        if (IsWindow(window) &&
            GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CTesCtrlWnd::Proc))
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownProc));
    }
    m_ownProc = nullptr;
    return Detach();
}

CTesCtrlWnd* CTesCtrlWnd::FromHandleSubclassed(HWND window) {
    auto& map = SubclassMap();
    auto it = map.find(window);
    return it == map.end() ? nullptr : it->second;
}

const TesMsgMap* CTesCtrlWnd::GetMessageMap() const { return &messageMap; }

// Searches the map from GetMessageMap first and then each base map. A row with code 0 takes any
// code; otherwise the codes must agree: WM_COMMAND with wParam 0x03000065 has code 0x0300, so a
// row for 0x0200 is passed over.
BOOL CTesCtrlWnd::RunMap(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT code = CodeOf(msg, wParam, lParam);
    for (const TesMsgMap* map = GetMessageMap(); map; map = map->base) {
        for (const TesMsgRow* row = map->rows; row->msg; ++row) {
            if (row->msg != msg || (row->code && row->code != code)) continue;
            *result = 0;
            // A handler that answers FALSE declines, and the search goes on with the following
            // rows and base maps.
            if (row->handler(this, wParam, lParam, result)) return TRUE;
        }
    }
    return FALSE;
}

BOOL CTesCtrlWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return RunMap(TES_REFLECT + msg, wParam, lParam, result);
}

// A child control gets its reflected message first; if it handles it, this window's own rows never
// see it. What neither takes goes to the window's original procedure.
LRESULT CTesCtrlWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (TesReflectChildMessage(m_hWnd, msg, wParam, lParam, &result)) return result;
    if (RunMap(msg, wParam, lParam, &result)) return result;
    return Default();
}

// Passes on the message Proc recorded, so it is meant to be called from within a handler.
LRESULT CTesCtrlWnd::Default() { return CallOwnProc(m_curMsg, m_curWParam, m_curLParam); }

LRESULT CTesCtrlWnd::CallOwnProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_ownProc) return CallWindowProcA(m_ownProc, m_hWnd, msg, wParam, lParam);
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CTesCtrlWnd::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    CTesCtrlWnd* self = FromHandleSubclassed(window);
    // Reached when another subclass laid over this one still forwards here after the wrapper has
    // let go.
    if (!self) return DefWindowProcA(window, msg, wParam, lParam);
    // Messages nest (a handler sends to its own window), so the current one is kept.
    UINT oldMsg = self->m_curMsg;
    WPARAM oldW = self->m_curWParam;
    LPARAM oldL = self->m_curLParam;
    self->m_curMsg = msg;
    self->m_curWParam = wParam;
    self->m_curLParam = lParam;
    LRESULT result;
    if (msg == WM_NCDESTROY) {
        // The window's own procedure runs last; the wrapper lets go of the window.
        WNDPROC own = self->m_ownProc;
        // This clears m_ownProc, which is why it was copied first; the code after it uses only the
        // copy and the window argument.
        self->UnsubclassWindow();
        result = own ? CallWindowProcA(own, window, msg, wParam, lParam) : DefWindowProcA(window, msg, wParam, lParam);
        return result;
    }
    result = self->WindowProc(msg, wParam, lParam);
    // If a handler for message A sends B to the same window, B's values replace A's; putting them
    // back lets A's handler still call Default for A. The wrapper must therefore outlive the
    // handler call.
    self->m_curMsg = oldMsg;
    self->m_curWParam = oldW;
    self->m_curLParam = oldL;
    return result;
}

// FALSE means no control took the message, and the parent should handle it itself; result is then
// left unwritten.
BOOL TesReflectChildMessage(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND child = nullptr;
    switch (msg) {
    case WM_NOTIFY:
        if (lParam) child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_COMMAND:
        // Null for menu and accelerator commands, so those stay with the parent.
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_DRAWITEM:
        // For a menu this is the menu's handle, which the lookup below does not find among the
        // subclassed windows.
        if (lParam) child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        // Menus measure with control id 0; only controls are handed back.
        if (lParam && reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlType != ODT_MENU)
            child = GetDlgItem(parent, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID));
        break;
    default:
        return FALSE;
    }
    if (!child || child == parent) return FALSE;
    CTesCtrlWnd* control = CTesCtrlWnd::FromHandleSubclassed(child);
    if (!control) return FALSE;
    LRESULT answer = 0;
    if (!control->OnChildNotify(msg, wParam, lParam, &answer)) return FALSE;
    if (result) *result = answer;
    return TRUE;
}
