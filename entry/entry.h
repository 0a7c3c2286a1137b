// Services of the entry subsystem that the book window's creation and its
// section instances call.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"
#include "rovuvo.h"
#include "util_base.h"

#include "framework/section_view.h"
#include "render/clipboard_formats.h"

// Registers the divider leaf kind (its class record and handlers); 0 fails the window's creation.
BOOL SectTabInitClass(HWND window);
// Handler of PUMP_MSG_PAGES_CHANGED registered per section instance: a divider shows its tab
// on the left edge once the book has turned past its section, else on the right.
int SectTabUpdateSides(PumpMsg* msg, uintptr_t* data);

struct AppData;
// Handler of 5490 on the page objects: the page's context menu.
int EntryPageMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The section's menu of the menu bar when no entry has the focus: the current section's entry
// items for a new record (ids from 7001, ended by 5373), its own items, flag and Links; 1 or 0.
BOOL EntryFillSectionMenu(HWND window);
// Refreshes the link markers of every page object that shows the record.
BOOL LinkUpdateEntryMarkers(HWND window, INT_PTR record);
// Joins two entries with a kind 1 link seen from both sides, with Undo. Store errors 83 and 84
// are recorded, not thrown: the caller reads UtilGetErrorCode. 1, or 0 on failure.
BOOL LinkEntries(HWND window, INT_PTR first, INT_PTR second);
// Follows links of a kind from the record to the last one (a repeat series' first or last
// entry). A link that leads to no record fails with error 1 and brokenText, whatever the
// store said. The caller closes what it gets (the record itself gets another reference);
// 0 on failure.
INT_PTR LinkFollowToEnd(INT_PTR from, DWORD kind, const char* brokenText);
// Removes the link of that kind between two records, with Undo. 1, or 0 on failure.
BOOL LinkBreak(HWND window, INT_PTR first, INT_PTR second, DWORD kind);
// Links every entry selected in the page object to the record with kind 1, in one table
// update and record lock (with Undo unless noUndo); nonzero on success.
BOOL LinkSelectionToEntry(HWND window, INT_PTR record, PumpObject* pageObject, BOOL noUndo);
// Drops the selection part an entry dialog was handed (EntryReleaseLinkSelection); answers 1.
int EntryReleaseTempRecord(HWND window, PumpObject* pageObject);
// Removes the selection part an entry dialog was handed when it goes (none: nothing); 1.
int EntryReleaseLinkSelection(HWND window, PumpSelectionPart* part);
// A new entry in the target section that its dialog links, when saved, to the entries selected
// now: the dialog opens (5439) with string 1709 around the one entry's description (string
// 1710 for several) and the selection handed over; the window goes on with an empty one.
// 1 done or nothing selected, 0 failure.
int EntryCreateLinkedEntry(HWND window, struct SectionInstance* target);

// How a list of links classifies one link.
enum LinkItemKind {
    LINK_ITEM_ENTRY = 0,
    LINK_ITEM_FILE = 1,
    LINK_ITEM_UNREADABLE = 6,
    LINK_ITEM_MISSING = 7,
    LINK_ITEM_WEB = 8,
    LINK_ITEM_ATTACHMENT = 9
};
// Follows a link to its entry, file, web page or attached file: 2 when followed, 0 on failure.
// The owner is the book window or one of its dialogs.
int LinkFollow(HWND owner, INT_PTR destination, INT_PTR link, int itemKind);
// Remembers the record of another book and posts 5387, whose handler opens that book and
// shows the record. 1, or 0 on failure.
BOOL LinkOpenInOtherFile(HWND window, INT_PTR record);
// The file-link record's file name that stands for no file: never opened, never shown.
#define LINK_NULL_FILE "__TES_NULL_LINK_FILE__"

