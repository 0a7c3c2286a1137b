// The start-up registration of the book window's tables: every message, command and
// object-type registration, in its order and under its store-mode condition, read back
// from the window's own framework tables.
#include "tables_fixture.h"

#include <map>

#include "book_tables.h"
#include "framework_window.h"
#include "refresh.h"
#include "refresh_handlers.h"
#include "timers.h"
#include "app_handlers.h"
#include "book/book_handlers.h"
#include "book/bubble/bubble.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/command_line_book.h"
#include "entry/entry_handlers.h"
#include "exchange/exchange_handlers.h"
#include "net/net_handlers.h"
#include "render/render_handlers.h"
#include "sections/calls/calls_handlers.h"

namespace {

// One handler as the test compares it: the procedure and the first and third of its caller words.
// The other words are left out of the comparison. The defaulted equality lets two chains be
// compared as vectors, so a wrong order fails just as a wrong handler does.
struct ChainNode {
    PumpHandlerProc handler;
    uintptr_t word0;
    // Rows that leave this out demand a zero in the third word, so a handler that carries a name
    // pointer by mistake is noticed too.
    uintptr_t word2 = 0; // an open request's name
    bool operator==(const ChainNode&) const = default;
};

using Chain = std::vector<ChainNode>;

// One message with its complete chain. A row with a name ignores the number, and a row without one
// uses the number as it stands. With notInMode1 set, store mode 1 must leave the message without
// handlers.
struct ExpectedMessage {
    UINT message;
    const char* name;
    Chain chain;
    bool notInMode1;
};

// Windows assigns the number of a named message at run time, so it cannot stand in the table as a
// constant. Registering the same string again in the same session gives the same number, which is
// how the test finds the entry the window made.
UINT Number(const ExpectedMessage& e) { return e.name ? RegisterWindowMessageA(e.name) : e.message; }

// pendingName: the window's pending name, which dropped files are opened through.
std::vector<ExpectedMessage> Messages(uintptr_t pendingName) {
    // Each message may have only one row here, because the lookup gathers everything registered
    // under the number and compares it with that row alone. The order inside a chain matters, the
    // order of the rows does not. WM_DROPFILES is the one row tied to the store mode, and its
    // second handler must hold the address passed in as pendingName.
    const std::vector<ExpectedMessage> rows = {
        { WM_CLOSE, nullptr, { { AppOnClose, 0 } }, false },
        { WM_QUERYENDSESSION, nullptr, { { AppOnQueryEndSession, 0 } }, false },
        { WM_ENDSESSION, nullptr, { { AppOnEndSession, 0 } }, false },
        { 13725, nullptr, { { BookOnRelayout, 0 } }, false },
        { 5398, nullptr, { { BookResetObjectTree, 0 } }, false },
        { WM_DRAWCLIPBOARD, nullptr, { { AppOnDrawClipboard, 0 } }, false },
        { WM_ACTIVATE, nullptr, { { AppOnActivate, 0 } }, false },
        { 5930, nullptr, { { AppDeleteSelectedEntries, 0 } }, false },
        { 5360, nullptr, { { AppDrainRefreshQueue, 0 } }, false },
        { 5465, nullptr, { { ClipboardCopyCommand, 0 } }, false },
        { 5392, nullptr, { { SectOnSectionsChanged, 0 } }, false },
        { 0, "OLEUI_MSG_DIALOGENTRY", { { AppOleDialogEntry, 0 } }, false },
        { 0, "OLEUI_MSG_DIALOGEXIT", { { AppOleDialogExit, 0 } }, false },
        { 0, "OLEUI_MSG_HELP", { { AppOleDialogHelp, 0 } }, false },
        { WM_LBUTTONDOWN, nullptr, { { BookForwardMouseMessage, 5372 } }, false },
        { WM_INITMENU, nullptr, { { ClipboardUpdateEditMenu, 0 }, { BookIconBarGreyToggles, 0 } }, false },
        { WM_SETFOCUS, nullptr, { { ClipboardRestoreFocus, 0 } }, false },
        { 5339, nullptr,
          { { AppOnFileOpened, 0 }, { ConflictRegisterHandler, 0 }, { CatOnFileOpened, 0 }, { CostOnFileOpened, 0 },
            { AlarmTimerHandler, 0 }, { FilterOnFileOpened, 0 }, { ListViewOnFileOpened, 0 } },
          false },
        { 5338, nullptr, { { AppOnFileDetach, 0 } }, false },
        { 5334, nullptr, { { AppOnSectionRemoved, 0 } }, false },
        { 5332, nullptr, { { AppUpdateWindowTitle, 0 } }, false },
        { 5437, nullptr, { { AppCloseModelessQuery, 0 } }, false },
        { 5441, nullptr, { { AppRefreshEntryPages, 0 } }, false },
        { 0, "WM_TES_HELP", { { AppHelpContextForSection, 0 } }, false },
        { 5434, nullptr, { { AppHighlightRightPage, 0 } }, false },
        { 5432, nullptr, { { AppHighlightLeftPage, 0 } }, false },
        { 5353, nullptr, { { AppOpenCommandLineFile, 0 } }, false },
        { 5331, nullptr,
          { { CatOnNewFile, 0 }, { CostOnNewFile, 0 }, { AlarmCreateReminderOnNewFile, 0 }, { FilterOnNewFile, 0 },
            { UserSetupOnNewFile, 0 }, { ListViewOnNewFile, 0 } },
          false },
        { 5439, nullptr, { { SectDisableSectionMenu, 0 } }, false },
        { 5457, nullptr, { { SectEnableSectionMenu, 0 } }, false },
        { WM_TIMER, nullptr,
          { { AppMinuteAlignTimer, 0 }, { AppMinuteTimer, 0 }, { AppFileRefreshTimer, 0 }, { BookTypeAheadTimer, 0 } },
          false },
        { WM_PALETTECHANGED, nullptr, { { AppOnPaletteChanged, 0 } }, false },
        { WM_QUERYNEWPALETTE, nullptr, { { AppOnQueryNewPalette, 0 } }, false },
        { 13667, nullptr, { { EntryShowContextMenu, 0 } }, false },
        { WM_CHAR, nullptr, { { BookTypeAheadChar, 0 } }, false },
        { 5369, nullptr, { { BookTypeAheadCancel, 0 } }, false },
        { 5387, nullptr, { { EntryOpenRecordCommand, 0 } }, false },
        { 5529, nullptr, { { ClipboardCheckOwnFormats, 0 } }, false },
        { 5531, nullptr, { { ImpDropUrlText, 0 } }, false },
        { WM_DROPFILES, nullptr, { { FileDropFiles, 0 }, { FileOpenIntoBook, 0, pendingName } }, true },
        { 13045, nullptr, { { AppOnStoreChange, 0 } }, false },
        { 5430, nullptr, { { BookIconBarSelectContext, 0 } }, false },
        { 5391, nullptr, { { BookShowCredits, 0 } }, false },
        { 0, "WM_TES_EDIT_LDAP", { { LdapRunSearchDialog, 0 } }, false },
    };
    return rows;
}

// One command with its complete chain. Unlike a message, a command marked notInMode1 must have no
// entry at all in store mode 1, not merely an empty chain.
struct ExpectedCommand {
    UINT id;
    Chain chain;
    bool notInMode1;
    // Expected on every handler in the chain; null means that the handler must have no clean-up
    // procedure.
    PumpCleanupProc cleanup;
};

// The argument is the address that the second handler of command 1002 must carry in its third
// word. The address itself is compared, not the text stored there.
std::vector<ExpectedCommand> Commands(uintptr_t fileNameCopy) {
    std::vector<ExpectedCommand> rows = {
        { 1001, { { FileNewBook, 0 } }, true, nullptr },
        { 1003, { { FileNewBook, 0 } }, true, nullptr },
        { 3005, { { BookToggleFullScreen, 0 } }, false, nullptr },
        { 3008, { { BookToggleMenuOption, 0 } }, false, nullptr },
        { 3006, { { BookIconBarResetButtons, 0 } }, false, nullptr },
        { 3007, { { BookIconBarUpdateButtons, 0 } }, false, nullptr },
        { 21000, { { BookIconBarConfigure, 0 } }, false, nullptr },
        { 13043, { { AppRefreshFileCommand, 0 } }, false, nullptr },
        { 1002, { { FileOpenCommand, 0 }, { FileOpenIntoBook, 0, fileNameCopy } }, false, nullptr },
        { 2023, { { LdapRunSearchDialog, 0 } }, false, nullptr },
        { 11082, { { MapShowAddressMap, 0 } }, false, nullptr },
        { 11083, { { MapRunDirectionsDialog, 0 } }, false, nullptr },
        { 1019, { { FileExitCommand, 0 } }, false, nullptr },
        { 1022, { { FileUpgradeCommand, 0 } }, false, nullptr },
        { 13020, { { GoTodayCommand, 0 } }, false, nullptr },
        { 6001, { { PhoneDialCommand, 0 } }, false, nullptr },
        { 6003, { { PhoneDialingSettings, 0 } }, false, nullptr },
        { 9001, { { AppHelpContentsCommand, 0 } }, false, nullptr },
        { 9003, { { AppTourCommand, 0 } }, false, nullptr },
        { 9011, { { AppHelpTopicCommand, 0 } }, false, nullptr },
        { 9012, { { AppProductUpdateCommand, 0 } }, false, nullptr },
        { 9013, { { AppUpdateSettingsCommand, 0 } }, false, nullptr },
        { 9006, { { AppSupportPageCommand, 0 } }, false, nullptr },
        { 9007, { { AppFtpSiteCommand, 0 } }, false, nullptr },
        { 9004, { { BookShowAbout, 0 } }, false, nullptr },
        { 9002, { { BookBubbleHelpCommand, 0 } }, false, AppFreeBubbleLibrary },
        { 3100, { { FilterRunFiltersDialog, 0 } }, false, nullptr },
    };
    // These commands share one handler, and each registration carries its own command number in
    // the first word. Command 9005 must therefore read back as AppWebLinkCommand with 9005, and a
    // zero there would fail.
    for (UINT id : { 9005u, 9009u, 9010u }) rows.push_back({ id, { { AppWebLinkCommand, id } }, false, nullptr });
    // The same pattern as above with another shared handler: 11012 must be registered with the
    // word 11012, and so on for each number.
    for (UINT id : { 11012u, 11028u, 11010u, 11080u, 11018u, 11015u, 11013u, 11016u, 11011u, 11019u })
        rows.push_back({ id, { { BookLaunchCommand, id } }, false, nullptr });
    // Kept out of the loop because it alone of the launch commands is absent in store mode 1.
    rows.push_back({ 1021, { { BookLaunchCommand, 1021 } }, true, nullptr });
    return rows;
}

// One link of an object type's chain. A type keeps a single chain for all its messages, so the
// message number is part of each link and of the comparison.
struct TypeNode {
    UINT message;
    PumpObjectHandlerProc handler;
    bool operator==(const TypeNode&) const = default;
};

// Each type's whole chain, in order: appended rows in table order, prepended rows first.
const std::map<UINT, std::vector<TypeNode>>& TypeChains() {
    // The same message may occur more than once in a chain: type 19 has 513 at its start and again
    // at its end with another handler. The rows therefore have to stay sequences; keyed by
    // message, one of the two would be lost along with the order.
    static const std::map<UINT, std::vector<TypeNode>> chains = {
        { 11,
          { { 13708, BookAnswerObject }, { 13709, BookSectionTabClick }, { 13714, RenderFreePageBitmaps },
            { 13657, BookObjectSetDefaultCursor }, { 13655, ClipboardCanPaste }, { 13656, ClipboardObjectCommand },
            { 13651, EntryDeleteUpdate }, { 13652, EntryDeleteCommand }, { 13769, EntryCommandUpdate },
            { 13771, EntryObjectCommand }, { 5492, BookAnswerObject }, { 5490, EntrySectionTabMenuHandler },
            { 5495, AppObjectAnswerHandled } } },
        { 7,
          { { 5492, BookAnswerObject }, { 5490, BookSectionListPopup }, { 5495, AppHelpIdQuery },
            { 5496, BookBubbleTextFromList } } },
        { 8,
          { { 5492, BookAnswerObject }, { 5490, EntryUndoMenuHandler }, { 5495, AppHelpIdQuery },
            { 5496, BookBubbleTextFromList } } },
        { 10, { { 5495, AppHelpIdQuery }, { 5496, BookBubbleTextFromList } } },
        { 6, { { 5495, AppHelpIdQuery }, { 5496, BookBubbleTextFromList } } },
        { 13,
          { { 13720, RenderBuildChildrenOnCreate }, { 13728, RenderRelayoutChildren },
            { 5492, BookObjectSetFlagsIfEditable }, { 5490, EntryBuildContextMenu }, { 5495, BookBubbleSuppress },
            { 5496, BookBubbleTextForEntry }, { 13714, RenderReleaseRow } } },
        { 14, { { 13720, RenderObjectSetup }, { 13728, RenderTextElementPaint } } },
        { 19,
          { { 513, LinkShowLinksCommand }, { 5495, AppHelpIdQuery }, { 5371, LinkMenuUpdate },
            { 513, ConflictShowCommand } } },
        { 15, { { 13720, RenderFieldBlockPaint }, { 13714, RenderNoOp } } },
        { 18, { { 13720, BookCreateMoreAboveButton } } },
        { 22, { { 13720, BookCreateMoreBelowButton } } },
        { 27, { { 13720, BookCreateObjectButtons }, { 13714, BookFreeObjectData }, { 5445, BookScrollPageObjects } } },
        { 12,
          { { 13720, BookInitTabSetObject }, { 13714, BookDestroyTabSetObject }, { 13657, BookTabSetCursor },
            { 13708, BookAnswerObject } } },
        { 20,
          { { 13708, BookAnswerObject }, { 13657, BookTabHitTest }, { 13709, BookTabClick },
            { 5495, AppObjectAnswerHandled } } },
        { 23,
          { { 13728, BookPageCornerUpdate }, { 13720, BookPageCornerSetBitmap }, { 13714, BookPageCornerFreeBitmap },
            { 13708, BookAnswerObject }, { 13657, BookObjectSetDefaultCursor }, { 13709, BookPageCornerClick },
            { 5495, AppObjectAnswerHandled } } },
    };
    return chains;
}

// Gathers the handlers registered for one message, in chain order, and gives an empty chain when
// there are none. That lets a missing registration be compared like any other result.
Chain MessageChain(PumpWindow* rec, UINT message) {
    Chain chain;
    // The low byte picks the bucket, so different messages can share one. WM_CLOSE is 16 and 5392
    // is 21 * 256 + 16, so both lie in bucket 16, and only the comparison of the full number keeps
    // them apart.
    for (PumpMsgEntry* e = rec->messages[message & 0xFF]; e; e = e->next)
        if (e->message == message)
            for (PumpHandler* h = e->chain; h; h = h->next) chain.push_back({ h->handler, h->data[0], h->data[2] });
    return chain;
}

// Gives the entry itself instead of a copied chain, because the caller also checks the clean-up
// procedures and whether the entry exists.
PumpCmdEntry* CommandEntry(PumpWindow* rec, UINT id) {
    // Only the low 16 bits of the stored number are compared with the id, so whatever the upper
    // bits hold does not hide an entry.
    for (PumpCmdEntry* e = rec->commands[id & 0xFF]; e; e = e->next)
        if ((e->id & 0xFFFF) == id) return e;
    return nullptr;
}

// Compares the whole type number, without the 16-bit mask used for commands, and returns null when
// the type has no entry.
PumpTypeEntry* TypeEntry(PumpWindow* rec, UINT type) {
    for (PumpTypeEntry* e = rec->types[type & 0xFF]; e; e = e->next)
        if (e->type == type) return e;
    return nullptr;
}

// Counts across all buckets, whatever the message number. The row checks look only at the numbers
// they list, so this total is what exposes a handler registered under some other number.
size_t CountMessageHandlers(PumpWindow* rec) {
    size_t n = 0;
    for (auto* bucket : rec->messages)
        for (PumpMsgEntry* e = bucket; e; e = e->next)
            for (PumpHandler* h = e->chain; h; h = h->next) ++n;
    return n;
}

// Counts handlers, not entries: command 1002 adds two to the total.
size_t CountCommandHandlers(PumpWindow* rec) {
    size_t n = 0;
    for (auto* bucket : rec->commands)
        for (PumpCmdEntry* e = bucket; e; e = e->next)
            for (PumpHandler* h = e->chain; h; h = h->next) ++n;
    return n;
}

// The parameter is the store mode. Each test gets a window of its own, which the totals depend on:
// a handler left from another registration would be counted as one too many.
class RegistrationTest : public testing::TestWithParam<int> {
protected:
    TesBookWindow window;
};

TEST_P(RegistrationTest, EveryTableRowIsRegisteredInOrderUnderItsStoreMode) {
    const int mode = GetParam();
    // Stops the test here if the window has no framework record, since everything below reads
    // through that pointer.
    ASSERT_NE(window.Record(), nullptr);
    ASSERT_TRUE(AppRegisterBookHandlersForMode(window.Hwnd(), mode));
    PumpWindow* rec = window.Record();

    size_t expectedMessages = 0;
    for (const ExpectedMessage& row : Messages((uintptr_t)&window.Data()->BookFileNameCopy)) {
        // In store mode 1 the expected WM_DROPFILES chain becomes empty, which checks that nothing
        // was registered and adds nothing to the total. Mode 1 therefore expects two message
        // handlers fewer than mode 2.
        Chain want = row.notInMode1 && mode == 1 ? Chain() : row.chain;
        expectedMessages += want.size();
        EXPECT_EQ(MessageChain(rec, Number(row)), want)
            << "message " << (row.name ? row.name : std::to_string(row.message)) << " in store mode " << mode;
    }
    EXPECT_EQ(CountMessageHandlers(rec), expectedMessages) << "no message handler beyond the table";

    size_t expectedCommands = 0;
    for (const ExpectedCommand& row : Commands((uintptr_t)&window.Data()->BookFileNameCopy)) {
        PumpCmdEntry* entry = CommandEntry(rec, row.id);
        if (row.notInMode1 && mode == 1) {
            // The row must be skipped after this check: there is no entry to read, and its chain
            // must not enter the total.
            EXPECT_EQ(entry, nullptr) << "command " << row.id << " is not offered in store mode 1";
            continue;
        }
        expectedCommands += row.chain.size();
        // Has to stop the test rather than just note the failure, because the loop below reads the
        // entry.
        ASSERT_NE(entry, nullptr) << "command " << row.id;
        Chain got;
        for (PumpHandler* h = entry->chain; h; h = h->next) {
            got.push_back({ h->handler, h->data[0], h->data[2] });
            EXPECT_EQ(h->cleanup, row.cleanup) << "command " << row.id;
        }
        EXPECT_EQ(got, row.chain) << "command " << row.id;
    }
    // Commands 1001, 1003 and 1021 have one handler each and drop out in store mode 1, so the
    // expected total is three lower there than in mode 2.
    EXPECT_EQ(CountCommandHandlers(rec), expectedCommands) << "no command handler beyond the table";

    // The type rows have no store-mode condition, so both runs expect the same chains.
    for (const auto& [type, want] : TypeChains()) {
        PumpTypeEntry* entry = TypeEntry(rec, type);
        ASSERT_NE(entry, nullptr) << "type " << type;
        std::vector<TypeNode> got;
        for (PumpObjectEvent* e = entry->chain; e; e = e->next) got.push_back({ e->message, e->handler });
        EXPECT_EQ(got, want) << "type " << type;
    }
    // Reading these entries without a null check relies on types 19 and 23 being in the table
    // above, where a missing entry has already ended the test.
    EXPECT_EQ(TypeEntry(rec, 19)->baseType, 14u);
    EXPECT_EQ(TypeEntry(rec, 23)->baseType, 14u);
    // Asks the framework to resolve the base through its own lookup, where the lines above read
    // the stored field.
    EXPECT_EQ(PumpGetTypeRoot(window.Hwnd(), 23), 14u);

    // The framework counts object handlers per number, so object events reach them.
    EXPECT_TRUE(PumpIsCommandRegistered(window.Hwnd(), 9002));
    // The result is reduced to true or false before comparing, so any nonzero answer counts as
    // registered.
    EXPECT_EQ(PumpIsCommandRegistered(window.Hwnd(), 1021) != 0, mode != 1);
}

// Mode 1 is the one that drops the conditional rows; mode 2 exercises the full tables.
INSTANTIATE_TEST_SUITE_P(StoreModes, RegistrationTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "StoreMode" + std::to_string(info.param);
                         });

