// The column list view's data on a real book: cells read from and written to contacts (line
// breaks as dots, dates that must parse), named views in "__LISTVIEW" (header order, one write
// that rolls back whole, columns the section does not offer passed over), the view menus' texts,
// and the five predefined views a new book gets from an Address section.
#include "address_fixture.h"

#include "bookfile/list_views.h"
#include "section_class.h"
#include "sections/address/address_columns.h"
#include "sections/listview/list_view.h"

namespace {

// The character a cell shows in place of a line break. It can also occur in stored text, so
// writing a cell has to tell the two apart.
const char kDot = (char)0xB7;

// Works on the list's data without creating the report control: views are read from and written to
// the table opened here, and the results are read from m_list->display and m_list->current.
class ListViews : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        // The view table has to be in place in the book before BackTableOpen can find it by name.
        ASSERT_TRUE(ListViewOpenRecord(m_file, FALSE));
        m_table = BackTableOpen(m_file, "__LISTVIEW");
        ASSERT_GT(m_table, 0);
        m_contacts = AddSection("Contacts");
        m_list = AddrEnsureListView(m_window.Hwnd(), View(m_contacts));
        ASSERT_NE(m_list, nullptr);
        // The list borrows this handle; the fixture opened it and closes it in TearDown.
        m_list->table = m_table;
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, so the table may not have
        // been opened.
        if (m_table > 0) BackTableClose(m_table, 0);
        AddressBookTest::TearDown();
    }
    // Names a column by its index in the catalogue; width and sort keep the defaults of the type.
    static AddrListViewColumn Column(int catalogue, const char* heading) {
        AddrListViewColumn c;
        c.column = catalogue;
        c.heading = heading;
        return c;
    }
    // The description is derived from the name, so "Calls" gives "About Calls" and a test can tell
    // whose header came back.
    static AddrListViewHeader Header(const char* name) {
        AddrListViewHeader h;
        h.name = name;
        h.description = std::string("About ") + name;
        h.showInMenu = 1;
        return h;
    }
    // Loading replaces the list's display and current view, so later checks on m_list see the view
    // named here. The result holds catalogue indexes in shown order.
    std::vector<int> Loaded(const char* name) {
        std::vector<int> columns;
        EXPECT_TRUE(AddrListViewLoadView(m_list, name));
        for (const AddrListViewColumn& c : m_list->display) columns.push_back(c.column);
        return columns;
    }
    // Returns the names in the order the list gives them. The tests expect them sorted, not in the
    // order of writing.
    std::vector<std::string> Names() {
        std::vector<AddrListViewName> names;
        EXPECT_TRUE(AddrListViewGetViewNames(m_list, &names));
        std::vector<std::string> out;
        for (const auto& n : names) out.push_back(n.name);
        return out;
    }
    BackTable m_table = 0;
    SectionInstance* m_contacts = nullptr;
    AddrListView* m_list = nullptr;
};

