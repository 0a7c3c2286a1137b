// What the Web addresses section's files share: the record's fields, the section's state,
// its letter-tab lists and card tab labels, and the services each file gives the others.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "pump.h"
#include "rovuvo.h"

struct SectionInstance;
struct SectionClass;

enum {
    URL_TABLE_TYPE = 2304,
    URL_OPTIONS_TYPE = 2305,
    URL_STRING_BLOCK = 40700,  // the table's field strings
};

// Fields of a web-address record.
enum {
    URL_F_ID = 0,
    URL_F_DATE = 2,  // the store's own date of the record
    URL_F_CATEGORIES = 3,
    URL_F_CURRENT_TAB = 7,  // card tab page 0 to 3; -1 marks a letter-tab divider
    URL_F_NEED_LOGIN = 8,
    URL_F_NEED_OTHER = 9,
    URL_F_PREFILL = 10,
    URL_F_ACCOUNT = 11,
    URL_F_TITLE = 12,
    URL_F_PASSWORD = 13,
    URL_F_ADDRESS = 14,
    URL_F_NOTE = 15,
    URL_F_CONTACT_NAME = 17,
    URL_F_CATEGORY_INDEX = 42,
    URL_F_TITLE_INDEX = 43,
    URL_F_ADDRESS_INDEX = 44,
};

// Object types and ids of the cards.
enum : UINT {
    URL_TYPE_CARD_TAB = 2404,
    URL_TYPE_CARD = 2405,
    URL_TYPE_CARD_PART = 2406,
    URL_TYPE_CARD_FIELD = 2407,
    URL_ID_TAB_STRIP = 0x81000001,
    URL_ID_CARD_BODY = 0x81000002,
    URL_ID_TAB_AREA = 0x81000004,
    URL_ID_CARD_TAB = 0x81000900,  // plus the tab kind
};

enum { URL_VIEW_ONE_CARD = 0, URL_VIEW_CARDS = 1, URL_VIEW_LIST = 2 };
enum { URL_TAB_LISTS = 3, URL_CARD_TAB_KINDS = 4 };

// Strings of the section.
enum {
    IDS_URL_CZECH_CODE_PAGE = 52081,  // a Czech book on a system without the Central European code page
    IDS_URL_ALPHABET_COUNT = 1820,    // count n; 1821..1820+n: "languages|alphabet"
    IDS_URL_CARD_TAB_FIRST = 52500,   // the four card tab labels
    IDS_URL_NO_CATEGORY = 1511,
};

// One letter tab: a divider record of the index and the real records after it.
struct UrlTabNode {
    UrlTabNode* prev;
    UrlTabNode* next;
    BackRecord divider;  // held open while the node lives
    char letter[4];      // the divider's key; the header's is empty
    long position;       // the divider's 1-based index position
    long count;          // real records under the tab
    long pages;          // pages the tab takes under the paging mode
    long total;          // head only: records of the index, dividers included
    int16_t ordinal;     // 0 for the header
    BOOL dirty;          // head only: counts may be stale
};

// One card tab label, measured once per state.
struct UrlCardTabNode {
    UrlCardTabNode* prev;
    UrlCardTabNode* next;
    int kind;  // 0 to 3
    char* label;
    HGDIOBJ handles[2];
    int width;   // label width + 8
    int height;  // label height + 2
};

struct UrlOptions {
    int16_t viewMode;
    int16_t sort;
    int16_t display;
    int16_t foregroundTab;
    int16_t paging;  // tab paging mode 0 to 3
    int16_t defaultType;
    int16_t accountSecurity;
    BOOL showTabs;
    BOOL showIndexLine;
    BOOL showConfidentialIcon;
    BOOL setAcctConfidential;
    BOOL turnAfterEdit;
    BOOL autoFill;
    char* listViewName;  // owned, or none
};

typedef BOOL (*UrlTextTransferProc)(HWND window, void* state, BackRecord record);