// What the link dialogs run with, as five words of caller data: the Edit menu binds their
// commands with all five zero; the Links dialog and the links menu fill them to edit a link.
struct LinkTargetArgs {
    uintptr_t unused;
    uintptr_t type;   // the annotated link's kind to preselect (0 keeps the first)
    INT_PTR target;   // the file-link or web-link record to edit; none makes a new one
    uintptr_t mode;   // 0 the focused entry (annotated links: every selected entry), 1 `entry`
    INT_PTR entry;    // the entry the link belongs to in mode 1
};
static_assert(sizeof(LinkTargetArgs) == PUMP_CALLER_WORDS * sizeof(uintptr_t), "five caller words");

// What Find hands the sections with PUMP_MSG_FIND (5466) and PUMP_MSG_FIND_OTHER (5469).
struct FindRequest {
    int32_t pass;                  // 0 at the start; the sections move it on
    struct SectionInstance* startSection;
    HWND dialog;                   // the Find dialog, whose list gets the hits
    int32_t matchCase;
    int32_t wholeWords;
    intptr_t sectionFilter;        // -1 all sections, -2 no scope yet, else the one section
    int32_t leftPage;
    const int* fields;             // zero-terminated field ids to search in the record
    const int* linkedFields;       // the same for a linked record, or none
    int32_t found;                 // 1 once a hit was listed
    int32_t resumePosition;
    int32_t state;                 // 2 closing, 101 find next, 203 find all, 25000 waiting at a hit
    int32_t newList;
    int32_t rightPage;
    struct SectionInstance* rightSection;
};
// Find's test of one record whose hit is listed under another entry: 0 failure, 1 done;
// goOn is 0 when the search must stop. The record is always released, the entry too unless
// a hit listed it (the list row then holds it).
int FindSearchRecordFor(FindRequest* request, int* goOn, INT_PTR record, INT_PTR entry);
// Find's test of one entry a section walks: its text fields of the request's field list (then
// the linked record's of the linked list) against the search text, with match case and whole
// words; 0 failure, 1 done. found is set at a hit; goOn is 0 when the walk must stop. The
// linked record is always released, the entry too unless a hit listed it.
int FindSearchEntryText(FindRequest* request, int* goOn, INT_PTR entry, INT_PTR linked);
// A section's part of Find's walk (5466) over one index of its table, in the order its pages
// show the entries: pass 0 from the first entry of the shown page to the end, then every entry,
// then round to where pass 0 began in the start section. firstOnPage gives that entry's index
// position (0: the page shows none; -1: failure, an error raised); skip, when given, passes
// over records that are not entries; what names the walk in error texts.
struct FindIndexWalk {
    struct SectionInstance* section;
    BackTable table;
    int index;
    long (*firstOnPage)(const FindIndexWalk* walk, HWND window, int page, long count);
    bool (*skip)(BackRecord record);
    void* context;
    const char* what;
};
// The pass the request stands at for the walk's section: PUMP_CONTINUE to go on with the
// next section, PUMP_HANDLED (result 1) when the search stopped, PUMP_FAIL on failure.
int FindWalkIndex(PumpMsg* msg, FindRequest* request, const FindIndexWalk* walk);
// Opens the entry's dialog in its section view (5439) with the entry referenced and locked
// first: the answer, 1 when the dialog keeps the lock and the reference; on any other answer
// the entry is unlocked and released (after 5457 for the view when idleOnRefusal); -1 when it
// could not be locked.
int EntryOpenForEdit(HWND window, BackRecord entry, struct SectionInstance* view, bool idleOnRefusal);
// Lists a hit in the Find dialog's result list: nonzero when listed (or already listed). The
// entry's reference goes to the new row, or is released.
BOOL FindAddResult(HWND dialog, const char* text, INT_PTR entry);
// The match rule itself on texts already lower-cased as the options ask.
BOOL FindTextMatches(const char* text, const char* pattern, BOOL wholeWords);

// Updates the fold menu item (command 3002) for the page mode; 1 on success.
int LinkSetModeMenuText(HWND window, AppData* data);