TEST_F(ListViews, TheSectionDescribesItsCatalogue) {
    // Stored views refer to columns by their index in this catalogue, so its size and order are
    // part of the book's data. Moving an entry would make saved views show other columns.
    ASSERT_EQ(m_list->catalogue.size(), 97u);
    // These are catalogue indexes too, in the order the default view shows them.
    EXPECT_EQ(m_list->defaults, (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_EQ(m_list->sectionKey, (DWORD)ADDR_TABLE_TYPE);
    EXPECT_EQ(m_list->defaultOption, 1);
    EXPECT_EQ(m_list->optionLabels.size(), 2u);
    EXPECT_TRUE(m_list->hasGroups);
    EXPECT_FALSE(m_list->defaultViewName.empty());
    EXPECT_FALSE(m_list->hint.empty());
    EXPECT_EQ(m_list->catalogue[26].label, "ext.");
    EXPECT_EQ(m_list->catalogue[26].field, ADDR_F_EXTN);
    EXPECT_EQ(m_list->catalogue[20].kind, LISTVIEW_KIND_DATE);
    EXPECT_EQ(m_list->catalogue[20].field, ADDR_F_BIRTHDAY);
    // Labels come without their mnemonic marks.
    for (const AddrListColumnDef& c : m_list->catalogue) EXPECT_EQ(c.label.find('&'), std::string::npos) << c.label;
}

TEST_F(ListViews, CellsShowLineBreaksAsDotsAndKeepRealDots) {
    // The definitions are made by hand to cover both ways of storing text: notes is a plain field,
    // while city is one text within a field and needs the variant 1 to pick it out.
    const AddrListColumnDef notes{LISTVIEW_KIND_TEXT, ADDR_F_NOTES, -1, "", "Notes", "Notes", 0};
    const AddrListColumnDef city{LISTVIEW_KIND_LIST_TEXT, ADDR_F_CITY, 1, "", "City", "City", 0};
    const std::string dot(1, kDot);
    // Each case goes from the stored text to the shown cell, then from the typed text to what the
    // record must hold. The third case adds a dot beyond the end of the old text: it matches no
    // line break and stays a dot.
    const struct {
        const AddrListColumnDef* column;
        std::string stored, shown, typed, written;
    } cases[] = {
        // A line break and a real dot: the typed text keeps both where they were.
        {&notes, "a\r\nb" + dot + "c", "a" + dot + "b" + dot + "c", "a" + dot + "b" + dot + "cX",
         "a\r\nb" + dot + "cX"},
        {&notes, "x" + dot + "y", "x" + dot + "y", "x" + dot + "y!", "x" + dot + "y!"},
        {&notes, "one\r\ntwo\r\nthree", "one" + dot + "two" + dot + "three", "one" + dot + "two" + dot + "three" + dot,
         "one\r\ntwo\r\nthree" + dot},
        {&city, "Old\r\nTown", "Old" + dot + "Town", "Old" + dot + "Town 2", "Old\r\nTown 2"},
    };
    for (const auto& c : cases) {
        BackRecord r = MakeContact(m_contacts->sectionTable, TesContact{"Mills", "Ada"});
        // The kind decides which pair of calls reaches the text; the read further down makes the
        // same choice.
        if (c.column->kind == LISTVIEW_KIND_TEXT) {
            ASSERT_TRUE(BackFieldSet(r, c.column->field, c.stored.c_str(), -1));
        } else {
            ASSERT_TRUE(BackFieldSetText(r, c.column->field, c.column->variant, c.stored.c_str(), -1));
        }
        EXPECT_EQ(AddrListViewCellText(*c.column, r), c.shown) << c.stored;
        // The record must still hold the stored text at this point, since the write compares
        // against it to find which dots were line breaks.
        ASSERT_TRUE(AddrListViewWriteCell(*c.column, r, c.typed));
        const std::string written = c.column->kind == LISTVIEW_KIND_TEXT
                                        ? Text(r, c.column->field)
                                        : std::string(BackFieldGetText(r, c.column->field, c.column->variant));
        EXPECT_EQ(written, c.written) << c.typed;
        BackRecClose(r, 0);
    }
}

TEST_F(ListViews, ADateCellRefusesTextThatIsNoDate) {
    const AddrListColumnDef birthday{LISTVIEW_KIND_DATE, ADDR_F_BIRTHDAY, -1, "", "Birthday", "Birthday", 0};
    BackRecord r = MakeContact(m_contacts->sectionTable, TesContact{"Mills", "Ada"});
    TesDateTime stored = {};
    stored.year = 1980;
    stored.month = 2;
    stored.day = 29;
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_BIRTHDAY, &stored, 1));
    const std::string shown = AddrListViewCellText(birthday, r);
    EXPECT_FALSE(shown.empty());
    // Empty text is refused like any other text that is no date, so clearing the cell does not
    // remove the birthday.
    for (const char* typed : {"abc", "", "31 Febtember"}) {
        EXPECT_FALSE(AddrListViewWriteCell(birthday, r, typed)) << typed;
        const TesDateTime* now = (const TesDateTime*)BackFieldGet(r, ADDR_F_BIRTHDAY, nullptr);
        ASSERT_NE(now, nullptr);
        // Comparing all the bytes also catches a refused write that changed just part of the date.
        EXPECT_EQ(memcmp(now, &stored, sizeof stored), 0) << typed << ": the stored date stays";
    }
    // Text the date reader takes is written.
    ASSERT_TRUE(AddrListViewWriteCell(birthday, r, shown));
    EXPECT_EQ(AddrListViewCellText(birthday, r), shown);
    // The no-date markers show as nothing.
    TesDateTime none;
    // Every byte becomes 1, so a 16-bit member such as the year reads 0x0101, or 257. This is one
    // of the markers for no date, and it differs from a zeroed structure.
    memset(&none, 1, sizeof none);
    ASSERT_TRUE(BackFieldSet(r, ADDR_F_BIRTHDAY, &none, 1));
    EXPECT_EQ(AddrListViewCellText(birthday, r), "");
    BackRecClose(r, 0);
}

