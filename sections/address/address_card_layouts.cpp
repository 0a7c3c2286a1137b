// The card layout templates: the rows the framework turns into a card's objects (its frame,
// header, name, address, telephone, e-mail, notes and personal blocks, in full, medium,
// small and list-line sizes), and the rule that picks a layout for an entry.
#include "address_cards.h"

#include "address.h"
#include "address_formats.h"
#include "book/page_elements.h"
#include "render/elements.h"
#include "tsutil.h"

namespace {

// Symbolic margins of the layout engine.
constexpr int U2X = -20000, U2Y = -20001, SW = -20006, U4Y = -20009;
// PALETTERGB sets the high byte to 2, so this value is 0x02808080 and does not compare equal to
// RGB(128, 128, 128), which is 0x00808080.
constexpr COLORREF kGreyText = PALETTERGB(128, 128, 128);
constexpr COLORREF kBlackText = PALETTERGB(0, 0, 0);
constexpr COLORREF kRuleGrey = PALETTERGB(192, 192, 192);
// Rows that carry a nested table through BLOCK pass these flags. Panes, the address block and the
// member list pass 0x2000000, which lacks bit 0x1000.
constexpr DWORD kBlockFlags = 0x2001000;
constexpr UINT kLine = DT_SINGLELINE;

// x_ and y_ need their underscore: with a parameter named x, the preprocessor would turn ".x = x"
// into ".0 = 0". C++ also wants designators in the order the struct declares its members, so PLACE
// goes before .attributes and .font, and MARGINS goes last.
#define PLACE(x_, y_, w_, h_, pf, sf) .x = x_, .y = y_, .width = w_, .height = h_, .placeFlags = pf, .sizeFlags = sf
// The nested table is stored by address in kindWord, with no length, so it must have static
// storage and close with END_ROW.
#define BLOCK(t, i, f, rows) .attributes = {.type = t, .id = i, .flags = f, .kindWord = (uintptr_t)(rows)}
#define OBJ(t, i, f) .attributes = {.type = t, .id = i, .flags = f}
#define MARGINS(l, t, r, b) .marginLeft = l, .marginTop = t, .marginRight = r, .marginBottom = b
// Tables are passed as bare pointers without a count, so the row with fieldId -1 is what marks
// their end. Rows that name no field keep fieldId 0 and do not end a table.
#define END_ROW {.fieldId = -1}

// Fixed texts and spaces.
#define SPACE_ROWS(n) {.kind = 7, PLACE(0, 0, 100, n, 0x0001, 0x0004), .format = (uintptr_t)""}
// The meaning of format depends on the row: a text number here, a string pointer in SPACE_ROWS, a
// label index such as 15 for AddrPaintFieldLabel, a colour for kind 9, and the content itself in
// PANE.
#define HEADING(id) \
    {.kind = 7, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 67, .textFormat = kLine, .format = id, \
     .colourFlags = 1, .textColour = kGreyText, MARGINS(5, U4Y, 0, 0)}

// ---- Headwords: one child under a bar, by sort order

ElementTemplate kNameHead[] = {
    {.kind = 8, PLACE(0, 0, 0, 0, 0x0001, 0x0300), .font = 49, .textFormat = kLine, .paint = AddrPaintNameLine,
     MARGINS(U2X, 0, SW, 0)},
    END_ROW};
// One painter serves the four key-based sort orders, and the field is what tells them apart. The
// name headword has no field and uses its own painter.
#define KEY_HEAD(field, pf) \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 0, 0, pf, 0x0300), .font = 49, .textFormat = kLine, \
     .paint = AddrPaintIndexKey, MARGINS(U2X, 0, SW, 0)}
ElementTemplate kCompanyHead[] = {KEY_HEAD(ADDR_F_COMPANY_INDEX, 0x0000), END_ROW};
ElementTemplate kCategoryHead[] = {KEY_HEAD(ADDR_F_CATEGORY_INDEX, 0x0001), END_ROW};
ElementTemplate kEmailHead[] = {KEY_HEAD(ADDR_F_EMAIL_INDEX, 0x0001), END_ROW};
ElementTemplate kCustomHead[] = {KEY_HEAD(ADDR_F_SPARE_INDEX, 0x0001), END_ROW};
// Expands to the whole initialiser of a table, outer braces and end row included. Each sort order
// therefore has two tables, one for the text and one for the bar around it, and
// AddrHeadwordTemplate returns the bar.
#define HEADWORD_BAR(rows) \
    {{.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, rows)}, END_ROW}
