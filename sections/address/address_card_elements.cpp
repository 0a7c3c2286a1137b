// What the elements of an address card show: the value of a per-page field on the card's
// page, field labels, the name line, index keys, the list line's columns and telephone,
// the visibility callbacks that leave rows out, and the address block, text list and
// custom-field block filled when their objects are created.
#include "address_cards.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "address.h"
#include "address_formats.h"
#include "book/page_elements.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/stock.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// Works out what a row shows for an entry and paints it, or tells the layout whether the row
// appears. The text painters find their string first, often through the entry's current page and
// its list of visible fields, and hand it to PaintRowText, which measures or draws depending on
// ELEM_ATTR_MEASURE. The filters return 1 or 0 before an element is made, and a few also set a
// height on the way. Both sides read the entry from the attributes and the view state from
// keyData. A failed graphics call raises an error and returns FALSE.
const int kEmptyCategoryText = 1511;
const int kExtensionMark = 53613;

BackRecord Entry(const struct PumpObjectAttributes* attr) { return attr ? (BackRecord)attr->entry : 0; }

// Gives an empty string, not null, for a missing record, a missing text or a negative item.
// Callers rely on this: they dereference the result at once and pass on the -1 that a slot lookup
// may return.
const char* Text(BackRecord record, int field, int item) {
    if (!record || item < 0) return "";
    const char* text = BackFieldGetText(record, field, item);
    return text ? text : "";
}

// Reads a field that has no items per page, such as the parts of the name; like Text, it does not
// return null.
const char* Plain(BackRecord record, int field) {
    const char* text = record ? (const char*)BackFieldGet(record, field, nullptr) : nullptr;
    return text ? text : "";
}

// Font 0 stands for 48, the same default PaintRowText uses when drawing, so measured and drawn
// lines agree. Without metrics a line counts as 16 pixels.
int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font ? font : 48);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 16;
}

// The common painter: measure (a single line only sets the height) or draw the text in the
// row's font and colours.
BOOL PaintRowText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const char* text,
                  UINT extraFormat = 0) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    const bool measuring = (attr->flags & ELEM_ATTR_MEASURE) != 0;
    const bool widthFromContent = (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT) != 0;
    const bool singleLine = (row->textFormat & DT_SINGLELINE) || row->lines == 1;
    // The layout has already fixed the width here, so the height is enough and the device context
    // is not touched. A row with lines set to 1 counts as single-line even without DT_SINGLELINE.
    if (measuring && singleLine && !widthFromContent) {
        attr->rect.bottom = attr->rect.top + LineHeight(window, row->font);
        return TRUE;
    }
    RenderSavedColours saved{};
    RenderApplyObjectColours(dc, row, &saved, object, attr);
    HGDIOBJ font = BookGetStockObject(window, row->font ? row->font : 48, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // A missing font ends here too, as old is then null. The colours were already applied, so they
    // must be put back before leaving.
    if (!old || old == HGDI_ERROR) {
        RenderRestoreObjectColours(dc, row, &saved, object, attr);
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // DT_NOPREFIX keeps an ampersand in a name or company as a character instead of an underline,
    // and DT_CALCRECT makes the measuring pass size the rectangle without drawing.
    UINT format = row->textFormat | extraFormat | DT_NOPREFIX | DT_EXPANDTABS | (measuring ? DT_CALCRECT : 0);
    DrawTextMeasured(dc, text, -1, &attr->rect, format, (attr->flags & ELEM_ATTR_BLANK_LINE) != 0);
    if (measuring && widthFromContent) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
        attr->rect.right = attr->rect.left + extent.cx;
        if (singleLine) attr->rect.bottom = attr->rect.top + LineHeight(window, row->font);
    }
    // At 16 pixels a line and three lines, the limit is 48: five lines of text are cut from 80 to
    // 48, while one line stays 16 unless bit 0 of format is set, which makes it 48. Other rows
    // keep a label index or a text pointer in format, so the bit has this meaning just for rows of
    // several lines.
    if (measuring && row->lines > 1) {
        int most = row->lines * LineHeight(window, row->font);
        if ((row->format & 1) || attr->rect.bottom - attr->rect.top > most) attr->rect.bottom = attr->rect.top + most;
    }
    // The earlier font goes back into the device context before the colours are restored, so the
    // next painter does not inherit this row's font.
    SelectObject(dc, old);
    RenderRestoreObjectColours(dc, row, &saved, object, attr);
    return TRUE;
}

