// The calls a Calendar's pages show on each day: offered as a source for Calendar sections,
// kept by day for a range of one year so that a week or month asks the store once, placed as
// rows in a day's list (struck out or left out when completed, by the Calls view's options),
// and in the day panes with a completed box that marks the call done or open again.
#include "calls.h"
#include "calls_private.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "book/book.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_showthru_list.h"
#include "tsutil.h"

namespace {

constexpr DWORD kRowFlags = 0x2600000;
// A COLORREF keeps red in its low byte, so FFFF00 reads as blue 255, green 255, red 0; the top
// byte 02 is the palette-relative form that PALETTERGB gives.
constexpr COLORREF kCyanKey = 0x02FFFF00;
constexpr int U2X = -20000, U4X = -20008, SW = -20006;
// Compared with the mode of a placing request. CallShowThruTemplate treats a mode outside these
// three as an ordinary day list, where its variant argument picks one-line or two-line rows.
constexpr int kModePane = 1, kModeNone = 4, kModeMonthCell = 1024;
// Stock number of the completed box's picture, a strip of three columns and two rows. LIST_ROWS
// carries it in the font field, and CallCompletedBox fetches the bitmap by it.
constexpr int kBoxStock = 192;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr UINT kIconPhone = 2762;

// One call in a cached day's list. The node owns one reference to its call and comes from
// LocalAlloc, so CallReleaseShowThru must close the call before it gives the node to LocalFree.
struct CallDayNode {
    CallDayNode* prev;
    CallDayNode* next;
    BackRecord call;
};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Zeroes the time so that two moments of one day give the same value: 5 March 14:30 and 5 March
// 09:00 both become 5 March 00:00. The cache's bounds are kept in this form.
TesDateTime DayOf(const TesDateTime& at) {
    TesDateTime d = at;
    d.hour = d.minute = d.second = d.hundredths = 0;
    return d;
}

// Counts from a to b, so 3 March to 5 March gives 2 and the reverse gives -2. Measured from
// showThruFirst the result is the index into dayLists, and a negative one means a day before the
// cache.
int DaysBetween(const TesDateTime& a, const TesDateTime& b) {
    return (int)(UtilDayNumber(b.year, b.month, b.day) - UtilDayNumber(a.year, a.month, a.day));
}

// A call whose state can't be read counts as open, so it stays in the list rather than vanishing
// with the completed ones.
bool Completed(BackRecord call) {
    BOOL completed = FALSE;
    return CallIsCompleted(call, &completed) && completed;
}

bool HidesCompleted(const CallViewState* state) { return (state->layout & CALL_PREF_HIDE_COMPLETED) != 0; }

// Gives false and leaves the output untouched when the call has no start field; ReadDays and
// FillDays then skip the call.
bool StartDay(BackRecord call, TesDateTime* out) {
    const auto* start = (const TesDateTime*)BackFieldGet(call, CALL_FIELD_START, nullptr);
    if (!start) return false;
    *out = DayOf(*start);
    return true;
}

// The calls dated from the first day to the last (inclusive), in date order, each with a
// reference; completed ones left out while the view hides them.
bool ReadDays(SectionInstance* section, const CallViewState* state, const TesDateTime& first, const TesDateTime& last,
              std::vector<BackRecord>* out) {
    BackTable table = section->sectionTable;
    TesDateTime high = last;
    // The last day arrives as midnight, so as an upper bound it would cut off that day's own
    // calls. With last at 7 March the bound becomes 8 March 00:00, and a call at 7 March 15:00
    // falls below it. Whatever the query returns beyond the last day is dropped by the comparison
    // in the loop.
    if (!UtilAddDays(&high, 1)) return false;
    BackIndexEnsure(table, CALL_FIELD_START);
    int count = 0;
    BackRecord* list = BackRecFindRange(table, CALL_FIELD_START, &first, &high, &count);
    // The query has two special answers: -1 is a failure, while null may mean either no calls or
    // an error, which the pending error tells apart. An empty range is a success with nothing
    // added.
    if (list == (BackRecord*)-1) return false;
    if (!list) return !UtilIsErrorPending();
    for (int i = 0; i < count; ++i) {
        BackRecord call = list[i];
        TesDateTime day;
        if (!StartDay(call, &day)) continue;
        // Stopping here relies on the list being in start order: once one call lies past the last
        // day, so do the rest. A call before the first day is merely skipped, since later ones may
        // still fit.
        if (UtilCompareDates(&day, &last) > 0) break;
        if (UtilCompareDates(&day, &first) < 0) continue;
        if (HidesCompleted(state) && Completed(call)) continue;
        // The reference belongs to the output vector and outlasts the list freed below; the caller
        // gives it back through CloseAll.
        BackRecAddRef(call);
        out->push_back(call);
    }
    BackRecListFree(list);
    return true;
}

// Clearing the vector after closing keeps a second pass from giving the same references back
// twice.
void CloseAll(std::vector<BackRecord>* calls) {
    for (BackRecord c : *calls) BackRecClose(c, 0);
    calls->clear();
}

// Links a call at the end of a day's list, with a reference of its own; tail: the list's last
// node so far, or null for an empty list.
void Append(CallViewState* state, int index, BackRecord call, CallDayNode** tail) {
    // LPTR zeroes the node, so its next pointer is already null and it ends the list without
    // further work.
    auto* node = (CallDayNode*)LocalAlloc(LPTR, sizeof(CallDayNode));
    if (!node) UtilRaiseError(3, (int)sizeof(CallDayNode));
    BackRecAddRef(call);
    node->call = call;
    // A null tail means the day has no node yet, and the new one becomes the head stored in
    // dayLists. Otherwise it is linked behind the tail, which keeps the date order of the query
    // without walking the list for each call.
    node->prev = *tail;
    if (*tail) (*tail)->next = node;
    else ((CallDayNode**)state->dayLists)[index] = node;
    *tail = node;
}

// Reads the calls from the first day to the last into the cache's lists of those days, which
// are empty: one range query gives each call once, so nothing needs comparing.
bool FillDays(SectionInstance* section, CallViewState* state, const TesDateTime& first, const TesDateTime& last) {
    std::vector<BackRecord> calls;
    // Gives back the references from ReadDays on every way out, a thrown exception included. The
    // cache is unaffected because Append took references of its own.
    struct Release {
        std::vector<BackRecord>* calls;
        ~Release() { CloseAll(calls); }
    } release{&calls};
    // The cache keeps completed calls too: whether they show is asked each time a day is read.
    CallViewState all = *state;
    // Only the copy loses the flag, so the view's own option stays as set; ReadDays uses the state
    // for nothing but this flag.
    all.layout &= ~(int32_t)CALL_PREF_HIDE_COMPLETED;
    if (!ReadDays(section, &all, first, last, &calls)) return false;
    // The tails start null, which is why the days being filled must have empty lists: for a day
    // that already had nodes, Append would replace the head and the old nodes would be lost.
    // CallCollectShowThru therefore passes only days new to the cache.
    std::vector<CallDayNode*> tails((size_t)state->dayCount, nullptr);
    for (BackRecord call : calls) {
        TesDateTime day;
        if (!StartDay(call, &day)) continue;
        // The index counts from the start of the whole cache, not from the first day being filled.
        // With a cache from 1 March and a fill of 8 to 14 March, a call on 9 March goes to list 8.
        const int index = DaysBetween(state->showThruFirst, day);
        if (index >= 0 && index < state->dayCount) Append(state, index, call, &tails[(size_t)index]);
    }
    return true;
}

// The calls of one day, each with a reference: from the cache when it holds the day.
bool DayCalls(SectionInstance* section, CallViewState* state, const TesDateTime& dayIn, std::vector<BackRecord>* out) {
    const TesDateTime day = DayOf(dayIn);
    if (state->dayLists) {
        const int index = DaysBetween(state->showThruFirst, day);
        // A day inside the range is answered from the cache even if its list is empty, since an
        // empty list there means the day was read and had no calls. Days outside fall through to a
        // query of their own.
        if (index >= 0 && index < state->dayCount) {
            for (auto* n = ((CallDayNode**)state->dayLists)[index]; n; n = n->next) {
                if (HidesCompleted(state) && Completed(n->call)) continue;
                BackRecAddRef(n->call);
                out->push_back(n->call);
            }
            return true;
        }
    }
    return ReadDays(section, state, day, day, out);
}

// ---- row templates

struct Row : ElementTemplate {
    // The base part is cleared as a whole, so a setter that isn't called leaves its field zero.
    // Row adds no data members, which lets the arrays below store plain ElementTemplate copies of
    // it without losing anything.
    explicit Row(int field = 0) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
    }
    Row& Kind(UINT k) { kind = k; return *this; }
    Row& Type(UINT t) { attributes.type = t; return *this; }
    Row& Id(UINT id) { attributes.id = id; return *this; }
    Row& Flags(DWORD f) { attributes.flags = f; return *this; }
    // The child array is kept by address, not copied, so it must live as long as the template; the
    // arrays passed here have static storage.
    Row& Children(const ElementTemplate* rows) { attributes.kindWord = (uintptr_t)rows; return *this; }
    Row& Width(int w) { width = w; return *this; }
    Row& Place(WORD p) { placeFlags = p; return *this; }
    Row& Size(WORD s) { sizeFlags = s; return *this; }
    Row& Font(int f) { font = f; return *this; }
    Row& Text(UINT f) { textFormat = f; return *this; }
    Row& Lines(int v) { lines = v; return *this; }
    Row& Word(uintptr_t v) { format = v; return *this; }
    Row& Paint(PumpPaintProc p) { paint = p; return *this; }
    Row& Key(COLORREF c) { textColour = c; return *this; }
    // Does nothing for false rather than clearing the bit, so the macros can hand their argument
    // straight through.
    Row& Struck(bool s) { if (s) colourFlags |= 8; return *this; }
    Row& Margins(int l, int t, int r, int b) {
        marginLeft = l, marginTop = t, marginRight = r, marginBottom = b;
        return *this;
    }
};
// Closes each row array below with field id -1. It has to be defined above them, because they copy
// it while the constants of this file are initialised in order of definition.
const Row kEnd(-1);

