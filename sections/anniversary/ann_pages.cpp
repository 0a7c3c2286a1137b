// The quarter and half-year views: the page binder's page-scope handlers, a page of month
// blocks (a header with the month's name over the month's anniversaries), the year over the
// right page, the date tabs, and going to a date's page with its month's header focused.
#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include "ann_private.h"
#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/edge_tabs.h"
#include "book/page_elements.h"
#include "framework/section_instance.h"
#include "exchange/exchange.h"
#include "pump_group.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "util_busy.h"

namespace {

const UINT kLeftArea = 0x80000222u;
const UINT kRightArea = 0x80000223u;
const UINT kRightHeader = 0x80000228u;
const int kHeaderFont = 49;
const int kEntryFont = 48;
const int kSmallFont = 57;
const int kHeaderBrush = 30;
const int kTurnPlain = 0x1008;
const UINT kTabsReset = 5484;
const UINT kLeftFooter = 0x80000229u;
const UINT kRightFooter = 0x8000022Au;

struct BlockPlan {
    int view;
    int count;
    int percent[6];  // of the page's height; the last block takes the rest
};

static const BlockPlan kBlockPlans[] = {
    {ANN_VIEW_QUARTER, 3, {33, 33, 0}},
    {ANN_VIEW_HALF_YEAR, 6, {16, 16, 17, 17, 17, 0}},
};

const BlockPlan* PlanOf(int view) {
    for (const BlockPlan& p : kBlockPlans)
        if (p.view == view) return &p;
    return nullptr;
}

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

AnnSectionState* StateOf(const struct PumpObjectAttributes* attr) { return (AnnSectionState*)attr->kindData[2]; }

// The first day of a block's month: its page's first month plus the block's place.
TesDateTime BlockMonth(const AnnSectionState* state, int page, int block) {
    TesDateTime d{};
    AnnPageToDate(state, page, &d);
    UtilAddToDateTime(&d, 0, block, 0, 0, 0, 0, 0);
    return d;
}

// ---- Painters

// Lines along the block's sides, and along its top for every block but the first; the last
// block also closes the page at the bottom.
BOOL PaintBlockFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const RECT& r = attr->rect;
    const bool last = (attr->kindData[1] & 1) != 0;
    PatBlt(dc, r.left, r.top, 1, r.bottom - r.top, BLACKNESS);
    PatBlt(dc, r.right - 1, r.top, 1, r.bottom - r.top, BLACKNESS);
    if (attr->id != 0 || last) PatBlt(dc, r.left, r.top, r.right - r.left, 1, BLACKNESS);
    if (last) PatBlt(dc, r.left, r.bottom - 1, r.right - r.left, 1, BLACKNESS);
    return TRUE;
}

