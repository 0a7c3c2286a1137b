// The edge tab strips: asking the section on a side which tabs it wants, building the
// standard tabs (years, months, quarters, letters), measuring and stacking them down the
// strip, and marking the tab of the date or letter on show.
#include "edge_tabs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "app_data.h"
#include "book_handlers.h"
#include "edge_tabs_res.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "render/stock.h"
#include "app_state.h"
#include "turn_trace.h"

namespace {

// Builds the tabs of a strip, fits them to the space and marks one of them. BookBuildDateTabs
// sends the section a request through PUMP_MSG_EDGE_TABS, lets EdgeTabBuildNodes add the standard
// nodes, measures them, widens the strip and turns each node into a child object that owns it
// through kindWord. The strip keeps the section in keyData and the kind in kindData[2];
// BookRefreshEdgeTabs relies on both to find the right tab, and rebuilds the two strips when a
// date has none. Errors raised on the way end as FALSE or 0 at the services.
const int kMarginWidth = EDGE_TAB_MARGIN;

int Binder() { return AppGetSystemValue(27); }
int Gap() { return AppGetSystemValue(13); }

struct StripParts {
    PumpObject* strip;
    struct PumpObjectAttributes* t;
    struct PumpObjectAttributes* page;
    struct PumpObjectAttributes* header;
    struct PumpObjectAttributes* footer;
};

const UINT kPageIds[2] = {0x80000222u, 0x80000223u};
const UINT kHeaderIds[2] = {0x80000226u, 0x80000228u};
const UINT kFooterIds[2] = {0x80000229u, 0x8000022au};

struct PumpObjectAttributes* AttrOf(HWND window, UINT id) {
    return PumpObjectAttributes(PumpGetObjectFromID(window, id));
}

// Any of the parts can be null, and FitStrip tests the page, header and footer one by one. `t` is
// what it needs without fail, so callers check that first.
StripParts PartsOf(HWND window, int side) {
    StripParts p{};
    p.strip = EdgeTabSetOf(window, side);
    p.t = PumpObjectAttributes(p.strip);
    p.page = AttrOf(window, kPageIds[side]);
    p.header = AttrOf(window, kHeaderIds[side]);
    p.footer = AttrOf(window, kFooterIds[side]);
    return p;
}

// Sets the strip to `width` and pulls the page parts against it; the uncovered stripe of
// the page area is repainted when it grew under the strip.
void FitStrip(HWND window, AppData* app, const StripParts& p, int side, int width, bool invalidate) {
    RECT& t = p.t->rect;
    const int g = Gap();
    if (side == 1) {
        // The outer edge stays put and the inner one moves. With t.right at 500, a width of 40 and
        // a gap of 2, the strip starts at 460, the header ends at 460, and the page and footer end
        // at 458.
        t.left = t.right - width;
        if (p.page) {
            LONG old = p.page->rect.right;
            p.page->rect.right = t.left - g;
            if (invalidate && p.page->rect.right < old) {
                RECT stripe = {p.page->rect.right, t.top, old, t.bottom};
                InvalidateRect(window, &stripe, FALSE);
            }
        }
        if (p.header) p.header->rect.right = t.left;
        if (p.footer) p.footer->rect.right = t.left - g;
        struct PumpObjectAttributes* other = PumpObjectAttributes(app->LeftTabSet);
        // In this mode the far edge of the page parts is also set in by the same width, measured
        // from the other strip's outer edge; that strip's own rectangle is not changed here.
        if (app->PageMode == 2 && other) {
            LONG l = other->rect.left + width;
            if (p.page) p.page->rect.left = l + g;
            if (p.header) p.header->rect.left = l;
            if (p.footer) p.footer->rect.left = l + g;
        }
    } else {
        t.right = t.left + width;
        if (p.page) {
            LONG old = p.page->rect.left;
            p.page->rect.left = t.right + g;
            if (invalidate && p.page->rect.left > old) {
                RECT stripe = {old, t.top, p.page->rect.left, t.bottom};
                InvalidateRect(window, &stripe, FALSE);
            }
        }
        if (p.header) p.header->rect.left = t.right;
        if (p.footer) p.footer->rect.left = t.right + g;
        struct PumpObjectAttributes* other = PumpObjectAttributes(app->RightTabSet);
        if (app->PageMode == 1 && other) {
            LONG r = other->rect.right - width;
            if (p.page) p.page->rect.right = r - g;
            if (p.header) p.header->rect.right = r;
            if (p.footer) p.footer->rect.right = r - g;
        }
    }
}

// ---- Building nodes ----

void* AllocZero(size_t size) {
    void* block = LocalAlloc(LPTR, size);
    if (!block) UtilRaiseError(3, (unsigned)size);
    return block;
}

// Nodes go on the end, because list order becomes the order down the strip and the order of the
// tab ids.
void AppendNode(EdgeTabRequest* request, EdgeTabNode* node) {
    EdgeTabNode* last = request->tabs;
    while (last && last->next) last = last->next;
    if (!PumpListInsertAfter(&request->tabs, node, last)) UtilRaiseError(69);
}

// One dated tab: kept only when its date is valid and inside the request's range.
void AddDatedTab(EdgeTabRequest* request, int year, int month, int font, BOOL arrow, BOOL vertical,
                 const char* text) {
    // The date starts as a copy of baseDate and is moved to the first of the month, and that day
    // is what the range is tested against: a firstDate of 15 March leaves out the March tab, since
    // 1 March lies before it.
    TesDateTime date = request->baseDate;
    date.year = (uint16_t)(year < 0 ? 0 : year);
    date.month = (uint8_t)month;
    date.day = 1;
    // The year is tested as an int as well, because the cast to 16 bits would turn 65536 into year
    // 0, and a negative year has already been replaced by 0.
    if (year < 0 || year > 0xFFFF || !UtilIsValidDate(&date) ||
        UtilCompareDateTimes(&request->firstDate, &date) > 0 || UtilCompareDateTimes(&date, &request->lastDate) > 0)
        return;
    auto* node = (EdgeTabNode*)AllocZero(sizeof(EdgeTabNode));
    node->text = (char*)LocalAlloc(LPTR, 80);
    node->date = LocalAlloc(LPTR, sizeof(TesDateTime));
    if (!node->text || !node->date) {
        EdgeTabFreeNode(node);
        UtilRaiseError(3, (unsigned)80);
    }
    lstrcpynA(node->text, text, 80);
    memcpy(node->date, &date, sizeof date);
    node->font = font;
    node->arrow = arrow;
    node->vertical = vertical;
    node->free = BookFreeEdgeTabNode;
    AppendNode(request, node);
}

// The second remainder keeps the result from 0 to 99 for negative years too: 2005 gives "05", and
// -1 gives 99.
void TwoDigitYear(int year, char* buf) {
    snprintf(buf, 80, "%.02d", ((year % 100) + 100) % 100);
}

// For a base year of 2024 the tabs run from an arrow to 2010, through 2020 to 2029, to an arrow to
// 2030. Those outside the request's range are dropped by AddDatedTab.
void BuildYears(EdgeTabRequest* request) {
    const int decade = request->baseDate.year / 10 * 10;
    char text[80];
    for (int i = 0; i < 12; ++i) {
        const BOOL arrow = i == 0 || i == 11;
        const int year = i == 0 ? decade - 10 : i == 11 ? decade + 10 : decade + i - 1;
        TwoDigitYear(year, text);
        AddDatedTab(request, year, 1, arrow ? 49 : 48, arrow, FALSE, text);
    }
}

void BuildMonths(EdgeTabRequest* request, BOOL vertical) {
    const int year = request->baseDate.year;
    char text[80];
    TwoDigitYear(year - 1, text);
    AddDatedTab(request, year - 1, 1, 49, TRUE, FALSE, text);
    for (int month = 1; month <= 12; ++month) {
        TesDateTime date = request->baseDate;
        // Month and day are both set before formatting: a base day of 31 would otherwise make an
        // invalid date in a month of 30 days.
        date.month = (uint8_t)month;
        date.day = 1;
        if (!UtilFormatDate(&date, "MMM", text, 0, sizeof text)) UtilRaiseError(1, "UtilFormatDate");
        AddDatedTab(request, year, month, 48, FALSE, vertical, text);
    }
    TwoDigitYear(year + 1, text);
    AddDatedTab(request, year + 1, 1, 49, TRUE, FALSE, text);
}

// Owns a loaded string, so it is freed when a raised error leaves the builder early as well as on
// a normal return.
struct LocalText {
    char* text;
    ~LocalText() {
        if (text) LocalFree(text);
    }
};

void BuildQuarters(EdgeTabRequest* request) {
    LocalText format{AppLoadString(UtilGetResourceModule(), IDS_EDGE_TAB_QUARTER)};
    if (!format.text) UtilRaiseError(41, IDS_EDGE_TAB_QUARTER);
    const int year = request->baseDate.year;
    char text[80];
    TwoDigitYear(year - 1, text);
    AddDatedTab(request, year - 1, 1, 49, TRUE, FALSE, text);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        UtilFormatText(text, sizeof text, format.text, quarter, year);
        // The tab carries the first month of its quarter, 1, 4, 7 or 10, which is what DateMatches
        // counts its three months from.
        AddDatedTab(request, year, 1 + 3 * (quarter - 1), 48, FALSE, TRUE, text);
    }
    TwoDigitYear(year + 1, text);
    AddDatedTab(request, year + 1, 1, 49, TRUE, FALSE, text);
}

