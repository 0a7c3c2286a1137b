// Birthdays and anniversaries saved from the address dialog: one linked entry in the
// Anniversary section dated that day, nothing more for the same date, nothing without an
// Anniversary section, and a failed hand-off that stores nothing.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "address_book.h"
#include "message_boxes.h"
#include "sections/address/address_dialog_private.h"
#include "util_controls.h"

namespace {

// The kind a birthday link reports. The tests open links by passing 0x80000 and compare the kind
// of the link found with this value.
const DWORD kBirthday = 0x80001;

void SetDate(HWND dialog, int id, TesDateTime date) {
    // The id names an outer control, and the date belongs to the window inside it, which
    // UTIL_FIELD_INNER returns. SendMessageA returns only after the message is handled, so passing
    // the address of the parameter is enough.
    HWND host = AddrItem(dialog, id);
    HWND inner = (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
    SendMessageA(inner, UTIL_DATE_SET, 0, (LPARAM)&date);
}

TesDateTime Date(BackRecord record, int field) {
    TesDateTime date = {};
    // A field without a value leaves the date all zeros, so Stamp gives "0000-00-00 00:00:00" and
    // a comparison fails instead of reading through null.
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&date, value, sizeof date);
    return date;
}

std::string Stamp(const TesDateTime& d) {
    char text[32];
    // The seventh member of the date is left out of the text, so comparisons made through Stamp go
    // down to whole seconds only.
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

// Opens a new entry, names it, sets its birthday and presses OK.
void SaveWithBirthday(AddrTestBook& book, const char* first, const char* last, TesDateTime birthday) {
    // A fatal assertion here ends only this helper, not the test that called it; the calling test
    // goes on with its own checks. Opening without a record is answered with PUMP_HANDLED.
    ASSERT_EQ(book.Open(), PUMP_HANDLED);
    HWND dialog = book.Dialog();
    ASSERT_TRUE(dialog);
    AddrType(dialog, IDC_ADDR_FIRST, first);
    AddrType(dialog, IDC_ADDR_LAST, last);
    SetDate(dialog, IDC_ADDR_BIRTHDAY, birthday);
    AddrClick(dialog, IDOK);
}

}  // namespace

TEST(AddrAnniversaryHandOff, ABirthdayMakesOneLinkedEntryForThatWholeDayAndTheSameDateNothingMore) {
    AddrTestBook book;
    ASSERT_TRUE(book.Opened());
    TesScriptedMessageBoxes boxes;
    SaveWithBirthday(book, "Ada", "King", TesDateTime{1815, 12, 10, 0, 0, 0, 0});
    // No message is expected, and adding each text as a failure says which one appeared.
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
    EXPECT_FALSE(book.Dialog());
    std::vector<BackRecord> entries = book.AnniversaryEntries();
    ASSERT_EQ(entries.size(), 1u);
    // Fields 7 and 8 are the two ends of the entry, which covers the birthday from its first
    // second to its last.
    EXPECT_EQ(Stamp(Date(entries[0], 7)), "1815-12-10 00:00:00");
    EXPECT_EQ(Stamp(Date(entries[0], 8)), "1815-12-10 23:59:59");
    EXPECT_EQ(AddrTestBook::Text(entries[0], 9), "Birthday: Ada King");
    const DWORD* key = (const DWORD*)BackFieldGet(entries[0], 18, nullptr);
    ASSERT_TRUE(key);
    // The key has the month from bit 28, the day from bit 20 and the year in the low bits: 12, 10
    // and 1815 give 0xC0A00717.
    EXPECT_EQ(*key, (12u << 28) | (10u << 20) | 1815u);
    std::vector<BackRecord> contacts = book.Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    // The link is looked for on the contact, not on the anniversary entry. A result above 0 is an
    // open link and has to be closed.
    BackLink link = BackLinkOpenFirst(contacts[0], 0x80000);
    ASSERT_GT(link, 0) << "the address keeps a birthday link";
    EXPECT_EQ(BackLinkGetKind(link), kBirthday);
    BackLinkClose(link);
    EXPECT_EQ(book.StoresAsked(), 1u) << "stored by the Anniversary section";

    // Saving the entry again with the same birthday changes nothing there.
    ASSERT_EQ(BackRecLock(contacts[0]), 1);
    ASSERT_EQ(book.Open(contacts[0]), PUMP_CONTINUE) << "the dialog keeps the lock and the reference";
    // The handle now belongs to the dialog, so the list is only emptied. AddrReleaseRecords would
    // close a handle this test has given away.
    contacts.clear();
    HWND dialog = book.Dialog();
    ASSERT_TRUE(dialog);
    // Another field is changed so that the second save has something new while the birthday stays
    // the same.
    AddrType(dialog, IDC_ADDR_MIDDLE, "B");
    AddrClick(dialog, IDOK);
    // The old handles are closed before the list is overwritten, or they would be lost unclosed.
    AddrReleaseRecords(entries);
    entries = book.AnniversaryEntries();
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(book.StoresAsked(), 1u);
    AddrReleaseRecords(entries);
    for (const std::string& text : boxes.Shown()) ADD_FAILURE() << "message shown: " << text;
}

TEST(AddrAnniversaryHandOff, EntryTextsNameWhatTheAddressHas) {
    struct Row {
        const char* first;
        const char* last;
        const char* text;
    } rows[] = {{"", "", "Birthday"}, {"Ann", "", "Birthday: Ann"}, {"", "Baker", "Birthday: Baker"}};
    AddrTestBook book;
    ASSERT_TRUE(book.Opened());
    TesScriptedMessageBoxes boxes;
    for (const Row& row : rows) {
        ASSERT_EQ(book.Open(), PUMP_HANDLED);
        HWND dialog = book.Dialog();
        ASSERT_TRUE(dialog);
        AddrType(dialog, IDC_ADDR_FIRST, row.first);
        AddrType(dialog, IDC_ADDR_LAST, row.last);
        AddrType(dialog, IDC_ADDR_NOTES, "so that OK is on");
        SetDate(dialog, IDC_ADDR_BIRTHDAY, TesDateTime{1990, 3, 4, 0, 0, 0, 0});
        AddrClick(dialog, IDOK);
    }
    std::vector<BackRecord> entries = book.AnniversaryEntries();
    // All three rows use the same date and still give three entries, because each save makes a new
    // address with an entry of its own.
    ASSERT_EQ(entries.size(), 3u);
    // Entry i is compared with row i, so this relies on the entries coming back in the order in
    // which they were saved.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(AddrTestBook::Text(entries[i], 9), rows[i].text);
    AddrReleaseRecords(entries);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(AddrAnniversaryHandOff, WithoutAnAnniversarySectionTheBirthdayIsStoredAlone) {
    AddrTestBook book(false);
    ASSERT_TRUE(book.Opened());
    TesScriptedMessageBoxes boxes;
    SaveWithBirthday(book, "Alan", "Turing", TesDateTime{1912, 6, 23, 0, 0, 0, 0});
    std::vector<BackRecord> contacts = book.Contacts();
    ASSERT_EQ(contacts.size(), 1u);
    // The first ten characters are the date part, so the stored time of day is not checked.
    EXPECT_EQ(Stamp(Date(contacts[0], ADDR_F_BIRTHDAY)).substr(0, 10), "1912-06-23");
    EXPECT_EQ(BackLinkOpenFirst(contacts[0], 0x80000), 0) << "no linked entry";
    AddrReleaseRecords(contacts);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(AddrAnniversaryHandOff, AnEntryTheAnniversarySectionDidNotStoreFailsTheSaveAndLeavesNoAnniversaryEntry) {
    AddrTestBook book;
    ASSERT_TRUE(book.Opened());
    // Refusal has to be on before the save, because the store is raised while OK is being handled.
    book.RefuseStores();
    TesScriptedMessageBoxes boxes;
    SaveWithBirthday(book, "Grace", "Hopper", TesDateTime{1906, 12, 9, 0, 0, 0, 0});
    EXPECT_EQ(boxes.Count(), 1u) << "the failed save is reported";
    HWND dialog = book.Dialog();
    EXPECT_TRUE(dialog) << "and the dialog stays open with its entry";
    std::vector<BackRecord> entries = book.AnniversaryEntries();
    EXPECT_EQ(entries.size(), 0u) << "the hand-off's update is rolled back";
    AddrReleaseRecords(entries);
    std::vector<BackRecord> contacts = book.Contacts();
    ASSERT_EQ(contacts.size(), 1u) << "a new address is stored before its birthday is handed on";
    EXPECT_EQ(BackLinkOpenFirst(contacts[0], 0x80000), 0) << "and stays without a link";
    AddrReleaseRecords(contacts);
    // The failed save left the dialog open, so it is cancelled here while the book still exists.
    if (dialog) AddrClick(dialog, IDCANCEL);
}