// The stock number travels in the font field and the transparent key colour in the text colour
// field.
Row Marker(UINT kind, UINT id, int stock) {
    return Row(0).Kind(kind).Type(19).Id(id).Place(ELEM_PLACE_RIGHT).Size(0x300).Font(stock).Text(DT_SINGLELINE | DT_CENTER | DT_VCENTER).Key(kCyanKey);
}
// The icon's id travels in the lines field, which for this row is not a count of lines.
Row Phone() {
    return Row(0).Kind(ELEM_KIND_PAINT).Size(0x300).Font(57).Text(0x860).Lines(kIconPhone).Word(1)
        .Paint(BookPaintTextElement).Margins(0, 0, U2X, 0);
}
Row Number(bool struck) {
    return Row(CALL_FIELD_NUMBER).Kind(ELEM_KIND_PAINT).Size(0x300).Font(57).Text(DT_SINGLELINE).Paint(CallPaintNumber)
        .Margins(0, 0, U4X, 0).Struck(struck);
}
// The format decides how a long name behaves: LINE_ROWS cuts it on one line with an ellipsis,
// while TWO_LINE_PARTS lets it wrap at words.
Row Name(bool struck, UINT format) {
    return Row(0).Kind(ELEM_KIND_PAINT).Width(100).Size(0x240).Font(57).Text(format).Paint(CallPaintNameCompany)
        .Struck(struck);
}

