// Services of the Address section: its record's fields, the view state each section keeps,
// its options, its letter tabs and paging, and what the book window and the other sections
// call of it.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "rovuvo.h"

struct SectionClass;
struct SectionInstance;
struct PumpMsg;
struct PumpObject;
struct ElementTemplate;

// ---- The address record

// Field ids of the Address table (fields below 7 are the common entry fields).
enum AddrField : int {
    ADDR_F_ID = 0,
    ADDR_F_CONFIDENTIAL = 1,
    ADDR_F_CATEGORIES = 3,
    ADDR_F_CURRENT_ADDRESS = 7,   // selector; -1 marks a tab record
    ADDR_F_TAB_NAMES = 8,
    ADDR_F_VISIBLE_TABS = 9,      // seven 16-bit flags, one per page 0..6
    ADDR_F_VISIBLE_FIELDS = 10,   // one fourteen-digit string per address page 0..5
    ADDR_F_VISIBLE_CUSTOM = 11,
    ADDR_F_TRACK_ACTIVITIES = 12,
    ADDR_F_IS_GROUP = 13,
    ADDR_F_GROUP_MEMBERS = 14,
    ADDR_F_TRACK_MEMBERS = 15,
    ADDR_F_TITLE = 16,
    ADDR_F_FIRST_NAME = 17,
    ADDR_F_MIDDLE_NAME = 18,
    ADDR_F_LAST_NAME = 19,
    ADDR_F_SUFFIX = 20,
    ADDR_F_KANA_NAME = 21,
    ADDR_F_POSITION = 22,
    ADDR_F_COMPANY = 23,
    ADDR_F_KANA_COMPANY = 24,
    ADDR_F_DEPARTMENT = 25,
    ADDR_F_KANA_DEPARTMENT = 26,
    ADDR_F_ASSISTANT = 27,
    ADDR_F_ADDRESS = 28,
    ADDR_F_CITY = 29,
    ADDR_F_STATE = 30,
    ADDR_F_ZIP = 31,
    ADDR_F_COUNTRY = 32,
    ADDR_F_PHONE = 33,
    ADDR_F_EXTN = 34,
    ADDR_F_EMAIL = 35,
    ADDR_F_SCHEDULING_EMAIL = 36,
    ADDR_F_URL = 37,
    ADDR_F_FREETIME_URL = 38,
    ADDR_F_NOTES = 39,
    ADDR_F_MAIL_MERGE_NAME = 40,
    ADDR_F_BIRTHDAY = 41,
    ADDR_F_ANNIVERSARY = 42,
    ADDR_F_SPOUSE = 43,
    ADDR_F_CHILDREN = 44,
    ADDR_F_BUDDY_NAME = 45,
    ADDR_F_CUSTOM_FIRST = 46,     // custom field n (1..20) is field 45 + n
    ADDR_F_CUSTOM_LAST = 65,
    ADDR_F_SPARE_INDEX_DATA = 66,
    ADDR_F_LAST_NAME_INDEX = 67,
    ADDR_F_COMPANY_INDEX = 68,
    ADDR_F_SPARE_INDEX = 69,
    ADDR_F_CATEGORY_INDEX = 70,
    ADDR_F_FIRST_NAME_INDEX = 71,
    ADDR_F_EMAIL_INDEX = 72,
    ADDR_F_SORT_COMPANY = 73,
    ADDR_F_SORT_DEPARTMENT = 74,
    ADDR_F_SORT_KANA_COMPANY = 75,
    ADDR_F_SORT_KANA_DEPARTMENT = 76,
};

#define ADDR_TABLE_TYPE      1024
#define ADDR_STRING_BLOCK    40400  // section kind and first string id the table is bound to
#define ADDR_PAGE_COUNT      7      // pages 0..6 of an entry; 6 is the general page
#define ADDR_ADDRESS_PAGES   6
#define ADDR_PHONE_SLOTS     20
#define ADDR_EMAIL_SLOTS     6
#define ADDR_URL_SLOTS       6
#define ADDR_CUSTOM_FIELDS   20
#define ADDR_FIELD_LABELS    27
#define ADDR_TAB_MARK        ((short)-1)

