// The list of a contact's linked entries in the card's link pane: the entries reached by its
// kind-1 links, described by their own sections, in the pane's sort order, one row each, and
// filler rows down to the pane's bottom. Also the rows' painters and their open button.
#include "address_cards.h"
#include "address_links.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "address.h"
#include "book/book_input.h"
#include "book/page_elements.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/link_dialogs_private.h"
#include "entry/link_popup.h"
#include "render/elements.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

constexpr int SW = -20006;
constexpr DWORD kEntryLink = 1;
constexpr UINT kLine = DT_SINGLELINE;
// The size passed on for a description, terminator included. AddrLinkItemsOf also writes a zero at
// index 260, so the buffer behind an item's description must hold at least 261 characters; the
// painters' buffers are that long too.
constexpr int kDescriptionSize = 260;

// Two values mean there is no record to use: 0 for none and -1 for a failed open. Handles are
// tested here before they are read or closed.
bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The loaded string is copied and then freed with LocalFree, so callers own nothing. Identifier 0
// and a string that cannot be loaded both give empty text, which lets an unknown kind show as a
// blank.
std::string LoadText(UINT id) {
    if (!id) return "";
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// A missing record or an empty field reads as "", so the result can go straight into a comparison.
// The pointer is the one BackFieldGet returned, not a copy.
const char* Plain(BackRecord record, int field) {
    const char* text = Usable(record) ? (const char*)BackFieldGet(record, field, nullptr) : nullptr;
    return text ? text : "";
}

// The kind code of a linked record: 1 to 8 by its section's table, a file link's own kind.
DWORD KindCodeOf(BackLink link, BackRecord destination) {
    // A nonzero target type wins over every test of the destination and is returned unchanged;
    // that is how codes such as 4112 reach AddrLinkKindNameId. The link must therefore still be
    // open when this is called.
    if (DWORD fileKind = BackLinkGetTargetType(link)) return fileKind;
    if (BackRecIsWebLink(destination)) return 7;
    if (BackRecIsFileLink(destination)) return 4096;
    switch (BackRecGetTableType(destination)) {
    case 256: return 1;
    case 1792: return 2;
    case 1024: return 3;
    case 512: return 4;
    case 1296: return 5;
    case 768: return 6;
    case 2304: return 7;
    case 1536: return 8;
    default: return 0;
    }
}

// The row object (type 1129) an element of a link row lies in.
PumpObject* RowOf(PumpObject* object) {
    // The walk starts at the object itself and climbs. Describe needs the row because the row's
    // id, not the painted cell's, carries the flag for calls.
    for (PumpObject* o = object; o; o = o->parent)
        if (o->attributes->type == ADDR_TYPE_LIST_GROUP) return o;
    return nullptr;
}

// The link row: the open button, the kind, the date and the description; then a gap.
ElementTemplate kRowCells[] = {
    {.kind = ELEM_KIND_PAINT, .placeFlags = ELEM_PLACE_RIGHT,
     .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LINK_OPEN}, .paint = AddrPaintActionButton, .filter = AddrLinkCanOpen,
     .marginLeft = SW, .marginRight = 5},
    {.kind = ELEM_KIND_PAINT, .width = 25, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .font = 57, .textFormat = kLine | DT_END_ELLIPSIS, .paint = AddrPaintLinkType, .marginLeft = SW},
    {.kind = ELEM_KIND_PAINT, .width = 20, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .font = 57, .textFormat = kLine | DT_END_ELLIPSIS | DT_RIGHT, .paint = AddrPaintLinkDate, .marginRight = SW},
    {.kind = ELEM_KIND_PAINT, .width = 100, .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT,
     .font = 57, .textFormat = kLine | DT_END_ELLIPSIS, .paint = AddrPaintLinkDescription, .marginLeft = 4},
    {.fieldId = -1}};
