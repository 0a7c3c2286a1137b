// Services of the book window's own subsystem (covers and dividers, widget
// hosting, icon bar, bubble help, page building, section menus) that the main
// window's creation, start-up and destruction call.
#pragma once

#include <windows.h>

#include "rovuvo.h"

// Page kinds registered at creation; 0 fails the window's creation.
BOOL BookRegisterDividerPages(HWND window);
BOOL BookRegisterFrontCover(HWND window);
BOOL BookRegisterBackCover(HWND window);
// The cover rows of a new book (and the front cover's own table); each adds 2 to the counter.
BOOL BookCreateFrontCover(BackFile file, BackTable sections, int* sequence, BackRecord* out);
BOOL BookCreateBackCover(BackFile file, BackTable sections, int* sequence);

// Widget-library hosting of the book window.
BOOL BookInstallWidgetHandlers(HWND window);
void BookUninstallWidgetHandlers(HWND window);

// The icon bar and bubble help.
BOOL BookIconBarAttach(HWND window);
void BookIconBarDestroy(HWND window);
BOOL BookBubbleHelpLoad(HWND window);
void BookBubbleHelpUnload(HWND window);

// Posts the deferred rebuild of the object tree (built with the handler tables' neighbours).
int BookPostDeferredRefresh(HWND window);

// The print commands of the section menus.
BOOL PrintAttachBookHandlers(HWND window);
