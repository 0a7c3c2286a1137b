// The parts of a card filled when their objects are created: the address block laid out by
// the country's format, the list of the entry's categories and the custom fields; the rows
// they build are their own and go with them. Also the binding of the card view's types.
#include "address_cards.h"

#include <string.h>

#include "address.h"
#include "address_formats.h"
#include "address_links.h"
#include "book/book_input.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "tsutil.h"

namespace {

// Turns a card object into laid-out children when the object is created. For the address block,
// the entry's country selects a format text, AddrParseFormat splits it while asking CodeHasValue
// which codes print something, and CodeRow and FixedRow turn the result into element templates.
// MakeChild hangs one child block on those templates and takes over its bottom edge; custom fields
// end the same way. These templates sit on the local heap under kindData[2] until
// AddrFreeElementRows releases them, whereas the text list uses static ones. AddrRegisterCardTypes
// binds the handlers to their types.
constexpr int SW = -20006, U2X = -20000, U2Y = -20001;
constexpr UINT kLine = DT_SINGLELINE;

// Starts from all zeros, so a caller sets just what differs and leaves margins, filter and flags
// at zero; the custom-field rows, for instance, replace font 48 with 57.
ElementTemplate Row() {
    ElementTemplate row = {};
    row.font = 48;
    row.textFormat = kLine;
    return row;
}

// The row of format code 1..12.
ElementTemplate CodeRow(int code) {
    // Indexed by the code itself with no range check, so a caller must pass 1 to 12; entry 0 is
    // filler. Code 4 gives the company, code 10 the middle name.
    static const int kFields[13] = {0,  ADDR_F_TITLE, ADDR_F_FIRST_NAME, ADDR_F_LAST_NAME, ADDR_F_COMPANY,
                                    ADDR_F_ADDRESS, ADDR_F_CITY, ADDR_F_STATE, ADDR_F_ZIP, ADDR_F_COUNTRY,
                                    ADDR_F_MIDDLE_NAME, ADDR_F_SUFFIX, ADDR_F_POSITION};
    ElementTemplate row = Row();
    row.fieldId = kFields[code];
    row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    // The five name parts are stored once per entry, not per address page, so they do not go
    // through AddrPaintPageValue like the codes below. CodeHasValue makes the same split; change
    // both together or the parser and the rows will disagree.
    if (code == 1 || code == 2 || code == 3 || code == 10 || code == 11) {
        row.kind = 0;
        row.subKind = 6;
        row.attributes.flags = ELEM_ATTR_BLANK_LINE;
        return row;
    }
    row.kind = ELEM_KIND_PAINT;
    row.paint = AddrPaintPageValue;
    row.attributes.id = 0;
    if (code == 4) row.lines = 1;
    if (code == 5 || code == 9 || code == 12 || code == 4) {
        // The rest of the line: all of it, or a street would get no width to wrap in.
        row.width = 100;
        row.sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;
    }
    if (code == 5) {
        // Replaces the single-line format set by Row(), which would stop DrawText from wrapping.
        // PaintRowText then works with three line heights: at 16 pixels a line the street takes
        // 48.
        row.textFormat = DT_WORDBREAK;
        row.lines = 3;
        // Always its three lines: the page's cards are as tall as an empty one measures, so a
        // street of one line must take no less room than an empty one, nor more.
        row.format = 1;
    }
    if (code == 12) {
        row.marginLeft = SW;
        row.marginRight = SW;
    }
    return row;
}

// Keeps the pointer in the row's format member and copies nothing, so the text must outlive the
// row. The callers here pass string literals.
ElementTemplate FixedRow(const char* text, WORD place) {
    ElementTemplate row = Row();
    row.kind = 7;
    row.format = (uintptr_t)text;
    row.placeFlags = place;
    row.sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT;
    return row;
}

// Carries the block's attributes through the untyped user pointer that AddrParseFormat hands back
// to CodeHasValue.
struct CardValues {
    const struct PumpObjectAttributes* attr;
};

// Answers the parser's question whether a code would print anything for this entry. Name codes are
// read straight from the record; the others are asked of AddrSlotHasValue, which looks at the
// entry's current address page.
BOOL CodeHasValue(int code, void* user) {
    const struct PumpObjectAttributes* attr = ((CardValues*)user)->attr;
    BackRecord record = (BackRecord)attr->entry;
    if (code == 1 || code == 2 || code == 3 || code == 10 || code == 11) {
        ElementTemplate row = CodeRow(code);
        const char* v = record ? (const char*)BackFieldGet(record, row.fieldId, nullptr) : nullptr;
        return v && v[0];
    }
    ElementTemplate row = CodeRow(code);
    row.attributes.id = 0;
    // The null window and the cast are harmless because AddrSlotHasValue ignores its window and
    // just reads the attributes.
    return AddrSlotHasValue(nullptr, &row, (struct PumpObjectAttributes*)attr) != 0;
}

// Makes the block's only child from rows it owns (kept in the block's kindData[2]).
int MakeChild(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, ElementTemplate* rows) {
    // Stored before the append, so the block already owns the rows if the append fails and
    // AddrFreeElementRows can still find them. The child refers to the same memory through
    // kindWord and must not free it.
    attr->kindData[2] = (uintptr_t)rows;
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.flags = 0x2000000 | ELEM_ATTR_BORROWED_ROW;
    a.rect = attr->rect;
    a.entry = attr->entry;
    a.keyData = attr->keyData;
    a.kindWords[1] = attr->kindWords[1];
    a.kindWord = (uintptr_t)rows;
    PumpObject* child = PumpAppendChildObject(window, object, &a, nullptr, nullptr);
    if (!child) return PUMP_FAIL;
    // The owner takes the height its child ended up with, so whatever is laid out below the block
    // starts under the child's last line.
    attr->rect.bottom = child->attributes->rect.bottom;
    return PUMP_CONTINUE;
}

// Allocates one row more than asked for, to hold the terminator whose fieldId the caller sets to
// -1: a count of 12 gives 13 rows. The memory is zeroed. On failure the error is raised and null
// returned, which callers turn into PUMP_FAIL.
ElementTemplate* AllocRows(int count) {
    ElementTemplate* rows = (ElementTemplate*)LocalAlloc(LPTR, sizeof(ElementTemplate) * (size_t)(count + 1));
    if (!rows) UtilRaiseError(3, (unsigned)(sizeof(ElementTemplate) * (size_t)(count + 1)));
    return rows;
}

}  // namespace