// The current-address selector and the page it names.
enum AddrSelector : int {
    ADDR_SEL_PAGE0 = 0,
    ADDR_SEL_PAGE1 = 1,
    ADDR_SEL_GENERAL = 2,   // page 6: no address
    ADDR_SEL_PAGE2 = 3,
    ADDR_SEL_PAGE3 = 4,
    ADDR_SEL_PAGE4 = 5,
    ADDR_SEL_PAGE5 = 6,
};
// The page a selector names (any unknown value names page 0).
int AddrSelectorPage(int selector);
// The selector of a page 0..6.
int AddrPageSelector(int page);
// Whether a selector may be the entry's current address: 0 always; 1 and 2 unless the entry
// is a group; 3..6 only when pages 0 and the selected one are in use.
BOOL AddrSelectorValid(BackRecord record, int selector);
// Pages 0, 2, 3 are business pages, 1, 4, 5 home pages.
BOOL AddrIsBusinessPage(int page);
// The built-in visible-field string of an address page (none for page 6).
const char* AddrDefaultVisibleFields(int page);
// Item number of the field that layout line k shows on the page (pairs of "Visible Fields"):
// phone and extension lines 0..3, e-mail lines 0..1, the web-address line 0. -1 when the
// field has no visible-field pairs, the page has none or the pair is out of its slots.
int AddrVisibleSlot(BackRecord record, int page, int field, int line);
// Whether the page's "Visible Tabs" flag is set.
BOOL AddrPageInUse(BackRecord record, int page);
// Whether the record is a tab record.
BOOL AddrIsTabRecord(BackRecord record);
// Whether the entry is an address group ("Is A Group" 1).
BOOL AddrIsGroup(BackRecord record);
// The company shown for an entry: item 0, else item 2 or 3 of the pages in use. Empty when none.
void AddrEntryCompany(BackRecord record, char* out, int size);
// An entry that comes from outside the entry dialog: pages 0, 1, 6 in use and a selector
// of 0 unless it was 0 or 1.
BOOL AddrNormalizePages(BackRecord record);
// The tab records of an empty table: a header and one per alphabet character, linked in
// order; written in one table update that is rolled back when any step fails.
BOOL AddrWriteTabRecords(BackTable table, const char* alphabet);

// ---- Letter tabs

// One tab of a letter-tab list (a zero-filled local block).
struct AddrTabNode {
    AddrTabNode* prev;
    AddrTabNode* next;
    BackRecord tabRecord;   // one reference held by the node
    char text[4];           // at most 3 characters; empty for the header tab
    long position;          // the tab record's position in the list's index (1-based)
    long count;             // entries filed under the tab
    long pages;             // book pages the tab takes
    int ordinal;            // 0 for the header
    // Header node only: the index's total count (tab records included) and the stale mark.
    long total;
    BOOL stale;
};

#define ADDR_TAB_SLOTS 6
// Slot of an index key field: 67 0, 68 1, 70 (and 3) 2, 69 3, 71 4, 72 5; -1 (error 1 raised)
// for any other field.
int AddrTabSlot(int indexField);
// Index key field of a slot.
int AddrSlotIndex(int slot);

// ---- Options and view state

// The settings of an "Address Options" record, as the view state keeps them.
struct AddrOptions {
    int viewMode;          // field 4 "ViewBy": 0..5, 5 = the column list view
    int sortOrder;         // field 5 "Heading": 0 last name .. 5 custom field
    int customSortField;   // field 6 "Display"
    int addressShown;      // field 7 "Color": 0 business, 1 home, 2 each entry's own
    int tabPageMode;       // field 8 "Headings": 0..3
    int showTabs;          // field 9
    int showIndexLine;     // field 10
    int showConfidential;  // field 11
    int turnAfterEdit;     // field 12
    int trackActivities;   // field 16
};

