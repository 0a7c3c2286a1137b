// The view options of an Address section on a real book: the built-in values without a
// record, a written record read back after reopening, the index kept current for the sort
// order, and the custom sort order's menu item.
#include "address_fixture.h"

namespace {

using AddressOptions = AddressBookTest;

std::string Label(HGLOBAL list, int n) { return AddrLabelNth(list, n); }

// The buffer starts out empty, so an id that the module lacks yields "" and the comparison fails
// on text. Expected labels come from the same resource strings, which keeps these tests
// independent of their wording.
std::string ResourceText(UINT id) {
    char buffer[512] = "";
    LoadStringA(UtilGetResourceModule(), id, buffer, sizeof buffer);
    return buffer;
}

TEST_F(AddressOptions, WithoutARecordTheBuiltInSettingsAndResourceLabelsApply) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    const AddrOptions& o = view->options;
    EXPECT_EQ(o.viewMode, 2);
    EXPECT_EQ(o.sortOrder, 0);
    EXPECT_EQ(o.customSortField, 31);
    EXPECT_EQ(o.addressShown, 0);
    EXPECT_EQ(o.tabPageMode, 3);
    // Comparing the four flags as one vector prints them all together when any of them is wrong.
    EXPECT_EQ(std::vector<int>({o.showTabs, o.showIndexLine, o.showConfidential, o.turnAfterEdit}),
              std::vector<int>({1, 1, 0, 0}));
    EXPECT_EQ(o.trackActivities, 1);
    EXPECT_EQ(view->sortIndex, ADDR_F_LAST_NAME_INDEX);
    // The 27 field labels use consecutive ids, 1610 for label 0 up to 1636 for label 26.
    for (int i = 0; i < 27; ++i) EXPECT_EQ(Label(view->fieldLabels, i), ResourceText(1610 + i)) << i;
    // Index 27 is one past the last label: reading beyond the end of the list gives an empty
    // string.
    EXPECT_EQ(Label(view->fieldLabels, 27), "");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Label(view->customLabels, i), ResourceText(1873 + i)) << i;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Label(view->phoneLabels, i), ResourceText(1841 + i)) << i;
    EXPECT_EQ(Label(view->emailLabels, 5), ResourceText(1866));
    EXPECT_EQ(Label(view->urlLabels, 0), ResourceText(1867));
    EXPECT_EQ(view->lastLeftPage, -1);
    EXPECT_STREQ(view->pageLabels[2].text, ResourceText(1812).c_str());
    EXPECT_GT(view->pageLabels[0].width, 8);
    EXPECT_EQ(view->pageLabelsHeight > 2, true);
}

TEST_F(AddressOptions, AWrittenRecordReadsBackAfterReopening) {
    SectionInstance* s = AddSection("Contacts");
    AddSection("Others");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    // The values follow the declaration order, which the two vector checks after reopening repeat.
    // All but showIndexLine differ from the built-in settings, so a load that fell back to those
    // would be noticed.
    view->options = {5, 4, 29, 2, 1, 0, 1, 1, 1, 0};
    std::string custom;
    for (int i = 0; i < 20; ++i) custom += "Mine " + std::to_string(i) + '\0';
    // Each label already ends in its own null; this extra one is the empty string that closes the
    // list.
    custom += '\0';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, custom.size());
    memcpy(GlobalLock(block), custom.data(), custom.size());
    // The old list is unlocked and freed before the swap. The new block keeps the lock taken for
    // the copy, so the view goes on holding a locked block, which now belongs to it.
    GlobalUnlock(view->customLabels);
    GlobalFree(view->customLabels);
    view->customLabels = block;
    // Eight zeroed bytes are enough for the six letters of "Phones" and the null.
    view->listViewName = (char*)LocalAlloc(LPTR, 8);
    lstrcpyA(view->listViewName, "Phones");
    ASSERT_TRUE(AddrWriteViewOptions(nullptr, view));

    Reopen();
    // The view is fetched again after reopening, so the checks read what the book returned and not
    // the values assigned above.
    view = View(s);
    ASSERT_NE(view, nullptr);
    const AddrOptions& o = view->options;
    EXPECT_EQ(std::vector<int>({o.viewMode, o.sortOrder, o.customSortField, o.addressShown, o.tabPageMode}),
              std::vector<int>({5, 4, 29, 2, 1}));
    EXPECT_EQ(std::vector<int>({o.showTabs, o.showIndexLine, o.showConfidential, o.turnAfterEdit, o.trackActivities}),
              std::vector<int>({0, 1, 1, 1, 0}));
    // Sort order 4 selects the e-mail index; sortIndex is derived from the order and is not among
    // the options set above.
    EXPECT_EQ(view->sortIndex, ADDR_F_EMAIL_INDEX);
    EXPECT_EQ(Label(view->customLabels, 7), "Mine 7");
    // Only the custom labels were replaced, so field label 3 still has its resource text, id 1610
    // + 3.
    EXPECT_EQ(Label(view->fieldLabels, 3), ResourceText(1613));
    ASSERT_NE(view->listViewName, nullptr);
    EXPECT_STREQ(view->listViewName, "Phones");
    // The other section has no record of its own and keeps the built-in settings.
    AddrViewState* other = View(m_sections[1].get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->options.sortOrder, 0);
}