void BuildLetters(EdgeTabRequest* request, UINT stringId) {
    LocalText letters{AppLoadString(UtilGetResourceModule(), stringId)};
    if (!letters.text) UtilRaiseError(41, stringId);
    // Each byte of the resource string becomes one tab, in string order. The two-byte text is
    // allocated zeroed, so the second byte already ends it.
    for (const char* c = letters.text; *c; ++c) {
        auto* node = (EdgeTabNode*)AllocZero(sizeof(EdgeTabNode));
        node->text = (char*)LocalAlloc(LPTR, 2);
        if (!node->text) {
            EdgeTabFreeNode(node);
            UtilRaiseError(3, 2u);
        }
        node->text[0] = *c;
        node->font = 48;
        node->vertical = TRUE;
        node->free = BookFreeEdgeTabNode;
        AppendNode(request, node);
    }
}

// ---- Measuring ----

struct WindowDC {
    HWND window;
    HDC dc;
    explicit WindowDC(HWND w) : window(w), dc(GetDC(w)) {
        if (!dc) UtilRaiseError(6, "GetDC");
    }
    ~WindowDC() { ReleaseDC(window, dc); }
};

// Selects a font for one scope. A null font is treated like a failed selection, so measuring never
// goes on silently in the DC's previous font.
struct FontSelection {
    HDC dc;
    HGDIOBJ old;
    FontSelection(HDC d, HGDIOBJ font) : dc(d), old(font ? SelectObject(d, font) : nullptr) {
        if (!old) UtilRaiseError(6, "SelectObject");
    }
    ~FontSelection() { SelectObject(dc, old); }
};