TEST_F(ListViews, ANamedViewComesBackInHeaderOrder) {
    const std::vector<AddrListViewColumn> columns = {Column(3, "First"), Column(1, "Last"), Column(25, "Phone")};
    // Without a header order the columns are stored in the order given.
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), columns, nullptr));
    EXPECT_EQ(Loaded("Calls"), (std::vector<int>{3, 1, 25}));
    EXPECT_EQ(m_list->current.description, "About Calls");
    EXPECT_EQ(m_list->current.showInMenu, 1);
    // The phone column dragged first, after the row numbers: header order 0, 3, 1, 2.
    const std::vector<int> order = {0, 3, 1, 2};
    // The numbers are header items, with 0 for the row numbers, so n stands for columns[n - 1].
    // Here 3, 1, 2 pick the catalogue columns 25, 3 and 1.
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), columns, &order));
    EXPECT_EQ(Loaded("Calls"), (std::vector<int>{25, 3, 1}));
    // One record per column, no more after a rewrite.
    int32_t key = ADDR_TABLE_TYPE;
    int count = 0;
    // With the same key at both ends the range covers the records of this section type. "Calls" is
    // the one view stored so far, so its three columns are the whole count; records left over from
    // the first write would raise it to 6.
    BackRecord* list = BackRecFindRange(m_table, 4, &key, &key, &count);
    EXPECT_EQ(count, 3);
    BackRecListFree(list);
    // A sorted column makes the view's sort.
    std::vector<AddrListViewColumn> sorted = columns;
    sorted[1].sorted = 1;
    sorted[1].ascending = 0;
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), sorted, nullptr));
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Calls"));
    // This is the place in display, not the catalogue index; for this column both happen to be 1.
    // Order 2 stands for descending, from the ascending flag of 0.
    EXPECT_EQ(m_list->sortColumn, 1);
    EXPECT_EQ(m_list->sortOrder, 2);
}

TEST_F(ListViews, AWriteThatFailsPartWayLeavesTheOldView) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(3, "A"), Column(1, "B"), Column(6, "C")}, nullptr));
    // The third column names nothing the section offers: the write fails there.
    bool failed = true;
    // The write may report failure by its result or by raising. The flag starts as true, so a
    // raised error counts as failed without being set again.
    try {
        failed = !AddrListViewWriteView(m_list, Header("Calls"), {Column(4, "X"), Column(5, "Y"), Column(999, "Z")},
                                        nullptr);
    } catch (CTesException*) {
        // Raised at the third column: the write's bracket was rolled back on the way out.
    }
    EXPECT_TRUE(failed);
    // The failed write may have left an error pending, which must not reach the load below.
    UtilClearError();
    EXPECT_EQ(Loaded("Calls"), (std::vector<int>{3, 1, 6}));
}

// The argument is the place of the column within the view, counted from 0, so 2 is the third
// record. It is not the catalogue index: the test writes 4, 5, 7 and 8 and the third is still
// refused.
BOOL RefuseThirdRecord(int column) { return column != 2; }

