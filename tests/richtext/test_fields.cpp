// Rich-text fields through the editor: each stored form loads as the store keeps it, typed
// text goes back in the field's own form at its exact size, an untouched editor writes
// nothing, the temporary files of saves never stay, and outside readers find the text.
#include <fstream>

#include "host_python.h"
#include "message_boxes.h"
#include "mrv_richedit.h"
#include "rich_book.h"
#include "sections/notepad/notepad_handlers.h"
#include "tsutil.h"

namespace {

class RichTextFields : public RichBook {};

// Counts the files in the current temporary folder whose names begin with RTF. Files of other
// programs count too, so only the difference between two calls means anything. GetTempPathA looks
// at the environment on each call, so both calls need the same TMP value.
int TempRtfFiles() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    WIN32_FIND_DATAA found;
    HANDLE walk = FindFirstFileA((std::string(folder) + "RTF*").c_str(), &found);
    // With no match there is no search handle to close, and the count is zero.
    if (walk == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next one
    // is asked for.
    do ++count;
    while (FindNextFileA(walk, &found));
    FindClose(walk);
    return count;
}

// Rich text is recognised only in a rich field and only when the header stands at the very first
// character. One leading space is enough to have the braces and control words shown as they are,
// and a plain field shows them in every case.
TEST_F(RichTextFields, EachStoredFormLoadsAsTheFieldTypeAndItsFirstCharactersSay) {
    const struct {
        int field;
        std::string stored;
        std::string shown;
    } cases[] = {
        { FIELD_RICH, "{\\RTF1\\ansi Upper {\\b case}}", "Upper case" },
        { FIELD_RICH, "{\\rtf1\\ansi plain \\par next}", "plain \r\nnext" },
        { FIELD_RICH, " {\\rtf1 hello}", " {\\rtf1 hello}" },
        { FIELD_RICH, "older text", "older text" },
        // Only the rich-text header's test ignores case: plain text keeps its capitals.
        { FIELD_RICH, "HELLO World", "HELLO World" },
        { FIELD_PLAIN, "Hello World", "Hello World" },
        { FIELD_PLAIN, "{\\RTF1 Upper plain}", "{\\RTF1 Upper plain}" },
        { FIELD_PLAIN, "{\\rtf1 plain field}", "{\\rtf1 plain field}" },
        { FIELD_RICH, "", "" },
    };
    for (const auto& c : cases) {
        BackRecord note = Note(c.field, c.stored);
        CMrvRichEdit* editor = Editor(note, c.field);
        ASSERT_NE(editor, nullptr) << c.stored;
        std::string shown = Text(editor);
        // The control may end its text with a paragraph mark of its own. At most one is taken off,
        // so a break within the text still counts in the comparison.
        if (!shown.empty() && shown.back() == '\r') shown.pop_back();
        EXPECT_EQ(shown, c.shown) << c.stored;
        EXPECT_FALSE(SendMessageA(editor->GetSafeHwnd(), EM_GETMODIFY, 0, 0)) << "a load is no change";
        // The release is given the record's handle, so the record is closed only afterwards.
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

// Both fields get the same typed words, so the stored bytes differ only by the field's type.
TEST_F(RichTextFields, TypedTextIsStoredInTheFieldsOwnFormAtItsExactSize) {
    const struct {
        int field;
        bool rich;
    } cases[] = { { FIELD_RICH, true }, { FIELD_PLAIN, false } };
    for (const auto& c : cases) {
        BackRecord note = Note(c.field, "");
        CMrvRichEdit* editor = Editor(note, c.field);
        ASSERT_NE(editor, nullptr);
        Type(editor, "typed words");
        ASSERT_TRUE(RtfSaveField(editor, (INT_PTR)note, c.field, 1));
        // The string carries the stored length, so zeros within or at the end of the data stay
        // visible. The plain field holds 12 bytes here: the 11 characters of "typed words" and the
        // zero.
        const std::string stored = Stored(note, c.field);
        if (c.rich) {
            EXPECT_EQ(stored.compare(0, 5, "{\\rtf"), 0) << stored;
            EXPECT_EQ(stored.find('\0'), std::string::npos) << "rich text carries no zero";
            EXPECT_NE(stored.find("typed words"), std::string::npos);
        } else {
            // An empty string has no last character, so this has to stop the test before back() is
            // called.
            ASSERT_FALSE(stored.empty());
            EXPECT_EQ(stored.back(), '\0') << "plain text keeps its terminating zero";
            // This comparison ends at the first zero, while comparing the whole string would set
            // 12 bytes against 11.
            EXPECT_STREQ(stored.c_str(), "typed words");
        }
        EXPECT_FALSE(SendMessageA(editor->GetSafeHwnd(), EM_GETMODIFY, 0, 0)) << "a save clears the mark";
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

// The stored text is shorter than what a rich edit control writes itself, with no character set or
// font table. A needless save would therefore change the bytes and be seen in the last comparison.
TEST_F(RichTextFields, AnUntouchedEditorWritesNothingAndLeavesTheRecordUnmodified) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 kept as it was}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    // Having nothing to write counts as success, so the result alone does not tell whether the
    // record was touched.
    EXPECT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 0));
    EXPECT_FALSE(BackRecIsModified(note));
    EXPECT_EQ(Stored(note, FIELD_RICH), "{\\rtf1 kept as it was}");
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// Dropping an edit loads the field again: the typed text goes and the editor is unmodified.
TEST_F(RichTextFields, LoadingAgainReplacesTypedTextAndLeavesNoChange) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1 stored words}");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    Type(editor, " and typed ones");
    // The mark has to be set first, otherwise finding it clear after the load would prove nothing.
    ASSERT_TRUE(SendMessageA(editor->GetSafeHwnd(), EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(RtfLoadField(m_window.Hwnd(), editor, (INT_PTR)note, FIELD_RICH, 0));
    EXPECT_EQ(Text(editor), "stored words");
    EXPECT_FALSE(SendMessageA(editor->GetSafeHwnd(), EM_GETMODIFY, 0, 0));
    // This save succeeds without touching the record only because the load has cleared the mark.
    EXPECT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 0));
    EXPECT_FALSE(BackRecIsModified(note)) << "nothing to save after the load";
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextFields, EveryEditorTakesSixteenMegaCharactersLessOne) {
    // Filling the control to its limit takes minutes under the test's system; the limit the
    // control reports is what it enforces.
    BackRecord note = Note(FIELD_RICH, "");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    // 0xFFFFFF is 16,777,215, which is 16 * 1024 * 1024 less one.
    EXPECT_EQ(SendMessageA(editor->GetSafeHwnd(), EM_GETLIMITTEXT, 0, 0), 0xFFFFFF);
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

TEST_F(RichTextFields, AnOutsideReaderFindsTheTypedTextInTheStoredBytes) {
    BackRecord note = Note(FIELD_RICH, "");
    CMrvRichEdit* editor = Editor(note, FIELD_RICH);
    ASSERT_NE(editor, nullptr);
    // The accents are typed as single bytes of the Western code page, E9 and EF. The reader
    // answers in UTF-8, so the same letters are looked for below as C3 A9 and C3 AF.
    Type(editor, "Caf\xe9 na\xefve\tafter tab\r\nsecond line");
    ASSERT_TRUE(RtfSaveField(editor, (INT_PTR)note, FIELD_RICH, 1));
    const std::string path = m_dir.File("stored.rtf");
    {
        // Binary mode keeps the line ends of the stored text as they are. The inner block closes
        // the file, so that all bytes are on disk before the other process reads it.
        std::ofstream out(path, std::ios::binary);
        out << Stored(note, FIELD_RICH);
    }
    const std::vector<std::string> lines = RunHostPython("tests/richtext/readback.py", { "text", HostPath(path) });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "rc 0");
    std::string all;
    // The first line holds the reader's result code. Each further line carries a prefix of five
    // characters before its text, and a line shorter than that would make substr throw.
    for (size_t i = 1; i < lines.size(); ++i) all += lines[i].substr(5) + "\n";
    // unrtf shows a tab as spaces; the accents, the words around the tab and the break stay.
    const size_t accents = all.find("Caf\xc3\xa9 na\xc3\xafve");
    const size_t tab = all.find("after tab");
    EXPECT_NE(accents, std::string::npos) << all;
    ASSERT_NE(tab, std::string::npos) << all;
    // A missing accent gives npos, the largest value, so this order check then fails as well.
    EXPECT_GT(tab, accents);
    EXPECT_NE(all.find("after tab\nsecond line"), std::string::npos) << all;
    RtfReleaseEditor(editor, (uintptr_t)note);
    BackRecClose(note, 0);
}

