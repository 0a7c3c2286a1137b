// The column view import and export have of a section, on a real book: the plain and default
// mappings of columns to fields, the column-set rules past a set's end and for element columns,
// and the Address object's two sets, its page flags, its second notes column, its names and
// groups, and the section handing it out through 5528.
#include "address_fixture.h"

#include "exchange/field_access.h"
#include "section_class.h"
#include "sections/address/address_columns.h"

namespace {

// Removes accelerator marks so that raw labels can be compared with the list captions, which are
// expected without them.
std::string StripAmp(const char* label) {
    std::string out;
    for (const char* p = label; *p; ++p)
        if (*p != '&') out += *p;
    return out;
}

class FieldAccess : public AddressBookTest {
protected:
    // View is called for its effect on the section, as its result is dropped; the column names and
    // labels tested below are read after it.
    void SetUp() override {
        AddressBookTest::SetUp();
        m_contacts = AddSection("Contacts");
        View(m_contacts);
    }
    // The object remembers the column set last selected. Tests that switch sets through it select
    // one explicitly before use and end on set 0.
    CImpFieldAccess* Address() { return AddrGetFieldAccess(m_contacts); }
    // A stored contact with Notes set, or none when notes is null.
    BackRecord Contact(const char* notes) {
        TesContact c;
        c.last = "Mills";
        c.first = "Ada";
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        if (notes) {
            EXPECT_TRUE(BackFieldSet(r, ADDR_F_NOTES, notes, -1));
        }
        EXPECT_TRUE(BackRecWrite(r, 1));
        return r;
    }
    SectionInstance* m_contacts = nullptr;
};

// Columns 0 and 1 map to themselves and later ones are shifted by one to step over field 2: column
// 2 gives field 3 and column 40 gives field 41.
TEST_F(FieldAccess, TheDefaultObjectNeverOffersFieldTwo) {
    CImpFieldAccess* access = ImpDefaultFieldAccess();
    // Names are looked up in the section's table, so a section has to be bound before the name is
    // asked for.
    access->section = m_contacts;
    const struct {
        int column, field;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {40, 41}};
    for (const auto& c : cases) EXPECT_EQ(access->ColumnToField(c.column), c.field) << c.column;
    for (int column = 0; column < 200; ++column) EXPECT_NE(access->ColumnToField(column), 2) << column;
    // Column 2 names field 3, the categories.
    char expected[128] = "";
    // The expected name is read from the table itself, which keeps the check independent of the
    // language of the resources.
    ASSERT_TRUE(BackFieldGetName(m_contacts->sectionTable, 3, expected, sizeof expected));
    const char* name = access->GetColumnName(2);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, expected);
    EXPECT_NE(access->IsFieldHidden(0), FALSE);
    // The default object has one set and one open-ended group; 1000 is an upper bound, not a count
    // of columns.
    EXPECT_EQ(access->GetGroupEnd(0), 1000);
    EXPECT_EQ(access->GetColumnSetCount(), 1);
    EXPECT_TRUE(access->SelectColumnSet(0));
    EXPECT_FALSE(access->SelectColumnSet(1));
}

TEST_F(FieldAccess, OnlyAnAnniversarysColumnTwentyStaysOutOfExports) {
    // A section with only a type set, which is all the export rule needs. The table varies type
    // and column separately to show that both must match, 1536 and 20, before a column is held
    // back.
    SectionInstance bare{};
    CImpFieldAccess plain;
    plain.section = &bare;
    const struct {
        DWORD type;
        int column;
        BOOL exportable;
    } cases[] = {{1536, 20, FALSE}, {1536, 19, TRUE}, {1536, 21, TRUE}, {1024, 20, TRUE}, {512, 20, TRUE}};
    for (const auto& c : cases) {
        bare.type = c.type;
        EXPECT_EQ(plain.IsColumnExportable(c.column), c.exportable) << c.type << " " << c.column;
    }
    // Without a table the plain object knows no types, sizes or names.
    const char* text = nullptr;
    // The same tableless section shows that the lookups answer with zero or false rather than
    // needing a table.
    EXPECT_EQ(plain.GetFieldType(3), 0u);
    EXPECT_FALSE(plain.GetFieldName(3, &text));
    EXPECT_EQ(plain.IsFieldHidden(3), FALSE);
}

