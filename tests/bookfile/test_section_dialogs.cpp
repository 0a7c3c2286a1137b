// The section dialogs on a real book window and book file: renaming (case-only names refused,
// names in use reported), adding a section of a chosen kind where it belongs, removing with
// and without the question, including from an untitled book, and the callers that run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookfile/bookfile_res.h"
#include "bookfile/customize.h"
#include "dialogs.h"
#include "other_book.h"
#include <algorithm>
#include "fake_section_kind.h"
#include "section_kinds.h"
#include "section_registration.h"
#include "sectlist_fixture.h"

namespace section_dialogs_test {

// Builds a section from two rows at one sequence, with the table the second row names: "Work"
// gives the leaf row "Work" and the content row "WorkTable". The caller loads the sections
// afterwards.
void AddSection(TesSectBook& book, const char* name, int sequence) {
    book.AddRow(kLeaf, name, sequence, 130);
    std::string table = std::string(name) + "Table";
    book.AddTable(table.c_str());
    book.AddRow(kKind, table.c_str(), sequence, 0);
}

// Also used with the id 0xFFFF, which is the text control of a system message box.
std::string Text(HWND d, int id) {
    char text[300] = "";
    GetDlgItemTextA(d, id, text, sizeof text);
    return text;
}
// Expected messages are taken from the resources, so the tests do not depend on their wording.
std::string ResString(UINT id) {
    char text[300] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}
// Sent with the button's handle, as a real click does, so the dialog has dealt with it when the
// call returns.
void Click(HWND d, int id) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

// The kind list of ADDSECTION: the fake kind offers itself as the registered kinds do.
SectionClass g_fakeClass = {};
int OfferFakeKind(PumpMsg* msg, uintptr_t*) {
    auto* request = (const SectionListRequest*)msg->lParam;
    LRESULT at = SendMessageA(request->control, CB_ADDSTRING, 0, (LPARAM)"Fake");
    // The item data is the address of g_fakeClass, which is a global so that it stays valid for as
    // long as the dialog uses the list. The item is selected at once, so a test that types only a
    // name gets this kind.
    SendMessageA(request->control, CB_SETITEMDATA, (WPARAM)at, (LPARAM)&g_fakeClass);
    SendMessageA(request->control, CB_SETCURSEL, (WPARAM)at, 0);
    return PUMP_CONTINUE;
}

class SectionDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCovers();
        AddSection(book, "Work", 3);
        AddSection(book, "Home", 5);
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
        // Every started section lists itself, as the section start registers it.
        for (SectionInstance* walk = book.Data()->SectionInstances; walk; walk = walk->next) {
            uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)walk};
            ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, PUMP_APPEND, words, SectFillListBox,
                                          nullptr));
        }
        g_fakeClass.tag = SECTION_CLASS_TAG;
        g_fakeClass.type = kKind;
        // Static, because the class keeps the bare pointer after SetUp has returned.
        static char fakeName[] = "Fake";
        g_fakeClass.name = fakeName;
        g_fakeClass.resourceModule = UtilGetResourceModule();
        g_fakeClass.resourceId = 1000; // a bitmap every resource library has
        uintptr_t words[PUMP_CALLER_WORDS] = {};
        ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_CLASSES_COMBO, PUMP_APPEND, words, OfferFakeKind,
                                      nullptr));
    }
    // Finds a section by name and returns the instance of its first row. Rows with leafWord zero
    // are passed over, so a table with the same name does not match; nullptr means there is no
    // such section.
    SectionInstance* Head(const char* name) {
        for (SectionInstance* s : book.Instances()) {
            const char* n = s->leafWord ? (const char*)BackFieldGet(s->sectionRecord, 3, nullptr) : nullptr;
            if (n && std::string(n) == name) return s;
        }
        return nullptr;
    }
    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), kKind};
};

