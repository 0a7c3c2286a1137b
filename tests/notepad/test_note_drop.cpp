// Drops on a Notepad's pages, on a real book: the new-entry tool inserts a page after the page
// it lands on (before it with Shift, at the end in another order), the clipboard tool pastes,
// and selected pages dropped on a page move there (a copy with Ctrl).
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "book/tools_column.h"
#include "app/startup.h"
#include "exchange/calobj/calobj_import.h"
#include "bookfile/bookfile.h"
#include "note_fixture.h"
#include "sections/notepad/note_page_view.h"

namespace {

// Sets Ctrl and Shift for as long as the object lives by rewriting the calling thread's keyboard
// state, then puts the saved state back. The handler under test has to run inside that lifetime.
// Code that asks GetKeyState sees the change, whereas GetAsyncKeyState reads the hardware and
// would not.
class Keys {
public:
    Keys(bool ctrl, bool shift) {
        GetKeyboardState(m_old);
        BYTE state[256];
        memcpy(state, m_old, sizeof state);
        // The high bit, 0x80, marks a key as down. Both keys are written even when false, so a key
        // really held during the run can't leak into a case. The other 254 entries keep their
        // saved values.
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
    }
    ~Keys() { SetKeyboardState(m_old); }

private:
    BYTE m_old[256];
};

// The list is shared by the recorder's static callbacks, which have no object to write to. Each
// new SoundRecorder empties it, so a test sees what was heard since its own recorder was made.
std::vector<int>& Sounds() {
    static std::vector<int> heard;
    return heard;
}

struct SoundRecorder {
    static HMODULE Load(const char*) { return (HMODULE)GetModuleHandleA(nullptr); }
    // Load's address serves merely as a non-null function pointer, so the lookup counts as a
    // success. Play ignores the pointer and never calls it.
    static FARPROC Find(HMODULE, const char*) { return (FARPROC)(void*)&Load; }
    static void Free(HMODULE) {}
    static BOOL Play(FARPROC, const char*, HMODULE, DWORD) { return TRUE; }
    static BOOL Beep(DWORD, DWORD) { return TRUE; }
    static void Sleep(DWORD) {}
    static BOOL MessageBeep(UINT) { return TRUE; }
    static void Event(HWND, int index, BOOL) { Sounds().push_back(index); }
    SoundRecorder() {
        // Static because the seam is handed over by address and has to outlive this constructor.
        static const PrefsSoundSeam kSeam = {Load, Find, Free, Play, Beep, Sleep, MessageBeep, Event};
        Sounds().clear();
        PrefsSetSoundSeam(&kSeam);
    }
    ~SoundRecorder() { PrefsSetSoundSeam(nullptr); }
};

// What the page dialog was asked to open: the page's Sequence and title, or none.
struct Opened {
    bool asked = false;
    bool record = false;
    // Starts at -1 so that a request without a record differs from a page whose sequence reads 0,
    // which is a result one of the cases expects.
    long sequence = -1;
    std::string title;
};
// Global because RecordOpen is a plain callback. Tests assign a fresh Opened before each drop, or
// the answer of the previous drop would still stand.
Opened g_opened;

// Stands in for the page dialog: it notes the request and answers PUMP_HANDLED. An entry of 0 or
// -1 means no record came along, and then neither sequence nor title is read. Both are copied
// here, so the checks can run after the record is gone.
int RecordOpen(PumpMsg* msg, uintptr_t*) {
    auto* request = (SectionOpenEntryRequest*)msg->lParam;
    g_opened.asked = true;
    auto page = (BackRecord)request->entry;
    g_opened.record = page != 0 && page != -1;
    if (g_opened.record) {
        g_opened.sequence = TesNoteSequence(page);
        g_opened.title = TesNoteTitle(page);
    }
    return PUMP_HANDLED;
}

// A page object as the page view makes it: record, section and index position.
struct PageObject {
    PumpObject object{};
    PageObject(SectionInstance* section, BackRecord page, long position, UINT type) {
        // Points into this same object, so a copied PageObject would still refer to the block of
        // the one it was copied from. Pass it by reference or address.
        object.attributes = &object.block;
        object.block.type = type;
        object.block.id = NOTE_ID_PAGE_BODY;
        // The record is borrowed: whoever opened the page closes it, after the handler has run.
        object.block.entry = (uintptr_t)page;
        object.block.selectionValue = (uintptr_t)section;
        object.block.keyData = (uintptr_t)NoteGetState(section);
        object.block.kindWords[1] = (uintptr_t)position;
    }
    struct PumpObjectAttributes* attr() { return &object.block; }
};

// Positions count from 1 along the sequence index, whatever sort order the section's state holds.
// The caller owns the opened record and closes it with BackRecClose; the tests take a value above
// 0 as success.
BackRecord PageAt(SectionInstance* section, long position) {
    return BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, position);
}