SIZE MeasureNode(HWND window, HDC dc, const EdgeTabNode* node) {
    FontSelection font(dc, BookGetStockObject(window, node->font, 0));
    SIZE text{}, zero{};
    // A node without text is measured as an empty string and still gets the padding that
    // EdgeTabMeasureText adds from the size of "0".
    const char* label = node->text ? node->text : "";
    GetTextExtentPoint32A(dc, label, lstrlenA(label), &text);
    GetTextExtentPoint32A(dc, "0", 1, &zero);
    return EdgeTabMeasureText(text, zero, node->vertical);
}

// heights and arrows run parallel to the node list; BookBuildDateTabs uses the same index for both
// and for the tabs it creates.
struct Measures {
    int width = 0;
    std::vector<int> heights;
    std::vector<BOOL> arrows;
};

// Widest tab plus the margin, and each tab's measured height.
Measures MeasureNodes(HWND window, const EdgeTabNode* list) {
    Measures m;
    WindowDC dc(window);
    int widest = 0;
    for (const EdgeTabNode* n = list; n; n = n->next) {
        SIZE s = MeasureNode(window, dc.dc, n);
        if (s.cx > widest) widest = s.cx;
        m.heights.push_back(s.cy);
        m.arrows.push_back(n->arrow);
    }
    m.width = widest + kMarginWidth;
    return m;
}

// The range starts as the single base date. A section that wants dated tabs has to widen firstDate
// and lastDate while it handles the request, or AddDatedTab drops every date but that one.
EdgeTabRequest RequestFor(HWND window, int side, const TesDateTime& date) {
    AppData* app = AppGetData(window);
    EdgeTabRequest request{};
    request.section = side ? app->RightSection : app->LeftSection;
    request.page = side ? app->RightPage : app->LeftPage;
    request.side = side;
    request.firstDate = request.lastDate = request.baseDate = date;
    return request;
}

// Frees the nodes still in a request's list (those no tab object took) on every way out.
struct NodeListGuard {
    EdgeTabNode** list;
    ~NodeListGuard() { EdgeTabFreeNodes(list); }
};

// ---- Marking ----