ElementTemplate kNameHeadword[] = HEADWORD_BAR(kNameHead);
ElementTemplate kCompanyHeadword[] = HEADWORD_BAR(kCompanyHead);
ElementTemplate kCategoryHeadword[] = HEADWORD_BAR(kCategoryHead);
ElementTemplate kEmailHeadword[] = HEADWORD_BAR(kEmailHead);
ElementTemplate kCustomHeadword[] = HEADWORD_BAR(kCustomHead);

// ---- Header row: the headword holder (set per card), link marker, confidential mark

ElementTemplate kHeaderRows[] = {
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, kNameHeadword),
     .font = 49, .textFormat = kLine},
    {.kind = 9, PLACE(0, 0, 0, 0, 0x0010, 0x0300), OBJ(19, 0x80000180, 0), .font = 150,
     .format = (uintptr_t)RGB(0, 255, 255), .filter = AddrLinkMarkerShown, MARGINS(0, U2Y, U2X, 0)},
    {.fieldId = ADDR_F_CONFIDENTIAL, .kind = 0, .subKind = 5, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .font = 127,
     .filter = AddrIconShown, MARGINS(0, 0, U2X, 0)},
    SPACE_ROWS(2),
    END_ROW};
// Layouts that use this macro all point at the one kHeaderRows table, so a headword put there by
// AddrSetHeaderHeadword changes the header of every one of them. The list-line layouts and the
// empty layout have no header.
#define HEADER_ROW \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0241), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, kHeaderRows), \
     .font = 56, .textFormat = kLine, .paint = AddrUseLargeFont, .filter = AddrAlwaysShown}

// ---- Telephone, e-mail and web-address blocks

#define ACTION_BUTTON(field, k)                                                                                    \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 0, 0, 0x0000, 0x0300), OBJ(ADDR_TYPE_ACTION_BUTTON, k, 0),           \
     .paint = AddrPaintActionButton, .filter = AddrSlotHasValue, MARGINS(10, 0, U2X, 0)}
// One slot is five rows: label, action button, number, the text before the extension, and the
// extension. All of them carry k as their id, which is what separates one slot from the next, so
// repeating a k in a block would produce the same slot twice. The text before the extension has a
// filter of its own, so it is not tied to the telephone field.
#define PHONE_SLOT(k, labelLeft)                                                                                   \
    {.fieldId = ADDR_F_PHONE, .kind = 8, PLACE(0, 0, 25, 0, 0x0001, 0x0205), OBJ(0, k, 0), .font = 57,             \
     .textFormat = kLine, .paint = AddrPaintFieldLabel, .colourFlags = 1, .textColour = kGreyText,               \
     MARGINS(labelLeft, 0, 0, 0)},                                                                                \
    ACTION_BUTTON(ADDR_F_PHONE, k),                                                                               \
    {.fieldId = ADDR_F_PHONE, .kind = 8, PLACE(0, 0, 0, 0, 0x0000, 0x0300), OBJ(0, k, 0x4000), .font = 57,         \
     .textFormat = kLine, .paint = AddrPaintPageValue, MARGINS(0, 0, SW, 0)},                                    \
    {.fieldId = ADDR_F_EXTN, .kind = 7, PLACE(0, 0, 0, 0, 0x0000, 0x0300), OBJ(0, k, 0), .font = 57,              \
     .textFormat = kLine, .format = 53613, .filter = AddrSlotHasValue, MARGINS(0, 0, SW, 0)},                    \
    {.fieldId = ADDR_F_EXTN, .kind = 8, PLACE(0, 0, 0, 0, 0x0000, 0x0300), OBJ(0, k, 0), .font = 57,              \
     .textFormat = kLine, .paint = AddrPaintPageValue, MARGINS(0, 0, SW, 0)}
// The full card has slots 0 to 3 and the small card slots 0 to 2, while the medium card, which
// also shows the address, has slots 0 and 1.
ElementTemplate kPhoneRows[] = {PHONE_SLOT(0, 5), PHONE_SLOT(1, 5), PHONE_SLOT(2, 5), PHONE_SLOT(3, 5), END_ROW};
ElementTemplate kMediumPhoneRows[] = {PHONE_SLOT(0, SW), PHONE_SLOT(1, SW), END_ROW};