// The month's name on the header's own colour; left-aligned on left pages, right-aligned on
// right ones.
BOOL PaintMonthHeader(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const AnnSectionState* state = StateOf(attr);
    if (!state) return FALSE;
    const bool right = (attr->kindData[1] & 2) != 0;
    HBRUSH brush = (HBRUSH)BookGetStockObject(window, kHeaderBrush, 0);
    if (brush) FillRect(dc, &attr->rect, brush);
    TesDateTime month = BlockMonth(state, (int)attr->kindData[0], (int)attr->id);
    char name[64] = "";
    UtilFormatDate(&month, "MMMM", name, 0, sizeof name);
    DcSelect font(dc, BookGetStockObject(window, kHeaderFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = attr->rect;
    OffsetRect(&r, right ? -1 : 1, 0);
    DrawTextA(dc, name, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | (right ? DT_RIGHT : DT_LEFT));
    SetBkMode(dc, mode);
    return TRUE;
}

// The focus frame goes round the month's name only, from the side the name is aligned to.
INT_PTR PaintHeaderFocus(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed) {
    const AnnSectionState* state = StateOf(attr);
    if (!state) return BookPaintFocusFrame(window, dc, object, attr, changed);
    const bool right = (attr->kindData[1] & 2) != 0;
    TesDateTime month = BlockMonth(state, (int)attr->kindData[0], (int)attr->id);
    char name[64] = "";
    UtilFormatDate(&month, "MMMM", name, 0, sizeof name);
    SIZE size{};
    {
        DcSelect font(dc, BookGetStockObject(window, kHeaderFont, 0));
        GetTextExtentPoint32A(dc, name, (int)strlen(name), &size);
    }
    const RECT whole = attr->rect;
    RECT around = whole;
    if (right) around.left = around.right - (size.cx + 2);
    else around.right = around.left + size.cx + 2;
    IntersectRect(&around, &around, &whole);
    attr->rect = around;
    const INT_PTR painted = BookPaintFocusFrame(window, dc, object, attr, changed);
    attr->rect = whole;
    return painted;
}

// The year of the right page, centred at the bottom of the strip over it, and a rule below.
BOOL PaintYearHeader(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* section = (SectionInstance*)attr->selectionValue;
    const AnnSectionState* state = AnnGetState(section);
    if (!state || state->rightPage < 0) return TRUE;
    TesDateTime date{};
    AnnPageToDate(state, state->rightPage, &date);
    char year[16];
    snprintf(year, sizeof year, "%d", date.year);
    DcSelect font(dc, BookGetStockObject(window, kHeaderFont, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = attr->rect;
    r.bottom -= 2;
    r.left += GetSystemMetrics(SM_CXEDGE);
    r.right -= GetSystemMetrics(SM_CYEDGE);
    DrawTextA(dc, year, -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    SetBkMode(dc, mode);
    PatBlt(dc, attr->rect.left, attr->rect.bottom - 1, attr->rect.right - attr->rect.left, 1, BLACKNESS);
    return TRUE;
}

// Room for two digits, whatever the day: the subjects of a month line up.
SIZE DayDigits(HWND window, HDC dc) {
    DcSelect font(dc, BookGetStockObject(window, kEntryFont, 0));
    SIZE size{};
    GetTextExtentPoint32A(dc, "00", 2, &size);
    return size;
}

// The entry's day of the month before its subject.
BOOL PaintDayNumber(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->flags & ELEM_ATTR_MEASURE) {
        const auto* state = StateOf(attr);
        const SIZE size = state && state->dayDigits.cx > 0 ? state->dayDigits : DayDigits(window, dc);
        attr->rect.right = attr->rect.left + size.cx;
        attr->rect.bottom = attr->rect.top + size.cy;
        return TRUE;
    }
    BackRecord record = (BackRecord)attr->entry;
    const void* value = record ? BackFieldGet(record, ANN_F_START, nullptr) : nullptr;
    char text[8] = "";
    if (value) snprintf(text, sizeof text, "%d", ((const TesDateTime*)value)->day);
    DcSelect font(dc, BookGetStockObject(window, kEntryFont, 0));
    RECT r = attr->rect;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, AnnTextColour(attr));
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return TRUE;
}

struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
        sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    Row& At(int w, int h) { width = w; height = h; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Colour(COLORREF c) { textColour = c; return *this; }
    Row& Margins(int l, int r) { marginLeft = l; marginRight = r; return *this; }
    Row& Shown() { filter = AnnFilterElement; return *this; }
};
const Row kEnd(-1);
const COLORREF kTransparentKey = 0x02FFFF00;
const int kSpaceWidth = -20006;   // margins measured in the font's space
const int kSpaceHeight = -20007;

// An anniversary in its month: link marks at the right, the day, the marks, the subject, then
// its category names and cost code; the options choose which of them show.
const ElementTemplate kMonthEntry[] = {
    Row(0).Kind(19).Type(19).Id(0x80000181).Place(ELEM_PLACE_RIGHT).Font(185).Colour(kTransparentKey),
    Row(0).Kind(9).Type(19).Id(0x80000180).Place(ELEM_PLACE_RIGHT).Font(150).Colour(kTransparentKey),
    Row(ANN_F_START).Kind(ELEM_KIND_PAINT).Font(kEntryFont).Paint(PaintDayNumber).Margins(0, kSpaceWidth).Shown(),
    Row(ANN_F_PRIVATE).Kind(0, 5).Font(127).Margins(0, kSpaceWidth).Shown(),
    Row(ANN_F_REMINDER).Kind(0, 5).Font(138).Margins(0, kSpaceWidth).Shown(),
    Row(ANN_F_REPEAT).Kind(0, 5).Font(139).Margins(0, kSpaceWidth).Shown(),
    Row(ANN_F_CATEGORIES).Kind(ELEM_KIND_PAINT).Id(1).Paint(AnnPaintCategoryMark).Margins(0, kSpaceWidth).Shown(),
    // The subject takes the rest of the line beside the day and marks and wraps there; a text
    // continuing the line would start below the day number, outside its own box.
    Row(ANN_F_SUBJECT).Kind(0, 6).At(100, 0).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT)
        .Flags(0x2000000).Font(kEntryFont).Text(0x850).Paint(AnnPaintText),
    Row(ANN_F_CATEGORIES).Kind(0, 0x406).At(100, 0).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT)
        .Place(ELEM_PLACE_NEW_LINE).Font(kSmallFont).Text(DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT)
        .Paint(AnnPaintCategoryNames).Shown(),
    Row(ANN_F_COST_CODE).Kind(0, 6).At(100, 0).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT)
        .Place(ELEM_PLACE_NEW_LINE).Font(kSmallFont).Text(DT_SINGLELINE | DT_NOPREFIX).Paint(AnnPaintText).Shown(),
    kEnd,
};

