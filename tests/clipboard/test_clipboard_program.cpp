// The running program with a new named book and the real clipboard: selected entries copied
// are read by another program in the formats their kinds allow, in the program's own block
// layout and as joined text; pasted back, they land in the section on show of this book or of
// another one; damaged blocks paste nothing; card text pastes a contact on an Address page.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "refresh.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "entry/clipboard_private.h"
#include "rovuvo_serial.h"
#include "exchange/calobj/calobj_import.h"
#include "import_book.h"
#include "message_boxes.h"
#include "render/settings.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"
#include "util_profile.h"

namespace {

// The names under which the reader reports the registered formats. The tests compare them whole,
// as strings, so they have to match the names the program registers character for character.
const char kPrivateName[] = "Kelva Tessarine 6.0";
const char kVCalendarName[] = "+//ISBN 1-887687-00-9::versit::PDI//vCalendar";
const char kVCard21Name[] = "+//ISBN 1-887687-00-9::versit::PDI//vCard";
const char kVCard30Name[] = "-//IETF//NONSGML vCard version 3.0//EN";
// Field numbers of a Calendar entry: start and end hold a TesDateTime, the subject holds text. The
// Address tests write their field numbers as plain literals instead: 17 and 19 for the first and
// last name, 13 for the group mark.
enum { kStart = 7, kEnd = 8, kSubject = 9 };

// Walks the program's linked list of section instances and takes the first of the type that is not
// a leaf and has a usable table handle. The result is null when there is none, and the other
// helpers use it unchecked, so Start and NewBook assert the sections they need first.
SectionInstance* SectionOf(AppData* app, DWORD type) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
    return nullptr;
}

// Finds the page on show for a section in two steps: first the section itself, then the leaf whose
// owner data points back to it. Without such a section the loop never runs and the answer is null.
SectionInstance* LeafOf(AppData* app, DWORD type) {
    SectionInstance* pages = SectionOf(app, type);
    for (SectionInstance* s = app->SectionInstances; s && pages; s = s->next) {
        // The owner data is read as SectionLeafData only when leafWord is set; for other instances
        // the cast would not be justified.
        const SectionLeafData* leaf = s->leafWord ? (const SectionLeafData*)s->ownerData : nullptr;
        if (leaf && leaf->section == pages) return s;
    }
    return nullptr;
}

// An unset field comes back as a null pointer, which std::string cannot be built from, so it is
// turned into an empty string here.
std::string Text(BackRecord r, int field) {
    const char* text = (const char*)BackFieldGet(r, field, nullptr);
    return text ? text : "";
}

// One format as the other program read it.
struct Offered {
    // A registered format has its own name; a predefined one is written as # and its number, so
    // CF_TEXT is "#1".
    std::string name;
    std::string bytes;
};

