// Find reads a rich-text field's plain text through a hidden editor: a word of the text is
// found, a control word of the stored rich text never is.
#include "entry/find_private.h"
#include "rich_book.h"

namespace {

class RichTextFind : public RichBook {};

TEST_F(RichTextFind, AWordOfTheTextMatchesAndAControlWordDoesNot) {
    BackRecord note = Note(FIELD_RICH, "{\\rtf1\\ansi The walrus\\par said {\\b nothing}}");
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
        if (c.field > 0) { EXPECT_NE(hit.find(c.pattern), std::string::npos) << hit; }
    }
    EXPECT_EQ(RtfEditorList, nullptr) << "the hidden editor is gone again";
    BackRecClose(note, 0);
}

}  // namespace