TEST_F(SectionDialogs, RenameRefusesCaseOnlyNamesReportsNamesInUseAndLeavesTheWritingToItsCaller) {
    struct Seen {
        std::string text;
        BOOL ok;
    };
    std::vector<Seen> seen;
    bool stayed = false;
    TesScriptedDialogs dialogs;
    // This step stays active through the whole exchange: it types three names, presses OK on a
    // taken one, and leaves "Office" in the field for the IDOK that follows the callback.
    dialogs.Answer(IDOK, [&](HWND d) {
        seen.push_back({Text(d, IDC_SECT_OLD_NAME), IsWindowEnabled(GetDlgItem(d, IDOK))});
        // "WORK" equals the current name but for case and "" is no name, so OK stays off for both.
        // "Home" turns it on, because a name in use is found when OK is pressed.
        for (const char* typed : {"WORK", "", "Home"}) {
            SetDlgItemTextA(d, IDC_SECT_NEW_NAME, typed);
            seen.push_back({typed, IsWindowEnabled(GetDlgItem(d, IDOK))});
        }
        // The click does not return until the error report has been answered, which the second
        // step does while this one is still running.
        Click(d, IDOK); // "Home" is taken: reported, and the dialog stays
        stayed = IsWindow(d) != FALSE;
        SetDlgItemTextA(d, IDC_SECT_NEW_NAME, "Office");
    });
    dialogs.Answer(IDOK); // the report of error 87
    SectionInstance* work = Head("Work");
    ASSERT_TRUE(work);
    EXPECT_EQ(SectRunRenameDialog(book.Hwnd(), work), 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, "Work");
    EXPECT_FALSE(seen[0].ok);
    EXPECT_FALSE(seen[1].ok) << "a case-only change is no new name";
    EXPECT_FALSE(seen[2].ok);
    EXPECT_TRUE(seen[3].ok);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_STREQ((const char*)BackFieldGet(work->sectionRecord, 3, nullptr), "Office");
    // The dialog only sets the field in the open record. A caller that forgets to write the record
    // loses the new name.
    EXPECT_TRUE(BackRecIsModified(work->sectionRecord)) << "the caller writes the row";
}

TEST_F(SectionDialogs, AddPutsASectionOfTheChosenKindAfterTheChosenOne) {
    TesScriptedDialogs dialogs;
    BOOL okBefore = TRUE;
    dialogs.Answer(IDOK, [&](HWND d) {
        // Read before anything is typed: the selected kind alone must not enable OK.
        okBefore = IsWindowEnabled(GetDlgItem(d, IDOK));
        SetDlgItemTextA(d, IDC_SECT_ADD_NAME, "Jobs");
    });
    EXPECT_EQ(SectRunAddFor(book.Hwnd(), Head("Work")), 1);
    EXPECT_FALSE(okBefore) << "no name, no OK";
    // "Jobs" stands twice since both the leaf row and the content row carry the name. They come
    // after both of Work's rows, not between them.
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Work", "WorkTable", "Jobs", "Jobs", "Home",
                                                      "HomeTable", "__BACKCOVER__"}));
    // The new section's kind is told once, although two rows were added.
    EXPECT_EQ(kind.Count(PUMP_MSG_ADD_SECTION), 1u);
}

TEST_F(SectionDialogs, RemoveAsksWithTheSectionsNameAndGivesThePositionBack) {
    std::string question;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK);
    // The question comes up after OK in the list dialog; its text is kept to check that it names
    // the section about to go.
    dialogs.Answer(IDYES, [&](HWND box) { question = Text(box, 0xFFFF); });
    SectDialogRequest request = {book.Hwnd(), FALSE, 0, Head("Home")};
    EXPECT_EQ(SectRunRemoveDialog(&request), 1);
    EXPECT_EQ(dialogs.Count(), 2u);
    EXPECT_NE(question.find("Home"), std::string::npos) << question;
    // The list holds Work at 0 and Home at 1, so removing Home gives 2.
    EXPECT_EQ(request.position, 2) << "the chosen list position plus 1";
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Work", "WorkTable", "__BACKCOVER__"}));

}

