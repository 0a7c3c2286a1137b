// Entries dragged from the running program's book to other programs: the formats each selection
// is offered in, the card and calendar files written to the temporary folder (by name and as a
// dropped file) with names an entry cannot spoil, and a whole system drag and drop onto another
// window whose drop target reads what the book's data object gives.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/book_widget.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/entry_dragdrop.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace drag_out_tests {
namespace {

// The exact content expected of each card file. As an array it carries an ending zero, which
// sizeof counts; the tests compare it with ReadWhole's result as a C string, so a file that also
// held the zero would be one byte too long and fail.
const char kCardText[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nEND:VCARD\r\n";
enum { kStartField = 7, kEndField = 8, kSubjectField = 9 };

// The Address's card, as the section will write it: answers the entry text request for contacts.
int RenderCard(PumpMsg* msg, uintptr_t*) {
    auto* request = (EntryTextRequest*)msg->lParam;
    // PUMP_CONTINUE passes on requests that are not for a saved-type 1024 record, so appointments
    // (type 256) are still rendered by the handlers behind this one.
    if (!request || request->record <= 0 || BackRecGetType((BackRecord)request->record) != 1024) return PUMP_CONTINUE;
    // Only the card format is answered here. A contact's request for another format, such as
    // CF_TEXT, goes on to the other handlers.
    if (request->format != 3 || (UINT)request->reserved[2] != g_App.CurrentVCardFormat) return PUMP_CONTINUE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kCardText);
    if (!block) return PUMP_FAIL;
    memcpy(GlobalLock(block), kCardText, sizeof kCardText);
    GlobalUnlock(block);
    // The block is handed to whoever asked, through reserved[0], and is not freed here. The size
    // given with it includes the ending zero.
    request->reserved[0] = (uintptr_t)block;
    request->size = (int)sizeof kCardText;
    return PUMP_HANDLED;
}

// Binary mode keeps each CR LF pair as it is on disk, so lengths and bytes can be compared
// exactly. A file that cannot be opened reads as empty, which makes the caller's comparison fail
// instead of stopping the run.
std::string ReadWhole(const std::string& path) {
    std::string all;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return all;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, n);
    fclose(f);
    return all;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // Directories are left out, which also drops the "." and ".." entries that the search
        // returns, so the size of the result is a count of files.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// The search for the ending zero stops at the block's size, so a block without one is not read
// past its end. A block that cannot be locked gives an empty string.
std::string BlockText(HGLOBAL block) {
    const char* text = (const char*)GlobalLock(block);
    std::string out = text ? std::string(text, strnlen(text, GlobalSize(block))) : std::string();
    GlobalUnlock(block);
    return out;
}

// The path of a DROPFILES block, checked for its layout on the way.
std::string DroppedPath(HGLOBAL block) {
    std::string path;
    const size_t size = GlobalSize(block);
    auto* record = (const DROPFILES*)GlobalLock(block);
    // The smallest block that makes sense is the record plus two zeros: an empty path and the
    // empty name that ends the list.
    if (!record || size < sizeof(DROPFILES) + 2) {
        ADD_FAILURE() << "a DROPFILES block of " << size << " bytes";
        GlobalUnlock(block);
        return path;
    }
    EXPECT_EQ(record->pFiles, 20u) << "the names follow the 20-byte record";
    EXPECT_FALSE(record->fWide) << "8-bit names";
    EXPECT_FALSE(record->fNC);
    const char* names = (const char*)record + record->pFiles;
    const size_t room = size - record->pFiles;
    const size_t length = strnlen(names, room);
    EXPECT_LE(length + 2, room) << "the path and its two ending zeros fit the block";
    // The expectation above does not stop the function, so the same condition guards the reads. A
    // path of 8 characters needs 10 bytes of room: names[8] ends the path and names[9] ends the
    // list.
    if (length + 2 <= room) {
        path.assign(names, length);
        EXPECT_EQ(names[length + 1], 0) << "an empty name ends the list";
    }
    GlobalUnlock(block);
    return path;
}

// Runs the program on a new book with TMP and TEMP pointing into the test's own folder. A test
// calls Start, makes records with Appointment, Contact or Made, selects them with Select, and then
// reads the drag source through Offered, GetText and GetFile or starts a drag. Start puts
// RenderCard before the program's handlers, which is why card contents are known to the byte.
class DragOutOfProgram : public testing::Test {
protected:
    void SetUp() override {
        // The temporary folder of the drag is this test's own.
        GetEnvironmentVariableA("TMP", m_oldTmp, sizeof m_oldTmp);
        GetEnvironmentVariableA("TEMP", m_oldTemp, sizeof m_oldTemp);
        m_temp = m_dir.Path() + "\\drag";
        CreateDirectoryA(m_temp.c_str(), nullptr);
        // Both variables are set because the system's temporary path is taken from TMP first and
        // from TEMP when TMP is not set. SetUp does this before Start, so the program runs with
        // the new folder from its beginning.
        SetEnvironmentVariableA("TMP", m_temp.c_str());
        SetEnvironmentVariableA("TEMP", m_temp.c_str());
    }
    void TearDown() override {
        // Records are closed while the book is still there, before the window and the program
        // state are taken down. Destroying a window that is still found covers a test that stopped
        // at a failed assertion before reaching its own AppShutdown.
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
        // An empty buffer means the variable was not set before the test. Passing null then
        // removes it again instead of leaving it defined as an empty value.
        SetEnvironmentVariableA("TMP", m_oldTmp[0] ? m_oldTmp : nullptr);
        SetEnvironmentVariableA("TEMP", m_oldTemp[0] ? m_oldTemp : nullptr);
    }

