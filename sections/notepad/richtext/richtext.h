// The rich-text editor: every rich-text field of the book is loaded, edited, painted and
// saved through one editor per record, which is also the container of the field's objects.
// Creation and release are declared with the framework's editor list (pump.h); field
// loading and saving in notepad_handlers.h; painting and the class start-up in notepad.h.
#pragma once

#include <windows.h>

#include <string>

#include "pump.h"

class CMrvRichEdit;
struct RenderContext;

// Message numbers of the editors' life on the book window.
enum {
    RTF_MSG_END_MENU = 5395,         // ends the rich-text menu commands of the last menu opening
    RTF_MSG_END_NOTIFY = 5396,       // ends an editor's control-notification registration
    RTF_MSG_END_OBJECT_MENU = 5397,  // ends the selected object's verb commands
    RTF_MSG_UPDATE_LINKS = 5399,     // posted: run the deferred link update
    RTF_MSG_OWNER_TITLE = 5933,      // on the owner object: its entry's title
    RTF_MSG_OBJECT_PLACED = 13728,   // an object was given its rectangle by layout
    RTF_MSG_FILE_ATTACHED = 5332,
};
enum { RTF_OBJECT_TYPE = 26, RTF_TEXT_LIMIT = 0xFFFFFF };
// The default style of an editor's window: a hidden multi-line child with both scroll bars.
enum : DWORD { RTF_DEFAULT_STYLE = 0x463081C4 };

// A rich-text field's plain text, read through a hidden editor (the record's own when one is
// open, under window or else the message-only parent), so that readers never see the rich
// text's control words. FALSE when no editor could be made.
BOOL RtfFieldPlainText(HWND window, uintptr_t record, int fieldId, int fontIndex, std::string* out);
// Loads "RICHED20.DLL" the first time; 0 after raising 38.
BOOL RtfLoadRichEditLibrary(void);
// Starts the rich-text class on the book window: type-26 objects get editors, the menu
// set-up and the link update are bound, the paste entries are made. 1, or 0 after an error.
BOOL RtfClassStart(HWND window);
// Gives an editor's container the application and document names servers show.
BOOL RtfSetHostNames(HWND window, PumpObject* owner, CMrvRichEdit* editor);
// Prints a rich-text field over page areas; not built yet (the print engine brings it).
BOOL RtfPrintField(HWND window, const char* text, int size, const RECT* area, DWORD flags, RenderContext* context,
                   int* pageCounter, struct PumpObjectAttributes* attr);

// A page's editor may hold only the beginning of a long text until its first paint is
// done: this reads the whole text in at once when it does. Every path that reads or changes
// the text or its objects other than through the control's messages calls it first.
void RtfEnsureFullText(CMrvRichEdit* editor);

// The deferred link update is waiting to run.
extern int RtfLinksUpdatePending;
