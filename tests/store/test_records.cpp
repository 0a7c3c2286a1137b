// Records and fields: typed values and counts, defaults, text lists, identities, write
// brackets with their rollback rules, locks between handles, previous versions, object storage.
#include "store_fixture.h"

#include <objbase.h>
#include <string.h>

#include <set>
#include <vector>

namespace {

// One field for each kind, with the plain and the list form of text and of the 16-bit number.
// Fields 7, 8 and 13 are indexed as well. The tests address fields by these ids, so a changed id
// or kind changes what they check. Kind 0x0f is there as one the store does not know.
const BackFieldRow kEveryKindRows[] = {
    {3, "Byte", BACK_KIND_U8, 1},
    {4, "Short", BACK_KIND_I16, 1},
    {5, "Long", BACK_KIND_I32, 1},
    {6, "Flag", BACK_KIND_BOOL, 1},
    {7, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 1},  // max length is advisory only
    {8, "When", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1},
    {9, "Picture", BACK_KIND_BITMAP, 1},
    {10, "Body", BACK_KIND_RICHTEXT, 1},
    {11, "Colour", BACK_KIND_COLOUR, 1},
    {12, "Other", BACK_KIND_ID, 1},
    {13, "Categories", BACK_KIND_TEXT | BACK_TYPE_LIST | BACK_TYPE_INDEXED, 40},
    {14, "Days", BACK_KIND_I16 | BACK_TYPE_LIST, 1},
    {15, "Kind15", 0x0f, 1},
};

// The table is opened apart from its creation so that ReopenBook can repeat just that step. A test
// that closes the table itself must set m_table to 0, or TearDown closes the handle a second time.
class RecordTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        NewBook();
        ASSERT_TRUE(BackTableCreate(m_file, "Work", 256));
        OpenTable();
        const int count = (int)(sizeof kEveryKindRows / sizeof kEveryKindRows[0]);
        ASSERT_EQ(BackDefineFields(m_table, kEveryKindRows, count), count);
    }
    void TearDown() override {
        if (m_table > 0) BackTableClose(m_table, 0);
        StoreTest::TearDown();
    }
    void OpenTable() {
        m_table = BackTableOpen(m_file, "Work");
        ASSERT_GT(m_table, 0);
    }
    // The table handle belongs to the book handle about to go, so it is closed first and a new one
    // is taken from the reopened book. Values read afterwards come from the file and not from the
    // old handles.
    void ReopenBook() {
        BackTableClose(m_table, 0);
        Reopen();
        OpenTable();
    }
    // The record is returned open and already stored; the caller closes it.
    BackRecord Store(const char* title) {
        BackRecord r = BackRecCreate(m_table);
        EXPECT_TRUE(BackFieldSet(r, 7, title, -1));
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    long Count() { return BackIndexGetCount(m_table, 0); }
    std::string Title(BackRecord r) { return static_cast<const char*>(BackFieldGet(r, 7, nullptr)); }
    BackTable m_table = 0;
};