// The first check shows that the table registration leaves WM_SETTINGCHANGE alone, so the handler
// found afterwards can only come from the separate call. If the tables added it as well, the
// second check would find two links.
TEST(Registration, SettingChangeHandlerComesOnItsOwnAfterTheTables) {
    TesBookWindow window;
    ASSERT_TRUE(AppRegisterBookHandlersForMode(window.Hwnd(), 2));
    EXPECT_TRUE(MessageChain(window.Record(), WM_SETTINGCHANGE).empty());
    ASSERT_TRUE(AppRegisterSettingChangeHandler(window.Hwnd()));
    EXPECT_EQ(MessageChain(window.Record(), WM_SETTINGCHANGE), (Chain{ { AppOnSettingChange, 0 } }));
}

TEST(Registration, RegistrationOnAWindowWithoutTheFrameworkFails) {
    // A real window of a system class, so the refusal is due to the missing framework record and
    // not to an invalid handle.
    HWND plain = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    UtilTrap trap(86);
    EXPECT_EQ(AppRegisterBookHandlersForMode(plain, 2), 0);
    UtilClearError();
    DestroyWindow(plain);
}

// Windows counts the loads of a library, so the two loads here give two references. The clean-up
// is handed one of them, and the test keeps the other until the end.
TEST(Registration, TheBubbleCleanUpReleasesTheLibraryOnce) {
    HMODULE library = LoadLibraryA("comctl32.dll");
    ASSERT_NE(library, nullptr);
    HMODULE extra = LoadLibraryA("comctl32.dll"); // our own reference, to see it released
    // The clean-up finds the module handle in the second caller word, so the handle must stand at
    // index 1.
    uintptr_t data[PUMP_CALLER_WORDS] = { 0, (uintptr_t)extra, 0, 0, 0 };
    EXPECT_TRUE(AppFreeBubbleLibrary(nullptr, data));
    EXPECT_EQ(data[1], 0u) << "the word is cleared so the library is released only once";
    // With the word at zero, the second call must succeed without freeing anything. Another
    // release here would use up the reference the test still holds.
    EXPECT_TRUE(AppFreeBubbleLibrary(nullptr, data));
    FreeLibrary(library);
}

}  // namespace
