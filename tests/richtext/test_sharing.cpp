// Editors are shared by record: one record and field share one editor counted by its
// users; another field of that record is refused, since the record's objects and their
// list are one per record; without a record every editor is new.
#include "mrv_richedit.h"
#include "rich_book.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

// Checks how editors are shared and counted by asking for them, releasing them and looking at what
// is left. Two requests for one record and field give the same pointer, a second field of that
// record gives null and an error code, and requests without a record give separate editors. Each
// test releases every use it took before it closes its record or ends.
class RichTextSharing : public RichBook {};

TEST_F(RichTextSharing, OneRecordAndFieldShareAnEditorUntilTheLastRelease) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 shared}");
    RtfEditorNode* const before = RtfEditorList;
    CMrvRichEdit* first = Editor(note, FIELD_RICH);
    ASSERT_NE(first, nullptr);
    CMrvRichEdit* second = Editor(note, FIELD_RICH);
    EXPECT_EQ(second, first);
    // The window handle is kept apart because the editor itself must not be touched after its last
    // release, while IsWindow can still be asked about the handle.
    HWND control = first->GetSafeHwnd();
    RtfReleaseEditor(second, (uintptr_t)note);
    EXPECT_TRUE(IsWindow(control)) << "one release keeps it";
    EXPECT_EQ(Text(first), "shared");
    RtfReleaseEditor(first, (uintptr_t)note);
    EXPECT_FALSE(IsWindow(control)) << "the second destroys it";
    EXPECT_EQ(RtfEditorList, before);
    BackRecClose(note, 0);
}

TEST_F(RichTextSharing, AnotherFieldOfTheRecordGetsNoneAndLeavesTheFirstUntouched) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 first field}");
    ASSERT_TRUE(BackFieldSet(note, FIELD_OTHER_RICH, "{\\rtf1 second field}", 20));
    ASSERT_TRUE(BackRecWrite(note, 1));
    CMrvRichEdit* first = Editor(note, FIELD_RICH);
    ASSERT_NE(first, nullptr);
    CMrvRichEdit* other = nullptr;
    {
        // The trap covers the refused request alone; the error code is read after its scope ends,
        // then cleared so that it does not reach the later steps.
        UtilTrap trap(1);
        other = Editor(note, FIELD_OTHER_RICH);
    }
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(UtilGetErrorCode(), 1);
    UtilClearError();
    EXPECT_EQ(Text(first), "first field");
    EXPECT_EQ(first->m_refCount, 1) << "no use was taken";
    // Typing gives the save something to write, so a save that strayed into the other field would
    // show.
    Type(first, " typed");
    ASSERT_TRUE(RtfSaveField(first, (INT_PTR)note, FIELD_RICH, 1));
    EXPECT_EQ(Stored(note, FIELD_OTHER_RICH), "{\\rtf1 second field}") << "the other field is never written";
    RtfReleaseEditor(first, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextSharing, WithoutARecordEveryEditorIsNew) {
    const COLORREF background = 0;
    RtfEditorNode* const before = RtfEditorList;
    CMrvRichEdit* a = RtfCreateEditor(m_window.Hwnd(), nullptr, 0, nullptr, 1, 0, 3, 0, nullptr, &background);
    CMrvRichEdit* b = RtfCreateEditor(m_window.Hwnd(), nullptr, 0, nullptr, 2, 0, 3, 0, nullptr, &background);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->m_refCount, 1);
    RtfReleaseEditor(a, 0);
    RtfReleaseEditor(b, 0);
    EXPECT_EQ(RtfEditorList, before);
}

}  // namespace