// A set of twelve columns, one of them the element 2 of a multi-value field.
const ImpColumnDef kTwelve[] = {
    {0, -1, 0, 0},  {19, -1, 1, 0}, {17, -1, 2, 0}, {33, 2, 3, 54555}, {39, -1, 4, 0}, {23, 0, 5, 0},
    {29, 1, 6, 0},  {16, -1, 7, 0}, {18, -1, 8, 0}, {20, -1, 9, 0},    {40, -1, 10, 0}, {3, -1, 11, 0},
};
// The list leads with 2, the number of ends that follow: group 0 ends before column 3 and group 1
// before column 12, the end of the set.
const int kTwelveGroups[] = {2, 3, 12};
// The first id is the one column 3 uses as well, a text completed with a number: the group index
// here, the element there. The value -1 marks a group without a name.
const int kTwelveGroupNames[] = {54555, -1};
// The second set reuses the first three columns and has no groups, so selecting it changes the
// size of the set but not what a column means.
const ImpColumnSet kTwoSets[] = {
    {12, kTwelve, 54557, kTwelveGroups, kTwelveGroupNames},
    {3, kTwelve, 54558, nullptr, nullptr},
};

TEST_F(FieldAccess, AColumnPastTheSetsEndHasNothing) {
    // No set is selected here. Column 11 still answers with its value, so a new object starts on
    // the twelve-column set.
    CImpColumnSetAccess access(kTwoSets, 2);
    access.section = m_contacts;
    BackRecord r = Contact("x");
    const char* text = nullptr;
    // Each call has its own way to say there is nothing: -1 for a field or value, 0 for a type or
    // size, null for data and false for the rest.
    EXPECT_EQ(access.ColumnToField(50), -1);
    EXPECT_EQ(access.GetFieldType(50), 0u);
    EXPECT_EQ(access.GetFieldDataSize(r, 50), 0);
    EXPECT_FALSE(access.IsListField(50));
    EXPECT_EQ(access.GetFieldData(r, 50), nullptr);
    EXPECT_FALSE(access.SetFieldData(r, 50, "x", -1));
    EXPECT_FALSE(access.GetFieldName(50, &text));
    EXPECT_EQ(access.GetColumnValue(50), -1);
    EXPECT_EQ(access.GetColumnValue(11), 11);
    BackRecClose(r, 0);
}

TEST_F(FieldAccess, AnElementColumnIsNamedWithItsElementAndReadAsText) {
    CImpColumnSetAccess access(kTwoSets, 2);
    access.section = m_contacts;
    const char* text = nullptr;
    ASSERT_TRUE(access.GetFieldName(3, &text));
    // Column 3 stands for element 2 of the phone field, and the 2 in its name is that element, not
    // the column.
    EXPECT_STREQ(text, "Group 2");
    // The phone field has type 1030 in the list catalogue, but a column for a single element
    // reports plain text, 6, and is no list.
    EXPECT_EQ(access.GetFieldType(3), 6u);
    EXPECT_FALSE(access.IsListField(3));
    EXPECT_NE(access.IsFieldHidden(0), FALSE);
    EXPECT_EQ(access.IsFieldHidden(1), FALSE);
    BackRecord r = Contact(nullptr);
    ASSERT_TRUE(access.SetFieldData(r, 3, "555 0102", -1));
    EXPECT_STREQ(BackFieldGetText(r, ADDR_F_PHONE, 2), "555 0102");
    EXPECT_STREQ((const char*)access.GetFieldData(r, 3), "555 0102");
    // The size counts the terminator: eight characters and one more.
    EXPECT_EQ(access.GetFieldDataSize(r, 3), 9);
    BackRecClose(r, 0);
}

