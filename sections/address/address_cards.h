// The Address card view: pages of cards under letter tabs, each card a tree of framework
// objects built from the card layout templates, with its strip of page tabs, its headword
// and the painters, visibility callbacks and builders of its elements.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "render/element_template.h"
#include "rovuvo.h"

struct AddrViewState;
struct SectionInstance;

// Object types of the Address view.
enum : UINT {
    ADDR_TYPE_PAGE_TAB = 1124,
    ADDR_TYPE_CARD = 1125,
    ADDR_TYPE_ADDRESS_BLOCK = 1126,
    ADDR_TYPE_TEXT_LIST = 1127,
    ADDR_TYPE_LINK_LIST = 1128,
    ADDR_TYPE_LINK_PANE = 1131,
    ADDR_TYPE_MEMBER_LIST = 1136,
    ADDR_TYPE_ACTION_BUTTON = 1137,
    ADDR_TYPE_CUSTOM_FIELDS = 1138,
    ADDR_TYPE_LIST_GROUP = 1129,    // holds the items of a list object
    ADDR_TYPE_LIST_ITEM = 1130,
    ADDR_TYPE_WEB_PANE = 1139,
};

// Object ids of the Address view.
enum : UINT {
    ADDR_ID_SPREAD = 0x80000220,
    ADDR_ID_LEFT_PAGE = 0x80000222,
    ADDR_ID_RIGHT_PAGE = 0x80000223,
    ADDR_ID_LEFT_HEADWORD = 0x80000226,
    ADDR_ID_RIGHT_HEADWORD = 0x80000228,
    ADDR_ID_CARD_HEADER = 0x81000001,
    ADDR_ID_CARD_FACE = 0x81000002,
    ADDR_ID_TAB_STRIP = 0x81000004,
    ADDR_ID_LINK_PANE = 0x81000005,
    ADDR_ID_PAGE_TAB = 0x81000400,  // + the selector of the tab's page
};

// Messages of the card view.
enum : UINT {
    ADDR_MSG_PAGE_TAB_CHOSEN = 6637,  // wParam the chosen tab's object id
};

#define ADDR_CARD_COLOUR RGB(192, 192, 192)
#define ADDR_TAB_BAND_COLOUR RGB(255, 255, 208)
#define ADDR_TAB_PAGER_WIDTH 30

// ---- Names and headwords: plain text rules

struct AddrNameParts {
    const char* last;
    const char* title;
    const char* first;
    const char* middle;
    const char* suffix;
};
// The one-line name: "Last, Title First Middle, Suffix", or with byFirstName
// "Title First Middle Last, Suffix". Leading blanks of each part are skipped.
void AddrComposeName(const AddrNameParts* parts, BOOL byFirstName, char* out, int size);
// Whether a suffix is joined with a comma: not when it is empty, begins with a digit or is
// a Roman numeral from I to IX, in any case.
BOOL AddrSuffixNeedsComma(const char* suffix);
// An index key as a headword: without its leading letter, cut at the first tab.
void AddrIndexKeyText(const char* key, char* out, int size);

// ---- Page measuring

// Page size and card height of a view mode for a page of the given height (less the edge
// tab line) and a measured card of height t; page size is at least 1 in every mode.
struct AddrCardMeasure {
    int pageSize;
    int cardHeight;
};
AddrCardMeasure AddrMeasureForMode(int viewMode, int pageHeight, int extra, int cardTotal, long listPageSize);

// ---- Page tabs

// Which pages an entry's card offers: 0 always; 1 and 2 unless a group; 3..6 when pages 0 and
// the page are in use. flags are the "Visible Tabs" of pages 0..6 (none = all clear).
BOOL AddrPageTabInUse(int selector, BOOL group, const short* visibleTabs, int flagCount);
// Where the tabs of a strip go: widths of the tabs in use, in selector order; x positions
// from left. overflow is set when they end right of the strip; the strip then keeps
// ADDR_TAB_PAGER_WIDTH pixels for its scroll arrows.
struct AddrTabStripLayout {
    int left[7];       // one per tab, at most the seven pages
    int count;
    int tabsRight;     // right edge of the tabs' container
    BOOL overflow;
    int range;         // scroll range: the width of all tabs but the last
};
void AddrLayoutTabStrip(const int* widths, int count, int left, int right, AddrTabStripLayout* out);

// The record of one page tab object.
struct AddrPageTabRecord {
    AddrViewState* view;
    WORD displayed;    // the card's displayed page, the same in every tab of a card
    int selector;      // the tab's own page
    int x;
    int width;
    int height;
    char* label;       // a local copy
};
// The scroll record of a tab strip.
struct AddrTabScroll {
    PumpObject* control;
    int firstVisible;
    int count;
    int* widths;       // a local copy
};

