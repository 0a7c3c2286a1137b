// The rows the Anniversary section puts into other sections' day lists: a cache of a range's
// entries by day, made once per drawing pass (6236), rows of one day from it or from the date
// walk (6233), and the cache dropped when the pass ends (6237).
#include <string.h>

#include "ann_private.h"
#include "book/book.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "sections/calendar/pages/cal_pages.h"

namespace {

const DWORD kRowFlags = 0x2600000;
const int kCompactMode = 1024;
const int kNotForAnniversaries = 1;
const COLORREF kTransparentKey = 0x02FFFF00;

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
    Row& Value(int v) { lines = v; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Colour(COLORREF c) { textColour = c; return *this; }
    Row& Margins(int l, int r) { marginLeft = l; marginRight = r; return *this; }
};
const Row kEnd(-1);

Row LinkMark(int stock) {
    return Row(0).Kind(9).Type(19).Id(0x80000180).Place(ELEM_PLACE_RIGHT).Font(stock).Colour(kTransparentKey);
}
// The section's colour as a bullet before the subject.
Row Bullet() { return Row(0).Kind(ELEM_KIND_PAINT).Font(57).Text(0x860).Value(2766).Word(1).Paint(BookPaintTextElement).Margins(0, -20000); }
Row Subject(UINT text) {
    return Row(ANN_F_SUBJECT).Kind(0, 6).At(100, 0).Size(ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT)
        .Flags(0x2000000).Font(57).Text(text);
}

const ElementTemplate kCompactRow[] = {LinkMark(151), Bullet(), Subject(0x860), kEnd};
const ElementTemplate kSingleLineRow[] = {LinkMark(150), Bullet(), Subject(0x860), kEnd};
const ElementTemplate kWrappedRow[] = {LinkMark(150), Bullet(), Subject(0x850), kEnd};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

TesDateTime DayOf(const TesDateTime& d) {
    TesDateTime day = d;
    day.hour = day.minute = day.second = day.hundredths = 0;
    return day;
}

bool DaysBetween(const TesDateTime& from, const TesDateTime& to, int* days) {
    int hours = 0, minutes = 0, seconds = 0;
    return UtilDateTimeDifference(&from, &to, days, &hours, &minutes, &seconds) != FALSE;
}

// Where one 6233 request's rows go.
struct RowSink {
    HWND window;
    SectionInstance* section;
    CalShowThruDayRequest* request;
    const ElementTemplate* rows;
};

const ElementTemplate* RowsFor(const CalShowThruDayRequest* request) {
    if (request->mode == kCompactMode) return kCompactRow;
    return request->firstLine ? kSingleLineRow : kWrappedRow;
}

// The row of one entry below what the list holds, given one reference of the caller's; -1
// when it cannot be made. A row that fails is removed at once and its release gives that
// reference back, so the caller must not close it again.
int AppendRow(void* user, BackRecord record, int) {
    auto* sink = (RowSink*)user;
    struct PumpObjectAttributes* list = sink->request->listAttr;
    struct PumpObjectAttributes a = {};
    a.type = CAL_CLASS_ROW;
    a.flags = kRowFlags;
    a.rect = list->rect;
    a.rect.top = a.rect.bottom = list->rect.bottom;
    a.entry = (uintptr_t)record;
    // The row is this section's entry on another section's page: the book's handlers (opening
    // on a double click, dragging) take its section from the key data word, the painters from
    // the section word, and this section's handlers find their state in the third kind word.
    a.keyData = (uintptr_t)sink->section;
    a.selectionValue = (uintptr_t)sink->section;
    a.kindData[2] = (uintptr_t)AnnGetState(sink->section);
    a.kindWord = (uintptr_t)sink->rows;
    PumpObject* row = PumpAppendChildObject(sink->window, sink->request->list, &a, nullptr, BookPaintFocusFrame);
    if (!row) return -1;
    list->rect.bottom = row->attributes->rect.bottom;
    return 1;
}

// The walk's row callback: the walk keeps its reference when the row fails and closes it
// then, so the row gets one of its own.
int AppendWalkedRow(void* user, BackRecord record, int number) {
    BackRecAddRef(record);
    if (AppendRow(user, record, number) < 0) return -1;
    BackRecClose(record, 0);
    return 1;
}

// The cache's date of a key: its month and day in the cache's year, 29 February of another
// year on 1 March.
TesDateTime CacheDate(int year, uint32_t key) {
    TesDateTime d{};
    d.year = (uint16_t)year;
    d.month = (uint8_t)AnnKeyMonth(key);
    d.day = (uint8_t)AnnKeyDay(key);
    if (!UtilIsValidDate(&d)) {
        d.day = 1;
        d.month = (uint8_t)(d.month + 1);
    }
    return d;
}

bool InList(AnnDayNode* head, const BYTE id[8]) {
    for (AnnDayNode* n = head; n; n = n->next)
        if (memcmp(n->id, id, sizeof n->id) == 0) return true;
    return false;
}

// Adds the record at the end of its day's list (with a reference of its own).
bool AddToDay(AnnSectionState* state, int index, BackRecord record) {
    AnnDayNode*& head = state->dayLists[index];
    // Field 0 is read from the record itself; its index position would cost the store a count
    // over the index for every record taken.
    const auto* id = (const BYTE*)BackFieldGet(record, 0, nullptr);
    if (!id) return false;
    if (InList(head, id)) return true;
    auto* node = (AnnDayNode*)LocalAlloc(LPTR, sizeof(AnnDayNode));
    if (!node) {
        UtilRaiseError(3, (int)sizeof(AnnDayNode));
        return false;
    }
    BackRecAddRef(record);
    node->record = record;
    memcpy(node->id, id, sizeof node->id);
    if (!head) {
        head = node;
        return true;
    }
    AnnDayNode* tail = head;
    while (tail->next) tail = tail->next;
    tail->next = node;
    node->prev = tail;
    return true;
}

// Grows the day array to days slots; the lists move up by shift when the first date moved
// earlier.
bool GrowDays(AnnSectionState* state, int days, int shift) {
    const SIZE_T size = sizeof(AnnDayNode*) * (SIZE_T)days;
    auto** lists = (AnnDayNode**)LocalAlloc(LPTR, size);
    if (!lists) {
        UtilRaiseError(3, (int)size);
        return false;
    }
    for (int i = 0; i < state->cacheDays && i + shift < days; ++i) lists[i + shift] = state->dayLists[i];
    if (state->dayLists) LocalFree(state->dayLists);
    state->dayLists = lists;
    state->cacheDays = days;
    return true;
}

bool Collect(AnnSectionState* state, BackTable table, const TesDateTime& first, const TesDateTime& last) {
    const uint32_t low = AnnMakeKey(first, true);
    const uint32_t lastDay = AnnMakeKey(last, true);
    // A year on, so that a yearly entry of the last date entered in that year still counts.
    const uint32_t high = AnnKeyMonthDay(lastDay) | 0x10000u | (uint32_t)(last.year + 1);
    int count = 0;
    BackRecord* list = BackRecFindRange(table, ANN_F_KEY, &low, &high, &count);
    if (list == (BackRecord*)-1) return false;
    if (!list) return true;
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) {
        uint32_t key = 0;
        const void* value = BackFieldGet(list[i], ANN_F_KEY, nullptr);
        if (!value) continue;
        memcpy(&key, value, sizeof key);
        if (AnnKeyMonthDay(key) > AnnKeyMonthDay(lastDay)) continue;
        const bool taken = AnnKeyIsOneOff(key) ? AnnKeyYear(key) == first.year : AnnKeyYear(key) < last.year + 1;
        if (!taken) continue;
        const TesDateTime day = CacheDate(state->cacheFirst.year, key);
        int index = 0;
        if (!DaysBetween(state->cacheFirst, day, &index)) {
            ok = false;
            break;
        }
        if (index < 0 || index >= state->cacheDays) continue;
        ok = AddToDay(state, index, list[i]);
    }
    BackRecListFree(list);
    return ok;
}

}  // namespace