// The cells sit one level down: the first element is the line that holds kRowCells, the second a
// gap of height 2. The filler template ends with the same gap and uses the same font, 57, so that
// both kinds of row come out equally tall.
ElementTemplate kRowTemplate[] = {
    {.kind = ELEM_KIND_PAINT, .width = 100, .placeFlags = ELEM_PLACE_NEW_LINE,
     .sizeFlags = ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT,
     .attributes = {.type = ADDR_TYPE_LIST_ITEM, .flags = 0x2400000 | ELEM_ATTR_BORROWED_ROW,
                    .kindWord = (uintptr_t)kRowCells}},
    {.kind = 7, .width = 100, .height = 2, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT,
     .format = (uintptr_t) ""},
    {.fieldId = -1}};
// A filler row: a blank line as tall as a link row.
ElementTemplate kFillerTemplate[] = {
    {.kind = 7, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT,
     .font = 57, .textFormat = kLine, .format = (uintptr_t) " "},
    {.kind = 7, .width = 100, .height = 2, .placeFlags = ELEM_PLACE_NEW_LINE, .sizeFlags = ELEM_SIZE_WIDTH_PERCENT,
     .format = (uintptr_t) ""},
    {.fieldId = -1}};

// The records a list's rows show, released with the list.
struct LinkListRecords {
    std::vector<BackRecord> records;
};

}  // namespace

// ---- plain rules

UINT AddrLinkKindNameId(DWORD kind) {
    // These names serve as the sort text of an item. The type column is painted through
    // AddrLinkTypeNameId, which has a mapping of its own, so a new kind needs an entry in both.
    switch (kind) {
    case 1: return 70;
    case 2: return 73;
    case 3: return 72;
    case 4: return 75;
    case 5: return 56;
    case 6: return 71;
    case 7: return 25568;
    case 8: return 59;
    case 4096: return 12001;
    case 4112: return 25565;
    case 4128: return 25566;
    case 4144: return 25567;
    case 4160: return 25564;
    default: return 0;
    }
}

// The buffer must hold ADDR_LINK_TEXT_SIZE characters: a longer name is cut to fit and still
// terminated. A kind without a name gives an empty string.
void AddrLinkKindName(char* buffer, DWORD kind) {
    lstrcpynA(buffer, LoadText(AddrLinkKindNameId(kind)).c_str(), ADDR_LINK_TEXT_SIZE);
}

// Works from the record itself rather than from a link, because a painter has no open link at
// hand. A file link whose kind is 0 or not listed gets the general file name, 12001; an unknown
// table type gets 0, which loads as empty text.
UINT AddrLinkTypeNameId(BackRecord record, DWORD fileKind) {
    if (!Usable(record)) return 0;
    if (BackRecIsWebLink(record)) return 25568;
    if (BackRecIsFileLink(record)) {
        switch (fileKind) {
        case 4112: return 25565;
        case 4128: return 25566;
        case 4144: return 25567;
        case 4160: return 25564;
        default: return 12001;
        }
    }
    switch (BackRecGetTableType(record)) {
    case 256: return 70;
    case 512: return 75;
    case 768: return 71;
    case 1024: return 72;
    case 1296: return 56;
    case 1536: return 74;
    case 1792: return 73;
    case 2304: return 78;
    default: return 0;
    }
}

namespace {

int CompareText(const char* a, const char* b) {
    // The locale's own order, case counting.
    const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a, -1, b, -1);
    // CompareStringA answers 1, 2 or 3 for less, equal and greater, so taking 2 away gives -1, 0
    // or 1. It answers 0 on failure, and then the plain comparison decides.
    return r ? r - 2 : lstrcmpA(a, b);
}

int CompareKeys(const AddrLinkItem& a, const AddrLinkItem& b, int key) {
    switch (key) {
    case 0: return CompareText(a.kindName, b.kindName);
    case 1: return UtilCompareDateTimes(&a.date, &b.date);
    default: return CompareText(a.description, b.description);
    }
}

}  // namespace

