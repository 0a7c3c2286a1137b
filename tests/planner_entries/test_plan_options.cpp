// The Planner's options on the running program: a section without an options record, the
// options dialog written at once, a book opened read-only keeping the change in memory, the
// key dialog's cleared label and Cancel, the help topics, and the show-through answers.
#include "entries_fixture.h"

#include <string.h>

#include <string>
#include <vector>

#include "bookfile/show_thru.h"
#include "dialogs.h"
#include "start_fixture.h"
#include "sections/planner/planner_options_res.h"
#include "sections/sect_options.h"
#include "util_dialog.h"
#include "util_tabs.h"

namespace {

const DWORD kReadTags[] = {BACK_FORMAT_CURRENT, 0};

// Copies the labels into strings, so the result stays valid when the labels are replaced or freed.
// A null label becomes "(none)" and stays distinguishable from the blank " ".
std::vector<std::string> Labels(char* const labels[PLAN_KINDS]) {
    std::vector<std::string> out;
    for (int k = 0; k < PLAN_KINDS; ++k) out.push_back(labels[k] ? labels[k] : "(none)");
    return out;
}

// The section's stored options record: its view, or -1 without a record.
int StoredView(SectionInstance* section) {
    // Opens the options table anew through the section's book file, so it sees what is stored and
    // not the state in memory. A table that cannot be opened, a missing record and a missing view
    // field all give -1.
    BackTable table = BackTableOpen(section->bookFile, SECT_PLANNER_OPTIONS);
    if (table <= 0) return -1;
    // The options record is found by field 3, which holds the section's stored id; field 4 of that
    // record is the view, a 16-bit number.
    BackRecord row = BackRecFind(table, 3, section->storedId, 1);
    int view = -1;
    if (row > 0) {
        if (const void* value = BackFieldGet(row, 4, nullptr)) view = *(const int16_t*)value;
        BackRecClose(row, 0);
    }
    BackTableClose(table, 0);
    return view;
}

// A set of labels apart from the section's own, for the key dialog to change. The dialog may leave
// other pointers in the array, and the destructor frees whatever is there with LocalFree, so the
// copies have to come from LocalAlloc.
struct LabelCopy {
    char* labels[PLAN_KINDS] = {};
    explicit LabelCopy(char* const from[PLAN_KINDS]) {
        for (int k = 0; k < PLAN_KINDS; ++k) {
            // A null label is copied as a single blank, the form that a kind without a label has
            // elsewhere.
            const char* text = from[k] ? from[k] : " ";
            labels[k] = (char*)LocalAlloc(LMEM_FIXED, strlen(text) + 1);
            strcpy(labels[k], text);
        }
    }
    ~LabelCopy() {
        for (char* label : labels)
            if (label) LocalFree(label);
    }
};

}  // namespace

TEST_F(PlanEntries, ASectionWithoutAnOptionsRecordTakesTheDefaults) {
    ASSERT_EQ(StoredView(m_planner), -1) << "a new book's Planner has no options record";
    // Values that differ from the defaults are put in first, so the checks show that reading sets
    // them and does not just leave them alone.
    m_state->view = PLAN_VIEW_QUARTER;
    m_state->dayStartHour = 3;
    ASSERT_TRUE(PlanReadOptions(m_planner)) << UtilGetErrorCode();
    EXPECT_EQ(m_state->view, PLAN_VIEW_YEAR);
    EXPECT_EQ(m_state->dayStartHour, 8);
    EXPECT_EQ(m_state->dayEndHour, 18);
    EXPECT_EQ(m_state->dayStartMinutes, 0);
    EXPECT_EQ(m_state->dayEndMinutes, 0);
    EXPECT_TRUE(m_state->preferences & PLAN_PREF_KEY_BOX);
    // The kinds 0 to 13 take the string resources 3606 to 3619 in order; the last kind, 14, has no
    // text and is a blank.
    for (int k = 0; k < PLAN_KINDS - 1; ++k) EXPECT_EQ(std::string(m_state->keys.labels[k]), TesResourceText(3606 + k)) << k;
    EXPECT_STREQ(m_state->keys.labels[PLAN_KINDS - 1], " ");
}

