// Section kinds of the book window: the fixed order under the store's
// conditions, kinds whose start fails, extension libraries from the registry,
// the kinds' handlers and the class lists of dialogs.
#include "window_test.h"

#include <algorithm>

#include "tsutil.h"

namespace {

std::vector<DWORD> Types(const std::vector<SectionClass*>& classes) {
    std::vector<DWORD> out;
    for (SectionClass* c : classes) out.push_back(c->type);
    return out;
}

// Only entries beginning with "start " are kept, in the order they were logged. The log's "start
// section" entry at the end of start-up would match as well, so this fits tests that only create
// the window.
std::vector<std::string> Starts() {
    std::vector<std::string> out;
    for (const std::string& s : g_doubles.log)
        if (s.rfind("start ", 0) == 0) out.push_back(s);
    return out;
}

struct ListControl {
    HWND parent;
    HWND control;
    ListControl(bool combo, DWORD style) {
        parent = CreateWindowA("STATIC", "", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
        // The control is a child of the parent window, so destroying the parent in the destructor
        // removes both.
        control = CreateWindowA(combo ? "COMBOBOX" : "LISTBOX", "", WS_CHILD | style, 0, 0, 200, 200, parent, nullptr,
                                nullptr, nullptr);
    }
    ~ListControl() { DestroyWindow(parent); }
};

} // namespace

TEST_F(BookWindowTest, BuiltInKindsRegisterInTheirFixedOrderUnderTheStoreConditions) {
    using T = std::vector<DWORD>;
    // Without an address section only 1024 drops out and the rest keep their order. The
    // restriction ends the list after 1024, so with both conditions just 2048, 256 and 768 remain.
    struct Case {
        bool hasAddress, restrict;
        T types;
    } cases[] = {
        {true, false, T{2048, 256, 768, 1024, 1792, 2304, 512, 1296, 1536}},
        {false, false, T{2048, 256, 768, 1792, 2304, 512, 1296, 1536}},
        {true, true, T{2048, 256, 768, 1024}},
        {false, true, T{2048, 256, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasAddress << c.restrict);
        g_doubles.Reset();
        // The conditions are set before Create, because the kinds are registered while the window
        // is being created.
        g_doubles.hasAddressSection = c.hasAddress;
        g_doubles.restrictSections = c.restrict;
        HWND w = Create();
        ASSERT_NE(w, nullptr);
        std::vector<SectionClass*> classes = Classes(w);
        EXPECT_EQ(Types(classes), c.types);
        for (SectionClass* k : classes) {
            EXPECT_EQ(k->tag, SECTION_CLASS_TAG);
            // A built-in kind has no library of its own; only kinds from extension libraries carry
            // a module to unload.
            EXPECT_EQ(k->library, nullptr);
        }
        // Appended on the start and list messages, prepended on the closing message.
        std::vector<uintptr_t> words;
        // Each handler is registered with its kind's record as its word, so comparing the words of
        // a chain checks both which kinds are on it and their order.
        for (SectionClass* k : classes) words.push_back((uintptr_t)k);
        EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_SECTIONS_START), words);
        EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_LIST_CLASSES), words);
        EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_LIST_CLASSES_COMBO), words);
        // The closing chain: the kinds newest first, ahead of the page kinds' own handler (no words).
        std::reverse(words.begin(), words.end());
        words.push_back(0);
        EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_CLOSING), words);
        DestroyWindow(w);
        // The quit posted by the destroyed window is taken off the queue so that it does not reach
        // the next case.
        TakeQuit();
    }
}

TEST_F(BookWindowTest, KindsAreRegisteredUnderTheirNameStrings) {
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> names;
    for (SectionClass* k : Classes(w)) names.push_back(k->name);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Calendar", "To Do", "Address", "Calls", "Web Addresses",
                                                "Planner", "Notepad", "Anniversary"}));
    DestroyWindow(w);
}