int AnnOnShowThroughPrepare(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (CalShowThruRequest*)msg->lParam;
    AnnSectionState* state = AnnGetState(own);
    if (!request || request->source != own || !state) return PUMP_CONTINUE;
    const TesDateTime first = DayOf(request->start), last = DayOf(request->end);
    // A range over the year's end is walked date by date when its rows are drawn.
    if (first.year != last.year) return PUMP_CONTINUE;
    try {
        // A cache of another year is of no use to this range.
        if (state->dayLists && state->cacheFirst.year != first.year) AnnFreeDayLists(state);
        const bool had = state->dayLists != nullptr;
        int shift = 0;
        if (!had) {
            state->cacheFirst = first;
            state->cacheLast = last;
        } else {
            if (UtilCompareDates(&first, &state->cacheFirst) < 0) {
                if (!DaysBetween(first, state->cacheFirst, &shift)) return PUMP_FAIL;
                state->cacheFirst = first;
            }
            if (UtilCompareDates(&last, &state->cacheLast) > 0) state->cacheLast = last;
        }
        int days = 0;
        if (!DaysBetween(state->cacheFirst, state->cacheLast, &days)) return PUMP_FAIL;
        days += 1;
        if (days <= 0) days = 1;
        if (had && days == state->cacheDays) return PUMP_CONTINUE;
        if (!GrowDays(state, days, shift)) return PUMP_FAIL;
        return Collect(state, own->sectionTable, first, last) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnShowThroughDraw(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    AnnSectionState* state = AnnGetState(own);
    if (!request || request->source != own || !state) return PUMP_CONTINUE;
    if ((request->kind != 0 && request->kind != ANN_SECTION_TYPE) || request->mode == kNotForAnniversaries)
        return PUMP_CONTINUE;
    if (!request->list || !request->listAttr) return PUMP_CONTINUE;
    try {
        RowSink sink{msg->window, own, request, RowsFor(request)};
        const TesDateTime day = DayOf(request->day);
        if (state->dayLists) {
            int index = 0;
            if (!DaysBetween(state->cacheFirst, day, &index)) return PUMP_FAIL;
            if (index >= 0 && index < state->cacheDays) {
                for (AnnDayNode* n = state->dayLists[index]; n; n = n->next) {
                    // The row holds a reference of its own; the cache keeps its one.
                    BackRecAddRef(n->record);
                    if (AppendRow(&sink, n->record, 0) < 0) return PUMP_FAIL;
                }
                return PUMP_CONTINUE;
            }
        }
        AnnDateWalker walker{};
        walker.table = own->sectionTable;
        walker.date = &day;
        walker.user = &sink;
        walker.row = AppendWalkedRow;
        const int walked = AnnWalkDate(&walker);
        AnnWalkerRelease(&walker);
        return walked ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnShowThroughDrop(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    AnnSectionState* state = AnnGetState(own);
    auto* words = (uintptr_t*)msg->lParam;
    if (!state || !words) return PUMP_CONTINUE;
    // Raised for each source it names that source; a viewing section that raises it itself
    // names only itself, and then every source's pass is over.
    if ((SectionInstance*)words[0] != own && words[0] != words[1]) return PUMP_CONTINUE;
    try {
        AnnFreeDayLists(state);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
