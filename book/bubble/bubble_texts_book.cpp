// The texts bubbles show, read from the book: an object's answer to the bubble query,
// a menu item's string or its section's answer, an entry's summary and a list command's
// item.
#include "bubble_private.h"

#include <string.h>

#include "app_data.h"
#include "book_handlers.h"
#include "framework/section_instance.h"
#include "framework/section_view.h"
#include "tsutil.h"

namespace {

// Finds the text a bubble shows, starting from an object under the pointer or from a menu item's
// id. An object is queried first for a string id or a size, and then has its text written into a
// buffer by a second message, where wParam is the capacity without the terminator and lParam the
// buffer. The handlers further down answer that second message. Texts handed out here are
// LocalAlloc blocks the caller ends with LocalFree, while answers from BookQueryObjectText go back
// through HeapFree. Null stands for no bubble.
const UINT kFirstKindString = 70;
const int kKindStrings = 7;

char* LocalCopy(const char* text) {
    size_t length = strlen(text);
    auto* copy = (char*)LocalAlloc(LMEM_FIXED, length + 1);
    if (!copy) UtilRaiseError(3, (unsigned)(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}

// A null module means the resource module. A missing string and an empty one both give null, and
// the 512-byte buffer cuts a text after 511 characters.
char* LoadOrNone(HMODULE module, UINT id) {
    char text[512] = "";
    if (LoadStringA(module ? module : UtilGetResourceModule(), id, text, sizeof text) <= 0 || !text[0])
        return nullptr;
    return LocalCopy(text);
}

// Text of the object that answered a bubble query: its string, or what 5496 fills in.
char* AnsweredText(HWND window, PumpObject* object, const BubbleQuery& query, POINT client) {
    if (query.module && query.stringId) return LoadOrNone(query.module, query.stringId);
    if (!query.capacity) return nullptr;
    auto* buffer = (char*)LocalAlloc(LPTR, query.capacity);
    if (!buffer) UtilRaiseError(3, query.capacity);
    PumpMsg text = {};
    text.window = window;
    text.message = PUMP_MSG_BUBBLE_TEXT;
    // The terminator is left out of the count: a capacity of 20 is sent as 19, and the handlers
    // below add the 1 back.
    text.wParam = query.capacity - 1;
    text.lParam = (LPARAM)buffer;
    text.pt = client;
    try {
        PumpSendObjectEvent(window, object, &text, 1);
    } catch (CTesException*) {
        LocalFree(buffer);
        throw;
    }
    if (!buffer[0]) {
        LocalFree(buffer);
        return nullptr;
    }
    return buffer;
}

// Picks the right section unless it has no data and its leafWord is set; then the left one stands
// in, which may be null.
SectionInstance* ViewSection(AppData* data) {
    SectionInstance* right = data->RightSection;
    if (right && !right->sectionData && right->leafWord) return data->LeftSection;
    return right;
}

int ViewKind(const SectionInstance* section) {
    if (!section || !section->sectionData) return -1;
    return ((const WORD*)section->sectionData)[1];
}

// Index of the section's kind text among strings 70 to 76, -1 for none.
int KindIndex(HWND window, SectionInstance* section) {
    if (!section) return -1;
    char* kind = BookQueryObjectText(window, (PumpObject*)section, 4);
    if (!kind) return -1;
    int found = -1;
    for (int i = 0; i < kKindStrings && found < 0; ++i) {
        char name[128] = "";
        // The match is on the exact text, so string 73 equal to the section's answer gives 3. The
        // loop stops at the first match.
        if (LoadStringA(UtilGetResourceModule(), kFirstKindString + i, name, sizeof name) > 0 && !strcmp(name, kind))
            found = i;
    }
    HeapFree(GetProcessHeap(), 0, kind);
    return found;
}

// For these item ranges the answer to PUMP_MSG_COMMAND_BUBBLE is a pointer to text; for the others
// it is a string id. An item put on the wrong side would have a number read as a pointer.
bool AnswersWithText(UINT item) { return (item >= 1300 && item <= 1399) || (item >= 9100 && item <= 9199); }

} // namespace

// Asks one given object, or raises the query at the point when there is none. Either way the
// object that answers comes back in msg.result, and its text is described in query.
char* BubbleObjectText(HWND window, POINT client, PumpObject* only) {
    BubbleQuery query = {};
    PumpMsg msg = {};
    msg.pt = client;
    if (only) {
        msg.window = window;
        msg.message = PUMP_MSG_BUBBLE_QUERY;
        msg.lParam = (LPARAM)&query;
        PumpSendObjectEvent(window, only, &msg, 0);
    } else {
        PumpRaiseEventEvent(window, PUMP_MSG_BUBBLE_QUERY, 0, (LPARAM)&query, &client, &msg);
    }
    if (!query.hasText || !msg.result) return nullptr;
    auto* answered = (PumpObject*)msg.result;
    // The framework sizes a list command's text by its key data alone; the book knows
    // which section's list it is.
    if (!query.stringId && BookIsListCommandId(window, answered->attributes->id)) {
        char* item = BubbleListItemText(window, answered, answered->attributes->id);
        if (!item) return nullptr;
        // The item is built here just to be measured: five characters give a capacity of 6,
        // terminator included. The text itself is fetched by AnsweredText.
        query.capacity = (UINT)lstrlenA(item) + 1;
        LocalFree(item);
    }
    return AnsweredText(window, answered, query, client);
}

char* BubbleMenuItemText(HWND window, UINT item) {
    AppData* data = AppGetData(window);
    if (!data) return nullptr;
    BubbleMenuFacts facts = {};
    SectionInstance* current = BookGetCurrentSection(window);
    facts.currentType = current ? current->type : 0;
    facts.minimizeToolBar = data->MinimizeToolBar;
    SectionInstance* view = ViewSection(data);
    facts.viewKind = ViewKind(view);
    facts.viewType = view ? view->type : 0;
    UINT stringId = 0;
    switch (BookBubbleMenuSource(item, &facts, &stringId)) {
    case BUBBLE_TEXT_NONE:
        return nullptr;
    case BUBBLE_TEXT_STRING:
        return LoadOrNone(nullptr, stringId);
    case BUBBLE_TEXT_LIST_OBJECT: {
        PumpObject* object = PumpGetObjectFromID(window, item);
        // Without an object of its own the item is explained by its section's list.
        if (!object) return BookIsListCommandId(window, item) ? BubbleListItemText(window, nullptr, item) : nullptr;
        POINT at = BubblePointer();
        ScreenToClient(window, &at);
        return BubbleObjectText(window, at, object);
    }
    case BUBBLE_TEXT_ASK_SECTION:
        break;
    }
    PumpMsg ask = {};
    PumpRaiseEventEvent(window, PUMP_MSG_COMMAND_BUBBLE, item, 0, nullptr, &ask);
    if (!ask.result) return nullptr;
    if (AnswersWithText(item)) {
        const char* text = (const char*)ask.result;
        // Copied so that the caller can LocalFree it like the texts from the other branches.
        return text[0] ? LocalCopy(text) : nullptr;
    }
    UINT answer = (UINT)ask.result;
    // Answers 15410 to 15414 depend further on the current section's kind, given as 0 to 6 or -1;
    // the kind text is looked up for these alone.
    if (answer >= 15410 && answer <= 15414) answer = BookBubbleRefineAnswer(answer, KindIndex(window, current));
    return LoadOrNone(nullptr, answer);
}

int BookBubbleSuppress(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_HANDLED; }

namespace {

struct ChildAsk {
    PumpMsg* msg;
    BOOL answered;
};

// Sends the entry's own message on to a child under the pointer. It returns 0 once a child has
// answered and 1 to go on; the first check keeps a later child from overwriting the text.
int AskChildUnderPointer(HWND window, PumpObject* child, void* user) {
    auto* ask = (ChildAsk*)user;
    if (ask->answered) return 0;
    if (!PtInRect(&child->block.rect, ask->msg->pt)) return 1;
    char* buffer = (char*)ask->msg->lParam;
    buffer[0] = 0;
    int r = PumpSendObjectEvent(window, child, ask->msg, 0);
    // A child that answers handled with an empty buffer counts too, and the entry's own summary is
    // then not used.
    if (r == PUMP_HANDLED || buffer[0]) {
        ask->answered = TRUE;
        return 0;
    }
    return 1;
}

} // namespace

int BookBubbleTextForEntry(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!(attr->flags & PUMP_ATTR_SELECTABLE)) return PUMP_CONTINUE;
    HWND window = msg->window;
    char* buffer = (char*)msg->lParam;
    int capacity = (int)msg->wParam + 1;
    if (!buffer || capacity < 1) return PUMP_CONTINUE;
    ChildAsk ask = {msg, FALSE};
    PumpWalkObjectChildren(window, object, AskChildUnderPointer, &ask);
    if (ask.answered) return PUMP_HANDLED;
    auto record = (BackRecord)attr->entry;
    bool stored = record && BackRecIsStored(record);
    SectionInstance* section = (SectionInstance*)EntryFindSectionView(window, record);
    char* text = BookQueryObjectText(window, section ? (PumpObject*)section : object, stored ? 6 : 7);
    char format[256] = "";
    LoadStringA(UtilGetResourceModule(), stored ? 15260 : 15261, format, sizeof format);
    UtilFormatText(buffer, capacity, format[0] ? format : "%s", text ? text : "");
    if (text) HeapFree(GetProcessHeap(), 0, text);
    msg->result = 1;
    return PUMP_HANDLED;
}

// With three items the ids 3050 to 3052 pass. Without app data, or with a count of 0, the upper
// bound is 3049 and no id does.
BOOL BookIsListCommandId(HWND window, UINT id) {
    AppData* data = AppGetData(window);
    int count = data ? data->SectionItemCount : 0;
    return id >= 3050 && (int)id <= 3049 + count;
}

namespace {

// The section whose list a list command stands for: the shown section the object is
// keyed to, else the one the section's menu items were built from (left, then right).
char* SectionListText(HWND window, PumpObject* object) {
    AppData* data = AppGetData(window);
    if (!data) return nullptr;
    uintptr_t key = object ? object->attributes->keyData : 0;
    SectionInstance* sides[2] = {data->LeftSection, data->RightSection};
    for (SectionInstance* side : sides) {
        // The keyed section's answer is final, even when null; the other side is not tried.
        if (side && key == (uintptr_t)side) return BookQueryObjectText(window, (PumpObject*)side, 8);
    }
    for (SectionInstance* side : sides) {
        if (!side) continue;
        if (char* text = BookQueryObjectText(window, (PumpObject*)side, 8)) return text;
    }
    return nullptr;
}

// Item `number`, counted from 1, of a comma-separated list; null for none.
const char* ListItem(const char* list, UINT number, int* length) {
    const char* p = list;
    // In "a,b,c" number 3 steps over two commas to reach c, and number 4 runs out and gives null.
    // The result points into the list, so it lasts only as long as the list does.
    for (UINT i = 1; p && i < number; ++i) {
        p = strchr(p, ',');
        if (p) ++p;
    }
    if (!p) return nullptr;
    const char* end = strchr(p, ',');
    *length = end ? (int)(end - p) : lstrlenA(p);
    return p;
}

} // namespace

char* BubbleListItemText(HWND window, PumpObject* object, UINT id) {
    char* list = SectionListText(window, object);
    if (!list) return nullptr;
    int length = 0;
    const char* item = ListItem(list, id - 3049, &length);
    char* text = nullptr;
    if (item && length > 0) {
        text = (char*)LocalAlloc(LMEM_FIXED, length + 1);
        if (!text) {
            HeapFree(GetProcessHeap(), 0, list);
            UtilRaiseError(3, length + 1);
        }
        memcpy(text, item, length);
        text[length] = 0;
    }
    HeapFree(GetProcessHeap(), 0, list);
    return text;
}

int BookBubbleTextFromList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!BookIsListCommandId(msg->window, attr->id)) {
        msg->result = 0;
        return PUMP_CONTINUE;
    }
    char* buffer = (char*)msg->lParam;
    int capacity = (int)msg->wParam + 1;
    buffer[0] = 0;
    if (char* text = BubbleListItemText(msg->window, object, attr->id)) {
        lstrcpynA(buffer, text, capacity);
        LocalFree(text);
    }
    // Set even when the item was not found; the buffer then holds the empty string written above.
    msg->result = 1;
    return PUMP_HANDLED;
}
