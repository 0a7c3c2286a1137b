// What the rich-text editor's files share: the editor list's node look-ups, the paste
// entries, and the measurement texts of the formatting dialogs.
#pragma once

#include <windows.h>
#include <richedit.h>
#include <richole.h>

#include <string>
#include <vector>

#include "pump.h"
#include "richtext.h"

class CMrvRichEdit;

RtfEditorNode* RtfFindNodeByRecord(uintptr_t record);
RtfEditorNode* RtfFindNodeByEditor(const CMrvRichEdit* editor);

// Empties a control's text; a long text is cut from its end, a slice at a time.
void RtfClearText(HWND control);

// Where a rich text's beginning may be cut to read on its own: just after the first
// paragraph end of the body (outside any group) at or after atLeast bytes, so that the
// beginning with one closing brace is whole rich text; 0 when there is none, or when a table
// or binary data comes first.
size_t RtfFindPrefixCut(const char* text, size_t size, size_t atLeast);
// Loads a record's field into a new editor of its own window that a page shows: a long
// rich text is read only as far as the page shows it first, and whole once painted (or at
// once when anything asks the editor for more). As RtfLoadField.
BOOL RtfLoadFieldShownFirst(HWND window, CMrvRichEdit* editor, INT_PTR record, int fieldId);
// Reads text (size bytes; rich text when rich and it starts so) into the editor in place of
// what it holds, then the record's stored objects; the link update is posted when asked.
BOOL RtfLoadFieldText(HWND window, CMrvRichEdit* editor, const char* text, LONG size, bool rich,
                      int postLinkUpdate);
// Reads rich text into the control in place of all it holds.
void RtfStreamRich(HWND control, const char* text, LONG size);
// The control's beginning is no longer waiting for its whole text (the text is replaced).
void RtfForgetPrefix(HWND control);
// Whether the editor holds only the beginning of its text.
bool RtfHoldsPrefix(HWND control);
// Paint's own questions to an editor holding a prefix leave the prefix in place while on.
void RtfPaintQuestions(bool on);
// After a paint of an editor holding a prefix: filled tells whether the prefix filled the
// painted area. When it did, the whole text follows from the queue; when not, a longer
// beginning (or the whole text) is read at once and true asks for the paint again.
bool RtfAfterPrefixPaint(HWND control, bool filled);

// The pop-up for a right click on an object selected alone (none when it cannot be made).
HMENU RtfObjectContextMenu(CMrvRichEdit* editor, IOleObject* object);

// Handlers registered on the book window.
int RtfRefreshHostNames(PumpMsg* msg, uintptr_t* data);
int RtfUpdateAllLinks(PumpMsg* msg, uintptr_t* data);
int RtfOnInitMenu(PumpMsg* msg, uintptr_t* data);
int BookClassRTF_OnControlNotify(PumpMsg* msg, uintptr_t* data);

// The paste entries of rich-text editors (made at class start-up, freed at unload).
struct RtfPasteEntry {
    FORMATETC format;
    DWORD flags;
    UINT nameId;
    UINT resultId;
};
struct RtfPasteEntries {
    int count;
    RtfPasteEntry entries[9];
    int linkTypeCount;
    UINT linkTypes[1];
};
extern RtfPasteEntries* RtfPasteEntryList;
BOOL RtfPasteListCreate(void);
void RtfPasteListShutdown(int final);

// Measurement texts: twips as the user's measurement settings show them, and back.
struct RtfMeasureSettings {
    int system;       // 0 metric, 1 inches
    char decimal;     // decimal separator
    int negativeForm; // LOCALE_INEGNUMBER
};
RtfMeasureSettings RtfCurrentMeasureSettings(HMODULE resources);
std::string RtfFormatMeasure(long twips, const RtfMeasureSettings& settings, const char* cmSuffix);
// The twips a text gives, or false when it holds no number.
bool RtfParseMeasure(const char* text, const RtfMeasureSettings& settings, long long* twips);


// The selected object's menu at position 8 of the menu bar: its verbs are commands from
// RTF_VERB_FIRST (verb 0) on, Convert is RTF_CONVERT_COMMAND.
enum : UINT { RTF_VERB_FIRST = 2020, RTF_VERB_LAST = 2035, RTF_CONVERT_COMMAND = 2019, RTF_LINKS_COMMAND = 2017 };
// Kept for the selected object while its verb commands exist: its REOBJECT, with references
// on its object, storage and site.
struct RtfObjectMenuRecord {
    REOBJECT object;
};
// A selection change of the focused editor: the object menu follows the selection.
int RtfObjectMenuOnSelChange(HWND window, CMrvRichEdit* editor, PumpObject* owner);
// Convert: the dialog for the object, then the object changed to the chosen class or shown
// in the chosen aspect. A handler's answer.
int RtfConvertObject(HWND window, CMrvRichEdit* editor, REOBJECT* object);
// The links of the editor's text (REO_LINK objects).
int RtfLinkCount(CMrvRichEdit* editor);
// OLE Links (2017): the Links dialog over the editor's linked objects.
int RtfLinksCommand(PumpMsg* msg, uintptr_t* data);
// Whether a comma-separated list of format names (a class's conversion key) names the format.
bool RtfFormatListed(const char* list, const char* name);
// The registered classes that read data of the named format, in registry order.
std::vector<CLSID> RtfConvertCandidates(const char* formatName);
// Update Links: brings each link up to date under a dialog captioned so, owned by owner.
// S_OK when all were updated, S_FALSE when the user stopped it, else the first failure.
HRESULT RtfRunUpdateLinksDialog(HWND owner, const char* caption, const std::vector<IOleLink*>& links);