TEST_F(PlanEntries, AStoredLabelListEndsAtItsFirstEmptyLabel) {
    // Labels are separated by zeros and an empty one ends the list, so "Blue" is not taken. The 13
    // kinds after "Green" are set to a blank, not to null.
    static const char list[] = "Red\0Green\0\0Blue\0";
    ASSERT_TRUE(PlanSetKeyLabelList(m_state, list));
    EXPECT_EQ(Labels(m_state->keys.labels),
              (std::vector<std::string>{"Red", "Green", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}));
    // Written and read back, the labels come back as they were.
    m_state->view = PLAN_VIEW_QUARTER;
    m_state->dayEndHour = 17;
    ASSERT_TRUE(PlanWriteOptions(m_planner)) << UtilGetErrorCode();
    EXPECT_EQ(StoredView(m_planner), PLAN_VIEW_QUARTER);
    // The view, the hour and the labels in memory are changed before reading, so the checks after
    // it can be met only from the stored record.
    m_state->view = PLAN_VIEW_YEAR;
    m_state->dayEndHour = 1;
    ASSERT_TRUE(PlanSetKeyLabelList(m_state, nullptr));
    ASSERT_TRUE(PlanReadOptions(m_planner)) << UtilGetErrorCode();
    EXPECT_EQ(m_state->view, PLAN_VIEW_QUARTER);
    EXPECT_EQ(m_state->dayEndHour, 17);
    EXPECT_EQ(std::string(m_state->keys.labels[1]), "Green");
    EXPECT_STREQ(m_state->keys.labels[2], " ");
}