// The small argument changes just the two marker stock numbers, 184 for 185 and 151 for 150. A
// macro is used because a function could not return a braced list for an array's initialiser.
#define LINE_ROWS(small, struck)                                                                            \
    {Marker(19, 0x80000181, small ? 184 : 185), Marker(9, 0x80000180, small ? 151 : 150), Phone(), Number(struck), \
     Name(struck, DT_SINGLELINE | DT_END_ELLIPSIS), kEnd}
const ElementTemplate kSmall[] = LINE_ROWS(true, false);
const ElementTemplate kSmallStruck[] = LINE_ROWS(true, true);
const ElementTemplate kNormal[] = LINE_ROWS(false, false);
const ElementTemplate kNormalStruck[] = LINE_ROWS(false, true);

// Later setters override earlier ones: Number starts with its own right margin and no width, and
// the chain here gives it the full width and zero margins. The name then starts a line of its own
// under it.
#define TWO_LINE_PARTS(struck)                                                                                    \
    {Number(struck).Width(100).Size(0x240).Margins(0, 0, 0, 0), Name(struck, DT_WORDBREAK).Place(ELEM_PLACE_NEW_LINE), \
     kEnd}
const ElementTemplate kTwoLineParts[] = TWO_LINE_PARTS(false);
const ElementTemplate kTwoLinePartsStruck[] = TWO_LINE_PARTS(true);
// Number and name sit in one block whose children are the parts array, so both lines stand beside
// the phone icon instead of the name starting under it.
#define TWO_LINE_ROWS(parts)                                                                                \
    {Marker(19, 0x80000181, 185), Marker(9, 0x80000180, 150), Phone(),                                      \
     Row(0).Kind(ELEM_KIND_PAINT).Type(ELEM_TYPE_BLOCK).Flags(0x2009000).Children(parts).Width(100).Size(0x240), kEnd}
const ElementTemplate kTwoLine[] = TWO_LINE_ROWS(kTwoLineParts);
const ElementTemplate kTwoLineStruck[] = TWO_LINE_ROWS(kTwoLinePartsStruck);