// Copies the loaded string and frees the buffer, so callers have nothing to release. A string that
// cannot be loaded becomes empty text.
std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

// Can be null, since AddrPageVisibleFields returns that for a page outside the address pages.
const char* VisibleFieldsOf(const struct PumpObjectAttributes* attr) {
    return AddrPageVisibleFields(Entry(attr), AddrElementPage(attr));
}

// The value a per-page row shows on the card's page.
std::string PageValue(const struct PumpObjectAttributes* attr, int field, int slot) {
    BackRecord record = Entry(attr);
    // Telephone, extension, e-mail and web address are looked up by slot: the page's visible
    // fields decide which stored item the slot shows. For other fields the page number itself is
    // the item and the slot is ignored, so on page 1 the company shown is item 1.
    switch (field) {
    case ADDR_F_PHONE:
    case ADDR_F_EXTN:
    case ADDR_F_EMAIL:
    case ADDR_F_URL: return Text(record, field, AddrSlotItem(VisibleFieldsOf(attr), field, slot));
    default: return Text(record, field, AddrElementPage(attr));
    }
}

// A telephone slot with an extension but no number still counts as filled, so its line is not
// dropped.
BOOL SlotHasValue(const struct PumpObjectAttributes* attr, int field, int slot) {
    if (!PageValue(attr, field, slot).empty()) return TRUE;
    return field == ADDR_F_PHONE && !PageValue(attr, ADDR_F_EXTN, slot).empty();
}

// The first phone slot with a number or an extension, -1 when none.
int FirstPhoneSlot(const struct PumpObjectAttributes* attr, BOOL homeOnly) {
    // The result is the item number in the telephone field, not the slot, so it can go straight to
    // Text. The number may be empty when the slot has just an extension.
    BackRecord record = Entry(attr);
    int page = AddrElementPage(attr);
    // Page 6 borrows the telephones of page 0, except for the home-only column, which stays empty.
    if (page == 6) {
        if (homeOnly) return -1;
        page = 0;
    }
    const char* fields = AddrPageVisibleFields(record, page);
    for (int slot = 0; slot < 4; ++slot) {
        int item = AddrSlotItem(fields, ADDR_F_PHONE, slot);
        if (*Text(record, ADDR_F_PHONE, item) || *Text(record, ADDR_F_EXTN, item)) return item;
    }
    return -1;
}

// With fallbacks, a group shows its last-name field alone and an entry with no name shows its
// first company. AddrPaintListNameLine asks without them because it places the company itself and
// must know that the name is empty.
std::string NameLine(const struct PumpObjectAttributes* attr, BOOL fallbacks) {
    BackRecord record = Entry(attr);
    if (fallbacks && AddrIsGroupEntry(record)) return Plain(record, ADDR_F_LAST_NAME);
    AddrViewState* view = AddrElementView(attr);
    AddrNameParts parts = {Plain(record, ADDR_F_LAST_NAME), Plain(record, ADDR_F_TITLE),
                           Plain(record, ADDR_F_FIRST_NAME), Plain(record, ADDR_F_MIDDLE_NAME),
                           Plain(record, ADDR_F_SUFFIX)};
    char name[512];
    AddrComposeName(&parts, view && view->sortIndex == ADDR_F_FIRST_NAME_INDEX, name, sizeof name);
    if (fallbacks && !name[0]) return Text(record, ADDR_F_COMPANY, 0);
    return name;
}

}  // namespace

BOOL AddrPaintElementText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const char* text) {
    return PaintRowText(window, dc, object, attr, text ? text : "");
}

// The builders copy keyData from a block to its children, which is how an element deep in a card
// still reaches the view. The result can be null and callers check for it.
AddrViewState* AddrElementView(const struct PumpObjectAttributes* attr) {
    return attr ? (AddrViewState*)attr->keyData : nullptr;
}