TEST_F(AddressOptions, OnlyTheSortOrdersIndexStaysCurrent) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    // Position n is the index that sort order n needs. The numbers don't ascend with the order:
    // order 1 needs 71, while order 5 needs 69.
    const int indexes[] = {67, 71, 68, 70, 72, 69};
    for (int order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        view->options.sortOrder = order;
        // Assigning the order alone changes nothing else; this call moves sortIndex and switches
        // the indexes over.
        ASSERT_TRUE(AddrWriteViewOptions(nullptr, view));
        EXPECT_EQ(view->sortIndex, indexes[order]);
        // An index is current when it is not deferred. With order 1, index 71 must be current and
        // the other five deferred, including 67, which the round before had made current.
        for (int index : indexes) EXPECT_EQ(BackIndexIsDeferred(s->sectionTable, index) == 0, index == indexes[order]) << index;
    }
}

TEST_F(AddressOptions, ASortOrderOutsideTheSixFailsToLoad) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    // Valid orders run from 0 to 5, so 6 is the first value past the end.
    view->options.sortOrder = 6;
    UtilTrap trap(1);
    EXPECT_FALSE(AddrWriteViewOptions(nullptr, view));
    // Clears the error left by the refused write before the table is used directly.
    UtilClearError();
    // Written by hand: a later start refuses it.
    BackTable options = BackTableOpen(m_file, ADDR_OPTIONS_TABLE);
    // A result of 0 or less means the section has no record yet, so one is created. A record that
    // already exists has to be locked before its fields are set.
    BackRecord row = BackRecFind(options, ADDR_OPT_SECTION_ID, s->storedId, 1);
    if (row <= 0) row = BackRecCreate(options);
    else ASSERT_EQ(BackRecLock(row), 1);
    const short six = 6;
    ASSERT_TRUE(BackFieldSet(row, ADDR_OPT_SECTION_ID, s->storedId, 1));
    ASSERT_TRUE(BackFieldSet(row, ADDR_OPT_HEADING, &six, 1));
    // The record must be written and closed before the load below can be expected to find the 6 in
    // the table.
    ASSERT_TRUE(BackRecWrite(row, 1));
    BackRecClose(row, 0);
    BackTableClose(options, 0);
    EXPECT_FALSE(AddrLoadViewOptions(view));
    // The trap spans both the refused write and the refused load, so the test asks for at least
    // one hit and not an exact number.
    EXPECT_GE(trap.Hits(), 1);
}