static_assert(sizeof kMonthEntry <= sizeof(((AnnSectionState*)nullptr)->monthRows), "the state holds the rows");

// The entry font's character widths, or none (the subjects are then measured one by one).
void ReadCharWidths(HWND window, HDC dc, AnnSectionState* state) {
    state->widthsFont = nullptr;
    HGDIOBJ font = BookGetStockObject(window, kEntryFont, 0);
    const TEXTMETRICA* tm = font ? BookGetFontMetrics(window, kEntryFont) : nullptr;
    if (!tm) return;
    DcSelect select(dc, font);
    if (!select.Ok() || !GetCharWidth32A(dc, 0x20, 0x7e, state->charWidths)) return;
    state->widthsFontIndex = kEntryFont;
    state->widthsSlack = tm->tmAveCharWidth + tm->tmOverhang;
    state->widthsFont = font;
}

// The entry rows and the day numbers' width in the book's fonts as they are now: measured once
// for the page rather than for each of its hundreds of entries.
bool MeasureMonthRows(HWND window, AnnSectionState* state) {
    memcpy(state->monthRows, kMonthEntry, sizeof kMonthEntry);
    for (ElementTemplate* row = state->monthRows; row->fieldId != -1; ++row) {
        int* margins[] = {&row->marginLeft, &row->marginTop, &row->marginRight, &row->marginBottom};
        for (int* margin : margins)
            if (*margin == kSpaceWidth || *margin == kSpaceHeight)
                *margin = RenderTemplateMeasure(window, nullptr, row, *margin);
    }
    HDC dc = PumpGetSharedDC(window);
    if (!dc) {
        UtilRaiseError(5, "GetDC");
        return false;
    }
    state->dayDigits = DayDigits(window, dc);
    ReadCharWidths(window, dc, state);
    PumpReleaseSharedDC(window);
    return true;
}

