// The Notepad page dialog on a real book window, driven by messages to its controls: a new page
// goes after the last unless a page number says otherwise, a number past the end is clamped
// with a word to the user, a number typed with groups on odd pages lands on that page, and a
// stored page edited in another sort order keeps its place.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "message_boxes.h"
#include "note_fixture.h"
#include "sections/notepad/note_page_dialog_res.h"

namespace {

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand; without it the dialog would not learn of the choice. The number is typed last, after the
// dialog has reacted to the new place.
void AtPageNumber(HWND dialog, const char* number) {
    SendDlgItemMessageA(dialog, IDC_NOTEPAGE_PLACE, CB_SETCURSEL, 1, 0);
    TesNotePress(dialog, IDC_NOTEPAGE_PLACE, CBN_SELCHANGE);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_NUMBER, number);
}

// The page titled so, or 0; the caller releases it.
BackRecord Titled(SectionInstance* section, const char* title) {
    // Positions in the sequence index count from 1, so the loop includes count itself. Each page
    // that does not match is closed before the next is opened; the match is returned open.
    const long count = BackIndexGetCount(section->sectionTable, NOTE_F_SEQUENCE);
    for (long i = 1; i <= count; ++i) {
        BackRecord page = BackRecOpenAt(section->sectionTable, NOTE_F_SEQUENCE, i);
        // A page that cannot be opened ends the search with 0, the same answer as a title that is
        // not there.
        if (page <= 0) return 0;
        if (TesNoteTitle(page) == title) return page;
        BackRecClose(page, 0);
    }
    return 0;
}

// A section that failed to load is returned as null and gets no pages, so the caller's ASSERT_TRUE
// reports it.
SectionInstance* WithPages(TesNoteBook& book, int count) {
    SectionInstance* section = book.LoadOne("Journal");
    if (section) book.AddPages(section, count);
    return section;
}

}  // namespace

TEST(NotePageDialog, ANewPageWithThePlaceUntouchedGoesAfterTheLastPage) {
    TesNoteBook book;
    SectionInstance* section = WithPages(book, 3);
    ASSERT_TRUE(section);
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_NE(std::string(caption).find("Journal"), std::string::npos) << caption;
    // The number box is hidden while the place is the end, yet it is filled: three pages give 3 +
    // 1 = 4. The text can therefore be read although the user does not see it.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_NUMBER))) << "no number box at the end";
    char number[16] = "";
    GetDlgItemTextA(dialog, IDC_NOTEPAGE_NUMBER, number, sizeof number);
    EXPECT_STREQ(number, "4");
    // The OK button has to follow the title as its text changes: setting the text is all the test
    // does before it looks at the button, once for an empty title and once for a filled one.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "no page without a title";
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "new");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    TesNotePress(dialog, IDOK);
    // The dialog destroys itself when the page was stored, so a window that still exists means
    // that OK was refused. The order and sequence checks below rely on this.
    EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
    EXPECT_EQ(book.Order(section), "p1 p2 p3 new");
    EXPECT_TRUE(book.SequenceIsDense(section));
    BackRecord page = Titled(section, "new");
    ASSERT_GT(page, 0);
    COLORREF colour = 0;
    // The type starts at 9 because the expected value is 0; a field left unset would otherwise
    // pass as a text page.
    WORD style = 0, type = 9;
    TesDateTime created{};
    if (const void* v = BackFieldGet(page, NOTE_F_COLOUR, nullptr)) memcpy(&colour, v, sizeof colour);
    if (const void* v = BackFieldGet(page, NOTE_F_STYLE, nullptr)) memcpy(&style, v, sizeof style);
    if (const void* v = BackFieldGet(page, NOTE_F_TYPE, nullptr)) memcpy(&type, v, sizeof type);
    if (const void* v = BackFieldGet(page, NOTE_F_CREATED, nullptr)) memcpy(&created, v, sizeof created);
    EXPECT_EQ(colour, 0x02FFFFFFu);
    EXPECT_EQ(style, NOTE_STYLE_STORED);
    EXPECT_EQ(type, 0) << "a text page";
    EXPECT_GT(created.year, 2000);
    BackRecClose(page, 0);
}

