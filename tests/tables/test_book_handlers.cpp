// The handlers beside the refresh queue: the key handler of an open book, the clipboard
// check that enables the paste button, and the credits trigger word.
#include "tables_fixture.h"

#include "framework_window.h"
#include "framework/section_instance.h"
#include "app_state.h"
#include "refresh.h"
#include "refresh_handlers.h"

namespace {

// Sets the thread's view of the modifier keys for GetKeyState.
class Modifiers {
public:
    // The whole key table is saved, and only the Ctrl and Shift entries of a copy are changed.
    // 0x80 is the high bit of a key's entry, which GetKeyState reports as "down". Both keys are
    // set explicitly either way, so a modifier really held during the test run does not leak into
    // it.
    Modifiers(bool ctrl, bool shift) {
        GetKeyboardState(m_saved);
        BYTE keys[256];
        memcpy(keys, m_saved, sizeof keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    ~Modifiers() { SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

// With a null text the clipboard is opened, emptied and closed, which leaves it with no format at
// all. That is how the tests get the empty clipboard they check against.
bool PutClipboardText(HWND owner, const char* text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    if (text) {
        // CF_TEXT data ends with a zero byte, so the terminator is counted and copied too: "some
        // text" takes 10 bytes.
        size_t n = strlen(text) + 1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(GlobalLock(block), text, n);
        GlobalUnlock(block);
        // After a successful call the clipboard owns the block, so it is not freed here.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
    return true;
}

class BookHandlerTest : public testing::Test {
protected:
    // AppBookKeyDown is hooked to the window's WM_KEYDOWN chain, and Key raises that event
    // directly. No real key press or message loop is involved, so the modifier state is the one
    // the test set with Modifiers.
    void SetUp() override {
        ASSERT_TRUE(PumpAddEventEvent(window.Hwnd(), WM_KEYDOWN, PUMP_APPEND, nullptr, AppBookKeyDown, nullptr));
    }
    // The result tells whether the event succeeded (1) or failed (0). Pass `out` to see the
    // message as the handlers left it, above all callPrevious, which shows whether the key goes on
    // to the window's own procedure.
    int Key(WPARAM key, PumpMsg* out = nullptr) {
        return PumpRaiseEventEvent(window.Hwnd(), WM_KEYDOWN, key, 0, nullptr, out);
    }
    TesBookWindow window;
};

TEST_F(BookHandlerTest, EscapeAsksTheBookToEndWhatItIsDoing) {
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(PUMP_MSG_PREPARE_CHANGE);
    Modifiers none(false, false);
    EXPECT_EQ(Key(VK_ESCAPE), 1);
    ASSERT_EQ(recorder.Events().size(), 1u);
    // The value matters as well as the message: Escape sends 2, while the deletion of selected
    // entries sends the same message with 0.
    EXPECT_EQ(recorder.Events()[0].wParam, 2u);
}

TEST_F(BookHandlerTest, OtherKeysGoOnToTheWindowsOwnProcedure) {
    Modifiers none(false, false);
    for (WPARAM key : { (WPARAM)'A', (WPARAM)VK_F2, (WPARAM)VK_HOME }) {
        PumpMsg m = PumpMsg();
        EXPECT_EQ(Key(key, &m), 1);
        EXPECT_TRUE(m.callPrevious) << key;
    }
}

// Enter is taken by the handler even when it finds nothing to act on: callPrevious stays false,
// unlike for the other keys above. Both Ctrl states are tried, and neither may raise a command.
TEST_F(BookHandlerTest, EnterWithoutAFocusedObjectChangesNothing) {
    TesEventRecorder recorder(window.Hwnd());
    recorder.Listen(WM_COMMAND);
    for (bool ctrl : { false, true }) {
        Modifiers keys(ctrl, false);
        PumpMsg m = PumpMsg();
        EXPECT_EQ(Key(VK_RETURN, &m), 1);
        EXPECT_FALSE(m.callPrevious);
    }
    EXPECT_EQ(recorder.Count(WM_COMMAND), 0u);
}

// The handlers are plain functions, so their counts live at namespace scope and outlast a test. A
// test that uses them must set them to zero first.
int g_commands = 0;
int CountCommand(PumpMsg*, uintptr_t*) {
    ++g_commands;
    return PUMP_HANDLED;
}

int g_doubleClicks = 0;
int CountDoubleClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    g_doubleClicks += msg->message == WM_LBUTTONDBLCLK;
    return PUMP_HANDLED;
}

// The two objects share type and flags and differ in their entry word, which is what must decide
// between the open command and the double click. Each Enter is checked against both counters, so
// doing both actions at once would fail too.
TEST_F(BookHandlerTest, EnterOpensAFocusedEntryAndDoubleClicksAnyOtherFocusedObject) {
    HWND w = window.Hwnd();
    TesBook book;
    BackRecord entry = book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1));
    ASSERT_TRUE(PumpAddCommandEvent(w, 2013, PUMP_APPEND, nullptr, CountCommand, nullptr));
    struct PumpObjectAttributes a = {};
    a.type = 13;
    a.flags = PUMP_ATTR_FOCUSABLE;
    a.rect = { 0, 0, 20, 20 };
    PumpObject* plain = PumpAppendChildObject(w, window.Record()->root, &a, nullptr, nullptr);
    // The attribute struct is reused: `plain` was appended while entry was still 0, and only
    // `shown` gets the record. Moving this line above the first append would give both an entry.
    a.entry = (uintptr_t)entry;
    a.rect = { 30, 0, 50, 20 };
    PumpObject* shown = PumpAppendChildObject(w, window.Record()->root, &a, nullptr, nullptr);
    ASSERT_TRUE(plain && shown);
    ASSERT_TRUE(PumpAddObjectEvent(w, plain, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK, CountDoubleClick));
    Modifiers none(false, false);
    g_commands = g_doubleClicks = 0;

    ASSERT_TRUE(PumpSetFocusObject(w, shown));
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(g_commands, 1) << "the entry's open command 2013";
    EXPECT_EQ(g_doubleClicks, 0);

    ASSERT_TRUE(PumpSetFocusObject(w, plain));
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(g_commands, 1);
    EXPECT_EQ(g_doubleClicks, 1) << "a double click on the focused object";
    // Focus is taken away before the objects are removed, so the window is not left with a removed
    // object as its focus.
    PumpSetFocusObject(w, nullptr);
    PumpRemoveObject(w, plain);
    PumpRemoveObject(w, shown);
}

TEST_F(BookHandlerTest, ShiftEnterOnAnEntryOfAReadOnlyPartRaisesError44) {
    TesBook book;
    BackRecord stored = book.Add(TesDate(2026, 3, 1), TesDate(2026, 3, 1));
    // This second handle is attached to the stored record and is the one the object shows. The
    // book does not know it, so the test closes it itself at the end.
    BackRecord readOnly = BackRecOpenAttached(stored);
    ASSERT_GT(readOnly, 0);
    struct PumpObjectAttributes a = {};
    a.type = 13;
    a.entry = (uintptr_t)readOnly;
    a.flags = PUMP_ATTR_FOCUSABLE;
    a.rect = { 0, 0, 20, 20 };
    PumpObject* object = PumpAppendChildObject(window.Hwnd(), window.Record()->root, &a, nullptr, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(PumpSetFocusObject(window.Hwnd(), object));
    {
        // The block limits the modifier state and the trap to the one key press. Shift is restored
        // and the trap is gone before the cleanup below runs.
        Modifiers shift(false, true);
        UtilTrap trap(44);
        EXPECT_EQ(Key(VK_RETURN), 0);
        EXPECT_EQ(trap.Hits(), 1);
        UtilClearError();
    }
    PumpSetFocusObject(window.Hwnd(), nullptr);
    PumpRemoveObject(window.Hwnd(), object);
    BackRecClose(readOnly, 0);
}

const DWORD kBookTags[] = { BACK_FORMAT_CURRENT, 0 };

// A book file of its own with one table, opened for writing or, through the file's
// read-only attribute, for reading only.
class TableOfABook {
public:
    // The table has to be created through a first, writing open, because the read-only attribute
    // would prevent it. The file is then closed, given the attribute if asked for, and opened
    // again, so both variants hold the same content. A failed step leaves the handles at 0 without
    // reporting anything, so a test must check Table() before using it.
    explicit TableOfABook(bool readOnly) {
        BackInit();
        m_path = m_dir.File("Paste.TS6");
        VIRTUALFILE vf{};
        if (!PlatformFileToVF(&vf, nullptr, m_path.c_str())) return;
        if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1)) {
            BackFile writer = BackFileOpenConvert(nullptr, 0, &vf, kBookTags, 0, nullptr, 5, 66, nullptr);
            if (writer > 0) {
                BackTableCreate(writer, "Notes", 0x100);
                BackFileClose(writer);
            }
            if (readOnly) SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
            m_file = BackFileOpenConvert(nullptr, 0, &vf, kBookTags, 0, nullptr, 5, 66, nullptr);
            if (m_file > 0) m_table = BackTableOpen(m_file, "Notes");
        }
        GlobalFree(vf.block);
    }
    ~TableOfABook() {
        if (m_table > 0) BackTableClose(m_table, 0);
        if (m_file > 0) BackFileClose(m_file);
        // Windows refuses to delete a file with the read-only attribute, so it is cleared here,
        // after the file is closed and before m_dir is destroyed with the other members.
        SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        BackTerm();
    }
    BackFile File() const { return m_file; }
    BackTable Table() const { return m_table; }

private:
    TesTempDir m_dir;
    std::string m_path;
    BackFile m_file = 0;
    BackTable m_table = 0;
};

// Registering a format name that is already known returns the same number, so this block carries
// the format the program itself looks for. Its content is just 16 zero bytes; the tests here
// depend on the format being present.
bool PutOwnClipboardFormat(HWND owner) {
    UINT format = RegisterClipboardFormatA(APP_OWN_CLIPBOARD_FORMAT);
    if (!format || !OpenClipboard(owner)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    memset(GlobalLock(block), 0, 16);
    GlobalUnlock(block);
    bool put = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    return put;
}

// The button's 0x400 flag is followed through the states: set after a check on an empty clipboard,
// cleared by text, and still clear with the program's own format. Command 2004 is a separate
// matter and must stay unregistered without a section.
TEST_F(BookHandlerTest, ThePasteButtonIsDisabledExactlyWhileTheClipboardIsEmpty) {
    HWND w = window.Hwnd();
    EXPECT_EQ(AppPasteFormatsCheck(w, TRUE), 1) << "no paste button: nothing to check";
    struct PumpObjectAttributes a = {};
    a.type = 4101;
    a.id = APP_PASTE_BUTTON_ID;
    a.rect = { 0, 0, 20, 20 };
    PumpObject* paste = PumpAppendChildObject(w, window.Record()->root, &a, nullptr, nullptr);
    ASSERT_NE(paste, nullptr);
    // The recorder starts after the first check, so the count of 2 below covers the empty and the
    // text check only.
    TesEventRecorder recorder(w);
    recorder.Listen(PUMP_MSG_PASTE_CHECK_END);

    ASSERT_TRUE(PutClipboardText(w, nullptr));
    EXPECT_EQ(AppPasteFormatsCheck(w, TRUE), 1);
    EXPECT_TRUE(paste->block.flags & 0x400);
    ASSERT_TRUE(PutClipboardText(w, "some text"));
    EXPECT_EQ(AppPasteFormatsCheck(w, TRUE), 1);
    EXPECT_FALSE(paste->block.flags & 0x400);
    EXPECT_EQ(recorder.Count(PUMP_MSG_PASTE_CHECK_END), 2u) << "each check ends the previous one's handlers";
    // Even the program's own format offers no Paste while no section is on show.
    ASSERT_TRUE(PutOwnClipboardFormat(w));
    EXPECT_EQ(AppPasteFormatsCheck(w, TRUE), 1);
    EXPECT_FALSE(paste->block.flags & 0x400);
    EXPECT_FALSE(PumpIsCommandRegistered(w, 2004)) << "no section on show: nothing to paste into";
    PutClipboardText(w, nullptr);
}

TEST_F(BookHandlerTest, PastingFollowsTheAccessOfTheCurrentSectionsOwnFile) {
    HWND w = window.Hwnd();
    // Each object has its own temp folder, so the two files of the same name do not collide.
    TableOfABook book(false), readOnlyBook(true);
    ASSERT_GT(book.Table(), 0);
    ASSERT_GT(readOnlyBook.Table(), 0);
    // Access 2 shows that the attribute took effect; without this the read-only case could not
    // prove anything.
    ASSERT_EQ(BackFileGetAccess(readOnlyBook.File()), 2);
    ASSERT_TRUE(PutOwnClipboardFormat(w));
    AppData* app = window.Data();
    app->BookFile = book.File(); // the open book may be written in every case
    SectionInstance section = {};
    section.type = 256;
    app->RightSection = &section;
    // Only the section's table changes between the cases; the clipboard and BookFile stay the
    // same. The writable case comes first, so the command it registers must be gone again after
    // the second check. Table 0 must not fall back on the writable open book.
    const struct {
        const char* what;
        BackTable table;
        bool paste;
    } cases[] = {
        { "a section of the open book", book.Table(), true },
        { "a section from a read-only book", readOnlyBook.Table(), false },
        { "a page without a table of its own, as a cover", 0, false },
    };
    for (const auto& c : cases) {
        section.sectionTable = c.table;
        EXPECT_EQ(AppPasteFormatsCheck(w, FALSE), 1) << c.what;
        EXPECT_EQ(PumpIsCommandRegistered(w, 2004) != 0, c.paste) << c.what;
    }
    // No check follows the last case, so the message that ends a check's handlers is raised by
    // hand before the section is taken away.
    PumpRaiseEventEvent(w, PUMP_MSG_PASTE_CHECK_END, 0, 0, nullptr, nullptr);
    // The section lives on this function's stack while the window outlives it, so the pointer must
    // be cleared before returning.
    app->RightSection = nullptr;
    app->BookFile = 0;
    PutClipboardText(w, nullptr);
}

int FailCheckEnd(PumpMsg*, uintptr_t*) { return PUMP_FAIL; }

TEST_F(BookHandlerTest, TheClipboardNoticeIsAnsweredEvenWhenTheCheckFails) {
    HWND w = window.Hwnd();
    struct PumpObjectAttributes a = {};
    a.type = 4101;
    a.id = APP_PASTE_BUTTON_ID;
    a.rect = { 0, 0, 20, 20 };
    ASSERT_NE(PumpAppendChildObject(w, window.Record()->root, &a, nullptr, nullptr), nullptr);
    for (bool failing : { false, true }) {
        PumpHandler* failer = nullptr;
        if (failing) {
            // The failing handler goes to the front of the chain of the message that a check
            // raises to end the previous one, which makes the check itself fail in the second
            // round.
            failer = PumpAddEventEvent(w, PUMP_MSG_PASTE_CHECK_END, PUMP_FRONT, nullptr, FailCheckEnd, nullptr);
            ASSERT_NE(failer, nullptr);
        }
        PumpMsg m = PumpMsg();
        m.window = w;
        m.message = WM_DRAWCLIPBOARD;
        // The 99 is there to be overwritten: a result of 0 afterwards shows that the handler
        // answered the message itself.
        m.result = 99;
        EXPECT_EQ(AppOnDrawClipboard(&m, nullptr), PUMP_CONTINUE) << failing;
        EXPECT_EQ(m.result, 0) << failing;
        if (failer) PumpRemoveEventEvent(w, PUMP_MSG_PASTE_CHECK_END, failer);
        UtilClearError();
    }
}

TEST_F(BookHandlerTest, OnlyTheExactTriggerWordStartsTheCreditsAndTheClipboardIsEmptiedAnyway) {
    HWND w = window.Hwnd();
    // The near misses are an all-lowercase spelling and one with a trailing space, so neither a
    // comparison that ignores case nor one that matches a prefix would pass. The null text stands
    // for an empty clipboard.
    const struct {
        const char* text;
        int posted;
    } cases[] = { { APP_CREDITS_WORD, 1 }, { "uoucidly", 0 }, { "Uoucidly ", 0 }, { nullptr, 0 } };
    for (const auto& c : cases) {
        // Taking the posted messages first drops leftovers, so the count below belongs to this
        // case alone.
        window.TakePosted(PUMP_MSG_SHOW_CREDITS);
        ASSERT_TRUE(PutClipboardText(w, c.text));
        PumpMsg m = PumpMsg();
        m.window = w;
        m.message = PUMP_MSG_TOOL_BURNED;
        EXPECT_EQ(AppCreditsTrigger(&m, nullptr, nullptr), 1);
        EXPECT_EQ(window.TakePosted(PUMP_MSG_SHOW_CREDITS), c.posted) << (c.text ? c.text : "(empty)");
        EXPECT_EQ(CountClipboardFormats(), 0) << "the clipboard is emptied";
    }
}

}  // namespace
