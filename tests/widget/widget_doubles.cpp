// The icon bar's handlers, as far as hosting calls them directly.
#include "widget_doubles.h"

#include "app_data.h"
#include "book_handlers.h"

IconBarDouble g_iconBar;

int BookIconBarResetButtons(PumpMsg* msg, uintptr_t*) {
    g_iconBar.calls.push_back(3006);
    // The flag is cleared before WM_SIZE is sent, so the book's size handling already sees the bar
    // as off.
    if (AppData* data = AppGetData(msg->window)) data->IconBarShown = FALSE;
    RECT client;
    GetClientRect(msg->window, &client);
    SendMessageA(msg->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return g_iconBar.answer;
}

int BookIconBarUpdateButtons(PumpMsg* msg, uintptr_t*) {
    g_iconBar.calls.push_back(3007);
    // An answer of 0 plays a failed switch-on: the call is recorded but IconBarShown stays as it
    // was.
    if (g_iconBar.answer == 0) return 0;
    if (AppData* data = AppGetData(msg->window)) data->IconBarShown = TRUE;
    return g_iconBar.answer;
}