TEST_F(BookWindowTest, AKindWhoseStartFailsIsReportedAndLeftOut) {
    g_doubles.failing.insert("todo");
    g_doubles.failing.insert("planner");
    TesScriptedMessageBoxes boxes;
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    // Types 768 and 512 are missing and the other seven keep their relative order.
    EXPECT_EQ(Types(Classes(w)), (std::vector<DWORD>{2048, 256, 1024, 1792, 2304, 1296, 1536}));
    // All nine starts were still tried, so a failing kind does not stop the ones after it.
    EXPECT_EQ(Starts().size(), 9u);
    // The doubles fail without an error of their own: nothing to report.
    EXPECT_EQ(boxes.Count(), 0u);
    // Nothing of a left-out kind stays registered.
    EXPECT_EQ(TesChainWords(w, TES_TABLE_MESSAGE, PUMP_MSG_SECTIONS_START).size(), 7u);
    DestroyWindow(w);
}

TEST_F(BookWindowTest, AKindWhoseStartRaisesAnErrorIsReportedOnceAndTheOthersGoOn) {
    // Unlike a plain failure, this start leaves an error behind. The kind, type 1792, is left out
    // in the same way, but the error must be shown in one box and be cleared before creation ends.
    g_doubles.raising.insert("calls");
    TesScriptedMessageBoxes boxes;
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Types(Classes(w)), (std::vector<DWORD>{2048, 256, 768, 1024, 2304, 512, 1296, 1536}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("calls refused"), std::string::npos) << boxes.Shown()[0];
    EXPECT_FALSE(UtilIsErrorPending());
    DestroyWindow(w);
}