bool DateMatches(int kind, const TesDateTime* tab, const TesDateTime* want) {
    switch (kind) {
    case EDGE_TABS_YEARS:
        return tab->year == want->year;
    case EDGE_TABS_MONTHS:
    case EDGE_TABS_MONTHS_VERTICAL:
        return tab->year == want->year && tab->month == want->month;
    case EDGE_TABS_QUARTERS:
        // A tab for April takes months 4, 5 and 6 of its own year; July belongs to the next tab.
        return tab->year == want->year && want->month >= tab->month && want->month < tab->month + 3;
    }
    return false;
}

struct TabSearch {
    int kind;
    const void* value;
    int length;
    UINT found;
};

int MatchTab(HWND, PumpObject* object, void* user) {
    auto* search = (TabSearch*)user;
    struct PumpObjectAttributes* a = PumpObjectAttributes(object);
    auto* node = a ? (EdgeTabNode*)a->kindWord : nullptr;
    // The first match wins. Arrows are passed over although they carry a date: the arrow to 2030
    // must not count as the tab for 2030, so that BookRefreshEdgeTabs rebuilds the strip around
    // that decade instead.
    if (search->found || !node || node->arrow) return 1;
    bool match = false;
    switch (search->kind) {
    case EDGE_TABS_LETTERS:
    case EDGE_TABS_LETTERS_2:
        match = node->text && lstrcmpA(node->text, (const char*)search->value) == 0;
        break;
    case EDGE_TABS_OWN:
        // Tabs the section supplied itself are compared as raw bytes over the low 16 bits of
        // length, so a node's date must be at least that long and laid out like the value.
        match = node->date && memcmp(node->date, search->value, (WORD)search->length) == 0;
        break;
    default:
        match = node->date && DateMatches(search->kind, (const TesDateTime*)node->date,
                                          (const TesDateTime*)search->value);
    }
    if (match) search->found = a->id;
    return 1;
}

UINT FindTab(HWND window, PumpObject* strip, int kind, const void* value, int length) {
    TabSearch search{kind, value, length, 0};
    PumpWalkObjectChildren(window, strip, MatchTab, &search);
    return search.found;
}

// Gives the strip only while it stands for this section, by the keyData that BookBuildDateTabs
// stored; otherwise null, even if the strip exists.
PumpObject* StripShowing(HWND window, int side, SectionInstance* section) {
    PumpObject* strip = EdgeTabSetOf(window, side);
    struct PumpObjectAttributes* a = PumpObjectAttributes(strip);
    return a && (SectionInstance*)a->keyData == section ? strip : nullptr;
}

// Does nothing when the tab is already in the wanted state. The pointer flag changes together with
// visibility, so a hidden tab does not take clicks meant for what lies under it.
void SetShown(HWND window, PumpObject* tab, bool shown) {
    struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
    const bool hidden = (a->flags & PUMP_ATTR_HIDDEN) != 0;
    if (shown && hidden) {
        PumpMarkObjectDirty(window, tab);
        a->flags &= ~(DWORD)PUMP_ATTR_IGNORES_POINTER;
    } else if (!shown && !hidden) {
        PumpMarkObjectClean(window, tab);
        a->flags |= PUMP_ATTR_IGNORES_POINTER;
    }
}

// Bit 0 of flags is the selection; BookPaintDateTab reads the same bit to choose the tab's
// rectangle. The toggle is right only because equal states have returned before it.
void SetSelected(HWND window, PumpObject* tab, bool selected) {
    struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
    if (((a->flags & 1) != 0) == selected) return;
    a->flags ^= 1;
    PumpInvalidateObject(window, tab);
}

// How the tabs of one strip change once tab `id` is known. split: the spread shows the
// section on both strips, and this is the left (0) or right (1) one; -1 otherwise.
void MarkStrip(HWND window, PumpObject* strip, UINT id, int split, bool invalidateAll) {
    for (PumpObject* tab = strip->firstChild; tab; tab = tab->next) {
        struct PumpObjectAttributes* a = PumpObjectAttributes(tab);
        SetSelected(window, tab, a->id == id);
        // Ids grow down the strip, so the marked tab divides the list: if it is the fourth, the
        // left strip shows the first three and the right strip shows the fourth and those after
        // it.
        if (split == 0) SetShown(window, tab, a->id < id);
        else if (split == 1) SetShown(window, tab, a->id >= id);
        else SetShown(window, tab, true);
        if (invalidateAll) PumpInvalidateObject(window, tab);
    }
}

} // namespace

// ---- Arithmetic ----