TEST_F(FieldAccess, SelectingAMissingSetKeepsTheSelection) {
    CImpColumnSetAccess access(kTwoSets, 2);
    ASSERT_TRUE(access.SelectColumnSet(1));
    // A refused index, above or below the range, must leave set 1 selected, since a caller may go
    // on using the object after a failed switch.
    EXPECT_FALSE(access.SelectColumnSet(3));
    EXPECT_EQ(access.GetColumnSet(), 1);
    EXPECT_FALSE(access.SelectColumnSet(-1));
    EXPECT_EQ(access.GetColumnSet(), 1);
    EXPECT_EQ(access.GetColumnSetName(1), 54558u);
    EXPECT_EQ(access.GetColumnSetName(2), 0u);
    ASSERT_TRUE(access.SelectColumnSet(0));
    // These follow from kTwelveGroups: 3, then 12, and past the last group an end too large for
    // any column to reach.
    EXPECT_EQ(access.GetGroupEnd(0), 3);
    EXPECT_EQ(access.GetGroupEnd(1), 12);
    EXPECT_EQ(access.GetGroupEnd(2), 100000);
    ASSERT_NE(access.GetGroupName(0), nullptr);
    EXPECT_STREQ(access.GetGroupName(0), "Group 0");
    EXPECT_EQ(access.GetGroupName(1), nullptr);
    EXPECT_EQ(access.GetGroupName(2), nullptr);
}

// Column 33 and column 19 share the notes field. Exporting both would write the notes twice, so
// column 33 reads as empty, and importing into it adds to the notes rather than replacing them.
TEST_F(FieldAccess, TheRegularSetExportsTheSecondNotesColumnEmptyAndImportsItAsAnAddition) {
    CImpFieldAccess* access = Address();
    ASSERT_TRUE(access->SelectColumnSet(0));
    const struct {
        const char* notes;     // null: no notes
        const char* imported;
        // The line break is put only between two texts: with no notes the import stands alone, and
        // an empty import leaves no trailing break.
        const char* expected;
    } cases[] = {
        {"Met at the fair", "Likes tea", "Met at the fair\r\nLikes tea"},
        {nullptr, "Likes tea", "Likes tea"},
        {"Met at the fair", "", "Met at the fair"},
    };
    for (const auto& c : cases) {
        BackRecord r = Contact(c.notes);
        EXPECT_STREQ((const char*)access->GetFieldData(r, 33), "");
        // The empty column has size 0, not the 1 that a counted terminator would give.
        EXPECT_EQ(access->GetFieldDataSize(r, 33), 0);
        // Column 19 is the plain notes column.
        if (c.notes) {
            EXPECT_STREQ((const char*)access->GetFieldData(r, 19), c.notes);
        }
        ASSERT_TRUE(access->SetFieldData(r, 33, c.imported, -1));
        EXPECT_EQ(Text(r, ADDR_F_NOTES), c.expected) << c.imported;
        BackRecClose(r, 0);
    }
    // In the Advanced set column 33 is an ordinary page value.
    ASSERT_TRUE(access->SelectColumnSet(1));
    EXPECT_EQ(access->ColumnToField(33), ADDR_F_COUNTRY);
    access->SelectColumnSet(0);
}