// The page belongs to the entry, not to the view: it comes from the selector stored in the record,
// with 0 used when there is none.
int AddrElementPage(const struct PumpObjectAttributes* attr) {
    BackRecord record = Entry(attr);
    const short* selector = record ? (const short*)BackFieldGet(record, ADDR_F_CURRENT_ADDRESS, nullptr) : nullptr;
    return AddrSelectorToPage(selector ? *selector : 0);
}

// The entry's own list wins when it is not empty; otherwise the page's default applies. A page
// outside the range gives null.
const char* AddrPageVisibleFields(BackRecord record, int page) {
    if (page < 0 || page >= ADDR_ADDRESS_PAGES) return nullptr;
    const char* own = Text(record, ADDR_F_VISIBLE_FIELDS, page);
    return *own ? own : AddrDefaultVisibleFields(page);
}

// ---- Painters

BOOL AddrPaintPageValue(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !Entry(attr)) return FALSE;
    // The element's id is the slot here, not an item number.
    std::string value = PageValue(attr, row->fieldId, (int)attr->id);
    BOOL ok = PaintRowText(window, dc, object, attr, value.c_str());
    // An empty telephone line still takes the line, so the next one starts below it.
    if (ok && (attr->flags & ELEM_ATTR_MEASURE) && row->fieldId == ADDR_F_PHONE && value.empty() &&
        PageValue(attr, ADDR_F_EXTN, (int)attr->id).empty() && object && object->parent)
        attr->rect.right = object->parent->attributes->rect.right;
    return ok;
}

// The label comes from one of three places: the view's list for telephones, e-mails or web
// addresses, its custom labels, or its general field labels. The last two may get a colon.
BOOL AddrPaintFieldLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    AddrViewState* view = AddrElementView(attr);
    if (!row || !view) return FALSE;
    int field = row->fieldId;
    const char* label = "";
    BOOL colon = FALSE;
    // Success with nothing painted and the rectangle untouched, because an extension has no label
    // of its own.
    if (field == ADDR_F_EXTN) return TRUE;
    if (field == ADDR_F_PHONE || field == ADDR_F_EMAIL || field == ADDR_F_URL) {
        // Goes through the same slot lookup as PageValue, so the label always belongs to the value
        // shown beside it. A slot with no item has no label.
        int item = AddrSlotItem(VisibleFieldsOf(attr), field, (int)attr->id);
        if (item < 0) return TRUE;
        HGLOBAL list = field == ADDR_F_PHONE ? view->phoneLabels : field == ADDR_F_EMAIL ? view->emailLabels : view->urlLabels;
        label = AddrLabelNth(list, item);
    } else if (field >= ADDR_F_CUSTOM_FIRST && field <= ADDR_F_CUSTOM_LAST) {
        label = AddrLabelNth(view->customLabels, field - ADDR_F_CUSTOM_FIRST);
        colon = TRUE;
    } else {
        // For ordinary fields the row's format member is an index into the field labels. Indexes
        // 21 to 29 get a colon, so 20 stays bare and 21 does not.
        int index = (int)row->format;
        label = AddrLabelNth(view->fieldLabels, index);
        colon = index >= 21 && index <= 29;
    }
    char text[160];
    // Passing one byte less than the buffer leaves room for the colon that lstrcatA appends
    // without checking a size.
    AddrStripMnemonics(label, text, sizeof text - 1);
    if (colon && text[0]) lstrcatA(text, ":");
    return PaintRowText(window, dc, object, attr, text);
}

BOOL AddrPaintNameLine(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!Entry(attr)) return FALSE;
    return PaintRowText(window, dc, object, attr, NameLine(attr, TRUE).c_str());
}