void EdgeTabShareHeights(int span, const int* measured, const BOOL* arrow, int n, int* heights) {
    int arrows = 0, arrowSum = 0;
    for (int i = 0; i < n; ++i)
        if (arrow[i]) {
            ++arrows;
            arrowSum += measured[i];
        }
    // Arrows taller than the room would make the room negative, and an unsigned share of
    // that would stretch the plain tabs over the whole screen.
    int avail = span - arrowSum;
    if (avail < 0) avail = 0;
    const int plain = n - arrows;
    const int share = plain ? avail / plain : avail;
    const int rest = plain ? avail % plain : 0;
    // Span 100 with arrows of 10 first and last and three plain tabs leaves 80: share 26, rest 2.
    // The heights are 12, 28, 27, 27 and 11, or 105 in all. The extra pixel in each pays for the
    // one by which BookBuildDateTabs overlaps the tabs, so five tabs fill 100. The rest goes to
    // the first tabs by position, arrows included.
    for (int i = 0; i < n; ++i) heights[i] = (arrow[i] ? measured[i] : share) + 1 + (i < rest ? 1 : 0);
}

// A selected tab gives up the margin on its outer edge, the others on the page side. Both keep the
// same width, and the selected one stands nearer the page.
RECT EdgeTabActiveRect(const RECT& tab, int side, BOOL selected) {
    RECT r = tab;
    const bool outer = selected != FALSE;
    if (side == 0) {
        if (outer) r.left += EDGE_TAB_MARGIN;
        else r.right -= EDGE_TAB_MARGIN;
    } else {
        if (outer) r.right -= EDGE_TAB_MARGIN;
        else r.left += EDGE_TAB_MARGIN;
    }
    return r;
}

BOOL EdgeTabInBinder(const RECT& strip, int side, int x, int b) {
    return side == 0 ? x >= strip.right - b : x <= strip.left + b;
}

namespace {
// Both shades move a channel by 96 and stop at the ends instead of wrapping: 100 is raised to 196
// and lowered to 4, 200 is raised to 255 and 90 lowered to 0.
int Raise(int c) { return c > 159 ? 255 : c + 96; }
int Lower(int c) { return c <= 95 ? 0 : c - 96; }
} // namespace

COLORREF EdgeTabLightShade(COLORREF c) {
    return PALETTERGB(Raise(GetRValue(c)), Raise(GetGValue(c)), Raise(GetBValue(c)));
}

COLORREF EdgeTabDarkShade(COLORREF c) {
    return PALETTERGB(Lower(GetRValue(c)), Lower(GetGValue(c)), Lower(GetBValue(c)));
}

// Colours with no channel above 95 darken to black, which could not be told from the tab's black
// outline, so they get a mid grey.
COLORREF EdgeTabShadowShade(COLORREF c) {
    COLORREF dark = EdgeTabDarkShade(c);
    return dark == PALETTERGB(0, 0, 0) ? PALETTERGB(128, 128, 128) : dark;
}

SIZE EdgeTabMeasureText(SIZE text, SIZE zero, BOOL vertical) {
    // Vertical text swaps the axes. Text of 20 by 12 with a "0" of 6 by 12 needs 26 by 24 lying
    // flat, and 18 by 40 when turned.
    if (vertical) return SIZE{text.cy + zero.cy / 2, 2 * text.cx};
    return SIZE{text.cx + zero.cx, 2 * text.cy};
}

int EdgeTabSectionTabLength(int nameWidth, int band, int overlapPercent) {
    const int plain = band + nameWidth;
    // The name stands centred on the tab and the next tab covers its last share: the name
    // clears it when the tab is nameWidth / (1 - 2 share) long (a pixel more for the centring's
    // rounding). A share of a half or more leaves no room for a centred name.
    if (overlapPercent <= 0 || overlapPercent >= 50) return plain;
    // The division rounds up. A name 80 wide with a band of 10 and an overlap of 20 percent gives
    // 8059 / 60 = 134, plus 1 is 135, which beats the plain 90.
    const int clear = (nameWidth * 100 + (100 - 2 * overlapPercent) - 1) / (100 - 2 * overlapPercent) + 1;
    return clear > plain ? clear : plain;
}

// Each tab starts before the end of the one above it by its share, and the last counts in full:
// two tabs of 100 at 20 percent run to 180, not 200.
int EdgeTabRunLength(const int* lengths, int count, int overlapPercent) {
    int top = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        bottom = top + lengths[i];
        top = overlapPercent > 0 ? bottom - overlapPercent * lengths[i] / 100 : bottom;
    }
    return bottom;
}