struct SectionInstance;
// A context menu being built: its handle, the command id its next own item takes, and the
// message that ends the item's bindings when the menu is gone.
struct ContextMenuBuild {
    HMENU menu;
    UINT nextId;
    UINT endMessage;
};
// What PUMP_MSG_ENTRY_MENU (5491) carries: the menu, the entry's section and the entry. A
// section that appended items sets the message result.
struct EntryMenuRequest {
    ContextMenuBuild* build;
    SectionInstance* section;
    INT_PTR entry;
};
// What PUMP_MSG_PAGE_MENU (5493) carries: the menu and the page's section.
struct PageMenuRequest {
    ContextMenuBuild* build;
    SectionInstance* section;
};

// ---- Context menu items (all FALSE after raising; error 5 for a menu that refuses) ----
// Every '&' of the text goes.
void EntryMenuStripAmpersands(char* text);
BOOL EntryMenuAppendSeparator(HMENU menu);
// A copy of the main menu's command with its state there and the string's text; a command the
// main menu lacks is error 5.
BOOL EntryMenuCopyItem(HMENU popup, HMENU mainMenu, UINT command, UINT stringId);
// The same with the main menu's own text, without '&'.
BOOL EntryMenuCopyItemText(HMENU popup, HMENU mainMenu, UINT command);
// The menu's own item at the build's next id, greyed without a handler. With one, the handler
// (and for twin, the main-menu twin's) is bound until the build's end message, with caller
// words {menu, id, target}; help, when given, is the item's answer to 5518.
BOOL EntryMenuAppendCommand(HWND window, ContextMenuBuild* build, UINT stringId, UINT twin, PumpHandlerProc handler,
                            uintptr_t target = 0, UINT help = 0);
// An enabled item with its handler, no twin and no greying.
BOOL EntryMenuAddCommand(HWND window, ContextMenuBuild* build, UINT stringId, PumpHandlerProc handler,
                         uintptr_t target);
// Text: the string as a format of the section's entry-kind name. Greyed when the twin is absent
// or greyed in the main menu; then, without force, left out and skipped set.
BOOL EntryMenuAddSectionCommand(HWND window, ContextMenuBuild* build, UINT stringId, SectionInstance* section,
                                PumpHandlerProc handler, uintptr_t target, BOOL* skipped, BOOL force, UINT twin);
// The same with the section's display name and the state of main-menu item 3001.
BOOL EntryMenuAddOptionsCommand(HWND window, ContextMenuBuild* build, UINT stringId, SectionInstance* section,
                                PumpHandlerProc handler, uintptr_t target, BOOL* skipped, BOOL force);
// The name on the section's tab (field 3 of its head instance's row), or none.
const char* EntrySectionDisplayName(SectionInstance* section);
// The blocks of an entry's menu: Edit-menu copies, edit entry and link items; the entry's own
// items by the section's Heuristics (a missing entry stands for a new record of the section);
// the flag, Links and full-screen items; the embedded-object items.
BOOL EntryMenuAddEditItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry);
BOOL EntryMenuAddEntryItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord entry);
// The entry items for a blank record of the section's table, made by the caller to stand for a
// new entry (never stored): alarm and repeat are offered whatever its date.
BOOL EntryMenuAddBlankRecordItems(HWND window, ContextMenuBuild* build, SectionInstance* section, BackRecord blank);
BOOL EntryMenuAddFlagItem(HWND window, ContextMenuBuild* build);
// Whether the flag item of the focused entry has its command.
BOOL EntryFlagItemAllowed(BOOL stored, int access, BOOL flagged);
BOOL EntryMenuAddLinkItem(HWND window, ContextMenuBuild* build);
BOOL EntryMenuAddFullScreenItem(HWND window, ContextMenuBuild* build);
BOOL EntryMenuAddObjectItems(HWND window, ContextMenuBuild* build);
// The view commands of the main menu (3050 up, the view sub-menu's 3250 and 3200 up, 3060 up);
// counted gets how many the main menu has.
BOOL EntryMenuAddViewItems(HWND window, ContextMenuBuild* build, int* counted);
BOOL EntryMenuBuildPageMenu(HWND window, ContextMenuBuild* build, SectionInstance* section);
BOOL EntryMenuBuildSectionMenu(HWND window, ContextMenuBuild* build, SectionInstance* head);
BOOL EntryMenuBuildCoverMenu(HWND window, ContextMenuBuild* build, SectionInstance* cover);
// Whether the book window's menus are in force: not in the full-screen view, nor while an
// embedded object is active in place. Context menus are shown and built only then.
BOOL EntryMenusInForce(HWND window);
// Every part 1 or every part 2: an entry without a date.
bool EntryDateIsPlaceholder(const TesDateTime* date);