// Does without the fixture, whose Work and Home are already loaded, because the attached section
// has to be in the table before the load.
TEST(SectionDialogsCalendar, RemovingAnAttachedCalendarAsksNothing) {
    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), kKind};
    book.AddCovers();
    AddSection(book, "Diary", 3);
    // The bit 0x4 on the leaf row marks the section as attached to the calendar before it, here
    // "Diary" at sequence 3.
    book.AddRow(kLeaf, "Shared", 5, 130 | 0x4); // attached to the calendar before it
    book.AddTable("SharedTable");
    book.AddRow(kKind, "SharedTable", 5, 0);
    ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
    for (SectionInstance* walk = book.Data()->SectionInstances; walk; walk = walk->next) {
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)walk};
        ASSERT_TRUE(PumpAddEventEvent(book.Hwnd(), PUMP_MSG_LIST_SECTIONS, PUMP_APPEND, words, SectFillListBox, nullptr));
    }
    // Instance 2 is "DiaryTable", after the front cover and "Diary". The request names no section,
    // so the one on the left page tells whose attached calendars are meant.
    book.Data()->LeftSection = book.Instances()[2]; // the diary's pages
    std::vector<int> listed;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        listed.push_back((int)SendDlgItemMessageA(d, IDC_SECT_LIST, LB_GETCOUNT, 0, 0));
        listed.push_back((int)SendDlgItemMessageA(d, IDC_SECT_LIST, LB_GETCURSEL, 0, 0));
    });
    SectDialogRequest request = {book.Hwnd(), TRUE, 1, nullptr};
    EXPECT_EQ(SectRunRemoveDialog(&request), 1);
    // One entry, already selected: the list offers the attached "Shared" and leaves out "Diary"
    // itself.
    EXPECT_EQ(listed, (std::vector<int>{1, 0}));
    EXPECT_EQ(dialogs.Count(), 1u) << "no question";
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"__FRONTCOVER__", "Diary", "DiaryTable", "__BACKCOVER__"}));
}

TEST_F(SectionDialogs, IncludingIntoAnUntitledBookIsRefusedBeforeAnyDialog) {
    // Set by hand; the book is a real file, but the dialogs go by this flag.
    book.Data()->UntitledFile = TRUE;
    std::string told;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND box) { told = Text(box, 0xFFFF); });
    SectDialogRequest request = {book.Hwnd(), FALSE, 0, nullptr};
    // 2 is the result for a refused or cancelled dialog, 1 for one that was carried out.
    EXPECT_EQ(SectRunIncludeDialog(&request), 2);
    EXPECT_EQ(told, ResString(IDS_SECT_INCLUDE_UNTITLED));
    dialogs.Answer(IDOK, [&](HWND box) { told = Text(box, 0xFFFF); });
    request.calendarMode = TRUE;
    EXPECT_EQ(SectRunIncludeDialog(&request), 2);
    EXPECT_EQ(told, ResString(IDS_SECT_CALENDAR_UNTITLED));
    // Both windows counted are the messages, one for each mode, so no include dialog came up.
    EXPECT_EQ(dialogs.Count(), 2u);
}

TEST_F(SectionDialogs, CustomizesButtonsRunTheDialogs) {
    TesScriptedDialogs dialogs;
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i) dialogs.Answer(IDCANCEL, [&](HWND d) {
        char text[100] = "";
        GetWindowTextA(d, text, sizeof text);
        captions.push_back(text);
    });
    // The captions prove which dialog each button runs: 150 adds, 151 renames, 152 removes. All
    // three are cancelled, so the book stays as it is for the next button.
    for (UINT button : {150u, 151u, 152u})
        EXPECT_EQ(CustRunSectionDialog(book.Hwnd(), book.Hwnd(), button, Head("Work")), 2) << button;
    EXPECT_EQ(captions, (std::vector<std::string>{"Add Section", "Rename Section", "Remove Section"}));
}

} // namespace section_dialogs_test

