// The book window's data block: one zero-filled movable global block, locked for
// the window's life, behind the window's second extra word. Every part of the
// program that keeps per-window state keeps it here.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

struct SectionClass;     // a kind of section the window can show (section classes)
struct SectionInstance;  // one row of the open book's "__SECTIONS" table (book file)
struct TurnHistoryNode;  // the turn-back history (page turning)

// Index of the window extra word that holds the block: the second word.
#define APP_DATA_WORD ((int)sizeof(LONG_PTR))
#define APP_STOCK_OBJECTS 245
#define APP_STOCK_FONT_FIRST 48
#define APP_FONT_METRICS 30
#define APP_BOOK_COLOURS 32

// The user preferences kept in the block; the book file subsystem reads them from
// the registry and writes them back, and adds its fields here as it is built.
struct AppPreferences {
    int SaveMode;           // "SaveRadioButtons": 0 commit at once, 1 every N minutes, else on request
    int SaveMinutes;        // "SaveMinutes"; a stored 0 reads as 15
    int ConfirmSave;        // "ConfirmSave": ask before an automatic save
    int ClockTodaysDate;    // "ClockTodaysDate"
    char OpenFile[260];     // "OpenFile": the book opened at start
    int CreateBackup;       // "CreateBackup"
    int MuteSounds;         // "Mute Tessarine Sounds"
    int AnimatedPageTurn;   // copied into the process-wide TurnAnimation when applied
    int CursorState;        // "Cursor State": 0, 1 or 2
    int AutoCompleteNames;  // "AutoCompleteNames"
    char DataFolder[260];   // folders 27100 to 27104 of the Paths key, then the icon folder
    char ReadOnlyFolder1[260];
    char PrintLayoutFolder[260];
    char ReadOnlyFolder3[260];
    char BackupFolder[260];
    char IconFolder[260];   // the icon bar's folder
    char FavouriteAlarmTune[260];
    int MissedAlarms;
    // Per kind, in the order Anniversary, Calendar, Calls, Planner, To Do.
    int DefaultAlarms[5];
    int AlarmBefore[5];
    int AlarmOffset[5];
    int AlarmUnits[5];
    int SpeedGoto;          // "Speed Goto"
};

struct AppData {
    HGDIOBJ StockObjects[APP_STOCK_OBJECTS];  // stock index 0..244; 0 = not made yet
    TEXTMETRICA FontMetrics[APP_FONT_METRICS]; // stock fonts 48..77; tmHeight 0 = not filled
    HDC MemoryDC;                             // compatible with the window, made on first use
    HDC FontMeasureDCs[APP_FONT_METRICS];     // stock fonts 48..77, each kept selected in a display-depth DC for measuring
    HWND NextClipboardViewer;
    BOOL AppWindowRegistered;                 // registered with UtilRegisterAppWindow

    BackFile BookFile;                        // 0 = no book
    BackTable SectionsTable;                  // "__SECTIONS"
    VIRTUALFILE BookFileName;
    VIRTUALFILE BookFileNameCopy;             // caller data of the open handler of command 1002
    BOOL UntitledFile;
    BOOL NewFile;
    BackSession StoreSession;
    SectionClass* SectionClasses;             // list head
    SectionInstance* SectionInstances;        // book order; empty = no book open

    SectionInstance* LeftSection;
    int LeftPage;
    SectionInstance* RightSection;
    int RightPage;
    SectionInstance* FrontCover;
    SectionInstance* BackCover;
    PumpObject* LeftPageObject;
    PumpObject* LeftPageBody;
    PumpObject* RightPageObject;
    PumpObject* RightPageBody;
    HBITMAP EdgeBitmap;
    HBITMAP EdgeBitmapMask;
    int EdgePatternHeight;
    int EdgeBitmapHeight;

    HMODULE IconBarLibrary;
    HWND IconBarWindow;
    DWORD IconBarCallerId;
    BYTE IconSize;
    BYTE IconBarPlace;
    BOOL IconBarShown;
    BOOL IconBarReady;
    BOOL IconBarLayoutBusy;

    COLORREF BookColours[APP_BOOK_COLOURS];
    PumpObject* LeftHeaderStrip;
    PumpObject* RightHeaderStrip;
    PumpObject* LeftFooterStrip;
    PumpObject* RightFooterStrip;
    BackTable CategoriesTable;                // "__CATEGORIES"
    BackTable BookSettingsTable;              // "__BOOK"
    PumpObject* BookFrame;                    // object 0x800002c0
    BackRecord BookSettingsRow;               // the "__BOOK" row
    BackTable CostCodeTable;                  // "__COSTCODE"
    BackTable CostCostTable;                  // "__COSTCOST"
    INT_PTR RepeatContext;
    BackTable FilterTable;                    // "__FILTER"
    BackTable UserSetupTable;                 // "__USERSETUP"
    BackTable ListViewTable;                  // "__LISTVIEW"
    BOOL MinuteTimerRunning;                  // timer 25739 runs (else the aligning timer 25740)