// A page's embedded objects live in its object storage: one stream stands for them here.
const wchar_t kObjects[] = L"OBJECT_LIST_300";

// Stores the payload in the page's object storage and writes the record, all under the record's
// lock. The stream and storage pointers are released before the page's object storage is, and the
// lock is given back whether or not the writing worked.
bool GiveObjects(BackRecord page, const char* payload) {
    if (!BackRecLock(page)) return false;
    IStorage* storage = BackRecGetObjectStorage(page, 1);
    IStream* stream = nullptr;
    bool made = storage && storage->CreateStream(kObjects, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                 0, &stream) == S_OK;
    if (made) {
        ULONG written = 0;
        // The terminating zero is stored too: "a picture" takes 10 bytes, which lets ObjectsOf
        // find the end of the text.
        made = stream->Write(payload, (ULONG)strlen(payload) + 1, &written) == S_OK;
        stream->Release();
        storage->Commit(STGC_DEFAULT);
    }
    if (storage) storage->Release();
    BackRecReleaseObjectStorage(page);
    // The record is written only if the stream was, because && stops at the first failure.
    made = made && BackRecWrite(page, 1);
    BackRecUnlock(page);
    return made;
}

// Reads back what GiveObjects stored. A missing storage, a missing stream or a failed read gives
// an empty string, so a page that lost its objects fails the comparison instead of stopping the
// test.
std::string ObjectsOf(BackRecord page) {
    std::string text;
    IStorage* storage = BackRecGetObjectStorage(page, 0);
    if (!storage) return text;
    IStream* stream = nullptr;
    if (storage->OpenStream(kObjects, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) == S_OK) {
        char chunk[64] = "";
        ULONG got = 0;
        // At most 63 bytes are read, and strnlen cuts at the stored zero: 10 bytes read give the 9
        // characters of "a picture".
        if (stream->Read(chunk, sizeof chunk - 1, &got) == S_OK) text.assign(chunk, strnlen(chunk, got));
        stream->Release();
    }
    storage->Release();
    BackRecReleaseObjectStorage(page);
    return text;
}

}  // namespace

// Each case drops on page 2 of three. A page inserted after it gets sequence 3; with Shift it
// takes sequence 2, the place of the page dropped on. In title order the new page's sequence is
// expected to read 0.
TEST(NoteDrop, TheNewEntryToolInsertsAPageAfterThePageBeforeItWithShiftAndAtTheEndInAnotherOrder) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 3);
    NotepadState* state = NoteGetState(section);
    ASSERT_TRUE(state);
    char defaultTitle[128] = "";
    // The expected title comes from the same resource module as the program's strings, so the test
    // doesn't depend on their wording.
    LoadStringA(UtilGetResourceModule(), 3, defaultTitle, sizeof defaultTitle);
    PumpHandler* recorder = PumpAddEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, nullptr, RecordOpen, nullptr);
    ASSERT_TRUE(recorder);
    struct PumpObjectAttributes tool = {};
    tool.id = 4001;
    // The message's lParam carries this array of words, and the slot BOOK_DRAG_ATTR points to the
    // attributes of the dragged tool. Both have to stay alive through the handler call.
    uintptr_t drag[PUMP_CALLER_WORDS] = {};
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&tool;
    struct Case {
        const char* what;
        UINT type;
        WORD order;
        bool shift;
        long sequence;  // 0: none written
    } cases[] = {
        {"page body", NOTE_TYPE_PAGE_BODY, NOTE_ORDER_SEQUENCE, false, 3},
        {"page body, Shift", NOTE_TYPE_PAGE_BODY, NOTE_ORDER_SEQUENCE, true, 2},
        {"title line", NOTE_TYPE_TITLE_LINE, NOTE_ORDER_SEQUENCE, false, 3},
        {"title line, Shift", NOTE_TYPE_TITLE_LINE, NOTE_ORDER_SEQUENCE, true, 2},
        {"page body, by title", NOTE_TYPE_PAGE_BODY, NOTE_ORDER_TITLE, false, 0},
    };
    for (const Case& c : cases) {
        SoundRecorder sounds;
        state->sortOrder = c.order;
        BackRecord second = PageAt(section, 2);
        ASSERT_GT(second, 0);
        PageObject page(section, second, 2, c.type);
        g_opened = Opened();
        // Lives to the end of the loop body, so the Shift state is in place when the handler runs
        // below.
        Keys keys(false, c.shift);
        PumpMsg msg = {};
        msg.window = book.Hwnd();
        msg.message = PUMP_MSG_ITEM_DROP;
        msg.lParam = (LPARAM)drag;
        const int answer = c.type == NOTE_TYPE_PAGE_BODY ? NoteOnDropOnPage(&msg, &page.object, page.attr())
                                                         : NoteOnDropOnTitle(&msg, &page.object, page.attr());
        // The page can be closed before the checks because they use the answer and the values
        // RecordOpen copied.
        BackRecClose(second, 0);
        EXPECT_EQ(answer, PUMP_HANDLED) << c.what << TesNoteError();
        ASSERT_TRUE(g_opened.asked && g_opened.record) << c.what;
        EXPECT_EQ(g_opened.sequence, c.sequence) << c.what;
        EXPECT_EQ(g_opened.title, std::string(defaultTitle)) << c.what;
        // Comparing the whole list demands exactly one sound request, so a missing sound and a
        // repeated one both fail.
        EXPECT_EQ(Sounds(), std::vector<int>{12}) << c.what;
    }
    state->sortOrder = NOTE_ORDER_SEQUENCE;
    PumpRemoveEventEvent(book.Hwnd(), PUMP_MSG_OPEN_ENTRY, recorder);
}