TEST(NotePageDialog, ANumberPastTheEndIsClampedWithAWordAndThePageGoesLast) {
    TesNoteBook book;
    SectionInstance* section = WithPages(book, 3);
    ASSERT_TRUE(section);
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    // The title is needed before OK can be pressed, since the button is disabled without one.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "far");
    AtPageNumber(dialog, "99");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_NUMBER)) || IsWindowEnabled(GetDlgItem(dialog, IDC_NOTEPAGE_NUMBER)));
    // The scripted boxes are set up just before OK, so the count of one belongs to this press
    // alone.
    TesScriptedMessageBoxes boxes;
    TesNotePress(dialog, IDOK);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("Journal"), std::string::npos) << boxes.Shown()[0];
    // With three pages the last possible place is 3 + 1 = 4, so 99 becomes 4. The message has to
    // name that number along with the section.
    EXPECT_NE(boxes.Shown()[0].find("4"), std::string::npos) << boxes.Shown()[0];
    EXPECT_FALSE(IsWindow(dialog));
    // The box is a notice and not a refusal: after it the same press goes on to store the page and
    // close the dialog.
    EXPECT_EQ(book.Order(section), "p1 p2 p3 far");
}

TEST(NotePageDialog, WithGroupsOnOddPagesATypedNumberLandsOnThatPage) {
    // Pages count from 0 and typed numbers from 1. Groups start at p1 and p4 and each must begin
    // on an odd page, so the pages are: 0 blank, 1 p1, 2 p2, 3 p3, 4 blank, 5 p4. Typing 3 means
    // page 2, where p2 is, and p2 moves on. Typing 5 means the blank page 4, so the new page fills
    // it and ends the first group. Typing 1 fills blank page 0.
    const struct {
        const char* number;
        int page;
        const char* order;
    } cases[] = {
        {"3", 2, "p1 typed p2 p3 p4"},  // the page p2 showed
        {"5", 4, "p1 p2 p3 typed p4"},  // the blank page before the second group
        {"1", 0, "typed p1 p2 p3 p4"},  // the blank page before the first group
    };
    for (const auto& c : cases) {
        TesNoteBook book;
        SectionInstance* section = book.LoadOne("Journal");
        ASSERT_TRUE(section);
        // Pages 1 and 4 carry the break style and so start the two groups. Each record is closed
        // as soon as it is added, since the test finds pages by title later.
        for (int i = 1; i <= 4; ++i)
            BackRecClose(book.Add(section, ("p" + std::to_string(i)).c_str(), i, i == 1 || i == 4 ? NOTE_STYLE_BREAK : 0), 0);
        // The preference is set before the group starts are dropped and before the dialog opens,
        // because the meaning of a typed number depends on it.
        NoteGetState(section)->preferences = NOTE_BREAK_ODD | 8;
        // The state may hold group starts from before the pages and the preference changed. They
        // are dropped here so that the dialog works with the present layout.
        ASSERT_TRUE(NoteFreeGroupStarts(NoteGetState(section)));
        HWND dialog = TesNoteOpenPageDialog(book, section);
        ASSERT_TRUE(dialog) << TesNoteError();
        SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "typed");
        AtPageNumber(dialog, c.number);
        TesNotePress(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
        EXPECT_EQ(book.Order(section), c.order) << "number " << c.number;
        // The new page has moved the pages after it, so the group starts are dropped again before
        // NotePageOfRecord is asked where the page lies.
        NoteFreeGroupStarts(NoteGetState(section));
        BackRecord page = Titled(section, "typed");
        ASSERT_GT(page, 0);
        EXPECT_EQ(NotePageOfRecord(section, page, 0), c.page) << "number " << c.number;
        BackRecClose(page, 0);
    }
}

TEST(NotePageDialog, AStoredPageEditedInAnotherSortOrderKeepsItsPlace) {
    for (int order : {NOTE_ORDER_CATEGORIES, NOTE_ORDER_CREATED, NOTE_ORDER_TITLE}) {
        TesNoteBook book;
        SectionInstance* section = WithPages(book, 3);
        ASSERT_TRUE(section);
        NotepadState* state = NoteGetState(section);
        // The sort order is set before NoteKeepSortIndex is called, because that call takes the
        // state and works for the order in it.
        state->sortOrder = (WORD)order;
        ASSERT_TRUE(NoteKeepSortIndex(section, state));
        // The test keeps this record open while the dialog works on it and closes it itself once
        // the dialog is gone.
        BackRecord second = Titled(section, "p2");
        ASSERT_GT(second, 0);
        HWND dialog = TesNoteOpenPageDialog(book, section, second);
        ASSERT_TRUE(dialog) << TesNoteError();
        EXPECT_TRUE(BackRecIsLocked(second)) << "the dialog holds the page's lock";
        // Place and page number speak of the sequence. In the three sort orders tried here the
        // place control is disabled, and saving must leave the page's sequence number as it was.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_NOTEPAGE_PLACE))) << "no place outside Sequence order";
        // The new title sorts before p1, so in title order the page would come first. The expected
        // order still has it second, which shows that the sequence was kept and not rewritten from
        // the sort.
        SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "aa renamed");
        TesNotePress(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
        BackRecClose(second, 0);
        EXPECT_EQ(book.Order(section), "p1 aa renamed p3") << "order " << order;
        EXPECT_TRUE(book.SequenceIsDense(section));
    }
}