BOOL AddrPaintListNameLine(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (!Entry(attr)) return FALSE;
    AddrViewState* view = AddrElementView(attr);
    std::string name = NameLine(attr, FALSE);
    std::string company = Text(Entry(attr), ADDR_F_COMPANY, 0);
    // The company leads when the list is sorted with order 2 and there is a company, or when there
    // is no name to show. In other cases the name leads and the company follows.
    bool companyFirst = (view && view->options.sortOrder == 2 && !company.empty()) || (name.empty() && !company.empty());
    std::string first = companyFirst ? company : name;
    std::string second = companyFirst ? name : company;
    // Measuring looks at the first text alone, so the second column never makes the row taller.
    if (second.empty() || (attr->flags & ELEM_ATTR_MEASURE)) return PaintRowText(window, dc, object, attr, first.c_str());
    RECT whole = attr->rect;
    int parentWidth = object && object->parent ? object->parent->attributes->rect.right - object->parent->attributes->rect.left
                                               : whole.right - whole.left;
    // With a parent 300 wide and the row starting at 0, the first text gets 0 to 100 and the
    // second starts at 110. Taking a third of the parent, not of the row, lines up the second
    // column in rows that start alike.
    attr->rect.right = attr->rect.left + parentWidth / 3;
    BOOL ok = PaintRowText(window, dc, object, attr, first.c_str(), DT_END_ELLIPSIS);
    attr->rect.left = attr->rect.right + 10;
    attr->rect.right = whole.right;
    if (ok) ok = PaintRowText(window, dc, object, attr, second.c_str(), DT_END_ELLIPSIS);
    // The rectangle was narrowed for the two drawing calls; the layout's own values go back before
    // returning, even when drawing failed.
    attr->rect = whole;
    return ok;
}

BOOL AddrPaintIndexKey(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !Entry(attr)) return FALSE;
    // An entry can have several keys in an index, so the card found above this element holds in
    // kindData[1] the position of the key it stands for. Without a card the first key is used.
    PumpObject* card = AddrFindCard(object);
    const long position = card ? (long)card->attributes->kindData[1] : 0;
    const char* key = BackFieldGetItem(Entry(attr), row->fieldId, position);
    char text[256];
    AddrIndexKeyText(key, text, sizeof text);
    if (!text[0]) {
        // An empty category key gets a loaded text of its own; empty keys of other indexes are
        // drawn as one space.
        if (row->fieldId == ADDR_F_CATEGORY_INDEX) return PaintRowText(window, dc, object, attr, LoadText(kEmptyCategoryText).c_str());
        lstrcpyA(text, " ");
    }
    return PaintRowText(window, dc, object, attr, text);
}

// Number, extension and extension mark all use the same FirstPhoneSlot call, so the three columns
// describe one telephone. Changing the choice in one of them would mix two numbers on a line.
BOOL AddrPaintListPhone(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintRowText(window, dc, object, attr, Text(Entry(attr), ADDR_F_PHONE, FirstPhoneSlot(attr, FALSE)));
}

BOOL AddrPaintListPhoneHome(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintRowText(window, dc, object, attr, Text(Entry(attr), ADDR_F_PHONE, FirstPhoneSlot(attr, TRUE)));
}

BOOL AddrPaintListExtension(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    return PaintRowText(window, dc, object, attr, Text(Entry(attr), ADDR_F_EXTN, FirstPhoneSlot(attr, FALSE)));
}

BOOL AddrPaintExtensionMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    BOOL marked = *Text(Entry(attr), ADDR_F_EXTN, FirstPhoneSlot(attr, FALSE)) != 0;
    return PaintRowText(window, dc, object, attr, marked ? LoadText(kExtensionMark).c_str() : "");
}

BOOL AddrPaintListItem(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    // The id is the item number, which AddrBuildTextList writes into the elements of each child
    // after making it.
    return PaintRowText(window, dc, object, attr, Text(Entry(attr), row->fieldId, (int)attr->id));
}