// In both cases the dropped page lands at position 5, the place of the page it was dropped on.
// Moving p2 out first shifts p5 down to 4, so p2 ends up behind it; a copy leaves p2 where it was
// and pushes p5 up to 6.
TEST(NoteDrop, APageDroppedOnAPageMovesThereAndACtrlDropCopiesIt) {
    struct Case {
        bool ctrl;
        const char* order;
    } cases[] = {
        {false, "p1 p3 p4 p5 p2"},
        {true, "p1 p2 p3 p4 p2 p5"},
    };
    for (const Case& c : cases) {
        // A new book for each case, since the drop changes the page order that the expected
        // strings start from.
        TesNoteBook book;
        SectionInstance* section = book.LoadOne();
        ASSERT_TRUE(section);
        book.AddPages(section, 5);
        HWND window = book.Hwnd();
        BackRecord second = PageAt(section, 2);
        BackRecord fifth = PageAt(section, 5);
        ASSERT_GT(second, 0);
        ASSERT_GT(fifth, 0);
        ASSERT_TRUE(GiveObjects(second, "a picture")) << TesNoteError();
        // Clearing first makes page 2 the whole selection, so just one page can move.
        SelClear(window, nullptr);
        ASSERT_TRUE(SelAddEntry(window, (uintptr_t)second, 0));
        PageObject target(section, fifth, 5, NOTE_TYPE_PAGE_BODY);
        PumpMsg ask = {};
        ask.window = window;
        ask.message = PUMP_MSG_DROP_QUERY;
        EXPECT_EQ(NoteOnPageDropQuery(&ask, &target.object, target.attr()), PUMP_HANDLED);
        EXPECT_EQ(ask.result, (LRESULT)&target.object) << "a page takes selected entries";
        {
            // The inner block ends the key state right after the drop, before the results are
            // read.
            Keys keys(c.ctrl, false);
            PumpMsg drop = {};
            drop.window = window;
            drop.message = PUMP_MSG_DROP;
            EXPECT_EQ(NoteOnMoveToPage(&drop, &target.object, target.attr()), PUMP_HANDLED) << TesNoteError();
        }
        EXPECT_EQ(book.Order(section), c.order) << (c.ctrl ? "Ctrl" : "plain");
        EXPECT_TRUE(book.SequenceIsDense(section));
        // The moved page, and a copy too, keep the pictures in the page's text.
        BackRecord landed = PageAt(section, 5);
        ASSERT_GT(landed, 0);
        EXPECT_EQ(TesNoteTitle(landed), "p2");
        EXPECT_EQ(ObjectsOf(landed), "a picture") << (c.ctrl ? "Ctrl" : "plain");
        BackRecClose(landed, 0);
        BackRecClose(second, 0);
        BackRecClose(fifth, 0);
    }
}