TEST_F(PlanEntries, TheOptionsDialogWritesTheViewAtOnceAndAnswersItsHelp) {
    m_state->view = PLAN_VIEW_YEAR;
    TesScriptedDialogs dialogs;
    LRESULT topic = 0;
    std::string title;
    // The function runs while the dialog is open, and the dialog is then closed with OK. Title and
    // help topic are copied out here because the window is gone once the call returns.
    dialogs.Answer(IDOK, [&](HWND d) {
        topic = SendMessageA(d, UtilGetHelpMessage(), 0, 0);
        char text[256] = "";
        GetWindowTextA(d, text, sizeof text);
        title = text;
        // Entry 0 of the view list is the quarter view, as the check after the dialog shows; the
        // section started in the year view, so this is a real change.
        SendDlgItemMessageA(d, IDC_PLOPT_VIEW, CB_SETCURSEL, 0, 0);
        CheckDlgButton(d, IDC_PLOPT_TURN, BST_CHECKED);
        CheckDlgButton(d, IDC_PLOPT_KEY_BOX, BST_UNCHECKED);
    });
    PumpMsg out{};
    EXPECT_EQ(Call(PlanOnOpenOptions, PUMP_MSG_SECTION_OPTIONS, m_planner, 0, &out), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(topic, HELP_ID_PLOPT);
    EXPECT_NE(title.find(BackFieldGetText(m_planner->sectionRecord, 3, 0)), std::string::npos) << title;
    EXPECT_EQ(m_state->view, PLAN_VIEW_QUARTER);
    // Compared as a whole: turning to the saved page was switched on, the key box off, and the
    // spread bit, which this dialog run does not touch, is still set.
    EXPECT_EQ(m_state->preferences, PLAN_PREF_TURN_TO_SAVED | PLAN_PREF_SPREAD);
    EXPECT_EQ(StoredView(m_planner), PLAN_VIEW_QUARTER) << "written on OK";
}

TEST_F(PlanEntries, OnABookOpenedReadOnlyTheOptionsChangeInMemoryOnly) {
    // Stores the year view first. With a record present, an unwanted write of the quarter view
    // would be seen as a changed value.
    m_state->view = PLAN_VIEW_YEAR;
    ASSERT_TRUE(PlanWriteOptions(m_planner));
    ASSERT_EQ(StoredView(m_planner), PLAN_VIEW_YEAR);
    // The same book opened a second time, so a handle with less access exists beside the section's
    // own.
    BackFile readOnly = BackFileOpenConvert(nullptr, 0, &m_app->BookFileName, kReadTags, 0, nullptr, 5, 1, nullptr);
    ASSERT_GT(readOnly, 0);
    const char* tableName = BackFieldGetText(m_planner->sectionRecord, SECTIONS_FIELD_TABLE_NAME, 0);
    ASSERT_TRUE(tableName);
    BackTable readTable = BackTableOpen(readOnly, tableName);
    ASSERT_GT(readTable, 0);
    // Makes sure the table really was opened with low access; otherwise the test would go through
    // the ordinary writing path.
    ASSERT_LE(BackTableGetAccess(readTable), 2);
    // The section as a reader holds it.
    const BackFile ownFile = m_planner->bookFile;
    const BackTable ownTable = m_planner->sectionTable;
    // Both handles are exchanged together, so the options code finds a book file and a table that
    // belong to each other.
    m_planner->bookFile = readOnly;
    m_planner->sectionTable = readTable;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [](HWND d) { SendDlgItemMessageA(d, IDC_PLOPT_VIEW, CB_SETCURSEL, 0, 0); });
    const int answer = Call(PlanOnOpenOptions, PUMP_MSG_SECTION_OPTIONS, m_planner);
    // Messages posted by the handler are worked off while the section still has the read-only
    // handles, so late work cannot reach the writable ones.
    PumpPendingMessages();
    // The handles go back before any check, because StoredView reads through the section's book
    // file and the fixture goes on using the section.
    m_planner->bookFile = ownFile;
    m_planner->sectionTable = ownTable;
    EXPECT_EQ(answer, PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(m_state->view, PLAN_VIEW_QUARTER) << "the view changed in memory";
    EXPECT_EQ(StoredView(m_planner), PLAN_VIEW_YEAR) << "and nothing was written";
    // The table is closed before the file it belongs to.
    BackTableClose(readTable, 0);
    BackFileClose(readOnly);
}

TEST_F(PlanEntries, AClearedKeyLabelIsStoredAsABlankAndCancelKeepsTheLabels) {
    LabelCopy copy(m_state->keys.labels);
    const std::vector<std::string> before = Labels(copy.labels);
    LRESULT topic = 0;
    {
        TesScriptedDialogs dialogs;
        // The label fields have consecutive ids, so IDC_PLKEY_FIRST + 3 is the field of kind 3.
        dialogs.Answer(IDCANCEL, [](HWND d) { SetDlgItemTextA(d, IDC_PLKEY_FIRST + 3, "Dropped"); });
        // The call returns TRUE after Cancel as well: the value tells that the dialog ran, not
        // that the labels changed.
        EXPECT_TRUE(PlanRunKeyDialog(m_window, m_planner, copy.labels, FALSE)) << UtilGetErrorCode();
    }
    EXPECT_EQ(Labels(copy.labels), before) << "Cancel leaves the labels";
    {
        // A block of its own ends the first script before the second begins.
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            topic = SendMessageA(d, UtilGetHelpMessage(), 0, 0);
            SetDlgItemTextA(d, IDC_PLKEY_FIRST + 3, "");
            SetDlgItemTextA(d, IDC_PLKEY_FIRST + 4, "Away");
        });
        EXPECT_TRUE(PlanRunKeyDialog(m_window, m_planner, copy.labels, FALSE)) << UtilGetErrorCode();
    }
    EXPECT_EQ(topic, HELP_ID_PLKEY);
    // Only kinds 3 and 4 may differ. The emptied field comes back as " " and not as an empty
    // string, which would end a stored label list early.
    std::vector<std::string> after = before;
    after[3] = " ";
    after[4] = "Away";
    EXPECT_EQ(Labels(copy.labels), after);
    EXPECT_EQ(StoredView(m_planner), -1) << "without the write flag nothing is stored";

    // With the write flag the section's own labels go to the options and the key record.
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, IDC_PLKEY_FIRST, "Fair"); });
        EXPECT_TRUE(PlanRunKeyDialog(m_window, m_planner, m_state->keys.labels, TRUE)) << UtilGetErrorCode();
    }
    EXPECT_STREQ(m_state->keys.labels[0], "Fair");
    // The options record did not exist before this call, so a value other than -1 means the dialog
    // created it.
    EXPECT_NE(StoredView(m_planner), -1);
    // The labels read from the key record are held by this set and must be released with
    // PlanFreeKeyLabels.
    PlanKeyLabelSet loaded{};
    ASSERT_TRUE(PlanLoadKeyLabels(m_planner, &loaded));
    ASSERT_TRUE(loaded.labels[0]);
    EXPECT_STREQ(loaded.labels[0], "Fair") << "the key record holds the new label";
    PlanFreeKeyLabels(&loaded);
}

