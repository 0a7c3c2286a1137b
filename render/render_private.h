// Helpers that the element renderers and field painters share.
#pragma once

#include <windows.h>

#include <string>

#include "element_template.h"
#include "pump.h"
#include "rovuvo.h"

// Selects the row's stock font (or its strike-out copy) for the guard's life; font 0
// keeps the DC's. Raises 6 when it cannot be selected.
class RenderFontSelection {
public:
    RenderFontSelection(HWND window, HDC dc, const ElementTemplate* row);
    ~RenderFontSelection();
    RenderFontSelection(const RenderFontSelection&) = delete;
    RenderFontSelection& operator=(const RenderFontSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
    HFONT m_strike = nullptr;
};

// Whether a record has links, asked of the store once while a block's rows are measured: a
// block shows two link marks of its one record. The scope sets it for the pass; nested
// scopes keep their own.
struct RenderLinkAnswer {
    BackRecord record = 0;
    int has = -1;  // -1 not asked yet
};
class RenderLinkAnswerScope {
public:
    explicit RenderLinkAnswerScope(RenderLinkAnswer* answer);
    ~RenderLinkAnswerScope();
    RenderLinkAnswerScope(const RenderLinkAnswerScope&) = delete;
    RenderLinkAnswerScope& operator=(const RenderLinkAnswerScope&) = delete;

private:
    RenderLinkAnswer* m_previous;
};
// The record's links by the store, or the pass's answer for that record.
BOOL RenderRecordHasLinks(BackRecord record);

// One line of the row's font: tmHeight + tmExternalLeading.
int RenderLineHeight(HWND window, HDC dc, const ElementTemplate* row);
bool RenderIsMeasuring(const struct PumpObjectAttributes* attr);
// The strings of a list (each ended by NUL, the list by an empty one) joined by the
// separator and after; the first string equal to leaveOut is left out.
std::string RenderJoinList(const char* list, const char* leaveOut, char separator, const char* after);
