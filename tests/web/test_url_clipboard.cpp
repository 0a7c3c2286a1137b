// A web-address card as text (5453) raised on a real book window: its title, and the clipboard
// texts of each variant, whose account lines need "Need Login" 1 and whose password is left out
// while account security is on.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "entry/entry.h"
#include "web_fixture.h"

namespace {

// Adds one card with filled and half-filled label pairs to a real book. The tests change its flags
// and read its text back through messages to that book, while the card's handle stays open until
// TearDown.
class UrlClipboard : public testing::Test {
protected:
    void SetUp() override {
        section = book.LoadOne();
        ASSERT_NE(section, nullptr);
        state = UrlGetState(section);
        ASSERT_NE(state, nullptr);
        card = book.Add(section->sectionTable, "Bank", "http://bank.example/", "ann");
        ASSERT_GT(card, 0);
        // The order used for each change to a card: begin writing on the table, lock the record,
        // set its fields, write the record, end writing on the table.
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        ASSERT_TRUE(BackRecLock(card));
        // Labels 28 to 30 pair with values 31 to 33, and labels 18 and 19 with values 23 and 24.
        // Only the pairs PIN and Colour are complete.
        const struct {
            int field;
            const char* text;
        } kTexts[] = {
            {URL_F_PASSWORD, "s3cret"}, {URL_F_NOTE, "Branch on the corner"},
            {28, "PIN"},                {31, "1234"},
            {29, "Memo"},               {32, ""},  // a label without a value: no line
            {30, ""},                   {33, "orphan"},  // a value without a label: no line
            {18, "Colour"},             {23, "blue"},
            {19, "Pet"},                {24, ""},
        };
        for (const auto& t : kTexts) ASSERT_TRUE(BackFieldSetText(card, t.field, 0, t.text, -1));
        ASSERT_TRUE(BackRecWrite(card, 1));
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    }
    void TearDown() override {
        // TearDown also runs after SetUp has failed, when card may still be 0 and there is nothing
        // to close.
        if (card > 0) BackRecClose(card, 0);
    }
    // A helper that uses ASSERT macros must return void. A failure in it ends only the helper, and
    // the calling test goes on.
    void SetLogin(DWORD login) {
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        ASSERT_TRUE(BackRecLock(card));
        ASSERT_TRUE(BackFieldSet(card, URL_F_NEED_LOGIN, &login, 1));
        ASSERT_TRUE(BackRecWrite(card, 1));
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    }
    // The text of a kind and variant through 5453; "<fail>" or "<not handled>" otherwise.
    std::string Render(int kind, int variant) {
        EntryTextRequest request{};
        request.view = (EntrySectionView*)section;
        request.record = card;
        request.format = (uintptr_t)kind;
        // reserved[1] carries the variant in, and reserved[0] brings the text block back. The
        // request starts zeroed, so a block that is still null means no text was made.
        request.reserved[1] = (uintptr_t)variant;
        int answer = book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request);
        if (answer == PUMP_FAIL) return "<fail>";
        auto block = (HGLOBAL)request.reserved[0];
        if (!block) return "<not handled>";
        std::string text;
        if (const char* p = (const char*)GlobalLock(block)) {
            text = p;
            GlobalUnlock(block);
        }
        // The reported size counts the terminator, so it is one more than the string's length.
        EXPECT_EQ(request.size, (int)text.size() + 1);
        // The block belongs to the caller once the message returns, so it is freed here after its
        // text was copied.
        GlobalFree(block);
        return text;
    }

    // Declared first and so destroyed last, since section, state and card all come from this book.
    TesUrlBook book;
    SectionInstance* section = nullptr;
    UrlSectionState* state = nullptr;
    BackRecord card = 0;
};

TEST_F(UrlClipboard, AccountLinesNeedALoginAndThePasswordOnlyGoesWithSecurityOff) {
    const std::string head = "Bank\r\nhttp://bank.example/\r\n";
    // "Pet" is missing because its value is empty. The other custom pair, "Colour", is complete
    // and comes before the note.
    const std::string tail = "Colour: blue\r\nBranch on the corner";
    struct Case {
        DWORD login;
        int16_t security;
        int variant;
        std::string text;
    };
    const Case kCases[] = {
        {1, 0, 1, head + "Account name: ann\r\nPassword: s3cret\r\nPIN: 1234\r\n" + tail},
        {1, 1, 1, head + "Account name: ann\r\nPIN: 1234\r\n" + tail},  // list A under security
        {1, 0, 2, head + "Account name: ann\r\nPIN: 1234\r\n" + tail},  // list B never
        {0, 0, 1, head + tail},                                          // no login: no account lines
        {0, 0, 2, head + tail},
        {1, 0, 0, "Bank\r\nhttp://bank.example/"},
        {1, 0, 3, head + "Branch on the corner"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "login " << c.login << " security " << c.security << " variant "
                                        << c.variant);
        // The login flag is stored in the card and needs a full write, while the security option
        // is set directly in the section's state.
        SetLogin(c.login);
        state->options.accountSecurity = c.security;
        EXPECT_EQ(Render(3, c.variant), c.text);
    }
    // Variants 0 to 3 are answered for this kind, so 4 is the first one left unhandled.
    EXPECT_EQ(Render(3, 4), "<not handled>");
}

TEST_F(UrlClipboard, ShortTextsAndTitles) {
    EXPECT_EQ(Render(4, 0), "Bank\r\nhttp://bank.example/\r\nBranch on the corner");
    EXPECT_EQ(Render(4, 1), "Bank");
    EXPECT_EQ(Render(4, 2), "http://bank.example/\r\nBranch on the corner");
    EXPECT_EQ(Render(4, 3), "<not handled>");

    char text[64] = "";
    EntryTextRequest request{};
    request.view = (EntrySectionView*)section;
    request.record = card;
    request.text = text;
    // Room for two characters and the terminator, so "Bank" comes back as "Ba".
    request.size = 3;
    request.format = 1;
    EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), PUMP_HANDLED);
    EXPECT_STREQ(text, "Ba");  // bounded by the buffer
    // Without a title: the section's name.
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_TRUE(BackRecLock(card));
    ASSERT_TRUE(BackFieldSetText(card, URL_F_TITLE, 0, "", -1));
    ASSERT_TRUE(BackRecWrite(card, 1));
    ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    request.size = sizeof text;
    request.format = 5;
    EXPECT_EQ(book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request), PUMP_HANDLED);
    EXPECT_STREQ(text, "Links");
    const void* when = BackFieldGet(card, 2, nullptr);
    ASSERT_NE(when, nullptr);
    // The same request also returns the card's time, which must match the bytes of field 2.
    EXPECT_EQ(memcmp(&request.when, when, sizeof request.when), 0);
    // Another section's request is not answered.
    request.view = nullptr;
    // Empties the buffer first, or the "Links" left from the previous request would hide whether
    // anything was written.
    text[0] = 0;
    book.Raise(PUMP_MSG_ENTRY_TEXT, (LPARAM)&request);
    EXPECT_STREQ(text, "");
}

}  // namespace