// The one set of rows with the completed box, so a call can be ticked only where the pane mode is
// used. Strike-out applies to the number and the name; the marker, the box and the two ruling rows
// have no struck form.
#define LIST_ROWS(struck)                                                                                          \
    {Row(0).Kind(9).Type(19).Id(0x80000180).Size(0x300).Font(150).Key(kCyanKey).Margins(0, 1, 2, 0),               \
     Row(CALL_FIELD_NUMBER).Kind(ELEM_KIND_PAINT).Flags(0x2000000).Size(0x300).Font(48)                            \
         .Text(DT_SINGLELINE | DT_RIGHT | DT_VCENTER).Paint(CallPaintNumber).Margins(0, 0, SW, 0).Struck(struck),   \
     Row(CALL_FIELD_COMPLETED).Kind(ELEM_KIND_PAINT).Size(0x300).Font(kBoxStock).Paint(CallCompletedBox),          \
     Row(0).Kind(13).Width(1).Size(0x200).Lines(2),                                                                \
     Row(CALL_FIELD_FIRST_NAME).Kind(ELEM_KIND_PAINT).Flags(0x2000000).Width(100).Size(0x240).Font(48)              \
         .Text(DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER).Paint(CallPaintNameHeading).Margins(U4X, 0, 0, 0)     \
         .Struck(struck),                                                                                          \
     Row(0).Kind(12).Width(100).Place(ELEM_PLACE_NEW_LINE).Size(0x204).Lines(2), kEnd}
const ElementTemplate kList[] = LIST_ROWS(false);
const ElementTemplate kListStruck[] = LIST_ROWS(true);

}  // namespace

// Returns static arrays that callers store by address and must not free, or null for the mode that
// shows no rows. For example mode 16 with variant false and struck true falls to the default
// branch and gives kTwoLineStruck.
const ElementTemplate* CallShowThruTemplate(int mode, BOOL variant, BOOL struck) {
    switch (mode) {
    case kModePane: return struck ? kListStruck : kList;
    case kModeNone: return nullptr;
    case kModeMonthCell: return struck ? kSmallStruck : kSmall;
    default:
        if (variant) return struck ? kNormalStruck : kNormal;
        return struck ? kTwoLineStruck : kTwoLine;
    }
}

// Creates the day cache or widens it to cover the asked days; it never shrinks. With 8 to 14 March
// cached, a request for 1 to 20 March sets inserted to 7 and n to 20, moves old list 0 to slot 7,
// then reads 1 to 7 March and 15 to 20 March. A request for 1 to 3 March alone also reads the gap
// up to 7 March, so the range has no holes. TRUE doesn't promise a cache: DayCalls covers what it
// lacks.
BOOL CallCollectShowThru(SectionInstance* section, CallViewState* state, const TesDateTime* firstIn,
                         const TesDateTime* lastIn) {
    if (!section || !state || !firstIn || !lastIn) return FALSE;
    // The lists span one year at most: a range across the new year is read day by day.
    if (firstIn->year != lastIn->year) return TRUE;
    const TesDateTime first = DayOf(*firstIn), last = DayOf(*lastIn);
    int inserted = 0;
    const bool cached = state->dayLists != nullptr;
    // The old bounds serve twice: they are put back if widening would cross a new year, and they
    // mark where the newly added days begin and end.
    const TesDateTime oldFirst = state->showThruFirst, oldLast = state->showThruLast;
    if (cached) {
        if (UtilCompareDates(&first, &state->showThruFirst) < 0) {
            inserted = DaysBetween(first, state->showThruFirst);
            state->showThruFirst = first;
        }
        if (UtilCompareDates(&last, &state->showThruLast) > 0) state->showThruLast = last;
        if (state->showThruFirst.year != state->showThruLast.year) {
            // Extending into another year would make a cache across the new year: keep it as
            // it was (its days outside are read day by day).
            state->showThruFirst = oldFirst;
            state->showThruLast = oldLast;
            return TRUE;
        }
    } else {
        state->showThruFirst = first;
        state->showThruLast = last;
    }
    int n = DaysBetween(state->showThruFirst, state->showThruLast) + 1;
    // A last day before the first would give zero or a negative count; one list is the least the
    // cache holds.
    if (n <= 0) n = 1;
    // Widening only adds days, so an equal count means the request lay inside the cached range and
    // there is nothing to read.
    if (cached && n == state->dayCount) return TRUE;
    const size_t bytes = sizeof(CallDayNode*) * (size_t)n;
    // Zeroed memory gives each added day the empty list that FillDays requires.
    auto** grown = (CallDayNode**)LocalAlloc(LPTR, bytes);
    if (!grown) {
        UtilRaiseError(3, (int)bytes);
        return FALSE;
    }
    if (cached) {
        auto** old = (CallDayNode**)state->dayLists;
        // Only the head pointers move, shifted by the days put in front. The nodes and their call
        // references go along with them, so just the old array is freed afterwards.
        for (int i = 0; i < state->dayCount && i + inserted < n; ++i) grown[i + inserted] = old[i];
        LocalFree(old);
    }
    // The new array and count must be in place before FillDays runs, since it finds its slots
    // through the state's dayLists, dayCount and showThruFirst.
    state->dayLists = (void**)grown;
    state->dayCount = n;
    if (!cached) return FillDays(section, state, state->showThruFirst, state->showThruLast);
    // The days cached already hold every call of theirs: only the days the range grew by are
    // read, before the old range and after it.
    if (inserted) {
        TesDateTime before = oldFirst;
        if (!UtilAddDays(&before, -1) || !FillDays(section, state, state->showThruFirst, before)) return FALSE;
    }
    if (UtilCompareDates(&state->showThruLast, &oldLast) > 0) {
        TesDateTime after = oldLast;
        if (!UtilAddDays(&after, 1) || !FillDays(section, state, after, state->showThruLast)) return FALSE;
    }
    return TRUE;
}

