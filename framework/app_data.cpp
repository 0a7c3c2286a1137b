// Finding the book window's data block from its window.
#include "app_data.h"

namespace {

// The book window made by the program and its block, known from the block's making to its
// freeing: a page's paint asks for the block thousands of times (its fonts and brushes),
// and each window call costs a trip into the window system.
struct Known {
    HWND window;
    AppData* data;
};
Known g_known = {nullptr, nullptr};

}  // namespace

AppData* AppGetData(HWND bookWindow) {
    if (!bookWindow) return nullptr;
    if (bookWindow == g_known.window) return g_known.data;
    if (!IsWindow(bookWindow)) return nullptr;
    return (AppData*)GetWindowLongPtrA(bookWindow, APP_DATA_WORD);
}

void AppKnowData(HWND bookWindow, AppData* data) {
    if (data) {
        g_known.window = bookWindow;
        g_known.data = data;
    } else if (bookWindow == g_known.window) {
        g_known.window = nullptr;
        g_known.data = nullptr;
    }
}