void EdgeTabFitSectionTabs(int* lengths, int count, int edge, int overlapPercent, int least) {
    if (count <= 0 || edge <= 0 || EdgeTabRunLength(lengths, count, overlapPercent) <= edge) return;
    // Every trial overwrites lengths, so the caps are applied to this copy; otherwise a small cap
    // tried early would spoil the larger ones after it.
    const std::vector<int> natural(lengths, lengths + count);
    auto capAt = [&](int cap) {
        for (int i = 0; i < count; ++i) lengths[i] = natural[(size_t)i] < cap ? natural[(size_t)i] : cap;
        return EdgeTabRunLength(lengths, count, overlapPercent) <= edge;
    };
    // The longest tabs give way first, down to one common length: short names stay whole
    // for as long as the long ones can make room. The run grows with the cap, so the
    // largest cap that fits is found by halving.
    int low = least, high = *std::max_element(natural.begin(), natural.end());
    // The trial has already written its result, so on this way out the lengths stay cut to
    // `least`.
    if (!capAt(low)) return; // not even the least each fits: left to wrap
    while (low < high) {
        // Rounds up so that the search ends: with low 10 and high 11, rounding down would try 10
        // again without end.
        const int mid = low + (high - low + 1) / 2;
        if (capAt(mid)) low = mid;
        else high = mid - 1;
    }
    // The last trial may have been a cap that was too large, so the one found is applied once
    // more.
    capAt(low);
}

// ---- Nodes ----

void EdgeTabFreeNode(EdgeTabNode* node) {
    if (!node) return;
    if (node->date) LocalFree(node->date);
    if (node->text) LocalFree(node->text);
    LocalFree(node);
}

int BookFreeEdgeTabNode(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr && attr->kindWord) {
        EdgeTabFreeNode((EdgeTabNode*)attr->kindWord);
        // Clearing the word keeps a second call from freeing the node again, and BookPaintDateTab
        // and MatchTab take zero as a tab without a node.
        attr->kindWord = 0;
    }
    return PUMP_CONTINUE;
}

void EdgeTabFreeNodes(EdgeTabNode** list) {
    while (*list) {
        EdgeTabNode* node = *list;
        *list = node->next;
        node->prev = node->next = nullptr;
        if (*list) (*list)->prev = nullptr;
        if (node->free) {
            struct PumpObjectAttributes holder{};
            holder.kindWord = (uintptr_t)node;
            node->free(nullptr, nullptr, &holder);
        } else {
            EdgeTabFreeNode(node);
        }
    }
}

BOOL EdgeTabBuildNodes(EdgeTabRequest* request) {
    switch (request->kind) {
    case EDGE_TABS_NONE:
    // For this kind the section has put its own nodes into the request, so there is nothing to
    // add.
    case EDGE_TABS_OWN:
        return TRUE;
    case EDGE_TABS_YEARS:
        BuildYears(request);
        return TRUE;
    case EDGE_TABS_MONTHS:
        BuildMonths(request, FALSE);
        return TRUE;
    case EDGE_TABS_MONTHS_VERTICAL:
        BuildMonths(request, TRUE);
        return TRUE;
    case EDGE_TABS_QUARTERS:
        BuildQuarters(request);
        return TRUE;
    case EDGE_TABS_LETTERS:
        BuildLetters(request, IDS_EDGE_TAB_LETTERS);
        return TRUE;
    case EDGE_TABS_LETTERS_2:
        BuildLetters(request, IDS_EDGE_TAB_LETTERS_2);
        return TRUE;
    }
    UtilRaiseError(1, "The section asked for an unknown kind of edge tabs.");
    return FALSE;
}

PumpObject* EdgeTabSetOf(HWND window, int side) {
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    return side ? app->RightTabSet : app->LeftTabSet;
}

// Anything but the right strip's id, null included, counts as the left side.
int EdgeTabSideOf(struct PumpObjectAttributes* attr) {
    return attr && attr->id == EDGE_RIGHT_TAB_SET_ID ? 1 : 0;
}

// ---- Services ----