// The store refuses the third record of a rewrite: the old records were already deleted and two
// new ones stored in the same bracket, and all of it is rolled back.
TEST_F(ListViews, AStoreWriteRefusedAtTheThirdRecordLeavesTheOldView) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(3, "A"), Column(1, "B"), Column(6, "C")}, nullptr));
    // A second view in the same table shows whether the rollback leaves its neighbours as they
    // were.
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Mail"), {Column(9, "M")}, nullptr));
    AddrListViewRecordWriteHook old = AddrListViewSetRecordWriteHook(RefuseThirdRecord);
    // Starts as TRUE, so the test passes only if the write returns FALSE or raises.
    BOOL written = TRUE;
    try {
        written = AddrListViewWriteView(m_list, Header("Calls"), {Column(4, "X"), Column(5, "Y"), Column(7, "Z"), Column(8, "W")},
                                        nullptr);
    } catch (CTesException*) {
        written = FALSE;
    }
    // The hook is not tied to this list, so the former one goes back before any check can end the
    // test. Otherwise later writes would be refused too.
    AddrListViewSetRecordWriteHook(old);
    UtilClearError();
    EXPECT_FALSE(written);
    // The old indexes 3, 1, 6 share nothing with the new 4, 5, 7, 8, so a partly kept rewrite
    // would be seen at once.
    EXPECT_EQ(Loaded("Calls"), (std::vector<int>{3, 1, 6}));
    EXPECT_EQ(Loaded("Mail"), (std::vector<int>{9}));
    // With the store willing again the same rewrite goes through.
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(4, "X"), Column(5, "Y"), Column(7, "Z")}, nullptr));
    EXPECT_EQ(Loaded("Calls"), (std::vector<int>{4, 5, 7}));
}

TEST_F(ListViews, AStoredColumnOutsideTheCatalogueIsPassedOver) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Old"), {Column(3, "A"), Column(1, "B")}, nullptr));
    // A record as a book of another version might hold it.
    BackRecord r = BackRecCreate(m_table);
    const int32_t key = ADDR_TABLE_TYPE;
    // The catalogue has 97 entries, so 0 to 96 are valid and 120 points outside it.
    const int16_t column = 120, order = 2, zero = 0;
    const int32_t one = 1;
    // The name and the section key match those of the view written above, which makes this record
    // a third column of "Old".
    ASSERT_TRUE(BackFieldSet(r, 3, "Old", -1));
    ASSERT_TRUE(BackFieldSet(r, 4, &key, 1));
    ASSERT_TRUE(BackFieldSet(r, 5, "About Old", -1));
    ASSERT_TRUE(BackFieldSet(r, 6, &one, 1));
    // The remaining numeric fields get an explicit zero, so the record is complete and differs
    // from a usual one just in its column.
    for (int field : {7, 11, 13, 14, 15, 16}) {
        ASSERT_TRUE(BackFieldSet(r, field, &zero, 1));
    }
    ASSERT_TRUE(BackFieldSet(r, 8, &column, 1));
    ASSERT_TRUE(BackFieldSet(r, 9, &order, 1));
    ASSERT_TRUE(BackFieldSet(r, 10, "Gone", -1));
    ASSERT_TRUE(BackFieldSet(r, 12, &one, 1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    BackRecClose(r, 0);
    // The load succeeds with the two known columns; one unknown column does not cost the user the
    // whole view.
    EXPECT_EQ(Loaded("Old"), (std::vector<int>{3, 1}));
}

TEST_F(ListViews, ViewsAreCopiedRenamedAndDeleted) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(3, "A"), Column(25, "B")}, nullptr));
    ASSERT_TRUE(AddrListViewCopyView(m_list, "Calls", "Calls 2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Calls", "Calls 2"}));
    EXPECT_EQ(Loaded("Calls 2"), (std::vector<int>{3, 25}));
    AddrListViewHeader renamed = Header("Phones");
    renamed.viewOption = 1;
    // The new header reaches the stored records of the view, so the old name disappears from the
    // list of names instead of standing beside the new one.
    ASSERT_TRUE(AddrListViewUpdateViewHeader(m_list, "Calls", renamed));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Calls 2", "Phones"}));
    // Set by hand because AddrListViewGetViewOption looks up the view by the current name.
    m_list->current.name = "Phones";
    EXPECT_EQ(AddrListViewGetViewOption(m_list), 1);
    ASSERT_TRUE(AddrListViewDeleteView(m_list, "Calls 2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Phones"}));
    // A view whose columns were all removed is gone.
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Phones"), {}, nullptr));
    EXPECT_TRUE(Names().empty());
    m_list->current.name.clear();
    // An empty current name means the default view, which has no stored record to read an option
    // from.
    EXPECT_EQ(AddrListViewGetViewOption(m_list), m_list->defaultOption);
}

