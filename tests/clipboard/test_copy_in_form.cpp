// Copy Special in the running program with the real clipboard: the dialog lists the Calendar's
// own copy forms and previews the entry in the chosen one; OK copies the selection
// with that form (the fourth a vCalendar, the fifth an iCalendar 2.0 object), Cancel leaves the
// clipboard alone.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bookfile/bookfile_res.h"
#include "framework/section_instance.h"
#include "bookfile/section_list.h"
#include "clock.h"
#include "dialogs.h"
#include "test_dates.h"
#include "entry/clipboard_res.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "message_boxes.h"
#include "pixels.h"
#include "pump_msgs.h"
#include "start_fixture.h"
#include "startup.h"
#include "temp_dir.h"
#include "tsutil.h"

namespace copy_in_form_tests {
namespace {

const UINT kCopySpecial = 2006;

std::string ClipboardText(UINT format) {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(format)) {
        if (const char* bytes = (const char*)GlobalLock(h)) {
            text.assign(bytes, strnlen(bytes, GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

void PutText(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(GlobalLock(h), text, strlen(text) + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

class CopySpecialInProgram : public testing::Test {
protected:
    void TearDown() override {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
        StartCleanUp();
    }

    void Start(const char* name) {
        StartProgramWithNewBook(m_dir.File(name), &m_window, &m_app);
        if (HasFatalFailure()) return;
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == 256 && !s->leafWord && s->sectionTable > 0) m_calendar = s;
        ASSERT_TRUE(m_calendar);
        m_entry = BackRecCreate(m_calendar->sectionTable);
        TesDateTime start = {2025, 6, 18, 10, 0, 0, 0}, end = {2025, 6, 18, 11, 30, 0, 0};
        ASSERT_TRUE(BackFieldSet(m_entry, 7, &start, 1));
        ASSERT_TRUE(BackFieldSet(m_entry, 8, &end, 1));
        ASSERT_TRUE(BackFieldSet(m_entry, 9, "Dentist at the corner of the long street", -1));
        ASSERT_TRUE(BackRecWrite(m_entry, 1));
        m_records.push_back(m_entry);
        SelClearKeepMarked(m_window, nullptr);
        ASSERT_TRUE(SelAddEntry(m_window, (uintptr_t)m_entry, 0));
    }

    int Run() {
        PumpMsg msg = {};
        msg.window = m_window;
        msg.message = WM_COMMAND;
        msg.wParam = kCopySpecial;
        return CopySpecialCommand(&msg, nullptr);
    }

    // The entry's text in a form, as the copy renders it.
    std::string FormText(uintptr_t form) {
        EntryTextRequest request = {};
        request.view = EntryFindSectionView(m_window, m_entry);
        request.record = m_entry;
        request.format = 3;
        request.reserved[1] = form;
        request.reserved[2] = CF_TEXT;
        PumpRaiseEventEvent(m_window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr);
        std::string text;
        if (HGLOBAL h = (HGLOBAL)request.reserved[0]) {
            text = (const char*)GlobalLock(h);
            GlobalUnlock(h);
            GlobalFree(h);
        }
        return text;
    }

    TesTempDir m_dir;
    HWND m_window = nullptr;
    AppData* m_app = nullptr;
    SectionInstance* m_calendar = nullptr;
    BackRecord m_entry = 0;
    std::vector<BackRecord> m_records;
};

void Choose(HWND dialog, int form) {
    HWND list = GetDlgItem(dialog, IDC_COPYSPECIAL_FORMS);
    SendMessageA(list, CB_SETCURSEL, (WPARAM)form, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_COPYSPECIAL_FORMS, CBN_SELCHANGE), (LPARAM)list);
}

// A section that offers no copy forms: its answer to the forms' text request is empty.
int NoCopyForms(PumpMsg* msg, uintptr_t*) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (!request || request->kind != 2) return PUMP_CONTINUE;
    if (request->buffer && request->size) request->buffer[0] = '\0';
    return PUMP_HANDLED;
}

}  // namespace

TEST_F(CopySpecialInProgram, TheChosenFormDecidesTheCalendarObjectAndTheTextOnTheClipboard) {
    // The objects carry the time they were made: one clock for the copy and the form's text.
    TesFixedClock clock(TesAt(2026, 12, 16, 8, 30));
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Forms.TS6"));
    const UINT vCalendar = g_App.ClipboardFormats[APP_CF_VCALENDAR];
    const UINT iCalendar20 = g_App.ClipboardFormats[APP_CF_ICALENDAR20];
    struct Row {
        int form;
        UINT present, absent;
        const char* begins;
    };
    const Row rows[] = {
        {3, vCalendar, iCalendar20, "BEGIN:VCALENDAR"},
        {4, iCalendar20, vCalendar, "BEGIN:VCALENDAR"},
        {0, vCalendar, iCalendar20, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND dialog) { Choose(dialog, row.form); });
        EXPECT_EQ(Run(), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_TRUE(IsClipboardFormatAvailable(row.present));
        EXPECT_FALSE(IsClipboardFormatAvailable(row.absent));
        const std::string object = ClipboardText(row.present);
        EXPECT_NE(object.find("Dentist"), std::string::npos);
        EXPECT_EQ(object.find("VERSION:2.0") != std::string::npos, row.present == iCalendar20) << object;
        EXPECT_EQ(ClipboardText(CF_TEXT), FormText((uintptr_t)row.form)) << "the text is in the chosen form";
        if (row.begins) {
            EXPECT_EQ(ClipboardText(CF_TEXT).rfind(row.begins, 0), 0u);
        }
    }
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

TEST_F(CopySpecialInProgram, CancelLeavesTheClipboardAsItWas) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Cancel.TS6"));
    ASSERT_NO_FATAL_FAILURE(PutText("kept"));
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) { Choose(dialog, 4); });
    EXPECT_EQ(Run(), PUMP_HANDLED);
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(ClipboardText(CF_TEXT), "kept");
    EXPECT_FALSE(IsClipboardFormatAvailable(g_App.ClipboardFormats[APP_CF_ENTRIES]));
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// The dialog names the section, lists its forms and shows the focused entry in the chosen one:
// the preview's pixels are the form's text drawn word-wrapped, and change with the form.
TEST_F(CopySpecialInProgram, TheDialogListsTheFormsAndPreviewsTheEntryInTheChosenOne) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Preview.TS6"));
    std::string section;
    std::vector<std::string> forms;
    struct Drawn {
        int form;
        int differences;     // from the form's text drawn directly
        int inked;           // pixels the preview drew
    };
    std::vector<Drawn> drawn;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, IDC_COPYSPECIAL_SECTION, text, sizeof text);
        section = text;
        HWND list = GetDlgItem(dialog, IDC_COPYSPECIAL_FORMS);
        for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
            SendMessageA(list, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            forms.push_back(text);
        }
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0) << "the first form is chosen";
        for (int form : {0, 1, 2}) {
            Choose(dialog, form);
            TesCanvas preview(160, 200), expected(160, 200);
            RECT r = {0, 0, 160, 200};
            EXPECT_EQ(CopySpecialDrawPreview(dialog, preview.Dc(), &r, FALSE), 1);
            RECT e = {0, 0, 160, 200};
            SetBkMode(expected.Dc(), TRANSPARENT);
            DrawTextA(expected.Dc(), FormText((uintptr_t)form).c_str(), -1, &e, DT_WORDBREAK | DT_NOPREFIX);
            drawn.push_back({form, preview.CountDifferences(expected), 160 * 200 - preview.CountColour(RGB(255, 255, 255), {0, 0, 160, 200})});
            RECT measured = {0, 0, 160, 0};
            CopySpecialDrawPreview(dialog, preview.Dc(), &measured, TRUE);
            EXPECT_GT(measured.top, 0) << "measuring moves the top down by the text's height";
        }
    });
    EXPECT_EQ(Run(), PUMP_HANDLED);
    const char* name = EntrySectionDisplayName(m_calendar);
    EXPECT_EQ(section, name ? name : "?");
    // The Calendar's own forms, one for each of its copy layouts.
    EXPECT_EQ(forms, (std::vector<std::string>{"Time and subject", "All details", "Subject only", "vCalendar",
                                               "iCalendar"}));
    ASSERT_EQ(drawn.size(), 3u);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.form);
        EXPECT_EQ(d.differences, 0) << "the preview is the form's text";
        EXPECT_GT(d.inked, 0);
    }
    EXPECT_NE(FormText(0), FormText(1)) << "two forms that differ, so that the preview has changed";
    for (const std::string& shown : boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A renamed section keeps its table's name: the dialog names the section as its tab does.
TEST_F(CopySpecialInProgram, TheDialogNamesTheSectionAsItsTabDoesAfterARename) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("Renamed.TS6"));
    SectionInstance* head = m_calendar->prev;
    while (head && !head->leafWord) head = head->prev;
    ASSERT_TRUE(head) << "the Calendar's divider";
    {
        TesScriptedDialogs rename;
        rename.Answer(IDOK, [](HWND dialog) { SetDlgItemTextA(dialog, IDC_SECT_NEW_NAME, "Appointments"); });
        ASSERT_EQ(SectRunRenameDialog(m_window, head), 1) << UtilGetErrorCode();
        ASSERT_TRUE(BackRecWrite(head->sectionRecord, 1));
    }
    const char* table = (const char*)BackFieldGet(m_calendar->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr);
    ASSERT_TRUE(table);
    ASSERT_STRNE(table, "Appointments") << "the table's name is not the one the tab shows";
    std::string shown;
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL, [&](HWND dialog) {
        char text[256] = "";
        GetDlgItemTextA(dialog, IDC_COPYSPECIAL_SECTION, text, sizeof text);
        shown = text;
    });
    EXPECT_EQ(Run(), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_EQ(dialogs.Count(), 1u);
    EXPECT_EQ(shown, "Appointments");
    for (const std::string& seen : boxes.Shown()) ADD_FAILURE() << "shown: " << seen;
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

// A dialog that cannot start ends at once and the command fails with the start's own error,
// which the window reports once: no second box for the same failure.
TEST_F(CopySpecialInProgram, AFailedStartIsReportedOnce) {
    TesScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start("NoForms.TS6"));
    ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_OBJECT_TEXT, PUMP_FRONT, nullptr, NoCopyForms, nullptr));
    TesScriptedDialogs dialogs;
    // Through the window, as the menu sends it, so that its failure is reported as the user sees it.
    SendMessageA(m_window, WM_COMMAND, kCopySpecial, 0);
    EXPECT_FALSE(UtilIsErrorPending()) << "the window reported the error and let it go";
    ASSERT_EQ(boxes.Count(), 1u) << "one box for one failure";
    EXPECT_NE(boxes.Shown()[0].find("copy forms"), std::string::npos) << boxes.Shown()[0];
    // Called directly, the failure is the command's answer with the start's error still pending.
    EXPECT_EQ(Run(), PUMP_FAIL);
    EXPECT_TRUE(UtilIsErrorPending());
    EXPECT_NE(UtilGetError() ? std::string(UtilGetError()->m_text).find("copy forms") : std::string::npos,
              std::string::npos);
    UtilClearError();
    EXPECT_EQ(boxes.Count(), 1u) << "nothing was reported while the dialog ended";
    AppShutdown(GetModuleHandleA(nullptr), m_window);
}

}  // namespace copy_in_form_tests