TEST_F(FieldAccess, PageFlagsTravelAsBlankSeparatedNumbers) {
    CImpFieldAccess* access = Address();
    for (int set = 0; set < 2; ++set) {
        ASSERT_TRUE(access->SelectColumnSet(set));
        // The two sets place this field one column apart, so a column number means nothing without
        // the selected set.
        const int column = set == 0 ? 135 : 134;
        ASSERT_EQ(access->ColumnToField(column), ADDR_F_VISIBLE_TABS);
        EXPECT_EQ(access->GetFieldType(column), 6u);
        EXPECT_FALSE(access->IsListField(column));
        BackRecord r = Contact(nullptr);
        // The contact sets no flags of its own, so this is what MakeContact stores by default.
        EXPECT_STREQ((const char*)access->GetFieldData(r, column), "1 1 0 0 0 0 1");
        // Seven digits, six blanks and the terminator make 14. The stored form is also 14 bytes,
        // seven shorts of two bytes, so the size alone does not tell text from raw flags.
        EXPECT_EQ(access->GetFieldDataSize(r, column), 14);
        ASSERT_TRUE(access->SetFieldData(r, column, "1 0 1 1 0 0 1", -1));
        // The field is read past the access object to prove that the text was turned back into
        // shorts and not stored as characters.
        const short* flags = (const short*)BackFieldGet(r, ADDR_F_VISIBLE_TABS, nullptr);
        ASSERT_NE(flags, nullptr);
        ASSERT_EQ(BackFieldGetSize(r, ADDR_F_VISIBLE_TABS), 14);
        const short expected[] = {1, 0, 1, 1, 0, 0, 1};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
        // A text without numbers changes nothing.
        ASSERT_TRUE(access->SetFieldData(r, column, "none", -1));
        EXPECT_STREQ((const char*)access->GetFieldData(r, column), "1 0 1 1 0 0 1");
        BackRecClose(r, 0);
    }
    access->SelectColumnSet(0);
}

TEST_F(FieldAccess, AddressColumnNamesCarryTheirOrdinals) {
    CImpFieldAccess* access = Address();
    // The number in a name counts within its own group of slots or pages, as the ordinals test
    // below spells out, so phone slot 5 is the third home phone.
    const struct {
        int set, column;
        const char* name;
    } cases[] = {
        {0, 111, "Other phone 2"},    // phone slot 14
        {0, 13, "Business phone 1"},  // phone slot 0
        {0, 65, "Business phone 3"},  // phone slot 2
        {0, 27, "Home phone 1"},      // phone slot 3
        {0, 83, "Home phone 3"},      // phone slot 5
        {0, 16, "E-mail 1"},
        {0, 105, "E-mail 6"},
        {0, 71, "Home address 2"},    // page 4
        {0, 48, "Business address 2"},// page 2
        {0, 31, "Custom 1"},
        {0, 135, "Visible tabs"},
        {1, 41, "Other phone 2"},
        {1, 60, "Home address 1"},
        {1, 78, "Home address 3"},    // page 5
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(access->SelectColumnSet(c.set));
        const char* name = access->GetColumnName(c.column);
        ASSERT_NE(name, nullptr) << c.column;
        EXPECT_STREQ(name, c.name) << c.set << " " << c.column;
    }
    access->SelectColumnSet(0);
}