// A field the table does not define gives a null pointer and so no bytes. A defined but unset
// field gives none either, because its size is 0 although its pointer is not null.
std::vector<uint8_t> Bytes(BackRecord r, int id) {
    const uint8_t* p = static_cast<const uint8_t*>(BackFieldGet(r, id, nullptr));
    int n = BackFieldGetSize(r, id);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

// Every case gets a record of its own, checked once before the write and again after the book is
// reopened. The first check covers the conversion done by BackFieldSet, the second what the file
// keeps.
TEST_F(RecordTest, TypedValuesRoundTripThroughTheFile) {
    struct Case {
        int field;
        std::vector<uint8_t> given;
        int count;                      // 1 typed, -1 text, n bytes
        std::vector<uint8_t> expected;  // as read back
    };
    // In memory the word lies as 44 33 22 11. A typed set takes as many bytes as the kind is wide,
    // so the byte field gets 44 and the 16-bit field 44 33.
    const uint32_t word = 0x11223344;
    const uint8_t* w = reinterpret_cast<const uint8_t*>(&word);
    // With its NUL this makes 30000 bytes for a field whose row gives a maximum length of 1.
    std::string longText(29999, 'x');
    std::vector<uint8_t> longBytes(longText.begin(), longText.end());
    longBytes.push_back(0);
    const Case cases[] = {
        {3, {w, w + 4}, 1, {0x44}},                              // a word read as its low byte
        {4, {w, w + 4}, 1, {0x44, 0x33}},
        {5, {w, w + 4}, 1, {w, w + 4}},
        {6, {1, 0}, 2, {1, 0, 0, 0}},                            // a 2-byte boolean reads back as 32 bits
        {7, {'a', 'b', 'c'}, 3, {'a', 'b', 'c', 0}},             // text with its length gets its NUL
        {7, longBytes, -1, longBytes},                           // never truncated to the max length
        {8, {0xd2, 0x07, 12, 31, 23, 59, 58, 99}, 1, {0xd2, 0x07, 12, 31, 23, 59, 58, 99}},
        {9, {0x42, 0x4d, 0, 1, 2}, 5, {0x42, 0x4d, 0, 1, 2}},
        {10, {'{', '\\', 'r', 't', 'f', '}'}, 6, {'{', '\\', 'r', 't', 'f', '}'}},  // exact bytes, no NUL
        {11, {0x01, 0x02, 0x03, 0x02}, 1, {0x01, 0x02, 0x03, 0x02}},
        {12, {1, 2, 3, 4, 5, 6, 7, 8}, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {13, {'a', 0, 'b', 'c', 0, 0}, -1, {'a', 0, 'b', 'c', 0, 0}},
        {13, {'a', 0, 'b'}, 3, {'a', 0, 'b', 0, 0}},            // a list given by length is ended
        {14, {1, 0, 2, 0, 3, 0}, 6, {1, 0, 2, 0, 3, 0}},
        {15, {9, 8, 7}, 3, {9, 8, 7}},                           // unknown kinds keep their bytes
    };
    for (const Case& c : cases) {
        BackRecord r = BackRecCreate(m_table);
        ASSERT_TRUE(BackFieldSet(r, c.field, c.given.data(), c.count)) << c.field;
        EXPECT_EQ(Bytes(r, c.field), c.expected) << "before write, field " << c.field;
        ASSERT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    ReopenBook();
    int i = 0;
    for (const Case& c : cases) {
        // Positions start at 1. Index 0 runs by identity and the sequence numbers rise in writing
        // order, so position n is the record of case n.
        BackRecord r = BackRecOpenAt(m_table, 0, ++i);
        ASSERT_GT(r, 0);
        EXPECT_EQ(Bytes(r, c.field), c.expected) << "after reopen, field " << c.field;
        BackRecClose(r, 0);
    }
}

// Unset, zero and undefined are three different answers. Unset gives a pointer to zeros, size 0
// and the default flag; a stored zero has its real size and no flag; an undefined id gives a null
// pointer, also without the flag.
TEST_F(RecordTest, DefinedButUnsetFieldsReadAsDefaults) {
    BackRecord r = Store("one");
    BackRecClose(r, 0);
    r = BackRecOpenAt(m_table, 0, 1);
    for (int id : {3, 4, 5, 6, 8, 11, 12, 14}) {
        int isDefault = 0;
        const uint8_t* p = static_cast<const uint8_t*>(BackFieldGet(r, id, &isDefault));
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(isDefault, 1) << id;
        EXPECT_EQ(BackFieldGetSize(r, id), 0) << id;
        // Eight bytes is the width of the widest kinds in this list, the date and the identity, so
        // a caller may read a whole value through the pointer even though the size is 0.
        for (int b = 0; b < 8; ++b) EXPECT_EQ(p[b], 0) << id;
    }
    int isDefault = 0;
    EXPECT_STREQ(static_cast<const char*>(BackFieldGet(r, 13, &isDefault)), "");
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(BackFieldGet(r, 99, &isDefault), nullptr) << "an id the table does not define is absent";
    EXPECT_EQ(isDefault, 0);
    EXPECT_TRUE(BackFieldExists(r, 3));
    EXPECT_FALSE(BackFieldExists(r, 99));
    // A null value with count 1 stores the kind's zero; count 0 removes the value.
    ASSERT_TRUE(BackFieldSet(r, 9, nullptr, 1));
    // A bitmap has no fixed width, so its zero is a single byte.
    EXPECT_EQ(Bytes(r, 9), std::vector<uint8_t>({0}));
    ASSERT_TRUE(BackFieldSet(r, 5, nullptr, 1));
    BackFieldGet(r, 5, &isDefault);
    EXPECT_EQ(isDefault, 0);
    // The size of 4 is what tells a stored zero from an unset field, as the bytes are the same in
    // both.
    EXPECT_EQ(BackFieldGetSize(r, 5), 4);
    ASSERT_TRUE(BackFieldSet(r, 5, nullptr, 0));
    BackFieldGet(r, 5, &isDefault);
    EXPECT_EQ(isDefault, 1);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackFieldSet(r, 99, "x", -1); }), 1);
    BackRecClose(r, 0);
}