TEST_F(ListViews, TheMenuOffersTheDefaultAndNineteenViews) {
    std::vector<AddrListViewName> names;
    for (int i = 0; i < 25; ++i) names.push_back({"View " + std::to_string(i), 1});
    // Starts at a value that is no menu position, so a call that leaves it unset would fail the
    // check.
    int checked = -2;
    std::vector<std::string> texts = AddrListViewMenuTexts("Default", names, "", &checked);
    // Of the 25 views the first 19 fit, views 0 to 18, with the default in front: 20 texts, the
    // last at index 19.
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts[0], "Default");
    EXPECT_EQ(texts[19], "View 18");
    EXPECT_EQ(checked, 0);
    const std::vector<AddrListViewName> some = {{"A&B", 1}, {"Hidden", 0}, {"Shown", 1}};
    texts = AddrListViewMenuTexts("Default", some, "Hidden", &checked);
    // "Hidden" is not meant for the menu but is offered here because it is the current view, and
    // it gets the check mark at position 2. In the next call another view is current and it is
    // left out.
    EXPECT_EQ(texts, (std::vector<std::string>{"Default", "A&&B", "Hidden", "Shown"}));
    EXPECT_EQ(checked, 2);
    texts = AddrListViewMenuTexts("Default", some, "A&B", &checked);
    // The name is passed with a single ampersand and compared as such; doubling it is just for the
    // menu, where one ampersand would underline the next letter.
    EXPECT_EQ(texts, (std::vector<std::string>{"Default", "A&&B", "Shown"}));
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(AddrListViewNameOfItem("A&&B", "Default"), "A&B");
    // The default item gives an empty name, which is how the list denotes its default view.
    EXPECT_EQ(AddrListViewNameOfItem("Default", "Default"), "");
}

TEST_F(ListViews, ANewBookGetsTheFivePredefinedViewsOnce) {
    SectionClass kind{};
    ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &kind));
    SectionInstance* work = AddSection("Work");
    // The section is started by its own messages, first the instance and then the sections, before
    // the list views are asked for.
    ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)work), 0);
    ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)work), 0);
    AddrListView* list = AddrEnsureListView(m_window.Hwnd(), AddrGetViewState(work));
    ASSERT_NE(list, nullptr);
    list->table = m_table;
    // The second round sends the same message to a book that already has the views; the count must
    // stay at 5 and not become 10.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(Raise(PUMP_MSG_DEFAULT_LIST_VIEWS, 0), 0) << round;
        std::vector<AddrListViewName> names;
        ASSERT_TRUE(AddrListViewGetViewNames(list, &names));
        ASSERT_EQ(names.size(), 5u) << round;
    }
    for (const AddrPredefinedView& v : AddrPredefinedViews) {
        char name[256] = "";
        // The views are stored under names from the string resources, so the expected name is
        // loaded the same way and the test holds in other languages.
        ASSERT_GT(LoadStringA(UtilGetResourceModule(), v.nameId, name, sizeof name), 0);
        EXPECT_TRUE(AddrListViewLoadView(list, name));
        std::vector<int> columns;
        for (const AddrListViewColumn& c : list->display) {
            columns.push_back(c.column);
            // A predefined view brings no headings of its own; they come from the catalogue entry
            // of each column.
            EXPECT_EQ(c.heading, list->catalogue[c.column].heading);
        }
        EXPECT_EQ(columns, std::vector<int>(v.columns, v.columns + v.count)) << name;
        EXPECT_EQ(list->current.showInMenu, 1);
        EXPECT_EQ(list->current.viewOption, 1);
    }
}