namespace section_include_test {

using section_dialogs_test::Text;

// Lets the dialog's own loop run for a while, its timer included.
void RunMessagesFor(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    MSG message;
    // The signed difference stays right when the tick count wraps to zero. With end at 0x10 and
    // the time at 0xFFFFFFF0 the result is -32, so the loop goes on; comparing the two values
    // directly would end it at once.
    while ((LONG)(GetTickCount() - end) < 0) {
        // Empties the queue each round, which lets timer messages through, as these come when
        // nothing else is waiting. The short sleep below keeps the wait from using a full
        // processor.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

// Prepares a name clash: this book has "Jobs" and "Jobs:1", and the other book on disk offers a
// section "Jobs" too.
class SectionInclude : public ::testing::Test {
protected:
    void SetUp() override {
        book.AddCovers();
        // Sections named as the other book's, with tables of their own.
        const struct {
            const char* name;
            const char* table;
            int sequence;
        } kMine[] = {{"Jobs", "Mine1", 3}, {"Jobs:1", "Mine2", 5}};
        for (const auto& m : kMine) {
            book.AddRow(kLeaf, m.name, m.sequence, 130);
            book.AddTable(m.table);
            book.AddRow(kKind, m.table, m.sequence, 0);
        }
        ASSERT_TRUE(SectLoadSections(book.Hwnd(), book.Sections(), FALSE));
        {
            // The other book: a section "Jobs" of the fake kind over its table "Work".
            TesOtherBook other{otherPath};
            other.AddTable("Work");
            const struct {
                DWORD type;
                const char* name;
                int flags;
            } kRows[] = {{kLeaf, "Jobs", 130}, {kKind, "Work", 0}};
            for (const auto& r : kRows) {
                BackRecord row = BackRecCreate(other.sections);
                // Both rows carry the associated type kKind, the same type as the class entered in
                // the window below.
                int type = (int)r.type, sequence = 3, associated = (int)kKind;
                ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, r.name, -1));
                ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_TYPE, &type, 1));
                ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1));
                ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_FLAGS, &r.flags, 1));
                ASSERT_TRUE(BackFieldSet(row, SECTIONS_FIELD_ASSOCIATED_TYPE, &associated, 1));
                ASSERT_TRUE(BackRecWrite(row, 1));
                BackRecClose(row, 0);
            }
            other.Close();
        }
        // The window knows the kind of the other book's section.
        todo.tag = SECTION_CLASS_TAG;
        todo.type = kKind;
        static char name[] = "Fake";
        todo.name = name;
        savedClasses = book.Data()->SectionClasses;
        // The window's class list is replaced by the one class held in this fixture; the old
        // pointer is kept for TearDown.
        book.Data()->SectionClasses = &todo;
    }
    void TearDown() override { book.Data()->SectionClasses = savedClasses; }
    TesSectBook book;
    TesFakeSectionKind kind{book.Hwnd(), kKind};
    // Built from the book's folder, so it has to be declared after book.
    std::string otherPath = book.Dir().File("Other.TS6");
    SectionClass todo = {};
    SectionClass* savedClasses = nullptr;
};