    AppPreferences Preferences;
    BYTE OpenToMode;                          // "__USERSETUP" field 3
    DWORD UserSetupField4[2];
    DWORD UserSetupField7[2];
    int TextSize;                             // 0 small, 1 medium, 2 large
    int ScaleTextWithWindow;                  // nonzero: fonts follow the window height
    DWORD UserSetupField8;

    PumpObject* LeftTabSet;                   // 0x80000224
    PumpObject* RightTabSet;                  // 0x80000225
    char FindText[128];
    BOOL SectionMenuShown;
    HMENU SectionMenu;
    BOOL SectionOptionsMenuShown;
    HMENU SectionOptionsMenu;
    PumpObject* EditedObject;
    uintptr_t EditedObjectWatch;              // the registration watching its destruction
    BackTable ShowThroughTable;               // "__SHOWTHRU"
    PumpObject* PageCornerObject;             // the page corner that page building places
    char* TypeAheadText;                      // local block or none
    DWORD PreferencesLast;
    BOOL TypeAheadTimerRunning;               // timer 88
    BOOL DateTrackerAllowed;
    BOOL MinimizeToolBar;
    int SectionItemCount;
    BYTE IconBarSide;
    int PageMode;
    int RequestedPageMode;
    BOOL LeftCanFold;
    BOOL RightCanFold;
    BOOL KeepPageMode;
    int TurnSide;                             // 1 right, 0 left
    BOOL AddInMode;
    BackDirCache DirectoryCache;
    BOOL StoreSessionOpen;
    TurnHistoryNode* TurnHistory;
    int TurnHistoryCount;
    int FindDirection;                        // 2000 or 2001
    BOOL RelayoutRunning;
    BOOL UndoGroupEmpty;
    BOOL RedoGroupEmpty;
    BOOL UndoRunning;
    HWND FocusWindow;
    BOOL MailToolActive;
    BOOL NoticesToolActive;
    int LeftFooterState;
    int RightFooterState;
    BOOL HideSortButton;                      // the sections' bars under the pages carry no sort button
    RECT SavedWindowRect;
    BOOL FullScreen;
    BOOL SavedIconBarShown;
    BOOL IconBarHiddenForObject;              // the bars gave their room to an object active in place
    DWORD FileRefreshTicks;                   // seconds counted by timer 25741
    DWORD FileRefreshDue;
    BOOL ServicesAttached;
    BOOL LayoutEnabled;                       // start-up layout done (5393)
    DWORD PendingRebuild;                     // pending mark of the deferred rebuild (5398)
    BOOL EditorCreated;
    HWND EditorWindow;
    BOOL Closing;
    HACCEL WindowAccelerators;                // 0 = the global table 2
    BOOL OleMenuItemAdded;
    BOOL KeepTempFile;
    BOOL MinimizedByKey;                      // minimised by F5
    HWND DateTrackerWindow;
    BOOL MailTimerRunning;                    // timer 25743
    BOOL RichEditPreloadRunning;              // timer 107
    int StartSectionType;                     // 256, 1024 or 0
    BOOL StartSectionPending;                 // a book opened whose start section is not shown yet
    struct {
        HMODULE library;
        FARPROC play;
        uintptr_t state;
    } PlaySoundLibrary;
    BOOL CreatingNewFile;                     // a new book is being made (no second one on a failed open)
    BOOL LayoutSuspended;

    // The open book's index-rebuild progress (the store's hook) and the made-from-template mark.
    INT_PTR ProgressToken;
    int ProgressWord;
    DWORD ProgressStart;                      // tick count at 0 per cent
    HANDLE ProgressWindow;
    BOOL MadeFromTemplate;                    // the new book is a copy of a template book
    PumpSelectionPart* SelectionGroup;        // a selection group of the open book, removed at close
    BackTable ReminderTable;                  // "__REMINDER"
    PumpHandler* AutoSaveHandler;             // the minute tick of save mode 1; 0 while none
    HWND RememberedTextField;                 // the text field the Edit menu and a return of the focus act on
};

// The block of a book window, or 0 for a window without one.
AppData* AppGetData(HWND bookWindow);
// The program's own window gets its block through here when it makes it (nullptr when it
// frees it or the window goes), so that AppGetData answers it without asking the window.
void AppKnowData(HWND bookWindow, AppData* data);
