// The bars under the To Do pages: the view-by button (on the left bar, or on the right
// one when only the right page shows) and the page-number label of each page.
#include "pages_private.h"

#include <string.h>

#include <initializer_list>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/section_bars.h"
#include "entry/entry.h"
#include "render/menu_buttons.h"
#include "render/render.h"
#include "tsutil.h"

namespace {

const UINT kViewByButtonId = 1000;
const DWORD kViewByButtonFlags = 0x0A008002;  // with a pop-up menu
const UINT kLabelId = 1001;
const DWORD kLabelFlags = 0x0A008001;  // no pop-up menu
const UINT kFirstViewCommand = TODO_CMD_VIEW_BY_FIRST;
// One string holds all the names, separated by commas. They must stand in the order of
// kViewFields, because a menu item takes its name and its field by the same index.
const UINT kViewNames = 1416;

// The view-by field of each command, 3050 on.
const int kViewFields[6] = {TODO_FIELD_PRIORITY, TODO_FIELD_STATUS, TODO_FIELD_START,
                            TODO_FIELD_CATEGORIES, TODO_FIELD_DUE, TODO_FIELD_COMPLETION};

int LabelText(HWND window, PumpObject* object, struct PumpObjectAttributes*, char* buffer, int size) {
    return RenderPageNumberText(window, object, buffer, size);
}

int MakeLabel(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
              PumpObject** object, uintptr_t callbackData) {
    (void)data;
    *object = RenderPopupMenuObject(window, (PumpObject*)argument1, 0, kLabelId, kLabelFlags, rect);
    if (!*object) return 0;
    PumpObjectAttributes(*object)->selectionValue = callbackData;
    if (argument2 && !PumpAddObjectEvent(window, *object, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED,
                                         (PumpObjectHandlerProc)argument2)) {
        // Without its destroy handler the label could vanish and leave a stale pointer in the
        // slot, so it is given up and *object is null again.
        PumpRemoveObject(window, *object);
        *object = nullptr;
        UtilRaiseError(5, "PumpAddObjectEvent");
        return 0;
    }
    // The label gets a callback rather than a fixed text; LabelText asks for the page number when
    // the text is wanted.
    return EntrySetMenuButtonText(window, *object, LabelText, FALSE);
}

// The n-th name of the comma-separated view names.
bool ViewName(int n, char* out, int size) {
    char names[512] = "";
    if (LoadStringA(UtilGetResourceModule(), kViewNames, names, sizeof names) <= 0) {
        UtilRaiseError(41, kViewNames);
        return false;
    }
    char* p = names;
    // Each pass moves p behind the next comma: for n = 2 in "A,B,C" two passes leave it at "C".
    // With too few commas p becomes null and the name counts as missing.
    for (int i = 0; i < n && p; ++i) {
        p = strchr(p, ',');
        if (p) ++p;
    }
    if (!p) return false;
    // Cuts the name at its own comma; for the last name strcspn stops at the terminator and the
    // write changes nothing.
    p[strcspn(p, ",")] = 0;
    lstrcpynA(out, p, size);
    return true;
}

int ViewBubble(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (msg->message != PUMP_MSG_BUBBLE_TEXT || !msg->lParam) return PUMP_CONTINUE;
    int n = (int)attr->id - (int)kFirstViewCommand;
    // ViewName takes a size that includes the terminator, so one is added to the count in wParam.
    return ViewName(n, (char*)msg->lParam, (int)msg->wParam + 1) ? PUMP_HANDLED : PUMP_CONTINUE;
}

int BuildBar(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* section = (SectionInstance*)data[0];
    TodoState* state = TodoGetState(section);
    AppData* app = AppGetData(msg->window);
    auto* rect = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    if (!state || !app || !rect || !strip) return PUMP_CONTINUE;
    // A page that shows another section counts as empty here, so that section's page neither gets
    // this bar nor keeps the button from moving to the right.
    const bool leftEmpty = BookLeftPageIsEmpty(app) || app->LeftSection != section;
    const bool rightEmpty = BookRightPageIsEmpty(app) || app->RightSection != section;
    if (right ? rightEmpty : leftEmpty) return PUMP_CONTINUE;
    PumpObject** slots = right ? state->rightFooter : state->leftFooter;
    try {
        // A bar laid out again is made anew: panes kept from before stand where the strip was.
        if (!BookRemoveBarPanes(msg->window, slots, 3)) return PUMP_FAIL;
        BookPane panes[3] = {};
        const bool button = !right || leftEmpty;
        panes[0].flags = 1;
        panes[0].size.width = -1;
        // A null creator leaves the first pane without an object; the pane stays in the list so
        // that the label keeps slot 1 on both sides.
        panes[0].create = button ? TodoMakeViewByButton : nullptr;
        panes[0].callbackData = (uintptr_t)section;
        panes[0].object = &slots[0];
        panes[1].flags = right ? (leftEmpty ? 4 : 0) : (rightEmpty ? 4 : 2);
        panes[1].size.fraction = 1.0;
        panes[1].create = MakeLabel;
        panes[1].callbackData = (uintptr_t)section;
        panes[1].object = &slots[1];
        // The third pane has no creator, but its slot is still given, to match the three slots
        // that are cleared and freed.
        panes[2].object = &slots[2];
        if (!BookLayoutPaneColumns(msg->window, strip, rect, (uintptr_t)strip, (uintptr_t)TodoFooterObjectGone, panes,
                                   3, FALSE))
            return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int FreeBar(PumpMsg* msg, uintptr_t* data, bool right) {
    TodoState* state = TodoGetState((SectionInstance*)data[0]);
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    PumpObject** slots = right ? state->rightFooter : state->leftFooter;
    for (int i = 0; i < 3; ++i) {
        PumpObject* object = slots[i];
        if (!object) continue;
        // The slot is emptied before the removal, so even a removal that fails leaves no pointer
        // to the object here. Slots after a failed one keep theirs.
        slots[i] = nullptr;
        if (!PumpRemoveObject(msg->window, object)) return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

}  // namespace

int TodoBuildLeftFooter(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, false); }
int TodoBuildRightFooter(PumpMsg* msg, uintptr_t* data) { return BuildBar(msg, data, true); }
int TodoFreeLeftFooter(PumpMsg* msg, uintptr_t* data) { return FreeBar(msg, data, false); }
int TodoFreeRightFooter(PumpMsg* msg, uintptr_t* data) { return FreeBar(msg, data, true); }

int TodoFooterObjectGone(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    TodoState* state = TodoGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_FAIL;
    // The object does not tell which side it stood on, so the slots of both bars are searched.
    for (PumpObject** slots : {state->leftFooter, state->rightFooter})
        for (int i = 0; i < 3; ++i)
            if (slots[i] == object) {
                slots[i] = nullptr;
                return PUMP_CONTINUE;
            }
    return PUMP_FAIL;
}

int TodoMakeViewByButton(HWND window, void* data, const RECT* rect, uintptr_t argument1, uintptr_t argument2,
                         PumpObject** object, uintptr_t callbackData) {
    auto* section = (SectionInstance*)callbackData;
    TodoState* state = TodoGetState(section);
    // *object is written only at the very end, so a caller that gets 0 finds its pointer as it
    // was.
    if (!object || !rect || !state) return 0;
    (void)data;
    PumpObject* button = RenderPopupMenuObject(window, (PumpObject*)argument1, (uintptr_t)section, kViewByButtonId,
                                               kViewByButtonFlags, rect);
    if (!button) return 0;
    PumpObjectAttributes(button)->selectionValue = (uintptr_t)section;
    if (argument2 && !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_FRONT, PUMP_MSG_OBJECT_DESTROYED,
                                         (PumpObjectHandlerProc)argument2)) {
        PumpRemoveObject(window, button);
        UtilRaiseError(5, "PumpAddObjectEvent");
        return 0;
    }
    // The comparison with viewBy is true for the field now in use. If one name or item fails, the
    // whole button is removed, so a menu with only some of the views is never handed out.
    for (int i = 0; i < 6; ++i) {
        char name[128] = "";
        if (!ViewName(i, name, sizeof name) ||
            !EntryAppendMenuItem(window, button, name, kFirstViewCommand + (UINT)i, state->options.viewBy == kViewFields[i],
                                 TodoSetViewBy, AppHelpIdQuery, ViewBubble, (uintptr_t)section)) {
            PumpRemoveObject(window, button);
            return 0;
        }
    }
    *object = button;
    return 1;
}