TEST_F(ListViews, WidthUnitsAsATable) {
    // Fixed measures make the table independent of the screen: characters are 7 pixels wide and an
    // inch has 96 pixels.
    const int average = 7, perInch = 96;
    // Characters are rounded to the nearest whole number: 74 / 7 is 10.57 and gives 11, while 73 /
    // 7 is 10.43 and gives 10. Inches and centimetres keep their fraction.
    const struct {
        int pixels, unit;
        double shown;
    } toUnits[] = {
        {96, LISTVIEW_UNIT_INCHES, 1.0},      {96, LISTVIEW_UNIT_CENTIMETRES, 2.54}, {70, LISTVIEW_UNIT_CHARACTERS, 10},
        {74, LISTVIEW_UNIT_CHARACTERS, 11},   {73, LISTVIEW_UNIT_CHARACTERS, 10},    {55, LISTVIEW_UNIT_PIXELS, 55},
        {48, LISTVIEW_UNIT_INCHES, 0.5},
    };
    for (const auto& c : toUnits)
        EXPECT_NEAR(AddrListViewPixelsToUnits(c.pixels, c.unit, average, perInch), c.shown, 1e-9) << c.pixels << " " << c.unit;
    // The units differ in rounding. One centimetre is 96 / 2.54 = 37.8 pixels and gives 38, but
    // 0.51 inches are 48.96 pixels and give 48, and 55.9 pixels give 55.
    const struct {
        double value;
        int unit, pixels;
    } toPixels[] = {
        {2.54, LISTVIEW_UNIT_CENTIMETRES, 96}, {1.0, LISTVIEW_UNIT_CENTIMETRES, 38}, {1.0, LISTVIEW_UNIT_INCHES, 96},
        {0.51, LISTVIEW_UNIT_INCHES, 48},      {10, LISTVIEW_UNIT_CHARACTERS, 70},   {55.9, LISTVIEW_UNIT_PIXELS, 55},
    };
    for (const auto& c : toPixels)
        EXPECT_EQ(AddrListViewUnitsToPixels(c.value, c.unit, average, perInch), c.pixels) << c.value << " " << c.unit;
    // At the screen's own resolution 2.54 centimetres are one inch of pixels.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(dpi, 0);
    EXPECT_EQ(AddrListViewUnitsToPixels(2.54, LISTVIEW_UNIT_CENTIMETRES, average, dpi), dpi);
}

TEST_F(ListViews, TheChooserKeepsTheOldOrderAndAppendsInRowOrder) {
    // The headings here are the user's own, so the checks below can tell a column that was kept
    // from one taken afresh from the catalogue.
    const std::vector<AddrListViewColumn> given = {Column(3, "First"), Column(1, "Last"), Column(6, "Company")};
    // The user sorted the list: its rows no longer come in catalogue order.
    const std::vector<AddrListChooserRow> rows = {{25, true}, {6, false}, {1, true}, {0, true}, {3, true}, {4, false}};
    // Columns 3 and 1 are ticked and keep their old places, 6 is unticked and drops out. The new
    // ones follow as the rows have them, 25 before 0, giving 3, 1, 25, 0.
    const std::vector<AddrListViewColumn> result = AddrListViewChooseColumns(given, rows, m_list->catalogue);
    std::vector<int> columns;
    for (const AddrListViewColumn& c : result) columns.push_back(c.column);
    EXPECT_EQ(columns, (std::vector<int>{3, 1, 25, 0}));
    // A kept column keeps its given heading; a newly chosen one takes the heading of its catalogue
    // entry.
    EXPECT_EQ(result[0].heading, "First");
    EXPECT_EQ(result[2].heading, m_list->catalogue[25].heading);
}

