// Readers of a rich-text field's plain text, through a hidden editor: Find finds a word of
// the text and never a control word of the stored rich text; an entry's text rows give the
// field's text.
#include "book/book.h"
#include "entry/find_private.h"
#include "rich_book.h"

namespace {

class RichTextFind : public RichBook {};

// The stored bytes hold "par", "ansi" and "rtf1" as whole words between a backslash and a space or
// another backslash, so a search of the raw bytes would find them. The shown text holds none of
// them.
TEST_F(RichTextFind, AWordOfTheTextMatchesAndAControlWordDoesNot) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1\\ansi The walrus\\par said {\\b nothing}}");
    // A zero ends the list of fields.
    const int fields[] = { FIELD_RICH, 0 };
    FindRequest request = {};
    request.wholeWords = 1;
    const struct {
        const char* pattern;
        int field;
    } cases[] = { { "walrus", FIELD_RICH }, { "nothing", FIELD_RICH }, { "par", -1 }, { "ansi", -1 }, { "rtf1", -1 } };
    for (const auto& c : cases) {
        std::string hit;
        EXPECT_EQ(FindMatchRecord(note, fields, c.pattern, &request, &hit), c.field) << c.pattern;
        // A match gives the number of its field and -1 stands for none, so only rows with a match
        // have a hit text to look at.
        if (c.field > 0) { EXPECT_NE(hit.find(c.pattern), std::string::npos) << hit; }
    }
    EXPECT_EQ(RtfEditorList, nullptr) << "the hidden editor is gone again";
    BackRecClose(note, 0);
}

TEST_F(RichTextFind, AnEntrysTextRowsGiveTheFieldsPlainText) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1\\ansi The walrus\\par said {\\b nothing}}");
    const RecordTextField rows[] = {
        { FIELD_RICH, 0, nullptr, "Note: ", RECORD_TEXT_LABEL_FIRST | RECORD_TEXT_END_LINE, nullptr },
    };
    int size = 0;
    HGLOBAL block = BookCopyEntriesToGlobal(m_window.Hwnd(), nullptr, note, &size, rows, 1);
    ASSERT_NE(block, nullptr);
    // The string copies the block up to its first zero, so the block can be unlocked and freed at
    // once. Freeing it is left to the caller.
    const std::string text((const char*)GlobalLock(block));
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_NE(text.find("The walrus"), std::string::npos) << text;
    // These two words lie on both sides of the bold group's brace, so they meet only when the
    // formatting is gone.
    EXPECT_NE(text.find("said nothing"), std::string::npos) << text;
    EXPECT_EQ(text.find("rtf"), std::string::npos) << "no control word reaches the text: " << text;
    EXPECT_EQ(text.find("\\"), std::string::npos) << text;
    EXPECT_EQ(RtfEditorList, nullptr) << "the hidden editor is gone again";
    BackRecClose(note, 0);
}

}  // namespace