// The order picks a row of keys by halves and its direction by parity. Order 3 gives 3 / 2 = 1, so
// date, then kind, then description, with sign -1. The sign applies to the tie-breaking keys as
// well, not just to the first.
int AddrCompareLinkItems(const AddrLinkItem& a, const AddrLinkItem& b, int order) {
    // Keys by order: 0 kind, 1 date, 2 description; odd orders run descending.
    static const int kKeys[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
    // An order outside 0 to 5 makes all items equal; without this test the table would be read
    // past its end.
    if (order < 0 || order > 5) return 0;
    const int* keys = kKeys[order / 2];
    const int sign = order % 2 ? -1 : 1;
    for (int k = 0; k < 3; ++k)
        if (int c = CompareKeys(a, b, keys[k])) return c < 0 ? -sign : sign;
    return 0;
}

void AddrSortLinkItems(AddrLinkItem* items, int count, int order) {
    if (order < 0 || order > 5 || count < 2) return;
    // Items equal on all three keys keep the order in which they were collected, so the direction
    // AddrCollectLinkedEntries chose still shows among them. An unknown order returns above and
    // leaves the whole list as collected.
    std::stable_sort(items, items + count,
                     [order](const AddrLinkItem& a, const AddrLinkItem& b) { return AddrCompareLinkItems(a, b, order) < 0; });
}

// Compares the call's fields 19 and 20 with the contact's first and last name, case counting.
// Missing fields read as empty, so a call without names matches a contact without names.
BOOL AddrIsCallFromContact(BackRecord contact, BackRecord call) {
    return lstrcmpA(Plain(call, 19), Plain(contact, ADDR_F_FIRST_NAME)) == 0 &&
           lstrcmpA(Plain(call, 20), Plain(contact, ADDR_F_LAST_NAME)) == 0;
}

// The text comes from whichever handler answers the entry text event. The caller zeroes the
// request and sets reserved[1] beforehand; afterwards it reads the text from its own buffer and
// the date from request->when.
int AddrDescribeEntry(HWND window, BackRecord record, EntryTextRequest* request, char* buffer, int size) {
    request->view = EntryFindSectionView(window, record);
    // When no view is found for the record's own section, one found by the record's type is used
    // instead.
    if (!request->view) request->view = EntryFindSectionViewByType(window, record);
    request->record = record;
    request->text = buffer;
    request->size = size;
    request->format = 5;
    // Emptied before the event is raised, so an entry that nobody describes shows as blank rather
    // than as leftover bytes.
    if (size > 0) buffer[0] = 0;
    return PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)request, nullptr, nullptr);
}

// The caller owns the returned nodes and the open destination in each, and releases both with
// AddrFreeLinkNodes. A null result alone does not tell an entry without links from an error: check
// *failed first.
AddrLinkNode* AddrCollectLinkedEntries(BackRecord entry, int sortOrder, BOOL* failed) {
    *failed = FALSE;
    AddrLinkNode* head = nullptr;
    AddrLinkNode* tail = nullptr;
    for (BackLink link = BackLinkOpenFirst(entry, kEntryLink); link; link = BackLinkOpenNext(entry)) {
        // -1 is a failed read, while 0 ends the loop as the normal end of the links.
        if (link == -1) {
            *failed = TRUE;
            break;
        }
        BackRecord destination = BackLinkOpenDestRecEx(link, 1);
        if (destination == -1) {
            UtilReportError(nullptr, UtilGetError(), -1);
            BackLinkClose(link);
            *failed = TRUE;
            break;
        }
        // A link that leads to no record is passed over rather than treated as a failure. The
        // error state is cleared so that it is not taken for a later one.
        if (!destination) {
            UtilClearError();
            BackLinkClose(link);
            continue;
        }
        auto* node = (AddrLinkNode*)LocalAlloc(LPTR, sizeof(AddrLinkNode));
        if (!node) {
            BackRecClose(destination, 0);
            BackLinkClose(link);
            UtilRaiseError(3, (unsigned)sizeof(AddrLinkNode));
            *failed = TRUE;
            break;
        }
        node->destination = destination;
        // The kind is worked out before the link is closed because KindCodeOf reads the link. From
        // here the node alone holds the destination.
        node->kind = KindCodeOf(link, destination);
        BackLinkClose(link);
        // Order 1 puts each node in front, the others append: links A, B, C come out as C, B, A.
        // As the later sort is stable, this decides how fully equal items stand in that descending
        // order.
        if (sortOrder == 1) {
            node->next = head;
            head = node;
            if (!tail) tail = node;
        } else {
            if (tail) tail->next = node;
            else head = node;
            tail = node;
        }
    }
    // A list cut short is never handed out: what was gathered so far is released and the caller
    // gets null with *failed set.
    if (*failed) {
        AddrFreeLinkNodes(head);
        return nullptr;
    }
    return head;
}