// Turns two hex digits at a time into one byte: "4142" becomes "AB". A lone digit at the end is
// dropped, as the loop needs a full pair.
std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((char)strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

// The formats the system makes from CF_TEXT by itself are left out: OEM and Unicode text, locale.
bool Synthesised(const std::string& name) { return name == "#7" || name == "#13" || name == "#16"; }

// Reads a 32-bit word in the machine's byte order from any offset; memcpy is used because the
// offset need not be aligned. A read past the end gives 0, so tests check the block's size before
// they trust a value.
uint32_t WordAt(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= bytes.size()) memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The counterpart of WordAt: 2 becomes the four bytes 02 00 00 00. Test blocks are put together
// from these words.
std::string BlockWord(uint32_t v) { return std::string((const char*)&v, 4); }

// SetClipboardData needs memory allocated as moveable. At least one byte is asked for, since a
// moveable allocation of zero bytes yields a discarded block with no memory behind it. Once the
// clipboard accepts the block, the system owns it and it must not be freed here.
HGLOBAL ClipboardBlock(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    if (bytes.size()) memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// The Address's card of a contact, as the section will render it for the card formats: a
// stand-in answering the entry text request for contacts only, so that what the copy does with
// a card can be seen before the section writes its own.
const char kStandInCard[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada\r\nEND:VCARD\r\n";

// Answers only for a stored contact asked for in the current card format. Anything else is passed
// on with PUMP_CONTINUE, so the plain text of the same contact still comes from its section.
int RenderStandInCard(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!request || request->record <= 0 || BackRecGetType((BackRecord)request->record) != 1024) return PUMP_CONTINUE;
    // The request's format 3 goes with a clipboard format number in reserved[2]; RenditionOf sends
    // the same request with CF_TEXT there, which this test lets through to the next handler.
    if (request->format != 3 || (UINT)request->reserved[2] != g_App.CurrentVCardFormat) return PUMP_CONTINUE;
    // The size taken from the array counts the terminating zero, so the card travels as a complete
    // C string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kStandInCard);
    if (!block) return PUMP_FAIL;
    memcpy(GlobalLock(block), kStandInCard, sizeof kStandInCard);
    GlobalUnlock(block);
    // The block is handed over with the answer: whoever raised the request frees it, as
    // RenditionOf does.
    request->reserved[0] = (uintptr_t)block;
    request->size = (int)sizeof kStandInCard;
    return PUMP_HANDLED;
}

// A contact its section writes as no card: the answer carries no block.
int RenderNoCard(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    if (!request || request->record <= 0 || BackRecGetType((BackRecord)request->record) != 1024) return PUMP_CONTINUE;
    if (request->format != 3 || (UINT)request->reserved[2] != g_App.CurrentVCardFormat) return PUMP_CONTINUE;
    // Handled without a block differs from PUMP_CONTINUE: the request counts as answered, and the
    // section's own card does not take the place of the missing one.
    request->reserved[0] = 0;
    request->size = 0;
    return PUMP_HANDLED;
}

// Runs the real program around each test. Start comes first, since the other helpers need the
// window and the book. Entries made by Appointment and Contact stay open in m_records until
// NewBook or TearDown closes them, so tests may use their handles freely but must not close them.
class ClipboardInProgram : public testing::Test {
protected:
    void TearDown() override {
        // Record handles are closed while the book they belong to is still there, before the
        // window and the program's state go.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        // A test that runs to its end has already called AppShutdown. A failed ASSERT returns
        // before that and leaves the window, which is destroyed here so that the next test can
        // start its own.
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        // The setting lies in the user's profile and outlives the test. It is put back to 300
        // after each test, because one of them writes 210 and others count on version 3.0.
        UtilWriteProfileInt("Software\\Kelva\\Tessarine\\99.1\\UserSetup", "vCardVersion", 300, nullptr, UTIL_PROFILE_USER);
    }

    void Start(const std::string& path) {
        StartProgramWithNewBook(path, &m_window, &m_app);
        // A failed ASSERT inside the called function returns from that function alone, so the
        // failure has to be looked for here before m_app is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SectionOf(m_app, 256)) << "the new book has a Calendar";
        ASSERT_TRUE(SectionOf(m_app, 1024)) << "the new book has an Address section";
    }

    // Another book made and opened in the same program: the first one closes.
    void NewBook(const std::string& path) {
        // The open entries belong to the book about to close. Emptying the list afterwards keeps
        // TearDown from closing the same handles a second time.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        ASSERT_NE(MakeNamedBook(m_window, path), PUMP_FAIL);
        PumpPendingMessages();
        ASSERT_TRUE(SectionOf(m_app, 256));
    }

    void TurnTo(DWORD type) {
        ASSERT_EQ(BookChooserTurnTo(m_window, LeafOf(m_app, type)), 1) << UtilGetErrorCode();
        // Turning the page can leave work in the message queue. Ten rounds of pumping with 20 ms
        // between them give it about 200 ms to arrive and be handled.
        for (int i = 0; i < 10; ++i) {
            PumpPendingMessages();
            Sleep(20);
        }
    }

    // Writes an appointment on the given day of June 2025, from 10:00 to 11:30. The paste test
    // checks these hours and minutes, so a change here has to be made there too.
    BackRecord Appointment(const char* subject, int day) {
        BackRecord r = BackRecCreate(SectionOf(m_app, 256)->sectionTable);
        TesDateTime start = {2025, 6, (uint8_t)day, 10, 0, 0, 0}, end = {2025, 6, (uint8_t)day, 11, 30, 0, 0};
        EXPECT_TRUE(BackFieldSet(r, kStart, &start, 1));
        EXPECT_TRUE(BackFieldSet(r, kEnd, &end, 1));
        EXPECT_TRUE(BackFieldSet(r, kSubject, subject, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }

    // Either name may be empty: the group test passes no first name and puts the group's name in
    // field 19.
    BackRecord Contact(const char* first, const char* last) {
        BackRecord r = BackRecCreate(SectionOf(m_app, 1024)->sectionTable);
        EXPECT_TRUE(BackFieldSet(r, 17, first, -1));
        EXPECT_TRUE(BackFieldSet(r, 19, last, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }

    void Select(const std::vector<BackRecord>& entries) {
        SelClearKeepMarked(m_window, nullptr);
        // A refused entry ends the helper at once. The count below also catches entries left over
        // from an earlier selection or the same one taken twice.
        for (BackRecord r : entries) ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)r, 0));
        ASSERT_EQ(SelCountEntries(m_window), (int)entries.size());
    }

    // Contacts render a card from now on (the stand-in above, first in the chain).
    void RenderCards() {
        // PUMP_FRONT places the handler before the section's own, which would otherwise answer
        // first. Handlers are not removed between calls, so when a test registers several, the
        // latest one stands in front and decides.
        ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, PUMP_FRONT, nullptr, RenderStandInCard, nullptr));
    }
    void RenderNoCards() {
        ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, PUMP_FRONT, nullptr, RenderNoCard, nullptr));
    }

    // Copy (2003) as the Edit menu runs it; the handler's answer.
    int Copy(const std::vector<BackRecord>& entries) {
        Select(entries);
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = WM_COMMAND;
        msg.wParam = 2003;
        // The handler is called directly, not through the message queue, so its return value and
        // the result word can both be checked. The result word is what tells a real copy from one
        // that had nothing to do.
        int answer = ClipboardCopyEntries(&msg, nullptr);
        EXPECT_EQ(msg.result, 1) << "the result word says the clipboard holds the copy";
        // The next step starts without a selection, so a paste cannot be influenced by the entries
        // just copied.
        SelClearKeepMarked(m_window, nullptr);
        return answer;
    }

    // Every format on the clipboard as another program reads it.
    std::vector<Offered> ReadByAnotherProgram() {
        std::vector<Offered> out;
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string folder(self);
        // Keeps the path up to and including the last backslash: clipboard_reader.exe is expected
        // in the same folder as the test program.
        folder.resize(folder.find_last_of('\\') + 1);
        std::string file = m_dir.File("offered.txt");
        std::string line = "\"" + folder + "clipboard_reader.exe\" \"" + file + "\"";
        STARTUPINFOA si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        // CreateProcess takes the command line as a writable buffer, hence the pointer to the
        // string's own first character. Both paths in it are quoted because they may contain
        // spaces.
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "the reader did not start";
            return out;
        }
        DWORD end = GetTickCount() + 30000;
        // Messages are pumped during the wait, since the reader may need an answer from this
        // program's windows while it has the clipboard; a plain wait would hold both up. The 50 ms
        // limit wakes the loop even without messages, so the 30 second deadline is noticed.
        while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 && GetTickCount() < end)
            PumpPendingMessages();
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi.hProcess, &code);
        // The reader is still running after the deadline. It is ended, but code keeps
        // STILL_ACTIVE, so the check for 0 below reports the failure.
        if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        EXPECT_EQ(code, 0u) << "the reader read the clipboard";
        FILE* f = fopen(file.c_str(), "rb");
        if (!f) return out;
        std::string all;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, n);
        fclose(f);
        size_t at = 0;
        while (at < all.size()) {
            size_t eol = all.find('\n', at);
            if (eol == std::string::npos) eol = all.size();
            std::string row = all.substr(at, eol - at);
            at = eol + 1;
            // A row is a name, a tab, a second column that is not used here, a tab, and the bytes
            // in hex. With the tabs at 2 and 5, the name is the first two characters and the hex
            // begins at 6. Rows with fewer than two tabs are skipped.
            size_t tab1 = row.find('\t'), tab2 = row.find('\t', tab1 + 1);
            if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
            out.push_back({row.substr(0, tab1), Unhex(row.substr(tab2 + 1))});
        }
        return out;
    }

    // A set forgets the order of the formats and any repetition. The test that cares about the
    // order collects the names in a vector itself.
    static std::set<std::string> Names(const std::vector<Offered>& offered) {
        std::set<std::string> names;
        for (const Offered& o : offered)
            if (!Synthesised(o.name)) names.insert(o.name);
        return names;
    }

    // A format that is missing and one that is empty give the same empty string, so callers check
    // the size or the names as well.
    static std::string BytesOf(const std::vector<Offered>& offered, const std::string& name) {
        for (const Offered& o : offered)
            if (o.name == name) return o.bytes;
        return std::string();
    }

    void PutOnClipboard(UINT format, const std::string& bytes) {
        ASSERT_TRUE(OpenClipboard(m_window));
        // Emptying frees the previous contents and makes m_window the owner, which has to happen
        // before data can be set. The pumping after the close lets the program handle what the
        // change sent it.
        EmptyClipboard();
        SetClipboardData(format, ClipboardBlock(bytes));
        CloseClipboard();
        PumpPendingMessages();
    }

    // Paste (2004) as the Edit menu runs it once the clipboard check enabled it; the answer
    // and the error it left.
    int Paste(int* error = nullptr) {
        // Errors stay pending until cleared, so an old one is removed first; otherwise it could be
        // taken for the result of this paste.
        UtilClearError();
        m_pasteError.clear();
        EXPECT_EQ(AppPasteFormatsCheck(m_window, FALSE), 1);
        EXPECT_TRUE(PumpIsCommandRegistered(m_window, 2004)) << "the clipboard check enabled Paste";
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = WM_COMMAND;
        msg.wParam = 2004;
        int answer = ClipboardPasteCommand(&msg, nullptr);
        // The code and the text are copied before the error is cleared and before pumping, as
        // either could change what is pending.
        if (error) *error = UtilGetErrorCode();
        if (UtilIsErrorPending()) m_pasteError = UtilGetError()->m_text;
        UtilClearError();
        PumpPendingMessages();
        return answer;
    }

    // The texts of a field of a section's entries, in write order.
    std::vector<std::string> Texts(DWORD type, int field) {
        std::vector<std::string> out;
        SectionInstance* s = SectionOf(m_app, type);
        // Each step opens a record of its own, which is closed inside the loop; these handles are
        // separate from those in m_records. Entries whose field is empty are left out, so the size
        // of the result counts only entries that have a text.
        for (BackRecord r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(s->sectionTable, 0, BACK_POS_NEXT)) {
            std::string text = Text(r, field);
            if (!text.empty()) out.push_back(text);
            BackRecClose(r, 0);
        }
        return out;
    }

    // The Calendar's own clipboard text of one appointment.
    std::string RenditionOf(BackRecord r) {
        EntryTextRequest request = {};
        request.view = EntryFindSectionView(m_window, r);
        request.record = r;
        request.format = 3;
        // The clipboard format wanted goes in and the block comes back in the same array:
        // reserved[2] is the question, reserved[0] the answer. The block is then ours to free, and
        // the text is read up to its first zero.
        request.reserved[2] = CF_TEXT;
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr), PUMP_FAIL);
        HGLOBAL block = (HGLOBAL)request.reserved[0];
        if (!block) return std::string();
        std::string text((const char*)GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }

    std::string Serialised(BackRecord r) {
        HGLOBAL block = nullptr;
        DWORD size = 0;
        EXPECT_TRUE(BackRecSerialize(1, r, &block, &size));
        // The size is given explicitly because a serialised record may hold zero bytes, at which a
        // plain C string would end.
        std::string out((const char*)GlobalLock(block), size);
        GlobalUnlock(block);
        GlobalFree(block);
        return out;
    }

    TesTempDir m_dir;
    std::string m_pasteError;  // the text of the error the last paste left
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    std::vector<BackRecord> m_records;
};

}  // namespace