// Items count from 0. Setting one past the end fills the gap: "Third" at 2 leaves items 0 and 1
// empty, and reading item 5 gives an empty text rather than null.
TEST_F(RecordTest, ListItemsAsDisplayText) {
    BackRecord r = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSetText(r, 13, 2, "Third", -1));
    EXPECT_STREQ(BackFieldGetText(r, 13, 0), "");
    EXPECT_STREQ(BackFieldGetText(r, 13, 2), "Third");
    // The length 5 cuts the given text to "First", and replacing item 0 must leave item 2 in its
    // place.
    ASSERT_TRUE(BackFieldSetText(r, 13, 0, "First and more", 5));
    EXPECT_STREQ(BackFieldGetText(r, 13, 0), "First");
    EXPECT_STREQ(BackFieldGetText(r, 13, 5), "");
    ASSERT_TRUE(BackFieldSetText(r, 14, 1, "42", -1));
    EXPECT_STREQ(BackFieldGetText(r, 14, 1), "42");
    // Setting item 1 of an empty number list also makes item 0, so two 16-bit items take 4 bytes.
    EXPECT_EQ(BackFieldGetSize(r, 14), 4);
    ASSERT_TRUE(BackFieldSetText(r, 5, 0, "-17", -1));
    EXPECT_STREQ(BackFieldGetDisplay(r, 5), "-17");
    BackRecClose(r, 0);
}

// The first four bytes of an identity are the sequence number within its table. They are copied
// out, so the value outlives the record handle.
uint32_t SeqOf(BackRecord r) {
    uint32_t id[2] = {};
    memcpy(id, BackFieldGet(r, 0, nullptr), 8);
    return id[0];
}

// Each table has its own counter. A write takes the next number, a rollback gives it back, and a
// new handle or a reopened book carries on after the highest number stored. The tests below trace
// the numbers from 1 to 8.
TEST_F(RecordTest, SequenceNumbersFollowBracketsRollbacksAndOtherHandles) {
    ASSERT_TRUE(BackTableCreate(m_file, "Other", 256));
    BackTable other = BackTableOpen(m_file, "Other");
    ASSERT_GT(other, 0);
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    BackRecord a = Store("a");
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    BackRecord b = Store("b");
    // The 0 rolls back only the inner bracket. Record b had taken 2, which c then gets, while a
    // keeps 1 because the file's bracket is still open.
    ASSERT_TRUE(BackTableEndWrite(m_table, 0));
    EXPECT_FALSE(BackRecIsStored(b));
    BackRecord c = Store("c");
    BackRecord x = BackRecCreate(other);  // another table's counter is its own
    ASSERT_TRUE(BackRecWrite(x, 1));
    BackRecord d = Store("d");
    ASSERT_TRUE(BackFileEndWrite(m_file, 1));
    EXPECT_EQ(SeqOf(a), 1u);
    EXPECT_EQ(SeqOf(c), 2u) << "the number of the entry rolled back is free again";
    EXPECT_EQ(SeqOf(x), 1u);
    EXPECT_EQ(SeqOf(d), 3u);

    // A second handle of the book takes the next number; this one then follows it.
    TestVf vf(m_path);
    BackFile second = BackFileOpen(nullptr, vf.get(), Tags(), 0, nullptr, 5, 66);
    ASSERT_GT(second, 0);
    BackTable t2 = BackTableOpen(second, "Work");
    BackRecord e = BackRecCreate(t2);
    ASSERT_TRUE(BackRecWrite(e, 1));
    // The first handle last gave out 3 itself. It must notice the 4 written through the second
    // handle, or e and f would share a number.
    BackRecord f = Store("f");
    EXPECT_EQ(SeqOf(e), 4u);
    EXPECT_EQ(SeqOf(f), 5u);
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    BackRecord g = Store("g");
    ASSERT_TRUE(BackRecWrite(f, 1));  // rewriting takes no number
    BackRecord h = Store("h");
    ASSERT_TRUE(BackTableEndWrite(m_table, 1));
    EXPECT_EQ(SeqOf(g), 6u);
    EXPECT_EQ(SeqOf(h), 7u);
    for (BackRecord r : {a, b, c, x, d, e, f, g, h}) BackRecClose(r, 0);
    BackTableClose(t2, 0);
    BackFileClose(second);
    BackTableClose(other, 0);
    ReopenBook();
    BackRecord i = Store("i");
    EXPECT_EQ(SeqOf(i), 8u);
    BackRecClose(i, 0);
}

