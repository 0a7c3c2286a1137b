// The zodiac and category lists on the book's pages: an entry under its group's heading with
// a rule below it, measured off-screen for the layout, the page count the book asks for, a
// page drawn from its pair in the page table with its first heading decided as the layout
// decided it, and the page an entry lands on.
#include <stdio.h>
#include <string.h>

#include "ann_private.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/render_res.h"
#include "render/stock.h"
#include "util_busy.h"

namespace {

// Lays out the zodiac and category views on the right page's area and builds their pages from the
// result. Layout hands AnnLayoutListPages three callbacks that read group keys, measure entries
// and give the area's bounds, and the page table in AnnSectionState then holds a first/count pair
// per page. AnnBuildListPage, AnnListEntryToPage and AnnPageToRecord look in that table first and
// run Layout when it has no answer. Measuring and drawing both go through MakeItem and
// HeadingHeight, so the heights must stay the same on both paths. Index positions start at 1, and
// a record value of 0 or -1 stands for no usable record.
const UINT kRightArea = 0x80000223u;
// The same font numbers serve measuring in LineHeight and drawing in PaintHeading; changing one
// use alone would make headings overflow or leave gaps.
const int kHeadingFont = 49;
const int kSymbolFont = 62;
const int kEntryFont = 48;
const int kSmallFont = 57;

// A chained builder for the template tables: each setter returns the row itself. It declares no
// fields of its own, so nothing is lost when a Row is copied into an ElementTemplate array; a
// field added here would be cut off in that copy.
struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
        // Both dimensions follow the content by default. Size() replaces these flags instead of
        // adding to them, which is how the rule row drops the content height and keeps its fixed
        // height of 1.
        sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    }
    Row& Kind(UINT k, int sub = 0) { kind = k; subKind = sub; return *this; }
    Row& Object(UINT t, DWORD f) { attributes.type = t; attributes.flags = f; return *this; }
    Row& Rows(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Width(int w) { width = w; return *this; }
    Row& Height(int h) { height = h; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Lines(int n) { lines = n; return *this; }
    // Rows without this have no filter set; in the list tables those are the subject and the
    // closing rule.
    Row& Shown() { filter = AnnFilterElement; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Margins(int l, int t, int r, int b) {
        marginLeft = l;
        marginTop = t;
        marginRight = r;
        marginBottom = b;
        return *this;
    }
};
const WORD kFullWidth = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;

// An anniversary of a list: its date, its subject over the whole width, and the rule that
// closes it; one variant per view for the rule's right margin.
#define ANN_LIST_ROWS(ruleRight)                                                                                 \
    {Row(ANN_F_START).Kind(0, 8).Font(kEntryFont).Text(DT_SINGLELINE | DT_NOPREFIX).Lines(UTIL_DATE_SHORT)       \
         .Place(ELEM_PLACE_NEW_LINE).Margins(0, 0, -20006, 0).Paint(AnnPaintDate).Shown(),                       \
     Row(ANN_F_PRIVATE).Kind(0, 5).Font(127).Margins(0, 0, -20006, 0).Shown(),                                   \
     Row(ANN_F_REMINDER).Kind(0, 5).Font(138).Margins(0, 0, -20006, 0).Shown(),                                  \
     Row(ANN_F_REPEAT).Kind(0, 5).Font(139).Margins(0, 0, -20006, 0).Shown(),                                    \
     Row(ANN_F_CATEGORIES).Kind(ELEM_KIND_PAINT).Object(0, 0).Paint(AnnPaintCategoryMark)                       \
         .Margins(0, 0, -20006, 0).Shown().Id(1),                                                                \
     Row(ANN_F_SUBJECT).Kind(0, 6).Width(100).Size(kFullWidth).Object(0, 0x2002000).Font(kEntryFont).Text(0x850) \
         .Place(ELEM_PLACE_NEW_LINE).Paint(AnnPaintText),                                                        \
     Row(ANN_F_CATEGORIES).Kind(0, 0x406).Width(100).Size(kFullWidth).Place(ELEM_PLACE_NEW_LINE)                 \
         .Font(kSmallFont).Text(DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT).Paint(AnnPaintCategoryNames).Shown(),    \
     Row(ANN_F_COST_CODE).Kind(0, 6).Width(100).Size(kFullWidth).Place(ELEM_PLACE_NEW_LINE).Font(kSmallFont)     \
         .Text(DT_SINGLELINE | DT_NOPREFIX).Paint(AnnPaintText).Shown(),                                         \
     Row(0).Kind(3).Width(100).Height(1).Size(ELEM_SIZE_WIDTH_OF_LINE).Place(ELEM_PLACE_NEW_LINE)                \
         .Margins(2, 0, ruleRight, 0),                                                                           \
     Row(-1)}
// The first index must match the choice in ItemRows: 0 is zodiac, 1 is category. Ten counts the
// closing Row(-1), so adding a row to the macro means raising the bound too.
const ElementTemplate kListItem[2][10] = {ANN_LIST_ROWS(4), ANN_LIST_ROWS(2)};
#undef ANN_LIST_ROWS

const ElementTemplate* ItemRows(int view) { return kListItem[view == ANN_VIEW_ZODIAC ? 0 : 1]; }

// The result is used both as the field to read and as the index to walk. Any view other than
// zodiac gives the categories, so a caller must rule out the date views with IsListView first.
int IndexOf(int view) { return view == ANN_VIEW_ZODIAC ? ANN_F_SIGN : ANN_F_CATEGORIES; }

bool IsListView(int view) { return view == ANN_VIEW_ZODIAC || view == ANN_VIEW_CATEGORY; }

// The store's calls give 0 or -1 in place of a record; neither may be read or closed, so both are
// tested together.
bool Usable(BackRecord record) { return record != 0 && record != -1; }

// Closes the record at the end of the scope, also on an early return or a continue in a loop. It
// must not be copied, because each copy would close the same reference again.
struct RecordRef {
    BackRecord record = 0;
    ~RecordRef() {
        if (Usable(record)) BackRecClose(record, 0);
    }
};

// Falls back to 16 when the font has no metrics, so a layout still gets a positive height.
int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 16;
}

// A heading's height: the sign's symbol and name over its second line, or the category.
int HeadingHeight(HWND window, int view) {
    const int line = LineHeight(window, kHeadingFont);
    if (view != ANN_VIEW_ZODIAC) return line;
    const int symbol = LineHeight(window, kSymbolFont);
    // The taller of symbol and name makes the first line, and the second line is added below. With
    // a heading line of 20 and a symbol line of 26 this gives 26 + 20 = 46. PaintHeading splits
    // its rectangle by the same rule, so the two must change together.
    return (symbol > line ? symbol : line) + line;
}

// Reads what decides the entry's group. The key is reset first, so a record without a sign or
// category leaves has at its default instead of keeping the value of an earlier call. The position
// goes along for categories because the item is looked up by its place in the index.
void ReadKey(BackRecord record, int view, long position, AnnGroupKey* key) {
    *key = AnnGroupKey();
    if (view == ANN_VIEW_ZODIAC) {
        if (const void* v = BackFieldGet(record, ANN_F_SIGN, nullptr)) {
            key->has = true;
            key->sign = *(const int16_t*)v;
        }
        return;
    }
    if (const char* item = BackFieldGetItem(record, ANN_F_CATEGORIES, position)) {
        key->has = true;
        key->text = item;
    }
}

// ---- The heading painter

BOOL PaintHeading(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const auto* state = (const AnnSectionState*)attr->kindData[2];
    BackRecord record = (BackRecord)attr->kindData[0];
    if (!state || !Usable(record)) return TRUE;
    const RECT r = attr->rect;
    const int mode = SetBkMode(dc, TRANSPARENT);
    if (state->view == ANN_VIEW_ZODIAC) {
        const void* v = BackFieldGet(record, ANN_F_SIGN, nullptr);
        // An entry without a sign is drawn with ANN_NO_SIGN, whereas AnnHeadingText answers -1 for
        // it.
        const int sign = v ? *(const int16_t*)v : ANN_NO_SIGN;
        char name[64] = "", second[64] = "";
        UtilGetZodiacName(sign, name, 1, sizeof name);
        UtilGetZodiacName(sign, second, 3, sizeof second);
        const char symbol = (char)UtilGetZodiacSymbol(sign);
        const int line = LineHeight(window, kHeadingFont);
        const int symbolLine = LineHeight(window, kSymbolFont);
        const int first = symbolLine > line ? symbolLine : line;
        SIZE nameSize{}, widest{};
        {
            DcSelect font(dc, BookGetStockObject(window, kHeadingFont, 0));
            GetTextExtentPoint32A(dc, name, (int)strlen(name), &nameSize);
        }
        DcSelect font(dc, BookGetStockObject(window, kSymbolFont, 0));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // The symbol's column is as wide as the font's widest character, so its width does not
        // depend on which sign is shown.
        widest.cx = tm.tmMaxCharWidth;
        // Centres symbol and name as one block. In a rectangle from 0 to 200 with a name 60 wide
        // and a symbol column of 20, x is (200 - 60 - 20) / 2 = 60, so the symbol takes 60 to 80
        // and the name starts at 80.
        const int x = r.left + (r.right - r.left - nameSize.cx - widest.cx) / 2;
        RECT s = {x, r.top + 1, x + widest.cx, r.top + first};
        IntersectRect(&s, &s, &r);
        // The length 1 is needed: symbol is a single char with no terminating zero.
        DrawTextA(dc, &symbol, 1, &s, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        DcSelect named(dc, BookGetStockObject(window, kHeadingFont, 0));
        RECT n = {x + widest.cx, r.top, r.right, r.top + first};
        IntersectRect(&n, &n, &r);
        DrawTextA(dc, name, -1, &n, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        RECT l2 = {r.left, r.top + first, r.right, r.bottom};
        DrawTextA(dc, second, -1, &l2, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER);
    } else {
        char text[256] = "";
        AnnHeadingText(record, state, text, sizeof text, (long)attr->kindData[1]);
        DcSelect font(dc, BookGetStockObject(window, kHeadingFont, 0));
        RECT t = r;
        DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    }
    SetBkMode(dc, mode);
    return TRUE;
}

// ---- Objects of a list page

// The entry at y: the item holds its own reference on the record.
PumpObject* MakeItem(HWND window, PumpObject* parent, SectionInstance* section, AnnSectionState* state,
                     BackRecord record, long position, LONG y, DWORD flags) {
    const RECT area = parent->attributes->rect;
    struct PumpObjectAttributes a = {};
    a.type = ANN_CLASS_LIST_ITEM;
    a.flags = PUMP_ATTR_TRANSPARENT | PUMP_ATTR_SELECTABLE | PUMP_ATTR_FOCUSABLE | flags;
    a.rect = {area.left + 1, y, area.right - 1, y};
    a.entry = (uintptr_t)record;
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindWords[1] = (uintptr_t)position;
    a.kindData[2] = (uintptr_t)state;
    a.kindWord = (uintptr_t)ItemRows(state->view);
    BackRecAddRef(record);
    PumpObject* item = PumpAppendChildObject(window, parent, &a, nullptr, BookPaintFocusFrame);
    // With no object made, nothing else would give back the reference added above.
    if (!item) BackRecClose(record, 0);
    return item;
}

// Unlike an item, a heading gets its full height up front, from HeadingHeight. The reference it
// takes on the record is given back by AnnReleaseHeadingRecord.
PumpObject* MakeHeading(HWND window, PumpObject* parent, SectionInstance* section, AnnSectionState* state,
                        BackRecord record, long position, LONG y, int height) {
    const RECT area = parent->attributes->rect;
    struct PumpObjectAttributes a = {};
    a.type = ANN_CLASS_LIST_HEADING;
    a.flags = PUMP_ATTR_TRANSPARENT | PUMP_ATTR_FOCUSABLE;
    a.rect = {area.left + 1, y, area.right - 1, y + height};
    // The heading names its group from the entry's record, but is no entry itself: the
    // entry is found and selected by its own object.
    a.kindData[0] = (uintptr_t)record;
    a.keyData = (uintptr_t)section;
    a.selectionValue = (uintptr_t)section;
    a.kindData[1] = (uintptr_t)position;
    a.kindData[2] = (uintptr_t)state;
    BackRecAddRef(record);
    PumpObject* heading = PumpAppendChildObject(window, parent, &a, PaintHeading, BookPaintFocusFrame);
    if (!heading) BackRecClose(record, 0);
    return heading;
}

// ---- The layout's source on a window

struct WindowSource {
    HWND window;
    PumpObject* area;
    SectionInstance* section;
    AnnSectionState* state;
    int index;
    bool failed;
};

bool SourceKey(void* context, long position, AnnGroupKey* out) {
    auto* s = (WindowSource*)context;
    RecordRef r;
    r.record = BackRecOpenAt(s->section->sectionTable, s->index, position);
    if (!Usable(r.record)) return false;
    ReadKey(r.record, s->state->view, position, out);
    return true;
}

// Gives an entry's height, or -1 on failure. Unless the height is cached under the record's field
// 0, the entry is built as a hidden object, measured and removed at once. A record without that
// field is measured anew on each call. Where the object stands does not matter, since only bottom
// minus top counts: 10 to 58 gives 48.
int SourceHeight(void* context, long position, int) {
    auto* s = (WindowSource*)context;
    RecordRef r;
    r.record = BackRecOpenAt(s->section->sectionTable, s->index, position);
    if (!Usable(r.record)) return -1;
    const auto* id = (const BYTE*)BackFieldGet(r.record, 0, nullptr);
    int height = 0;
    if (id && AnnCachedHeight(s->state, id, &height)) return height;
    PumpObject* item = MakeItem(s->window, s->area, s->section, s->state, r.record, position,
                                s->area->attributes->rect.top, PUMP_ATTR_HIDDEN);
    if (!item) return -1;
    // Copied before the removal, because the object's attributes must not be read once it is gone.
    const RECT made = item->attributes->rect;
    PumpRemoveObject(s->window, item);
    height = made.bottom - made.top;
    if (id && !AnnCacheHeight(s->state, id, height)) return -1;
    return height;
}

// Gives the same bounds for every page: the page number is ignored and the one area stands for
// them all.
void SourceBounds(void* context, int, LONG* top, LONG* bottom) {
    auto* s = (WindowSource*)context;
    *top = s->area->attributes->rect.top;
    *bottom = s->area->attributes->rect.bottom;
}

// Returns 0 on failure, which callers test for. The lastPage argument tells the layout how far to
// go; AnnListEntryToPage passes -1 to have no page limit.
int Layout(HWND window, PumpObject* area, SectionInstance* section, AnnSectionState* state, int lastPage) {
    if (!IsListView(state->view)) {
        UtilRaiseError(1, "AnnPaginate");
        return 0;
    }
    BackTable table = section->sectionTable;
    if (!BackTableBeginRead(table)) return 0;
    // Declared only after the read has begun, so a failed begin is not ended, while each later
    // return ends it.
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{table};
    WindowSource source{window, area, section, state, IndexOf(state->view), false};
    const long total = BackIndexGetCount(table, source.index);
    if (total < 0) return 0;
    AnnListSource list{total, state->view, (int)(state->layoutFlags & ANN_LAYOUT_BREAK_MASK),
                       HeadingHeight(window, state->view), SourceKey, SourceHeight, SourceBounds, &source};
    UtilWaitScope busy;
    return AnnLayoutListPages(state, list, lastPage);
}

}  // namespace

int AnnPaginate(HWND window, PumpObject* area, SectionInstance* section, AnnSectionState* state) {
    // The section's current page count sets how far the layout goes, so its value on entry
    // matters.
    if (!area || !section || !state) return 0;
    return Layout(window, area, section, state, section->pageCount);
}

// Returns 0 on failure and 1 otherwise, also for a page that has no entries.
int AnnBuildListPage(HWND window, PumpObject* area, SectionInstance* section, int page) {
    AnnSectionState* state = AnnGetState(section);
    if (!state || !area || !IsListView(state->view)) return 0;
    AnnListPair pair{};
    // A page the book shows before it asked for the count is laid out first.
    if ((!AnnGetListPair(state, page, &pair) || pair.count < 0) && Layout(window, area, section, state, page) == 0)
        return 0;
    // A count below zero marks a page not laid out yet, while zero is a laid-out page with nothing
    // on it.
    if (!AnnGetListPair(state, page, &pair) || pair.count <= 0) return 1;
    BackTable table = section->sectionTable;
    const int index = IndexOf(state->view);
    if (!BackTableBeginRead(table)) return 0;
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{table};
    const int rule = (int)(state->layoutFlags & ANN_LAYOUT_BREAK_MASK);
    const int headingHeight = HeadingHeight(window, state->view);
    // The page's first heading follows the group before the page, as the layout decided it.
    AnnGroupKey previous;
    // The entry at pair.first is the last one before this page. On the first page previous stays
    // at its default.
    if (page > 0 && pair.first > 0) {
        RecordRef before;
        before.record = BackRecOpenAt(table, index, pair.first);
        if (Usable(before.record)) ReadKey(before.record, state->view, pair.first, &previous);
    }
    LONG y = area->attributes->rect.top;
    int placed = 0;
    // The pair holds the number of entries before the page and the number on it: first 12 and
    // count 5 draw positions 13 to 17, and position 12 supplies the previous key.
    for (long position = pair.first + 1; position <= pair.first + pair.count; ++position) {
        RecordRef r;
        r.record = BackRecOpenAt(table, index, position);
        // A record that cannot be opened takes no room and changes neither placed nor previous, so
        // the next entry is judged as if this one were absent.
        if (!Usable(r.record)) continue;
        AnnGroupKey key;
        ReadKey(r.record, state->view, position, &key);
        const bool heading = AnnListShowsHeading(page, placed, rule, AnnGroupKeysDiffer(state->view, previous, key));
        previous = key;
        if (heading) {
            if (!MakeHeading(window, area, section, state, r.record, position, y, headingHeight)) continue;
            y += headingHeight;
        }
        // The gap depends on whether the entry comes first on the page and whether a heading
        // stands right above it, so it is added after the heading's height.
        y += AnnListEntryGap(placed, heading);
        PumpObject* item = MakeItem(window, area, section, state, r.record, position, y, 0);
        // The page's first entry decides which edge tab is shown for it.
        if (placed == 0) AnnShowListPageTab(window, section, state, r.record, position);
        ++placed;
        if (!item) continue;
        // The next entry starts from the height this item really got when it was made.
        y = item->attributes->rect.bottom;
    }
    return 1;
}

int AnnReleaseHeadingRecord(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    BackRecord record = (BackRecord)attr->kindData[0];
    // Cleared before the close, so a later paint or a second call finds no record and leaves it
    // alone.
    attr->kindData[0] = 0;
    if (Usable(record)) BackRecClose(record, 0);
    return PUMP_CONTINUE;
}

int AnnHeadingTextSize(BackRecord record, const AnnSectionState* state, long position) {
    char text[512];
    const int length = AnnHeadingText(record, state, text, sizeof text, position);
    // Adds one for the terminating zero: a heading of 5 characters needs 6 bytes. A failure stays
    // -1 and does not turn into 0.
    return length < 0 ? -1 : length + 1;
}

// Returns the length of the text actually stored, without its zero, or -1 when there is nothing to
// name. A 300-character category in a 256-byte buffer is cut and gives 255. An absent or empty
// category gets a text from the resources, so its group still has a heading.
int AnnHeadingText(BackRecord record, const AnnSectionState* state, char* buffer, int size, long position) {
    if (!buffer || size <= 0 || !state || !Usable(record)) return -1;
    buffer[0] = 0;
    if (state->view == ANN_VIEW_ZODIAC) {
        const void* v = BackFieldGet(record, ANN_F_SIGN, nullptr);
        if (!v || !UtilGetZodiacName(*(const int16_t*)v, buffer, 1, size)) return -1;
    } else if (state->view == ANN_VIEW_CATEGORY) {
        const char* item = BackFieldGetItem(record, ANN_F_CATEGORIES, position);
        if (item && *item) snprintf(buffer, (size_t)size, "%s", item);
        else LoadStringA(UtilGetResourceModule(), IDS_RENDER_EMPTY_ITEM, buffer, size);
    }
    return (int)strlen(buffer);
}

int AnnListPageCount(HWND window, SectionInstance* section, AnnSectionState* state) {
    PumpObject* area = PumpGetObjectFromID(window, kRightArea);
    // Without the right page's area nothing can be measured, so a fixed count of 2 is given.
    if (!area) return 2;
    return AnnPaginate(window, area, section, state);
}

// Returns the page, or -1 when the entry has no place in the index or the layout fails. A caller
// that already knows the position passes it in given, which matters when a record can stand under
// several categories.
int AnnListEntryToPage(HWND window, SectionInstance* section, AnnSectionState* state, BackRecord record,
                       const long* given) {
    const int index = IndexOf(state->view);
    const long position = given ? *given : BackRecGetPos(record, index);
    if (position <= 0) return -1;
    int page = AnnListPageOfPosition(state, position);
    if (page >= 0) return page;
    PumpObject* area = PumpGetObjectFromID(window, kRightArea);
    // A section whose pages are not on show has no layout: its entries are on its first page.
    if (!area) return 0;
    // Lay out every page up to the entry's in one pass.
    const int saved = section->pageCount;
    section->pageCount = -1;
    const int count = Layout(window, area, section, state, -1);
    // The count from the full layout replaces the old one; after a failure the old one is put
    // back.
    section->pageCount = count > 0 ? count : saved;
    if (count == 0) return -1;
    page = AnnListPageOfPosition(state, position);
    return page;
}

// Gives the first entry of a page: 0 when there is none, -1 on failure. The record is returned
// open, with no RecordRef around it, so closing it falls to the caller. In the views that are not
// lists, the page's date is looked up by the start field instead.
BackRecord AnnPageToRecord(HWND window, SectionInstance* section, int page) {
    AnnSectionState* state = AnnGetState(section);
    if (!state) return 0;
    if (!IsListView(state->view)) {
        TesDateTime date{};
        AnnPageToDate(state, page, &date);
        BackRecord r = BackRecFind(section->sectionTable, ANN_F_START, &date, 0);
        return r == -1 ? -1 : r;
    }
    AnnListPair pair{};
    if (!AnnGetListPair(state, page, &pair) || pair.count < 0) {
        section->pageCount = -1;
        if (PumpObject* area = PumpGetObjectFromID(window, kRightArea))
            if (Layout(window, area, section, state, page) == 0) return -1;
        if (!AnnGetListPair(state, page, &pair)) return 0;
    }
    if (pair.count <= 0) return 0;
    // pair.first counts the entries before the page, so the page's own first entry is one further
    // on.
    BackRecord r = BackRecOpenAt(section->sectionTable, IndexOf(state->view), pair.first + 1);
    return r == -1 ? -1 : r;
}