// Three selections of the same book show how the kinds decide the formats: two appointments, an
// appointment with a contact, and one contact. The sets are compared as a whole, so an extra
// format fails the test just as a missing one does.
TEST_F(ClipboardInProgram, AnotherProgramReadsTheFormatsEachSelectionAllows) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Formats.TS6")));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    BackRecord ada = Contact("Ada", "Lovelace");

    ASSERT_EQ(Copy({dentist, review}), PUMP_CONTINUE) << UtilGetErrorCode();
    std::vector<Offered> two = ReadByAnotherProgram();
    EXPECT_EQ(Names(two), (std::set<std::string>{kPrivateName, kVCalendarName, "#1"}));
    std::string calendar = BytesOf(two, kVCalendarName);
    EXPECT_NE(calendar.find("BEGIN:VCALENDAR"), std::string::npos);
    EXPECT_NE(calendar.find("Dentist"), std::string::npos);
    EXPECT_NE(calendar.find("Review"), std::string::npos);

    ASSERT_EQ(Copy({dentist, ada}), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(Names(ReadByAnotherProgram()), (std::set<std::string>{kPrivateName, "#1"}))
        << "entries of two kinds: no calendar object and no card";

    ASSERT_NO_FATAL_FAILURE(RenderCards());
    ASSERT_EQ(Copy({ada}), PUMP_CONTINUE) << UtilGetErrorCode();
    EXPECT_EQ(Names(ReadByAnotherProgram()), (std::set<std::string>{kPrivateName, kVCard30Name, "#1"}))
        << "the vCard of version 3.0 by default";
    // No message box is expected during these steps; one that was shown is reported with its text.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(ClipboardInProgram, AvCardVersionOf210OffersTheVersion21Name) {
    // Written before Start, so the program already finds 210 when it starts; TearDown puts 300
    // back.
    ASSERT_TRUE(UtilWriteProfileInt("Software\\Kelva\\Tessarine\\99.1\\UserSetup", "vCardVersion", 210, nullptr, UTIL_PROFILE_USER));
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Cards.TS6")));
    BackRecord ada = Contact("Ada", "Lovelace");
    ASSERT_NO_FATAL_FAILURE(RenderCards());
    ASSERT_EQ(Copy({ada}), PUMP_CONTINUE) << UtilGetErrorCode();
    std::vector<Offered> offered = ReadByAnotherProgram();
    EXPECT_EQ(Names(offered), (std::set<std::string>{kPrivateName, kVCard21Name, "#1"}));
    const std::string card = BytesOf(offered, kVCard21Name);
    // A global memory block can be larger than was asked for, so bytes may follow the card. The
    // comparison stops at the terminating zero.
    EXPECT_EQ(card.substr(0, card.find('\0')), kStandInCard) << "the format holds the card";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A card format is offered only with a card in it: a copy whose contacts render no card
// offers the own format and the text alone, and the clipboard does not claim a card that any
// program (the clipboard tool too) would find empty. With cards, the format holds them, after
// the own format and before the text.
TEST_F(ClipboardInProgram, ACardFormatIsOfferedOnlyWithACardInIt) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("NoCard.TS6")));
    BackRecord ada = Contact("Ada", "Lovelace"), bob = Contact("Bob", "Baker");
    struct Row {
        bool cards;
        std::vector<BackRecord> copied;
        std::vector<std::string> names;  // in the order offered
        std::string card;
    };
    const std::string one(kStandInCard);
    // The last row shows how cards are joined: a card already ends in a line break and another is
    // put between them, so an empty line separates the two.
    const Row rows[] = {
        {false, {ada}, {kPrivateName, "#1"}, ""},
        {false, {ada, bob}, {kPrivateName, "#1"}, ""},
        {true, {ada}, {kPrivateName, kVCard30Name, "#1"}, one},
        {true, {ada, bob}, {kPrivateName, kVCard30Name, "#1"}, one + "\r\n" + one},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cards ? "cards" : "no card") + ", " + std::to_string(row.copied.size()));
        // The Address section writes real cards; the rows without one stand a section that writes none in front.
        if (row.cards) {
            ASSERT_NO_FATAL_FAILURE(RenderCards());
        } else {
            ASSERT_NO_FATAL_FAILURE(RenderNoCards());
        }
        ASSERT_EQ(Copy(row.copied), PUMP_CONTINUE) << UtilGetErrorCode();
        EXPECT_EQ(IsClipboardFormatAvailable(g_App.CurrentVCardFormat) != FALSE, row.cards);
        std::vector<Offered> offered = ReadByAnotherProgram();
        // A vector instead of Names, because here the order counts: a reading program tends to
        // take the first format it understands.
        std::vector<std::string> names;
        for (const Offered& o : offered)
            if (!Synthesised(o.name)) names.push_back(o.name);
        EXPECT_EQ(names, row.names);
        const std::string card = BytesOf(offered, kVCard30Name);
        EXPECT_EQ(card.substr(0, card.find('\0')), row.card);
        if (row.cards) {
            // Checked on its own because the comparison above would also pass without a zero: find
            // then gives npos and substr returns the whole text.
            EXPECT_NE(card.find('\0'), std::string::npos) << "the cards end with a zero";
        }
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Reads the block by hand. A header of three words (count, table type, kind of mixture) is
// followed by the items, each with a head of five words and then the serialised record. In the
// head, the group flag stands at offset 8 and the record's size at 12.
TEST_F(ClipboardInProgram, TheOwnFormatHoldsAHeaderAndOneItemPerEntryThatReadsBack) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Layout.TS6")));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    ASSERT_EQ(Copy({dentist, review}), PUMP_CONTINUE) << UtilGetErrorCode();
    std::string block = BytesOf(ReadByAnotherProgram(), kPrivateName);
    // The smallest block possible for two entries: 12 bytes of header and two heads of 20, which
    // makes 52 even before any record data.
    ASSERT_GE(block.size(), 12u + 2 * 20);
    EXPECT_EQ(WordAt(block, 0), 2u) << "count";
    EXPECT_EQ(WordAt(block, 4), 256u) << "table type";
    EXPECT_EQ(WordAt(block, 8), 2u) << "several entries of one table type";
    size_t at = 12;
    for (const char* subject : {"Dentist", "Review"}) {
        SCOPED_TRACE(subject);
        ASSERT_LE(at + 20, block.size());
        EXPECT_EQ(WordAt(block, at + 8), 1u) << "each item begins its own group";
        const uint32_t size = WordAt(block, at + 12);
        // Moves from the head to the record's data: for the first item from 12 to 32. Adding the
        // size at the end of the loop leads to the next head.
        at += 20;
        ASSERT_LE(at + size, block.size());
        EXPECT_EQ(block.substr(at, 4), "TSR1");
        // The record is rebuilt from the bytes for the open book. It is not in m_records, so it is
        // closed here.
        BackRecord read = BackRecFromBuffer(m_app->BookFile, block.data() + at, size);
        ASSERT_GT(read, 0);
        EXPECT_EQ(Text(read, kSubject), subject);
        BackRecClose(read, 0);
        at += size;
    }
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// An address group is the Address's own business: a copy leaves it out and keeps the rest.
TEST_F(ClipboardInProgram, AnAddressGroupIsLeftOutOfACopy) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Groups.TS6")));
    BackRecord ada = Contact("Ada", "Lovelace"), club = Contact("", "Chess club");
    int32_t one = 1;
    // A value of 1 in field 13 turns the contact into a group. The group comes first in the
    // selection below, which shows that leaving it out does not stop the entries after it.
    ASSERT_TRUE(BackFieldSet(club, 13, &one, 1) && BackRecWrite(club, 1));
    ASSERT_EQ(Copy({club, ada}), PUMP_CONTINUE) << UtilGetErrorCode();
    std::string block = BytesOf(ReadByAnotherProgram(), kPrivateName);
    ASSERT_GE(block.size(), 12u + 20);
    EXPECT_EQ(WordAt(block, 0), 1u) << "only the contact is copied";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The expected text is built from the section's own rendition of each entry, asked for one at a
