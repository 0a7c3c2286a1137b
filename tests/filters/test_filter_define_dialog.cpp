// The filter definition dialog run for real over a book window on a real book: what it
// refuses at OK, what it offers for a section and a field, what it stores (Address label
// fields with their positions) and how a stored filter comes back into its grid and applies.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/filters.h"
#include "bookfile/filters_res.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "filter_book.h"
#include "import_book.h"
#include "message_boxes.h"
#include "tsutil.h"
#include "util_controls.h"

namespace filter_define_tests {

const int kColumns = 5;

HWND Grid(HWND dialog) { return GetDlgItem(dialog, IDC_FILTER_GRID); }

// Shown by its own style: the dialog itself shows only once its loop idles.
bool Shown(HWND window) { return window && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

void SetCell(HWND dialog, int line, int column, const std::string& text) {
    SendMessageA(Grid(dialog), UTIL_GRID_SET_CELL, line * kColumns + column, (LPARAM)text.c_str());
}

std::string Cell(HWND dialog, int line, int column) {
    char text[128] = "";
    SendMessageA(Grid(dialog), UTIL_GRID_GET_CELL, line * kColumns + column, (LPARAM)text);
    return text;
}

// The texts of a column's choice list.
std::vector<std::string> Choices(HWND dialog, int column) {
    HWND choice = (HWND)SendMessageA(Grid(dialog), UTIL_GRID_CHOICE, column, 0);
    HWND list = choice ? (HWND)SendMessageA(choice, UTIL_GRID_CHOICE_LIST, 0, 0) : nullptr;
    std::vector<std::string> items;
    for (LRESULT i = 0, n = list ? SendMessageA(list, LB_GETCOUNT, 0, 0) : 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

std::vector<std::string> TextItems(BackRecord record, int field) {
    std::vector<std::string> items;
    const char* p = (const char*)BackFieldGet(record, field, nullptr);
    int size = p ? BackFieldGetSize(record, field) : 0;
    for (int at = 0; at < size;) {
        std::string item(p + at, strnlen(p + at, size - at));
        items.push_back(item);
        at += (int)item.size() + 1;
    }
    while (!items.empty() && items.back().empty()) items.pop_back();
    return items;
}

// A condition line as the user types it into the grid.
struct Line {
    std::string section, field, test, value, op;
};

class FilterDefine : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Opened());
        ASSERT_TRUE(UtilControlsInit());  // the program registers the grid's class at start
        ASSERT_TRUE(FilterListSections(book.Hwnd(), book.Data()));
    }
    std::string SectionName(DWORD kind) {
        SectionInstance* head = FilterHeadOf(book.Data(), kind);
        const char* name = head ? (const char*)BackFieldGet(head->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                                : nullptr;
        return name ? name : "";
    }
    // The name of the first named, shown field of the section's table of the store type.
    std::pair<int, std::string> FieldOfType(DWORD kind, int type, const std::string& skipped = "") {
        SectionInstance* tables = FilterTablesOf(book.Data(), kind);
        for (int id = 3; tables && id < 120; ++id) {
            char name[256] = "";
            if (!BackFieldGetName(tables->sectionTable, id, name, sizeof name)) break;
            if (*name && skipped != name && !BackFieldIsHidden(tables->sectionTable, id) &&
                (int)(BackFieldGetType(tables->sectionTable, id) & 0xff) == type)
                return {id, name};
        }
        return {0, ""};
    }
    static void Type(HWND dialog, const std::string& name, const std::vector<Line>& lines) {
        SetDlgItemTextA(dialog, IDC_FILTER_NAME, name.c_str());
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const std::string* cells[] = {&l.section, &l.field, &l.test, &l.value, &l.op};
            for (int c = 0; c < kColumns; ++c) SetCell(dialog, (int)i, c, *cells[c]);
        }
    }
    // Runs the dialog with a step that ends with the button given; the dialog's answer.
    int Run(const char* name, int mode, int button, TesScriptedDialogs::Step step) {
        TesScriptedDialogs dialogs;
        dialogs.Answer(button, std::move(step));
        lstrcpynA(m_name, name, sizeof m_name);
        return FilterDefineDialog(book.Hwnd(), m_name, mode);
    }
    ImportBook book;
    char m_name[FILTER_NAME_BUFFER] = "";
};

TEST_F(FilterDefine, OkRefusesWhatIsIncompleteAndShowsTheCellToMend) {
    std::string calendar = SectionName(256);
    ASSERT_FALSE(calendar.empty());
    std::string any = TesString(IDS_FILTER_ANY_FIELD);
    std::string contains = TesString(26040), andText = TesString(26020);
    struct Case {
        const char* what;
        std::vector<Line> lines;
        UINT message;
        int line, column;
    };
    const Case cases[] = {
        {"an empty grid", {}, 24050, 0, 0},
        {"a trailing connective", {{calendar, any, contains, "x", andText}}, 24054, 0, 4},
        {"no section", {{"", any, contains, "x", ""}}, 24050, 0, 0},
        {"a section the book lacks", {{"Nowhere", any, contains, "x", ""}}, 24050, 0, 0},
        {"a field the section lacks", {{calendar, "Nothing", contains, "x", ""}}, 24051, 0, 1},
        {"a test the field lacks", {{calendar, any, TesString(26054), "x", ""}}, 24052, 0, 2},
        {"a wrong connective", {{calendar, any, contains, "x", "Maybe"}, {calendar, any, contains, "y", ""}}, 24054, 0, 4},
        {"an empty line between", {{calendar, any, contains, "x", andText}, {}, {calendar, any, contains, "y", ""}},
         24050, 1, 0},
    };
    for (const Case& c : cases) {
        TesScriptedMessageBoxes boxes;
        int line = -1;
        bool choiceShown = false, valueShown = false;
        int answer = Run("", FILTER_DEFINE_NEW, IDCANCEL, [&](HWND dialog) {
            Type(dialog, "Refused", c.lines);
            Click(dialog, IDOK);
            line = (int)SendMessageA(Grid(dialog), UTIL_GRID_CURRENT_LINE, 0, 0);
            HWND choice = (HWND)SendMessageA(Grid(dialog), UTIL_GRID_CHOICE, c.column, 0);
            choiceShown = Shown(choice);
            valueShown = Shown(GetDlgItem(Grid(dialog), 3));
        });
        EXPECT_EQ(answer, 2) << c.what;
        ASSERT_EQ(boxes.Count(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0], TesString(c.message)) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_TRUE(choiceShown) << c.what << ": the cell to mend is current";
        EXPECT_FALSE(valueShown) << c.what;
        BackRecord stored = FilterFind(book.Data(), "Refused");
        EXPECT_EQ(stored, 0) << c.what << ": nothing stored";
        if (stored) BackRecClose(stored, 0);
    }
}

TEST_F(FilterDefine, AMissingConnectiveBetweenLinesBecomesOrAndLaterLinesAreIgnored) {
    std::string calendar = SectionName(256), todo = SectionName(768);
    std::string any = TesString(IDS_FILTER_ANY_FIELD), contains = TesString(26040);
    TesScriptedMessageBoxes boxes;
    int answer = Run("", FILTER_DEFINE_NEW, IDOK, [&](HWND dialog) {
        Type(dialog, "Two lines", {{calendar, any, contains, "a", ""}, {todo, any, contains, "b", ""}});
        CheckDlgButton(dialog, IDC_FILTER_SHOW, BST_CHECKED);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_STREQ(m_name, "Two lines") << "the caller learns the stored name";
    BackRecord r = FilterFind(book.Data(), "Two lines");
    ASSERT_NE(r, 0);
    EXPECT_EQ(*(const int16_t*)BackFieldGet(r, FILTER_FIELD_NUM_LINES, nullptr), 2);
    EXPECT_EQ(TextItems(r, FILTER_FIELD_OP), (std::vector<std::string>{TesString(26021)}));
    EXPECT_EQ(TextItems(r, FILTER_FIELD_FIELD), (std::vector<std::string>{"4294967295", "4294967295"}));
    EXPECT_EQ(TextItems(r, FILTER_FIELD_VALUE), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TextItems(r, FILTER_FIELD_TEST), (std::vector<std::string>{contains, contains}));
    EXPECT_TRUE(*(const BOOL*)BackFieldGet(r, FILTER_FIELD_SHOW, nullptr));
    ASSERT_EQ(BackFieldGetSize(r, FILTER_FIELD_SECTION), 16);
    const BYTE* ids = (const BYTE*)BackFieldGet(r, FILTER_FIELD_SECTION, nullptr);
    EXPECT_EQ(BackIdCompare(ids, FilterHeadOf(book.Data(), 256)->storedId), 0);
    EXPECT_EQ(BackIdCompare(ids + 8, FilterHeadOf(book.Data(), 768)->storedId), 0);
    BackRecClose(r, 0);
}

TEST_F(FilterDefine, ANameAnotherFilterHoldsIsRefusedInEveryMode) {
    std::string calendar = SectionName(256);
    ASSERT_TRUE(FilterWrite(book.Data(), "Alpha", true, {{256, -1, 26040, "a"}}));
    ASSERT_TRUE(FilterWrite(book.Data(), "Beta", true, {{256, -1, 26040, "b"}}));
    struct Case {
        const char* what;
        const char* start;
        int mode;
        const char* typed;
        bool refused;
    };
    const Case cases[] = {
        {"new under a stored name", "", FILTER_DEFINE_NEW, "alpha", true},
        {"a copy under its source's name", "Alpha", FILTER_DEFINE_COPY, "Alpha", true},
        {"an edit renamed onto another filter", "Alpha", FILTER_DEFINE_EDIT, "BETA", true},
        {"an edit keeping its own name", "Alpha", FILTER_DEFINE_EDIT, "Alpha", false},
        {"an edit to a new name", "Alpha", FILTER_DEFINE_EDIT, "Gamma", false},
    };
    for (const Case& c : cases) {
        TesScriptedMessageBoxes boxes;
        std::string selected;
        // A refused OK leaves the dialog open, to be cancelled; an accepted one ends it.
        int answer = Run(c.start, c.mode, c.refused ? IDCANCEL : IDOK, [&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_FILTER_NAME, c.typed);
            if (c.mode == FILTER_DEFINE_NEW) SetCell(dialog, 0, 0, calendar), SetCell(dialog, 0, 1, TesString(26110)),
                                             SetCell(dialog, 0, 2, TesString(26040));
            if (!c.refused) return;
            Click(dialog, IDOK);
            DWORD from = 0, to = 0;
            SendDlgItemMessageA(dialog, IDC_FILTER_NAME, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
            char text[64] = "";
            GetDlgItemTextA(dialog, IDC_FILTER_NAME, text, sizeof text);
            selected = std::string(text).substr(from, to - from);
        });
        if (c.refused) {
            EXPECT_EQ(answer, 2) << c.what;
            ASSERT_EQ(boxes.Count(), 1u) << c.what;
            EXPECT_NE(boxes.Shown()[0].find(c.typed), std::string::npos) << c.what << ": " << boxes.Shown()[0];
            EXPECT_EQ(selected, c.typed) << c.what << ": the name is selected to mend";
        } else {
            EXPECT_EQ(answer, 1) << c.what;
            EXPECT_EQ(boxes.Count(), 0u) << c.what;
        }
    }
    // The last edit renamed Alpha: Beta is untouched and there is one filter of each name.
    BackRecord beta = FilterFind(book.Data(), "Beta"), gamma = FilterFind(book.Data(), "Gamma"),
               alpha = FilterFind(book.Data(), "Alpha");
    EXPECT_NE(beta, 0);
    EXPECT_NE(gamma, 0);
    EXPECT_EQ(alpha, 0);
    for (BackRecord r : {alpha, beta, gamma})
        if (r) BackRecClose(r, 0);
}

TEST_F(FilterDefine, EachFieldOffersTheTestsOfItsTypeAndADateFieldADateEditor) {
    std::string calendar = SectionName(256);
    std::string categories = TesString(IDS_FILTER_CATEGORIES);
    auto [dateId, dateName] = FieldOfType(256, BACK_KIND_DATE);
    auto [textId, textName] = FieldOfType(256, BACK_KIND_TEXT, categories);
    ASSERT_NE(dateId, 0);
    ASSERT_NE(textId, 0);
    struct Case {
        std::string field;
        UINT first, last;
        const char* editor;
    };
    const Case cases[] = {
        {dateName, 26054, 26059, UTIL_CLASS_DATE_EDIT},
        {textName, 26040, 26047, "Edit"},
        {categories, 26064, 26066, "Edit"},
        {TesString(IDS_FILTER_ANY_FIELD), 26040, 26047, "Edit"},
        {"Not a field", 0, 0, "Edit"},
    };
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> tests;
    std::vector<std::string> editors;
    Run("", FILTER_DEFINE_NEW, IDCANCEL, [&](HWND dialog) {
        SetCell(dialog, 0, 0, calendar);
        SendMessageA(Grid(dialog), UTIL_GRID_SELECT, 1, 0);  // the field list follows the section
        fields = Choices(dialog, 1);
        for (const Case& c : cases) {
            SetCell(dialog, 0, 1, c.field);
            SendMessageA(Grid(dialog), UTIL_GRID_SELECT, 2, 0);  // the test list follows the field
            tests.push_back(Choices(dialog, 2));
            char cls[32] = "";
            GetClassNameA(GetDlgItem(Grid(dialog), 3), cls, sizeof cls);
            editors.push_back(cls);
            SendMessageA(Grid(dialog), UTIL_GRID_SELECT, 1, 0);
        }
    });
    ASSERT_EQ(tests.size(), std::size(cases));
    for (size_t i = 0; i < tests.size(); ++i) {
        std::vector<std::string> expected;
        for (UINT id = cases[i].first; id && id <= cases[i].last; ++id) expected.push_back(TesString(id));
        EXPECT_EQ(tests[i], expected) << cases[i].field;
        // A field not in the list leaves the editor as the last field made it.
        if (cases[i].first) {
            EXPECT_EQ(editors[i], cases[i].editor) << cases[i].field;
        }
    }
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.back(), TesString(IDS_FILTER_ANY_FIELD)) << "any field comes last";
    EXPECT_NE(std::find(fields.begin(), fields.end(), dateName), fields.end());
    EXPECT_NE(std::find(fields.begin(), fields.end(), categories), fields.end());
}

TEST_F(FilterDefine, AnAddressLabelFieldStoresItsIdAndItsPositionAtItsLine) {
    std::string calendar = SectionName(256), address = SectionName(1024);
    std::string businessCity = TesString(IDS_FILTER_BUSINESS) + " City";
    std::string homeCity = TesString(IDS_FILTER_HOME) + " Home city";
    std::vector<std::string> offered;
    int answer = Run("", FILTER_DEFINE_NEW, IDOK, [&](HWND dialog) {
        Type(dialog, "Cities", {{calendar, TesString(26110), TesString(26040), "x", TesString(26020)},
                                {address, businessCity, TesString(26040), "Oslo", TesString(26021)},
                                {address, homeCity, TesString(26040), "Bergen", ""}});
        SendMessageA(Grid(dialog), UTIL_GRID_SELECT, 1 * kColumns + 1, 0);
        offered = Choices(dialog, 1);
    });
    ASSERT_EQ(answer, 1);
    ASSERT_EQ(offered.size(), 32u) << "the 31 Address rows and any field";
    EXPECT_EQ(offered[21], businessCity);
    EXPECT_EQ(offered[6], homeCity);
    BackRecord r = FilterFind(book.Data(), "Cities");
    ASSERT_NE(r, 0);
    EXPECT_EQ(TextItems(r, FILTER_FIELD_FIELD), (std::vector<std::string>{"4294967295", "29", "29"}));
    ASSERT_EQ(BackFieldGetSize(r, FILTER_FIELD_LABEL_POS), 40);
    const WORD* positions = (const WORD*)BackFieldGet(r, FILTER_FIELD_LABEL_POS, nullptr);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], 1) << "business";
    EXPECT_EQ(positions[2], 2) << "home";
    // The apply reads the positions by line just as they were written.
    FilterConditions built;
    ASSERT_EQ(FilterBuildConditions(book.Hwnd(), r, &built), 1);
    ASSERT_EQ(built.conditions.size(), 3u);
    EXPECT_EQ(built.conditions[0].labelPosition, 0);
    EXPECT_EQ(built.conditions[1].labelPosition, 1);
    EXPECT_EQ(built.conditions[2].labelPosition, 2);
    EXPECT_EQ(built.conditions[1].field, 29);
    BackRecClose(r, 0);
}