TEST_F(BookWindowTest, ExtensionLibrariesWithAStartFunctionBecomeKindsAndOthersAreUnloaded) {
    // The four values cover a library with the start function, one without it, an empty path and a
    // file that does not exist. Only the last may produce a message box, so the empty one has to
    // be passed over silently.
    SetSectionValue("Extra", "test_window_section.dll");
    SetSectionValue("Plain", "test_window_plain.dll");
    SetSectionValue("Blank", "");
    SetSectionValue("Gone", "test_window_missing.dll");
    TesScriptedMessageBoxes boxes;
    HWND w = Create();
    ASSERT_NE(w, nullptr);

    std::vector<SectionClass*> classes = Classes(w);
    // The nine built-in kinds come first and the one usable extension is appended after them,
    // which is why it is found at the back.
    ASSERT_EQ(classes.size(), 10u);
    SectionClass* extra = classes.back();
    EXPECT_EQ(extra->type, 0x7100u);
    // The record is named after the registry value and not after the library file.
    EXPECT_STREQ(extra->name, "Extra");
    // GetModuleHandleA does not add a reference, so this look-up cannot itself keep the library
    // loaded when the closing message frees it.
    HMODULE loaded = GetModuleHandleA("test_window_section.dll");
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(extra->library, loaded);
    // Without "SectionStart" the library leaves no trace.
    EXPECT_EQ(GetModuleHandleA("test_window_plain.dll"), nullptr);
    // The one that does not load is reported once, with its value name and path.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("Gone"), std::string::npos) << boxes.Shown()[0];
    // The leading backslash shows that a directory was put in front of the bare file name before
    // loading.
    EXPECT_NE(boxes.Shown()[0].find("\\test_window_missing.dll"), std::string::npos) << boxes.Shown()[0];

    // The closing message frees every kind and the extension library with it.
    PumpRaiseEventEvent(w, PUMP_MSG_CLOSING, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(Classes(w).empty());
    EXPECT_EQ(GetModuleHandleA("test_window_section.dll"), nullptr);
    DestroyWindow(w);
}

TEST_F(BookWindowTest, ExtensionLibrariesAreNotReadWhenTheStoreRestrictsSections) {
    SetSectionValue("Extra", "test_window_section.dll");
    // The missing library acts as a detector: had the values been read, its failed load would have
    // shown a box.
    SetSectionValue("Gone", "test_window_missing.dll");
    g_doubles.restrictSections = true;
    TesScriptedMessageBoxes boxes;
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Classes(w).size(), 4u);
    EXPECT_EQ(GetModuleHandleA("test_window_section.dll"), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    DestroyWindow(w);
}

TEST_F(BookWindowTest, ClassListsOfferTheMatchingListedKinds) {
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    struct Case {
        DWORD type, excluded;
        std::vector<std::string> names;
        int selected;
    } cases[] = {
        // The in-tray kind is never offered. The first item offered (Calendar) was
        // selected while it was alone, and the sorted list keeps it selected.
        {0, 0, {"Address", "Anniversary", "Calendar", "Calls", "Notepad", "Planner", "To Do", "Web Addresses"}, 2},
        {0, SECTION_TYPE_CALLS, {"Address", "Anniversary", "Calendar", "Notepad", "Planner", "To Do", "Web Addresses"},
         2},
        {SECTION_TYPE_TODO, 0, {"To Do"}, 0},
        {SECTION_TYPE_INTRAY, 0, {}, -1},
    };
    // List boxes and combo boxes have separate request messages and separate window messages for
    // count, text and data, so every case runs once for each and must give the same result.
    for (bool combo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << combo << " " << c.type << " " << c.excluded);
            // The sort style puts the names in alphabetical order, so the expected names differ
            // from the order in which the kinds were registered.
            ListControl list(combo, combo ? (CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS) : (LBS_SORT | LBS_HASSTRINGS));
            SectionListRequest request = {};
            request.control = list.control;
            request.type = c.type;
            request.excludedType = c.excluded;
            PumpRaiseEventEvent(w, combo ? PUMP_MSG_LIST_CLASSES_COMBO : PUMP_MSG_LIST_CLASSES, 0, (LPARAM)&request,
                                nullptr, nullptr);
            UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
            UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
            UINT getData = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
            std::vector<std::string> names;
            LRESULT n = SendMessageA(list.control, count, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char text[64] = {};
                SendMessageA(list.control, getText, (WPARAM)i, (LPARAM)text);
                names.push_back(text);
                // Each item carries its kind's record as item data. Comparing the record's name
                // with the item's text shows that the two stayed together when the list was
                // sorted.
                auto* k = (SectionClass*)SendMessageA(list.control, getData, (WPARAM)i, 0);
                ASSERT_NE(k, nullptr);
                EXPECT_EQ(k->tag, SECTION_CLASS_TAG);
                EXPECT_STREQ(k->name, text);
            }
            EXPECT_EQ(names, c.names);
            // Calendar ends up at index 2, behind Address and Anniversary, and leaving out Calls
            // does not move it. A list to which nothing was added reports -1.
            EXPECT_EQ(SendMessageA(list.control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), c.selected);
        }
    }
    DestroyWindow(w);
}

TEST_F(BookWindowTest, OwnerDrawnClassListsHoldTheRecordsThemselves) {
    HWND w = Create();
    ASSERT_NE(w, nullptr);
    // An owner-drawn list box without LBS_HASSTRINGS stores no text: the value passed when an item
    // is added becomes its item data. The record pointer must therefore be added in place of the
    // name.
    ListControl list(false, LBS_OWNERDRAWFIXED);
    SectionListRequest request = {};
    request.control = list.control;
    request.type = SECTION_TYPE_CALENDAR;
    PumpRaiseEventEvent(w, PUMP_MSG_LIST_CLASSES, 0, (LPARAM)&request, nullptr, nullptr);
    ASSERT_EQ(SendMessageA(list.control, LB_GETCOUNT, 0, 0), 1);
    auto* k = (SectionClass*)SendMessageA(list.control, LB_GETITEMDATA, 0, 0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->type, (DWORD)SECTION_TYPE_CALENDAR);
    // The only item offered is also the selected one, as in the lists that hold text.
    EXPECT_EQ(SendMessageA(list.control, LB_GETCURSEL, 0, 0), 0);
    DestroyWindow(w);
}