// Fields of an "Address Options" record.
enum AddrOptionField : int {
    ADDR_OPT_SECTION_ID = 3,
    ADDR_OPT_VIEW_BY = 4,
    ADDR_OPT_HEADING = 5,
    ADDR_OPT_DISPLAY = 6,
    ADDR_OPT_COLOR = 7,
    ADDR_OPT_HEADINGS = 8,
    ADDR_OPT_SHOW_TABS = 9,
    ADDR_OPT_SHOW_INDEX_LINE = 10,
    ADDR_OPT_SHOW_CONFIDENTIAL = 11,
    ADDR_OPT_TURN_AFTER_EDIT = 12,
    ADDR_OPT_FIELD_LABELS = 13,
    ADDR_OPT_IS_TELEPHONE = 14,
    ADDR_OPT_CUSTOM_LABELS = 15,
    ADDR_OPT_TRACK_ACTIVITIES = 16,
    ADDR_OPT_LIST_VIEW_NAME = 17,
};
#define ADDR_OPTIONS_TABLE "Address Options"

// The built-in options of a section without a record.
void AddrDefaultOptions(AddrOptions* options);
// Index key field of a sort order (0 -> 67, 1 -> 71, 2 -> 68, 3 -> 70, 4 -> 72, 5 -> 69);
// 0 with error 1 raised for any other order.
int AddrSortIndexField(int sortOrder);
// The field-label index naming a custom sort field; -1 when the field is not a choice.
int AddrCustomSortLabel(int field);

// One of the seven default page names, measured in the book's stock font 49.
struct AddrPageLabel {
    int page;              // 0..6, indexed like the selector
    char text[64];
    int width;             // text width + 8
    int height;            // text height + 2
};

// An embedded browser pane's holder; built by the web page pane.
struct AddrWebPane;
// The column list view object; built by the column list view.
struct AddrListView;

// One per Address section instance, in its sectionData (zero-filled at creation).
struct AddrViewState {
    SectionInstance* owner;
    int pageSize;                              // entries per page; 0 = not measured yet
    AddrTabNode* tabLists[ADDR_TAB_SLOTS];     // slot order of AddrTabSlot; null = not built
    int tabRecordCount;                        // tab records seen when the lists were built
    int sortIndex;                             // key field of the sort order's index
    AddrOptions options;
    HGLOBAL fieldLabels;                       // packed zero-terminated lists, locked for life
    HGLOBAL phoneLabels;
    HGLOBAL emailLabels;
    HGLOBAL urlLabels;
    HGLOBAL customLabels;
    char* listViewName;                        // a local copy; null = none
    AddrPageLabel pageLabels[ADDR_PAGE_COUNT];
    int pageLabelsWidth;                       // sum of the widths
    int pageLabelsHeight;                      // greatest height
    int lastLeftPage;                          // -1 when none
    int lastRightPage;
    char alphabet[64];                         // the letter tabs
    int nameIndex;                             // 67
    int companyIndex;                          // 68
    void* dialogSaveCallback;                  // the entry dialog's name-page save
    int linkPaneSort;                          // 2
    int listPageFlags[2];
    int pageModes[6];                          // book page mode last set per view mode
    AddrListView* listView;
    AddrWebPane* webPane;
    long spreadPosition;                       // inserted web page spread: entry position Q
    int spreadPage;                            // and page P (0 = none)
    BOOL showWebPage;
    int webPaneHeight;                         // the web page pane's height; 0 = its page's
    BOOL upkeepSuspended;                      // an import runs: tab counts are not kept
    BOOL readOnlyOptions;                      // set when the options table refused a write
    // The field-label dialog's lists until the entry dialog that ran it saves (they become
    // current) or closes (they go); null = none.
    HGLOBAL pendingFieldLabels;
    HGLOBAL pendingCustomLabels;
    // The card view's (measured and chosen per card).
    const ElementTemplate* cardLayout;         // the layout of the card being built
    int cardHeight;                            // one card, in pixels
    int cardTop;                               // top of the card being built
    HMENU viewMenu;                            // the view menu and its seven page commands,
    UINT pageCommands[ADDR_PAGE_COUNT];        // in selector order
    // The sort bar under each page (0 left, 1 right): view button, list view, sort button and
    // the rest of the bar; null = not made.
    PumpObject* sortBars[2][4];
};

// The view state of an Address section instance; null for another kind or before 5454.
AddrViewState* AddrGetViewState(SectionInstance* section);
// Item n of a packed list of zero-terminated texts ended by an empty text; "" past the end.
const char* AddrLabelNth(HGLOBAL list, int n);