// The entries' font stays in the measuring DC while a page is built: the subjects are measured
// in it one after another, and each need not select it again.
class EntryFontScope {
public:
    explicit EntryFontScope(HWND window) : m_window(window), m_dc(PumpGetSharedDC(window)) {
        HGDIOBJ font = m_dc ? BookGetStockObject(window, kEntryFont, 0) : nullptr;
        if (font) m_old = SelectObject(m_dc, font);
        if (m_old == HGDI_ERROR) m_old = nullptr;
    }
    ~EntryFontScope() {
        if (!m_dc) return;
        if (m_old) SelectObject(m_dc, m_old);
        PumpReleaseSharedDC(m_window);
    }
    EntryFontScope(const EntryFontScope&) = delete;
    EntryFontScope& operator=(const EntryFontScope&) = delete;

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// ---- Building a page

// A month's anniversaries, asked of the store once for both tries of its area; each record is
// held once here, and each entry object made of it holds a reference of its own.
struct MonthRecords {
    std::vector<BackRecord> records;
    bool refused = false;  // memory for one more was refused
    MonthRecords() = default;
    MonthRecords(const MonthRecords&) = delete;
    MonthRecords& operator=(const MonthRecords&) = delete;
    ~MonthRecords() {
        for (BackRecord r : records) BackRecClose(r, 0);
    }
};

// Raises nothing itself: the walk must end first, to give back its list.
int KeepMonthRecord(void* user, BackRecord record, int) {
    auto* month = static_cast<MonthRecords*>(user);
    try {
        month->records.push_back(record);
        return 1;
    } catch (const std::bad_alloc&) {
        month->refused = true;
        return -1;  // the walk gives the record back
    }
}

struct MonthFill {
    HWND window;
    SectionInstance* section;
    AnnSectionState* state;
    PumpObject* parent;
    RECT area;
    LONG y;
    LONG limit;     // the first try stops at the first entry past it: the month needs arrows
    bool failed;
    bool overflowed;
};

// One entry object under the last; false when it could not be made or the first try is full.
bool AddMonthEntry(MonthFill* fill, BackRecord record) {
    struct PumpObjectAttributes a = {};
    a.type = ANN_CLASS_ENTRY;
    a.flags = 0x2600000;
    a.rect = {fill->area.left, fill->y, fill->area.right, fill->y};
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)fill->section;
    a.selectionValue = (uintptr_t)fill->section;
    a.kindData[2] = (uintptr_t)fill->state;
    a.kindWord = (uintptr_t)fill->state->monthRows;
    BackRecAddRef(record);
    PumpObject* entry = nullptr;
    try {
        // Most of a full month's entries are out of sight: each is measured now and made of
        // its rows when it is first painted.
        entry = PumpAppendChildObject(fill->window, fill->parent, &a, RenderBuildRowsOnPaint, BookPaintFocusFrame);
    } catch (CTesException*) {
        BackRecClose(record, 0);
        throw;
    }
    if (!entry) {
        BackRecClose(record, 0);
        fill->failed = true;
        return false;
    }
    fill->y = entry->attributes->rect.bottom;
    if (fill->limit && fill->y > fill->limit) {
        fill->overflowed = true;
        return false;
    }
    return true;
}

// The month's entries stacked in a content object from the area's top; the content is as
// tall as they are.
PumpObject* FillContent(HWND window, PumpObject* area, SectionInstance* section, AnnSectionState* state,
                        const MonthRecords& month, LONG right, LONG limit, bool* overflowed) {
    struct PumpObjectAttributes c = *area->attributes;
    c.type = ANN_CLASS_CONTENT;
    c.id = 0;
    c.flags = PUMP_ATTR_TRANSPARENT;
    c.rect.left += 2;
    c.rect.right = right;
    PumpObject* content = PumpAppendChildObject(window, area, &c, nullptr, nullptr);
    if (!content) return nullptr;
    MonthFill fill{window, section, state, content, content->attributes->rect, c.rect.top, limit, false, false};
    for (BackRecord record : month.records)
        if (!AddMonthEntry(&fill, record)) break;
    if (overflowed) *overflowed = fill.overflowed;
    if (fill.failed) {
        PumpRemoveObject(window, content);
        return nullptr;
    }
    content->attributes->rect.bottom = fill.y;
    return content;
}