// The field is a parameter so that e-mail and web addresses can share these rows. A value too wide
// for its box is cut with an ellipsis, which the telephone rows do not ask for. labelBottom is U2Y
// in the small and medium cards and 0 in the full one.
#define MAIL_SLOT(field, k, labelLeft, labelBottom)                                                               \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 25, 0, 0x0001, 0x0205), OBJ(0, k, 0), .font = 57,                   \
     .textFormat = kLine, .paint = AddrPaintFieldLabel, .colourFlags = 1, .textColour = kGreyText,               \
     MARGINS(labelLeft, 0, 0, labelBottom)},                                                                      \
    ACTION_BUTTON(field, k),                                                                                      \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), OBJ(0, k, 0), .font = 57,                  \
     .textFormat = kLine | DT_END_ELLIPSIS, .paint = AddrPaintPageValue, MARGINS(0, 0, SW, 0)}
// Telephone and e-mail slots share this block, so id 0 occurs under two fields. A callback needs
// the field as well as the id to find the right value.
ElementTemplate kSmallPhoneRows[] = {PHONE_SLOT(0, 5), PHONE_SLOT(1, 5), PHONE_SLOT(2, 5),
                                     MAIL_SLOT(ADDR_F_EMAIL, 0, 5, U2Y), END_ROW};
ElementTemplate kEmailRows[] = {MAIL_SLOT(ADDR_F_EMAIL, 0, 5, 0), MAIL_SLOT(ADDR_F_EMAIL, 1, 5, 0), END_ROW};
ElementTemplate kMediumEmailRows[] = {MAIL_SLOT(ADDR_F_EMAIL, 0, SW, U2Y), END_ROW};
ElementTemplate kWebRows[] = {MAIL_SLOT(ADDR_F_URL, 0, 5, 0), END_ROW};

// The rows travel in kindWord here, whereas PANE passes its content in format and adds a height
// callback. Because a table is referred to by address, one such as kCategoryRows can appear in
// several layouts.
#define SUB_BLOCK(id, rows) {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, id, kBlockFlags, rows)}
// A pane: an overflow area whose height its callback sets, filled with the rows (entry area
// 0x80000504) or an object of the class (0x80000503), with scroll arrows when they overflow.
#define PANE(id, content, height)                                                                                  \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), OBJ(BOOK_CLASS_OVERFLOW_AREA, id, 0x2000000),                  \
     .format = (uintptr_t)(content), .filter = height}

// ---- Lines of the business details

#define LABEL_LINE(labelIndex, field)                                                                             \
    {.kind = 8, PLACE(0, 0, 30, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine, .format = labelIndex,         \
     .paint = AddrPaintFieldLabel, .colourFlags = 1, .textColour = kGreyText, MARGINS(5, 0, SW, 0)},              \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57, .textFormat = kLine,           \
     .paint = AddrPaintPageValue, MARGINS(20, 0, SW, 0)}
// The first two lines come from LABEL_LINE. The third is written out because its label is a fixed
// text, not a label index, and its value is drawn from the field without a paint callback.
ElementTemplate kWorkRows[] = {
    LABEL_LINE(15, ADDR_F_ASSISTANT),
    LABEL_LINE(14, ADDR_F_DEPARTMENT),
    {.kind = 7, PLACE(0, 0, 30, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine, .format = 53612,
     .colourFlags = 1, .textColour = kGreyText, MARGINS(5, 0, SW, 0)},
    {.fieldId = ADDR_F_FREETIME_URL, .kind = 0, .subKind = 6, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,
     .textFormat = kLine, MARGINS(20, 0, SW, 0)},
    END_ROW};

// Categories: a label and the list of the entry's categories.
ElementTemplate kCategoryRows[] = {
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 67, .textFormat = kLine, .format = 5,
     .paint = AddrPaintFieldLabel, .colourFlags = 1, .textColour = kGreyText, MARGINS(5, U4Y, SW, 0)},
    {.fieldId = ADDR_F_CATEGORIES, .kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204),
     OBJ(ADDR_TYPE_TEXT_LIST, 0, 0x2000000), MARGINS(5, 0, 0, 0)},
    END_ROW};