struct UrlSectionState {
    SectionInstance* owner;
    PumpObject* leftObjects[5];
    PumpObject* rightObjects[5];
    const void* cardTemplate;
    void* cardMenu;
    UrlTabNode* tabLists[URL_TAB_LISTS];  // indexes 42, 43, 44
    UrlCardTabNode* cardTabs;
    int tabCount;
    int cardsPerPage;  // 0 until measured
    int sortIndex;     // 42, 43 or 44
    int cardHeight;
    int cardTabStripWidth;
    int cardTabStripHeight;
    UrlOptions options;
    int leftPage;   // -1 none
    int rightPage;  // 0 none
    char* alphabet;
    UrlTextTransferProc textTransfer;
    DWORD flags;  // URL_STATE_IMPORTING
    int foldValues[3];
    BOOL listFlags[2];
    void* listView;
};

enum { URL_STATE_IMPORTING = 1 };

// ---- state (web_state.cpp)
UrlSectionState* UrlGetState(const SectionInstance* section);
// Index 42 gives 3, 43 gives 12, 44 gives 14, anything else itself.
int UrlIndexPrimaryField(int index);
// A letter-tab divider: field 7 present and -1.
BOOL UrlIsPlaceholder(BackRecord record);
BOOL UrlSetIndexFlags(SectionInstance* section, const UrlSectionState* state);
// The sort option's index: 0 title (43), 1 web address (44), 2 category (42); error 1 otherwise.
int UrlSortIndexOf(int sort);
BOOL UrlReadOptions(SectionInstance* section, UrlSectionState* state);
// Makes the section's state (5454's work); 0 with the error raised, or after message 52081.
BOOL UrlCreateSectionState(HWND window, SectionInstance* section);
void UrlFreeSectionState(SectionInstance* section);
// The alphabet of a language from the "languages|alphabet" entries of strings 1821...; the
// first entry's when none names the language. Empty with error 1 when the strings are missing.
BOOL UrlChooseAlphabet(const char* language, char* out, int size);
int UrlOnSectionCreated(PumpMsg* msg, uintptr_t* data);
int UrlOnSectionClosed(PumpMsg* msg, uintptr_t* data);
// Where the section reads the system's ANSI code page; tests put in their own.
typedef UINT (*UrlCodePageProc)(void);
UrlCodePageProc UrlSetCodePageSource(UrlCodePageProc source);

// ---- binder (web_binder.cpp)
int UrlSectionBinder(PumpMsg* msg, uintptr_t* data);

// ---- letter tabs and paging (web_tabs.cpp, web_paging.cpp)
int UrlTabSlot(int index);
BOOL UrlBuildTabs(BackTable table, UrlSectionState* state);
void UrlResetTabs(UrlSectionState* state);
void UrlInvalidateTabs(UrlSectionState* state);
// The list of the state's sort index, built when missing; none with the error raised.
UrlTabNode* UrlCurrentTabList(UrlSectionState* state);
BOOL UrlAdjustTabCounts(UrlSectionState* state, int index, const char* oldLetters, const char* newLetters,
                        BOOL several);
UrlTabNode* UrlFindTabForText(UrlSectionState* state, const char* text, BackRecord record, int indexArgument);
// Pages each tab takes under mode and cards per page, into the nodes; the total, not yet made
// even; -1 with error 1 for an unknown mode.
long UrlLayTabPages(UrlTabNode* head, int mode, int cardsPerPage);
long UrlPageOfPosition(UrlSectionState* state, long position, BOOL divider);
long UrlPageOfRecord(UrlSectionState* state, BackRecord record);
long UrlFirstPositionOfPage(UrlSectionState* state, long page);
BackRecord UrlFirstRecordOfPage(SectionInstance* section, UrlSectionState* state, long page);
UrlTabNode* UrlTabLookup(UrlSectionState* state, long page);
long UrlCountPages(HWND window, UrlSectionState* state);
BOOL UrlRefreshTabs(HWND window, UrlSectionState* state);
// Cards per page and card height from the page's measures; never fewer than one card, never a
// card lower than one line.
struct UrlPageMeasures {
    int usableHeight;    // content height less the edge tab reserve and 10
    int scratchHeight;   // height of a measured card (view mode 1)
    int listRowsThatFit; // view mode 2
    BOOL listOnePage;    // view mode 2: every card on one page
    long recordCount;    // view mode 2
    int lineHeight;      // one line of the card title font
};
BOOL UrlCardsPerPage(int viewMode, const UrlPageMeasures& m, int* cardsPerPage, int* cardHeight);
BOOL UrlMeasureLayout(HWND window, UrlSectionState* state);

