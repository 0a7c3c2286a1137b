// Services of the book window's own subsystem (covers and dividers, widget
// hosting, icon bar, bubble help, page building, section menus) that the main
// window's creation, start-up and destruction call.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

// Page kinds registered at creation; 0 fails the window's creation.
BOOL BookRegisterDividerPages(HWND window);
BOOL BookRegisterFrontCover(HWND window);
BOOL BookRegisterBackCover(HWND window);
// The cover rows of a new book (and the front cover's own table); each adds 2 to the counter.
BOOL BookCreateFrontCover(BackFile file, BackTable sections, int* sequence, BackRecord* out);
BOOL BookCreateBackCover(BackFile file, BackTable sections, int* sequence);

// Faces of covers, divider pages and divider leaves. side 1 is the right-hand page (front
// face, "Front details"), 0 the left (back face, "Back details"); the face template shows
// when the face has no picture (none: nothing), on the page that facePage names.
struct SectionInstance;
struct ElementTemplate;
#define BOOK_FIELD_FRONT_DETAILS 17
#define BOOK_FIELD_BACK_DETAILS 18
#define BOOK_FIELD_DIVIDER_TEXT 19
BOOL BookBuildDividerPage(HWND window, SectionInstance* instance, int side, int facePage,
                          const ElementTemplate* faceTemplate);
// The outsides of the covers: textures of stock 143 (front) and 227 (back).
extern const ElementTemplate BookFrontCoverFace[];
extern const ElementTemplate BookBackCoverFace[];
// Painters of the faces, the front cover's note frame and the divider page's message.
BOOL BookPaintCoverBitmap(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverMetafile(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverFace(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintCoverNoteFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL BookPaintDividerText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The size a picture of pw x ph shows at in a box of bw x bh under the details word;
// false when it shows nothing (a box or picture without area, or no usable scale).
BOOL BookFaceDisplaySize(DWORD details, int bw, int bh, int pw, int ph, SIZE* out);
// Where a picture of that size sits in its box under the details word's alignment bits.
RECT BookFacePlace(DWORD details, RECT box, SIZE size);
// The front cover's note box: its edit control comes and goes with object type 24.
int BookCoverNoteCreated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int BookCoverNoteDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// Widget-library hosting of the book window.
BOOL BookInstallWidgetHandlers(HWND window);
void BookUninstallWidgetHandlers(HWND window);

// The icon bar and bubble help.
BOOL BookIconBarAttach(HWND window);
void BookIconBarDestroy(HWND window);
BOOL BookBubbleHelpLoad(HWND window);
void BookBubbleHelpUnload(HWND window);

// The binder-edge bitmap behind the section tabs, made when missing; false on failure.
BOOL BookBuildEdgeBitmap(HWND window);

// Posts the deferred rebuild of the object tree (built with the handler tables' neighbours).
int BookPostDeferredRefresh(HWND window);

// Undo recorders: called before an entry is written, deleted, linked or unlinked; they
// register the reverse action on Undo (on Redo while an Undo runs). 0 with an error pending.
BOOL BookSetUndoWrite(HWND window, INT_PTR record);
BOOL BookSetUndoDelete(HWND window, INT_PTR record);
BOOL BookSetUndoLink(HWND window, INT_PTR first, INT_PTR second, DWORD kind, int flag);
BOOL BookSetUndoUnlink(HWND window, INT_PTR first, INT_PTR second, DWORD kind, int flag);
// Locks an entry for editing; 1 when the record may be edited.
int BookLockEntry(HWND window, INT_PTR record, int* lockResult);

// The print commands of the section menus.
BOOL PrintAttachBookHandlers(HWND window);