TEST_F(ListViews, ANewNameMustDifferFromEveryViewInAnyCase) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(3, "A")}, nullptr));
    std::vector<AddrListViewName> stored;
    ASSERT_TRUE(AddrListViewGetViewNames(m_list, &stored));
    const std::string defaultName = m_list->defaultViewName;
    std::string shouted = defaultName;
    // The cast is needed because toupper is undefined for negative values, which a plain char
    // above 127 can have.
    for (char& c : shouted) c = (char)toupper((unsigned char)c);
    // An empty name is not free either, since it stands for the default view. The default name
    // counts as taken although no stored view bears it.
    const struct {
        std::string name;
        bool free;
    } cases[] = {{"", false}, {defaultName, false}, {shouted, false}, {"calls", false}, {"Calls", false}, {"Phones", true}};
    for (const auto& c : cases) EXPECT_EQ(AddrListViewNameFree(c.name, defaultName, stored), c.free) << c.name;
    // Copying twice without renaming the copy: the second copy's name is taken.
    const std::string copy = AddrListViewCopyName("Calls");
    EXPECT_NE(copy.find("Calls"), std::string::npos);
    EXPECT_TRUE(AddrListViewNameFree(copy, defaultName, stored));
    ASSERT_TRUE(AddrListViewCopyView(m_list, "Calls", copy.c_str()));
    ASSERT_TRUE(AddrListViewGetViewNames(m_list, &stored));
    // The names were read again after the copy, so they now contain it. The proposed name depends
    // on the source name alone, so a second copy gets the same one and is refused.
    EXPECT_FALSE(AddrListViewNameFree(AddrListViewCopyName("Calls"), defaultName, stored));
}

TEST_F(ListViews, HeaderClicksStepTheSortAndTheRowsFollowTheRecords) {
    // The clicks run in sequence on one pair of values. Header h sorts column h - 1, a click on
    // another column starts again at ascending, and header 0 leaves the current sort as it is, as
    // the click between the two on header 3 shows.
    const struct {
        int header;
        int column, order;
    } clicks[] = {
        {2, 1, 1}, {2, 1, 2}, {2, -1, 0},  // ascending, descending, insertion order
        {0, -1, 0},                         // the row-number column sorts nothing
        {1, 0, 1}, {3, 2, 1}, {0, 2, 1}, {3, 2, 2},
    };
    int column = -1, order = 0;
    for (const auto& c : clicks) {
        AddrListViewClickSort(c.header, &column, &order);
        EXPECT_EQ(column, c.column) << "click on " << c.header;
        EXPECT_EQ(order, c.order) << "click on " << c.header;
    }
    // Rows of real contacts under the last-name and birthday columns.
    m_list->display = {Column(3, "Last"), Column(20, "Birthday")};
    const struct {
        const char* last;
        int year;
    } people[] = {{"Mills", 1980}, {"Baker", 1990}, {"Cole", 1970}};
    std::vector<AddrListRow> rows;
    for (const auto& p : people) {
        BackRecord r = MakeContact(m_contacts->sectionTable, TesContact{p.last, "Ada"});
        TesDateTime born = {};
        born.year = (int16_t)p.year;
        born.month = 1;
        born.day = 1;
        EXPECT_TRUE(BackFieldSet(r, ADDR_F_BIRTHDAY, &born, 1));
        // The size before the push is the row's position, so the three contacts get 0, 1 and 2;
        // this is what insertion order goes by.
        rows.push_back({(int)rows.size(), r});
    }
    // Sets the sort on the list, where the comparison reads it, and sorts a copy, so every call
    // starts from insertion order and not from the last result.
    auto sorted = [&](int sortColumn, int sortOrder) {
        m_list->sortColumn = sortColumn;
        m_list->sortOrder = sortOrder;
        std::vector<AddrListRow> copy = rows;
        std::stable_sort(copy.begin(), copy.end(), [&](const AddrListRow& a, const AddrListRow& b) {
            return AddrListViewCompareRows(m_list, a, b) < 0;
        });
        std::vector<std::string> names;
        for (const AddrListRow& row : copy) names.push_back(Text(row.record, ADDR_F_LAST_NAME));
        return names;
    };
    EXPECT_EQ(sorted(0, 1), (std::vector<std::string>{"Baker", "Cole", "Mills"}));
    EXPECT_EQ(sorted(0, 2), (std::vector<std::string>{"Mills", "Cole", "Baker"}));
    // With no sort column the rows fall back to their positions, the order in which the contacts
    // were made.
    EXPECT_EQ(sorted(-1, 0), (std::vector<std::string>{"Mills", "Baker", "Cole"}));
    // The birth years 1970, 1980 and 1990 give Cole, Mills, Baker, which differs from the order by
    // name and so proves that the second column was used.
    EXPECT_EQ(sorted(1, 1), (std::vector<std::string>{"Cole", "Mills", "Baker"}));
    EXPECT_EQ(sorted(1, 2), (std::vector<std::string>{"Baker", "Mills", "Cole"}));
    for (const AddrListRow& row : rows) BackRecClose(row.record, 0);
}