// time, and then compared with what the copy joined together.
TEST_F(ClipboardInProgram, TheTextOfThreeEntriesIsTheirRenditionsJoinedWithOneFinalZero) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Text.TS6")));
    std::vector<BackRecord> three = {Appointment("Dentist", 18), Appointment("Review", 19), Appointment("Lunch", 20)};
    std::string expected;
    for (BackRecord r : three) {
        std::string one = RenditionOf(r);
        ASSERT_NE(one.find(Text(r, kSubject)), std::string::npos) << one;
        // The line break goes before the second and later texts only, so none stands before the
        // first or after the last.
        expected += (expected.empty() ? "" : "\r\n") + one;
    }
    ASSERT_EQ(Copy(three), PUMP_CONTINUE) << UtilGetErrorCode();
    std::string text = BytesOf(ReadByAnotherProgram(), "#1");
    // Strictly greater, so that the byte after the text exists and can be checked for the zero.
    ASSERT_GT(text.size(), expected.size());
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text[expected.size()], '\0') << "one terminating zero after the last, no line break";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// One copy is pasted twice: into the book it came from, where the entries are doubled, and into a
// new book, where they stand alone. The clipboard's contents therefore have to stay valid after
// the first book and its records are closed.
TEST_F(ClipboardInProgram, CopiedEntriesPasteIntoTheSectionOnShowOfThisAndOfAnotherBook) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("First.TS6")));
    BackRecord dentist = Appointment("Dentist", 18), review = Appointment("Review", 19);
    ASSERT_EQ(Copy({dentist, review}), PUMP_CONTINUE) << UtilGetErrorCode();
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    int error = 0;
    EXPECT_EQ(Paste(&error), PUMP_HANDLED) << error << " " << m_pasteError;
    EXPECT_EQ(Texts(256, kSubject), (std::vector<std::string>{"Dentist", "Review", "Dentist", "Review"}));

    // Another book: the same subjects, starts and ends.
    const std::string second = m_dir.File("Second.TS6");
    ASSERT_NO_FATAL_FAILURE(NewBook(second));
    ASSERT_TRUE(Texts(256, kSubject).empty());
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    // A focused day would take the pasted entries onto its own date: with none, they keep theirs.
    ASSERT_TRUE(BookFocusAndSelect(m_window, nullptr, 0, 0));
    EXPECT_EQ(Paste(&error), PUMP_HANDLED) << error << " " << m_pasteError;
    EXPECT_EQ(Texts(256, kSubject), (std::vector<std::string>{"Dentist", "Review"}));
    SectionInstance* calendar = SectionOf(m_app, 256);
    BackRecord first = BackRecOpenAt(calendar->sectionTable, 0, BACK_POS_FIRST);
    ASSERT_GT(first, 0);
    // Both pointers lead into data held by the open record, so they are read before the record is
    // closed.
    const auto* start = (const TesDateTime*)BackFieldGet(first, kStart, nullptr);
    const auto* end = (const TesDateTime*)BackFieldGet(first, kEnd, nullptr);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->year, 2025);
    EXPECT_EQ(start->day, 18);
    EXPECT_EQ(start->hour, 10);
    EXPECT_EQ(end->hour, 11);
    EXPECT_EQ(end->minute, 30);
    EXPECT_EQ(BackRecGetTable(first), calendar->sectionTable) << "the paste is an entry of this book's Calendar";
    BackRecClose(first, 0);
    // In the book file, once it is closed and opened again.
    ASSERT_NO_FATAL_FAILURE(NewBook(m_dir.File("Third.TS6")));
    ASSERT_NE(OpenBookFromCommandLine(m_window, second), 0);
    PumpPendingMessages();
    EXPECT_EQ(Texts(256, kSubject), (std::vector<std::string>{"Dentist", "Review"}));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A flag of 1 begins a group and 0 joins the entry to the group before it, so 1, 0, 1 gives One