// Compares the pixels before the mark, with it and after a second drawing. The window is shown and
// painted first, because a pending paint could change the pixels between two grabs.
TEST(NoteDrop, TheInsertionMarkDrawnTwiceLeavesTheScreenAsItWas) {
    TesNoteBook book;
    HWND window = book.Hwnd();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Reads 109 by 19 pixels: 4 beyond the mark's ends at 20 and 120, and 9 above and below 45.
    // Stray drawing just outside the line is caught as well.
    auto grab = [&]() {
        std::vector<COLORREF> pixels;
        HDC dc = GetDC(window);
        for (int y = 36; y <= 54; ++y)
            for (int x = 16; x <= 124; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(window, dc);
        return pixels;
    };
    const std::vector<COLORREF> before = grab();
    ASSERT_TRUE(NoteDrawInsertMark(window, 20, 120, 45));
    const std::vector<COLORREF> marked = grab();
    EXPECT_NE(marked, before) << "the mark shows";
    ASSERT_TRUE(NoteDrawInsertMark(window, 20, 120, 45));
    EXPECT_EQ(grab(), before);
}

namespace {

// Puts one format on the clipboard. The block has to be movable memory for SetClipboardData, and
// once that call succeeds the system owns it. If the clipboard can't be opened the block is still
// ours and is freed here.
bool PutOnClipboard(HWND owner, UINT format, const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return false;
    }
    // Drops every format left from before, so that when text is put there later, the entries
    // format of the earlier step is gone.
    EmptyClipboard();
    const bool put = SetClipboardData(format, block) != nullptr;
    CloseClipboard();
    return put;
}

// The paste command as the clipboard runs it for one pasted entry: the entry's record goes
// through 5465, whose handler may replace it by its own copy.
BackRecord g_pasted = 0;
int FakePasteCommand(PumpMsg* msg, uintptr_t*) {
    ImportObjectNode node = {};
    // Gives the node a reference of its own. The close below uses it up, and the test still closes
    // the one it got from PageAt.
    BackRecAddRef(g_pasted);
    node.payload = (uintptr_t)g_pasted;
    const int answer = PumpRaiseEventEvent(msg->window, PUMP_MSG_INSERT_ENTRY, 0, (LPARAM)&node, nullptr, nullptr);
    // Looks at the node again instead of g_pasted, because the handler may have changed the
    // payload or set it to null.
    if (node.payload) BackRecClose((BackRecord)node.payload, 0);
    PumpRaiseEventEvent(msg->window, 5473, 0, 0, nullptr, nullptr);
    return answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED;
}

}  // namespace

TEST(NoteDrop, TheClipboardToolPastesEntriesAsPagesOrTextIntoThePageAndAsksForSound12) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    book.AddPages(section, 3);
    HWND window = book.Hwnd();
    struct PumpObjectAttributes tool = {};
    tool.id = TOOLS_CLIPBOARD_ID;
    uintptr_t drag[PUMP_CALLER_WORDS] = {};
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&tool;
    // Opens the page at the position, sends the clipboard tool's drop to the handler that fits the
    // type, and closes the page again. It reads the clipboard and key state as they are, so the
    // caller prepares both.
    auto drop = [&](UINT type, long position) {
        BackRecord page = PageAt(section, position);
        PageObject target(section, page, position, type);
        PumpMsg msg = {};
        msg.window = window;
        msg.message = PUMP_MSG_ITEM_DROP;
        msg.lParam = (LPARAM)drag;
        const int answer = type == NOTE_TYPE_PAGE_BODY ? NoteOnDropOnPage(&msg, &target.object, target.attr())
                                                       : NoteOnDropOnTitle(&msg, &target.object, target.attr());
        if (page > 0) BackRecClose(page, 0);
        return answer;
    };

    // Entries on the clipboard, dropped on page 2: pasted as a page after it.
    UINT& entries = g_App.ClipboardFormats[APP_CF_ENTRIES];
    const UINT oldEntries = entries;
    if (!entries) entries = RegisterClipboardFormatA("Tessarine test entries");
    {
        SoundRecorder sounds;
        // The content doesn't matter, since FakePasteCommand takes its record from g_pasted and
        // not from the clipboard. What counts is that the format is present.
        const char marker[] = "entries";
        ASSERT_TRUE(PutOnClipboard(window, entries, marker, sizeof marker));
        // Page 1 serves as the pasted entry, which is why the expected order shows a second p1
        // behind p2.
        g_pasted = PageAt(section, 1);
        ASSERT_GT(g_pasted, 0);
        PumpHandler* paste = PumpAddCommandEvent(window, 2004, PUMP_FRONT, nullptr, FakePasteCommand, nullptr);
        ASSERT_TRUE(paste);
        EXPECT_EQ(drop(NOTE_TYPE_PAGE_BODY, 2), PUMP_HANDLED) << TesNoteError();
        PumpRemoveCommandEvent(window, 2004, paste);
        BackRecClose(g_pasted, 0);
        EXPECT_EQ(book.Order(section), "p1 p2 p1 p3") << "the pasted page follows page 2";
        EXPECT_TRUE(book.SequenceIsDense(section));
        EXPECT_EQ(Sounds(), std::vector<int>{12}) << "after the paste";
    }
    entries = oldEntries;

    // Only text on the clipboard: on a page body it goes into the page's text that has the focus.
    {
        SoundRecorder sounds;
        // A plain edit control stands in for the page's text. It needs the focus before the drop,
        // because the paste is expected to go to the focused window.
        HWND text = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 60, window,
                                    nullptr, nullptr, nullptr);
        ASSERT_TRUE(text);
        SetFocus(text);
        ASSERT_EQ(GetFocus(), text);
        const char words[] = "walrus words";
        ASSERT_TRUE(PutOnClipboard(window, CF_TEXT, words, sizeof words));
        EXPECT_EQ(drop(NOTE_TYPE_PAGE_BODY, 1), PUMP_HANDLED) << TesNoteError();
        char got[64] = "";
        GetWindowTextA(text, got, sizeof got);
        EXPECT_STREQ(got, words) << "the text went into the page's text";
        EXPECT_EQ(Sounds(), std::vector<int>{12}) << "after the paste";
        DestroyWindow(text);
    }
    // On a title line the text makes a new page through the page dialog.
    {
        SoundRecorder sounds;
        PumpHandler* recorder =
            PumpAddEventEvent(window, PUMP_MSG_OPEN_ENTRY, PUMP_FRONT, nullptr, RecordOpen, nullptr);
        ASSERT_TRUE(recorder);
        g_opened = Opened();
        // The clipboard still holds the text from the block above, so this step depends on running
        // after it.
        EXPECT_EQ(drop(NOTE_TYPE_TITLE_LINE, 1), PUMP_HANDLED) << TesNoteError();
        EXPECT_TRUE(g_opened.asked && !g_opened.record) << "the page dialog for a new page";
        EXPECT_EQ(Sounds(), std::vector<int>{12});
        PumpRemoveEventEvent(window, PUMP_MSG_OPEN_ENTRY, recorder);
    }
    // This is the order left by the first paste, so neither text drop has added a page.
    EXPECT_EQ(book.Order(section), "p1 p2 p1 p3") << "no page came of the text";
}

