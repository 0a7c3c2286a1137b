// The page appearance dialog for a stored page: it opens on the page's colour and style, OK
// stores what the controls say with the appearance marked stored, Cancel stores nothing, and a
// web page cannot take ruled lines.
#include <gtest/gtest.h>

#include <string.h>

#include "dialogs.h"
#include "note_fixture.h"
#include "sections/notepad/note_dialogs_res.h"
#include "util_tabs.h"

namespace {

// The two appearance fields as read back from a page. A field that is not set leaves its member at
// 0, so a comparison with a non-zero expected value fails.
struct Look {
    COLORREF colour = 0;
    WORD style = 0;
};

// BackFieldGet gives an untyped pointer, or null for a field without a value, so each value is
// copied out by memcpy at the size of its own member.
Look Read(BackRecord page) {
    Look look;
    if (const void* v = BackFieldGet(page, NOTE_F_COLOUR, nullptr)) memcpy(&look.colour, v, sizeof look.colour);
    if (const void* v = BackFieldGet(page, NOTE_F_STYLE, nullptr)) memcpy(&look.style, v, sizeof look.style);
    return look;
}

// Adds the page with its style, then writes colour and type in a second step, because both must be
// in the stored record before a dialog opens on it. The returned record is open and the caller
// closes it. A failed add is passed back as it came for the caller's ASSERT_GT. The checks here
// are EXPECT, since ASSERT can return only from a void function.
BackRecord StoredPage(TesNoteBook& book, SectionInstance* section, COLORREF colour, WORD style, WORD type) {
    BackRecord page = book.Add(section, "page", 1, style);
    if (page <= 0) return page;
    EXPECT_TRUE(BackTableBeginWrite(section->sectionTable));
    EXPECT_EQ(BackRecLock(page), 1);
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_COLOUR, &colour, 1));
    EXPECT_TRUE(BackFieldSet(page, NOTE_F_TYPE, &type, 1));
    EXPECT_TRUE(BackRecWrite(page, 1));
    BackRecUnlock(page);
    EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    return page;
}

}  // namespace

TEST(NotePageAppearance, OkStoresTheControlsAndCancelStoresNothing) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    BackRecord page = StoredPage(book, section, 0x02FFFFFF, NOTE_STYLE_OPTION, 0);
    ASSERT_GT(page, 0);
    TesScriptedDialogs dialogs;
    struct Seen {
        // Each starting value is the opposite of what the test expects, so an answer that was not
        // run fails all four checks.
        bool option = false, groupBreak = true, optionEnabled = false;
        COLORREF colour = 0;
    } seen;
    // The answer is set up before NoteEditAppearance is called, because that call comes back only
    // with the dialog's result: 1 after OK, 2 after Cancel. The controls are read first and
    // changed last, so the values seen are those the dialog opened with.
    dialogs.Answer(IDOK, [&](HWND dialog) {
        seen.option = IsDlgButtonChecked(dialog, IDC_PAGEAPP_OPTION) == BST_CHECKED;
        seen.groupBreak = IsDlgButtonChecked(dialog, IDC_PAGEAPP_BREAK) == BST_CHECKED;
        seen.optionEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PAGEAPP_OPTION)) != FALSE;
        SendDlgItemMessageA(dialog, IDC_PAGEAPP_COLOUR, UTIL_CPM_GETCOLOR, 0, (LPARAM)&seen.colour);
        // Both boxes are turned over, so the stored style must lose the option bit and gain the
        // break bit: from OPTION to BREAK, with STORED added.
        CheckDlgButton(dialog, IDC_PAGEAPP_OPTION, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PAGEAPP_BREAK, BST_CHECKED);
    });
    EXPECT_EQ(NoteEditAppearance(book.Hwnd(), section, page, 1), 1) << TesNoteError();
    EXPECT_TRUE(seen.option);
    EXPECT_FALSE(seen.groupBreak);
    EXPECT_TRUE(seen.optionEnabled);
    EXPECT_EQ(seen.colour, 0x02FFFFFFu);
    EXPECT_FALSE(BackRecIsLocked(page)) << "the lock is given back";
    EXPECT_FALSE(BackRecIsModified(page)) << "stored at once";
    Look stored = Read(page);
    EXPECT_EQ(stored.style, NOTE_STYLE_BREAK | NOTE_STYLE_STORED);
    EXPECT_EQ(stored.colour, 0x02FFFFFFu);

    // The option is ticked again before Cancel. Were the controls stored anyway, NOTE_STYLE_OPTION
    // would appear in the style read below.
    dialogs.Answer(IDCANCEL, [&](HWND dialog) { CheckDlgButton(dialog, IDC_PAGEAPP_OPTION, BST_CHECKED); });
    EXPECT_EQ(NoteEditAppearance(book.Hwnd(), section, page, 1), 2);
    EXPECT_EQ(Read(page).style, NOTE_STYLE_BREAK | NOTE_STYLE_STORED) << "Cancel stores nothing";
    EXPECT_FALSE(BackRecIsLocked(page));
    BackRecClose(page, 0);
}

TEST(NotePageAppearance, AWebPageCannotTakeRuledLinesAndOnlyTheStoredFormIsAsked) {
    TesNoteBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    ASSERT_TRUE(UtilControlsInit());
    // The type 1 makes this a web page; its style starts at 0, without the option.
    BackRecord page = StoredPage(book, section, 0x02FFFFFF, 0, 1);
    ASSERT_GT(page, 0);
    TesScriptedDialogs dialogs;
    bool optionEnabled = true;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) { optionEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PAGEAPP_OPTION)) != FALSE; });
    EXPECT_EQ(NoteEditAppearance(book.Hwnd(), section, page, 1), 2);
    EXPECT_FALSE(optionEnabled);
    // The last argument 0 asks for a form other than the stored one. The call throws a pointer to
    // the exception and leaves error code 1 behind, which is cleared so that it does not reach
    // later code.
    bool raised = false;
    try {
        NoteEditAppearance(book.Hwnd(), section, page, 0);
    } catch (CTesException*) {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    // The count is still the one cancelled dialog from above, so the refusal came before a dialog
    // was opened.
    EXPECT_EQ(dialogs.Count(), 1u) << "no dialog for another form";
    BackRecClose(page, 0);
}
