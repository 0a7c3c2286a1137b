// The book window's handler tables: what the window answers to Windows and internal
// messages, to commands and to events of its object types. Reading a table tells what the
// window does; the start-up message walks them once, in order, through AppRegisterTables.
#include "book_tables.h"

#include "app_data.h"
#include "app_handlers.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "timers.h"
#include "book/book_handlers.h"
#include "book/bubble/bubble.h"
#include "bookfile/book_record.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/command_line_book.h"
#include "bookfile/cost_codes.h"
#include "entry/entry_handlers.h"
#include "exchange/exchange_handlers.h"
#include "net/net_handlers.h"
#include "render/render_handlers.h"
#include "sections/calls/calls_handlers.h"
#include "tsutil.h"

namespace {

// Which store modes a row is registered in.
enum : BYTE {
    IN_ALL_MODES = 0,
    NOT_IN_MODE_1 = 1, // not when the groupware store hosts the book
};

// What a row's handler gets as caller data.
enum : BYTE {
    DATA_NONE = 0,
    DATA_WORD,        // the row's word
    // FillCallerData treats this kind like DATA_WORD. The id arrives because RegisterCommands
    // passes row.id as the word; a message row has no id to pass, so this kind belongs in command
    // rows.
    DATA_ID,          // the command id itself
    DATA_FILE_NAME,   // the address of the window's BookFileNameCopy
};

// One handler for one message. Several rows may carry the same message, and each becomes a
// registration of its own, so a new reaction is added as a new row rather than merged into an
// existing one. When name is set, RegisterMessages looks the number up and ignores message.
struct MessageRow {
    UINT message;           // 0: registered by name
    const char* name;       // registered message name, or none
    // PUMP_APPEND or PUMP_FRONT, handed on to PumpAddEventEvent unchanged.
    int where;
    PumpHandlerProc handler;
    BYTE modes;
    BYTE dataKind;
    // Reaches the handler as data[0] for DATA_WORD. With DATA_NONE or DATA_FILE_NAME the value is
    // dropped, so setting it there has no effect.
    uintptr_t word;
};

// One handler for one command id. There is no position field because RegisterCommands appends
// every row, and no word field because the id itself takes that part.
struct CommandRow {
    UINT id;
    PumpHandlerProc handler;
    BYTE modes;
    BYTE dataKind;
    // Passed along with the handler to release what the handler kept in its caller data. Null in
    // every row but 9002, where AppFreeBubbleLibrary frees a library handle.
    PumpCleanupProc cleanup;
};

// Ties an object type to a base type. RegisterTypes sets these ties before it adds the first type
// event.
struct TypeBaseRow {
    UINT base;
    UINT type;
};

// One handler for one message of one object type. It has no mode field and no caller data, so
// these rows are registered alike in every store mode.
struct TypeEventRow {
    UINT type;
    UINT message;
    int where;
    PumpObjectHandlerProc handler;
};

// The plain row: appended, registered in every store mode, without caller data. A row that differs
// in even one of these points is written out in full in the table, which makes the exceptions easy
// to spot.
#define ROW(msg, fn) { msg, nullptr, PUMP_APPEND, fn, IN_ALL_MODES, DATA_NONE, 0 }
#define NAMED(name, fn) { 0, name, PUMP_APPEND, fn, IN_ALL_MODES, DATA_NONE, 0 }

// Rows are registered from top to bottom, so the appended handlers of one message are added in the
// order seen here; keep that order when moving rows. PUMP_MSG_FILE_OPENED, for example, has seven
// rows, beginning with AppOnFileOpened and ending with ListViewOnFileOpened. WM_LBUTTONDOWN is the
// only row put at the front, and the two WM_DROPFILES rows are the only ones left out in store
// mode 1.
const MessageRow kMessages[] = {
    ROW(WM_CLOSE, AppOnClose),
    ROW(WM_QUERYENDSESSION, AppOnQueryEndSession),
    ROW(WM_ENDSESSION, AppOnEndSession),
    ROW(PUMP_MSG_LAYOUT, BookOnRelayout),
    ROW(PUMP_MSG_REBUILD, BookResetObjectTree),
    ROW(WM_DRAWCLIPBOARD, AppOnDrawClipboard),
    ROW(WM_ACTIVATE, AppOnActivate),
    ROW(PUMP_MSG_DELETE_SELECTED, AppDeleteSelectedEntries),
    ROW(PUMP_MSG_REFRESH_QUEUE, AppDrainRefreshQueue),
    ROW(PUMP_MSG_COPY, ClipboardCopyCommand),
    ROW(PUMP_MSG_SECTIONS_CHANGED, SectOnSectionsChanged),
    NAMED("OLEUI_MSG_DIALOGENTRY", AppOleDialogEntry),
    NAMED("OLEUI_MSG_DIALOGEXIT", AppOleDialogExit),
    NAMED("OLEUI_MSG_HELP", AppOleDialogHelp),
    { WM_LBUTTONDOWN, nullptr, PUMP_FRONT, BookForwardMouseMessage, IN_ALL_MODES, DATA_WORD,
      PUMP_MSG_LBUTTON_FORWARD },
    ROW(WM_INITMENU, ClipboardUpdateEditMenu),
    ROW(WM_INITMENU, BookIconBarGreyToggles),
    ROW(WM_SETFOCUS, ClipboardRestoreFocus),
    ROW(PUMP_MSG_FILE_OPENED, AppOnFileOpened),
    ROW(PUMP_MSG_FILE_OPENED, ConflictRegisterHandler),
    ROW(PUMP_MSG_FILE_OPENED, CatOnFileOpened),
    ROW(PUMP_MSG_FILE_OPENED, CostOnFileOpened),
    ROW(PUMP_MSG_FILE_OPENED, AlarmTimerHandler),
    ROW(PUMP_MSG_FILE_OPENED, FilterOnFileOpened),
    ROW(PUMP_MSG_FILE_OPENED, ListViewOnFileOpened),
    ROW(PUMP_MSG_FILE_DETACHED, AppOnFileDetach),
    ROW(PUMP_MSG_SECTION_REMOVED, AppOnSectionRemoved),
    ROW(PUMP_MSG_UPDATE_TITLE, AppUpdateWindowTitle),
    ROW(PUMP_MSG_PREPARE_CHANGE, AppCloseModelessQuery),
    ROW(PUMP_MSG_REFRESH_SECTION, AppRefreshEntryPages),
    NAMED("WM_TES_HELP", AppHelpContextForSection),
    ROW(PUMP_MSG_BUILD_RIGHT_PAGE, AppHighlightRightPage),
    ROW(PUMP_MSG_BUILD_LEFT_PAGE, AppHighlightLeftPage),
    ROW(PUMP_MSG_OPEN_COMMAND_LINE, AppOpenCommandLineFile),
    ROW(PUMP_MSG_NEW_FILE, CatOnNewFile),
    ROW(PUMP_MSG_NEW_FILE, CostOnNewFile),
    ROW(PUMP_MSG_NEW_FILE, AlarmCreateReminderOnNewFile),
    ROW(PUMP_MSG_NEW_FILE, FilterOnNewFile),
    ROW(PUMP_MSG_NEW_FILE, UserSetupOnNewFile),
    ROW(PUMP_MSG_NEW_FILE, ListViewOnNewFile),
    ROW(PUMP_MSG_OPEN_ENTRY, SectDisableSectionMenu),
    ROW(PUMP_MSG_SECTION_IDLE, SectEnableSectionMenu),
    ROW(WM_TIMER, AppMinuteAlignTimer),
    ROW(WM_TIMER, AppMinuteTimer),
    ROW(WM_TIMER, AppFileRefreshTimer),
    ROW(WM_TIMER, BookTypeAheadTimer),
    ROW(WM_PALETTECHANGED, AppOnPaletteChanged),
    ROW(WM_QUERYNEWPALETTE, AppOnQueryNewPalette),
    ROW(PUMP_MSG_RBUTTON_DOWN, EntryShowContextMenu),
    ROW(WM_CHAR, BookTypeAheadChar),
    ROW(PUMP_MSG_TYPEAHEAD_CANCEL, BookTypeAheadCancel),
    ROW(PUMP_MSG_OPEN_RECORD, EntryOpenRecordCommand),
    ROW(PUMP_MSG_CHECK_OWN_FORMATS, ClipboardCheckOwnFormats),
    ROW(PUMP_MSG_DROP_URL, ImpDropUrlText),
    { WM_DROPFILES, nullptr, PUMP_APPEND, FileDropFiles, NOT_IN_MODE_1, DATA_NONE, 0 },
    { WM_DROPFILES, nullptr, PUMP_APPEND, FileOpenIntoBook, NOT_IN_MODE_1, DATA_FILE_NAME, 0 },
    ROW(PUMP_MSG_STORE_NOTICE, AppOnStoreChange),
    ROW(PUMP_MSG_CURRENT_PAGE, BookIconBarSelectContext),
    ROW(PUMP_MSG_SHOW_CREDITS, BookShowCredits),
    NAMED("WM_TES_EDIT_LDAP", LdapRunSearchDialog),
};

#define CMD(id, fn) { id, fn, IN_ALL_MODES, DATA_NONE, nullptr }
// BookLaunchCommand serves many ids and gets the id in data[0] to tell them apart. Command 1021
// uses the same handler but is written out, because it also depends on the store mode.
#define LAUNCH(id) { id, BookLaunchCommand, IN_ALL_MODES, DATA_ID, nullptr }

// An id may have more than one row: 1002 first adds FileOpenCommand and then FileOpenIntoBook,
// which is given the address of the pending file name. Here that second row applies in every mode,
// while the WM_DROPFILES row with the same handler does not. In the other direction, 1001 and 1003
// share FileNewBook.
const CommandRow kCommands[] = {
    { 1001, FileNewBook, NOT_IN_MODE_1, DATA_NONE, nullptr },
    { 1003, FileNewBook, NOT_IN_MODE_1, DATA_NONE, nullptr },
    CMD(3005, BookToggleFullScreen),
    CMD(3008, BookToggleMenuOption),
    CMD(3006, BookIconBarResetButtons),
    CMD(3007, BookIconBarUpdateButtons),
    CMD(21000, BookIconBarConfigure),
    CMD(13043, AppRefreshFileCommand),
    CMD(1002, FileOpenCommand),
    { 1002, FileOpenIntoBook, IN_ALL_MODES, DATA_FILE_NAME, nullptr },
    CMD(2023, LdapRunSearchDialog),
    CMD(11082, MapShowAddressMap),
    CMD(11083, MapRunDirectionsDialog),
    CMD(1019, FileExitCommand),
    LAUNCH(11012),
    LAUNCH(11028),
    LAUNCH(11010),
    LAUNCH(11080),
    { 1021, BookLaunchCommand, NOT_IN_MODE_1, DATA_ID, nullptr },
    LAUNCH(11018),
    LAUNCH(11015),
    LAUNCH(11013),
    LAUNCH(11016),
    LAUNCH(11011),
    LAUNCH(11019),
    CMD(1022, FileUpgradeCommand),
    CMD(13020, GoTodayCommand),
    CMD(6001, PhoneDialCommand),
    CMD(6003, PhoneDialingSettings),
    CMD(9001, AppHelpContentsCommand),
    CMD(9003, AppTourCommand),
    CMD(9011, AppHelpTopicCommand),
    CMD(9012, AppProductUpdateCommand),
    CMD(9013, AppUpdateSettingsCommand),
    { 9005, AppWebLinkCommand, IN_ALL_MODES, DATA_ID, nullptr },
    CMD(9006, AppSupportPageCommand),
    CMD(9007, AppFtpSiteCommand),
    { 9009, AppWebLinkCommand, IN_ALL_MODES, DATA_ID, nullptr },
    { 9010, AppWebLinkCommand, IN_ALL_MODES, DATA_ID, nullptr },
    CMD(9004, BookShowAbout),
    { 9002, BookBubbleHelpCommand, IN_ALL_MODES, DATA_NONE, AppFreeBubbleLibrary },
    CMD(3100, FilterRunFiltersDialog),
};

// Types 19 and 23 both get 14 as their base, the type that has its own created and measure rows
// below.
const TypeBaseRow kTypeBases[] = {
    { 14, 19 },
    { 14, 23 },
};

#define EV(type, msg, fn) { type, msg, PUMP_APPEND, fn }

// Grouped by object type, not by message. Type 19 has two WM_LBUTTONDOWN rows, added in the order
// shown. The measure row of type 23 is the only one registered at the front; the macro cannot
// express that, so it is written out.
const TypeEventRow kTypeEvents[] = {
    EV(11, PUMP_MSG_BUTTON_QUERY, BookAnswerObject),
    EV(11, PUMP_MSG_BUTTON_CLICK, BookSectionTabClick),
    EV(11, PUMP_MSG_OBJECT_DESTROYED, RenderFreePageBitmaps),
    EV(11, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor),
    EV(11, PUMP_MSG_ITEM_DROP_QUERY, ClipboardCanPaste),
    EV(11, PUMP_MSG_ITEM_DROP, ClipboardObjectCommand),
    EV(11, PUMP_MSG_DROP_QUERY, EntryDeleteUpdate),
    EV(11, PUMP_MSG_DROP, EntryDeleteCommand),
    EV(11, PUMP_MSG_DROP_ACCEPTED, EntryCommandUpdate),
    EV(11, PUMP_MSG_DROP_FORWARD, EntryObjectCommand),
    EV(11, PUMP_MSG_MENU_TARGET, BookAnswerObject),
    EV(11, PUMP_MSG_CONTEXT_MENU, EntrySectionTabMenuHandler),
    EV(11, PUMP_MSG_BUBBLE_QUERY, AppObjectAnswerHandled),

    EV(7, PUMP_MSG_MENU_TARGET, BookAnswerObject),
    EV(7, PUMP_MSG_CONTEXT_MENU, BookSectionListPopup),
    EV(7, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery),
    EV(7, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextFromList),

    EV(8, PUMP_MSG_MENU_TARGET, BookAnswerObject),
    EV(8, PUMP_MSG_CONTEXT_MENU, EntryUndoMenuHandler),
    EV(8, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery),
    EV(8, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextFromList),

    EV(10, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery),
    EV(10, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextFromList),
    EV(6, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery),
    EV(6, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextFromList),

    EV(13, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate),
    EV(13, PUMP_MSG_MEASURE, RenderRelayoutChildren),
    EV(13, PUMP_MSG_MENU_TARGET, BookObjectSetFlagsIfEditable),
    EV(13, PUMP_MSG_CONTEXT_MENU, EntryBuildContextMenu),
    EV(13, PUMP_MSG_BUBBLE_QUERY, BookBubbleSuppress),
    EV(13, PUMP_MSG_BUBBLE_TEXT, BookBubbleTextForEntry),
    EV(13, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow),

    EV(14, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup),
    EV(14, PUMP_MSG_MEASURE, RenderTextElementPaint),

    EV(19, WM_LBUTTONDOWN, LinkShowLinksCommand),
    EV(19, PUMP_MSG_BUBBLE_QUERY, AppHelpIdQuery),
    EV(19, PUMP_MSG_LINK_MENU_UPDATE, LinkMenuUpdate),
    EV(19, WM_LBUTTONDOWN, ConflictShowCommand),

    EV(15, PUMP_MSG_OBJECT_CREATED, RenderFieldBlockPaint),
    EV(15, PUMP_MSG_OBJECT_DESTROYED, RenderNoOp),

    EV(18, PUMP_MSG_OBJECT_CREATED, BookCreateMoreAboveButton),
    EV(22, PUMP_MSG_OBJECT_CREATED, BookCreateMoreBelowButton),

    EV(27, PUMP_MSG_OBJECT_CREATED, BookCreateObjectButtons),
    EV(27, PUMP_MSG_OBJECT_DESTROYED, BookFreeObjectData),
    EV(27, PUMP_MSG_SCROLL_AREA, BookScrollPageObjects),

    EV(12, PUMP_MSG_OBJECT_CREATED, BookInitTabSetObject),
    EV(12, PUMP_MSG_OBJECT_DESTROYED, BookDestroyTabSetObject),
    EV(12, PUMP_MSG_QUERY_CURSOR, BookTabSetCursor),
    EV(12, PUMP_MSG_BUTTON_QUERY, BookAnswerObject),

    EV(20, PUMP_MSG_BUTTON_QUERY, BookAnswerObject),
    EV(20, PUMP_MSG_QUERY_CURSOR, BookTabHitTest),
    EV(20, PUMP_MSG_BUTTON_CLICK, BookTabClick),
    EV(20, PUMP_MSG_BUBBLE_QUERY, AppObjectAnswerHandled),

    EV(23, PUMP_MSG_OBJECT_CREATED, BookPageCornerSetBitmap),
    { 23, PUMP_MSG_MEASURE, PUMP_FRONT, BookPageCornerUpdate },
    EV(23, PUMP_MSG_OBJECT_DESTROYED, BookPageCornerFreeBitmap),
    EV(23, PUMP_MSG_BUTTON_QUERY, BookAnswerObject),
    EV(23, PUMP_MSG_QUERY_CURSOR, BookObjectSetDefaultCursor),
    EV(23, PUMP_MSG_BUTTON_CLICK, BookPageCornerClick),
    EV(23, PUMP_MSG_BUBBLE_QUERY, AppObjectAnswerHandled),
};

// Only the pair NOT_IN_MODE_1 and store mode 1 excludes a row. The same row in store mode 0 or 2
// applies, and an IN_ALL_MODES row applies whatever the mode is.
bool RowApplies(BYTE modes, int storeMode) { return !(modes == NOT_IN_MODE_1 && storeMode == 1); }

// The caller data of a row; every word not named stays 0.
void FillCallerData(HWND window, BYTE kind, uintptr_t word, uintptr_t data[PUMP_CALLER_WORDS]) {
    // The callers pass an uninitialised local array, so every word has to be cleared before the
    // chosen one is set. AppFreeBubbleLibrary relies on this: a zero in data[1] means there is no
    // library to free.
    for (int i = 0; i < PUMP_CALLER_WORDS; ++i) data[i] = 0;
    switch (kind) {
    case DATA_WORD:
    case DATA_ID:
        data[0] = word;
        break;
    case DATA_FILE_NAME: {
        // An open request whose name is the window's pending name.
        AppData* app = AppGetData(window);
        // The address is stored, not the name, so a handler that follows it reads whatever name
        // the window holds at that moment. It stays valid because the data block is kept locked
        // until AppFreeData. The block must be attached to the window before the tables are
        // registered; without it the word is 0.
        data[2] = app ? (uintptr_t)&app->BookFileNameCopy : 0;
        break;
    }
    default:
        break;
    }
}

// Stops at the first row that cannot be registered and returns 0. Rows added before that stay
// registered, so the caller has to treat the whole start-up as failed rather than call this again.
int RegisterMessages(HWND window, int storeMode) {
    for (const MessageRow& row : kMessages) {
        if (!RowApplies(row.modes, storeMode)) continue;
        UINT message = row.message;
        if (row.name) {
            // Windows gives every program that registers the same string the same number for the
            // session, and the number can differ in the next session. It is therefore looked up at
            // start-up and cannot be a constant in the table.
            message = RegisterWindowMessageA(row.name);
            // The comma expression raises the error first and then supplies 0 as the return value.
            if (!message) return UtilRaiseError(5, "RegisterWindowMessageA"), 0;
        }
        uintptr_t data[PUMP_CALLER_WORDS];
        FillCallerData(window, row.dataKind, row.word, data);
        if (!PumpAddEventEvent(window, message, row.where, data, row.handler, nullptr)) return 0;
    }
    return 1;
}

int RegisterCommands(HWND window, int storeMode) {
    for (const CommandRow& row : kCommands) {
        if (!RowApplies(row.modes, storeMode)) continue;
        uintptr_t data[PUMP_CALLER_WORDS];
        // The id is passed as the word for every row, but FillCallerData uses it only for DATA_ID:
        // the row for 1021 gets data[0] = 1021, while a CMD row gets zeros.
        FillCallerData(window, row.dataKind, row.id, data);
        if (!PumpAddCommandEvent(window, row.id, PUMP_APPEND, data, row.handler, row.cleanup)) return 0;
    }
    // Runs only after the whole command table has been registered; its failure counts as a failure
    // of the commands.
    return WebPubRegisterMessages(window) ? 1 : 0;
}

int RegisterTypes(HWND window) {
    for (const TypeBaseRow& row : kTypeBases)
        if (!PumpSetObjectTypeBase(window, row.base, row.type)) return 0;
    // PumpAddObjectTypeEvent takes the position before the message, the reverse of the order in
    // TypeEventRow. Both are integers, so a swap would compile without an error.
    for (const TypeEventRow& row : kTypeEvents)
        if (!PumpAddObjectTypeEvent(window, row.type, row.where, row.message, row.handler)) return 0;
    return 1;
}

}  // namespace

// Registers messages, then commands, then object types, and gives up at the first group that
// fails. The mode only affects the first two groups. Between groups it calls UtilContinueWait,
// within the wait that AppOnStartupMessage began.
int AppRegisterBookHandlersForMode(HWND window, int storeMode) {
    if (!RegisterMessages(window, storeMode)) return 0;
    UtilContinueWait(0);
    if (!RegisterCommands(window, storeMode)) return 0;
    UtilContinueWait(0);
    return RegisterTypes(window);
}

int AppRegisterBookHandlers(HWND window) {
    // The book record, categories and cost codes make, open and close their own tables.
    BookInstallRecordHook();
    CatInstallSettingsHook();
    CostInstallSettingsHook();
    // The store mode is read once and handed down, so message rows and command rows are filtered
    // by the same value.
    return AppRegisterBookHandlersForMode(window, BackGetStoreMode());
}

// Reduces the returned handler pointer to 1 or 0. The handler is in none of the tables;
// AppStartupSteps makes the same registration directly.
int AppRegisterSettingChangeHandler(HWND window) {
    return PumpAddEventEvent(window, WM_SETTINGCHANGE, PUMP_APPEND, nullptr, AppOnSettingChange, nullptr) ? 1 : 0;
}