BOOL BookBuildDateTabs(HWND window, int side, const TesDateTime* date) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    StripParts parts = PartsOf(window, side);
    if (!parts.t) return TRUE;
    try {
        EdgeTabRequest request = RequestFor(window, side, *date);
        NodeListGuard guard{&request.tabs};
        // The old tabs go first, and their destroy event frees their nodes, before the strip is
        // set back to its bare width. That width is what stays when the section wants no tabs.
        if (!PumpRemoveObjectChildren(window, parts.strip)) return FALSE;
        FitStrip(window, app, parts, side, Gap() + Binder(), false);

        PumpMsg msg{};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&request, nullptr, &msg)) return FALSE;
        // Kind and section are stored before the early returns, so a strip left without tabs no
        // longer claims to show the previous section.
        parts.t->kindData[2] = (uintptr_t)request.kind;
        parts.t->keyData = parts.t->selectionValue = (uintptr_t)request.section;
        if (request.kind == EDGE_TABS_NONE) return TRUE;
        if (!EdgeTabBuildNodes(&request)) return FALSE;

        Measures m = MeasureNodes(window, request.tabs);
        const int count = (int)m.heights.size();
        if (count == 0) return TRUE;
        if (app->PageMode > 2) {
            // Raising alone would go on and lay the tabs out for no known mode.
            UtilRaiseError(1, "The book shows its pages in an unknown mode.");
            throw UtilGetError();
        }

        const int span = (parts.footer ? parts.footer->rect.top : parts.t->rect.bottom) -
                         (parts.header ? parts.header->rect.bottom : parts.t->rect.top);
        std::vector<int> heights((size_t)count);
        EdgeTabShareHeights(span, m.heights.data(), m.arrows.data(), count, heights.data());

        FitStrip(window, app, parts, side, m.width, true);

        // When a spread shows one section on both sides, the left tabs start hidden; MarkStrip
        // then brings out those above the marked tab.
        const bool hideLeft = side == 0 && app->PageMode == 0 && app->LeftSection == app->RightSection;
        const int g = Gap();
        LONG top = (parts.header ? parts.header->rect.bottom : parts.t->rect.top);
        for (int i = 0; request.tabs; ++i) {
            EdgeTabNode* node = request.tabs;
            struct PumpObjectAttributes tpl = *parts.t;
            tpl.key = nullptr;
            tpl.type = EDGE_DATE_TAB_CLASS;
            tpl.id = EDGE_FIRST_TAB_ID + (UINT)i;
            tpl.flags = PUMP_ATTR_TRANSPARENT;
            if (hideLeft) tpl.flags |= PUMP_ATTR_HIDDEN | PUMP_ATTR_IGNORES_POINTER;
            tpl.kindWord = (uintptr_t)node;
            if (side == 1) tpl.rect.right = parts.t->rect.right - g;
            else tpl.rect.left = parts.t->rect.left + g;
            // Starts one pixel above the previous tab's end so that neighbours share a border
            // line.
            tpl.rect.top = top - 1;
            tpl.rect.bottom = tpl.rect.top + heights[i];
            top = tpl.rect.bottom;
            node->section = request.section;
            PumpObject* tab = PumpAppendChildObject(window, parts.strip, &tpl,
                                                    node->paint ? node->paint : BookPaintDateTab, nullptr);
            if (!tab) UtilRaiseError(5, "PumpAppendChildObject");
            if (!PumpAddObjectEvent(window, tab, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                                    node->free ? node->free : BookFreeEdgeTabNode)) {
                // The node is still in the request's list and will be freed by the guard, so the
                // tab has to let go of it before it is removed.
                PumpObjectAttributes(tab)->kindWord = 0;
                PumpRemoveObject(window, tab);
                UtilRaiseError(5, "PumpAddObjectEvent");
            }
            // Ownership passes here, once the destroy event is in place. Unlinking earlier would
            // leak the node if a step failed, and leaving it linked would let the guard free a
            // node the tab still uses.
            PumpListUnlink(&request.tabs, node);
        }
        return TRUE;
    } catch (CTesException*) {
        PumpRemoveObjectChildren(window, parts.strip);
        return FALSE;
    }
}

BOOL BookShowTodayTabs(HWND window, int side) {
    BookTraceSpan traced(BOOK_TRACE_EDGE_TABS);
    TesDateTime now{};
    if (!UtilGetNow(&now)) return FALSE;
    return BookBuildDateTabs(window, side, &now);
}

// Builds a full set of nodes only to learn the width and lets the guard free them; no strip is
// touched. The result is 0 when the section wants no tabs or something fails.
int BookMeasureEdgeTabs(HWND window, SectionInstance* section) {
    if (!AppGetData(window)) return 0;
    try {
        TesDateTime now{};
        UtilGetNow(&now);
        EdgeTabRequest request{};
        request.section = section;
        request.side = 1;
        request.firstDate = request.lastDate = request.baseDate = now;
        NodeListGuard guard{&request.tabs};
        PumpMsg msg{};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_EDGE_TABS, 0, (LPARAM)&request, nullptr, &msg)) return 0;
        if (request.kind == EDGE_TABS_NONE || !EdgeTabBuildNodes(&request)) return 0;
        return MeasureNodes(window, request.tabs).width;
    } catch (CTesException*) {
        return 0;
    }
}