// Callers may keep a pointer from BackFieldGet while they write or lock the record. The addresses
// are compared as well as the text, since a moved value could still read the same.
TEST_F(RecordTest, FieldPointersStayValidAcrossWriteAndLock) {
    BackRecord r = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(r, 7, "kept in place", -1));
    const char* title = static_cast<const char*>(BackFieldGet(r, 7, nullptr));
    ASSERT_TRUE(BackRecWrite(r, 1));
    EXPECT_EQ(BackFieldGet(r, 7, nullptr), title);
    ASSERT_EQ(BackRecLock(r), 1);
    EXPECT_EQ(BackFieldGet(r, 7, nullptr), title) << "a lock refreshing an unchanged record";
    EXPECT_STREQ(title, "kept in place");
    BackRecUnlock(r);
    BackRecClose(r, 0);
}

TEST_F(RecordTest, IdentitiesAreAssignedOnFirstWriteAndAGivenOneIsKept) {
    BackRecord a = Store("a");
    BackRecord b = Store("b");
    uint32_t ida[2], idb[2];
    memcpy(ida, BackFieldGet(a, 0, nullptr), 8);
    memcpy(idb, BackFieldGet(b, 0, nullptr), 8);
    EXPECT_EQ(ida[0], 1u);
    // The last part of this test hands in the sequence number 100, far beyond the 2 reached here,
    // to show that the counter follows a given identity and not just its own steps.
    EXPECT_EQ(idb[0], 2u);
    EXPECT_NE(BackIdCompare(ida, idb), 0);
    uint32_t given[2] = {100, 7};
    BackRecord c = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(c, 0, given, 1));
    ASSERT_TRUE(BackRecWrite(c, 1));
    EXPECT_EQ(BackIdCompare(BackFieldGet(c, 0, nullptr), given), 0);
    BackRecord d = Store("d");
    uint32_t idd[2];
    memcpy(idd, BackFieldGet(d, 0, nullptr), 8);
    EXPECT_EQ(idd[0], 101u) << "the next sequence follows the highest";
    // Index 0 is searched by the whole identity. The record was written without a title, so an
    // empty one confirms the hit.
    BackRecord found = BackRecFind(m_table, 0, given, 1);
    ASSERT_GT(found, 0);
    EXPECT_EQ(Title(found), "");
    const TesDateTime* written = static_cast<const TesDateTime*>(BackFieldGet(d, 2, nullptr));
    EXPECT_GE(written->year, 2020) << "field 2 holds the time of the last write";
    for (BackRecord r : {a, b, c, d, found}) BackRecClose(r, 0);
}