// The notes wrap, unlike the one-line rows elsewhere. DT_EDITCONTROL makes DrawText lay the text
// out as a multiline edit control would, so a last line that fits only partly is not drawn.
#define NOTES_ROWS                                                                                                \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 67, .textFormat = kLine, .format = 6,                 \
     .paint = AddrPaintFieldLabel, .colourFlags = 1, .textColour = kGreyText, MARGINS(5, U4Y, SW, 0)},            \
    {.fieldId = ADDR_F_NOTES, .kind = 0, .subKind = 6, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 57,            \
     .textFormat = DT_WORDBREAK | DT_EDITCONTROL, MARGINS(5, 0, 10, 0)}

// Personal block of page 6.
#define PERSONAL(field, labelIndex, shown, valueKind)                                                             \
    {.fieldId = field, .kind = 8, PLACE(0, 0, 26, 0, 0x0001, 0x0205), .font = 57, .textFormat = kLine,            \
     .format = labelIndex, .paint = AddrPaintFieldLabel, .filter = shown, .colourFlags = 1,                      \
     .textColour = kGreyText, MARGINS(5, 0, SW, 0)},                                                              \
    {.fieldId = field, .kind = 0, .subKind = valueKind, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,         \
     .textFormat = kLine, .filter = shown, MARGINS(10, 0, SW, 0)}
// Label and value of a pair get the same filter, so an unset field removes both together. Dates
// need AddrDateIsSet and value kind 8, text fields AddrFieldIsSet and value kind 6; mixing them
// would test or draw the value as the wrong type.
ElementTemplate kPersonalRows[] = {
    PERSONAL(ADDR_F_MAIL_MERGE_NAME, 21, AddrFieldIsSet, 6),
    PERSONAL(ADDR_F_BIRTHDAY, 22, AddrDateIsSet, 8),
    PERSONAL(ADDR_F_ANNIVERSARY, 23, AddrDateIsSet, 8),
    PERSONAL(ADDR_F_SPOUSE, 24, AddrFieldIsSet, 6),
    PERSONAL(ADDR_F_CHILDREN, 25, AddrFieldIsSet, 6),
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), OBJ(ADDR_TYPE_CUSTOM_FIELDS, 0, 0x2000000)},
    END_ROW};

// ---- Address rows: the block of type 1126 builds its own rows from the country's format

#define ADDRESS_ROW(id) \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), OBJ(ADDR_TYPE_ADDRESS_BLOCK, id, 0x2000000), .font = 56}

// ---- Card layouts

ElementTemplate kBusinessDetails[] = {
    HEADING(53604), SUB_BLOCK(0, kPhoneRows),    HEADING(53605), SUB_BLOCK(35, kEmailRows),
    HEADING(53606), SUB_BLOCK(0, kWebRows),      HEADING(53607), SUB_BLOCK(3, kWorkRows),
    SUB_BLOCK(3, kCategoryRows), NOTES_ROWS,     END_ROW};
// Same blocks as kBusinessDetails, but without the heading 53607 and the work rows below it. A
// change to the shared part has to be made in both tables.
ElementTemplate kHomeDetails[] = {
    HEADING(53604), SUB_BLOCK(0, kPhoneRows), HEADING(53605), SUB_BLOCK(35, kEmailRows),
    HEADING(53606), SUB_BLOCK(0, kWebRows),   SUB_BLOCK(3, kCategoryRows), NOTES_ROWS, END_ROW};

// The header and address stand outside the pane, so they stay in place while the details scroll.
// The id given to ADDRESS_ROW separates the two addresses: 0 for business, 1 for home.
ElementTemplate kBusinessFull[] = {HEADER_ROW, ADDRESS_ROW(0), PANE(0x80000504, kBusinessDetails, AddrPaneToCardBottom),
                                   END_ROW};
ElementTemplate kHomeFull[] = {HEADER_ROW, ADDRESS_ROW(1), PANE(0x80000504, kHomeDetails, AddrPaneToCardBottom), END_ROW};
// There is no pane here, so nothing scrolls. Two telephone slots and one e-mail slot stand
// directly under the address.
ElementTemplate kBusinessMedium[] = {HEADER_ROW,      ADDRESS_ROW(0),     SPACE_ROWS(2),
                                     SUB_BLOCK(0, kMediumPhoneRows), SUB_BLOCK(35, kMediumEmailRows), END_ROW};
