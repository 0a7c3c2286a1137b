// Bubbles of menu items: a highlighted item explains itself after the pointer rests a
// second on it, the next items at once until the menu closes or a submenu opens; F1 on
// an item asks for its help topic through "WM_TES_HELP".
#include "bubble_private.h"

#include "app_data.h"
#include "command_ids.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "framework/section_view.h"
#include "tsutil.h"

namespace {

const UINT kDateTrackerBubbles = 1029;
const int kMenuJitter = 2;
const int kHelpFileCode = 31;

UINT HelpMessage() {
    static UINT message = RegisterWindowMessageA("WM_TES_HELP");
    return message;
}

// The type of the section that holds the window's focused entry, 0 when none.
DWORD FocusedSectionType(HWND window) {
    PumpWindowLink* link = PumpFindWindow(window);
    PumpObject* focused = link && link->record ? link->record->focused : nullptr;
    if (!focused || !focused->block.entry) return 0;
    SectionInstance* section = (SectionInstance*)EntryFindSectionView(window, (BackRecord)focused->block.entry);
    return section ? section->type : 0;
}

int MenuHelpAnswer(PumpMsg* msg, uintptr_t* data) {
    if (msg->result) return PUMP_CONTINUE;
    auto* out = (uintptr_t*)msg->lParam;
    if (!out) return PUMP_CONTINUE;
    out[0] = (uintptr_t)UtilGetResourceModule();
    out[1] = kHelpFileCode;
    msg->result = BookBubbleHelpTopic((UINT)data[2], FocusedSectionType(msg->window));
    // While an item is highlighted F1 is about that item: one without a topic answers none,
    // rather than the topic of the section in front.
    return PUMP_HANDLED;
}

// Ends the previous item's help answer and, for a plain item, adds the new one's.
void AnswerHelpFor(HWND window, UINT item, UINT flags) {
    PumpRaiseEventEvent(window, PUMP_MSG_MENU_ITEM_CHANGED, 0, 0, nullptr, nullptr);
    if ((flags & MF_POPUP) || !item) return;
    const uintptr_t data[PUMP_CALLER_WORDS] = {0, 0, item, 0, 0};
    if (!PumpAddTransientEventEvent(window, HelpMessage(), PUMP_FRONT, data, MenuHelpAnswer, nullptr,
                                    PUMP_MSG_MENU_ITEM_CHANGED))
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
}

void ShowItem(HWND window, HMODULE library, UINT item) {
    char* text = BubbleMenuItemText(window, item);
    if (!text) return;
    POINT at = BubblePointer();
    ScreenToClient(window, &at);
    at.y += BUBBLE_BELOW_POINTER;
    try {
        BubbleShow(window, library, text, at);
    } catch (CTesException*) {
        LocalFree(text);
        throw;
    }
    LocalFree(text);
}

void EndBubble(HWND window, uintptr_t* data) {
    PumpMsg end = {};
    end.window = window;
    AppBubbleEnd(&end, data);
}

bool MenuClosing(const PumpMsg* msg) { return msg->lParam == 0 && HIWORD(msg->wParam) == 0xFFFF; }

// The menu has closed: its bubble and its rest end (a rest timed on would show a closed
// menu's item over the book), and the book's own bubbles are timed again.
void MenuClosed(HWND window) {
    PumpRaiseEventEvent(window, PUMP_MSG_MENU_BUBBLE_END, 0, 0, nullptr, nullptr);
    UtilSetTimer(window, BUBBLE_TIMER_HOVER, 100, nullptr);
    BubbleTellDateTracker(window, kDateTrackerBubbles, 1);
}

// After the first bubble of a menu: each newly highlighted item shows its own at once.
int MenuSelectAfterRest(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    UINT item = LOWORD(msg->wParam);
    UINT flags = HIWORD(msg->wParam);
    // The menu handler behind takes the close, as it does without a bubble.
    if (MenuClosing(msg)) return PUMP_CONTINUE;
    AnswerHelpFor(window, item, flags);
    if (flags & MF_POPUP) {
        PumpRaiseEventEvent(window, PUMP_MSG_MENU_BUBBLE_END, 0, 0, nullptr, nullptr);
        return PUMP_HANDLED;
    }
    EndBubble(window, data);
    if (!item) return PUMP_HANDLED;
    // A rest started again on this item shows this item's text.
    ((BubbleMenuState*)data[0])->item = item;
    ShowItem(window, (HMODULE)data[1], item);
    return PUMP_HANDLED;
}

int MenuRestTimer(PumpMsg* msg, uintptr_t* data) {
    if (msg->wParam != BUBBLE_TIMER_MENU) return PUMP_CONTINUE;
    auto* state = (BubbleMenuState*)data[0];
    POINT at = BubblePointer();
    if (abs(at.x - state->at.x) > kMenuJitter || abs(at.y - state->at.y) > kMenuJitter) {
        // A new rest: the bubble of the old one goes, and the new one earns its own.
        state->at = at;
        state->restStart = BubbleNow();
        if (state->shown) {
            state->shown = FALSE;
            EndBubble(msg->window, data);
        }
        return PUMP_CONTINUE;
    }
    if (state->shown || BubbleNow() - state->restStart <= BUBBLE_REST_MS) return PUMP_CONTINUE;
    state->shown = TRUE;
    ShowItem(msg->window, (HMODULE)data[1], state->item);
    if (state->selectAfterRest) return PUMP_CONTINUE;
    if (!PumpAddTransientEventEvent(msg->window, WM_MENUSELECT, PUMP_FRONT, data, MenuSelectAfterRest, nullptr,
                                    PUMP_MSG_MENU_BUBBLE_END))
        UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
    state->selectAfterRest = TRUE;
    return PUMP_CONTINUE;
}

} // namespace

