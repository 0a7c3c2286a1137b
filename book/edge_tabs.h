// The edge tab strips beside the pages: what a strip keeps, the request with which a
// section says which tabs it wants, the tab nodes, and the arithmetic of stacking,
// hit zones and shades that the builders, painters and click handlers share.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "framework/date_turn_requests.h"
#include "pump.h"
#include "tsutil.h"

struct SectionInstance;
struct SectionLeafData;

// Object classes and ids of the strips and their tabs.
#define EDGE_TAB_SET_CLASS 12
#define EDGE_DATE_TAB_CLASS 20
#define EDGE_SECTION_TAB_CLASS 11
#define EDGE_LEFT_TAB_SET_ID 0x80000224u
#define EDGE_RIGHT_TAB_SET_ID 0x80000225u
#define EDGE_FIRST_TAB_ID 0x80000400u
// The strip's margin on the side that does not count for a click.
#define EDGE_TAB_MARGIN 9

// Tab kinds a section answers.
enum {
    EDGE_TABS_NONE = 0,
    EDGE_TABS_YEARS = 1,
    EDGE_TABS_MONTHS = 2,
    EDGE_TABS_LETTERS = 3,
    EDGE_TABS_OWN = 4,
    EDGE_TABS_LETTERS_2 = 5,
    EDGE_TABS_QUARTERS = 6,
    EDGE_TABS_MONTHS_VERTICAL = 7
};

// Owned by a strip object (its kind word); the brushes are made at its first paint.
struct EdgeTabSetData {
    BOOL valid;
    HBRUSH faceBrush;
    HBRUSH lightBrush;
    HBRUSH darkBrush;
    HBRUSH tabBrush;
    HBRUSH tabShadowBrush;
    SectionLeafData* sectionTabRecord;
    SectionInstance* shownSection;
};

// One tab; the tab object owns it once made.
struct EdgeTabNode {
    EdgeTabNode* prev;
    EdgeTabNode* next;
    BOOL vertical;
    int font;
    char* text;
    void* date;
    PumpObjectHandlerProc free;
    PumpPaintProc paint;
    SectionInstance* section;
    BOOL arrow;
    COLORREF textColour;
};

// Travels with PUMP_MSG_EDGE_TABS (5461), zero-filled by the sender.
struct EdgeTabRequest {
    SectionInstance* section;
    int side; // 0 left, 1 right
    int kind;
    TesDateTime firstDate;
    TesDateTime lastDate;
    TesDateTime baseDate;
    EdgeTabNode* tabs;
    int page;
};

// ---- Arithmetic without a window ----

// Heights of n stacked tabs between a header bottom and a footer top `span` pixels apart:
// arrows keep their measured height, plain tabs share the rest, each gets the overlap
// pixel, and the first `rest` tabs one pixel more. Room that runs out leaves plain tabs
// at their overlap pixel.
void EdgeTabShareHeights(int span, const int* measured, const BOOL* arrow, int n, int* heights);
// The part of a tab that takes clicks: selected tabs lose the margin on the strip's outer
// side, others on the page side.
RECT EdgeTabActiveRect(const RECT& tab, int side, BOOL selected);
// Whether x lies over the binder next to the page (binder width b).
BOOL EdgeTabInBinder(const RECT& strip, int side, int x, int b);
// Lighter and darker shades of a colour, as palette colours.
COLORREF EdgeTabLightShade(COLORREF colour);
COLORREF EdgeTabDarkShade(COLORREF colour);
// The shadow of a tab's colour: its darker shade, grey where that would be black.
COLORREF EdgeTabShadowShade(COLORREF colour);
// A tab label's box from the text's extent and the extent of "0".
SIZE EdgeTabMeasureText(SIZE text, SIZE zero, BOOL vertical);
// A section tab's length for a name: the band's margin plus the name's width, longer when
// the next tab overlaps it by overlapPercent, so that the centred name stays clear of it.
int EdgeTabSectionTabLength(int nameWidth, int band, int overlapPercent);
// Where the tabs' run down an edge ends, from its top: each tab starts at the previous one's
// end, or overlapPercent of its length above it.
int EdgeTabRunLength(const int* lengths, int count, int overlapPercent);
// Fits section tabs of these lengths to an edge this long: when their run would pass the
// edge's end the longest are cut to one common length until it does not, but not below least
// (a tab already shorter keeps its length). When even that does not fit, every tab is cut
// to least and the run is left to wrap back to the top.
void EdgeTabFitSectionTabs(int* lengths, int count, int edge, int overlapPercent, int least);
// The letter tab a key's first character marks: "#" for what sorts before the letters (below
// "A", and the signs between "Z" and "a"), "Z" past "z", else the letter in upper case.
char EdgeTabLetterOf(char first);

// ---- Nodes ----

// Builds the standard nodes of the request's kind onto request->tabs (kind 0 and 4 add
// none). Raises and answers FALSE on failure, leaving the nodes made so far in the list.
BOOL EdgeTabBuildNodes(EdgeTabRequest* request);
// Frees every node of the list through its free callback.
void EdgeTabFreeNodes(EdgeTabNode** list);
// The standard free callback: the date, the text and the node.
int BookFreeEdgeTabNode(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
void EdgeTabFreeNode(EdgeTabNode* node);

// The strip object of a side, or none.
PumpObject* EdgeTabSetOf(HWND window, int side);
// The side of a strip object: 0 left, 1 right.
int EdgeTabSideOf(struct PumpObjectAttributes* attr);
// Drops a strip's brushes and clears its data.
void EdgeTabDropBrushes(EdgeTabSetData* data);
// Makes the strip's brushes from the sections' colours; FALSE (nothing to paint) when a
// section record lacks its flags.
BOOL BookPrepareTabSetBrushes(HWND window, PumpObject* strip, EdgeTabSetData* data);
// The turn the strip and tab clicks make; tests record it here while turning is not built.
typedef int (*BookTurnProc)(HWND window, int mode, SectionInstance* target, int page, int side);
BookTurnProc BookSetEdgeTabTurnHook(BookTurnProc hook);