// The right button inside a tracked menu: bit 0 watching, bit 1 waiting for a right drag,
// bit 2 the right button acts as the left.
enum { ENTRY_HOOK_WATCHING = 0x1, ENTRY_HOOK_WAIT_DRAG = 0x2, ENTRY_HOOK_RIGHT_AS_LEFT = 0x4 };
struct EntryMenuHookState {
    DWORD flags;
    POINT start;     // screen point where tracking began
    DWORD startTime; // message time then
};
void EntryMenuHookBegin(EntryMenuHookState* state, POINT start, DWORD time);
// One message the menu's loop is about to handle; classUnderPoint is the class of the window
// under a mouse move's point. TRUE when the message was turned into a left-button one.
BOOL EntryMenuHookStep(EntryMenuHookState* state, MSG* message, const char* classUnderPoint);

// The dialogs the context commands run (each 1 done, 2 cancelled, 0 failed). Those of other
// parts not built yet answer that they are not available; tests put recorders in their place.
struct EntryMenuRunners {
    int (*categories)(HWND window, BackRecord entry);
    int (*alarm)(HWND window, BackRecord entry, const TesDateTime* date, INT_PTR* alarm);
    int (*repeat)(HWND window, BackRecord entry, const TesDateTime* date, const char* entryKind, INT_PTR* rule);
    int (*costCode)(HWND window, BackRecord entry);
    int (*addSection)(HWND window, SectionInstance* section);
    int (*renameSection)(HWND window, SectionInstance* section);
    int (*includeSection)(HWND window, SectionInstance* section);
    int (*dividerPicture)(HWND window, SectionInstance* section);
    int (*removeSection)(HWND window, SectionInstance* section);
    int (*notepadGoToPage)(HWND window, SectionInstance* contents);
    int (*saveSections)(HWND window);
};
// Puts runners in place (none: the program's own); the previous ones, none for the program's.
const EntryMenuRunners* EntryMenuSetRunners(const EntryMenuRunners* runners);