void AddrFreeLinkNodes(AddrLinkNode* node) {
    while (node) {
        AddrLinkNode* next = node->next;
        // A destination that AddrLinkItemsOf has moved into an item was set to 0, so it is skipped
        // here and its record stays open.
        if (Usable(node->destination)) BackRecClose(node->destination, 0);
        LocalFree(node);
        node = next;
    }
}

// Each returned item holds an open record that the caller must close. On failure the vector is
// empty and nothing is left to release.
std::vector<AddrLinkItem> AddrLinkItemsOf(HWND window, BackRecord entry, int sortOrder, BOOL* failed) {
    std::vector<AddrLinkItem> items;
    AddrLinkNode* nodes = AddrCollectLinkedEntries(entry, sortOrder, failed);
    if (*failed) return items;
    for (AddrLinkNode* n = nodes; n; n = n->next) {
        AddrLinkItem item = {};
        item.record = n->destination;
        n->destination = 0;  // the item holds it now
        AddrLinkKindName(item.kindName, n->kind);
        EntryTextRequest request = {};
        // Set to 1 for a call (table type 1792) whose names are not this contact's.
        // AddrBuildLinkList stores the same value in the row's id, so the painter later asks for
        // the same text that was sorted here. Change the two together.
        request.reserved[1] = BackRecGetTableType(item.record) == 1792 && !AddrIsCallFromContact(entry, item.record);
        AddrDescribeEntry(window, item.record, &request, item.description, kDescriptionSize);
        item.description[kDescriptionSize] = 0;
        item.date = request.when;
        items.push_back(item);
    }
    AddrFreeLinkNodes(nodes);
    // Sorting has to wait until each item is described, since the date and the description are
    // among its keys.
    AddrSortLinkItems(items.data(), (int)items.size(), sortOrder);
    return items;
}

// ---- items kept while a pane is made

namespace {

// Each kept item holds a reference of its own.
struct KeptItems {
    // True between AddrLinkItemsKeepBegin and AddrLinkItemsKeepEnd. Outside that span ItemsForList
    // neither reads nor fills the store, and each build describes the links afresh.
    bool active = false;
    bool filled = false;
    BackRecord entry = 0;
    int sortOrder = -1;
    std::vector<AddrLinkItem> items;
} g_kept;

// Each close is guarded by itself, so one that throws does not keep the remaining references from
// being released. The active flag is left alone; the two functions that begin and end the keeping
// set it.
void DropKept() {
    for (AddrLinkItem& item : g_kept.items) {
        try {
            BackRecClose(item.record, 0);
        } catch (CTesException*) {
        }
    }
    g_kept.items.clear();
    g_kept.filled = false;
    g_kept.entry = 0;
    g_kept.sortOrder = -1;
}

// The items of the entry's links: the kept ones when this pane's first build described them.
std::vector<AddrLinkItem> ItemsForList(HWND window, BackRecord entry, int sortOrder, BOOL* failed) {
    *failed = FALSE;
    // Kept items serve only the same entry in the same sort order; any difference leads to a fresh
    // collection that replaces them.
    if (g_kept.active && g_kept.filled && g_kept.sortOrder == sortOrder && PumpSameEntry((uintptr_t)g_kept.entry, (uintptr_t)entry)) {
        std::vector<AddrLinkItem> items = g_kept.items;
        // The copy shares its records with the store, and both sides close theirs. Without a
        // reference for each copy, the list being freed would close records the store still holds.
        for (AddrLinkItem& item : items) BackRecAddRef(item.record);
        return items;
    }
    std::vector<AddrLinkItem> items = AddrLinkItemsOf(window, entry, sortOrder, failed);
    if (g_kept.active && !*failed) {
        // The old items must go before the new values are set, because DropKept also resets the
        // entry, the sort order and the filled flag. A failed collection is not kept, so the next
        // build tries again.
        DropKept();
        g_kept.items = items;
        for (AddrLinkItem& item : g_kept.items) BackRecAddRef(item.record);
        g_kept.entry = entry;
        g_kept.sortOrder = sortOrder;
        g_kept.filled = true;
    }
    return items;
}

// Whether the list is being built in an overflow area that has no scroll buttons yet: a list
// past the area's bottom is then made again beside them, so rows past it are not needed.
bool FirstTryInArea(PumpObject* list, LONG* bottom) {
    // The bottom is written only when the answer is true. A scroller already marked as removed
    // does not count as present.
    PumpObject* area = list ? list->parent : nullptr;
    if (!area || area->attributes->type != BOOK_CLASS_OVERFLOW_AREA) return false;
    for (PumpObject* c = area->firstChild; c; c = c->next)
        if (!PumpIsObjectRemoved(c) && c->attributes->type == BOOK_CLASS_SCROLLER) return false;
    *bottom = area->attributes->rect.bottom;
    return true;
}

}  // namespace