// The area under the month's name: the month's entries, with scroll arrows beside them when
// they do not all fit.
bool BuildMonthArea(HWND window, PumpObject* block, SectionInstance* section, AnnSectionState* state,
                    const TesDateTime& month, const RECT& rect) {
    struct PumpObjectAttributes a = *block->attributes;
    a.type = ANN_CLASS_SCROLL_AREA;
    a.id = 0;
    a.flags = PUMP_ATTR_TRANSPARENT | PUMP_ATTR_CLIPPED;
    a.rect = rect;
    PumpObject* area = PumpAppendChildObject(window, block, &a, nullptr, nullptr);
    if (!area) return false;
    MonthRecords records;
    if (!AnnWalkMonth(section->sectionTable, month.year, month.month, &records, KeepMonthRecord)) {
        if (records.refused) UtilRaiseError(3, (unsigned)((records.records.size() + 1) * sizeof(BackRecord)));
        return false;
    }
    bool overflowed = false;
    PumpObject* content = FillContent(window, area, section, state, records, rect.right - 2, rect.bottom, &overflowed);
    if (!content) return false;
    if (!overflowed) return true;
    // Too many for the month: the entries go again, beside the arrows.
    if (!PumpRemoveObject(window, content)) return false;
    struct PumpObjectAttributes arrows = a;
    arrows.type = BOOK_CLASS_SCROLLER;
    arrows.flags = 0;
    arrows.rect.left += 2;
    arrows.rect.right -= 2;
    arrows.kindWord = 0;
    arrows.kindData[2] = 0;
    PumpObject* scroller = PumpAppendChildObject(window, area, &arrows, nullptr, nullptr);
    if (!scroller) return false;
    auto* scroll = (ScrollState*)scroller->attributes->kindData[2];
    content = FillContent(window, area, section, state, records, scroller->attributes->rect.left, 0, nullptr);
    if (!content || !scroll) return false;
    const RECT& list = content->attributes->rect;
    const TEXTMETRICA* tm = BookGetFontMetrics(window, kEntryFont);
    scroll->minimum = 0;
    scroll->step = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
    scroll->maximum = list.bottom - list.top - scroll->step;
    if (scroll->maximum < 0) scroll->maximum = 0;
    scroll->position = 0;
    scroll->previous = 0;
    if (!BookUpdateScrollArrows(window, scroll, FALSE)) return false;
    // The arrows are drawn over the entries and take the clicks first.
    return PumpMoveObjectToEnd(window, scroller) != 0;
}

bool BuildBlock(HWND window, PumpObject* area, SectionInstance* section, AnnSectionState* state, int page, int id,
                const RECT& rect, bool last, bool right) {
    struct PumpObjectAttributes a = {};
    a.type = ANN_CLASS_BLOCK;
    a.id = (UINT)id;
    a.flags = PUMP_ATTR_TRANSPARENT;
    a.rect = rect;
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindData[0] = (uintptr_t)page;
    a.kindData[1] = (last ? 1u : 0u) | (right ? 2u : 0u);
    a.kindData[2] = (uintptr_t)state;
    PumpObject* block = PumpAppendChildObject(window, area, &a, PaintBlockFrame, nullptr);
    if (!block) return false;

    const TEXTMETRICA* tm = BookGetFontMetrics(window, kHeaderFont);
    const LONG headerHeight = tm ? tm->tmHeight + tm->tmExternalLeading : 16;
    struct PumpObjectAttributes h = a;
    h.type = ANN_CLASS_HEADER;
    h.flags = PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE;
    h.rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.top + 1 + headerHeight};
    // The header is found by its month's first day: Go To a date focuses it.
    const TesDateTime month = BlockMonth(state, page, id);
    char text[64] = "";
    UtilFormatDate(&month, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    PumpObject* header = PumpAppendChildObject(window, block, &h, PaintMonthHeader, PaintHeaderFocus);
    if (!header) return false;
    // Ahead of the element's own double click, which would open the entry it has none of.
    if (!PumpAddObjectEvent(window, header, PUMP_CHAIN_BEFORE, PUMP_FRONT, WM_LBUTTONDBLCLK, AnnOnHeaderDoubleClick))
        return false;
    PumpProperty* key = PumpAddProperty(window, (uintptr_t)section, text);
    if (!key) return false;
    header->attributes->key = key;

    // The last block's area is a pixel shorter: the page's closing line is below it.
    const RECT areaRect = {rect.left + 1, h.rect.bottom + 1, rect.right - 1, rect.bottom - (last ? 2 : 1)};
    return BuildMonthArea(window, block, section, state, month, areaRect);
}

}  // namespace