TEST_F(SectionInclude, TheOtherBookIsReadAfterAPauseAndItsSectionIncludedUnderAFreeName) {
    struct Seen {
        LRESULT listed;
        std::string proposal;
        BOOL ok;
    };
    std::vector<Seen> seen;
    HWND include = nullptr;
    std::string reported;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        include = d;
        SetDlgItemTextA(d, IDC_INCL_FILE, otherPath.c_str());
        // The file is read after a pause in typing. At 2000 ms the list must still be empty, and
        // after a further 1600 ms, 3600 in all, it must be filled; the pause has to lie between
        // the two.
        RunMessagesFor(2000);
        seen.push_back({SendDlgItemMessageA(d, IDC_INCL_SECTIONS, LB_GETCOUNT, 0, 0), Text(d, IDC_INCL_NAME),
                        IsWindowEnabled(GetDlgItem(d, IDOK))});
        RunMessagesFor(1600);
        seen.push_back({SendDlgItemMessageA(d, IDC_INCL_SECTIONS, LB_GETCOUNT, 0, 0), Text(d, IDC_INCL_NAME),
                        IsWindowEnabled(GetDlgItem(d, IDOK))});
    });
    // A failed include would be reported and keep the dialog open: it is closed then.
    dialogs.Answer(IDOK, [&](HWND box) {
        reported = Text(box, 0xFFFF);
        // The include dialog waits underneath the report, so the cancel is posted and takes effect
        // once the report is closed. Without it a failed include would keep the test waiting.
        PostMessageA(include, WM_COMMAND, IDCANCEL, 0);
    });
    SectDialogRequest request = {book.Hwnd(), FALSE, 0, nullptr};
    EXPECT_EQ(SectRunIncludeDialog(&request), 1) << reported;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].listed, 0) << "nothing is read before the pause";
    EXPECT_FALSE(seen[0].ok);
    EXPECT_EQ(seen[1].listed, 1);
    EXPECT_EQ(seen[1].proposal, "Jobs:2") << "Jobs and Jobs:1 are taken";
    EXPECT_TRUE(seen[1].ok);
    const std::vector<std::string> names = book.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Jobs:2"), names.end());
    // The second step was not used, so the include went through without a report.
    EXPECT_EQ(dialogs.Count(), 1u) << "nothing reported";
}

TEST_F(SectionInclude, AnAddedCalendarBelongsToTheCalendarBeforeIt) {
    TesScriptedDialogs dialogs;
    HWND include = nullptr;
    std::string reported;
    dialogs.Answer(IDOK, [&](HWND d) {
        include = d;
        SetDlgItemTextA(d, IDC_INCL_FILE, otherPath.c_str());
        // The same 3600 ms that were enough in the test before, so the section is listed and its
        // name proposed when OK is pressed.
        RunMessagesFor(3600);
    });
    dialogs.Answer(IDOK, [&](HWND box) {
        reported = Text(box, 0xFFFF);
        PostMessageA(include, WM_COMMAND, IDCANCEL, 0);
    });
    SectDialogRequest request = {book.Hwnd(), TRUE, 0, nullptr};
    ASSERT_EQ(SectRunIncludeDialog(&request), 1) << reported;
    std::vector<DWORD> flags;
    for (SectionInstance* s : book.Instances()) {
        const char* n = (const char*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
        // Picks the two included rows: the leaf under its free name "Jobs:2" and the content row
        // "Work". This book's own rows have other names.
        if (n && (std::string(n) == "Jobs:2" || std::string(n) == "Work"))
            flags.push_back(*(const DWORD*)BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr) & 0x20c);
    }
    // The mask 0x20c covers the bits 0x200, 0x8 and 0x4. Both rows must have all three, among them
    // the included bit 8 and the bit 4 that attaches a section to the calendar before it.
    EXPECT_EQ(flags, (std::vector<DWORD>{0x20c, 0x20c}));
}

TEST_F(SectionInclude, ThisVeryBookListsNothingAndReportsNothing) {
    char own[MAX_PATH] = "";
    ASSERT_TRUE(VFToPlatformFile(&book.Data()->BookFileName, nullptr, own));
    // Starts at -1, so that the 0 expected below shows the callback ran and found an empty list.
    LRESULT listed = -1;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        SetDlgItemTextA(d, IDC_INCL_FILE, own);
        // Waits as long as the tests that do get a list, so an empty one here means the book was
        // passed over and not that it was still unread.
        RunMessagesFor(3600);
        listed = SendDlgItemMessageA(d, IDC_INCL_SECTIONS, LB_GETCOUNT, 0, 0);
    });
    SectDialogRequest request = {book.Hwnd(), FALSE, 0, nullptr};
    EXPECT_EQ(SectRunIncludeDialog(&request), 2);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(dialogs.Count(), 1u);
}

} // namespace section_include_test