BOOL AddrPaintCategoryIcon(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    HBITMAP sheet = (HBITMAP)BookGetStockObject(window, 120, 0);
    BITMAP info{};
    if (!sheet || !GetObjectA(sheet, sizeof info, &info)) {
        UtilRaiseError(6, "GetObject");
        return FALSE;
    }
    SIZE cell = {info.bmWidth / CAT_ICON_COLUMNS, info.bmHeight / CAT_ICON_ROWS};
    // Measured before the category is looked up, so an item without an icon keeps the same space
    // and the texts stay aligned.
    if (attr->flags & ELEM_ATTR_MEASURE) {
        attr->rect.right = attr->rect.left + cell.cx;
        attr->rect.bottom = attr->rect.top + cell.cy;
        return TRUE;
    }
    // Icon numbers start at 1, so 0 and anything past the sheet's last cell draw nothing.
    WORD icon = CatFindByName(window, Text(Entry(attr), row->fieldId, (int)attr->id));
    // A category without an icon, or one the book does not know, leaves its place empty.
    if (icon < 1 || icon > CAT_ICON_COLUMNS * CAT_ICON_ROWS) return TRUE;
    HDC memory = BookGetMemoryDC(window);
    HGDIOBJ old = memory ? SelectObject(memory, sheet) : nullptr;
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    BOOL drawn = RenderDrawCategoryStrip(dc, memory, cell, attr->rect.left, attr->rect.top, &icon, 1);
    // The memory device context is shared and Windows lets a bitmap be selected into one context
    // at a time, so the sheet must come out again even if drawing failed.
    SelectObject(memory, old);
    return drawn;
}

namespace {

// Whether a row's font word names a font: the picture rows (the link marker, the confidential
// mark, bitmaps and pictures) keep their bitmap's number there.
bool RowDrawsText(const ElementTemplate* row) {
    // Writing a font number into one of these rows would make it show a different picture. Kind 0
    // is decided by the low byte of subKind: 5 and 9 are pictures, and 6 is text unless the field
    // is 5.
    switch (row->kind) {
    case 2: case 9: case 10: case 12: case 13: case 19: return false;
    case 0: {
        const int format = row->subKind & 0xFF;
        return format != 5 && format != 9 && !(format == 6 && row->fieldId == 5);
    }
    default: return true;
    }
}

// Sets the font of every text row a container's children come from; the rows are shared by
// all cards.
BOOL SetChildFonts(PumpObject* object, int font) {
    for (PumpObject* child = object ? object->firstChild : nullptr; child; child = child->next) {
        ElementTemplate* row = (ElementTemplate*)RenderGetObjectRow(child->attributes);
        // Changes the shared template, not the object, so the font stays set after this card is
        // done. Just direct children are visited; rows further down keep their font.
        if (row && row->font != font && RowDrawsText(row)) row->font = font;
    }
    return TRUE;
}

}  // namespace

// Runs as a paint callback for its effect on the rows and draws nothing. As the templates are
// shared, a card that wants the other size has to set it before its own children are painted.
BOOL AddrUseLargeFont(HWND, HDC, PumpObject* object, struct PumpObjectAttributes*) { return SetChildFonts(object, 49); }
BOOL AddrUseSmallFont(HWND, HDC, PumpObject* object, struct PumpObjectAttributes*) { return SetChildFonts(object, 48); }

// ---- Visibility

int AddrSlotHasValue(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    if (!Entry(parent)) return 0;
    // The card measured for a page (the view gives it no height yet) has no values, yet every
    // card of the page takes its height: its lines keep room for the dial and mail buttons,
    // taller than the text beside them, so that a card with numbers and addresses fits.
    const AddrViewState* view = AddrElementView(parent);
    if (row->attributes.type == ADDR_TYPE_ACTION_BUTTON && view && view->cardHeight <= 0) return 1;
    // The slot comes from the template because the element does not exist yet; the entry and page
    // come from the future parent.
    return SlotHasValue(parent, row->fieldId, (int)row->attributes.id) ? 1 : 0;
}

int AddrFieldIsSet(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    const char* value = Entry(parent) ? (const char*)BackFieldGet(Entry(parent), row->fieldId, nullptr) : nullptr;
    return value && value[0] ? 1 : 0;
}

int AddrDateIsSet(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    const TesDateTime* date =
        Entry(parent) ? (const TesDateTime*)BackFieldGet(Entry(parent), row->fieldId, nullptr) : nullptr;
    if (!date) return 0;
    const BYTE* parts = (const BYTE*)date;
    // A date with 1 in the year and in bytes 2 to 6, or with 2 in all of them, marks a field that
    // is not set. Both could pass as real dates, so they are ruled out before UtilIsValidDate has
    // its say.
    bool allOnes = date->year == 1 && parts[2] == 1 && parts[3] == 1 && parts[4] == 1 && parts[5] == 1 && parts[6] == 1;
    bool allTwos = date->year == 2 && parts[2] == 2 && parts[3] == 2 && parts[4] == 2 && parts[5] == 2 && parts[6] == 2;
    return !allOnes && !allTwos && UtilIsValidDate(date) ? 1 : 0;
}