int AnnBuildPage(HWND window, PumpObject* area, SectionInstance* section, int page, PageBuildRequest* request) {
    AnnSectionState* state = AnnGetState(section);
    const BlockPlan* plan = state ? PlanOf(state->view) : nullptr;
    if (!plan) {
        if (state && (state->view == ANN_VIEW_ZODIAC || state->view == ANN_VIEW_CATEGORY)) {
            UtilWaitScope busy;
            return AnnBuildListPage(window, area, section, page);
        }
        UtilRaiseError(1, "AnnBuildPage");
        return 0;
    }
    UtilWaitScope busy;
    const bool right = page % 2 == 0;
    const int last = AnnDateViewPageCount(state->view) - 1;
    if (page == 0 || page >= last) return 1;
    if (right) {
        PumpObject* strip = request && request->headerStrip ? request->headerStrip
                                                             : PumpGetObjectFromID(window, kRightHeader);
        if (strip) {
            strip->attributes->selectionValue = (uintptr_t)section;
            PumpSetObjectPaint(window, strip, PaintYearHeader);
        }
    }
    if (!MeasureMonthRows(window, state)) return 0;
    EntryFontScope entryFont(window);
    if (!BackTableBeginRead(section->sectionTable)) return 0;
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{section->sectionTable};
    const RECT r = area->attributes->rect;
    const LONG height = r.bottom - r.top;
    LONG top = r.top;
    for (int i = 0; i < plan->count; ++i) {
        const bool lastBlock = i == plan->count - 1;
        const LONG bottom = lastBlock ? r.bottom : top + height * plan->percent[i] / 100;
        const RECT rect = {r.left, top, r.right, bottom};
        if (!BuildBlock(window, area, section, state, page, i, rect, lastBlock, right)) return 0;
        top = bottom;
    }
    if (state->layoutFlags & ANN_LAYOUT_EDGE_TABS) {
        TesDateTime date{};
        AnnPageToDate(state, page, &date);
        BookRefreshEdgeTabs(window, section, 0, &date, (int)sizeof date);
    }
    return 1;
}

namespace {

int FirstFocusable(HWND, PumpObject* object, void* user) {
    auto** found = (PumpObject**)user;
    const struct PumpObjectAttributes* a = object->attributes;
    if ((a->flags & PUMP_ATTR_FOCUSABLE) && a->rect.right > a->rect.left && a->rect.bottom > a->rect.top &&
        !PumpIsObjectRemoved(object)) {
        *found = object;
        return 0;
    }
    return 1;
}

int FocusFirst(PumpMsg* msg, uintptr_t* data) {
    PumpObject* area = PumpGetObjectFromID(msg->window, (UINT)data[1]);
    PumpObject* found = nullptr;
    if (area) PumpWalkObjectChildren(msg->window, area, FirstFocusable, &found);
    if (!found) return PUMP_CONTINUE;
    msg->result = (LRESULT)found;
    return PUMP_HANDLED;
}

int SideDone(PumpMsg* msg, uintptr_t* data) {
    AnnSectionState* state = AnnGetState(Own(data));
    if (PumpObject* area = PumpGetObjectFromID(msg->window, (UINT)data[1]))
        if (!PumpRemoveObjectChildren(msg->window, area)) return PUMP_FAIL;
    if (state) (data[1] == kRightArea ? state->rightPage : state->leftPage) = -1;
    return PUMP_CONTINUE;
}

int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    SectionInstance* section = Own(data);
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != section) return PUMP_CONTINUE;
    AnnSectionState* state = AnnGetState(section);
    if (!state) return PUMP_FAIL;
    HWND window = msg->window;
    try {
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        const UINT areaId = right ? kRightArea : kLeftArea;
        PumpObject* area = request->body ? request->body : PumpGetObjectFromID(window, areaId);
        if (!area) return PUMP_FAIL;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, areaId};
        const UINT done = right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, right ? PUMP_APPEND : PUMP_FRONT, words,
                                        FocusFirst, nullptr, done))
            return PUMP_FAIL;
        (right ? state->rightPage : state->leftPage) = request->page;
        if (!AnnBuildPage(window, area, section, request->page, request)) return PUMP_FAIL;
        if (!PumpAddTransientEventEvent(window, done, PUMP_APPEND, words, SideDone, nullptr, done)) return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int OnBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int OnBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }

// The date views' tabs run over the pages' years, positioned at the page's first month.
int OnEdgeTabs(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabRequest*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    if (!(state->layoutFlags & ANN_LAYOUT_EDGE_TABS)) return PUMP_CONTINUE;
    // The tabs of the pages shown before are reset first.
    if (PumpRaiseEventEvent(msg->window, kTabsReset, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
    if (state->view != ANN_VIEW_QUARTER && state->view != ANN_VIEW_HALF_YEAR) {
        try {
            return AnnDescribeListTabs(msg->window, section, state, request);
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    request->kind = 1;
    UtilSetDateTime(&request->firstDate, 1801, 1, 1, 0, 0, 0, 0);
    UtilSetDateTime(&request->lastDate, 2100, 12, 31, 0, 0, 0, 0);
    AnnPageToDate(state, request->page, &request->baseDate);
    return PUMP_HANDLED;
}

// The shown sections change as a whole: every binding of the page scope ends.
int PageBindingEnds(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    if (PumpRaiseEventEvent(window, kTabsReset, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
    // Both footers' panes go with the pages.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, kLeftFooter),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, kRightFooter),
                        nullptr, nullptr);
    if (AnnSectionState* state = AnnGetState(Own(data))) state->pageBinding = FALSE;
    return PUMP_CONTINUE;
}

int GoToDate(PumpMsg* msg, uintptr_t* data, bool pageScope) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabGoToDate*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!request || !state) return PUMP_CONTINUE;
    if (pageScope && msg->wParam) return PUMP_CONTINUE;
    if (request->section && request->section != section) return PUMP_CONTINUE;
    // A date for no section in particular is the Calendar's when the book has one.
    if (!pageScope && !request->section && SectFindByType(msg->window, 256, 0)) return PUMP_CONTINUE;
    if (state->view != ANN_VIEW_QUARTER && state->view != ANN_VIEW_HALF_YEAR) return PUMP_CONTINUE;
    try {
        const int page = AnnDateToPage(&request->date, state);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(msg->window, kTurnPlain, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        if (request->flag) return PUMP_HANDLED;
        TesDateTime first = request->date;
        first.day = 1;
        first.hour = first.minute = first.second = first.hundredths = 0;
        char text[64] = "";
        UtilFormatDate(&first, nullptr, text, UTIL_DATE_SHORT, sizeof text);
        PumpProperty* key = PumpAddProperty(msg->window, (uintptr_t)section, text);
        if (!key) return PUMP_FAIL;
        PumpObject* header = PumpFindObjectByKey(msg->window, key);
        PumpReleaseProperty(msg->window, key);
        if (header && !BookFocusObject(msg->window, header)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PageGoToDate(PumpMsg* msg, uintptr_t* data) { return GoToDate(msg, data, true); }

struct PageBinding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Page scope, in the order the section answers; all end when the shown sections change.
static const PageBinding kPageBindings[] = {
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, PageGoToDate},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, OnBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, OnBuildRightPage},
    {PUMP_MSG_EDGE_TABS, PUMP_FRONT, OnEdgeTabs},
    {PUMP_MSG_TAB_CLICKED, PUMP_FRONT, AnnOnListTab},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, AnnOnLeftFooter},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, AnnOnRightFooter},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, AnnOnClearLeftFooter},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, AnnOnClearRightFooter},
};

}  // namespace