TEST_F(FilterDefine, ASavedFilterReopensWithTheSameCellsAndApplies) {
    std::string calendar = SectionName(256), address = SectionName(1024);
    std::string businessCity = TesString(IDS_FILTER_BUSINESS) + " City";
    auto [dateId, dateName] = FieldOfType(256, BACK_KIND_DATE);
    const std::vector<Line> lines = {
        {address, businessCity, TesString(26040), "Oslo", TesString(26021)},
        {calendar, dateName, TesString(26056), "2030-01-01", TesString(26020)},
        {address, TesString(26110), TesString(26042), "", ""},
    };
    ASSERT_EQ(Run("", FILTER_DEFINE_NEW, IDOK, [&](HWND dialog) { Type(dialog, "Round trip", lines); }), 1);
    for (int mode : {FILTER_DEFINE_EDIT, FILTER_DEFINE_COPY}) {
        std::vector<Line> shown;
        std::string title, name;
        Run("Round trip", mode, IDCANCEL, [&](HWND dialog) {
            char text[128] = "";
            GetWindowTextA(dialog, text, sizeof text);
            title = text;
            GetDlgItemTextA(dialog, IDC_FILTER_NAME, text, sizeof text);
            name = text;
            for (int i = 0; i < 4; ++i)
                shown.push_back({Cell(dialog, i, 0), Cell(dialog, i, 1), Cell(dialog, i, 2), Cell(dialog, i, 3),
                                 Cell(dialog, i, 4)});
        });
        EXPECT_EQ(title, TesString(mode == FILTER_DEFINE_EDIT ? 26000 : 26001));
        EXPECT_EQ(name, "Round trip");
        ASSERT_EQ(shown.size(), 4u);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string expected[] = {lines[i].section, lines[i].field, lines[i].test, lines[i].value, lines[i].op};
            const std::string got[] = {shown[i].section, shown[i].field, shown[i].test, shown[i].value, shown[i].op};
            for (int c = 0; c < kColumns; ++c) EXPECT_EQ(got[c], expected[c]) << "mode " << mode << " line " << i << " column " << c;
        }
        EXPECT_EQ(shown[3].section + shown[3].field + shown[3].test, "") << "past the stored lines";
    }
    // Cancel of an edit or a copy stores nothing: one filter still.
    int count = 0;
    for (BackRecord r = BackRecOpenAt(book.Data()->FilterTable, FILTER_FIELD_NAME, BACK_POS_FIRST); r > 0;
         r = BackRecOpenAt(book.Data()->FilterTable, FILTER_FIELD_NAME, BACK_POS_NEXT), ++count)
        BackRecClose(r, 0);
    EXPECT_EQ(count, 1);

    BackRecord r = FilterFind(book.Data(), "Round trip");
    ASSERT_NE(r, 0);
    TesScriptedMessageBoxes boxes;
    EXPECT_EQ(FilterApplyRecord(book.Hwnd(), r), 1);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(BackTableIsFiltered(FilterTablesOf(book.Data(), 1024)->sectionTable));
    EXPECT_TRUE(BackTableIsFiltered(FilterTablesOf(book.Data(), 256)->sectionTable));
    BackRecClose(r, 0);
}