TEST_F(FieldAccess, AddressOrdinalsAsATable) {
    // Phone ordinals restart at slots 3, 6, 9 and 13, which makes slot 12 the fourth of its run
    // and slot 14 the second. Extensions in field 34 are numbered like their phones. For field 28,
    // pages 0, 2 and 3 count 1 to 3 as business addresses, and pages 1, 4 and 5 as home addresses.
    const struct {
        int field, item, ordinal;
    } cases[] = {
        {33, 0, 1}, {33, 2, 3}, {33, 3, 1}, {33, 5, 3}, {33, 6, 1}, {33, 8, 3}, {33, 9, 1}, {34, 12, 4},
        {33, 13, 1}, {33, 14, 2}, {33, 15, 3}, {34, 19, 1}, {35, 0, 1}, {37, 5, 6}, {28, 0, 1}, {28, 1, 1},
        {28, 2, 2}, {28, 3, 3}, {28, 4, 2}, {28, 5, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(AddrColumnOrdinal(c.field, c.item), c.ordinal) << c.field << "/" << c.item;
}

TEST_F(FieldAccess, AdvancedGroupsEndWhereThePagesChange) {
    CImpFieldAccess* access = Address();
    ASSERT_TRUE(access->SelectColumnSet(1));
    // An end is the first column after the group: group 0 covers columns 0 to 7, group 1 only
    // column 8, and group 2 columns 9 to 25. The set has 137 columns, so group 8 closes it and
    // group 9 gets the open end.
    const int ends[] = {8, 9, 26, 43, 60, 71, 78, 85, 137, 100000};
    for (int g = 0; g < 10; ++g) EXPECT_EQ(access->GetGroupEnd(g), ends[g]) << g;
    char first[128] = "";
    ASSERT_GT(LoadStringA(UtilGetResourceModule(), 1537, first, sizeof first), 0);
    ASSERT_NE(access->GetGroupName(0), nullptr);
    EXPECT_STREQ(access->GetGroupName(0), first);
    ASSERT_NE(access->GetGroupName(2), nullptr);
    EXPECT_STREQ(access->GetGroupName(2), "Business address");
    EXPECT_EQ(access->GetGroupName(8), nullptr);
    ASSERT_TRUE(access->SelectColumnSet(0));
    // A set without groups answers 10000, unlike the 100000 given past the last group, so callers
    // should compare with the end and not test for one particular number.
    EXPECT_EQ(access->GetGroupEnd(0), 10000);
    EXPECT_EQ(access->GetGroupName(0), nullptr);
    EXPECT_EQ(access->GetColumnSetCount(), 2);
}

TEST_F(FieldAccess, EveryAddressColumnHasANameUpToTheSetsEnd) {
    CImpFieldAccess* access = Address();
    const int counts[] = {138, 137};
    for (int set = 0; set < 2; ++set) {
        ASSERT_TRUE(access->SelectColumnSet(set));
        EXPECT_NE(access->IsFieldHidden(0), FALSE);
        // Column 0 is hidden and skipped, but starting at 1 still counts it, so the column where
        // the names run out equals the size of the set.
        int column = 1;
        const char* text = nullptr;
        while (access->GetFieldName(column, &text)) {
            // The reading columns are named by labels a book without readings leaves empty,
            // which keeps them out of the lists offered.
            const int field = access->ColumnToField(column);
            const bool reading = field == ADDR_F_KANA_NAME || field == ADDR_F_KANA_COMPANY || field == ADDR_F_KANA_DEPARTMENT;
            if (!reading) {
                EXPECT_NE(text[0], '\0') << set << " " << column;
            }
            EXPECT_EQ(access->IsFieldHidden(column), FALSE) << set << " " << column;
            ++column;
        }
        // Adding or removing a column changes this count and shifts the later column numbers that
        // the other tests pin.
        EXPECT_EQ(column, counts[set]) << set;
    }
    access->SelectColumnSet(0);
}

TEST_F(FieldAccess, TheSectionHandsOutItsFieldAccessThrough5528) {
    SectionClass kind{};
    ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &kind));
    SectionInstance* work = AddSection("Work");
    // The section answers for its field access once it has been started, so both messages go out
    // before the request.
    ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)work), 0);
    ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)work), 0);
    CImpFieldAccess* access = ImpGetFieldAccess(m_window.Hwnd(), work);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->section, work);
    EXPECT_EQ(access->GetColumnSetCount(), 2);
    EXPECT_EQ(access, AddrGetFieldAccess(work));
    // A section nobody answers for gets the default object bound to it.
    SectionInstance other{};
    other.type = 512;
    // The fallback is one shared object, so asking for a section nobody answers for also changes
    // which section that object is bound to.
    CImpFieldAccess* fallback = ImpGetFieldAccess(m_window.Hwnd(), &other);
    EXPECT_EQ(fallback, ImpDefaultFieldAccess());
    EXPECT_EQ(fallback->section, &other);
    EXPECT_EQ(fallback->GetColumnSetCount(), 1);
}