// An entry copied into a section (a paste, a move or copy by drag): what the copy takes and
// gathers while the target section adapts it (5510) and finishes it (5511).
struct EntryCopyRequest {
    SectionInstance* target;        // in: the section the copy goes to
    SectionInstance* sourceView;    // out: the section that shows the source, or none
    INT_PTR source;                 // in: the entry copied
    INT_PTR copy;                   // out: the new record, not stored yet
    const char* text0;              // out: the source's copy text of variant 0, or none
    uintptr_t passOn[2];            // filled by the target's handlers, handed on to 5474
    const char* text1;              // out: variants 1 and 2
    const char* text2;
    uintptr_t flags;                // in: copy flags (1 a copy, 0x40001 a move or Address group)
};
// Copies the source into the target's entry table and lets the target adapt it; 1 on
// success. The caller stores request->copy (5474 with the two words passed on), closes it and
// gives back the texts with EntryCopyRequestRelease.
BOOL EntryCopyToSection(HWND window, EntryCopyRequest* request);
// The same service under the name the page drops use.
BOOL ClipboardPutEntries(HWND window, EntryCopyRequest* request);
// Unlocks and frees the copy texts the request holds; the new record stays the caller's.
void EntryCopyRequestRelease(EntryCopyRequest* request);
// Asks about the repeating entries of the selection before a move or copy: 0 failure,
// 2 cancelled, anything else go on.
int RepeatChangeSelected(HWND window, const char* caption, int reserved, const char* text);
// Command 4001 while bound to the current section: a new entry there; 2 when handled.
int LinkModeNotify(PumpMsg* msg, uintptr_t* data);
// The alarm dialog of an entry: 0 failure, 2 cancelled, else the choice is in scratch;
// storing the choice into the entry.
int AlarmEditEntryAlarm(HWND window, INT_PTR entry, INT_PTR* scratch, const void* dates, int a, int b, int c);
BOOL AlarmSaveEntryAlarm(HWND window, INT_PTR entry, INT_PTR scratch, int a, int b);
// The repeat dialog of an entry: 0 failure, 2 cancelled, else the new rule is in rule.
int RepeatEditRule(HWND window, INT_PTR entry, INT_PTR* rule, const void* dates, const char* entryKind);
// The repeat dialog with its flags: read-only shows the rule only, limited lets only its end
// change. An invalid dateOut receives the rule's end. 1 OK (the rule stays open for the
// caller), 2 cancelled (the rule is closed, *rule 0), 0 failed.
int RepeatRunDialog(HWND owner, INT_PTR entry, INT_PTR* rule, const struct TesDateTime* start, const char* entryKind,
                    BOOL readOnly, struct TesDateTime* dateOut, BOOL limited);
// Which records of a series a change concerns, asked with the CHANGEREP dialog: 101 this one,
// 102 the series, 103 this and later, 104 and 105 from the date written into when; 2 cancelled,
// -1 failed. Mode 0 asks about a change, any other about saving one.
int RepeatAskScope(HWND owner, int mode, struct TesDateTime* when, const char* entryKind);
int RepeatAskChange(HWND owner, const char* title, INT_PTR word, const char* message, struct TesDateTime* when,
                    const char* entryKind);
