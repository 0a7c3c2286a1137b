// The Planner's events shown through in other sections' pages: one coloured banner per event
// of a day in the asking page's list, and a cache of each day's events for the range a
// Calendar view is about to show.
#include <string.h>

#include <string>

#include "planner.h"

#include "book/book.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/render_handlers.h"
#include "render/stock.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

// Answers three requests that reach a Planner section through the message pump: add one day's
// events as banners to another page's list, cache the events of a range of days, and drop that
// cache. The range handler builds an array with one linked list per day in the section's state.
// The day handler reads those lists or, for a day outside them, walks the section's table by end
// date. Both ways lead to AddBanner, whose row templates bring in the text painting. Record
// references travel along this path, so ownership matters at each hand-over.
const DWORD kBannerFlags = 0x2600000;
// This and the next constant are values of a request's mode: 1024 picks the wide template in
// AddBanner, and 1 makes PlanOnShowThroughDay pass the request on.
const int kWideMode = 1024;
const int kNotForPlanner = 1;
const int kFont = 57;
const COLORREF kTransparentKey = 0x02FFFF00;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Clears the time so that differences count calendar days: from 18:00 on the 1st to 09:00 on the
// 2nd is only 15 hours, while the two midnights lie one day apart.
TesDateTime DayOf(const TesDateTime& d) {
    TesDateTime day = d;
    day.hour = day.minute = day.second = day.hundredths = 0;
    return day;
}

// Drops the hours, minutes and seconds of the difference, so callers pass dates already cut by
// DayOf. After a false return the day count must not be used.
bool DaysBetween(const TesDateTime& from, const TesDateTime& to, int* days) {
    int hours = 0, minutes = 0, seconds = 0;
    return UtilDateTimeDifference(&from, &to, days, &hours, &minutes, &seconds) != FALSE;
}

// Copies the bytes out instead of casting the pointer, so the field's alignment does not matter. A
// missing field leaves out untouched.
bool ReadDate(BackRecord record, int field, TesDateTime* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// Widens a signed 16-bit field to int. On failure out keeps its earlier value, which
// PlanCacheAddEvent uses to count a node without a row as row 0.
bool ReadShort(BackRecord record, int field, int* out) {
    const void* value = BackFieldGet(record, field, nullptr);
    if (!value) return false;
    int16_t v;
    memcpy(&v, value, sizeof v);
    *out = v;
    return true;
}

// The kind's label, " - " when both are there, and the subject up to its first line break.
std::string BannerText(const PlanSectionState* state, BackRecord record, int kind) {
    std::string label = PlanKindLabel(state, kind);
    // A label of one space counts as none, or the text would open with a stray separator. Label
    // "Trip" and subject "Rome" give "Trip - Rome"; label " " gives just "Rome".
    if (label == " ") label.clear();
    const char* subject = record ? BackFieldGetText(record, PLAN_F_SUBJECT, 0) : nullptr;
    std::string text = label;
    if (subject && *subject) {
        if (!text.empty()) text += " - ";
        text += subject;
    }
    const size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos) text.resize(cut);
    return text;
}

// The attribute's id is the event kind stored by AddBanner. ETO_OPAQUE with no characters only
// fills the rectangle with the background colour, so no brush has to be made or freed.
BOOL PaintBannerBack(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const COLORREF old = SetBkColor(dc, PlanKindColour((int)attr->id));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &attr->rect, "", 0, nullptr);
    SetBkColor(dc, old);
    return TRUE;
}

