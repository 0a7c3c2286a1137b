// The icon-bar control: a hidden window owned by its host that answers the host's
// messages, keeps the bars of command buttons and calls the host back with its codes.
#include "glyph_private.h"

// Set in DllMain before any window class is registered; the library's windows, dialog and texts
// are created or loaded with it.
HINSTANCE g_glyphInstance;

namespace {

const char kControlClass[] = GLYPH_CONTROL_CLASS;

// Null until WM_NCCREATE has stored the control and again after WM_NCDESTROY, so callers must
// check.
GlyphControl* Of(HWND window) { return (GlyphControl*)GetWindowLongPtrA(window, GWLP_USERDATA); }

// Answers the host's numbered messages. wp is looked up as a bar id in advance, but in some
// messages it is a context, a command or a picture id; those cases ignore bar. Unknown numbers
// answer 0.
LRESULT ControlMessage(GlyphControl* c, UINT message, WPARAM wp, LPARAM lp) {
    GlyphBar* bar = GlyphFindBar(c, (DWORD)wp);
    switch (message) {
    case 1123: return 1;
    case 1025:
        if (!lp) return 0;
        // The host's record is copied, so it need not outlive the message. Without a notify
        // function GlyphNotify stays silent.
        c->services = *(const GlyphHost*)lp;
        c->haveServices = c->services.notify != nullptr;
        return c->haveServices;
    case 1039: c->folder = lp ? (const char*)lp : ""; return 1;
    case 1063: c->macroName = lp ? (const char*)lp : "\\macro.tbl"; return 1;
    case 1033: return lp != 0;
    case 1092: case 1090: case 1136: return 1;
    case 1114:
        // Stored before the table is loaded, since GlyphNotify reaches nobody while host is null.
        c->host = (HWND)lp;
        GlyphLoadMacroTable(c);
        return 1;
    case 1137:
        GlyphCreateBars(c);
        return 1;
    case 1115: {
        // Only which context's bars are on screen changes: a bar the host hid stays hidden.
        std::vector<bool> before;
        // Visibility is recorded before the bars are placed, as the loop below can only find the
        // bars that came or went by comparing the two states.
        for (GlyphBar& b : c->bars) before.push_back(b.window && IsWindowVisible(b.window));
        c->context = (int)wp;
        GlyphPlaceBars(c);
        // A docked bar that came or went changes the host's room: tell it as a move.
        for (size_t i = 0; i < c->bars.size(); ++i) {
            GlyphBar& b = c->bars[i];
            // Floating bars take no room from the host and are skipped. One changed docked bar is
            // enough to report, hence the break.
            if (b.side == 5 || !b.window || before[i] == (IsWindowVisible(b.window) != FALSE)) continue;
            GlyphNotify(c, b.id, 4);
            break;
        }
        return 1;
    }
    case 1102: c->tips = true; return 1;
    case 1103: c->tips = false; return 1;
    case 1107: return c->tips;
    // Remembers a command whose buttons are toggles; the customise dialog reads this list to flag
    // the buttons it puts on bars.
    case 1048: c->toggles.push_back((UINT)wp); return 1;
    case 1094: case 1095:
        // The same command may stand on several bars, so all its buttons change together,
        // including those of a context not on show. 1094 presses them, 1095 releases them.
        for (GlyphBar& b : c->bars)
            for (GlyphButton& button : b.buttons)
                if (button.command == (UINT)wp) {
                    button.pressed = message == 1094;
                    if (b.window) InvalidateRect(b.window, nullptr, FALSE);
                }
        return 1;
    case 1065: return bar ? GlyphBarFlags(c, bar) : 0;
    case 1066:
        if (!bar || !lp) return 0;
        *(RECT*)lp = GlyphBarRect(c, bar);
        // The rectangle is written in any case; the answer tells whether the bar is on screen,
        // since an off-screen one gives an empty rectangle.
        return !IsRectEmpty((RECT*)lp);
    // An id that names no bar gets the first bar's side, as the bars share one place; 0 means
    // there are no bars.
    case 1067: return bar ? bar->side : c->bars.empty() ? 0 : c->bars.front().side;
    case 1030:
        // The bars keep one place together, as the host stores one: any bar moves them all.
        if (c->bars.empty() || lp < 1 || lp > 5) return 0;
        GlyphSetPlace(c, (BYTE)lp, nullptr);
        GlyphNotify(c, bar ? bar->id : c->bars.front().id, 4);
        return 1;
    case 1026: case 1027:
        if (!bar) return 0;
        GlyphShowBar(c, bar, true);
        return 1;
    case 1028:
        if (!bar) return 0;
        GlyphShowBar(c, bar, false);
        return 1;
    case 1032: GlyphPlaceBars(c); return 1;
    case 1036: return GlyphCustomise(c);
    case 1038: return c->lastCommand;
    case 1059: return 0; // no separate configuration program
    case 1031: return GlyphLoadImages(c, (const char*)lp);
    // These three work in sequence on c->pendingExtension: the tip and the placing answer 0 until
    // a button has been added, and placing it ends the sequence.
    case GLYPH_ADD_EXTENSION_BUTTON: return GlyphAddExtensionButton(c, (UINT)wp, (const GlyphExtensionButton*)lp);
    case GLYPH_EXTENSION_BUTTON_TIP: return GlyphSetExtensionTip(c, (const char*)lp);
    case GLYPH_PLACE_EXTENSION_BUTTON: return GlyphPlaceExtensionButton(c, (DWORD)wp, (int)lp);
    case 1057:
        if (!bar || !lp) return 0;
        // Changes this one bar's floating rectangle and leaves its side alone, so a docked bar
        // stays docked.
        bar->floating = *(const RECT*)lp;
        GlyphPlaceBars(c);
        return 1;
    default: return 0;
    }
}

// Ties the control record's life to the window: made at WM_NCCREATE, freed at WM_NCDESTROY. In
// between, messages 1024 to 1199 go to ControlMessage and the rest to the default procedure.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    GlyphControl* c = Of(window);
    if (message == WM_NCCREATE) {
        auto* made = new GlyphControl;
        made->control = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)made);
        return DefWindowProcA(window, message, wp, lp);
    }
    if (message == WM_NCDESTROY) {
        if (c) {
            // The bars' windows go while the record still exists, because their messages may look
            // it up. IsWindow skips those already destroyed along with the host.
            for (GlyphBar& b : c->bars)
                if (b.window && IsWindow(b.window)) DestroyWindow(b.window);
            GlyphFreeImages(c);
            GlyphFreeExtensionPictures(c);
            GlyphTipsEnd(c);
            if (c->drag.frameWindow && IsWindow(c->drag.frameWindow)) DestroyWindow(c->drag.frameWindow);
            delete c;
        }
        // Cleared so that a later message to this window finds null instead of the freed record.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return DefWindowProcA(window, message, wp, lp);
    }
    if (c && message >= 1024 && message < 1200) return ControlMessage(c, message, wp, lp);
    return DefWindowProcA(window, message, wp, lp);
}

} // namespace