// Selects a stored record of a series on the pages after a change; FALSE when that failed.
BOOL RepeatSelectInstance(HWND window, INT_PTR entry, INT_PTR datum);
// Opens the window's focused entry for a double click on it (msg: the mouse message on
// the book window): 0 failed or refused, 1 nothing opened, 2 the section opened it.
int LinkModeClick(PumpMsg* msg);
// The raised face of a menu button in the button face colours.
void DrawFrame3dFill(HDC dc, const RECT* rect);
// Paint callback of menu buttons: the face, the text and, with a menu, the drop arrow.
BOOL EntryMenuButtonPaint(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Items of a menu button's pop-up menu ----
// Object type of an item: a child of its button whose id is the item's command.
enum { ENTRY_MENU_ITEM_TYPE = 4099 };
// Appends text to the button's menu as command id with an item object bound to it: the
// command first makes the item current (the radio mark and the label move to it), then runs
// handler with word 0 callerData, 1 the item object, 2 the id, 3 the button's data word. help
// and bubble, when given, answer the item's 5495 and 5496. The button widens to fit the text,
// never beyond its parent's right edge. 1, or 0 after error 86 (menu), 5 (registration) or 6
// (measuring); nothing is left behind on failure.
BOOL EntryAppendMenuItem(HWND window, PumpObject* button, const char* text, UINT id, BOOL current,
                         PumpHandlerProc handler, PumpObjectHandlerProc help, PumpObjectHandlerProc bubble,
                         uintptr_t callerData);
// The item object and its bindings alone (the menu item is the caller's); *out gets the object.
BOOL EntryCreateMenuItemObject(HWND window, PumpObject* button, UINT id, BOOL current, PumpHandlerProc handler,
                               PumpObjectHandlerProc help, PumpObjectHandlerProc bubble, PumpObject** out,
                               uintptr_t callerData);
// The item's text in the menu; 1, or 0 after error 86.
BOOL EntryRenameMenuItem(PumpObject* button, UINT id, const char* text);
// Removes every item object (their command bindings go with them) and every menu item; 1.
BOOL EntryClearMenuObject(HWND window, PumpObject* button);
// Makes item id current on an enabled button: its text becomes the label and the radio mark
// moves to it. 0 for a disabled button, or after error 86 (no such item, an empty text).
BOOL EntryCheckMenuRadioItem(HWND window, PumpObject* button, UINT id);
// The label comes from provider at every paint (at most 255 characters); with onTimer the
// button is repainted on the book window's minute timer. 1, or 0 after error 5.
BOOL EntrySetMenuButtonText(HWND window, PumpObject* button,
                            int (*provider)(HWND window, PumpObject* object, struct PumpObjectAttributes* attr,
                                            char* buffer, int size),
                            BOOL onTimer);
// WM_TIMER handler a button's minute repaint registers: word 0 the button.
int EntryMenuButtonTick(PumpMsg* msg, uintptr_t* data);
// Gives the child with that id among parent's descendants the parent's rectangle and raises
// 13728 on it; nonzero when the event succeeded, 0 when there is no such child.
BOOL EntryFitChildToParent(HWND window, PumpObject* parent, UINT childId);
// Label provider of a Calendar heading's button: where the page's date stands in its year
// (days, weeks or months left by the view format). Cut to size characters; answers 1.
int EntryPeriodCaptionText(HWND window, PumpObject* object, struct PumpObjectAttributes* attr, char* text,
                           int size);
// Its string for a view kind (0-6) and date, with the ordinal (day or week of the year, 0 when
// the string shows none) and the count left; 0 for a kind without caption.
UINT EntryPeriodCaptionLine(int viewKind, const struct TesDateTime* date, int* ordinal, int* count);
// The book's repeat store: made with a new book, its context opened while a book is attached
// (a book without "__REPEAT" fails the attach) and closed on every detach.
struct FileSettingsHook;
extern const FileSettingsHook kRepeatStoreHook;
BOOL FileInitRepeatStore(HWND window, INT_PTR file);
BOOL FileOpenRepeatContext(HWND window, INT_PTR file);
BOOL FileCloseRepeatContext(HWND window);
INT_PTR FileGetRepeatContext(HWND window);
// An entry's repeat rule through the book window's context: with create 1 the entry's rule or
// a new one, with 0 only an existing one (else *rule is 0).
BOOL RepeatOpenRule(HWND window, INT_PTR entry, INT_PTR* rule, int create, const struct TesDateTime* start);
// Make or remake an entry's series through the section's instance callback: 1 done,
// 2 cancelled, 0 failed (the update clears its error).
typedef INT_PTR (*BackRepeatInstanceProc)(int action, int subCode, HWND window, const struct TesDateTime* start,
                                          const struct TesDateTime* end, INT_PTR record, INT_PTR rule,
                                          void* context, INT_PTR word1, INT_PTR word2, INT_PTR word3);
int RepeatCreateInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const struct TesDateTime* date);
int RepeatUpdateInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const struct TesDateTime* date);
// Deletes a repeating entry through its series: the instances the scope names go by the
// callback's delete (1), and so does the entry the store would hand back to be rewritten (3).
// The entry stops repeating for the change; called off or failed, it is as it was.
int RepeatRemoveInstances(HWND window, INT_PTR entry, INT_PTR* rule, const char* entryKind,
                          BackRepeatInstanceProc callback, void* context, int scope, const struct TesDateTime* date);
// Gives back the rule record an entry dialog holds; the handle becomes 0.
BOOL RepeatFreeRule(HWND window, INT_PTR entry, INT_PTR* rule);
