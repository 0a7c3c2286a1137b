// The book owner's mail address is the "Email Address" of the book's mail settings record,
// cut to the caller's room; a book without one, or whose type 2048 table is the meeting
// originators' table of the oldest formats, answers empty.
#include "store_fixture.h"

#include "rovuvo_calwrite.h"

namespace {

const BackFieldRow kMailRows[] = {{11, "Display Name", BACK_KIND_TEXT, 80}, {12, "Email Address", BACK_KIND_TEXT, 1}};
const BackFieldRow kOriginatorRows[] = {{3, "Originator Name", BACK_KIND_TEXT, 80},
                                        {12, "Originator Address Book", BACK_KIND_TEXT, 1}};

class OwnerAddress : public StoreTest {
protected:
    void AddRecord(const char* table, DWORD type, const BackFieldRow* rows, int count, const char* field12) {
        BackTable t = NewTable(table, type, rows, count);
        ASSERT_GT(t, 0);
        BackRecord r = BackRecCreate(t);
        ASSERT_GT(r, 0);
        EXPECT_TRUE(BackFieldSet(r, 12, field12, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
        BackTableClose(t, 0);
    }
    // The answer and the text for a buffer of the size.
    std::pair<BOOL, std::string> Address(int size) {
        std::string buffer((size_t)size, 'x');
        BOOL answer = BackFileGetMailAddress(m_file, buffer.data(), size);
        return {answer, std::string(buffer.c_str())};
    }
};

TEST_F(OwnerAddress, TheMailSettingsRecordGivesTheAddressCutToTheRoomGiven) {
    NewBook();
    EXPECT_EQ(Address(64), std::make_pair(FALSE, std::string())) << "a new book has no owner's address";
    AddRecord("Originators", 2048, kOriginatorRows, 2, "Contacts.adr");
    EXPECT_EQ(Address(64), std::make_pair(FALSE, std::string())) << "an originators table names no owner";
    AddRecord("Mail Settings", 2048, kMailRows, 2, "ada.lovelace@example.com");
    const struct {
        int size;
        BOOL answer;
        const char* text;
    } rows[] = {
        {64, TRUE, "ada.lovelace@example.com"},
        {25, TRUE, "ada.lovelace@example.com"},
        {8, TRUE, "ada.lov"},
        {1, FALSE, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(Address(row.size), std::make_pair(row.answer, std::string(row.text))) << row.size;
    Reopen();
    EXPECT_EQ(Address(64), std::make_pair(TRUE, std::string("ada.lovelace@example.com"))) << "kept in the book file";
}

}  // namespace
