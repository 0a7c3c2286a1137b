// Finding the book window's data block from its window.
#include "app_data.h"

AppData* AppGetData(HWND bookWindow) {
    if (!bookWindow || !IsWindow(bookWindow)) return nullptr;
    return (AppData*)GetWindowLongPtrA(bookWindow, APP_DATA_WORD);
}