// One record is created, one changed and one deleted inside a table bracket that lies within a
// file bracket, and then both are rolled back. The handles stay open throughout, because the
// rollback has to put right what they hold as well as the rows.
TEST_F(RecordTest, RolledBackBracketLeavesTablesAndRowsAsBefore) {
    BackRecord kept = Store("kept");
    BackRecord doomed = Store("doomed");
    ASSERT_TRUE(BackFileBeginWrite(m_file));
    ASSERT_TRUE(BackTableCreate(m_file, "Scratch", 512));
    ASSERT_TRUE(BackTableBeginWrite(m_table));
    BackRecord fresh = BackRecCreate(m_table);
    ASSERT_TRUE(BackFieldSet(fresh, 7, "fresh", -1));
    ASSERT_TRUE(BackRecWrite(fresh, 1));
    EXPECT_TRUE(BackRecIsStored(fresh));
    ASSERT_EQ(BackRecLock(kept), 1);
    ASSERT_TRUE(BackFieldSet(kept, 7, "changed", -1));
    ASSERT_TRUE(BackRecWrite(kept, 1));
    ASSERT_EQ(BackRecLock(doomed), 1);
    ASSERT_TRUE(BackRecDelete(doomed));
    EXPECT_FALSE(BackRecIsStored(doomed));
    // One record added and one deleted leave 2, the same count as before the bracket and after its
    // rollback. The count alone therefore proves little, and the checks on the handles carry the
    // test.
    EXPECT_EQ(Count(), 2);
    // Ending the outer bracket first is a misuse.
    EXPECT_EQ(ExpectStoreError(1, [&] { BackFileEndWrite(m_file, 0); }), 1);
    ASSERT_TRUE(BackTableEndWrite(m_table, 0));
    ASSERT_TRUE(BackFileEndWrite(m_file, 0));

    EXPECT_EQ(BackTableOpen(m_file, "Scratch"), 0);
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(BackRecIsStored(fresh)) << "first stored inside: unstored again";
    EXPECT_EQ(Title(fresh), "fresh") << "its fields are kept";
    // Being marked as modified is what lets the same handle be written once more below, this time
    // for good.
    EXPECT_TRUE(BackRecIsModified(fresh));
    EXPECT_EQ(Title(kept), "kept") << "a changed record's handle reloads its stored version";
    EXPECT_TRUE(BackRecIsStored(doomed)) << "a deleted record is back";
    ASSERT_TRUE(BackRecWrite(fresh, 1));
    EXPECT_EQ(Count(), 3);
    ReopenBook();
    EXPECT_EQ(Count(), 3);
    for (BackRecord r : {kept, doomed, fresh}) BackRecClose(r, 0);
}

// An inner commit is only provisional: with 1 inside and 0 outside nothing remains, while 0 inside
// drops just the inner record. A commit value of 2 keeps the work as 1 does.
TEST_F(RecordTest, NestedBracketsKeepInnerWorkOnlyWhenOuterCommits) {
    struct Case {
        int innerCommit, outerCommit;
        long expected;
    } cases[] = {{1, 1, 2}, {0, 1, 1}, {1, 0, 0}, {2, 2, 2}};
    for (const Case& c : cases) {
        // Records of earlier cases stay in the table, so each case is measured by what it adds.
        long before = Count();
        ASSERT_TRUE(BackTableBeginWrite(m_table));
        BackRecord outer = Store("outer");
        ASSERT_TRUE(BackFileBeginWrite(m_file));
        BackRecord inner = Store("inner");
        ASSERT_TRUE(BackFileEndWrite(m_file, c.innerCommit));
        ASSERT_TRUE(BackTableEndWrite(m_table, c.outerCommit));
        EXPECT_EQ(Count() - before, c.expected) << c.innerCommit << "/" << c.outerCommit;
        EXPECT_EQ(BackRecIsStored(inner), c.innerCommit && c.outerCommit);
        BackRecClose(outer, 0);
        BackRecClose(inner, 0);
    }
}