TEST_F(FieldAccess, TheListCatalogueKeepsItsOrder) {
    ASSERT_EQ(AddrListColumnCount, 97);
    // The pins mostly sit where runs begin and end. Phones and extensions alternate from index 25,
    // so slot n is at 25 + 2n with its extension right after: slot 19 gives 63 and 64. An item of
    // -1 marks a field with a single value.
    const struct {
        int index;
        UINT group;
        int kind, label, type, field, item;
    } pins[] = {
        {0, 55005, ADDR_LABEL_FIELD, 0, 6, 16, -1},      {4, 55005, ADDR_LABEL_FIELD, 4, 6, 20, -1},
        {5, 55006, ADDR_LABEL_FIELD, 7, 1030, 22, 0},     {8, 55006, ADDR_LABEL_FIELD, 15, 1030, 27, 0},
        {13, 55006, ADDR_LABEL_FIELD, 13, 1030, 32, 0},   {14, 55007, ADDR_LABEL_FIELD, 16, 1030, 28, 1},
        {20, 55008, ADDR_LABEL_FIELD, 22, 8, 41, -1},     {24, 55008, ADDR_LABEL_FIELD, 26, 1030, 45, 0},
        {25, 55009, ADDR_LABEL_PHONE, 0, 1030, 33, 0},    {26, 55009, ADDR_LABEL_EXTENSION, 0, 1030, 34, 0},
        {63, 55009, ADDR_LABEL_PHONE, 19, 1030, 33, 19},  {64, 55009, ADDR_LABEL_EXTENSION, 0, 1030, 34, 19},
        {65, 55010, ADDR_LABEL_EMAIL, 0, 1030, 35, 0},    {71, 55011, ADDR_LABEL_URL, 0, 1030, 37, 0},
        {77, 55012, ADDR_LABEL_CUSTOM, 0, 6, 46, -1},     {96, 55012, ADDR_LABEL_CUSTOM, 19, 6, 65, -1},
    };
    for (const auto& p : pins) {
        const AddrListColumn& c = AddrListColumns[p.index];
        EXPECT_EQ(c.group, p.group) << p.index;
        EXPECT_EQ(c.labelKind, p.kind) << p.index;
        EXPECT_EQ(c.labelIndex, p.label) << p.index;
        EXPECT_EQ(c.type, p.type) << p.index;
        EXPECT_EQ(c.field, p.field) << p.index;
        EXPECT_EQ(c.item, p.item) << p.index;
    }
    AddrViewState* view = View(m_contacts);
    // Extension columns share one caption for all slots, while the phone and field captions come
    // from the label lists without their accelerator marks.
    EXPECT_EQ(AddrListColumnLabel(view, AddrListColumns[26]), "ext.");
    EXPECT_EQ(AddrListColumnLabel(view, AddrListColumns[25]), StripAmp(AddrLabelNth(view->phoneLabels, 0)));
    EXPECT_EQ(AddrListColumnLabel(view, AddrListColumns[3]), StripAmp(AddrLabelNth(view->fieldLabels, 3)));
    const int defaults[] = {0, 1, 3, 4, 6};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AddrListDefaultColumns[i], defaults[i]);
    // The numbers are positions in the catalogue, so moving an entry there would change these
    // views. Position 31 is 25 + 2 * 3, phone slot 3, and 65 and 71 are the first e-mail and web
    // entries.
    const std::vector<std::vector<int>> views = {
        {3, 1, 14, 15, 16, 17, 18, 31}, {3, 1, 6, 9, 10, 11, 12, 13, 25}, {3, 1, 31, 43}, {3, 1, 6, 25, 26, 37},
        {3, 1, 25, 31, 65, 68, 71}};
    for (int v = 0; v < 5; ++v) {
        const AddrPredefinedView& p = AddrPredefinedViews[v];
        // Name and description ids alternate, two for each view: view 4 uses 55068 and 55069.
        EXPECT_EQ(p.nameId, 55060u + 2 * v);
        EXPECT_EQ(p.descriptionId, 55061u + 2 * v);
        EXPECT_EQ(std::vector<int>(p.columns, p.columns + p.count), views[v]) << v;
        char text[256] = "";
        EXPECT_GT(LoadStringA(UtilGetResourceModule(), p.nameId, text, sizeof text), 0);
        EXPECT_GT(LoadStringA(UtilGetResourceModule(), p.descriptionId, text, sizeof text), 0);
    }
}

}  // namespace