// A page of another Notepad dropped on a page becomes a page at the drop's place; without Ctrl
// it leaves the Notepad it came from, with Ctrl it stays there too.
TEST(NoteDrop, AnotherSectionsEntryDroppedOnAPageBecomesAPageThereAndMovesUnlessCtrlIsHeld) {
    for (bool ctrl : {false, true}) {
        TesNoteBook book;
        // Both sections are added before the book is loaded, and Notepads then gives the target
        // first and the source second.
        book.AddSection("Ideas");
        book.AddSection("Minutes");
        ASSERT_TRUE(book.Load());
        std::vector<SectionInstance*> all = book.Notepads();
        ASSERT_EQ(all.size(), 2u);
        SectionInstance* target = all[0];
        SectionInstance* source = all[1];
        book.AddPages(target, 3);
        // Add returns an open record, which is closed at once; the page is opened again below
        // through the source's index.
        BackRecClose(book.Add(source, "visitor", 1), 0);
        HWND window = book.Hwnd();
        BackRecord visitor = PageAt(source, 1);
        BackRecord second = PageAt(target, 2);
        ASSERT_GT(visitor, 0);
        ASSERT_GT(second, 0);
        SelClear(window, nullptr);
        ASSERT_TRUE(SelAddEntry(window, (uintptr_t)visitor, 0));
        PageObject page(target, second, 2, NOTE_TYPE_PAGE_BODY);
        {
            Keys keys(ctrl, false);
            PumpMsg drop = {};
            drop.window = window;
            drop.message = PUMP_MSG_DROP;
            EXPECT_EQ(NoteOnMoveToPage(&drop, &page.object, page.attr()), PUMP_HANDLED) << TesNoteError();
        }
        BackRecClose(visitor, 0);
        BackRecClose(second, 0);
        // The visitor takes position 2, the place of the page dropped on, so p2 moves to 3 and p3
        // to 4. Ctrl makes no difference here, only in the source.
        EXPECT_EQ(book.Order(target), "p1 visitor p2 p3") << (ctrl ? "Ctrl" : "plain");
        EXPECT_TRUE(book.SequenceIsDense(target));
        EXPECT_EQ(book.Order(source), ctrl ? "visitor" : "") << (ctrl ? "a copy leaves it" : "a move takes it");
        EXPECT_TRUE(book.SequenceIsDense(source));
    }
}