// Call before a pane is built and pair it with AddrLinkItemsKeepEnd, which releases the kept
// records. The pairs do not nest: a second begin drops what the first had gathered, and the first
// end stops the keeping.
void AddrLinkItemsKeepBegin() {
    DropKept();
    g_kept.active = true;
}

void AddrLinkItemsKeepEnd() {
    DropKept();
    g_kept.active = false;
}

// ---- the list object (type 1128)

int AddrBuildLinkList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    HWND window = msg->window;
    BackRecord entry = (BackRecord)attr->entry;
    AddrViewState* view = AddrElementView(attr);
    auto* owned = new LinkListRecords;
    // Attached to the object before anything can fail, so AddrFreeLinkList can find the records
    // even when building stops halfway.
    attr->kindData[2] = (uintptr_t)owned;
    try {
        int y = attr->rect.top;
        if (Usable(entry) && BackRecHasLinks(entry, kEntryLink)) {
            BOOL failed = FALSE;
            std::vector<AddrLinkItem> items = ItemsForList(window, entry, view ? view->linkPaneSort : 2, &failed);
            // The list takes over all items at once, before a row exists. Leaving the loop early
            // or failing on a row then loses no record.
            for (AddrLinkItem& item : items) owned->records.push_back(item.record);
            if (failed) return PUMP_FAIL;
            LONG areaBottom = 0;
            const bool firstTry = FirstTryInArea(object, &areaBottom);
            PumpObject* first = nullptr;
            PumpObject* last = nullptr;
            for (const AddrLinkItem& item : items) {
                // Already past the area: it gets its scroll buttons and this list is made again.
                if (firstTry && y > areaBottom) break;
                struct PumpObjectAttributes a = {};
                a.type = ADDR_TYPE_LIST_GROUP;
                a.flags = 0x2000000;
                // The row starts with no height; its template gives it one while it is appended,
                // and the resulting bottom is where the next row begins.
                a.rect = {attr->rect.left, y, attr->rect.right, y};
                a.entry = (uintptr_t)item.record;
                a.keyData = attr->keyData;
                a.kindWords[1] = attr->kindWords[1];
                a.kindWord = (uintptr_t)kRowTemplate;
                a.id = BackRecGetTableType(item.record) == 1792 && !AddrIsCallFromContact(entry, item.record) ? 1 : 0;
                BackRecAddRef(item.record);  // the row's own reference, released with it
                PumpObject* row = PumpAppendChildObject(window, object, &a, nullptr, nullptr);
                if (!row) {
                    // With no row made, the reference just added for it has no owner and is given
                    // back here. The list's own reference stays in the owned records.
                    BackRecClose(item.record, 0);
                    return PUMP_FAIL;
                }
                if (!first) first = row;
                last = row;
                y = row->attributes->rect.bottom;
            }
            // Order 2 is by date, ascending, so its latest entry is in the last row and that one
            // is marked; with other orders the first row is.
            PumpObject* focusRow = view && view->linkPaneSort == 2 ? last : first;
            // The mark goes on the row's first child, because the row's own id already holds the
            // flag for calls that Describe reads.
            if (focusRow && focusRow->firstChild) focusRow->firstChild->attributes->id = ADDR_ID_LINK_FOCUS_ROW;
        }
        // Must be set before the padding, which starts its fillers at this bottom and moves it
        // further down.
        attr->rect.bottom = y;
        return AddrPadLinkList(window, object, attr) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL AddrPadLinkList(HWND window, PumpObject* list, struct PumpObjectAttributes* attr) {
    PumpObject* pane = list->parent;
    // A list without a parent takes its own bottom as the goal, so it gets no filler rows.
    const LONG bottom = pane ? pane->attributes->rect.bottom : attr->rect.bottom;
    LONG y = attr->rect.bottom;
    while (y < bottom) {
        struct PumpObjectAttributes a = {};
        a.type = ELEM_TYPE_BLOCK;
        a.flags = 0x2000000;
        a.rect = {attr->rect.left, y, attr->rect.right, y};
        a.keyData = attr->keyData;
        a.kindWord = (uintptr_t)kFillerTemplate;
        PumpObject* filler = PumpAppendChildObject(window, list, &a, nullptr, nullptr);
        if (!filler) return FALSE;
        // A row that takes no height would never reach the bottom.
        if (filler->attributes->rect.bottom <= y) break;
        // One reaching past the bottom would make the list seem to run over, and the pane
        // show scroll buttons with nothing to scroll: the list ends at the bottom instead.
        if (filler->attributes->rect.bottom > bottom) {
            if (!PumpRemoveObject(window, filler)) return FALSE;
            // For example, with the pane's bottom at 100 and y at 90, a filler ending at 104 is
            // removed and the list ends at exactly 100.
            y = bottom;
            break;
        }
        y = filler->attributes->rect.bottom;
    }
    // The bottom only ever moves down. Link rows that already run past the pane keep their full
    // height, which is how an overlong list can be recognised.
    if (y > attr->rect.bottom) attr->rect.bottom = y;
    return TRUE;
}

int AddrFreeLinkList(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* owned = (LinkListRecords*)attr->kindData[2];
    // The slot is cleared first, so a second call finds nothing to release. The references of the
    // single rows are separate from these and are not touched here.
    attr->kindData[2] = 0;
    if (!owned) return PUMP_CONTINUE;
    for (BackRecord r : owned->records) {
        try {
            BackRecClose(r, 0);
        } catch (CTesException*) {
        }
    }
    delete owned;
    return PUMP_CONTINUE;
}

// ---- painters of a row

namespace {

// The description and date of a row's record, as its section gives them.
bool Describe(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, char* text, TesDateTime* date) {
    // The text buffer must hold at least kDescriptionSize characters. When there is no usable
    // record the function returns false and leaves text and date as they were, so callers set them
    // to empty beforehand.
    BackRecord record = (BackRecord)attr->entry;
    if (!Usable(record)) return false;
    PumpObject* row = RowOf(object);
    EntryTextRequest request = {};
    request.reserved[1] = row ? row->attributes->id : 0;
    AddrDescribeEntry(window, record, &request, text, kDescriptionSize);
    text[kDescriptionSize - 1] = 0;
    if (date) *date = request.when;
    return true;
}

DWORD FileKind(BackRecord record) {
    if (!Usable(record) || !BackRecIsFileLink(record)) return 0;
    // The field is looked up by name in the record's own table. A table without it is no error
    // here: the error state is cleared and the kind stays 0, which AddrLinkTypeNameId shows as the
    // general file name.
    const int field = BackFieldFind(BackRecGetTable(record), "Alternate Type");
    const void* value = field == -1 ? nullptr : BackFieldGet(record, field, nullptr);
    if (field == -1) UtilClearError();
    DWORD kind = 0;
    // Copied bytewise, so the stored value need not be aligned for a DWORD.
    if (value) memcpy(&kind, value, sizeof kind);
    return kind;
}

}  // namespace

BOOL AddrPaintLinkDescription(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    char text[kDescriptionSize + 1] = "";
    // While measuring, the text is left empty and no event is raised: the cell is a single line
    // with a width of its own, so its height does not depend on the description.
    if (!(attr->flags & ELEM_ATTR_MEASURE)) Describe(window, object, attr, text, nullptr);
    return AddrPaintElementText(window, dc, object, attr, text);
}

BOOL AddrPaintLinkDate(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    char text[kDescriptionSize + 1] = "";
    char shown[64] = "";
    if (!(attr->flags & ELEM_ATTR_MEASURE)) {
        TesDateTime date = {};
        // The text is fetched only because the date comes with it in the same request. An entry
        // without a valid date paints an empty cell.
        if (Describe(window, object, attr, text, &date) && UtilIsValidDate(&date))
            UtilFormatDate(&date, nullptr, shown, UTIL_DATE_SHORT, sizeof shown);
    }
    return AddrPaintElementText(window, dc, object, attr, shown);
}

BOOL AddrPaintLinkType(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = (BackRecord)attr->entry;
    // A single line in a column of its own: measuring takes the line's height alone.
    std::string text;
    if (!(attr->flags & ELEM_ATTR_MEASURE)) text = LoadText(AddrLinkTypeNameId(record, FileKind(record)));
    return AddrPaintElementText(window, dc, object, attr, text.c_str());
}

// ---- opening a row's link

namespace {

// The platform path of a file link, its arguments left out; "" when it cannot be had.
std::string FileLinkPath(BackRecord record) {
    VIRTUALFILE name = {};
    if (!LinkFileLinkName(record, &name)) return "";
    // The arguments are removed before the conversion, so they cannot end up in the name that is
    // returned.
    ChangeVFComponent(&name, VF_ARGUMENTS, "");
    char path[MAX_PATH + 1] = "";
    char* made = VFToPlatformFile(&name, 0, path);
    // The name's memory block is freed before the result is tested, so both ways out release it.
    GlobalFree(name.block);
    if (!made) {
        UtilClearError();
        return "";
    }
    // Only the part after the last backslash is returned: "C:\docs\a.txt" gives "a.txt". The
    // caller compares this bare name with the placeholder's.
    const char* base = strrchr(path, '\\');
    return base ? base + 1 : path;
}

}  // namespace

// Used as the filter of the row's open button. An unusable record, or an exception while the
// record is examined, answers 0, so the button is not offered for it.
int AddrLinkCanOpen(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent) {
    BackRecord record = parent ? (BackRecord)parent->entry : 0;
    if (!Usable(record)) return 0;
    try {
        if (BackRecIsWebLink(record)) return 1;
        if (BackRecIsFileLink(record)) {
            const std::string file = FileLinkPath(record);
            // A file link needs a name that could be read and that is not the placeholder's;
            // otherwise there is nothing to open.
            return !file.empty() && file != LINK_NULL_FILE;
        }
        // An entry linked to the contact alone has nothing further to offer.
        return BackLinkCount(record, nullptr) >= 2;
    } catch (CTesException*) {
        return 0;
    }
}

// The button's action, with the same split as AddrLinkCanOpen. A row without a usable record lets
// the message continue; exceptions are turned into PUMP_FAIL here and do not reach the message
// loop.
int AddrOpenLink(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    BackRecord record = (BackRecord)attr->entry;
    if (!Usable(record)) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Files and web pages open as the links menu opens them; the placeholder file opens nothing.
        if (BackRecIsWebLink(record)) return LinkFollow(window, record, 0, LINK_ITEM_WEB) ? PUMP_HANDLED : PUMP_FAIL;
        if (BackRecIsFileLink(record)) return LinkFollow(window, record, 0, LINK_ITEM_FILE) ? PUMP_HANDLED : PUMP_FAIL;
        // Any other entry is not opened directly: a popup of its links is shown at the button, and
        // a popup that cannot be shown counts as a failure.
        return LinkShowLinksPopup(attr, msg, object, LINK_MENU_FOLLOW) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
