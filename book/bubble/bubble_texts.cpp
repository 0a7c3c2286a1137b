// Which resource string explains a menu item in its bubble, and which help topic F1
// opens for it: tables of ids, walked without a window.
#include "bubble.h"

namespace {

// Maps menu item ids to bubble strings and help topics by walking small tables in which both ends
// of a range are included. For a bubble, BookBubbleMenuSource tries the wide ranges first, then
// the items that depend on the book's state, then the fixed table, and leaves what remains to the
// section on show. BookBubbleRefineAnswer can then narrow that section's answer by its kind. Help
// topics use separate tables, so an item can have a text without a topic and the reverse.
struct IdRange {
    UINT first;
    UINT last;
    UINT stringId; // 0: the id itself plus offset
    UINT offset;
};

// Whole ranges of numbered items: recent files, section turns and new entries, filters,
// the numbered view commands.
const IdRange kRanges[] = {
    {5100, 6000, 15393, 0},
    {1100, 1105, 15344, 0},
    {4100, 5000, 15387, 0},
    {3100, 3199, 15370, 0},
    // Only the first three of these numbers are commands; the strings that would follow
    // them belong to other commands (15380 is 4001's).
    {3200, 3202, 0, 12176},
    {3203, 3249, 0, 0},
    {3250, 4000, 15375, 0},
};

// Both ends count, so neighbouring items can share a text: 2020 to 2022 all give 15386.
struct IdString {
    UINT first;
    UINT last;
    UINT stringId;
};

// Read last, so a row added here for an id that kRanges or the special cases already settle would
// never be reached.
const IdString kFixed[] = {
    {1001, 1001, 15330}, {1002, 1002, 15331}, {1003, 1003, 15332}, {1004, 1004, 15333},
    {1005, 1005, 15334}, {1007, 1007, 15336}, {1008, 1008, 15337}, {1009, 1009, 15338},
    {1010, 1010, 15335}, {1011, 1011, 15342}, {1012, 1012, 15347}, {1013, 1013, 15348},
    {1014, 1014, 15346}, {1015, 1015, 15345}, {1016, 1016, 15340}, {1018, 1018, 15341},
    {1019, 1019, 15343}, {1020, 1020, 15339}, {1021, 1021, 15363}, {1022, 1022, 15498},
    {1023, 1023, 15499}, {1230, 1230, 15367},
    {2001, 2001, 15350}, {2002, 2002, 15351}, {2003, 2003, 15352}, {2004, 2004, 15353},
    {2005, 2005, 15354}, {2006, 2006, 15355}, {2007, 2007, 15356}, {2009, 2009, 15358},
    {2011, 2011, 15440}, {2012, 2012, 15361}, {2013, 2013, 15357}, {2014, 2014, 15360},
    {2015, 2015, 15359}, {2017, 2017, 15441}, {2020, 2022, 15386}, {2023, 2023, 15500},
    {3001, 3001, 15372}, {3002, 3002, 15369}, {3004, 3004, 15371}, {3005, 3005, 15368},
    {4001, 4001, 15380}, {4003, 4003, 15442}, {4004, 4004, 15383}, {4005, 4005, 15384},
    {4006, 4006, 15385}, {4007, 4007, 15381}, {4008, 4008, 15382}, {4009, 4009, 15388},
    {4010, 4010, 15507}, {4011, 4011, 15508}, {4012, 4012, 15512}, {4013, 4013, 15513},
    {5001, 5001, 15390}, {5002, 5002, 15391}, {5003, 5003, 15392},
    {6001, 6001, 15400}, {6002, 6002, 15362}, {6003, 6003, 15349}, {6004, 6004, 15402},
    {6005, 6005, 15514},
    {8000, 8000, 15456}, {8001, 8001, 15458}, {8002, 8002, 15459}, {8003, 8003, 15460},
    {8004, 8004, 15461}, {8005, 8005, 15463}, {8006, 8006, 15457}, {8007, 8007, 15451},
    {8008, 8008, 15452}, {8009, 8009, 15453}, {8010, 8010, 15454}, {8011, 8011, 15455},
    {8012, 8012, 15462},
    {9001, 9001, 15430}, {9002, 9002, 15432}, {9003, 9003, 15431}, {9004, 9004, 15433},
    {9005, 9005, 15465}, {9006, 9006, 15466}, {9007, 9007, 15467}, {9010, 9010, 15510},
    {9011, 9011, 15509}, {9012, 9012, 15516}, {9013, 9013, 15515},
    // The window menu.
    {61440, 61440, 15320}, {61456, 61456, 15321}, {61472, 61472, 15322}, {61488, 61488, 15323},
    {61536, 61536, 15324}, {61728, 61728, 15325}, {61744, 61744, 15326},
};

bool IsNotepadKind(DWORD type) { return type == 1280 || type == 1282 || type == 1283 || type == 1296; }

BubbleTextSource Give(UINT id, UINT* out) {
    *out = id;
    // Id 0 means no text, so the caller gets no bubble instead of a string that cannot be loaded.
    return id ? BUBBLE_TEXT_STRING : BUBBLE_TEXT_NONE;
}

// Refinements of a section's answer by its kind text (strings 70 to 76); 0 keeps the answer.
const UINT kRefined[5][7] = {
    {15468, 15469, 15474, 15470, 15473, 15471, 15472},
    {15475, 15476, 0, 15477, 15480, 15478, 15479},
    {15481, 15482, 0, 15483, 15485, 15484, 0},
    {15486, 15487, 15492, 15488, 15491, 15489, 15490},
    {15493, 15494, 0, 15495, 15497, 15496, 0},
};

struct TopicRange {
    UINT first;
    UINT last;
    int topic;
};

// Covers 1001 to 6999 without gaps, each range starting right after the one before: 2000 gives
// topic 100 and 2001 gives 1960. Higher ids are settled before this table is read.
const TopicRange kTopics[] = {
    {1001, 2000, 100}, {2001, 3000, 1960}, {3001, 4000, 120}, {4001, 5000, 130},
    {5001, 6000, 140}, {6001, 6999, 150},
};

struct SectionTopic {
    DWORD type;
    int topic;
};

// Types may share a topic, as 256 and 258 do with 160; a type not listed has none.
const SectionTopic kSectionTopics[] = {
    {256, 160}, {258, 160}, {768, 170}, {1792, 180}, {512, 190}, {1024, 200}, {1282, 210}, {1296, 210}, {1536, 220},
};

} // namespace