    void Start(const char* name) {
        StartProgramWithNewBook(m_dir.File(name), &m_window, &m_app);
        // A fatal failure inside the helper only returns from the helper, so it has to be looked
        // for here before the window and program pointers are used. Callers wrap Start in
        // ASSERT_NO_FATAL_FAILURE for the same reason.
        if (HasFatalFailure()) return;
        m_source = BookGetWidgetObjects()->dragSource;
        ASSERT_TRUE(m_source) << "the book window has its drag source";
        // The front position lets RenderCard see a request before the handlers already there;
        // whatever it answers with PUMP_CONTINUE still reaches them.
        ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, PUMP_FRONT, nullptr, RenderCard, nullptr));
    }

    SectionInstance* SectionOf(DWORD type) {
        // Takes the first section of the type that has a table of its own. List entries with
        // leafWord set are passed over even when their type matches, and null is returned when
        // nothing fits.
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord && s->sectionTable > 0) return s;
        return nullptr;
    }

    // Creates, fills and writes one record in the first section of the type, and returns it still
    // open; m_records keeps it for TearDown to close. The checks are EXPECTs because a gtest
    // ASSERT cannot be used in a function that returns a value, so a missing section is answered
    // with 0.
    BackRecord Made(DWORD type, const std::vector<std::pair<int, std::string>>& texts, bool dated) {
        SectionInstance* section = SectionOf(type);
        EXPECT_TRUE(section) << "the new book has a section of type " << type;
        if (!section) return 0;
        BackRecord r = BackRecCreate(section->sectionTable);
        if (dated) {
            TesDateTime start = {2025, 6, 18, 10, 0, 0, 0}, end = {2025, 6, 18, 11, 0, 0, 0};
            EXPECT_TRUE(BackFieldSet(r, kStartField, &start, 1));
            EXPECT_TRUE(BackFieldSet(r, kEndField, &end, 1));
        }
        for (const auto& [field, text] : texts) EXPECT_TRUE(BackFieldSet(r, field, text.c_str(), -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        m_records.push_back(r);
        return r;
    }
    BackRecord Appointment(const char* subject) { return Made(256, {{kSubjectField, subject}}, true); }
    BackRecord Contact(const std::string& first, const std::string& last) {
        return Made(1024, {{17, first}, {19, last}}, false);
    }

    // The selection is cleared first, so a loop over several rows tests each one alone, and an
    // empty list leaves nothing selected. An ASSERT here only leaves this function, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Select(const std::vector<BackRecord>& entries) {
        SelClearKeepMarked(m_window, nullptr);
        for (BackRecord r : entries) ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)r, 0));
    }

    // Returns the formats in the order the source lists them, and the tests compare that order
    // too. A null set counts as no formats. Along the way each entry must offer the whole content
    // (lindex -1) in global memory, which is what Get asks for.
    std::vector<UINT> Offered() {
        std::vector<UINT> formats;
        MrvFormatSet* set = m_source->QueryFormatSet();
        for (int i = 0; set && i < set->count; ++i) {
            formats.push_back(set->entries[i].cfFormat);
            EXPECT_EQ(set->entries[i].tymed, (DWORD)TYMED_HGLOBAL);
            EXPECT_EQ(set->entries[i].dwAspect, (DWORD)DVASPECT_CONTENT);
            EXPECT_EQ(set->entries[i].lindex, -1);
        }
        return formats;
    }

    // The data in a format: S_OK and the block, or the failure and none.
    HRESULT Get(UINT format, HGLOBAL* block) {
        FORMATETC f = {(CLIPFORMAT)format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        HRESULT hr = m_source->GetData(&f, &medium);
        *block = hr == S_OK ? medium.hGlobal : nullptr;
        if (hr == S_OK) {
            EXPECT_EQ(medium.tymed, (DWORD)TYMED_HGLOBAL);
            // With no release object the receiver of the medium owns the block, which is why
            // GetText and GetFile free it with GlobalFree.
            EXPECT_EQ(medium.pUnkForRelease, nullptr);
        }
        return hr;
    }

    std::string GetText(UINT format) {
        HGLOBAL block = nullptr;
        EXPECT_EQ(Get(format, &block), S_OK) << "format " << format;
        if (!block) return std::string();
        std::string text = BlockText(block);
        GlobalFree(block);
        return text;
    }

    // The path a file format names (the "FileName" path or the dropped file's).
    std::string GetFile(UINT format) {
        // Asking for a file format makes the file, so each call can use up a name in the temporary
        // folder, and the order of the calls decides which file gets the plain name.
        HGLOBAL block = nullptr;
        EXPECT_EQ(Get(format, &block), S_OK) << "format " << format;
        if (!block) return std::string();
        // The two formats wrap the path differently: CF_HDROP puts it behind a DROPFILES record,
        // while "FileName" is the bare zero-ended path.
        std::string path = format == CF_HDROP ? DroppedPath(block) : BlockText(block);
        GlobalFree(block);
        return path;
    }

    // FolderOf and NameOf split at the last backslash: "C:\drag\Ann Lee.vcf" gives "C:\drag" and
    // "Ann Lee.vcf". For a path with no backslash both return the whole string.
    std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }
    std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

    TesTempDir m_dir;
    std::string m_temp;
    char m_oldTmp[MAX_PATH] = {};
    char m_oldTemp[MAX_PATH] = {};
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    // Borrowed from the book's widget objects in Start; the fixture does not release it.
    CTesDragSource* m_source = nullptr;
    std::vector<BackRecord> m_records;
};