ElementTemplate kHomeMedium[] = {HEADER_ROW,      ADDRESS_ROW(1),     SPACE_ROWS(2),
                                 SUB_BLOCK(0, kMediumPhoneRows), SUB_BLOCK(35, kMediumEmailRows), END_ROW};

// The size flags are a parameter because the last name takes 0x0240, while the title and first
// name before it take 0x0300.
#define NAME_FIELD(field, sf)                                                                                     \
    {.fieldId = field, .kind = 0, .subKind = 6, PLACE(0, 0, 0, 0, 0x0000, sf), .font = 48, .textFormat = kLine,   \
     MARGINS(SW, U2Y, 0, 0)}
ElementTemplate kSmallNameRows[] = {NAME_FIELD(ADDR_F_TITLE, 0x0300), NAME_FIELD(ADDR_F_FIRST_NAME, 0x0300),
                                    NAME_FIELD(ADDR_F_LAST_NAME, 0x0240), END_ROW};
ElementTemplate kSmallCompanyRows[] = {
    {.fieldId = ADDR_F_COMPANY, .kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), .font = 48, .textFormat = kLine,
     .lines = 1, .paint = AddrPaintPageValue, MARGINS(SW, 0, SW, 2)},
    END_ROW};
// The small card drops the address in favour of the name and company. The company sits in a block
// of its own so that AddrCompanyShown can remove the whole block, margins included.
ElementTemplate kBusinessSmall[] = {
    HEADER_ROW,
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, kSmallNameRows),
     .font = 56},
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 23, kBlockFlags, kSmallCompanyRows),
     .paint = AddrUseSmallFont, .filter = AddrCompanyShown},
    SUB_BLOCK(0, kSmallPhoneRows),
    END_ROW};
// Differs from the business version in having no company block, and in setting the font of the
// name block through AddrUseSmallFont and not through a font number.
ElementTemplate kHomeSmall[] = {
    HEADER_ROW,
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, 19, kBlockFlags, kSmallNameRows),
     .paint = AddrUseSmallFont},
    SUB_BLOCK(0, kSmallPhoneRows),
    END_ROW};

// The marker, extension, extension mark and telephone come first and share place flag 0x0010; the
// name comes last with width 100. Only the name has an ellipsis, so a long name is shortened and
// the number is not. The painters are parameters because business and home lines differ in nothing
// else.
#define LIST_LINE(phonePaint, namePaint)                                                                          \
    {.kind = 9, PLACE(0, 0, 0, 0, 0x0010, 0x0300), OBJ(19, 0x80000180, 0), .font = 150,                           \
     .format = (uintptr_t)RGB(0, 255, 255), .filter = AddrLinkMarkerShown, MARGINS(U2X, 1, U2X, 0)},             \
    {.kind = 8, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .font = 57, .textFormat = kLine, .paint = AddrPaintListExtension, \
     MARGINS(SW, 1, 0, 0)},                                                                                       \
    {.kind = 8, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .font = 57, .textFormat = kLine, .paint = AddrPaintExtensionMark, \
     .colourFlags = 1, .textColour = kBlackText},                                                                 \
    {.kind = 8, PLACE(0, 0, 0, 0, 0x0010, 0x0300), .font = 57, .textFormat = kLine, .paint = phonePaint,           \
     MARGINS(SW, 1, U2X, 0)},                                                                                     \
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57, .textFormat = kLine | DT_END_ELLIPSIS,           \
     .paint = namePaint, MARGINS(SW, 1, 0, 0)}
// Also serves the general page, which has no list line of its own: kByPage maps its size 4 to this
// layout.
ElementTemplate kBusinessList[] = {LIST_LINE(AddrPaintListPhone, AddrPaintListNameLine), END_ROW};
ElementTemplate kHomeList[] = {LIST_LINE(AddrPaintListPhoneHome, AddrPaintNameLine), END_ROW};