// ---- cards (web_cards.cpp)
// Which card tabs a card shows: 0 for a card that is no account card, 1 for an account card,
// 2 and 3 in the cards-as-many-as-fit view.
BOOL UrlCardTabShown(const UrlSectionState* state, BackRecord record, int kind);
int16_t UrlGetCardTabPage(const UrlSectionState* state, BackRecord record, BOOL tabFlag);
// Sets the state's card template for the record's tab page and view mode.
BOOL UrlChooseCardTemplate(BackRecord record, UrlSectionState* state, BOOL tabFlag);
// The object itself or its nearest ancestor of the type, or none.
PumpObject* UrlFindAncestorOfType(HWND window, PumpObject* object, UINT type);
PumpObject* UrlAddCard(HWND window, BackRecord record, long position, UrlSectionState* state, PumpObject* content,
                       const RECT* contentRect, int top, BOOL tabFlag);
PumpObject* UrlFindCardTab(HWND window, PumpObject* object, int kind);
// Whether the card tab object is its card's page on show.
BOOL UrlCardTabIsCurrent(PumpObject* tab);
BOOL UrlShowCardPage(HWND window, PumpObject* object, int kind);
// One step of a card's tab strip under its scroller's arrows: forward, the first tab in sight
// goes out on the left; back, the tab before it comes in. The tabs' move and the scroller's
// new position; no move at either end.
struct UrlTabScrollStep {
    int dx;
    int position;
};
UrlTabScrollStep UrlStepCardTabs(const int* widths, int count, int* firstVisible, int position, BOOL forward);
BOOL UrlPaintCardTab(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL UrlPaintCardBody(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
BOOL UrlFillLightGrey(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// The heading of a card by the sort order: the title, the address without its scheme and
// first label, or the category the card at that index position is filed under.
std::string UrlCardHeadingText(const UrlSectionState* state, BackRecord record, long position);
// The account mark (bitmap 2830 for an account card, else 2829), the web mark (2805), the
// attached-page mark (2826) and the linked-entry mark (2831).
BOOL UrlPaintCardIcon(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// A card field clicked: the card's record becomes the selection; the web mark opens the
// address in the user's browser, the account mark opens the card's entry.
int UrlOnCardFieldActivated(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The card object types: base types, the tab click and the tab's data going with it.
BOOL UrlRegisterCardTypes(HWND window);

// ---- attached web page (web_entry_page.cpp)
// The entry's attached web page, opened (the caller releases it); 0 when it has none.
BackRecord UrlOpenAttachedPage(BackRecord entry);
// The address an entry's page mark opens: the attached page's "UrlName", else the web
// address of a web-address card; empty when there is neither.
std::string UrlEntryPageAddress(BackRecord entry);
// The contact a card shows: the first and last name of its linked Address entry, else its
// "Contact Name".
std::string UrlCardContactText(BackRecord record);

// ---- pages (web_pages.cpp)
// 5430: binds the page handlers while the section's pages are on show.
int UrlBindPage(PumpMsg* msg, uintptr_t* data);
// Fills a page (0-based) with the cards of its index positions.
BOOL UrlBuildPage(HWND window, PumpObject* content, SectionInstance* section, long page, BOOL right);

// ---- the bars along the top of the pages (web_panes.cpp)
enum : UINT { URL_VIEW_MENU_ID = 1000, URL_SORT_MENU_ID = 2010 };
// Which panes a side's bar holds.
struct UrlPanePlan {
    bool bar;       // the side shows a page of the section
    bool viewMenu;  // the buttons stand on the left page, or on the right one when the left is empty
    bool listPane;  // the list's view button, in the list view
    bool sortMenu;  // unless the book window hides sort buttons
    int stripFlags; // the menu strip across the rest: by which pages are empty
};
UrlPanePlan UrlPlanPanes(int side, bool leftEmpty, bool rightEmpty, int viewMode, BOOL hideSort);
// The labels of the view menu (3050 to 3052) and of the sort menu (3060 to 3062); empty with
// error 41 when a string is missing.
std::vector<std::string> UrlViewMenuLabels();
std::vector<std::string> UrlSortMenuLabels();
// Moves the marks of the bars' view and sort menus to the state's view and sort.
BOOL UrlMarkPaneMenus(HWND window, UrlSectionState* state);
int UrlLayoutLeftPanes(PumpMsg* msg, uintptr_t* data);   // 5532
int UrlLayoutRightPanes(PumpMsg* msg, uintptr_t* data);  // 5533
int UrlRemoveLeftPanes(PumpMsg* msg, uintptr_t* data);   // 5534
int UrlRemoveRightPanes(PumpMsg* msg, uintptr_t* data);  // 5535
int UrlOnPageLeft(PumpMsg* msg, uintptr_t* data);        // 5431: both bars go
int UrlOnPageFold(PumpMsg* msg, uintptr_t* data);        // 5540: the page mode kept per view

// ---- section protocol (web_commands.cpp)
int UrlObjectText(PumpMsg* msg, uintptr_t* data);
int UrlOnResize(PumpMsg* msg, uintptr_t* data);
int UrlOnSortChanged(PumpMsg* msg, uintptr_t* data);
int UrlImportBegin(PumpMsg* msg, uintptr_t* data);
int UrlImportRecord(PumpMsg* msg, uintptr_t* data);
int UrlImportEnd(PumpMsg* msg, uintptr_t* data);
int UrlDdeStep(PumpMsg* msg, uintptr_t* data);
int UrlIndexForField(PumpMsg* msg, uintptr_t* data);
int UrlArchiveKind(PumpMsg* msg, uintptr_t* data);
int UrlArchiveRecord(PumpMsg* msg, uintptr_t* data);

// ---- import and export (web_field_access.cpp)
// The program's one field access object of the kind, bound to the section.
class CImpFieldAccess* UrlGetFieldAccessObject(SectionInstance* section);
// 1: the password column reads empty (set per run from "AccountSecurity").
void UrlSetExportProtect(int16_t protect);
int UrlGetFieldAccess(PumpMsg* msg, uintptr_t* data);
int UrlExportBegin(PumpMsg* msg, uintptr_t* data);
// 5503 during an export run: the section's letter-tab dividers are left out.
int UrlExportFilter(PumpMsg* msg, uintptr_t* data);

// ---- print layout previews (web_preview.cpp)
// The picture of a layout type, selected or plain; picture 1 for a type the section lacks.
UINT UrlLayoutPreviewBitmap(int layoutType, BOOL selected);
int UrlLayoutPreview(PumpMsg* msg, uintptr_t* data);  // 6051

// ---- options and view commands (web_options.cpp)
// Commands 3050, 3051 (view) and 3060 to 3062 (sort) while the pages are on show.
int UrlOnViewCommand(PumpMsg* msg, uintptr_t* data);
void UrlViewCommandIds(const UINT** ids, int* count);

// ---- context menu (web_menu.cpp)
// 5491: the card-page submenu of an entry's context menu.
int UrlContextMenu(PumpMsg* msg, uintptr_t* data);
// Every selected web-address card on show turns to its page of the kind; FALSE at the first
// card that cannot.
BOOL UrlShowSelectedCardsPage(HWND window, int kind);

// ---- Find (web_find.cpp)
int UrlFindStep(PumpMsg* msg, uintptr_t* data);

// ---- turning to a card (web_goto.cpp)
int UrlShowEntry(PumpMsg* msg, uintptr_t* data);
int UrlGoToMode(PumpMsg* msg, uintptr_t* data);
int UrlGoToEntry(PumpMsg* msg, uintptr_t* data);
// The Go To list: a row per real card of the sort index, in its order.
long UrlGoToRowCount(UrlSectionState* state);
std::string UrlGoToRowText(SectionInstance* section, UrlSectionState* state, long row);
int UrlFillGoToList(PumpMsg* msg, uintptr_t* data);

// ---- sort keys and lookup (web_keys.cpp)
int UrlStripWebAddress(char* text);
BOOL UrlIsFlaggedRecord(BackRecord record);
int UrlResetCurrentTab(HWND window, BackRecord record);
int UrlSetCurrentTab(BackRecord record, int tab, BOOL store, BOOL secondPath);
int UrlRecordState(HWND window, UrlSectionState* state, BackRecord record, PumpObject* page);
BackRecord UrlGetLinkedContact(HWND window, BackRecord record);
// The card's keys 42, 43 and 44 from its categories, address, title and account, written with
// the tab counts moved when they change; true when any was written. Raises on failure.
BOOL UrlSetIndexKeys(UrlSectionState* state, BackRecord record);
BOOL UrlSetCategoryKeys(BackTable table, UrlSectionState* state, BackRecord record);
BOOL UrlSetWebAddressKey(UrlSectionState* state, BackRecord record);

// ---- address register, options writer and clipboard texts (url_register.cpp, url_options.cpp,
// url_list_clip.cpp)
// What the register knows of a card: its address, whether it needs a login (has account data)
// and whether its account is prefilled.
struct UrlRegisterCard {
    const char* address;  // none or empty: no address
    BOOL needLogin;
    BOOL prefill;
};
// The register's change for a card: the address whose value goes and the one that comes, none
// for no change.
struct UrlRegisterPlan {
    const char* removeAddress;
    const char* addAddress;
};
// From the stored card (none for a new card) and the card as it is typed; withDialog false
// re-registers the stored card as it stands.
UrlRegisterPlan UrlRegisterDecide(const UrlRegisterCard* stored, const UrlRegisterCard& typed, BOOL withDialog);
// Carries the plan out in the current user's register; the file name is the book's.
BOOL UrlRegisterApply(const UrlRegisterPlan& plan, const char* fileName);
// The register kept in step with a card: from the card dialog's controls when there is one,
// else from the stored record; 0 when a register key cannot be opened.
BOOL UrlRegisterUpdate(HWND dialog, BackRecord record, BackDirCache cache, BOOL newCard);
// A deleted card's address leaves the register; 1.
BOOL UrlRegisterRemove(BackRecord record);
// The register kept in step with an edit in the list: a new row from its account and the
// "AutoFill" option, an edited address or account against the card as the book held it.
BOOL UrlRegisterUpdateFromList(BackRecord record, const UrlSectionState* state, BackDirCache cache, BOOL newRecord,
                               int field);
// The address as the register names it: cut before its first '?'.
void UrlRegisterValueName(const char* address, char* out, int size);

// Writes the section's "Url Options" record from the state; the security flag writes account
// security too, asking for the book's password before turning it off. A read-only book keeps
// the change in memory, its indexes following the sort. 1 written or a read-only book, 0 failure.
BOOL UrlWriteOptions(HWND window, SectionInstance* section, BOOL withSecurity);
// 5438 for this section: runs "URLOPTIONS"; 2 when it ran.
int UrlOptionsDialog(PumpMsg* msg, uintptr_t* data);

// 5453: the entry's title, and its clipboard texts in the field lists of each variant.
int UrlRenderClipboard(PumpMsg* msg, uintptr_t* data);

// ---- the card dialog (url_dialog.cpp)
// 5439: opens a card's dialog, or a new card's, modal or not as the request asks.
int UrlOpenCard(PumpMsg* msg, uintptr_t* data);
// The open card dialog of a section, or none.
HWND UrlFindCardDialog(SectionInstance* section);
// Copies the card dialog's controls into its record with the sort keys; 0 when the card's tab
// page cannot be told.
BOOL UrlCardToRecord(HWND dialog, void* instance);
// Stores the card of the dialog: register, record, keys; 0 leaves the dialog open.
BOOL UrlSaveCard(HWND dialog, BOOL noUndo);
// The first card of the index whose key begins with the text, else the record the text's tab
// starts at (its divider); 0 when the text files under no tab, -1 on a store error. The
// position reached goes out. The caller releases the record.
BackRecord UrlFindRecordByChar(SectionInstance* section, const char* text, int index, long* outPosition);
// The same, after the index's tab list is made current; the category index takes the name
// shown for no category as the empty text. 0 for none or on failure.
BackRecord UrlFindByText(HWND window, SectionInstance* section, const char* text, int index);
// ---- the section's cards for the rest of the program (url_dialog_entries.cpp)
int UrlStoreChangedEntry(PumpMsg* msg, uintptr_t* data);  // 5474
int UrlDeleteEntry(PumpMsg* msg, uintptr_t* data);        // 5442; the request's repeatFlag: out of the register too
int UrlConvertEntryText(PumpMsg* msg, uintptr_t* data);   // 5510
int UrlCheckPastedEntry(PumpMsg* msg, uintptr_t* data);   // 5511
// ---- the labels dialog (url_fields_dialog.cpp)
// Renames the other (page 0) or custom (page 1) labels of the card dialog card; 1 when the
// dialog ran (OK or Cancel), 0 when it could not.
BOOL UrlLabelsDialog(HWND owner, HWND card, int page);