// Drops the cache with its call references. It may be called when there is no cache: the loop then
// does not run and the fields are simply reset.
void CallReleaseShowThru(CallViewState* state) {
    if (!state) return;
    auto** lists = (CallDayNode**)state->dayLists;
    for (int i = 0; lists && i < state->dayCount; ++i) {
        for (CallDayNode* n = lists[i]; n;) {
            // The next pointer has to be read before the node is freed.
            CallDayNode* next = n->next;
            BackRecClose(n->call, 0);
            LocalFree(n);
            n = next;
        }
    }
    if (lists) LocalFree(lists);
    // A null dayLists is the sign of no cache: CallCollectShowThru then starts a fresh range and
    // DayCalls queries the store.
    state->dayLists = nullptr;
    // No count stays behind: a later range must not take a freed cache's count for its own.
    state->dayCount = 0;
    state->showThruFirst = TesDateTime{};
    state->showThruLast = TesDateTime{};
}

// Tells an unknown day from an empty one: -1 when the cache doesn't hold the day, 0 when it does
// and there are no calls. Completed calls are counted even while the view hides them, so the
// number can exceed the rows shown.
int CallDayCachedCount(const CallViewState* state, const TesDateTime* day) {
    if (!state || !state->dayLists || !day) return -1;
    const int index = DaysBetween(state->showThruFirst, DayOf(*day));
    if (index < 0 || index >= state->dayCount) return -1;
    int count = 0;
    for (auto* n = ((CallDayNode**)state->dayLists)[index]; n; n = n->next) ++count;
    return count;
}

// ---- the protocol