TEST_F(AddressOptions, OnlyLayoutSettingsResetThePageSize) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    // This first write stores the unchanged options as the baseline. The 7 set afterwards is a
    // marker that shows whether a later write touches the page size.
    ASSERT_TRUE(AddrWriteViewOptions(nullptr, view));
    view->pageSize = 7;
    std::string labels;
    for (int i = 0; i < 27; ++i) labels += "L" + std::to_string(i) + '\0';
    labels += '\0';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, labels.size());
    memcpy(GlobalLock(block), labels.data(), labels.size());
    GlobalUnlock(view->fieldLabels);
    GlobalFree(view->fieldLabels);
    view->fieldLabels = block;
    ASSERT_TRUE(AddrWriteViewOptions(nullptr, view));
    // Only label texts differ from the last write, so the marker survives.
    EXPECT_EQ(view->pageSize, 7);
    view->options.sortOrder = 2;
    ASSERT_TRUE(AddrWriteViewOptions(nullptr, view));
    // A new sort order counts as a layout change and sets the size back to 0, which
    // AddrEffectivePageSize treats as 1.
    EXPECT_EQ(view->pageSize, 0);
}

TEST_F(AddressOptions, TheCustomSortItemNamesItsFieldAndIsChecked) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    // The book window's menu: its third pop-up holds the six sort items.
    HMENU bar = CreateMenu();
    HMENU sorts = CreatePopupMenu();
    // Ids 3060 to 3065 stand for sort orders 0 to 5, which makes 3065 the custom one.
    for (UINT id = 3060; id <= 3065; ++id) AppendMenuA(sorts, MF_STRING, id, "sort");
    // The empty File and Edit pop-ups only take up the first two positions, so that the sort items
    // land in the third.
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "File");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "Edit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)sorts, "View");
    SetMenu(m_window.Hwnd(), bar);
    view->options.sortOrder = 5;
    view->options.customSortField = ADDR_F_ZIP;
    ASSERT_TRUE(AddrWriteViewOptions(m_window.Hwnd(), view));

    std::string label = ResourceText(1610 + 12);
    // An ampersand left in the label would mark a second access key inside the menu text.
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    char first[512], expected[512];
    // The text is built in two steps: the label goes into string 1693, and that result goes into
    // string 975 without its first character. The temporary strings live until each call returns,
    // so their c_str() pointers stay valid.
    wsprintfA(first, ResourceText(1693).c_str(), label.c_str());
    wsprintfA(expected, ResourceText(975).c_str() + 1, 12, first);
    char text[512] = "";
    GetMenuStringA(sorts, 3065, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(std::string(text).find("&Zip"), std::string::npos);
    MENUITEMINFOA info{};
    // GetMenuItemInfoA fails unless cbSize is set. The mask asks for the type as well as the
    // state, because the radio mark is a type flag and the check a state flag.
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(sorts, 3065, FALSE, &info));
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    EXPECT_FALSE(GetMenuState(sorts, 3060, MF_BYCOMMAND) & MF_CHECKED);
    // The bar is detached first so that the window isn't left with a destroyed menu. DestroyMenu
    // then takes the pop-ups with it.
    SetMenu(m_window.Hwnd(), nullptr);
    DestroyMenu(bar);
}

}  // namespace

namespace {

// The View menu the book builds holds only the sort items the section's list names; one without
// the custom sort item is no failure (the view commands write the options through here).
TEST_F(AddressOptions, ASortMenuWithoutTheCustomItemTakesNoText) {
    SectionInstance* s = AddSection("Contacts");
    AddrViewState* view = View(s);
    ASSERT_NE(view, nullptr);
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 3060, "&1 Last name"));
    EXPECT_TRUE(AddrSetCustomSortMenuText(m_window.Hwnd(), menu, view));
    // GetMenuState returns -1 for an id that isn't in the menu, so this shows that the item was
    // not added on the way.
    EXPECT_EQ(GetMenuState(menu, 3065, MF_BYCOMMAND), (UINT)-1);
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 3065, "&6 Custom"));
    EXPECT_TRUE(AddrSetCustomSortMenuText(m_window.Hwnd(), menu, view));
    char text[128] = "";
    GetMenuStringA(menu, 3065, text, sizeof text, MF_BYCOMMAND);
    // It is enough here that the text was replaced; the exact wording is checked by the test with
    // the full menu.
    EXPECT_STRNE(text, "&6 Custom");
    DestroyMenu(menu);
}

}  // namespace