// Shared by the full and small general layouts, so a change here shows in both.
ElementTemplate kNoAddressFullPane[] = {SUB_BLOCK(0, kPersonalRows), END_ROW};
ElementTemplate kNoAddressFullNotes[] = {SUB_BLOCK(3, kCategoryRows), SPACE_ROWS(2), NOTES_ROWS, END_ROW};
// Both blocks carry the entry area id 0x80000504, but they are plain blocks without the height
// callback that PANE would add.
ElementTemplate kNoAddressFull[] = {HEADER_ROW, HEADING(53611), SUB_BLOCK(0x80000504, kNoAddressFullPane),
                                    SUB_BLOCK(0x80000504, kNoAddressFullNotes), END_ROW};
// Stands for both size 2 and size 3 of the general page, and leaves out the heading, categories
// and notes of the full layout.
ElementTemplate kNoAddressSmall[] = {HEADER_ROW, SUB_BLOCK(0x80000504, kNoAddressFullPane), END_ROW};

ElementTemplate kGroupDetails[] = {
    {.fieldId = ADDR_F_GROUP_MEMBERS, .kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204),
     OBJ(ADDR_TYPE_MEMBER_LIST, 0, 0x2000000)},
    SUB_BLOCK(3, kCategoryRows), NOTES_ROWS, END_ROW};
ElementTemplate kGroupFull[] = {HEADER_ROW, SUB_BLOCK(0x80000504, kGroupDetails), END_ROW};
// The content given to this pane is a class number, not a row table, hence the id 0x80000503 in
// place of 0x80000504. Passing a table with this id, or a class with the other, would make the
// pane misread format.
ElementTemplate kGroupSmall[] = {HEADER_ROW, PANE(0x80000503, ADDR_TYPE_MEMBER_LIST, AddrGroupPaneHeight), END_ROW};
// A group's line draws one field and has no link marker, extension or telephone.
ElementTemplate kGroupList[] = {
    {.fieldId = ADDR_F_LAST_NAME, .kind = 0, .subKind = 6, PLACE(0, 0, 100, 0, 0x0000, 0x0240), .font = 57,
     .textFormat = kLine | DT_END_ELLIPSIS, MARGINS(SW, 0, 0, 0)},
    END_ROW};
// Holds a single element over the full area, with no field and no text. Size 5 gives this layout
// on each of the three pages.
ElementTemplate kEmptyLayout[] = {
    {.kind = 0, .subKind = 6, PLACE(0, 0, 100, 100, 0x0001, 0x0204), OBJ(0, 0, 0x2000000), .font = 57}, END_ROW};

// The card frame: the strip of page tabs (its tabs are made by the card) and the face.
ElementTemplate kNoRows[] = {END_ROW};
// The innermost block starts with the empty table kNoRows, which gives it a valid kindWord and no
// children until the card adds its tabs.
ElementTemplate kTabStripInner[] = {
    {.kind = 8, PLACE(0, 0, 100, 100, 0x0001, 0x000c), BLOCK(ELEM_TYPE_BLOCK, ADDR_ID_CARD_HEADER, kBlockFlags, kNoRows)},
    END_ROW};
ElementTemplate kTabStripRows[] = {
    {.kind = 8, PLACE(0, 0, 100, 100, 0x0001, 0x000c), BLOCK(ELEM_TYPE_BLOCK, 0, kBlockFlags, kTabStripInner),
     .filter = AddrPageTabsShown},
    END_ROW};
// kBusinessFull is only the starting content of the face. The table is writable and shared, so a
// change made through the pointer from AddrCardFrameTemplate lasts for every frame built
// afterwards.
ElementTemplate kCardFrame[] = {
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0004), BLOCK(ELEM_TYPE_BLOCK, ADDR_ID_TAB_STRIP, kBlockFlags, kTabStripRows),
     .filter = AddrPageTabsShown},
    {.kind = 8, PLACE(0, 0, 100, 0, 0x0001, 0x0204), BLOCK(ELEM_TYPE_BLOCK, ADDR_ID_CARD_FACE, kBlockFlags, kBusinessFull),
     .paint = AddrPaintCardFrame},
    END_ROW};

// Indexed by AddrLayoutKind, so the order must match that enum. kGroupSmall stands twice because
// medium and small groups use the same rows. If the enum grows without a new entry here, the last
// places are null.
const ElementTemplate* const kLayouts[ADDR_LAYOUT_COUNT] = {
    kBusinessFull, kBusinessMedium, kBusinessSmall, kBusinessList, kHomeFull,   kHomeMedium,
    kHomeSmall,    kHomeList,       kNoAddressFull, kNoAddressSmall, kGroupFull, kGroupSmall,
    kGroupSmall,   kGroupList,      kEmptyLayout,
};