int BookRefreshEdgeTabs(HWND window, SectionInstance* section, int mode, const void* value, int length) {
    BookTraceSpan traced(BOOK_TRACE_EDGE_TABS);
    AppData* app = AppGetData(window);
    if (!app) return 0;
    try {
        UINT id = 0;
        if (mode == 1024) {
            // In this mode the value is the tab's position itself, cut to 16 bits, and no search
            // is made. In mode 0 it is a date, a letter or raw bytes, depending on the strip's
            // kind.
            id = EDGE_FIRST_TAB_ID + (WORD)(uintptr_t)value;
        } else if (mode == 0) {
            const int first = app->PageMode == 2 ? 1 : 0;
            int side = first;
            PumpObject* strip = StripShowing(window, side, section);
            if (!strip) strip = StripShowing(window, side = 1 - first, section);
            if (!strip) return 1;
            for (;;) {
                const int kind = (int)PumpObjectAttributes(strip)->kindData[2];
                if (kind < 0 || kind > 7) UtilRaiseError(1, "The strip holds an unknown kind of edge tabs.");
                id = FindTab(window, strip, kind, value, length);
                const bool dated = kind == EDGE_TABS_YEARS || kind == EDGE_TABS_MONTHS ||
                                   kind == EDGE_TABS_QUARTERS || kind == EDGE_TABS_MONTHS_VERTICAL;
                if (!id && dated) {
                    // The date lies outside the tabs on show, so both strips are built again
                    // around it. That replaces the tabs, so the strip is fetched and searched
                    // afresh.
                    if (!BookBuildDateTabs(window, 0, (const TesDateTime*)value) ||
                        !BookBuildDateTabs(window, 1, (const TesDateTime*)value))
                        return 0;
                    strip = EdgeTabSetOf(window, side);
                    if (!strip) return 1;
                    id = FindTab(window, strip, (int)PumpObjectAttributes(strip)->kindData[2], value, length);
                }
                if (id) break;
                // The second strip is tried only from the side the search began on, left in mode 0
                // and right in mode 2, so the loop goes round twice at most. Finding no tab
                // returns 1: it is not an error.
                const bool other = (app->PageMode == 0 && side == 0) || (app->PageMode == 2 && side == 1);
                if (!other) return 1;
                side = 1 - side;
                strip = StripShowing(window, side, section);
                if (!strip) return 1;
            }
        } else {
            UtilRaiseError(1, "Edge tabs were asked to mark a tab in an unknown way.");
        }

        PumpObject* left = StripShowing(window, 0, section);
        PumpObject* right = StripShowing(window, 1, section);
        const bool invalidateAll = app->PageMode == 1 || app->PageMode == 2;
        if (left && right) {
            MarkStrip(window, left, id, 0, invalidateAll);
            MarkStrip(window, right, id, 1, invalidateAll);
        } else {
            if (left) MarkStrip(window, left, id, -1, invalidateAll);
            if (right) MarkStrip(window, right, id, -1, invalidateAll);
        }
        return 1;
    } catch (CTesException*) {
        return 0;
    }
}

BOOL BookRedrawEdgeTabs(HWND window, int redraw) {
    BookTraceSpan traced(BOOK_TRACE_EDGE_TABS);
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    for (PumpObject* strip : {app->LeftTabSet, app->RightTabSet}) {
        struct PumpObjectAttributes* a = PumpObjectAttributes(strip);
        if (!a) continue;
        // Without redraw the colours are only forgotten, and the next paint that comes anyway
        // makes new brushes.
        EdgeTabDropBrushes((EdgeTabSetData*)a->kindWord);
        if (redraw) PumpInvalidateObject(window, strip);
    }
    return TRUE;
}

char EdgeTabLetterOf(char first) {
    // Compared unsigned, so bytes above 127 count as beyond 'z' and go under 'Z' with '{'. Digits,
    // blanks, an empty name's zero byte and the signs between 'Z' and 'a' give '#'.
    const unsigned char c = (unsigned char)first;
    if (c < 'A' || (c > 'Z' && c < 'a')) return '#';
    if (c > 'z') return 'Z';
    // CharUpperA converts a single character when the high part of its argument is zero, which the
    // unsigned value ensures.
    return (char)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)c);
}