TEST_F(ListViews, PageKeysGoToTheBookOnlyAtTheEnds) {
    // Page Up leaves the list at row 0 or when no row has the focus (-1). Page Down leaves it just
    // at the last row, 4 of 5, and stays with the list when nothing has the focus. Letters and
    // Delete go to the book, arrows, Home, End and Tab to the list, and the Alt cases shown stay
    // out of the book.
    const struct {
        int key;
        bool alt;
        int focused, rows;
        bool toBook;
    } cases[] = {
        {VK_PRIOR, false, 0, 5, true},  {VK_PRIOR, false, -1, 5, true}, {VK_PRIOR, false, 2, 5, false},
        {VK_NEXT, false, 4, 5, true},   {VK_NEXT, false, 3, 5, false},  {VK_NEXT, false, -1, 5, false},
        {VK_TAB, false, 2, 5, false},   {VK_DOWN, false, 2, 5, false},  {VK_HOME, false, 2, 5, false},
        {VK_END, false, 2, 5, false},   {'M', false, 2, 5, true},       {VK_DELETE, false, 2, 5, true},
        {VK_PRIOR, true, 0, 5, false},  {'M', true, 2, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddrListViewKeyGoesToBook(c.key, c.alt, c.focused, c.rows), c.toBook) << c.key << " at " << c.focused;
}

TEST_F(ListViews, RenamingOrDeletingTheCurrentViewCarriesTheListWithIt) {
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Calls"), {Column(3, "A"), Column(25, "B")}, nullptr));
    ASSERT_TRUE(AddrListViewWriteView(m_list, Header("Mail"), {Column(3, "A"), Column(65, "M")}, nullptr));
    ASSERT_TRUE(AddrListViewLoadView(m_list, "Calls"));
    // Besides the stored records this changes the list's current name, since "Calls" is the loaded
    // view; otherwise the list would go on naming a view that no longer exists.
    ASSERT_TRUE(AddrListViewRenameView(m_list, "Calls", "Phones"));
    EXPECT_EQ(m_list->current.name, "Phones");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mail", "Phones"}));
    EXPECT_EQ(Loaded("Phones"), (std::vector<int>{3, 25}));
    EXPECT_EQ(m_list->current.description, "About Calls") << "the rest of the header stays";
    // Renaming another view leaves the current one alone.
    ASSERT_TRUE(AddrListViewRenameView(m_list, "Mail", "E-mail"));
    EXPECT_EQ(m_list->current.name, "Phones");
    ASSERT_TRUE(AddrListViewRemoveView(m_list, "E-mail"));
    // Removing a view that is not current leaves the list where it was.
    EXPECT_EQ(m_list->current.name, "Phones");
    ASSERT_TRUE(AddrListViewRemoveView(m_list, "Phones"));
    EXPECT_EQ(m_list->current.name, "") << "the default view is current";
    // After its current view is removed the list falls back to the default, option included, so
    // nothing of the deleted view's header stays in use.
    EXPECT_EQ(m_list->current.viewOption, m_list->defaultOption);
    EXPECT_TRUE(Names().empty());
}

}  // namespace