// Each way a save can end leaves no "RTF" file in the temporary folder.
TEST_F(RichTextFields, NoTemporaryFileStaysAfterASaveOrAFailedOne) {
    char folder[MAX_PATH] = "";
    // The value is kept so that both variables can be set back to it after each row.
    GetEnvironmentVariableA("TMP", folder, sizeof folder);
    // The folder is named but not created. The string has to outlive the table, which holds only a
    // pointer to its characters.
    const std::string missing = m_dir.File("no such folder");
    const struct {
        const char* name;
        const char* tmp;  // the temporary folder during the save, none: the usual one
        int field;        // the field saved into
        BOOL saved;
        int error;
        bool deleted;     // the record is deleted from the store before the save writes it
    } cases[] = {
        { "saved", nullptr, FIELD_RICH, TRUE, 0, false },
        { "store refuses the field", nullptr, FIELD_UNDEFINED, FALSE, 0, false },
        { "no temporary folder", missing.c_str(), FIELD_RICH, FALSE, 22, false },
        { "the record is gone from the store", nullptr, FIELD_RICH, FALSE, 0, true },
    };
    // The count is taken under the usual folder, before any row changes the environment.
    const int before = TempRtfFiles();
    for (const auto& c : cases) {
        BackRecord note = Note(FIELD_RICH, "");
        CMrvRichEdit* editor = Editor(note, FIELD_RICH);
        ASSERT_NE(editor, nullptr);
        Type(editor, "some text");
        // The folder is changed only now, so that making the editor and typing succeed and the
        // save alone meets the missing folder.
        if (c.tmp) {
            SetEnvironmentVariableA("TMP", c.tmp);
            SetEnvironmentVariableA("TEMP", c.tmp);
        }
        // The editor has already loaded the record, so only the save finds it gone. The record is
        // locked before it is deleted.
        if (c.deleted) {
            BackRecLock(note);
            ASSERT_TRUE(BackRecDelete(note)) << c.name;
        }
        BOOL saved = FALSE;
        // A failure can come back as FALSE or as an exception, and both end as FALSE here. The
        // trap lives only within this block.
        try {
            UtilTrap trap(22);
            saved = RtfSaveField(editor, (INT_PTR)note, c.field, 1);
        } catch (CTesException*) {
            saved = FALSE;  // the store raised its refusal
        }
        // The code is read before it is cleared, and cleared so that the next row starts without
        // it. A row with error 0 leaves the code unchecked.
        const int error = UtilGetErrorCode();
        UtilClearError();
        // The usual folder has to be back before the files are counted, or the count would be
        // taken in another folder than the first one.
        SetEnvironmentVariableA("TMP", folder);
        SetEnvironmentVariableA("TEMP", folder);
        EXPECT_EQ(saved, c.saved) << c.name;
        if (c.error) { EXPECT_EQ(error, c.error) << c.name; }
        EXPECT_EQ(TempRtfFiles(), before) << c.name;
        // After a failed save the editor stays marked as changed, so the typed text still counts
        // as unsaved. A deleted record is not read back.
        if (!c.saved) {
            EXPECT_TRUE(SendMessageA(editor->GetSafeHwnd(), EM_GETMODIFY, 0, 0)) << c.name;
            if (!c.deleted) { EXPECT_EQ(Stored(note, FIELD_RICH), "") << c.name << ": the field is left as it was"; }
        }
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

}  // namespace