// Reads the section's options record into the view state, or the defaults when there is none,
// creating the table "Address Options" when the book lacks it; then sets the index upkeep.
BOOL AddrLoadViewOptions(AddrViewState* view);
// Of the six address indexes only the sort order's stays current.
void AddrApplyIndexUpkeep(AddrViewState* view);
// Writes the view state's options into the section's record; true when written or when
// the table is read-only.
BOOL AddrWriteViewOptions(HWND window, AddrViewState* view);
// Resets the cached page size when a setting that changes the page layout differs from the
// stored record (none: the built-in values).
BOOL AddrOptionsLayoutChanged(BackRecord stored, AddrViewState* view);
// Names and checks item 3065 of the sort menu for the custom sort field.
BOOL AddrSetCustomSortMenuText(HWND window, HMENU sortMenu, AddrViewState* view);
// Under sort order 5, defines the "Spare Index" again with the entry tie-breaks.
BOOL AddrEnsureSpareIndex(AddrViewState* view);

// Tab lists of the view (see the letter-tab and paging file).
BOOL AddrBuildTabLists(AddrViewState* view);
void AddrMarkTabListsStale(AddrViewState* view);
void AddrFreeTabLists(AddrViewState* view);
// The tab a text files under in the current sort index's list; prefix compares the text
// over the tab text's length. Null with an error when there is no list or no tab.
AddrTabNode* AddrFindTab(AddrViewState* view, const char* text, BOOL prefix);
// Takes the old values of an index key off its list and adds the new ones (single texts, or
// packed lists when list is set; null = none).
BOOL AddrUpdateTabCounts(AddrViewState* view, int slot, const char* oldValues, const char* newValues, BOOL list);

// Paging, plain arithmetic over a tab list (pageSize >= 1).
struct AddrPaging {
    int pageSize;
    int viewMode;
    int tabPageMode;
    long spreadPosition;   // inserted spread: entry position Q
    int spreadPage;        // and page P; 0 = no spread
    int pageCount;         // the instance's page count, for position -> page
};
// Computes each node's pages and answers the section's page count (even, at least 2).
int AddrPageCount(AddrTabNode* header, const AddrPaging* paging);
// Index position of the first entry of page p (pages from 1); -1 with error 1 for a bad mode.
long AddrPageToPosition(AddrTabNode* header, const AddrPaging* paging, int page, AddrTabNode** tabOut);
// Page (from 0) of the entry at index position x; isTab when that record is a tab record.
int AddrPositionToPage(AddrTabNode* header, const AddrPaging* paging, long position, BOOL isTab);
// The page size is at least 1 in every view mode.
int AddrEffectivePageSize(const AddrViewState* view);
// Section page count through the view's lists (rebuilding them when stale); stores it in
// the instance.
int AddrComputePageCount(AddrViewState* view);
// The sort order's list, built or recounted when needed (the other lists are left alone),
// with its tabs' pages and the instance's page count computed again; null on failure.
AddrTabNode* AddrCurrentTabList(AddrViewState* view);
// Page of a stored entry in the sort index.
int AddrEntryPage(AddrViewState* view, BackRecord record);
// The contact a typed text reaches in an index (67 to 72): the first whose compared text
// begins with the text under the same letter tab, else the first record of that tab; the
// position of the record answered when positionOut is given. None (0) when the text has no
// letter tab or the store failed.
BackRecord AddrFindByTypedText(HWND window, SectionInstance* section, const char* text, int index, long* positionOut);
// Go To (5486: the name list of the dialog; 5487: go to a chosen row or a typed text, also
// for type-ahead).
int AddrOnJumpSetup(PumpMsg* msg, uintptr_t* data);
int AddrOnJump(PumpMsg* msg, uintptr_t* data);

// ---- Derived fields and saving

// Recomputes the sort copies and the six index keys of an entry, each written only when it
// changed, and keeps the tab counts current.
BOOL AddrComputeDerivedFields(AddrViewState* view, BackRecord record);

// ---- Start and section handlers