int AnnOnGoToDate(PumpMsg* msg, uintptr_t* data) { return GoToDate(msg, data, false); }

namespace {

PumpObject* ChildOfType(PumpObject* parent, UINT type) {
    for (PumpObject* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->attributes->type == type && !PumpIsObjectRemoved(c)) return c;
    return nullptr;
}

ScrollState* ScrollOf(PumpObject* area) {
    PumpObject* scroller = ChildOfType(area, BOOK_CLASS_SCROLLER);
    return scroller ? (ScrollState*)scroller->attributes->kindData[2] : nullptr;
}

}  // namespace

int AnnOnMonthScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    auto* scroll = (ScrollState*)msg->lParam;
    PumpObject* content = ChildOfType(object, ANN_CLASS_CONTENT);
    if (!scroll || !content || scroll != ScrollOf(object)) return PUMP_CONTINUE;
    HWND window = msg->window;
    const int dy = scroll->previous - scroll->position;
    // The focus is put aside while the entries move and given back after.
    HWND focus = GetFocus();
    if (focus) SetFocus(nullptr);
    int ok = PumpMoveObject(window, content, 0, dy, 0);
    RECT visible = {};
    IntersectRect(&visible, &attr->rect, &content->attributes->rect);
    if (PumpObject* scroller = ChildOfType(object, BOOK_CLASS_SCROLLER))
        if (visible.right > scroller->attributes->rect.left) visible.right = scroller->attributes->rect.left;
    if (HDC dc = GetDC(window)) {
        HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
        ScrollDC(dc, 0, dy, &visible, &visible, uncovered, nullptr);
        InvalidateRgn(window, uncovered, FALSE);
        DeleteObject(uncovered);
        ReleaseDC(window, dc);
    } else {
        ok = 0;
    }
    UpdateWindow(window);
    if (focus && IsWindow(focus)) SetFocus(focus);
    if (!ok) return PUMP_FAIL;
    msg->result = 1;
    return PUMP_HANDLED;
}

int AnnScrollEntryIntoView(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    PumpObject* content = object->parent;
    PumpObject* area = content ? content->parent : nullptr;
    if (!area || area->attributes->type != ANN_CLASS_SCROLL_AREA) return PUMP_CONTINUE;
    ScrollState* scroll = ScrollOf(area);
    const RECT& row = attr->rect;
    const RECT& shown = area->attributes->rect;
    if (!scroll || (row.top >= shown.top && row.bottom <= shown.bottom)) return PUMP_CONTINUE;
    try {
        scroll->previous = scroll->position;
        scroll->position += row.top - shown.top;
        if (scroll->position < scroll->minimum) scroll->position = scroll->minimum;
        if (scroll->position > scroll->maximum && row.top - shown.top > 0) {
            // The last entries: the content may scroll to show the whole entry.
            scroll->maximum = scroll->position;
        }
        PumpMsg raised = PumpMsg();
        if (PumpEventCountedRaise(msg->window, PUMP_MSG_SCROLL_AREA, 0, (LPARAM)scroll, area, &raised) == PUMP_FAIL)
            return PUMP_FAIL;
        if (!BookUpdateScrollArrows(msg->window, scroll, TRUE)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnBindPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AnnSectionState* state = AnnGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, words, PageBindingEnds,
                                        nullptr, PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        for (const PageBinding& b : kPageBindings)
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        // The view commands of the section's view menu, while its pages are on show.
        for (UINT command = 3050; command <= 3053; ++command)
            if (!PumpAddTransientCommandEvent(window, command, PUMP_FRONT, words, AnnOnViewCommand, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        state->pageBinding = TRUE;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