int AddrCompanyShown(HWND, const ElementTemplate*, struct PumpObjectAttributes* parent) {
    AddrViewState* view = AddrElementView(parent);
    if (!view) return 1;
    // With the index line on, sort orders 0 and 2 leave the company out, while order 1 shows it.
    // With the line off, or without a view, it is shown.
    return view->options.showIndexLine && (view->options.sortOrder == 0 || view->options.sortOrder == 2) ? 0 : 1;
}

int AddrLinkMarkerShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    AddrViewState* view = AddrElementView(parent);
    return view && view->options.viewMode != 0 && row->kind != ELEM_KIND_PLACEHOLDER ? 1 : 0;
}

int AddrIconShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    AddrViewState* view = AddrElementView(parent);
    return view && row->fieldId == ADDR_F_CONFIDENTIAL && row->kind != ELEM_KIND_PLACEHOLDER &&
                   view->options.showConfidential
               ? 1
               : 0;
}

namespace {

// Only the overflow area itself takes a height: the same callback first decides whether the
// area is made, with its parent's attributes.
bool IsPane(const struct PumpObjectAttributes* attr) { return attr && attr->type == BOOK_CLASS_OVERFLOW_AREA; }

// The last pixel row inside the card: a top of 100 and a height of 50 give 149.
LONG CardBottom(const AddrViewState* view) { return view->cardTop + view->cardHeight - 1; }

}  // namespace

// Always answers yes; what matters is the stretch of the pane on the way. A pane that starts at or
// below the card's bottom keeps its height, so it cannot turn negative.
int AddrPaneToCardBottom(HWND, const ElementTemplate*, struct PumpObjectAttributes* attr) {
    AddrViewState* view = AddrElementView(attr);
    // A card being measured has no height yet: its pane keeps the height of its contents.
    if (IsPane(attr) && view && view->cardHeight > 0 && CardBottom(view) > attr->rect.top)
        attr->rect.bottom = CardBottom(view);
    return 1;
}

// Modes 2 and 3 give the members pane the rest of the card. In other modes a group with typed
// members or links gets half of it, and an empty group keeps the height it had.
int AddrGroupPaneHeight(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr) {
    AddrViewState* view = AddrElementView(attr);
    if (!IsPane(attr) || !view || view->cardHeight <= 0) return 1;
    int mode = view->options.viewMode;
    if (mode == 2 || mode == 3) return AddrPaneToCardBottom(window, row, attr);
    BackRecord group = Entry(attr);
    const char* typed = group ? BackFieldGetText(group, ADDR_F_GROUP_MEMBERS, 0) : nullptr;
    // With the pane's top at 100 and the card's bottom at 299, half of 199 rounds down to 99 and
    // the pane ends at 199.
    if ((typed && *typed) || (group && BackRecHasLinks(group, 0x40000)))
        attr->rect.bottom = attr->rect.top + (CardBottom(view) - attr->rect.top) / 2;
    return 1;
}

int AddrAlwaysShown(HWND, const ElementTemplate*, struct PumpObjectAttributes*) { return 1; }
// AddrBuildAddressBlock gives this filter to the rows the parser marked hidden.
int AddrNeverShown(HWND, const ElementTemplate*, struct PumpObjectAttributes*) { return 0; }

// Modes 4 and 5 have no tabs whatever the option says. When the answer is yes, the height is
// written into the shared row before layout uses it, so it follows the view that asked last.
int AddrPageTabsShown(HWND, const ElementTemplate* row, struct PumpObjectAttributes* parent) {
    AddrViewState* view = AddrElementView(parent);
    if (!view || !view->options.showTabs || view->options.viewMode == 4 || view->options.viewMode == 5) return 0;
    // The strip is one page tab high; the row is the card frame's, shared by all cards. Rows
    // inside the strip fill it by percentage and keep their height.
    if (!(row->sizeFlags & ELEM_SIZE_HEIGHT_PERCENT)) ((ElementTemplate*)row)->height = view->pageLabelsHeight;
    return 1;
}