// Columns: size 0 or 1, 2, 3, 4, 5; rows: business, home, general page.
const AddrLayoutKind kByPage[3][5] = {
    {ADDR_LAYOUT_BUSINESS_FULL, ADDR_LAYOUT_BUSINESS_MEDIUM, ADDR_LAYOUT_BUSINESS_SMALL, ADDR_LAYOUT_BUSINESS_LIST,
     ADDR_LAYOUT_EMPTY},
    {ADDR_LAYOUT_HOME_FULL, ADDR_LAYOUT_HOME_MEDIUM, ADDR_LAYOUT_HOME_SMALL, ADDR_LAYOUT_HOME_LIST, ADDR_LAYOUT_EMPTY},
    {ADDR_LAYOUT_NO_ADDRESS_FULL, ADDR_LAYOUT_NO_ADDRESS_SMALL, ADDR_LAYOUT_NO_ADDRESS_SMALL, ADDR_LAYOUT_BUSINESS_LIST,
     ADDR_LAYOUT_EMPTY},
};

}  // namespace

// Picks a layout in two steps: the displayed page gives a row of kByPage and the view size gives a
// column. For displayed 5 and viewMode 3 that is row 1, column 2, the small home layout.
AddrLayoutKind AddrLayoutFor(int displayed, int viewMode) {
    int group;
    switch (displayed) {
    // Pages 3 and 4 use the business layouts, as 5 and 6 below use the home ones; the difference
    // between them is not kept in the result.
    case 0: case 3: case 4: group = 0; break;
    case 1: case 5: case 6: group = 1; break;
    case 2: group = 2; break;
    default: return ADDR_LAYOUT_NONE;
    }
    // Must come before the lookup, as nothing after it checks the bounds of the table.
    if (viewMode < 0 || viewMode > 5) return ADDR_LAYOUT_NONE;
    // Sizes 0 and 1 share column 0, and the rest move down by one: 2 gives column 1 and 5 gives
    // column 4, the last. Without the first case, size 0 would index column -1.
    return kByPage[group][viewMode <= 1 ? 0 : viewMode - 1];
}

// Groups ignore the page. Size 5 and values out of range fall to the small layout here, whereas
// AddrLayoutFor answers them with the empty layout and ADDR_LAYOUT_NONE.
AddrLayoutKind AddrGroupLayoutFor(int viewMode) {
    switch (viewMode) {
    case 0: case 1: return ADDR_LAYOUT_GROUP_FULL;
    case 2: return ADDR_LAYOUT_GROUP_MEDIUM;
    case 4: return ADDR_LAYOUT_GROUP_LIST;
    default: return ADDR_LAYOUT_GROUP_SMALL;
    }
}

// Returns null for a kind outside the table, so the caller has to test the result before building
// from it.
const ElementTemplate* AddrLayoutRows(AddrLayoutKind kind) {
    return kind >= 0 && kind < ADDR_LAYOUT_COUNT ? kLayouts[kind] : nullptr;
}

ElementTemplate* AddrCardFrameTemplate() { return kCardFrame; }

// Writes into the shared header table, so it has to run before the card's header is built, and the
// choice stays until the next call. Null is ignored, which leaves the previous headword in place.
void AddrSetHeaderHeadword(const ElementTemplate* headword) {
    if (headword) kHeaderRows[0].attributes.kindWord = (uintptr_t)headword;
}

// Maps the view's sort order to the bar table that AddrSetHeaderHeadword expects.
const ElementTemplate* AddrHeadwordTemplate(AddrViewState* view) {
    // A missing view becomes -1 and so takes the same error path as an unknown sort order.
    switch (view ? view->options.sortOrder : -1) {
    case 0: case 1: return kNameHeadword;
    case 2: return kCompanyHeadword;
    case 3: return kCategoryHeadword;
    case 4: return kEmailHeadword;
    case 5: return kCustomHeadword;
    default: UtilRaiseError(1, "Unexpected sort order"); return nullptr;
    }
}