int CallOnShowThruCollect(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (CalShowThruRequest*)msg->lParam;
    CallViewState* state = CallGetState(section);
    // The request names one source section; a request for another is passed on untouched, as is
    // one to a section without a Calls view state.
    if (!request || request->source != section || !state) return PUMP_CONTINUE;
    try {
        return CallCollectShowThru(section, state, &request->start, &request->end) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The message carries two section pointers. Naming this section in the first releases its cache
// directly; naming one viewing section in both releases it if that section is a Calendar or shows
// calls through.
int CallOnShowThruRelease(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* words = (uintptr_t*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!words || !state) return PUMP_CONTINUE;
    // A viewing section that leaves its page names itself twice: its pass over the sources
    // is over. A Calendar lets the cache go also when it no longer shows the calls through:
    // kept, it would miss the calls written meanwhile when they show again.
    auto* leaving = (SectionInstance*)words[1];
    const bool passOver = words[0] && words[0] == words[1] &&
                          (CalGetState(leaving) || ShowThruIncludesKind(msg->window, CALL_SECTION_TYPE, leaving));
    if ((SectionInstance*)words[0] != section && !passOver) return PUMP_CONTINUE;
    try {
        CallReleaseShowThru(state);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

int CallOnListShowThru(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ShowThruListRequest*)msg->lParam;
    SectionInstance* section = Own(data);
    if (!request || !section || request->targetKind != 256) return PUMP_CONTINUE;
    return SectAddToShowThruList(request->list, section) ? PUMP_CONTINUE : PUMP_FAIL;
}

// Places one day's calls either as child objects of the asker's list or, if there is no list, as
// queued items the asker receives. Both forms carry the same attributes, and the calls come from
// DayCalls, so a day outside the cache works too.
int CallOnShowThruPlace(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!request || request->source != section || !state) return PUMP_CONTINUE;
    if (request->kind != 0 && request->kind != CALL_SECTION_TYPE) return PUMP_CONTINUE;
    // Kind 0 is accepted for the other modes, but a pane must ask for the Calls kind by its
    // number.
    if (request->mode == kModePane && request->kind != CALL_SECTION_TYPE) return PUMP_CONTINUE;
    if (request->mode == kModeNone) return PUMP_CONTINUE;
    HWND window = msg->window;
    std::vector<BackRecord> calls;
    struct Release {
        std::vector<BackRecord>* calls;
        ~Release() { CloseAll(calls); }
    } release{&calls};
    try {
        if (!DayCalls(section, state, request->day, &calls)) return PUMP_FAIL;
        for (BackRecord call : calls) {
            // Checked before each row, so the row that crosses the limit is still placed and the
            // next is not: with overflowAt 200 and a bottom of 210 the loop ends. An overflowAt of
            // zero sets no limit.
            if (request->overflowAt && request->listAttr && request->listAttr->rect.bottom > request->overflowAt) break;
            const BOOL struck = CallItemStruck(state, call);
            // What a row needs later travels in its attributes: the call in entry, the section in
            // keyData and selectionValue, the view state in kindData[2] and the row template in
            // kindWord.
            struct PumpObjectAttributes a = {};
            a.type = CAL_CLASS_ROW;
            a.flags = kRowFlags;
            a.entry = (uintptr_t)call;
            a.keyData = (uintptr_t)section;
            a.selectionValue = (uintptr_t)section;
            a.kindData[2] = (uintptr_t)state;
            a.kindWord = (uintptr_t)CallShowThruTemplate(request->mode, request->firstLine, struck);
            PumpPaint2Proc after = BookPaintFocusFrame;
            if (!request->list || !request->listAttr) {
                // An asker without a list takes the rows as queued items.
                auto* item = (CalQueuedItem*)calloc(1, sizeof(CalQueuedItem));
                auto** grown = (CalQueuedItem**)realloc(request->queued, sizeof(CalQueuedItem*) * (size_t)(request->queuedCount + 1));
                if (!item || !grown) {
                    free(item);
                    UtilRaiseError(3, (int)sizeof(CalQueuedItem));
                    return PUMP_FAIL;
                }
                request->queued = grown;
                // The queued item keeps this reference; the one in the calls vector is given back
                // when the handler returns.
                BackRecAddRef(call);
                item->attr = a;
                item->paint = CallSetStrikeOut;
                item->paint2 = after;
                request->queued[request->queuedCount++] = item;
                continue;
            }
            struct PumpObjectAttributes* area = request->listAttr;
            a.rect = area->rect;
            // The row starts with no height at the list's bottom edge. Once appended, its measured
            // bottom becomes the list's new bottom, so rows stack: a bottom of 40 and a row 16
            // high give 56, where the next row starts.
            a.rect.top = a.rect.bottom = area->rect.bottom;
            // The row holds one reference, which its destruction gives back.
            BackRecAddRef(call);
            PumpObject* row = PumpAppendChildObject(window, request->list, &a, CallSetStrikeOut, after);
            if (!row) return PUMP_FAIL;
            area->rect.bottom = PumpObjectAttributes(row)->rect.bottom;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Adds one day's calls to the asker's growing array of queued items. Unlike CallOnShowThruPlace it
// has no overflow limit, and selectionValue takes the asker's context instead of this section.
int CallOnShowThruDay(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (CallShowThruItemsRequest*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!request || request->source != section || !state || !request->items || !request->count) return PUMP_CONTINUE;
    std::vector<BackRecord> calls;
    struct Release {
        std::vector<BackRecord>* calls;
        ~Release() { CloseAll(calls); }
    } release{&calls};
    try {
        if (!DayCalls(section, state, request->day, &calls)) return PUMP_FAIL;
        // Month cells and the small view kinds take the small rows, the others one or two lines.
        const bool small = request->mode == 512 || request->mode == kModeMonthCell;
        for (BackRecord call : calls) {
            auto* item = (CalQueuedItem*)calloc(1, sizeof(CalQueuedItem));
            auto** grown = (CalQueuedItem**)realloc(*request->items, sizeof(CalQueuedItem*) * (size_t)(*request->count + 1));
            if (!item || !grown) {
                free(item);
                UtilRaiseError(3, (int)sizeof(CalQueuedItem));
                return PUMP_FAIL;
            }
            *request->items = grown;
            const BOOL struck = CallItemStruck(state, call);
            item->attr.type = CAL_CLASS_ROW;
            item->attr.flags = kRowFlags;
            BackRecAddRef(call);
            item->attr.entry = (uintptr_t)call;
            item->attr.keyData = (uintptr_t)section;
            item->attr.selectionValue = request->context;
            item->attr.kindData[2] = (uintptr_t)state;
            // Sixteen matches no named mode in CallShowThruTemplate, so its default branch lets
            // the variant choose between one line and two. Mode 512 gets the small rows like a
            // month cell, and the pane rows with the completed box are not reached from here.
            item->attr.kindWord =
                (uintptr_t)CallShowThruTemplate(small ? kModeMonthCell : 16, request->variant, struck);
            item->paint = CallSetStrikeOut;
            item->paint2 = BookPaintFocusFrame;
            (*request->items)[(*request->count)++] = item;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// ---- the completed box of the day panes' rows

namespace {

// Returns how the message was answered and, separately, the result value left by the answering
// handler; CallToggleCompletedFromBox needs both to know that a change was stored.
int Raise(HWND window, UINT message, LPARAM lParam, LRESULT* result = nullptr) {
    PumpMsg answer = PumpMsg();
    const int r = PumpRaiseEventEvent(window, message, 0, lParam, nullptr, &answer);
    if (result) *result = answer.result;
    return r;
}

// A handler run in between may have removed the box, so that is checked first. UpdateWindow paints
// at once instead of waiting for the next paint message.
void Repaint(HWND window, PumpObject* box) {
    if (PumpIsObjectRemoved(box)) return;
    PumpInvalidateObject(window, box);
    UpdateWindow(window);
}

int ToggleFromBox(PumpMsg* msg, PumpObject* box, struct PumpObjectAttributes* attr) {
    return CallToggleCompletedFromBox(msg->window, box, attr);
}

}  // namespace

// Works in the measuring pass only: it sizes the cell and sees to it that a child box object
// exists. In a drawing pass it has nothing to do, as the child has its own paint procedure,
// CallPaintCompletedBox.
BOOL CallCompletedBox(HWND window, HDC, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & ELEM_ATTR_MEASURE)) return TRUE;
    try {
        BackRecord call = (BackRecord)attr->entry;
        BOOL completed = FALSE;
        if (call <= 0 || !CallIsCompleted(call, &completed)) return FALSE;
        auto bitmap = (HBITMAP)BookGetStockObject(window, kBoxStock, 0);
        BITMAP bm = {};
        if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) {
            UtilRaiseError(6, "GetObjectA");
            return FALSE;
        }
        const TEXTMETRICA* tm = BookGetFontMetrics(window, 48);
        // The height is the largest of the text line, a system value and one row of the strip. A
        // strip 48 by 32 gives a picture of 16 by 16, so a text line of 18 makes the cell at least
        // 18 high. The width is one strip column unless the pane's column object exists with a
        // positive width.
        int height = tm ? tm->tmHeight + tm->tmExternalLeading : 0;
        if (AppGetSystemValue(26) > height) height = AppGetSystemValue(26);
        if (bm.bmHeight / 2 > height) height = bm.bmHeight / 2;
        int width = bm.bmWidth / 3;
        if (PumpObject* column = PumpGetObjectFromID(window, 0x81000035)) {
            const RECT& c = column->attributes->rect;
            if (c.right > c.left) width = c.right - c.left;
        }
        attr->rect.right = attr->rect.left + width;
        attr->rect.bottom = attr->rect.top + height;
        // Measuring can happen repeatedly, so a box already there is moved by the difference of
        // the corners rather than created again: from left 10 to left 25 is a move of 15.
        for (PumpObject* c = object ? object->firstChild : nullptr; c; c = c->next)
            if (c->attributes->type == BOOK_CLASS_TWO_STATE && !PumpIsObjectRemoved(c)) {
                RECT& r = c->attributes->rect;
                PumpMoveObject(window, c, attr->rect.left - r.left, attr->rect.top - r.top, 0);
                return TRUE;
            }
        struct PumpObjectAttributes a = {};
        a.type = BOOK_CLASS_TWO_STATE;
        a.flags = BOOK_OBJ_SHARED | (completed ? BOOK_OBJ_CHECKED : 0);
        a.entry = attr->entry;
        a.keyData = attr->keyData;
        a.kindWord = attr->kindWord;
        a.selectionValue = attr->selectionValue;
        a.kindData[2] = attr->kindData[2];
        // The key colour of the strip; CallPaintCompletedBox masks off the top byte before it
        // blits.
        a.kindWords[0] = kMagenta | 0x02000000;
        // The cursor field carries the strip's bitmap handle to CallPaintCompletedBox.
        a.cursor = (uintptr_t)bitmap;
        a.rect = attr->rect;
        PumpObject* box = PumpAppendChildObject(window, object, &a, CallPaintCompletedBox, nullptr);
        if (!box) return FALSE;
        // The three handlers go together: if one can't be added the box is removed again, so no
        // box stays that shows a state but doesn't answer clicks.
        if (!PumpAddObjectEvent(window, box, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY, BookObjectClearFlags) ||
            !PumpAddObjectEvent(window, box, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK, BookObjectSetFlags) ||
            !PumpAddObjectEvent(window, box, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, ToggleFromBox)) {
            PumpRemoveObject(window, box);
            return FALSE;
        }
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// One third of the strip, centred: the column by the pressed and disabled flags, the lower
// half when the call is completed.
BOOL CallPaintCompletedBox(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto bitmap = (HBITMAP)attr->cursor;
    BITMAP bm = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return FALSE;
    const int w = bm.bmWidth / 3, h = bm.bmHeight / 2;
    // With a strip 48 by 32, a pressed box of a completed call takes column 1 and row 1, so the
    // source corner is 16, 16.
    const int column = ((attr->flags & BOOK_OBJ_DISABLED) ? 2 : 0) + ((attr->flags & BOOK_OBJ_PRESSED) ? 1 : 0);
    const int row = (attr->flags & BOOK_OBJ_CHECKED) ? 1 : 0;
    const RECT& r = attr->rect;
    // A rectangle wider than the picture splits the surplus evenly: 20 wide with a 16 wide picture
    // starts 2 to the right.
    const int x = r.left + ((r.right - r.left) - w) / 2, y = r.top + ((r.bottom - r.top) - h) / 2;
    HDC memory = BookGetMemoryDC(window);
    if (!memory) return FALSE;
    // The previous bitmap is selected back after the blit, whether or not it worked, so the strip
    // isn't left selected in the memory DC.
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BOOL ok = UtilTransparentBlt(dc, x, y, w, h, memory, column * w, row * h, (COLORREF)attr->kindWords[0] & 0xFFFFFF);
    SelectObject(memory, old);
    return ok;
}

// Flips the call's completed field and stores it, with the box as the visible state. The order
// matters: prepare, access check, lock, flip the box, write, store, end the write, then undo if
// needed, and unlock last. A click on an open call sets the field to 1, and the box stays checked
// only if the store reports done as 1.
int CallToggleCompletedFromBox(HWND window, PumpObject* box, struct PumpObjectAttributes* attr) {
    auto call = (BackRecord)attr->entry;
    auto* section = (SectionInstance*)attr->selectionValue;
    if (call <= 0 || !CallGetState(section)) return PUMP_CONTINUE;
    try {
        // Other handlers get the chance to stop the change before anything is locked or repainted:
        // a failure is passed back, and a handled answer ends the click quietly.
        const int ready = Raise(window, PUMP_MSG_PREPARE_CHANGE, 0);
        if (ready == PUMP_FAIL) return PUMP_FAIL;
        if (ready == PUMP_HANDLED) return PUMP_HANDLED;
        if (BackRecGetAccess(call) < 3) return PUMP_CONTINUE;
        int lockResult = 0;
        // A lock result of 3 is not treated as an error; the click just has no effect.
        if (!BookLockEntry(window, (INT_PTR)call, &lockResult)) return lockResult == 3 ? PUMP_CONTINUE : PUMP_FAIL;
        // The box flips before the write so that the click shows at once; it is flipped back below
        // if the store fails.
        attr->flags ^= BOOK_OBJ_CHECKED;
        const bool checked = (attr->flags & BOOK_OBJ_CHECKED) != 0;
        Repaint(window, box);
        UtilWaitScope busy;
        BackTable table = section->sectionTable;
        // Starting from failure means that a write that can't begin, a refused undo barrier or a
        // field that can't be set all end in the path that undoes the change.
        int answer = PUMP_FAIL;
        LRESULT done = 0;
        const bool writing = BackTableBeginWrite(table) != 0;
        if (writing && Raise(window, PUMP_MSG_UNDO_BARRIER, 0) != PUMP_FAIL) {
            const int32_t value = checked ? 1 : 0;
            if (BackFieldSet(call, CALL_FIELD_COMPLETED, &value, 1)) {
                EntryCommitRequest request = {};
                request.entry = call;
                answer = Raise(window, PUMP_MSG_STORE_ENTRY, (LPARAM)&request, &done);
            }
        }
        // Anything but a stored change leaves the call, and its box, as they were.
        const bool stored = answer != PUMP_FAIL && answer != PUMP_HANDLED && done == 1;
        // The write is ended in both cases once it has begun, and the flag tells the table whether
        // the change was stored.
        if (writing) BackTableEndWrite(table, stored);
        if (!stored) {
            // Reverting comes before unlocking. The lock is tested both times because the store
            // may already have released it.
            if (BackRecIsLocked(call)) BackRecRevert(call);
            attr->flags ^= BOOK_OBJ_CHECKED;
            Repaint(window, box);
        }
        if (BackRecIsLocked(call)) BackRecUnlock(call);
        // A store that was answered as handled, or that left done at another value, is undone yet
        // not reported as a failure.
        return answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