BOOL PaintBannerText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanObjectState(attr);
    auto* row = (const ElementTemplate*)attr->kindWord;
    PumpObject* banner = object->parent;
    // The kind is kept on the parent banner, not on the text object; without a parent it falls
    // back to 0.
    const int kind = banner ? (int)banner->attributes->id : 0;
    const std::string text = BannerText(state, (BackRecord)attr->entry, kind);
    HGDIOBJ font = BookGetStockObject(window, kFont, 0);
    // The measuring pass changes only the right and bottom edges and draws nothing. Compact labels
    // are sized to their text; wide ones already have the line's width and need just a height.
    if (attr->flags & ELEM_ATTR_MEASURE) {
        if (row && (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT)) {
            DcSelect select(dc, font);
            RECT r = attr->rect;
            // DT_CALCRECT computes the size without drawing. Word breaking is masked out so that
            // the width is that of the unwrapped text.
            DrawTextA(dc, text.c_str(), (int)text.size(), &r, (row->textFormat & ~DT_WORDBREAK) | DT_CALCRECT);
            attr->rect.right = attr->rect.left + (r.right - r.left);
            attr->rect.bottom = attr->rect.top + (r.bottom - r.top);
        } else {
            const TEXTMETRICA* tm = BookGetFontMetrics(window, kFont);
            attr->rect.bottom = attr->rect.top + (tm ? tm->tmHeight + tm->tmExternalLeading : 13);
        }
        return TRUE;
    }
    DcSelect select(dc, font);
    if (!select.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // Transparent mode keeps the fill from PaintBannerBack visible behind the letters. Mode and
    // colour are restored below because the DC belongs to the caller.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old = SetTextColor(dc, PlanKindTextColour(kind));
    RECT r = attr->rect;
    DrawTextA(dc, text.c_str(), (int)text.size(), &r, row ? row->textFormat : DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return TRUE;
}

// A builder for template rows whose setters return the row itself, so calls chain. It adds no data
// to ElementTemplate, which is why copying a Row into an ElementTemplate array loses nothing; a
// field added here would be cut off.
struct Row : ElementTemplate {
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
        sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    }
    Row& Kind(UINT k) { kind = k; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& At(int w) { width = w; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    // Replaces the flags set by the constructor instead of adding to them, so a caller must name
    // the height flag again, as Label does.
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Value(int v) { lines = v; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Colour(COLORREF c) { textColour = c; return *this; }
    Row& Margins(int t, int r, int b) { marginTop = t; marginRight = r; marginBottom = b; return *this; }
};
// Closes both banner templates. Objects here are initialised in the order they are written, so
// this one must stay above the arrays that copy it.
const Row kEnd(-1);

Row LinkIcon(int bitmap) {
    return Row(0).Kind(19).Type(19).Id(0x80000181).Place(ELEM_PLACE_RIGHT).Font(bitmap).Text(0x21).Colour(kTransparentKey);
}
Row SecondIcon(int bitmap) {
    return Row(0).Kind(9).Type(19).Id(0x80000180).Place(ELEM_PLACE_RIGHT).Font(bitmap).Text(0x21).Colour(kTransparentKey);
}
Row Picture() {
    Row r = Row(0).Kind(ELEM_KIND_PAINT).Font(kFont).Text(0x860).Value(2765).Word(1).Paint(BookPaintTextElement);
    r.marginRight = -20000;
    return r;
}
Row Label(bool wide) {
    Row r = Row(PLAN_F_KEY_ID).Kind(ELEM_KIND_PAINT).Type(PLAN_OBJ_BANNER_TEXT).Font(kFont).Text(0x860)
                .Paint(PaintBannerText).Margins(1, 1, 1);
    if (wide) r.At(100).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT);
    return r;
}

// The order of the rows is a contract with StackBannerParts, which takes children 0, 1 and 3 as
// the link icon, the second icon and the text. Inserting or moving a row means changing the
// indexes there too.
const ElementTemplate kWideBanner[] = {LinkIcon(184), SecondIcon(151), Picture(), Label(true), kEnd};
const ElementTemplate kCompactBanner[] = {LinkIcon(185), SecondIcon(150), Picture(), Label(false), kEnd};

// The text ends two pixels before the icons, or the icons follow the text two pixels apart.
void StackBannerParts(HWND window, PumpObject* banner) {
    PumpObject* parts[4] = {};
    int n = 0;
    for (PumpObject* c = banner->firstChild; c && n < 4; c = c->next) parts[n++] = c;
    if (n < 4) return;
    PumpObject *first = parts[0], *second = parts[1], *text = parts[3];
    const LONG t = text->attributes->rect.right, l = second->attributes->rect.left;
    // With the second icon at 180, a text reaching 190 is cut back to 178. A text ending at 100
    // pulls the icon to 102 instead; if that icon is 16 wide, it ends at 118 and the first icon
    // starts at 120.
    if (t > l - 2) {
        text->attributes->rect.right = l - 2;
        return;
    }
    const LONG secondWidth = second->attributes->rect.right - second->attributes->rect.left;
    const LONG firstWidth = first->attributes->rect.right - first->attributes->rect.left;
    RECT& s = second->attributes->rect;
    s.left = t + 2;
    s.right = s.left + secondWidth;
    RECT& f = first->attributes->rect;
    f.left = s.right + 2;
    f.right = f.left + firstWidth;
    (void)window;
}

// One banner for the record at the list's bottom; the banner takes the reference given.
bool AddBanner(HWND window, SectionInstance* section, CalShowThruDayRequest* request, BackRecord record) {
    int keyId = 0;
    // Without a key the kind cannot be worked out. The caller has given up its reference by now,
    // so it is closed here.
    if (!ReadShort(record, PLAN_F_KEY_ID, &keyId)) {
        BackRecClose(record, 0);
        return false;
    }
    struct PumpObjectAttributes* list = request->listAttr;
    struct PumpObjectAttributes a = {};
    a.type = PLAN_OBJ_BANNER;
    a.id = (UINT)PlanKindOf(keyId);
    a.entry = (uintptr_t)record;
    a.flags = kBannerFlags;
    a.rect = list->rect;
    // The banner starts as an empty strip on the list's bottom edge. If the list ends at 40 and
    // the banner grows to 54, the list's bottom becomes 54 below and the next banner starts there.
    a.rect.top = a.rect.bottom = list->rect.bottom;
    a.kindData[2] = (uintptr_t)PlanGetState(section);
    a.kindWord = (uintptr_t)(request->mode == kWideMode ? kWideBanner : kCompactBanner);
    a.selectionValue = (uintptr_t)section;
    a.keyData = list->keyData;
    PumpObject* banner = PumpAppendChildObject(window, request->list, &a, PaintBannerBack, PlanPaintBarState2);
    if (!banner) return false;  // its release gave the reference back
    StackBannerParts(window, banner);
    list->rect.bottom = banner->attributes->rect.bottom;
    return true;
}

// Closes the one reference that PlanCacheAddEvent took for each node, and reads next before the
// node's memory goes.
void FreeList(PlanDayNode* head) {
    while (head) {
        PlanDayNode* next = head->next;
        BackRecClose(head->record, 0);
        LocalFree(head);
        head = next;
    }
}

}  // namespace

// Harmless to call twice: a null dayLists marks an empty cache. cacheFirst and cacheLast keep
// their old values, which the range handler overwrites when it finds no lists.
void PlanReleaseDayCache(PlanSectionState* state) {
    if (!state || !state->dayLists) return;
    for (int i = 0; i < state->cacheDays; ++i) FreeList(state->dayLists[i]);
    LocalFree(state->dayLists);
    state->dayLists = nullptr;
    state->cacheDays = 0;
}

// Gives the event one node and one record reference for each cached day it covers. The day array
// and the cache's bounds must be set beforehand. Returns 0 when the row or a date difference
// cannot be had or memory runs out, else 1, even if the event was there already.
int PlanCacheAddEvent(PlanSectionState* state, BackRecord record, const TesDateTime& start, const TesDateTime& end) {
    TesDateTime from = DayOf(start), to = DayOf(end);
    // With June 1 to 7 cached, an event from May 30 to June 2 is cut to June 1 and 2, so the lists
    // at indexes 0 and 1 get a node.
    if (UtilCompareDates(&from, &state->cacheFirst) < 0) from = state->cacheFirst;
    if (UtilCompareDates(&to, &state->cacheLast) > 0) to = state->cacheLast;
    int row = 0;
    if (!ReadShort(record, PLAN_F_ROW, &row)) return 0;
    int first = 0, last = 0;
    if (!DaysBetween(state->cacheFirst, from, &first) || !DaysBetween(state->cacheFirst, to, &last)) return 0;
    for (int index = first; index <= last && index < state->cacheDays; ++index) {
        if (index < 0) continue;
        PlanDayNode*& head = state->dayLists[index];
        bool there = false;
        PlanDayNode* after = nullptr;
        // One pass looks for a duplicate and for the place that keeps the list sorted by row. The
        // variable after ends on the last node whose row is not greater: among rows 0, 2, 2 a new
        // 2 goes last and a new 1 goes behind the 0.
        for (PlanDayNode* n = head; n; n = n->next) {
            if (PumpSameEntry((uintptr_t)n->record, (uintptr_t)record)) there = true;
            int other = 0;
            ReadShort(n->record, PLAN_F_ROW, &other);
            if (other <= row) after = n;
        }
        if (there) continue;
        auto* node = (PlanDayNode*)LocalAlloc(LPTR, sizeof(PlanDayNode));
        if (!node) {
            UtilRaiseError(3, (unsigned)sizeof(PlanDayNode));
            return 0;
        }
        BackRecAddRef(record);
        node->record = record;
        if (!after) {
            node->next = head;
            if (head) head->prev = node;
            head = node;
        } else {
            node->prev = after;
            node->next = after->next;
            if (after->next) after->next->prev = node;
            after->next = node;
        }
    }
    return 1;
}

int PlanOnShowThroughDay(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(own);
    if (!request || request->source != own || !state) return PUMP_CONTINUE;
    if (request->mode == kNotForPlanner || (request->kind != 0 && request->kind != PLAN_SECTION_TYPE))
        return PUMP_CONTINUE;
    if (!request->list || !request->listAttr) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        const TesDateTime day = DayOf(request->day);
        int index = -1;
        // A cached day is answered from its list alone, even when that list is empty; the table is
        // not asked.
        if (state->dayLists && DaysBetween(state->cacheFirst, day, &index) && index >= 0 &&
            index < state->cacheDays) {
            for (PlanDayNode* n = state->dayLists[index]; n; n = n->next) {
                BackRecAddRef(n->record);  // the banner's own
                if (!AddBanner(window, own, request, n->record)) return PUMP_FAIL;
            }
            return PUMP_CONTINUE;
        }
        // From the store: the events that end on the day or later and start by its end.
        BackTable table = own->sectionTable;
        for (BackRecord r = BackRecFind(table, PLAN_F_END, &day, 0); r != 0;
             r = BackRecOpenAt(table, PLAN_F_END, BACK_POS_NEXT)) {
            if (r == -1) return PUMP_FAIL;
            TesDateTime s{}, e{};
            if (!ReadDate(r, PLAN_F_START, &s) || !ReadDate(r, PLAN_F_END, &e)) {
                BackRecClose(r, 0);
                return PUMP_FAIL;
            }
            // The walk runs in order of end date, so an event that starts too late says nothing
            // about the next one: it is skipped and the walk goes on.
            if (UtilCompareDates(&s, &day) > 0 || UtilCompareDates(&e, &day) < 0) {
                BackRecClose(r, 0);
                continue;
            }
            if (!AddBanner(window, own, request, r)) return PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnShowThroughRange(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (CalShowThruRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(own);
    if (!request || request->source != own || !state) return PUMP_CONTINUE;
    const TesDateTime first = DayOf(request->start), last = DayOf(request->end);
    try {
        const bool had = state->dayLists != nullptr;
        int shift = 0;
        if (!had) {
            state->cacheFirst = first;
            state->cacheLast = last;
        } else {
            if (UtilCompareDates(&first, &state->cacheFirst) < 0) {
                // The shift is the number of days added in front and must be taken before
                // cacheFirst changes. Widening June 8-14 to June 1-14 gives a shift of 7, so old
                // list 0 becomes list 7 of 14.
                if (!DaysBetween(first, state->cacheFirst, &shift)) return PUMP_FAIL;
                state->cacheFirst = first;
            }
            if (UtilCompareDates(&last, &state->cacheLast) > 0) state->cacheLast = last;
        }
        int days = 0;
        if (!DaysBetween(state->cacheFirst, state->cacheLast, &days)) return PUMP_FAIL;
        // Both ends count: June 1 and June 7 differ by 6 days but need 7 lists.
        days += 1;
        if (days <= 0) days = 1;
        // The bounds only ever move outwards, so an unchanged day count means the request lies
        // inside the cached range.
        if (had && days == state->cacheDays) return PUMP_CONTINUE;
        const SIZE_T size = sizeof(PlanDayNode*) * (SIZE_T)days;
        auto** lists = (PlanDayNode**)LocalAlloc(LPTR, size);
        if (!lists) {
            UtilRaiseError(3, (unsigned)size);
            return PUMP_FAIL;
        }
        // Only the list heads move to the new array. The nodes live on, so the old array is freed
        // without FreeList.
        for (int i = 0; i < state->cacheDays && i + shift < days; ++i) lists[i + shift] = state->dayLists[i];
        if (state->dayLists) LocalFree(state->dayLists);
        state->dayLists = lists;
        state->cacheDays = days;
        // Every event that ends in the cached days or later: no upper key, so that events
        // running on past the range are kept too.
        int count = 0;
        BackRecord* found = BackRecFindRange(own->sectionTable, PLAN_F_END, &state->cacheFirst, nullptr, &count);
        if (found == (BackRecord*)-1) return PUMP_FAIL;
        if (!found) return PUMP_CONTINUE;
        bool ok = true;
        // After a widening this pass meets events cached earlier; PlanCacheAddEvent skips the days
        // that have them and fills the new ones.
        for (int i = 0; ok && i < count; ++i) {
            TesDateTime s{}, e{};
            if (!ReadDate(found[i], PLAN_F_START, &s) || !ReadDate(found[i], PLAN_F_END, &e)) continue;
            if (UtilCompareDates(&s, &state->cacheLast) > 0 || UtilCompareDates(&e, &first) < 0) continue;
            ok = PlanCacheAddEvent(state, found[i], s, e) != 0;
        }
        BackRecListFree(found);
        return ok ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnShowThroughRelease(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    PlanSectionState* state = PlanGetState(own);
    auto* words = (uintptr_t*)msg->lParam;
    if (!state || !words) return PUMP_CONTINUE;
    // Acts when the first word is this section, or when both words are equal, whatever they name.
    if ((SectionInstance*)words[0] != own && words[0] != words[1]) return PUMP_CONTINUE;
    try {
        PlanReleaseDayCache(state);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