// ---- Card view

BOOL AddrMeasureCardLayout(HWND window, AddrViewState* view);
BOOL AddrBuildCardPage(HWND window, PumpObject* page, SectionInstance* section, int position, int side);
PumpObject* AddrCreateCard(HWND window, BackRecord record, long position, AddrViewState* view, PumpObject* page,
                           const RECT* pageRect, int top, BOOL useStoredPage);
WORD AddrDisplayedPage(AddrViewState* view, BackRecord record, BOOL useStoredPage);
BOOL AddrBuildPageTabs(HWND window, PumpObject* card, AddrViewState* view, BackRecord record, int top, int left,
                       int right, BOOL useStoredPage, int* startOut, int* endOut);
BOOL AddrSwitchCardPage(HWND window, PumpObject* tab, AddrPageTabRecord* record, int selector);
int AddrOnPageTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
PumpObject* AddrFindPageTab(HWND window, PumpObject* inside, int selector);
PumpObject* AddrFindCard(PumpObject* object);
BOOL AddrPaintHeadword(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintPageTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintCardFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrScrollPageTabs(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreePageTabScroll(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreePageTab(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrMeasureTabText(HWND window, const char* text);
// The page tab painting on any device context: the tab's rectangle, its label, whether it is
// the displayed page; the fonts and brushes from the book window.
BOOL AddrDrawPageTab(HWND window, HDC dc, const RECT* rect, const char* label, BOOL displayed);

// ---- Card layout templates

// The layout of an entry for the view mode and its displayed page, set as the view's card
// layout; 0 (error raised) for an entry in use elsewhere or a bad page or mode.
BOOL AddrSelectCardLayout(BackRecord record, AddrViewState* view, BOOL useStoredPage);
// The headword template of the view's sort order; none (error 1) for another order.
const ElementTemplate* AddrHeadwordTemplate(AddrViewState* view);
// The card frame: the strip of page tabs and the card face, whose children are set per card.
ElementTemplate* AddrCardFrameTemplate();
// Names of the layouts, for tests and the measuring pass.
enum AddrLayoutKind {
    ADDR_LAYOUT_BUSINESS_FULL, ADDR_LAYOUT_BUSINESS_MEDIUM, ADDR_LAYOUT_BUSINESS_SMALL, ADDR_LAYOUT_BUSINESS_LIST,
    ADDR_LAYOUT_HOME_FULL, ADDR_LAYOUT_HOME_MEDIUM, ADDR_LAYOUT_HOME_SMALL, ADDR_LAYOUT_HOME_LIST,
    ADDR_LAYOUT_NO_ADDRESS_FULL, ADDR_LAYOUT_NO_ADDRESS_SMALL, ADDR_LAYOUT_GROUP_FULL, ADDR_LAYOUT_GROUP_MEDIUM,
    ADDR_LAYOUT_GROUP_SMALL, ADDR_LAYOUT_GROUP_LIST, ADDR_LAYOUT_EMPTY, ADDR_LAYOUT_COUNT,
    ADDR_LAYOUT_NONE = -1
};
// The layout for a displayed page and a view mode (group entries aside); ADDR_LAYOUT_NONE
// for a page or mode outside the table.
AddrLayoutKind AddrLayoutFor(int displayed, int viewMode);
AddrLayoutKind AddrGroupLayoutFor(int viewMode);
const ElementTemplate* AddrLayoutRows(AddrLayoutKind kind);
// The headword row of a layout's header, which each card build sets.
void AddrSetHeaderHeadword(const ElementTemplate* headword);

// ---- Card elements

// The headword of a page whose opening entry gives none: its letter tab's text (under the
// category order, the tab "#" shows the text of an entry without categories).
#include <string>
std::string AddrHeadwordFallback(AddrViewState* view, const char* tabText);
// The letter tab a page files under: the tab the page map stopped at, or the last letter tab
// when that one has no letter (a header page) or there is none.
struct AddrTabNode;
AddrTabNode* AddrPageLetterTab(AddrTabNode* header, AddrTabNode* pageTab);
// The headword of a page whose first index position is `first` and whose letter tab has the
// given ordinal + 1 (0: none): the text of the entry that opens the page, else the letter.
std::string AddrPageHeadword(AddrViewState* view, long first, int letterOrdinal);
// A group entry of an Address table.
BOOL AddrIsGroupEntry(BackRecord record);
// Binds the card view's object types and their events on a book window: bases, creation
// of the address block, text list and custom fields, page tab clicks and the releases.
BOOL AddrRegisterCardTypes(HWND window);

// ---- the web page pane (type 1139)

// The address of the entry's attached web page (its web link of kind 0x200000); empty
// without one.
std::string AddrAttachedWebAddress(BackRecord entry);
// A pane over the area showing the address in the view's browser container, made on first
// use; none when the container cannot be made (the page goes without a pane).
PumpObject* AddrCreateWebPane(HWND window, PumpObject* parent, const RECT& area, AddrViewState* view,
                              const char* url);
BOOL AddrPaintWebPane(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrWebPaneDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Hides the container and forgets the pane's page, the show-web-page flag and the spread;
// the spread's page (0 none).
int AddrHideWebPane(AddrViewState* view);
// Before a save or a refresh after a change: hides the pane and, when a web page spread or
// the flag was set, counts the pages again and turns back to the spread's page (or shows the
// section again). FALSE on failure.
BOOL AddrCloseWebPane(HWND window, AddrViewState* view);
// Frees the holder and its container with the view state.
void AddrFreeWebPane(AddrViewState* view);
class CTesIEContainer;
CTesIEContainer* AddrWebPaneContainer(const AddrViewState* view);

// ---- focus moves (13678) of cards and list items

// The object a move of the kind (0 to 14) from an object of a card reaches: the object itself
// where the move stays, none for no change; none with error 1 for another kind or an object
// on no page. In the one-card view a move across the spine aims 20 units higher.
PumpObject* AddrCardFocusTarget(HWND window, PumpObject* object, int kind, POINT pt);
int AddrCardNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// A list item: the item before or after it in its group (13678; error 86 past kind 14), the
// focus on a click (13709), and its list scrolled to show it once focused (13680, the event's
// result moved by the distance scrolled).
int AddrListItemNavigate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrListItemClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrListItemFocused(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// The record of a card element: the view that built it (the card carries it in keyData).
AddrViewState* AddrElementView(const struct PumpObjectAttributes* attr);
// Item number a per-page row shows: telephone and extension slot k take pair k of the page's
// visible-fields string, e-mail 4 + k, web address 6 + k; -1 when the page has none.
int AddrSlotItem(const char* visibleFields, int field, int slot);
// The visible-fields string of an entry's page, its default when the item is empty; none
// for page 6.
const char* AddrPageVisibleFields(BackRecord record, int page);
// The page (0..6) an element's card shows.
int AddrElementPage(const struct PumpObjectAttributes* attr);

// One row of an address block built from a format text.
struct AddrBlockRow {
    int code;       // 1..12 a field; 0 a fixed piece
    char text[4];   // the fixed piece: "", " ", ","
    BOOL lineBreak;
    BOOL blankLine;
    BOOL hidden;
    BOOL lineStart; // a field that starts its line
};
// Turns a format text into the block's rows; hasValue tells whether code d has a value on
// the card, suffixComma whether the card's suffix takes a comma. Answers the row count
// (at most max).
typedef BOOL (*AddrCodeHasValue)(int code, void* user);
int AddrParseFormat(const char* format, AddrCodeHasValue hasValue, void* user, BOOL suffixComma, AddrBlockRow* rows,
                    int max);

BOOL AddrPaintPageValue(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintFieldLabel(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintNameLine(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListNameLine(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintIndexKey(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListPhone(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListPhoneHome(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListExtension(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintExtensionMark(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintListItem(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrUseLargeFont(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrUseSmallFont(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrSlotHasValue(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrFieldIsSet(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrDateIsSet(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrCompanyShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrLinkMarkerShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrIconShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrAlwaysShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrNeverShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrPageTabsShown(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
// Pane heights, asked by an overflow area before it fills: to the bottom of the card being
// built; a group's pane outside view modes 2 and 3 takes half of that when it has members.
int AddrPaneToCardBottom(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
int AddrGroupPaneHeight(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
// The picture of an action button: by its row's field, else the attached-page value word,
// else the kind of table its record lies in (a web link, a file link, any entry).
UINT AddrActionButtonPicture(int field, uintptr_t value, DWORD recordTableType);
BOOL AddrPaintActionButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrOnActionButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintCategoryIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// Draws or measures a card element's text by the element painters' common rule.
BOOL AddrPaintElementText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, const char* text);
// A member's line: "LastName" and "FirstName" through string 1825, else the one that is
// set, else its company, else "".
std::string AddrMemberName(BackRecord member);
BOOL AddrPaintMemberName(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL AddrPaintMemberText(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBuildGroupMembers(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreeGroupMembers(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBuildAddressBlock(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBuildTextList(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrBuildCustomFields(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int AddrFreeElementRows(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
