// What the bars under a section's pages share: a menu button as wide as its widest item,
// taking a bar's panes down, and laying them out so that a pane left unmade fails the bar.
#include <string>

#include "section_bars.h"
#include "render/menu_buttons.h"
#include "render/stock.h"
#include "util_error.h"

// Builds the contents of a bar from panes kept in the caller's slots. BookBuildButtonMenuBar first
// empties the slots through BookRemoveBarPanes, then describes the panes and passes them to
// BookLayoutBarPanes, which checks that the slots were filled. That order matters, because an old
// pointer left in a slot would pass for a newly made pane. BookMakeBarMenuButton makes a button
// with its menu and hands it over only when complete.
int BookMakeBarMenuButton(HWND window, void* owner, const RECT* rect, PumpObject* parent, UINT id, DWORD flags,
                          PumpObjectHandlerProc gone, const std::string* items, int count, UINT firstCommand,
                          int appendError, PumpObject** object) {
    // Stays 0 if there is no device context; the button is then just 24 wide.
    int width = 0;
    if (HDC dc = GetDC(window)) {
        // Measured in the font the button draws its text in: bold when it has a menu.
        HGDIOBJ font = BookGetStockObject(window, (flags & MENU_BUTTON_HAS_MENU) ? 49 : 48, 0);
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        for (int i = 0; i < count; ++i) {
            // The ampersand marks the shortcut letter and is not drawn, so "&File" is measured as
            // "File".
            std::string shown;
            for (char c : items[i])
                if (c != '&') shown += c;
            SIZE size{};
            GetTextExtentPoint32A(dc, shown.c_str(), (int)shown.size(), &size);
            if (size.cx > width) width = size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    RECT box = *rect;
    // The right edge of the given rectangle is ignored: left 10 and a widest item of 80 give 114.
    box.right = box.left + width + 24;
    PumpObject* button = RenderPopupMenuObject(window, parent, (uintptr_t)owner, id, flags, &box);
    if (!button) return 0;
    MenuButtonData* record = RenderMenuButtonData(button);
    for (int i = 0; i < count; ++i) {
        // Commands are numbered in item order: from 500, three items get 500, 501 and 502. On
        // failure the button is removed before the error is raised, so no partly filled menu
        // remains.
        if (!record || !record->menu || !AppendMenuA(record->menu, MF_STRING, firstCommand + (UINT)i, items[i].c_str())) {
            PumpRemoveObject(window, button);
            UtilRaiseError(appendError, "AppendMenu");
            return 0;
        }
    }
    if (gone && !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED, gone)) {
        PumpRemoveObject(window, button);
        UtilRaiseError(5, "PumpAddObjectEvent");
        return 0;
    }
    *object = button;
    return 1;
}

// Keeps empty parts and trims nothing: "a,,b" gives "a", "" and "b". Empty text gives one empty
// part, so the result always has at least one.
std::vector<std::string> BookSplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

BOOL BookRemoveBarPanes(HWND window, PumpObject** slots, int count) {
    for (int i = 0; i < count; ++i) {
        PumpObject* object = slots[i];
        // Cleared before the removal, so the slot does not keep pointing to an object that is
        // going away. A failure stops the loop and leaves later slots untouched.
        slots[i] = nullptr;
        if (object && !PumpRemoveObject(window, object)) return FALSE;
    }
    return TRUE;
}

int BookLayoutBarPanes(HWND window, void* section, const RECT* inner, PumpObject* strip, PumpObjectHandlerProc gone,
                       BookPane* panes, int count) {
    if (!BookLayoutPaneColumns(window, section, inner, (uintptr_t)strip, (uintptr_t)gone, panes, count, FALSE))
        return PUMP_FAIL;
    // A pane without a create procedure may stay empty; one with it must also have an object
    // pointer, which is read here.
    for (int i = 0; i < count; ++i)
        if (panes[i].create && !*panes[i].object) return PUMP_FAIL;
    return PUMP_CONTINUE;
}

int BookBuildButtonMenuBar(HWND window, void* section, const RECT* inner, PumpObject* strip, int side, bool leftEmpty,
                           bool rightEmpty, BookPaneCreateProc button, BookPaneCreateProc menu,
                           PumpObjectHandlerProc gone, PumpObject** slots) {
    try {
        // A bar laid out again is made anew: the page state may call for other panes.
        if (!BookRemoveBarPanes(window, slots, 3)) return PUMP_FAIL;
        BookPane panes[3] = {};
        panes[0].flags = 1;
        panes[0].size.width = -1;
        panes[0].create = button;
        panes[0].object = &slots[0];
        // Side 0 looks at rightEmpty, other sides at leftEmpty. An empty page there gives 4;
        // otherwise side 0 gets 2 and the others 0.
        panes[1].flags = side == 0 ? (rightEmpty ? 4 : 2) : (leftEmpty ? 4 : 0);
        panes[1].size.fraction = 1.0;
        panes[1].create = menu;
        panes[1].object = &slots[1];
        // Has no create procedure, so its empty slot does not fail the bar.
        panes[2].object = &slots[2];
        return BookLayoutBarPanes(window, section, inner, strip, gone, panes, 3);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