TEST(NotePageDialog, SaveAndNewStoresThePageAndStartsAnotherWhichCancelLeavesUnstored) {
    TesNoteBook book;
    SectionInstance* section = WithPages(book, 1);
    ASSERT_TRUE(section);
    HWND dialog = TesNoteOpenPageDialog(book, section);
    ASSERT_TRUE(dialog) << TesNoteError();
    char before[64] = "";
    // The Cancel button's text is read before and after saving and compared with itself, so the
    // test does not depend on the wording.
    GetDlgItemTextA(dialog, IDCANCEL, before, sizeof before);
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "first");
    // This button stores the page but keeps the window, so success cannot be read from the window
    // closing. The order below shows it instead.
    TesNotePress(dialog, IDC_NOTEPAGE_NEW);
    ASSERT_TRUE(IsWindow(dialog)) << "the dialog stays for the next page";
    char after[64] = "";
    GetDlgItemTextA(dialog, IDCANCEL, after, sizeof after);
    EXPECT_STRNE(before, after) << "Cancel becomes a close button";
    EXPECT_EQ(book.Order(section), "p1 first");
    // One page was there and one was just saved, so the number offered is 2 + 1 = 3. This also
    // shows that the place was worked out anew after saving.
    char number[16] = "";
    GetDlgItemTextA(dialog, IDC_NOTEPAGE_NUMBER, number, sizeof number);
    EXPECT_STREQ(number, "3") << "the next page goes after the one just saved";
    // The second page gets a title so that it could be saved as it stands; what keeps it out of
    // the book is Cancel and not a missing title.
    SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "second");
    TesNotePress(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(book.Order(section), "p1 first");
    // The section must also forget the dialog, since a later lookup would otherwise return a
    // window that no longer exists.
    EXPECT_EQ(NoteFindPageDialog(section), nullptr);
}

TEST(NotePageFields, APageWithoutAUsableCreationDateOrColourGetsNowAndWhite) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    TesDateTime keyMark{}, noDate{}, invalid{}, kept{};
    // The two marks are not dates but structures filled with one byte value, 1 or 2. Both must
    // count as a page without a creation date.
    memset(&keyMark, 1, sizeof keyMark);
    memset(&noDate, 2, sizeof noDate);
    // Month 13 and day 40 lie outside the calendar while the year looks good, so this case is
    // caught only by a check of the whole date.
    invalid.year = 2020;
    invalid.month = 13;
    invalid.day = 40;
    kept.year = 2019;
    kept.month = 5;
    kept.day = 6;
    kept.hour = 7;
    // Date and colour are judged apart. Black, 0x02000000, becomes white both in the row without a
    // date and in the row whose date is kept, while both greys stay as they are even though their
    // dates are replaced.
    const struct {
        const char* what;
        const TesDateTime* created;  // none: the field is left unset
        COLORREF colour;
        bool dateKept;
        COLORREF expectedColour;
    } cases[] = {
        {"no date", nullptr, 0x02000000u, false, 0x02FFFFFFu},
        {"the key mark", &keyMark, 0x02C0C0C0u, false, 0x02C0C0C0u},
        {"the no-date mark", &noDate, 0x02808080u, false, 0x02808080u},
        {"an invalid date", &invalid, 0x02FFFFFFu, false, 0x02FFFFFFu},
        {"a good date", &kept, 0x02000000u, true, 0x02FFFFFFu},
    };
    for (const auto& c : cases) {
        // The record is created but not written, so NoteEnsurePageFields is tested on the open
        // record's own fields and nothing is added to the section.
        BackRecord page = BackRecCreate(section->sectionTable);
        ASSERT_GT(page, 0);
        if (c.created) {
            ASSERT_TRUE(BackFieldSet(page, NOTE_F_CREATED, c.created, 1));
        }
        ASSERT_TRUE(BackFieldSet(page, NOTE_F_COLOUR, &c.colour, 1));
        EXPECT_TRUE(NoteEnsurePageFields(book.Hwnd(), section, page)) << c.what;
        TesDateTime created{};
        COLORREF colour = 0;
        if (const void* v = BackFieldGet(page, NOTE_F_CREATED, nullptr)) memcpy(&created, v, sizeof created);
        if (const void* v = BackFieldGet(page, NOTE_F_COLOUR, nullptr)) memcpy(&colour, v, sizeof colour);
        if (c.dateKept) {
            // A good date must come back byte for byte, so the whole structure is compared and not
            // just the day.
            EXPECT_EQ(memcmp(&created, &kept, sizeof kept), 0) << c.what;
        } else {
            // Both checks are needed. A mark read as a date has the year 257 or 514, which the
            // year check refuses; the invalid date has the year 2020, which passes here but fails
            // UtilIsValidDate for its month.
            EXPECT_GT(created.year, 2000) << c.what;
            EXPECT_TRUE(UtilIsValidDate(&created)) << c.what;
        }
        EXPECT_EQ(colour, c.expectedColour) << c.what;
        BackRecClose(page, 0);
    }
}

