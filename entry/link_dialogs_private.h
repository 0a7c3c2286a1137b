// What the link dialogs (file, annotated file, web link, Links, attachment Save As) share:
// their book window, their answers to help, reading their controls, the file text's
// quoting, and the one write bracket an edit of a link runs in.
#pragma once

#include <windows.h>

#include <string>

#include "rovuvo.h"

// The book window behind an owner: a dialog's window words belong to the dialog manager and
// never hold the book's data, so a dialog stands for the window that owns it.
HWND LinkOwnerBook(HWND owner);
// "WM_TES_HELP": the resource library, help file 21 and the topic, as the message's result.
// A control's text, at most limit characters.
std::string LinkDialogText(HWND dialog, int id, int limit);
// A failed step's pending error is told against the dialog, which stays, and cleared.
void LinkReportPending(HWND dialog);
// The record's book, or none.
BackFile LinkRecordFile(INT_PTR record);
// The focused entry of the book window, or none.
INT_PTR LinkFocusedEntry(HWND book);
// A file-link record's field 3 as a name object in a new movable block the caller frees.
bool LinkFileLinkName(INT_PTR record, VIRTUALFILE* name);

// The file text of the file-link dialogs: a name alone, or a name in double quotes followed by
// a blank and the arguments to start it with.
struct LinkFileText {
    std::string name;
    std::string arguments;
};
// Splits a typed file text: a leading quote closed by a second one gives the name between
// them and the arguments after it (without the blanks that part them); anything else is a
// name, whole.
LinkFileText LinkSplitFileText(const std::string& text);
// The file text shown for a name and its arguments.
std::string LinkJoinFileText(const LinkFileText& parts);
// The name a file browse starts from: what lies between a leading quote and the next one
// (the whole text without a closing quote), else the whole text.
std::string LinkBrowseStartName(const std::string& text);
// The file text of a file-link record: field 3 as a platform name, its arguments quoted
// apart, the null file as an empty text. False (error pending) when it cannot be read.
bool LinkReadFileText(INT_PTR record, std::string* text);
// The name object for a file text (arguments in component 13), in a movable block the
// caller frees; false with the error pending.
bool LinkMakeFileName(const std::string& text, VIRTUALFILE* name);

// Runs an edit of a link in one write bracket of the book: the old link goes and the new one
// comes inside it, so a failure on the way (false, or a raised error) rolls both back.
bool LinkInWriteBracket(BackFile file, bool (*body)(void* context), void* context);