// An entry without a view, an unknown country or a format without text is not an error: the block
// stays without a child and creation continues. An exception from the book becomes PUMP_FAIL.
int AddrBuildAddressBlock(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    try {
        BackRecord record = (BackRecord)attr->entry;
        AddrViewState* view = AddrElementView(attr);
        if (!record || !view) return PUMP_CONTINUE;
        const char* country = BackFieldGetText(record, ADDR_F_COUNTRY, AddrElementPage(attr));
        int format = AddrFindFormatByName(country ? country : "");
        char text[256];
        if (format < 0 || !AddrLoadFormatText(format, attr->id == 0, text, sizeof text)) return PUMP_CONTINUE;
        const char* suffix = (const char*)BackFieldGet(record, ADDR_F_SUFFIX, nullptr);
        CardValues values{attr};
        AddrBlockRow parsed[128];
        int count = AddrParseFormat(text, CodeHasValue, &values, AddrSuffixNeedsComma(suffix), parsed, 128);
        ElementTemplate* rows = AllocRows(count);
        if (!rows) return PUMP_FAIL;
        int indent = view->options.viewMode == 2 ? SW : 15;
        for (int i = 0; i < count; ++i) {
            const AddrBlockRow& p = parsed[i];
            // The order of the tests matters: a line break wins over a code, and a code over
            // literal text. A break is an empty text carrying the new-line flag.
            if (p.lineBreak) {
                rows[i] = FixedRow("", ELEM_PLACE_NEW_LINE);
                if (p.blankLine) rows[i].attributes.flags = ELEM_ATTR_BLANK_LINE;
            } else if (p.code) {
                rows[i] = CodeRow(p.code);
                if (p.lineStart) rows[i].marginLeft = indent;
            } else {
                // Literal text is reduced to one of three constants, since the parsed array is
                // gone when this method returns but the rows live on. Text starting with a comma
                // gives ",", any other non-empty text gives a single space.
                rows[i] = FixedRow(p.text[0] == ',' ? "," : p.text[0] ? " " : "", 0);
            }
            // A hidden row keeps its place in the array and is filtered out instead, so the row
            // count still matches what the parser returned.
            if (p.hidden) rows[i].filter = AddrNeverShown;
        }
        rows[count].fieldId = -1;
        return MakeChild(msg->window, object, attr, rows);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The field holds zero-terminated strings one after another, ended by an empty one. Each item
// becomes its own child block, two to a line, and n counts the items while y is the top of the
// current line.
int AddrBuildTextList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    try {
        const ElementTemplate* own = RenderGetObjectRow(attr);
        BackRecord record = (BackRecord)attr->entry;
        int field = own ? own->fieldId : ADDR_F_CATEGORIES;
        const char* list = record ? (const char*)BackFieldGet(record, field, nullptr) : nullptr;
        int y = attr->rect.top, n = 0;
        RECT area = attr->rect;
        // A category's icon, then its text: the first item of a line fills it, the second
        // follows in the right half.
        static ElementTemplate kFirst[] = {
            {.fieldId = ADDR_F_CATEGORIES, .kind = ELEM_KIND_PAINT, .placeFlags = ELEM_PLACE_NEW_LINE,
             .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, .paint = AddrPaintCategoryIcon,
             .marginLeft = 0, .marginTop = U2Y, .marginRight = U2X, .marginBottom = U2Y},
            {.fieldId = ADDR_F_CATEGORIES, .kind = ELEM_KIND_PAINT, .width = 100,
             .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT, .font = 57, .textFormat = kLine,
             .paint = AddrPaintListItem, .colourFlags = 1, .textColour = PALETTERGB(0, 0, 0), .marginRight = SW},
            {.fieldId = -1}};
        static ElementTemplate kSecond[] = {
            {.fieldId = ADDR_F_CATEGORIES, .kind = ELEM_KIND_PAINT, .placeFlags = ELEM_PLACE_NEW_LINE,
             .sizeFlags = ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT, .paint = AddrPaintCategoryIcon,
             .marginLeft = SW, .marginTop = U2Y, .marginRight = U2X, .marginBottom = U2Y},
            {.fieldId = ADDR_F_CATEGORIES, .kind = ELEM_KIND_PAINT, .width = 100,
             .sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT, .font = 57, .textFormat = kLine,
             .paint = AddrPaintListItem, .colourFlags = 1, .textColour = PALETTERGB(0, 0, 0), .marginTop = U2Y,
             .marginRight = SW},
            {.fieldId = -1}};
        // Steps over an item and its terminator; a null or empty list runs no round, and the block
        // then collapses to zero height because y is still its top.
        for (const char* item = list; item && *item; item += strlen(item) + 1, ++n) {
            ElementTemplate* kItem = n % 2 ? kSecond : kFirst;
            kItem[0].fieldId = kItem[1].fieldId = field;
            struct PumpObjectAttributes a = {};
            a.type = ELEM_TYPE_BLOCK;
            a.id = (UINT)n;
            a.flags = 0x2000000 | ELEM_ATTR_BORROWED_ROW;
            // Even items start a line, odd ones follow on the same line.
            int half = (area.right - area.left) / 2;
            // With an area from 0 to 200, items 0 and 2 get 0 to 100 and items 1 and 3 get 100 to
            // 200. The rectangle starts with no height.
            a.rect = {n % 2 ? area.left + half : area.left, y, n % 2 ? area.right : area.left + half, y};
            a.entry = attr->entry;
            a.keyData = attr->keyData;
            a.kindWord = (uintptr_t)kItem;
            PumpObject* child = PumpAppendChildObject(msg->window, object, &a, nullptr, nullptr);
            if (!child) return PUMP_FAIL;
            // The item's own elements read item n.
            for (PumpObject* element = child->firstChild; element; element = element->next)
                element->attributes->id = (UINT)n;
            // Moves to the next line after a right-hand item or after the last one, which is known
            // by the empty string behind it. With three items, y stays put after item 0 and moves
            // after items 1 and 2.
            if (n % 2 || !item[strlen(item) + 1]) y = child->attributes->rect.bottom > y ? child->attributes->rect.bottom : y;
        }
        attr->rect.bottom = y;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrBuildCustomFields(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    attr->flags &= ~PUMP_ATTR_HIDDEN;
    try {
        BackRecord record = (BackRecord)attr->entry;
        const WORD* shown = record ? (const WORD*)BackFieldGet(record, ADDR_F_VISIBLE_CUSTOM, nullptr) : nullptr;
        int size = record ? BackFieldGetSize(record, ADDR_F_VISIBLE_CUSTOM) : 0;
        // Six WORDs are read below, so the stored value must have at least 12 bytes. Anything
        // shorter leaves the block with no height.
        if (!shown || size <= 11) {
            attr->rect.bottom = attr->rect.top;
            return PUMP_CONTINUE;
        }
        ElementTemplate* rows = AllocRows(12);
        if (!rows) return PUMP_FAIL;
        int n = 0;
        for (int i = 0; i < 6; ++i) {
            // A stored value past the twenty custom fields shows nothing.
            if (shown[i] >= ADDR_CUSTOM_FIELDS) continue;
            // The stored number is an offset into the custom fields: 3 means ADDR_F_CUSTOM_FIRST +
            // 3.
            int field = ADDR_F_CUSTOM_FIRST + shown[i];
            ElementTemplate label = Row();
            label.fieldId = field;
            label.kind = ELEM_KIND_PAINT;
            label.font = 57;
            label.width = 26;
            label.placeFlags = ELEM_PLACE_NEW_LINE;
            label.sizeFlags = ELEM_SIZE_X_PERCENT | ELEM_SIZE_WIDTH_PERCENT | ELEM_SIZE_HEIGHT_CONTENT;
            label.paint = AddrPaintFieldLabel;
            // Label and value carry the same filter, so an empty field drops both and no label is
            // left standing alone.
            label.filter = AddrFieldIsSet;
            label.colourFlags = 1;
            label.textColour = PALETTERGB(128, 128, 128);
            label.marginLeft = 5;
            label.marginRight = SW;
            ElementTemplate value = Row();
            value.fieldId = field;
            value.kind = 0;
            value.subKind = 6;
            value.font = 57;
            value.sizeFlags = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;
            value.filter = AddrFieldIsSet;
            value.marginLeft = 10;
            value.marginRight = SW;
            rows[n++] = label;
            rows[n++] = value;
        }
        // The terminator goes after the rows really made, not at a fixed place: with two of six
        // numbers skipped it lands at index 8.
        rows[n].fieldId = -1;
        return MakeChild(msg->window, object, attr, rows);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Serves both block types that go through MakeChild. The pointer is cleared after freeing, so a
// second call does nothing.
int AddrFreeElementRows(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    if (void* rows = (void*)attr->kindData[2]) LocalFree(rows);
    attr->kindData[2] = 0;
    return PUMP_CONTINUE;
}

// Stops at the first failure and returns FALSE without undoing the bindings already made.
BOOL AddrRegisterCardTypes(HWND window) {
    struct Base {
        UINT base, type;
    };
    static const Base kBases[] = {{ELEM_TYPE_BLOCK, ADDR_TYPE_CARD}, {ELEM_TYPE_ELEMENT, ADDR_TYPE_ACTION_BUTTON}};
    struct Event {
        UINT type;
        int where;
        UINT message;
        PumpObjectHandlerProc handler;
    };
    // A type whose creation handler allocates rows needs the matching destroy handler, or the rows
    // leak: the address block and custom fields both pair with AddrFreeElementRows. The text list
    // has no such line because its rows are static.
    static const Event kEvents[] = {
        {ADDR_TYPE_PAGE_TAB, PUMP_FRONT, WM_LBUTTONDOWN, AddrOnPageTabClick},
        {ADDR_TYPE_PAGE_TAB, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AddrFreePageTab},
        {ADDR_TYPE_ADDRESS_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, AddrBuildAddressBlock},
        {ADDR_TYPE_ADDRESS_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AddrFreeElementRows},
        {ADDR_TYPE_TEXT_LIST, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, AddrBuildTextList},
        {ADDR_TYPE_CUSTOM_FIELDS, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, AddrBuildCustomFields},
        {ADDR_TYPE_CUSTOM_FIELDS, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AddrFreeElementRows},
        {ADDR_TYPE_ACTION_BUTTON, PUMP_FRONT, PUMP_MSG_LBUTTON_FORWARD, AddrOnActionButton},
        {ADDR_TYPE_MEMBER_LIST, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, AddrBuildGroupMembers},
        {ADDR_TYPE_MEMBER_LIST, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AddrFreeGroupMembers},
        // The link pane's menu: the Links item of the entry it shows.
        {ADDR_TYPE_LINK_PANE, PUMP_APPEND, PUMP_MSG_CONTEXT_MENU, EntryLinkMenuHandler},
        {ADDR_TYPE_CARD, PUMP_APPEND, PUMP_MSG_NAVIGATE, AddrCardNavigate},
        {ADDR_TYPE_WEB_PANE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, AddrWebPaneDestroyed},
        {ADDR_TYPE_LIST_ITEM, PUMP_APPEND, PUMP_MSG_NAVIGATE, AddrListItemNavigate},
        {ADDR_TYPE_LIST_ITEM, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, AddrListItemClick},
        {ADDR_TYPE_LIST_ITEM, PUMP_APPEND, PUMP_MSG_FOCUS_GAINED, AddrListItemFocused},
    };
    for (const Base& b : kBases)
        if (!PumpSetObjectTypeBase(window, b.base, b.type)) return FALSE;
    for (const Event& e : kEvents)
        if (!PumpAddObjectTypeEvent(window, e.type, e.where, e.message, e.handler)) return FALSE;
    return AddrRegisterLinkPaneTypes(window);
}