TEST_F(PlanEntries, ThePlannerShowsThroughIntoACalendarAndOpensItsOwnShowThroughOptions) {
    HWND list = CreateWindowA("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, m_window, nullptr, nullptr, nullptr);
    // Created disabled, so the handler enabling it can be told from the button never having been
    // touched.
    HWND button = CreateWindowA("BUTTON", "", WS_CHILD | WS_DISABLED, 0, 0, 10, 10, m_window, nullptr, nullptr, nullptr);
    // The number is the type of the section that asks, 256 for a Calendar and 512 for a Planner.
    // For 256 the Planner adds itself to the list and leaves the button alone; for 512 it adds
    // nothing and enables the button.
    ShowThruListRequest calendar{list, 256, button};
    EXPECT_EQ(Call(PlanOnShowThruList, PUMP_MSG_LIST_SHOW_THRU, &calendar), PUMP_CONTINUE);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(button));
    ShowThruListRequest planner{list, 512, button};
    EXPECT_EQ(Call(PlanOnShowThruList, PUMP_MSG_LIST_SHOW_THRU, &planner), PUMP_CONTINUE);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1) << "a Planner is no source of a Planner";
    EXPECT_TRUE(IsWindowEnabled(button));

    std::string title;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        char text[256] = "";
        GetWindowTextA(d, text, sizeof text);
        title = text;
    });
    // Asks for the options of this Planner as the showing section. Its title is expected to
    // contain the text of field 3 of the section's record.
    ShowThruOptionsRequest options{m_window, 512, m_planner};
    EXPECT_EQ(Call(PlanOnShowThruOptions, PUMP_MSG_SHOW_THRU_OPTIONS, &options), PUMP_HANDLED) << "cancelled: 2";
    EXPECT_NE(title.find(BackFieldGetText(m_planner->sectionRecord, 3, 0)), std::string::npos) << title;
    DestroyWindow(list);
    DestroyWindow(button);
}

TEST_F(PlanEntries, TheKeyDialogOpenedFromTheOptionsChangesTheOptionsLabelsOnlyOnOk) {
    // Cancel is tried first, so that "Renamed" can only come from the second round. A null
    // expected text means the label must stay as it was before the round.
    struct Row {
        int keyButton;
        const char* expected;
    } rows[] = {{IDCANCEL, nullptr}, {IDOK, "Renamed"}};
    for (const Row& row : rows) {
        // Kept as a string of its own, since the pointer in the label array may be replaced when
        // the dialog is answered.
        const std::string before = m_state->keys.labels[2];
        TesScriptedDialogs dialogs;
        // Answers are used in the order the dialogs open. The function for the options dialog
        // clicks its key button, the key dialog opens inside that click and takes the second
        // answer, and then the options dialog is closed with OK in both rounds.
        dialogs.Answer(IDOK, [](HWND d) { TesClick(d, IDC_PLOPT_KEY); });
        dialogs.Answer(row.keyButton, [](HWND d) { SetDlgItemTextA(d, IDC_PLKEY_FIRST + 2, "Renamed"); });
        EXPECT_EQ(Call(PlanOnOpenOptions, PUMP_MSG_SECTION_OPTIONS, m_planner), PUMP_HANDLED) << UtilGetErrorCode();
        PumpPendingMessages();
        EXPECT_EQ(dialogs.Count(), 2u) << "the options and the key dialog";
        EXPECT_EQ(std::string(m_state->keys.labels[2]), row.expected ? row.expected : before);
    }
}

TEST_F(PlanEntries, TheShowThroughColourChosenIsWrittenOnOk) {
    // Stays 0 if the picker refuses every colour. The colours tried are all different from 0, so 0
    // is free to mean that none was taken.
    COLORREF chosen = 0;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDOK, [&](HWND d) {
        // The first colour the picker offers other than the current one.
        for (COLORREF colour : {0x020000FFu, 0x02FF0000u, 0x0200FF00u, 0x02808080u, 0x02C0C0C0u})
            if (colour != m_state->showThruColour &&
                SendDlgItemMessageA(d, IDC_PLSHOW_COLOUR, UTIL_CPM_SETCOLOR, 0, (LPARAM)colour) >= 0) {
                // Reached only when the picker's answer was not negative, which is how it accepts
                // a colour. The high byte 0x02 is the one PALETTERGB sets; below it the bytes are
                // blue, green, red.
                chosen = colour;
                break;
            }
    });
    ShowThruOptionsRequest options{m_window, 512, m_planner};
    EXPECT_EQ(Call(PlanOnShowThruOptions, PUMP_MSG_SHOW_THRU_OPTIONS, &options), PUMP_CONTINUE) << "OK: 1";
    ASSERT_NE(chosen, 0u) << "the picker offers one of the colours";
    EXPECT_EQ(m_state->showThruColour, chosen);
    // Cleared in memory, so the colour found after reading must come from the record.
    m_state->showThruColour = 0;
    ASSERT_TRUE(PlanReadOptions(m_planner));
    EXPECT_EQ(m_state->showThruColour, chosen) << "written to the options record";
}