TEST_F(FilterDefine, OkWaitsForANameAndHelpNamesTheTopicOfTheMode) {
    const std::pair<int, UINT> modes[] = {{FILTER_DEFINE_NEW, 870}, {FILTER_DEFINE_EDIT, 1020}, {FILTER_DEFINE_COPY, 1030}};
    ASSERT_TRUE(FilterWrite(book.Data(), "Helped", true, {{256, -1, 26040, "a"}}));
    for (auto [mode, topic] : modes) {
        bool okAtStart = true, okNamed = false, okCleared = true;
        LRESULT answered = 0;
        Run(mode == FILTER_DEFINE_NEW ? "" : "Helped", mode, IDCANCEL, [&](HWND dialog) {
            okAtStart = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SetDlgItemTextA(dialog, IDC_FILTER_NAME, "Named");
            okNamed = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SetDlgItemTextA(dialog, IDC_FILTER_NAME, "");
            okCleared = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            UtilHelpRequest help = {};
            answered = SendMessageA(dialog, UtilGetHelpMessage(), 0, (LPARAM)&help);
        });
        EXPECT_EQ(okAtStart, mode != FILTER_DEFINE_NEW) << mode;
        EXPECT_TRUE(okNamed) << mode;
        EXPECT_FALSE(okCleared) << mode;
        EXPECT_EQ(answered, (LRESULT)topic) << mode;
    }
}

TEST_F(FilterDefine, AnInsertThatWouldPushTheLastLineOffIsReportedAndTheDialogGoesOn) {
    std::string calendar = SectionName(256);
    TesScriptedMessageBoxes boxes;
    std::string lastValue, firstSection;
    int answer = Run("", FILTER_DEFINE_NEW, IDCANCEL, [&](HWND dialog) {
        SetCell(dialog, 0, 0, calendar);
        SetCell(dialog, FILTER_MAX_LINES - 1, 3, "last");
        Click(dialog, IDC_FILTER_INSERT_LINE);
        lastValue = Cell(dialog, FILTER_MAX_LINES - 1, 3);
        firstSection = Cell(dialog, 0, 0);
        Click(dialog, IDC_FILTER_DELETE_LINE);  // the current line (the first) goes
    });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(boxes.Count(), 1u) << "the grid's error is reported against the dialog";
    EXPECT_EQ(lastValue, "last");
    EXPECT_EQ(firstSection, calendar);
    EXPECT_FALSE(UtilIsErrorPending()) << "reported and cleared";
}

}  // namespace filter_define_tests
