// The user set-up record of real books: what a new book's record holds and that the new book
// asks for today, that a book without the record cannot be attached, and what closing writes
// for each open-to mode and for a read-only book.
#include "bookfile/bookfile_res.h"
#include "bookfile/section_list.h"
#include "bookfile/user_setup.h"
#include "file_fixture.h"
#include "render/settings.h"

namespace {

// Counts how often a command reaches a window. The handler is given the address of this object's
// count and nothing here takes the handler off again, so the object must stay where it is for as
// long as the window can still dispatch the command.
struct Counter {
    static int Count(PumpMsg*, uintptr_t* data) {
        ++*(int*)data[0];
        return PUMP_CONTINUE;
    }
    Counter(HWND window, UINT command) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&count};
        PumpAddCommandEvent(window, command, PUMP_APPEND, words, Count, nullptr);
    }
    int count = 0;
};

// The fields 3 to 8 of a book's record, -1 for an absent one (ids by their first byte).
std::vector<long> ReadRecord(const std::string& path) {
    std::vector<long> fields;
    VIRTUALFILE name{};
    EXPECT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, nullptr, 0, nullptr, 5, 64);
    // EXPECT and not ASSERT, since a function that returns a value can't use ASSERT; the checks
    // for a handle above 0 further down therefore keep a failed open from being used.
    EXPECT_GT(file, 0);
    BackTable table = BackTableOpen(file, "__USERSETUP");
    EXPECT_GT(table, 0);
    BackRecord row = table > 0 ? BackRecOpenAt(table, 0, BACK_POS_FIRST) : 0;
    EXPECT_GT(row, 0);
    for (int field = 3; row > 0 && field <= 8; ++field) {
        int isDefault = 0;
        const void* v = BackFieldGet(row, field, &isDefault);
        // A field that only yields its default counts as absent. For the byte fields 3, 4 and 7
        // the -1 can't be mistaken for a stored value, which is 0 to 255.
        if (!v || isDefault) fields.push_back(-1);
        else if (field == 3) fields.push_back(*(const BYTE*)v);
        else if (field == 5) fields.push_back(*(const short*)v);
        else if (field == 4 || field == 7) fields.push_back(*(const BYTE*)v);
        else fields.push_back(*(const long*)v);
    }
    if (row > 0) BackRecClose(row, 0);
    if (table > 0) BackTableClose(table, 0);
    if (file > 0) BackFileClose(file);
    AppFreeVirtualFile(&name);
    return fields;
}

TEST(UserSetupRecord, ANewBooksRecordHoldsModeAndSizeZeroScalingOffAndAsksForToday) {
    TesFileWindow window;
    window.Data()->LayoutEnabled = TRUE; // the window has been shown: the open shows the start section
    // Registered before the book is made, because the command comes during NewBook.
    Counter today(window.Hwnd(), 13020);
    ASSERT_EQ(window.NewBook(), PUMP_CONTINUE);
    EXPECT_EQ(today.count, 1);
    // The handle belongs to the window: the test closes only the row it opened, and does so before
    // the window closes the table.
    BackTable table = window.Data()->UserSetupTable;
    ASSERT_GT(table, 0) << "kept open while the book is attached";
    BackRecord row = BackRecOpenAt(table, 0, BACK_POS_FIRST);
    ASSERT_GT(row, 0);
    struct Field {
        int id;
        bool present;
    } fields[] = {{3, true}, {4, false}, {5, true}, {6, true}, {7, false}, {8, false}};
    for (const Field& f : fields) {
        int isDefault = 0;
        const void* v = BackFieldGet(row, f.id, &isDefault);
        EXPECT_EQ(v && !isDefault, f.present) << f.id;
        if (v && f.present) {
            EXPECT_EQ(*(const BYTE*)v, 0) << f.id;
        }
    }
    BackRecClose(row, 0);
    EXPECT_EQ(window.Data()->OpenToMode, 0);
    window.Close(1);
    EXPECT_EQ(window.Data()->UserSetupTable, 0) << "closed with the book";
}

TEST(UserSetupRecord, ABookWithoutTheRecordIsNotAttached) {
    TesTempDir dir;
    std::string path = dir.File("Bare.TS6");
    VIRTUALFILE name{};
    ASSERT_TRUE(PlatformFileToVF(&name, nullptr, path.c_str()));
    ASSERT_TRUE(BackFileCreate(nullptr, &name, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile file = BackFileOpenTagged(nullptr, 0, &name, kTags, 0, nullptr, 5, 66);
    ASSERT_GT(file, 0);
    // The sections record is made, so the book lacks the set-up record but not its sections.
    BackTable sections = SectCreateSectionsRecord(file);
    ASSERT_GT(sections, 0);
    BackTableClose(sections, 0);
    BackFileFlush(file);
    BackFileClose(file);
    AppFreeVirtualFile(&name);

    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(window.Open(path), PUMP_HANDLED);
    bool told = false;
    // One box with the text is enough, whatever else is shown.
    for (const std::string& shown : boxes.Shown()) told = told || shown.find(TesString(IDS_FILE_ATTACH_FAILED)) != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_TRUE(window.Data()->UntitledFile) << "the new book that follows a failed open";
}

TEST(UserSetupRecord, ClosingKeepsTheRightHandSectionOnlyForTheLastSectionModeOfAWritableBook) {
    struct Case {
        BYTE mode;
        bool readOnly;
        bool written;
    } cases[] = {{1, false, true}, {0, false, false}, {2, false, false}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << (c.readOnly ? " read only" : ""));
        TesTempDir dir;
        std::string path = TesMakeNamedBook(dir.File("Left.TS6"));
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        {
            TesFileWindow window;
            TesScriptedMessageBoxes boxes;
            boxes.Answer(IDNO);
            boxes.Answer(IDNO);
            ASSERT_EQ(window.Open(path), PUMP_CONTINUE);
            AppData* app = window.Data();
            // RightSection will point at this local, so Close has to run inside this block, while
            // it still exists.
            SectionInstance shown = {};
            shown.storedId[0] = 0x42;
            app->OpenToMode = c.mode;
            app->RightSection = &shown;
            app->RightPage = 1;
            EXPECT_EQ(window.Close(0), PUMP_CONTINUE);
        }
        std::vector<long> fields = ReadRecord(path);
        // Guards the indexing below against the empty result of a failed read.
        ASSERT_EQ(fields.size(), 6u);
        if (c.written) {
            EXPECT_EQ(fields[4], 0x42) << "the section's id";
            EXPECT_EQ(fields[5], 1) << "its page";
        } else {
            // Field 7 is read as a byte, so -1 can only mean that no id was stored.
            EXPECT_EQ(fields[4], -1);
            EXPECT_EQ(fields[5], -1);
        }
        // Windows won't delete a read-only file, so the attribute is cleared before the folder
        // goes out of scope.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