// The new-entry tool dropped on a page hands the dialog an unstored page with its place already
// written: the dialog treats it as a new page (its texts, save-and-new, a Creation Date) and OK
// puts it where the drop asked, not at the place of the page number it would show for page 1.
TEST(NotePageDialog, APageMadeByADropIsSavedAsANewPageWhereTheDropPutIt) {
    // Both rows use the same drop place, 3. With before set the place becomes 2, so the page lands
    // ahead of p2 instead of behind it.
    const struct {
        bool before;
        const char* order;
    } cases[] = {
        {false, "p1 p2 dropped p3"},
        {true, "p1 dropped p2 p3"},
    };
    for (const auto& c : cases) {
        TesNoteBook book;
        SectionInstance* section = WithPages(book, 3);
        ASSERT_TRUE(section);
        ASSERT_TRUE(UtilControlsInit());
        // Dropped on p2's body: after it (place 3), before it with Shift (place 2).
        ASSERT_TRUE(NoteInsertNewPage(book.Hwnd(), section, 3, c.before)) << TesNoteError();
        // NoteInsertNewPage opens the dialog itself and does not return its window, so the test
        // looks it up by section.
        HWND dialog = NoteFindPageDialog(section);
        ASSERT_TRUE(dialog) << TesNoteError();
        char text[256] = "", expected[256] = "";
        GetDlgItemTextA(dialog, IDC_NOTEPAGE_CREATED, text, sizeof text);
        // The expected text is loaded from the same resources the dialog uses, so the comparison
        // holds whatever the string says.
        LoadStringA(UtilGetResourceModule(), IDS_NOTEPAGE_NEW_CREATED, expected, sizeof expected);
        EXPECT_STREQ(text, expected) << "a page not yet stored";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_NEW)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_NOTEPAGE_EDIT_TEXT)));
        GetDlgItemTextA(dialog, IDC_NOTEPAGE_NUMBER, text, sizeof text);
        // No groups shift the pages here, so the place and the page number are the same: 3 after
        // p2, 2 before it. Page 1 would mean that the place written by the drop was not read.
        EXPECT_STREQ(text, c.before ? "2" : "3") << "the dropped place as a page number";
        SetDlgItemTextA(dialog, IDC_NOTEPAGE_TITLE, "dropped");
        TesNotePress(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog)) << TesNoteError();
        EXPECT_EQ(book.Order(section), c.order) << (c.before ? "with Shift" : "without Shift");
        EXPECT_TRUE(book.SequenceIsDense(section));
        BackRecord page = Titled(section, "dropped");
        ASSERT_GT(page, 0);
        TesDateTime created{};
        // As in the other new-page test, 9 is a value the field must overwrite, so an unset type
        // does not pass for 0.
        WORD type = 9;
        if (const void* v = BackFieldGet(page, NOTE_F_CREATED, nullptr)) memcpy(&created, v, sizeof created);
        if (const void* v = BackFieldGet(page, NOTE_F_TYPE, nullptr)) memcpy(&type, v, sizeof type);
        EXPECT_GT(created.year, 2000) << "a new page gets its Creation Date";
        EXPECT_EQ(type, 0) << "a text page";
        BackRecClose(page, 0);
    }
    // Cancel leaves the dropped page unstored.
    TesNoteBook book;
    SectionInstance* section = WithPages(book, 2);
    ASSERT_TRUE(section);
    // With two pages, place 2 lies between them. A page stored in spite of Cancel would show up in
    // the middle of the order.
    ASSERT_TRUE(NoteInsertNewPage(book.Hwnd(), section, 2, FALSE)) << TesNoteError();
    HWND dialog = NoteFindPageDialog(section);
    ASSERT_TRUE(dialog);
    TesNotePress(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(book.Order(section), "p1 p2");
}