// Registering a name that is already registered returns the existing number, so the tests get the
// same formats as the program without asking it.
UINT Registered(const char* name) { return RegisterClipboardFormatA(name); }

}  // namespace

TEST_F(DragOutOfProgram, EachSelectionIsOfferedTheFormatsItsKindsAllow) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Offers.TS6"));
    BackRecord dentist = Appointment("Dentist"), review = Appointment("Review");
    // The task gets no text and no dates; only its type matters to the offer.
    BackRecord task = Made(768, {}, false);
    BackRecord ann = Contact("Ann", "Lee");
    const UINT vCalendar = Registered("+//ISBN 1-887687-00-9::versit::PDI//vCalendar");
    const UINT vCard30 = Registered("-//IETF//NONSGML vCard version 3.0//EN");
    const UINT fileName = Registered("FileName");
    struct Row {
        const char* what;
        std::vector<BackRecord> selected;
        std::vector<UINT> formats;
    };
    // Selections of one kind are offered their object format, both file formats and text. A
    // selection that mixes kinds falls back to plain text, whichever record comes first, and an
    // empty one is offered nothing.
    const Row rows[] = {
        {"two appointments", {dentist, review}, {vCalendar, fileName, CF_HDROP, CF_TEXT}},
        {"an appointment and a task", {dentist, task}, {CF_TEXT}},
        {"a contact", {ann}, {vCard30, fileName, CF_HDROP, CF_TEXT}},
        {"a contact and an appointment", {ann, dentist}, {CF_TEXT}},
        {"nothing", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(Select(row.selected));
        EXPECT_EQ(Offered(), row.formats);
    }
    // The scripted boxes collect the text of the messages the program would show. None is expected
    // here, so each one is reported as a failure with its text.
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(DragOutOfProgram, TwoAppointmentsGiveTheirCalendarObjectAsTextAndInATemporaryFileTheSystemNames) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Calendar.TS6"));
    ASSERT_NO_FATAL_FAILURE(Select({Appointment("Dentist"), Appointment("Review")}));
    // Four formats show that both appointments are selected as one kind; a mixed selection would
    // offer text only.
    ASSERT_EQ(Offered().size(), 4u);
    const UINT vCalendar = Registered("+//ISBN 1-887687-00-9::versit::PDI//vCalendar");
    const std::string object = GetText(vCalendar);
    EXPECT_NE(object.find("BEGIN:VCALENDAR"), std::string::npos);
    EXPECT_NE(object.find("Dentist"), std::string::npos);
    EXPECT_NE(object.find("Review"), std::string::npos);

    for (UINT format : {Registered("FileName"), (UINT)CF_HDROP}) {
        SCOPED_TRACE(format);
        const std::string path = GetFile(format);
        EXPECT_EQ(_stricmp(FolderOf(path).c_str(), m_temp.c_str()), 0) << path;
        const std::string name = NameOf(path);
        EXPECT_EQ(_strnicmp(name.c_str(), "Tes", 3), 0) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".vcs") << name;
        // For "Tes1A2B.vcs" the first dot is at 7, which is 11 - 4. If the new extension were only
        // added, "Tes1A2B.tmp.vcs" would still have its first dot at 7 but a size of 15, and the
        // check would fail.
        EXPECT_EQ(name.find('.'), name.size() - 4) << "the system's name is cut before its own extension";
        EXPECT_EQ(ReadWhole(path), object) << "the file holds the object without its ending zero";
    }
    // One file for each of the two formats. The system creates an empty file when it makes up a
    // temporary name, so leaving those behind would raise the count.
    EXPECT_EQ(FilesIn(m_temp).size(), 2u) << "the system's own temporary files are gone: " << FilesIn(m_temp).size();
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A contact's file is named after its first and last name; a name that is taken gets a digit.
// The "FileName" file of the previous drag is deleted when the next one is made; a dropped file
// stays for the program that took it.
TEST_F(DragOutOfProgram, AContactsFileIsNamedAfterItAndATakenNameGetsADigit) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Cards.TS6"));
    ASSERT_NO_FATAL_FAILURE(Select({Contact("Ann", "Lee")}));
    ASSERT_EQ(Offered().size(), 4u);
    const UINT fileName = Registered("FileName");

    // The dropped file is asked for first so that it takes the plain name and the named file has
    // to step aside to a digit.
    const std::string dropped = GetFile(CF_HDROP);
    EXPECT_EQ(NameOf(dropped), "Ann Lee.vcf");
    EXPECT_EQ(ReadWhole(dropped), kCardText);
    const std::string named = GetFile(fileName);
    EXPECT_EQ(NameOf(named), "Ann Lee1.vcf") << "the dropped file still holds the name";
    EXPECT_EQ(ReadWhole(named), kCardText);
    // A call without a format or a medium must come back with this error. The next request then
    // shows that the named file is still tracked.
    EXPECT_EQ(m_source->GetData(nullptr, nullptr), E_OUTOFMEMORY);

    // If the earlier named file were still there, "Ann Lee1.vcf" would be taken and this one would
    // need another name.
    const std::string again = GetFile(fileName);
    EXPECT_EQ(NameOf(again), "Ann Lee1.vcf") << "the previous named file went first";
    DragForgetFiles();
    EXPECT_EQ(GetFileAttributesA(again.c_str()), INVALID_FILE_ATTRIBUTES) << "the named file goes with its drag";
    EXPECT_NE(GetFileAttributesA(dropped.c_str()), INVALID_FILE_ATTRIBUTES) << "the dropped file stays";
    // "Ann Lee.vcf" is still on disk, but "Ann Lee1.vcf" was deleted with the drag just forgotten,
    // so the digit 1 is free again.
    const std::string next = GetFile(CF_HDROP);
    EXPECT_EQ(NameOf(next), "Ann Lee1.vcf") << "a forgotten dropped file keeps its name taken";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Fields 17 and 19 are whatever the user typed: a file name is made of them only after what a
