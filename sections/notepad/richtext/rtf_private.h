// What the rich-text editor's files share: the editor list's node look-ups, the paste
// entries, and the measurement texts of the formatting dialogs.
#pragma once

#include <windows.h>

#include <string>

#include "pump.h"
#include "richtext.h"

class CMrvRichEdit;

RtfEditorNode* RtfFindNodeByRecord(uintptr_t record);
RtfEditorNode* RtfFindNodeByEditor(const CMrvRichEdit* editor);

// Empties a control's text; a long text is cut from its end, which the control does quickly.
void RtfClearText(HWND control);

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