// BackRecLock answers 1 when this handle holds the lock, 2 when another session does, 3 when
// another handle of this book does or the record has changed under unsaved edits, and 0 with error
// 85 when the record is gone.
TEST_F(RecordTest, LocksBetweenHandlesAndBooks) {
    BackRecord r = Store("entry");
    BackRecord again = BackRecOpenAt(m_table, 0, 1);
    EXPECT_EQ(BackRecLock(r), 1);
    EXPECT_EQ(BackRecLock(r), 1) << "already held by this handle";
    EXPECT_TRUE(BackRecIsLocked(r));
    EXPECT_EQ(BackRecLock(again), 3) << "held through another handle of this book";
    BackFile second = Open(m_path);
    ASSERT_GT(second, 0);
    // Opening the same path again gives a separate session, which is why the answer differs from
    // that for a second handle of this book.
    BackTable t2 = BackTableOpen(second, "Work");
    BackRecord other = BackRecOpenAt(t2, 0, 1);
    EXPECT_EQ(BackRecLock(other), 2) << "held by another session";
    ASSERT_TRUE(BackFieldSet(r, 7, "edited", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    EXPECT_FALSE(BackRecIsLocked(r)) << "writing releases the lock";
    BackRecUnlock(r);  // unlocking an unlocked record is harmless
    // The other handle saw the old version; with edits of its own it is told of the change.
    ASSERT_TRUE(BackFieldSet(other, 5, nullptr, 1));
    // Field 5 was just set on this handle, so a refresh would lose that edit. The lock is refused
    // until BackRecRevert drops it; then the lock succeeds and loads the title "edited".
    EXPECT_EQ(BackRecLock(other), 3);
    BackRecRevert(other);
    EXPECT_EQ(BackRecLock(other), 1);
    EXPECT_EQ(Title(other), "edited") << "a lock refreshes an unedited handle";
    EXPECT_FALSE(BackRecIsExcluded(again)) << "a stored entry is not left out";
    // The record is deleted through the handle that holds its lock. The handle "again" was opened
    // long before and learns of it only when asked.
    ASSERT_TRUE(BackRecDelete(other));
    EXPECT_TRUE(BackRecTestFlag(again, 0)) << "deleted by another session: gone";
    EXPECT_TRUE(BackRecIsExcluded(again)) << "a gone entry is left out of ranges";
    EXPECT_EQ(ExpectStoreError(85, [&] { EXPECT_EQ(BackRecLock(again), 0); }), 85);
    BackRecClose(other, 0);
    BackTableClose(t2, 0);
    BackFileClose(second);
    BackRecClose(again, 0);
    BackRecClose(r, 0);
}

// Two ways back are covered: reading the stored version while an edit is still unsaved, and
// undoing a save already made.
TEST_F(RecordTest, PreviousVersionsAndUndoOfASave) {
    BackRecord r = Store("first");
    // A record that was never written has no stored version, and the answer is 0.
    EXPECT_EQ(BackRecOpenAttached(BackRecCreate(m_table)), 0);
    ASSERT_TRUE(BackFieldSet(r, 7, "second", -1));
    BackRecord stored = BackRecOpenAttached(r);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(Title(stored), "first") << "the version the pending write replaces";
    // The handle on the stored version is for reading only; setting a field raises error 44, as
    // writing to a read-only book does.
    EXPECT_EQ(ExpectStoreError(44, [&] { BackFieldSet(stored, 7, "x", -1); }), 44);
    ASSERT_TRUE(BackRecWrite(r, 1));
    ASSERT_TRUE(BackRecRestorePrevious(r));
    EXPECT_EQ(Title(r), "first");
    // A new handle, taken through the title index, shows that the undo reached the table and not
    // just the fields held by r.
    BackRecord check = BackRecOpenAt(m_table, 7, 1);
    EXPECT_EQ(Title(check), "first");
    BackRecClose(check, 0);
    BackRecClose(stored, 0);
    BackRecClose(r, 0);
}

TEST_F(RecordTest, CopiesTakeTheFieldsTheTargetDefines) {
    ASSERT_TRUE(BackTableCreate(m_file, "Narrow", 768));
    BackTable narrow = BackTableOpen(m_file, "Narrow");
    const BackFieldRow rows[] = {{7, "Title", BACK_KIND_TEXT, 1}};
    ASSERT_EQ(BackDefineFields(narrow, rows, 1), 1);
    BackRecord src = BackRecCreate(m_table);
    int32_t n = 5;
    BackFieldSet(src, 7, "copied", -1);
    BackFieldSet(src, 5, &n, 1);
    ASSERT_TRUE(BackRecWrite(src, 1));
    BackRecord copy = BackRecCopy(narrow, src, 0);
    EXPECT_EQ(Title(copy), "copied");
    // The target does not define field 5, so the answer is null and not a default value.
    EXPECT_EQ(BackFieldGet(copy, 5, nullptr), nullptr);
    EXPECT_FALSE(BackRecIsStored(copy));
    int isDefault = 0;
    BackFieldGet(copy, 0, &isDefault);
    EXPECT_EQ(isDefault, 1) << "identity is not copied";
    // With table 0 there is no definition to narrow the copy, so it keeps field 5. Having no table
    // to go to, it cannot be written either.
    BackRecord scratch = BackRecCopy(0, src, 0);
    EXPECT_EQ(*static_cast<const int32_t*>(BackFieldGet(scratch, 5, nullptr)), 5);
    EXPECT_EQ(ExpectStoreError(1, [&] { BackRecWrite(scratch, 1); }), 1);
    for (BackRecord r : {src, copy, scratch}) BackRecClose(r, 0);
    BackTableClose(narrow, 0);
}

// The order matters: the stream is released, the storage committed and released, and only then is
// the record told to take it back. After that the record counts as modified, and BackRecWrite
// stores the object data with it.
TEST_F(RecordTest, EmbeddedObjectStorageIsStoredWithTheRecord) {
    BackRecord r = BackRecCreate(m_table);
    // The 1 asks for a storage to be made, as a new record has none. The later call passes 0 and
    // so finds only what was stored.
    IStorage* stg = BackRecGetObjectStorage(r, 1);
    ASSERT_NE(stg, nullptr);
    IStream* s = nullptr;
    ASSERT_EQ(stg->CreateStream(L"OBJECT_LIST_300", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s), S_OK);
    const char payload[] = "two objects";
    ULONG written = 0;
    s->Write(payload, sizeof payload, &written);
    s->Release();
    stg->Commit(STGC_DEFAULT);
    stg->Release();
    BackRecReleaseObjectStorage(r);
    EXPECT_TRUE(BackRecIsModified(r));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    ReopenBook();
    r = BackRecOpenAt(m_table, 0, 1);
    stg = BackRecGetObjectStorage(r, 0);
    ASSERT_NE(stg, nullptr);
    ASSERT_EQ(stg->OpenStream(L"OBJECT_LIST_300", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    char back[32] = "";
    ULONG got = 0;
    s->Read(back, sizeof back, &got);
    // The count is 12, since the terminating NUL was written along with the 11 letters and spaces.
    EXPECT_EQ(got, sizeof payload);
    EXPECT_STREQ(back, payload);
    s->Release();
    stg->Release();
    BackRecClose(r, 0);
}

TEST_F(RecordTest, ReadOnlyBooksRefuseWritesExceptTheQuietPath) {
    BackRecord r = Store("entry");
    BackRecClose(r, 0);
    BackTableClose(m_table, 0);
    // Cleared at once so that TearDown does not close this handle again if a later step ends the
    // test early; the same is done for m_file.
    m_table = 0;
    BackFileClose(m_file);
    m_file = 0;
    // The mark is set while the book is closed, so that opening it is what finds the file
    // read-only. Access and rights of 2 are then reported alike for book, table and record.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    m_file = Open(m_path);
    ASSERT_GT(m_file, 0);
    EXPECT_EQ(BackFileGetAccess(m_file), 2);
    OpenTable();
    EXPECT_EQ(BackTableGetRights(m_table), 2);
    r = BackRecOpenAt(m_table, 0, 1);
    EXPECT_EQ(BackRecGetAccess(r), 2);
    // The edit is made in memory and is not refused here; error 44 comes only when the record is
    // written. BackRecWriteQuiet answers TRUE for the same record.
    BackFieldSet(r, 7, "changed", -1);
    EXPECT_EQ(ExpectStoreError(44, [&] { BackRecWrite(r, 1); }), 44);
    EXPECT_TRUE(BackRecWriteQuiet(r));
    EXPECT_FALSE(BackFileBeginWrite(m_file));
    BackRecClose(r, 0);
    BackTableClose(m_table, 0);
    m_table = 0;
    BackFileClose(m_file);
    m_file = 0;
    // Windows does not delete a file marked read-only, so the mark is taken off once the book is
    // closed.
    SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

// Records of two tables whose counters run alike, made as fast as the store takes them, have
// identities of their own.
TEST_F(RecordTest, RecordsOfTwoTablesMadeOneAfterTheOtherHaveIdentitiesOfTheirOwn) {
    ASSERT_TRUE(BackTableCreate(m_file, "Other", 256));
    BackTable other = BackTableOpen(m_file, "Other");
    ASSERT_GT(other, 0);
    // A set of whole identities, 8 bytes each. Inserting one that is already there answers false,
    // so one repeat among the 400 fails the test in the round where it occurs.
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 200; ++i) {
        BackRecord a = Store("a");
        BackRecord b = BackRecCreate(other);
        ASSERT_TRUE(BackRecWrite(b, 1));
        // With equal sequence numbers in every round, only the other four bytes can keep the two
        // identities apart. If the counters drifted, the test would pass without proving that.
        EXPECT_EQ(SeqOf(a), SeqOf(b)) << "the two counters run alike";
        EXPECT_TRUE(seen.insert(Bytes(a, 0)).second) << i;
        EXPECT_TRUE(seen.insert(Bytes(b, 0)).second) << i;
        BackRecClose(a, 0);
        BackRecClose(b, 0);
    }
    BackTableClose(other, 0);
}

}  // namespace