// Creates the view state of an Address instance (message 5454 does it for the book); null
// when the book's language cannot be shown (message 52081) or a step failed.
AddrViewState* AddrCreateViewState(HWND window, SectionInstance* section);
void AddrFreeViewState(AddrViewState* view);
// The ANSI code page the language check reads; tests put their own in. Returns the previous.
typedef UINT (*AddrCodePageProc)(void);
AddrCodePageProc AddrSetCodePageSource(AddrCodePageProc source);

// The card view: measures page size and card height when the page size is 0; fills one
// page (side 0 left, 1 right) with the cards from the page position.
BOOL AddrMeasureCardLayout(HWND window, AddrViewState* view);
BOOL AddrBuildCardPage(HWND window, PumpObject* page, SectionInstance* section, int position, int side);
// The entry dialog's handler of message 5439 (the section binds it).
int AddrEntryDialogOpen(PumpMsg* msg, uintptr_t* data);

// Start function of the Address section kind.
BOOL AddrRegisterSection(HWND window, SectionClass* record);
// Message 5333 for an Address section instance.
int AddrStartSection(PumpMsg* msg, uintptr_t* data);

// The record is an Address entry of the alternative card layout.
BOOL AddrUsesAltLayout(INT_PTR record);
// The two Address sections have the same name fields.
BOOL AddrIsSameEntryName(SectionInstance* view, SectionInstance* target);
// The member links (kind 0x40000) of an Address entry: true when every one leads to an entry
// that opens in a book of the window's store session, or when there is none (*state starts
// at 2 and takes the session directory's answer for each member found); and the removal of
// the links that do not, from a group's copy taken to another section or from an entry
// about to be deleted. False with the error pending when the store fails.
BOOL AddrCountGroupLinks(HWND window, BackRecord group, int* state);
BOOL AddrRemoveGroupLinks(HWND window, BackRecord entry);
// Puts the company of the contact's current address page into a dialling dialog's control.
void AddrSetCompanyText(HWND window, BackRecord record);
// The question asked when a group's members cannot go with it.
#define IDS_ADDR_GROUP_LINKS_STAY 53632
// What a caller gives the contact-not-found dialog (zero what it does not want back).
#define ADDR_NOT_FOUND_PART_SIZE 256
struct AddrNotFoundRequest {
    BackDirCache cache;           // checks that a section's table can be reached
    DWORD* sectionOut;            // the chosen section's id, when a contact was created
    BYTE* keyOut;                 // the new entry's 8-byte identifier
    int* created;                 // 1 when a contact was created (cleared when the dialog opens)
    int phoneMode;                // the sixth part is a phone number, else an e-mail address
    char* parts[7];               // title, first, middle, last, suffix, e-mail, phone: the final
                                  // parts (ADDR_NOT_FOUND_PART_SIZE each); in phone mode the
                                  // phone given is shown from the start
    void* callbackData;
};
// The completion callback of a modeless dialog: (dialog, 0 and the new entry's name), then
// (dialog, 1, "").
typedef void (*AddrNotFoundCallback)(HWND dialog, int code, const char* name, void* data);
// The dialog for a typed name no contact has: it splits the name, lets the user correct it,
// choose the section and business or home, and creates the contact. Modal with mode 1 (the
// request's outputs tell what happened); modeless otherwise, ending through the callback.
BOOL AddrContactNotFoundDialog(HWND window, int mode, void* callback, void* request, const char* typed);

struct PumpObject;
struct PumpObjectAttributes;
// Makes an address card's link pane again after the entry's links changed.
BOOL AddrRebuildLinkIcon(HWND window, PumpObject* card, struct PumpObjectAttributes* attr);

// After an entry with links was saved: lays the Address pane out again when an Address
// section is shown on the right page. 0 on failure.
BOOL AddrRefreshLinkPane(HWND window, INT_PTR entry);

// ---- Services of the entry dialog's neighbours

struct AddrEntryDialog;
// The group dialog for a 5439 request whose record is an address group.
int AddrGroupDialogOpen(PumpMsg* msg, uintptr_t* data);
// The similar-address lookup of the entry dialog's company; 1 when it ran or was not needed.
int AddrSimilarAddressLookup(HWND dialog, AddrEntryDialog* state);