// name cannot hold is replaced, the file stays in the temporary folder, and a long name is cut
// so that the path fits; the dropped-file record is as long as its path needs.
TEST_F(DragOutOfProgram, AContactsNameNeverLeavesTheTemporaryFolderNorOverflowsThePath) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Names.TS6"));
    struct Row {
        std::string first, last;
        std::string expected;  // the file's name; empty: any name the system makes
    };
    // 240 and 60 characters come to more than MAX_PATH (260) even before the folder is added, so
    // the name has to be cut.
    const std::string longFirst(240, 'a'), longLast(60, 'b');
    // Each forbidden character becomes one underscore, so the colon and backslash of "C:\" give
    // "C__". Device names such as CON get an underscore in front, whatever their case, and a final
    // dot is dropped. The name ".." has nothing left to use, so the system makes one. An empty
    // last name adds no trailing space.
    const Row rows[] = {
        {"..\\..\\up", "", ".._.._up.vcf"},
        {"C:\\Windows\\x", "", "C__Windows_x.vcf"},
        {"a<b>c", "d|e?f*", "a_b_c d_e_f_.vcf"},
        {"CON", "", "_CON.vcf"},
        {"lpt1", "", "_lpt1.vcf"},
        {"Ann.", "", "Ann.vcf"},
        {"..", "", ""},
        {longFirst, longLast, ""},
    };
    const UINT fileName = Registered("FileName");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first.substr(0, 20) + " / " + row.last.substr(0, 20));
        ASSERT_NO_FATAL_FAILURE(Select({Contact(row.first, row.last)}));
        for (UINT format : {(UINT)CF_HDROP, fileName}) {
            const std::string path = GetFile(format);
            // An empty path has to stop the test here, since the substr calls below would throw on
            // a name shorter than four characters.
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(_stricmp(FolderOf(path).c_str(), m_temp.c_str()), 0) << path;
            // Strictly less, because MAX_PATH also counts the ending zero.
            EXPECT_LT(path.size(), (size_t)MAX_PATH);
            EXPECT_EQ(ReadWhole(path), kCardText) << path;
            const std::string name = NameOf(path);
            // The dropped file keeps its name taken: the named file gets the digit.
            std::string expected = row.expected;
            // The digit goes in front of the four characters of ".vcf": "_CON.vcf" has 8
            // characters, so inserting at 4 gives "_CON1.vcf".
            if (!expected.empty() && format == fileName) expected.insert(expected.size() - 4, "1");
            if (!expected.empty()) {
                EXPECT_EQ(name, expected);
            } else {
                EXPECT_EQ(name.substr(name.size() - 4), ".vcf");
            }
            if (row.first == longFirst) {
                // Comparing the first 20 characters tells a shortened name from one the system
                // made up, which would begin differently.
                EXPECT_EQ(name.substr(0, 20), longFirst.substr(0, 20)) << "a long name is cut, not replaced";
            }
        }
        // Deletes this row's named file. The dropped files stay in the folder, which does no harm
        // to later rows because the expected names all differ.
        DragForgetFiles();
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(DragOutOfProgram, TheDroppedFileRecordIsAsLongAsItsPathNeeds) {
    TesScriptedMessageBoxes boxes;
    // A deep temporary folder: with the name, the path is longer than a fixed record holds.
    std::string deep = m_temp;
    // CreateDirectoryA makes one level at a time, so each longer path is created before the next
    // is added. Each step adds 19 characters, so a folder that starts below 200 ends between 200
    // and 218, and the file's name still has room within MAX_PATH.
    while (deep.size() < 200) {
        deep += "\\folder-of-the-drag";
        CreateDirectoryA(deep.c_str(), nullptr);
    }
    m_temp = deep;
    // Replaces the folder chosen in SetUp before the program starts. TearDown still restores the
    // values saved there.
    SetEnvironmentVariableA("TMP", deep.c_str());
    SetEnvironmentVariableA("TEMP", deep.c_str());
    ASSERT_NO_FATAL_FAILURE(Start("Deep.TS6"));
    // The full name would be 80 + 4 + 4 = 88 characters. With at least 200 for the folder and one
    // for the backslash that passes MAX_PATH, so the name is cut while the path stays above the
    // 240 checked below.
    ASSERT_NO_FATAL_FAILURE(Select({Contact(std::string(80, 'x'), "Lee")}));
    HGLOBAL block = nullptr;
    ASSERT_EQ(Get(CF_HDROP, &block), S_OK);
    const std::string path = DroppedPath(block);
    // The 20-byte record, the path and two ending zeros are the least the block can hold. The
    // comparison allows more because GlobalSize may report a rounded-up size.
    EXPECT_GE(GlobalSize(block), 20 + path.size() + 2);
    GlobalFree(block);
    EXPECT_GT(path.size(), 240u);
    EXPECT_EQ(ReadWhole(path), kCardText) << path;
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// Another window of the desktop that takes drops: what the system's drag hands it.
struct Received {
    // Filled by Receiver while the system's drag runs and read by the test once the drag call has
    // returned.
    int enters = 0, drops = 0;
    std::vector<UINT> formats;  // as the data object lists them
    std::string dropped;        // the dropped file's path
    std::string droppedText;    // and what it held while the drop ran
    std::string named;          // the "FileName" path
};

// A drop target that accepts only copies and writes down what it is given. It lives on the test's
// stack, so the test must revoke it from its window before it goes out of scope.
class Receiver : public IDropTarget {
public:
    explicit Receiver(Received* out) : m_out(out) {}
    virtual ~Receiver() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++m_refs; }
    // Only counts and never deletes, because the object is a local variable of the test. The count
    // starts at 1 for that variable.
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--m_refs; }
    // On entry the effect holds what the source allows. Keeping only the copy bit answers "copy"
    // if that is allowed and "none" if not, in which case no drop would follow. DragOver gives the
    // same answer for each later move.
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        ++m_out->enters;
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override { return S_OK; }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        ++m_out->drops;
        IEnumFORMATETC* formats = nullptr;
        // Next returns something other than S_OK at the end of the list, which ends the loop with
        // the formats in the source's order.
        if (data->EnumFormatEtc(DATADIR_GET, &formats) == S_OK && formats) {
            FORMATETC f;
            while (formats->Next(1, &f, nullptr) == S_OK) m_out->formats.push_back(f.cfFormat);
            formats->Release();
        }
        // The dropped file is asked for before the "FileName" file, so it gets the plain name and
        // the other one the digit that the test expects.
        FORMATETC f = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (data->GetData(&f, &medium) == S_OK) {
            char path[MAX_PATH] = {};
            DragQueryFileA((HDROP)medium.hGlobal, 0, path, sizeof path);
            m_out->dropped = path;
            // Read inside Drop, so it shows that the file was complete by the time the target was
            // handed its path.
            m_out->droppedText = ReadWhole(path);
            ReleaseStgMedium(&medium);
        }
        f.cfFormat = (CLIPFORMAT)RegisterClipboardFormatA("FileName");
        if (data->GetData(&f, &medium) == S_OK) {
            // Only the path is kept. The test uses it afterwards to see that the file has been
            // deleted.
            m_out->named = BlockText(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

private:
    long m_refs = 1;
    Received* m_out;
};

namespace {
// A handler is a plain function with no access to the fixture, so the messages are kept in a
// global, which the test clears before it starts the drag.
std::vector<LPARAM> g_dropLeaves;
int RecordDropLeave(PumpMsg* msg, uintptr_t*) {
    g_dropLeaves.push_back(msg->lParam);
    // Continuing leaves the end of the drag to the book's own handlers; this one only watches.
    return PUMP_CONTINUE;
}
}  // namespace

// The whole system drag: the book's drag leaves for another window, which takes the drop in the
// files the data object writes; the book's own drag then ends with a release where it began, the
// "FileName" file is deleted and the dropped file is left to its reader.
TEST_F(DragOutOfProgram, ADragLeavingTheBookDropsTheContactsFilesOnAnotherWindowAndEndsTheBooksDrag) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Drag.TS6"));
    ASSERT_NO_FATAL_FAILURE(Select({Contact("Ann", "Lee")}));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesDragOutReceiver";
    RegisterClassA(&wc);
    // A topmost 120 by 90 window at (600, 400), so its middle is the point (660, 445) used below.
    HWND receiver = CreateWindowExA(WS_EX_TOPMOST, "TesDragOutReceiver", "", WS_POPUP | WS_VISIBLE, 600, 400, 120, 90,
                                    nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(receiver);
    Received got;
    Receiver target(&got);
    ASSERT_EQ(RegisterDragDrop(receiver, &target), S_OK);
    PumpPendingMessages();
    // The system's drag drops where the pointer is when its loop looks: the pointer is over the
    // other window, as the display reports it, before the drag starts.
    const POINT over = {660, 445};
    const bool placed = PumpUntil(
        [&] {
            POINT now = {};
            GetCursorPos(&now);
            // The position alone is not enough: WindowFromPoint also shows that no other window
            // lies over the receiver. Until both hold, the pointer is set again, for at most ten
            // seconds.
            if (now.x == over.x && now.y == over.y && WindowFromPoint(over) == receiver) return true;
            SetCursorPos(over.x, over.y);
            return false;
        },
        10000);
    EXPECT_TRUE(placed) << "the pointer rests on the other window";
    g_dropLeaves.clear();
    ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_DROP_LEAVE, PUMP_APPEND, nullptr, RecordDropLeave, nullptr));
    POINT at = {30, 40};
    PumpMsg msg = {};
    // The call returns only when the system's drag is over, so everything in got is complete after
    // it.
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_DRAG_OUT, MK_LBUTTON, MAKELPARAM(30, 40), &at, &msg), PUMP_FAIL);
    // The system holds a pointer to target until it is revoked, and revoking needs the window, so
    // this comes before DestroyWindow.
    RevokeDragDrop(receiver);
    DestroyWindow(receiver);

    EXPECT_EQ(got.drops, 1) << "the other window took the drop";
    EXPECT_EQ(got.formats, (std::vector<UINT>{g_App.CurrentVCardFormat, RegisterClipboardFormatA("FileName"),
                                              (UINT)CF_HDROP, (UINT)CF_TEXT}));
    EXPECT_EQ(NameOf(got.dropped), "Ann Lee.vcf");
    EXPECT_EQ(got.droppedText, kCardText);
    EXPECT_EQ(NameOf(got.named), "Ann Lee1.vcf");
    EXPECT_EQ(g_dropLeaves.size(), 1u) << "the book's own drag is told it ended";
    MSG up;
    // The filter takes only a left-button release out of the queue, and removing it keeps it from
    // being handled during shutdown.
    ASSERT_TRUE(PeekMessageA(&up, m_window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) << "a release is posted to the book";
    EXPECT_EQ(up.lParam, MAKELPARAM(30, 40)) << "where the drag began";
    EXPECT_EQ(GetCapture(), m_window) << "the book has the mouse again";
    // Gives back the mouse capture just checked, so that it does not last into shutdown or the
    // next test.
    ReleaseCapture();
    EXPECT_EQ(GetFileAttributesA(got.named.c_str()), INVALID_FILE_ATTRIBUTES) << "the named file went with the drag";
    EXPECT_NE(GetFileAttributesA(got.dropped.c_str()), INVALID_FILE_ATTRIBUTES) << "the dropped file stays";
    EXPECT_STREQ(DragNamedFilePath(), "");
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

namespace {
int RefuseDropLeave(PumpMsg*, uintptr_t*) {
    try {
        // The error leaves UtilRaiseError as a thrown CTesException pointer. It is caught here so
        // that the handler can answer PUMP_FAIL in the normal way, and the test clears the error
        // after the drag.
        UtilRaiseError(1, "The book's drag could not end.");
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}
}  // namespace

// When the book's own drag cannot be told that it ended, the hand-over fails, but the
// "FileName" file the other window was given goes with the drag all the same.
TEST_F(DragOutOfProgram, AFailedEndOfTheBooksDragStillTakesTheNamedFileAway) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Refused.TS6"));
    ASSERT_NO_FATAL_FAILURE(Select({Contact("Ann", "Lee")}));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TesDragOutRefusedEnd";
    RegisterClassA(&wc);
    HWND receiver = CreateWindowExA(WS_EX_TOPMOST, "TesDragOutRefusedEnd", "", WS_POPUP | WS_VISIBLE, 600, 400, 120,
                                    90, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(receiver);
    Received got;
    Receiver target(&got);
    ASSERT_EQ(RegisterDragDrop(receiver, &target), S_OK);
    PumpPendingMessages();
    const POINT over = {660, 445};
    const bool placed = PumpUntil(
        [&] {
            POINT now = {};
            GetCursorPos(&now);
            if (now.x == over.x && now.y == over.y && WindowFromPoint(over) == receiver) return true;
            SetCursorPos(over.x, over.y);
            return false;
        },
        10000);
    EXPECT_TRUE(placed) << "the pointer rests on the other window";
    // At the front, the refusal comes before the book's own handlers for the end of the drag, so
    // the whole message fails.
    ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_DROP_LEAVE, PUMP_FRONT, nullptr, RefuseDropLeave, nullptr));
    POINT at = {30, 40};
    PumpMsg msg = {};
    EXPECT_EQ(PumpRaiseEventEvent(m_window, PUMP_MSG_DRAG_OUT, MK_LBUTTON, MAKELPARAM(30, 40), &at, &msg), PUMP_FAIL);
    UtilClearError();
    RevokeDragDrop(receiver);
    DestroyWindow(receiver);
    ReleaseCapture();

    EXPECT_EQ(got.drops, 1) << "the other window took the drop";
    // This has to stop the test: an empty path also has no file attributes, so the next check
    // would pass without any file having been made.
    ASSERT_FALSE(got.named.empty()) << "it was given the named file";
    EXPECT_EQ(GetFileAttributesA(got.named.c_str()), INVALID_FILE_ATTRIBUTES) << "the named file went with the drag";
    EXPECT_STREQ(DragNamedFilePath(), "");
    MSG up;
    // In the drag that ends well, a release is posted so that the book can finish. After a failed
    // end the queue must stay empty.
    EXPECT_FALSE(PeekMessageA(&up, m_window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) << "no release is made up";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The smoke test across processes: another program's window takes the book's drag of a contact
// and reads the offered formats and the dropped card file.
TEST_F(DragOutOfProgram, AnotherProgramTakesTheDraggedContactsCardFile) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Across.TS6"));
    ASSERT_NO_FATAL_FAILURE(Select({Contact("Ann", "Lee")}));
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string folder(self);
    // Keeps the last backslash, so the helper program's name can be added directly. It is looked
    // for in the folder of the running test program.
    folder.resize(folder.find_last_of('\\') + 1);
    const std::string ready = m_dir.File("ready.txt"), out = m_dir.File("received.txt");
    // The position of the receiving window, the file that signals it is ready, and the file for
    // its report. All paths are quoted because they may contain spaces.
    std::string line = "\"" + folder + "drop_receiver.exe\" 640 420 \"" + ready + "\" \"" + out + "\"";
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    DWORD end = GetTickCount() + 20000;
    // The drag must not start before the other window exists, so this waits up to 20 seconds for
    // the ready file and keeps the book's messages moving meanwhile.
    while (GetFileAttributesA(ready.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount() < end) {
        PumpPendingMessages();
        Sleep(20);
    }
    ASSERT_NE(GetFileAttributesA(ready.c_str()), INVALID_FILE_ATTRIBUTES) << "the other program is ready";
    // The point is 60 to the right of and 45 below the position given on the command line.
    SetCursorPos(700, 465);
    PumpPendingMessages();
    POINT at = {30, 40};
    PumpMsg msg = {};
    EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_DRAG_OUT, MK_LBUTTON, MAKELPARAM(30, 40), &at, &msg), PUMP_FAIL);
    end = GetTickCount() + 30000;
    // Only the end of the process gives WAIT_OBJECT_0; an arriving message or the 50 ms timeout
    // goes round the loop to pump. That keeps the book answering while the other program finishes,
    // for at most 30 seconds.
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 && GetTickCount() < end)
        PumpPendingMessages();
    // Starting from STILL_ACTIVE means a failed query is treated like a process that is still
    // running.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    // The code is not read again after the process is ended, so it stays STILL_ACTIVE and the
    // check for 0 below fails.
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    ReleaseCapture();
    EXPECT_EQ(code, 0u) << "the other program took a drop";
    const std::string received = ReadWhole(out);
    EXPECT_NE(received.find("format -//IETF//NONSGML vCard version 3.0//EN\n"), std::string::npos) << received;
    EXPECT_NE(received.find("format FileName\n"), std::string::npos) << received;
    EXPECT_NE(received.find("format CF_HDROP\n"), std::string::npos) << received;
    EXPECT_NE(received.find("format CF_TEXT\n"), std::string::npos) << received;
    // The card text must follow directly after the line with the dropped file's path, which shows
    // that the other process could open the file and read all of it.
    EXPECT_NE(received.find("\\Ann Lee.vcf\n" + std::string(kCardText)), std::string::npos) << received;
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace drag_out_tests