// and Two together and Three alone. The block is built by hand, because a copy of separate entries
// gives each its own group.
TEST_F(ClipboardInProgram, GroupFlagsOneZeroOneReadAsTwoGroupsAndPasteEveryRecord) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Groups.TS6")));
    BackRecord a = Appointment("One", 10), b = Appointment("Two", 11), c = Appointment("Three", 12);
    std::string block = BlockWord(3) + BlockWord(256) + BlockWord(2);
    const struct {
        BackRecord record;
        uint32_t flag;
    } items[] = {{a, 1}, {b, 0}, {c, 1}};
    for (const auto& item : items) {
        std::string data = Serialised(item.record);
        block += BlockWord(0) + BlockWord(0) + BlockWord(item.flag) + BlockWord((uint32_t)data.size()) + BlockWord(0) + data;
    }
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    PutOnClipboard(g_App.ClipboardFormats[APP_CF_ENTRIES], block);
    ASSERT_EQ(AppPasteFormatsCheck(m_window, FALSE), 1);
    {
        // The event is raised directly here, without the paste command around it, so the test
        // itself has to open the clipboard for the handler and close it again.
        ASSERT_TRUE(OpenClipboard(m_window));
        uintptr_t request[2] = {0, 0};
        EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_PASTE_OWN, 0, (LPARAM)request, nullptr, nullptr), PUMP_HANDLED);
        CloseClipboard();
        auto* groups = (ImportObjectNode*)request[1];
        std::vector<std::vector<std::string>> read;
        // The answer is a list of lists: the payload of an outer node is the first node of its
        // group, and the payload of an inner node is a record handle.
        for (ImportObjectNode* g = groups; g; g = g->next) {
            read.emplace_back();
            for (auto* r = (ImportObjectNode*)g->payload; r; r = r->next) read.back().push_back(Text((BackRecord)r->payload, kSubject));
        }
        EXPECT_EQ(read, (std::vector<std::vector<std::string>>{{"One", "Two"}, {"Three"}}));
        // The texts have been copied into read by now, so the list can be released before the real
        // paste makes its own.
        ImpFreeResultList(&groups);
    }
    int error = 0;
    EXPECT_EQ(Paste(&error), PUMP_HANDLED) << error << " " << m_pasteError;
    // The three originals plus three pasted entries.
    EXPECT_EQ(Texts(256, kSubject).size(), 6u);
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Any program can put a block under the format's name: one that does not fit its size pastes
// nothing, not even the entries before the damage.
TEST_F(ClipboardInProgram, DamagedBlocksAreErrorOneAndPasteNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Damaged.TS6")));
    BackRecord a = Appointment("Kept", 10);
    const std::string good = Serialised(a);
    // The stated size is a parameter of its own, apart from the data, so that a row can claim more
    // bytes than it delivers.
    auto item = [](uint32_t flag, const std::string& data, uint32_t size) {
        return BlockWord(0) + BlockWord(0) + BlockWord(flag) + BlockWord(size) + BlockWord(0) + data;
    };
    // Spoils the first letter of the mark TSR1 with which a serialised record begins; length and
    // remaining bytes stay as they were.
    std::string damagedRecord = good;
    damagedRecord[0] = 'X';
    // For the size that wraps round, the data begins at 12 + 20 = 32. In 32 bits, 32 + 0xFFFFFFF0
    // is 16, which looks as if it lay inside the block. A check has to compare the size with the
    // bytes that remain instead of adding it to the offset.
    const struct {
        const char* what;
        std::string block;
    } rows[] = {
        {"shorter than its header", BlockWord(1) + BlockWord(256)},
        {"a count beyond its items", BlockWord(1000) + BlockWord(256) + BlockWord(2) + item(1, good, (uint32_t)good.size())},
        {"a size past the end", BlockWord(1) + BlockWord(256) + BlockWord(1) + item(1, good, (uint32_t)good.size() + 64)},
        {"a size that wraps round", BlockWord(1) + BlockWord(256) + BlockWord(1) + item(1, good, 0xFFFFFFF0u)},
        {"a good entry, then a damaged record",
         BlockWord(2) + BlockWord(256) + BlockWord(2) + item(1, good, (uint32_t)good.size()) +
             item(1, damagedRecord, (uint32_t)damagedRecord.size())},
        {"a good entry, then a record cut short",
         BlockWord(2) + BlockWord(256) + BlockWord(2) + item(1, good, (uint32_t)good.size()) + item(1, good.substr(0, 20), 20)},
    };
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PutOnClipboard(g_App.ClipboardFormats[APP_CF_ENTRIES], row.block);
        int error = 0;
        EXPECT_EQ(Paste(&error), PUMP_FAIL);
        EXPECT_EQ(error, 1);
        // The entry that was in the book from the start is also the good entry in the blocks, so a
        // partial paste would show up as a second "Kept".
        EXPECT_EQ(Texts(256, kSubject), std::vector<std::string>{"Kept"}) << "nothing pasted";
    }
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// No format of the program's own is involved: the paste has to recognise the card in ordinary
// text, with the Address on show as its target.
TEST_F(ClipboardInProgram, CardTextAsPlainTextPastesAContactOnAnAddressPage) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Card.TS6")));
    ASSERT_NO_FATAL_FAILURE(TurnTo(1024));
    PutOnClipboard(CF_TEXT, std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada\r\nFN:Ada Lovelace\r\n"
                                        "URL:http://example.com/ada\r\nEND:VCARD\r\n") +
                                std::string(1, '\0'));
    int error = 0;
    EXPECT_EQ(Paste(&error), PUMP_HANDLED) << error << " " << m_pasteError;
    EXPECT_EQ(Texts(1024, 19), std::vector<std::string>{"Lovelace"});
    // The card's web address is linked to the stored contact, as for a drop.
    std::vector<std::string> links;
    SectionInstance* address = SectionOf(m_app, 1024);
    for (BackRecord r = BackRecOpenAt(address->sectionTable, 0, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(address->sectionTable, 0, BACK_POS_NEXT)) {
        // The links are asked for while the record is open, and only for the pasted contact.
        if (Text(r, 19) == "Lovelace") links = ImportBook::Links(r);
        BackRecClose(r, 0);
    }
    EXPECT_EQ(links, std::vector<std::string>{"http://example.com/ada"});
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The clipboard tool dropped on the Calendar's tab while the Address is on show: the copied
// appointments land in the Calendar, not on the page on show. The tab takes the tool only
// while the clipboard holds entries; it always takes the new-entry button.
TEST_F(ClipboardInProgram, TheClipboardToolOnASectionTabPastesIntoThatSection) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Tabs.TS6")));
    BackRecord dentist = Appointment("Dentist", 18);
    ASSERT_NO_FATAL_FAILURE(TurnTo(1024));
    PumpObject* root = PumpGetObjectFromID(m_window, 0);
    ASSERT_TRUE(root);
    struct PumpObjectAttributes tab = {};
    // A tab object carries its section's leaf in kindWord. This is how the handlers learn which
    // section is meant, whatever page is on show.
    tab.kindWord = (uintptr_t)LeafOf(m_app, 256);
    struct PumpObjectAttributes tool = {};
    uintptr_t drag[PUMP_CALLER_WORDS] = {};
    // Imitates what a drag passes along: the attributes of the dragged object and a word saying
    // that the offset stands for objects. The lambda below changes only the id in tool between
    // calls.
    drag[BOOK_DRAG_ATTR] = (uintptr_t)&tool;
    drag[BOOK_DRAG_OFFSET] = BOOK_DRAG_OBJECTS;
    auto raise = [&](UINT id, int (*handler)(PumpMsg*, PumpObject*, struct PumpObjectAttributes*), PumpMsg* out) {
        tool.id = id;
        PumpMsg msg = {};
        msg.window = m_window;
        msg.lParam = (LPARAM)drag;
        int answer = handler(&msg, root, &tab);
        if (out) *out = msg;
        return answer;
    };
    // The order of the rows matters: the last one leaves the copied appointment on the clipboard,
    // and the drop after the loop pastes exactly that.
    const struct {
        const char* what;
        bool entriesOnClipboard;
        UINT dragged;
        bool taken;
    } rows[] = {
        {"the clipboard tool, no entries on the clipboard", false, 0x80000121u, false},
        {"the new-entry button", false, 4001, true},
        {"another object", true, 4002, false},
        {"the clipboard tool with entries on the clipboard", true, 0x80000121u, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.entriesOnClipboard) {
            ASSERT_EQ(Copy({dentist}), PUMP_CONTINUE);
        } else {
            PutOnClipboard(CF_TEXT, std::string("plain", 6));
        }
        PumpMsg answer = {};
        EXPECT_EQ(raise(row.dragged, ClipboardCanPaste, &answer), PUMP_HANDLED) << "the tab decides";
        // Both outcomes return PUMP_HANDLED; the decision is in the result word, which holds the
        // root object for yes and 0 for no.
        EXPECT_EQ(answer.result, row.taken ? (LRESULT)root : 0);
    }
    UtilClearError();
    EXPECT_EQ(raise(0x80000121u, ClipboardObjectCommand, nullptr), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(Texts(256, kSubject), (std::vector<std::string>{"Dentist", "Dentist"})) << "pasted into the Calendar";
    EXPECT_TRUE(Texts(1024, 19).empty()) << "not into the Address on show";
    // The tab's paste target ended with the paste: a paste now goes to the page on show.
    ASSERT_NO_FATAL_FAILURE(TurnTo(256));
    int error = 0;
    EXPECT_EQ(Paste(&error), PUMP_HANDLED) << error << " " << m_pasteError;
    // Dentist as written, the one dropped on the tab, and the one pasted now.
    EXPECT_EQ(Texts(256, kSubject).size(), 3u);
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Cut and Copy load their repeat question's strings (Cut its own) and, without an entry of a
// series, go on without asking; with nothing selected nothing is copied and the clipboard
// keeps what it had.
TEST_F(ClipboardInProgram, CutAndCopyOfPlainEntriesGoOnAndNothingSelectedCopiesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(m_dir.File("Cancel.TS6")));
    BackRecord dentist = Appointment("Dentist", 18);
    PutOnClipboard(CF_TEXT, std::string("kept", 5));
    // Cut (2002) and Copy (2003) run through the same handler with the same selection; only the
    // command number differs.
    Select({dentist});
    // The repeat question is asked only for an entry of a series: with none, both go on.
    for (UINT command : {2002u, 2003u}) {
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = WM_COMMAND;
        msg.wParam = command;
        EXPECT_EQ(ClipboardCopyEntries(&msg, nullptr), PUMP_CONTINUE) << command;
        EXPECT_EQ(msg.result, 1) << command;
    }
    // The copy has replaced the text put there before, so "kept" is gone at this point and has to
    // be set again for the second half.
    EXPECT_NE(BytesOf(ReadByAnotherProgram(), "#1").find("Dentist"), std::string::npos);
    // Nothing selected: nothing is copied and the clipboard keeps what it had.
    PutOnClipboard(CF_TEXT, std::string("kept", 5));
    SelClearKeepMarked(m_window, nullptr);
    PumpMsg msg = {};
    msg.window = m_window;
    msg.wParam = 2003;
    // The return value is the same as for a successful copy; only the result word of 0 says that
    // nothing was put on the clipboard.
    EXPECT_EQ(ClipboardCopyEntries(&msg, nullptr), PUMP_CONTINUE);
    EXPECT_EQ(msg.result, 0);
    // Going through c_str cuts the text at its zero, so bytes after it do not disturb the
    // comparison.
    EXPECT_EQ(std::string(BytesOf(ReadByAnotherProgram(), "#1").c_str()), "kept");
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}