// The order of the steps matters, because the first match decides. stringId is set to 0 at the
// start and stays so unless the answer is BUBBLE_TEXT_STRING.
BubbleTextSource BookBubbleMenuSource(UINT item, const BubbleMenuFacts* facts, UINT* stringId) {
    *stringId = 0;
    for (const IdRange& r : kRanges) {
        if (item < r.first || item > r.last) continue;
        if (r.stringId) return Give(r.stringId, stringId);
        // Item 3201 gives 3201 + 12176 = 15377. Item 3210 meets the row with neither string nor
        // offset and ends here with no bubble, so the section is not asked about it.
        return r.offset ? Give(item + r.offset, stringId) : BUBBLE_TEXT_NONE;
    }
    switch (item) {
    case 3008:
        return Give(facts->minimizeToolBar ? 15502 : 15501, stringId);
    case 3010:
    case 3011:
        // These two items change their text with the view kind: for kind 2, item 3010 gives 15373
        // and 3011 gives 15374. Other kinds, and -1 for no section, give no bubble.
        if (facts->viewKind == 2) return Give(item == 3010 ? 15373 : 15374, stringId);
        if (facts->viewKind == 5) return Give(item == 3010 ? 15504 : 15503, stringId);
        return BUBBLE_TEXT_NONE;
    case 3080:
        return IsNotepadKind(facts->viewType) ? Give(15505, stringId) : BUBBLE_TEXT_NONE;
    default:
        break;
    }
    // 3080 above is named on its own, though it falls among the list commands.
    if ((item >= 3050 && item <= 3059) || (item >= 3066 && item <= 3099)) return BUBBLE_TEXT_LIST_OBJECT;
    // These six ids lie between the two list-command ranges and are left out of them, because
    // their text depends on the type of the current section.
    if (item >= 3060 && item <= 3065) return Give(facts->currentType == 2304 ? 15511 : 15464, stringId);
    for (const IdString& f : kFixed)
        if (item >= f.first && item <= f.last) return Give(f.stringId, stringId);
    // Ids found nowhere above end here, for example 7000.
    return BUBBLE_TEXT_ASK_SECTION;
}

// Answers outside 15410 to 15414 and kinds outside 0 to 6 come back unchanged, which also keeps
// both table indexes in range. Answer 15411 with kind 3 becomes 15477; with kind 2 the table holds
// 0, so 15411 stays.
UINT BookBubbleRefineAnswer(UINT answer, int kindIndex) {
    if (answer < 15410 || answer > 15414 || kindIndex < 0 || kindIndex > 6) return answer;
    UINT refined = kRefined[answer - 15410][kindIndex];
    return refined ? refined : answer;
}

// Answers 0 when there is no topic. Only items 7000 to 9000 look at focusedType: item 7500 gives
// 170 for type 768 and 0 for type 0.
int BookBubbleHelpTopic(UINT item, DWORD focusedType) {
    // Has no upper limit, so the window menu's ids from 61440 up get this topic too.
    if (item >= 9001) return 230;
    if (item >= 7000 && item <= 9000) {
        for (const SectionTopic& s : kSectionTopics)
            if (s.type == focusedType) return s.topic;
        return 0;
    }
    for (const TopicRange& r : kTopics)
        if (item >= r.first && item <= r.last) return r.topic;
    return 0;
}