int BubbleMenuSelect(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    UINT item = LOWORD(msg->wParam);
    UINT flags = HIWORD(msg->wParam);
    AnswerHelpFor(window, item, flags);
    if (!BubbleIsOn(window)) return PUMP_CONTINUE;
    auto* state = (BubbleMenuState*)data[0];
    if (MenuClosing(msg)) {
        MenuClosed(window);
        return PUMP_CONTINUE;
    }
    if (flags & MF_POPUP) {
        PumpRaiseEventEvent(window, PUMP_MSG_MENU_BUBBLE_END, 0, 0, nullptr, nullptr);
        return PUMP_CONTINUE;
    }
    if (!item) return PUMP_CONTINUE;
    EndBubble(window, data);
    state->restStart = BubbleNow();
    state->item = item;
    state->at = BubblePointer();
    if (!state->menuTimer) {
        state->menuTimer = TRUE;
        UtilSetTimer(window, BUBBLE_TIMER_MENU, 100, nullptr);
        UtilKillTimer(window, BUBBLE_TIMER_HOVER);
        BubbleTellDateTracker(window, kDateTrackerBubbles, 0);
        if (!PumpAddTransientEventEvent(window, WM_TIMER, PUMP_FRONT, data, MenuRestTimer, nullptr,
                                        PUMP_MSG_MENU_BUBBLE_END))
            UtilRaiseError(1, "Pump failure in PumpAddTransientEventEvent");
    }
    return PUMP_CONTINUE;
}

int BubbleMenuEnd(PumpMsg* msg, uintptr_t* data) {
    auto* state = (BubbleMenuState*)data[0];
    if (state->menuTimer) UtilKillTimer(msg->window, BUBBLE_TIMER_MENU);
    state->restStart = 0;
    state->item = 0;
    state->shown = FALSE;
    state->menuTimer = FALSE;
    state->selectAfterRest = FALSE;
    EndBubble(msg->window, data);
    return PUMP_CONTINUE;
}
