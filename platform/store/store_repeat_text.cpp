// A repeat rule in words, for the rule dialog to show while the rule is edited. Every piece
// of the sentence is a string of the resource library, so that it translates whole.
#include "store_private.h"

#include "tsutil.h"

using namespace store;

namespace {

// Strings of the sentence.
constexpr UINT kEveryUnit = 3640;     // + 2 * unit (0 days ... 3 years): one; + 1: "%1" of them
constexpr UINT kSentencePlain = 3650; // %1 entry kind, %2 how often, %3 start, %4 end
constexpr UINT kSentenceItems = 3651; // %1 entry kind, %2 how often, %3 the items, %4 start, %5 end
constexpr UINT kSentenceDates = 3652; // %1 entry kind, %2 start, %3 end
constexpr UINT kJoinNext = 3653;      // "%1, %2"
constexpr UINT kJoinLast = 3654;      // "%1 and %2"
constexpr UINT kTheItem = 3655;       // "the %1"
// The kinds' own item names, shared with the dialog's lists.
constexpr UINT kWeekdays = 100;       // Sunday ... Saturday
constexpr UINT kLastDays = 3400;      // items 31-54 of kind 2: the last day ... the 24th-last day
constexpr UINT kMonthWeekdays = 3450; // items 0-34 of kind 3: 1st Sunday ... last Saturday

// Intervals each kind offers; an index past its list reads as the first.
const int kIntervals[] = {31, 8, 12, 12, 10, 0};
// The unit each kind counts its interval in.
const int kUnits[] = {0, 1, 2, 2, 3, -1};

std::string Load(UINT id) {
    char text[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) FailNum(41, id);
    return text;
}

template <class... Args>
std::string Format(UINT id, Args... args) {
    std::string format = Load(id);
    char out[1024] = "";
    UtilFormatText(out, sizeof out, format.c_str(), args...);
    return out;
}

std::string ItemText(int kind, int item) {
    if (kind == 1 && item >= 0 && item <= 6) return Load(kWeekdays + item);
    if (kind == 2 && item >= 0 && item <= 30) {
        char ordinal[20] = "";
        UtilFormatOrdinal(item + 1, ordinal, sizeof ordinal);
        return Format(kTheItem, ordinal);
    }
    if (kind == 2 && item >= 31 && item <= 54) return Format(kTheItem, Load(kLastDays + item - 31).c_str());
    if (kind == 3 && item >= 0 && item <= 34) return Format(kTheItem, Load(kMonthWeekdays + item).c_str());
    FailNum(1, (unsigned)kind, (unsigned)item);
}

// "a, b and c" in the list's order.
std::string JoinItems(int kind, const uint16_t* items, int count) {
    std::string text = ItemText(kind, items[0]);
    for (int i = 1; i < count; ++i) {
        std::string next = ItemText(kind, items[i]);
        text = Format(i + 1 == count ? kJoinLast : kJoinNext, text.c_str(), next.c_str());
    }
    return text;
}

}  // namespace

BOOL BackRepeatDescribe(char* buffer, int size, const char* entryKind, int kind, int interval,
                        const uint16_t* items, int count, const char* startText, const char* endText) {
    return Guarded(FALSE, [&] {
        if (!buffer || size <= 0) Fail(1, "no room for the rule's text");
        if (kind < 0 || kind > 5) FailNum(1, (unsigned)kind);
        if (count < 0 || (count > 0 && !items)) Fail(1, "bad items of a repeat rule");
        buffer[0] = 0;
        const char* word = entryKind ? entryKind : "";
        const char* start = startText ? startText : "";
        const char* end = endText ? endText : "";
        std::string text;
        if (kind == 5) {
            text = Format(kSentenceDates, word, start, end);
        } else {
            if (interval < 0 || interval >= kIntervals[kind]) interval = 0;
            int every = interval + 1;
            UINT unit = kEveryUnit + 2 * kUnits[kind];
            std::string often = every == 1 ? Load(unit) : Format(unit + 1, std::to_string(every).c_str());
            if (count > 0 && kind >= 1 && kind <= 3)
                text = Format(kSentenceItems, word, often.c_str(), JoinItems(kind, items, count).c_str(), start, end);
            else
                text = Format(kSentencePlain, word, often.c_str(), start, end);
        }
        lstrcpynA(buffer, text.c_str(), size);
        return TRUE;
    });
}