// Calls back into the host, and returns 0 with out untouched when there is no host or no callback.
// ContextName depends on that to notice a missing name.
LRESULT GlyphNotify(GlyphControl* c, DWORD bar, int code, LPARAM value, void* out) {
    if (!c->haveServices || !c->host) return 0;
    return c->services.notify(c->host, c->control, bar, code, value, out);
}

// The pointer is good only until bars grows or shrinks, so it shouldn't be kept across calls that
// add a bar.
GlyphBar* GlyphFindBar(GlyphControl* c, DWORD id) {
    for (GlyphBar& b : c->bars)
        if (b.id == id) return &b;
    return nullptr;
}

extern "C" int GlyphTileVersion(void) { return 1; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Must come before the registrations below, which use the handle as the owner of their
        // classes.
        g_glyphInstance = instance;
        DisableThreadLibraryCalls(instance);
        WNDCLASSA wc = {};
        // A global class can be created by name from the host's own module, without this library's
        // instance handle.
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = ControlProc;
        wc.hInstance = instance;
        wc.lpszClassName = kControlClass;
        RegisterClassA(&wc);
        GlyphRegisterBarClass();
        GlyphRegisterTipClass();
        GlyphRegisterFrameClass();
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Reached only when the library is unloaded from a running process. Windows doesn't drop a
        // DLL's classes then, and one left behind would point at a procedure no longer in memory.
        // At process exit reserved is set and this is skipped.
        UnregisterClassA(kControlClass, instance);
        UnregisterClassA(GLYPH_BAR_CLASS, instance);
        UnregisterClassA(GLYPH_TIP_CLASS, instance);
        UnregisterClassA(GLYPH_FRAME_CLASS, instance);
    }
    return TRUE;
}
