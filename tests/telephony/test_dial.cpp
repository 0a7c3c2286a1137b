// The dial dialog and DIALING on a real book with an Address section started as the program
// starts it: the numbers offered, what is dialled, the outcomes handed to the Calls section,
// and the dialog when telephony is missing or a translation fails.
#include <stdio.h>

#include <string>
#include <vector>

#include "../address/address_fixture.h"
#include "dialogs.h"
#include "message_boxes.h"
#include "pixels.h"
#include "section_class.h"
#include "sections/calls/phone.h"
#include "telephony_fixture.h"
#include "util_controls.h"
#include "util_tapi.h"

namespace {

// Row 0 is included, so expected row counts in the tests are one higher than the count of phone
// numbers. CB_GETLBTEXT takes no buffer length, so a row must fit in 512 bytes with its
// terminator. A count of zero or less skips the loop and gives an empty vector.
std::vector<std::string> ComboItems(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND combo = GetDlgItem(dialog, id);
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[512] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// GetDlgItemTextA cuts the text at 511 characters and terminates it, so unlike the combo rows a
// long text is shortened rather than written past the buffer.
std::string ItemText(HWND dialog, int id) {
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// An ended dialog is hidden by EndDialog: a step shows its dialog first so that visibility
// afterwards tells whether it ended.
// Lets posted messages (the call placed, its progress) arrive for a while.
void Pump(DWORD ms) {
    // The deadline is compared through a signed difference so that it survives the tick counter
    // wrapping: with until at 0x10 and the counter at 0xFFFFFFF0, the difference is 32 and the
    // loop goes on. Being a do loop, it drains the queue at least once even when ms is 0.
    DWORD until = GetTickCount() + ms;
    do {
        MSG m;
        // The null window filter takes messages for every window of this thread. A step runs on
        // the dialog's own thread, so while it waits here this loop is what delivers them.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(5);
    } while ((LONG)(until - GetTickCount()) > 0);
}

// The command is sent, not posted, so the dialog's handler has finished when Click returns. It
// bypasses the button itself: a disabled button would be obeyed too, which is why the tests on a
// disabled Dial button read IsWindowEnabled instead of clicking.
void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// A button the dialogs do not answer: the script's own click after a step that did the work.
const int kNoButton = 9999;

// What the PHONE_MSG_DIALLED subscriber saw. kinds and infos grow together, so one index means the
// same event in both. takeLine is the answer given back to the sender; it stays 0, meaning that
// nobody took the line.
struct Dialled {
    std::vector<WPARAM> kinds;
    std::vector<DialInfo> infos;
    int takeLine = 0;
};

// data[0] is the address stored at subscription in SetUp. The DialInfo is copied out of lParam
// because the tests look at it only after the dialog has returned.
int OnDialled(PumpMsg* msg, uintptr_t* data) {
    auto* d = (Dialled*)data[0];
    d->kinds.push_back(msg->wParam);
    d->infos.push_back(*(const DialInfo*)msg->lParam);
    msg->result = d->takeLine;
    return PUMP_HANDLED;
}

class DialTest : public AddressBookTest {
protected:
    // The order matters: the section class is registered before the section starts, and the
    // section is in the window's list before the two start events name it. The subscription comes
    // last, so the recorder hears only what the tests cause.
    void SetUp() override {
        AddressBookTest::SetUp();
        TelephonyTest::Forget();
        ASSERT_TRUE(UtilControlsInit());
        ASSERT_TRUE(AddrRegisterSection(m_window.Hwnd(), &m_class));
        m_contacts = AddSection("Contacts");
        // Ends the list after this one section. The test with a second section links it here and
        // must put the null back before it finishes.
        m_contacts->next = nullptr;
        m_window.Data()->SectionInstances = m_contacts;
        ASSERT_NE(Raise(PUMP_MSG_INSTANCE_START, (LPARAM)m_contacts), 0);
        ASSERT_NE(Raise(PUMP_MSG_SECTIONS_START, (LPARAM)m_contacts), 0);
        // The first caller word carries the address of m_dialled and the others are zero. Because
        // the subscription keeps that address, tests reset the recorder by assigning to m_dialled
        // and never replace the object.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&m_dialled};
        ASSERT_NE(PumpAddEventEvent(m_window.Hwnd(), PHONE_MSG_DIALLED, PUMP_APPEND, words, OnDialled, nullptr),
                  nullptr);
    }
    // Undoes SetUp from the outside in: the focus and the section list are cleared while the
    // window still exists, and the base class tears down the book last.
    void TearDown() override {
        PumpSetFocusObjectEx(m_window.Hwnd(), 0);
        m_window.Data()->SectionInstances = nullptr;
        TelephonyTest::Forget();
        AddressBookTest::TearDown();
    }
    // A contact with numbers in the given phone slots, focused as the entry to dial.
    BackRecord FocusContact(const std::vector<std::pair<int, const char*>>& phones, const char* country = "") {
        TesContact c;
        c.last = "Martin";
        c.first = "Anne";
        c.company = {"Acme"};
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        // EXPECT is used here because ASSERT contains a plain return and cannot stand in a
        // function that returns a value.
        for (const auto& p : phones) EXPECT_TRUE(BackFieldSetText(r, ADDR_F_PHONE, p.first, p.second, -1));
        if (country[0]) {
            EXPECT_TRUE(BackFieldSetText(r, ADDR_F_COUNTRY, 0, country, -1));
        }
        // Derived fields are computed from the texts just set, so this follows the last
        // BackFieldSetText and precedes the write that stores them.
        EXPECT_TRUE(AddrComputeDerivedFields(View(m_contacts), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        // The focus holds the record handle itself, so the record has to stay open while the
        // dialog runs. It is kept in m_records and closed by TearDownRecords, not here.
        EXPECT_NE(PumpSetFocusObjectEx(m_window.Hwnd(), (uintptr_t)r), 0);
        m_records.push_back(r);
        return r;
    }
    // The zeroed request names no number, leaving the dialog to take its numbers from the focused
    // entry. The call returns only when the dialog has ended, so the scripted answers must be set
    // up first. The tests see 1 after a call was handed over and 2 after a cancel.
    int DialEntry() {
        DialRequest none = {};
        return PhoneDialDialog(m_window.Hwnd(), 2, &none);
    }
    // Called at the end of a test body, while the book is still open; TearDown does not do it.
    // Clearing the vector keeps a second call from closing a handle twice.
    void TearDownRecords() {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
    }
    SectionClass m_class{};
    SectionInstance* m_contacts = nullptr;
    Dialled m_dialled;
    std::vector<BackRecord> m_records;
};

}  // namespace

TEST_F(DialTest, TheContactsFilledSlotsAreListedAndTheChosenOneFillsTheFields) {
    TelephonyTest::Simulate();
    // Slots 3 and 5 are filled and the ones around them left empty, which shows that empty slots
    // give no row.
    FocusContact({{3, "(555) 123-4567"}, {5, "+44 (20) 7946-0000"}});
    TesScriptedDialogs dialogs;
    std::vector<std::string> numbers;
    std::string name, number, area, country;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        numbers = ComboItems(d, 209);
        name = ItemText(d, 104);
        // Row 2 is the second phone, since row 0 comes before the contact's numbers. CB_SETCURSEL
        // does not notify the parent, so the CBN_SELCHANGE on the next line has to be sent by hand
        // for the fields to be filled.
        SendDlgItemMessageA(d, 209, CB_SETCURSEL, 2, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(209, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, 209));
        number = ItemText(d, 101);
        area = ItemText(d, 213);
        country = ItemText(d, 216);
    });
    EXPECT_EQ(DialEntry(), 2);
    ASSERT_EQ(numbers.size(), 3u);
    // Only the end of the row is compared, because a label stands before it: 3 characters of " - "
    // and 14 of the number make 17. The next row has 3 and 18, hence 21.
    EXPECT_EQ(numbers[1].substr(numbers[1].size() - 17), " - (555) 123-4567");
    EXPECT_EQ(numbers[2].substr(numbers[2].size() - 21), " - +44 (20) 7946-0000");
    EXPECT_NE(name.find("Martin"), std::string::npos);
    EXPECT_EQ(number, "7946-0000");
    EXPECT_EQ(area, "20");
    // rfind with position 0 can match only at the start, so this is a prefix test. The combo's
    // text goes on after the country's name, as "France (33)" does in the next test.
    EXPECT_EQ(country.rfind("United Kingdom", 0), 0u) << country;
    TearDownRecords();
}

TEST_F(DialTest, UseCodesComposesCountryAndAreaDigitsAndConnectedHandsTheCallOver) {
    TelephonyTest::Simulate();
    FocusContact({{0, "45 67 89 00"}});
    TesScriptedDialogs dialogs;
    std::string shown;
    // The answers are used in the order they are given: the first belongs to the dial dialog, the
    // second to DIALING, which opens while the first step is still inside its Click.
    dialogs.Answer(kNoButton, [&](HWND d) {
        CheckDlgButton(d, 222, BST_CHECKED);
        // A start index of -1 makes CB_SELECTSTRING search the whole list from the top for a row
        // beginning with this text.
        SendDlgItemMessageA(d, 216, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)"France (33)");
        SetDlgItemTextA(d, 213, "(0)1");
        SetDlgItemTextA(d, 101, "45 67 89 00");
        Click(d, IDOK);
    });
    dialogs.Answer(104, [&](HWND d) {
        // The call is placed through posted messages, so the number is read only after they have
        // had time to arrive.
        Pump(100);
        shown = ItemText(d, 114);
    });
    EXPECT_EQ(DialEntry(), 1);
    // Composed from the three fields: 33 out of "France (33)", then the digits of "(0)1" joined as
    // 01 in new parentheses, then the local number as typed.
    EXPECT_EQ(shown, "+33 (01) 45 67 89 00");
    EXPECT_FALSE(TelephonyTest::Text("Last Dialled").empty());
    ASSERT_EQ(m_dialled.kinds, std::vector<WPARAM>{2});
    // The subscriber gets the fields as the user typed them, "(0)1" included, and not the composed
    // number shown by DIALING.
    EXPECT_STREQ(m_dialled.infos[0].number, "45 67 89 00");
    EXPECT_STREQ(m_dialled.infos[0].areaCode, "(0)1");
    EXPECT_STREQ(m_dialled.infos[0].country, "France (33)");
    EXPECT_EQ(m_dialled.infos[0].useCodes, 1u);
    EXPECT_EQ(TelephonyTest::Number("Hang Ups", 0), 1u) << "nobody took the open line: it is shut";
    TearDownRecords();
}

TEST_F(DialTest, OutcomesGiveTheirCallKindsAndRedialDialsAgain) {
    TelephonyTest::Simulate();
    FocusContact({{0, "555 0100"}});
    // Each pair is the button that closes DIALING and the kind its event must carry. Together with
    // 104, which gives 2 in the other tests, every outcome has a kind of its own.
    const struct {
        int button;
        WPARAM kind;
    } cases[] = {{110, 6}, {111, 4}, {112, 8}};
    for (const auto& c : cases) {
        m_dialled = Dialled{};
        // The count goes on from one dial to the next, so it is set back to 0 for the 2 expected
        // below to hold in each round.
        TelephonyTest::Set("Dial Count", 0);
        TesScriptedDialogs dialogs;
        dialogs.Answer(kNoButton, [&](HWND d) {
            CheckDlgButton(d, 222, BST_UNCHECKED);
            Click(d, IDOK);
        });
        dialogs.Answer(c.button, [&](HWND d) {
            // The first call must be placed before 113 is clicked, or there would be nothing to
            // redial. After this step the script clicks the outcome button.
            Pump(50);
            Click(d, 113);
        });
        EXPECT_EQ(DialEntry(), 1);
        // Two calls were dialled but a single event is expected: the outcome is handed over when
        // DIALING closes, not once per dial.
        EXPECT_EQ(m_dialled.kinds, std::vector<WPARAM>{c.kind}) << c.button;
        EXPECT_EQ(TelephonyTest::Number("Dial Count", 0), 2u) << "113 dialled a second time";
        EXPECT_EQ(TelephonyTest::Text("Last Dialled"), "5550100");
    }
    TearDownRecords();
}

TEST_F(DialTest, ABusyFarEndKeepsDialingOpenAndAHangUpThereEndsIt) {
    TelephonyTest::Simulate();
    FocusContact({{0, "555 0100"}});
    const struct {
        const char* script;
        bool dialingOpen;
    } cases[] = {{"busy", true}, {"hangup:30", false}};
    for (const auto& c : cases) {
        m_dialled = Dialled{};
        TelephonyTest::SetText("Simulate Script", c.script);
        TesScriptedDialogs dialogs;
        // Both flags start as the opposite of what is expected, so a step that never runs makes
        // the test fail instead of passing by chance.
        bool dialingOpen = !c.dialingOpen, dialOpenAfter = c.dialingOpen;
        // An ended dialog is hidden at once; the dial dialog stays open after a hang-up.
        dialogs.Answer(kNoButton, [&](HWND d) {
            ShowWindow(d, SW_SHOW);
            CheckDlgButton(d, 222, BST_UNCHECKED);
            // DIALING runs from start to end inside this Click, which is why the line after it can
            // tell how the dial dialog took the result.
            Click(d, IDOK);
            dialOpenAfter = IsWindowVisible(d) != FALSE;
            if (dialOpenAfter) Click(d, IDCANCEL);
        });
        // Talk would end with 100: after the far end hung up it changes nothing.
        dialogs.Answer(104, [&](HWND d) {
            ShowWindow(d, SW_SHOW);
            // Well beyond the 30 in "hangup:30", so the far end has hung up before visibility is
            // read.
            Pump(250);
            dialingOpen = IsWindowVisible(d) != FALSE;
        });
        int result = DialEntry();
        EXPECT_EQ(dialingOpen, c.dialingOpen) << c.script;
        EXPECT_EQ(dialOpenAfter, !c.dialingOpen) << c.script;
        if (c.dialingOpen) {
            EXPECT_EQ(result, 1) << c.script;
            EXPECT_EQ(m_dialled.kinds, std::vector<WPARAM>{2}) << c.script;
        } else {
            // After the hang-up the dial dialog was still open and ended by its own cancel, hence
            // 2, and no event reached the subscriber.
            EXPECT_EQ(result, 2) << c.script;
            EXPECT_TRUE(m_dialled.kinds.empty()) << c.script;
        }
    }
    TearDownRecords();
}

TEST_F(DialTest, WithoutTelephonyTheLineControlsAreOffAndDialStaysDisabled) {
    TelephonyTest::Set("Fail Init", 1);
    FocusContact({{0, "555 0100"}});
    TesScriptedDialogs dialogs;
    // Both start true, the opposite of what is expected, so they prove something only if the step
    // ran.
    bool codes = true, dial = true;
    std::vector<bool> enabled;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        codes = IsDlgButtonChecked(d, 222) == BST_CHECKED;
        for (int id : {222, 221, 226, 201, 132}) enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)) != FALSE);
        dial = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
    });
    EXPECT_EQ(DialEntry(), 2);
    EXPECT_FALSE(codes);
    // Comparing the whole vector also checks its length: had the step not run, it would be empty
    // and not five times false.
    EXPECT_EQ(enabled, std::vector<bool>(5, false));
    EXPECT_FALSE(dial);
    TearDownRecords();
}

TEST_F(DialTest, UnsimulatedWineListsNoLineAndDialStaysDisabled) {
    FocusContact({{0, "555 0100"}});
    TesScriptedDialogs dialogs;
    // 99 cannot be mistaken for the expected empty list if the step does not run.
    size_t lines = 99;
    bool dial = true, codes = false;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        lines = ComboItems(d, 221).size();
        dial = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
        // This is what separates the case from a failed start: there box 222 is cleared, here it
        // stays checked although no line is listed. Dial is disabled in both.
        codes = IsDlgButtonChecked(d, 222) == BST_CHECKED;
    });
    EXPECT_EQ(DialEntry(), 2);
    EXPECT_EQ(lines, 0u);
    EXPECT_FALSE(dial);
    EXPECT_TRUE(codes) << "telephony itself started";
    TearDownRecords();
}

TEST_F(DialTest, ANumberThatCannotBeTranslatedIsNotDialledAndIsReported) {
    TelephonyTest::Simulate();
    TelephonyTest::Set("Simulate Translate Fails", 1);
    FocusContact({{0, "555 0100"}});
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    bool stillOpen = false;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        ShowWindow(d, SW_SHOW);
        Click(d, IDOK);
        // Click has returned, so the failed translation has already been dealt with, and a dialog
        // still visible here was not ended by it.
        stillOpen = IsWindowVisible(d) != FALSE;
    });
    EXPECT_EQ(DialEntry(), 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs.Count(), 1u) << "DIALING never showed";
    EXPECT_GE(boxes.Count(), 1u) << "the failure was reported";
    // "<absent>" is what Text gives for a value that was never written, so no dial was recorded at
    // all, not even one with an empty number.
    EXPECT_EQ(TelephonyTest::Text("Last Dialled"), "<absent>");
    TearDownRecords();
}

TEST_F(DialTest, AnEntryNoSectionDescribesOffersTheNumbersOfItsTextFields) {
    TelephonyTest::Simulate();
    // A table shown by a section that does not answer for its entries: the dial dialog reads
    // the entry's text fields itself. Most of them were never written.
    SectionInstance* other = AddSection("Others");
    other->type = 0x500;
    m_contacts->next = other;
    std::vector<int> textFields;
    char name[80];
    // The loop ends at the first index that has no field name. Hidden fields and those of another
    // type are left out, so textFields holds only fields whose text may be offered.
    for (int f = 0; BackFieldGetName(other->sectionTable, f, name, sizeof name); ++f)
        if (BackFieldGetType(other->sectionTable, f) == 6 && !BackFieldIsHidden(other->sectionTable, f))
            textFields.push_back(f);
    // Indexes 1 and 2 are written below and index 0 is left empty, so the dialog meets an
    // unwritten field before the first filled one.
    ASSERT_GE(textFields.size(), 3u);
    BackRecord r = BackRecCreate(other->sectionTable);
    ASSERT_GT(r, 0);
    ASSERT_TRUE(BackFieldSetText(r, textFields[1], 0, "0123 456 789", -1));
    ASSERT_TRUE(BackFieldSetText(r, textFields[2], 0, "Office 012 345 678, mobile 077 009 001", -1));
    ASSERT_TRUE(BackRecWrite(r, 1));
    m_records.push_back(r);
    ASSERT_NE(PumpSetFocusObjectEx(m_window.Hwnd(), (uintptr_t)r), 0);
    // The loop above reused this buffer for each field, so the name of the field that labels row 1
    // is read again.
    ASSERT_TRUE(BackFieldGetName(other->sectionTable, textFields[1], name, sizeof name));
    TesScriptedDialogs dialogs;
    std::vector<std::string> numbers;
    std::string number, area;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        numbers = ComboItems(d, 209);
        // Row 3 is the second number found in the longer text: row 0, then the field that is a
        // number as a whole, then 012 and 077.
        SendDlgItemMessageA(d, 209, CB_SETCURSEL, 3, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(209, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, 209));
        number = ItemText(d, 101);
    });
    EXPECT_EQ(DialEntry(), 2) << "the dialog opened";
    ASSERT_EQ(numbers.size(), 4u);
    // A field that is one number is listed with its name before it, while numbers picked out of a
    // longer text stand alone. The comma in row 2 stays because the extractor keeps it as part of
    // the run.
    EXPECT_EQ(numbers[1], std::string(name) + ":0123 456 789");
    EXPECT_EQ(numbers[2], "012 345 678,");
    EXPECT_EQ(numbers[3], "077 009 001");
    EXPECT_EQ(number, "077 009 001") << "a number found in text is always split";
    m_contacts->next = nullptr;
    TearDownRecords();
}

namespace {

// The window as it draws itself, into a canvas; written as a .bmp beside the tests when named.
void Capture(HWND window, TesCanvas* canvas) {
    // Flag 0 prints the whole window with its frame, so the canvases for the dialogs are sized
    // from GetWindowRect and not from the client area.
    PrintWindow(window, canvas->Dc(), 0);
}

void SaveBmp(const TesCanvas& canvas, const char* path) {
    BITMAPINFOHEADER header = {sizeof header, canvas.Width(), canvas.Height(), 1, 24, BI_RGB};
    // Rows of a .bmp are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    // The vector starts zeroed, so the padding is zero.
    const int stride = (canvas.Width() * 3 + 3) & ~3;
    std::vector<BYTE> rows((size_t)stride * canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // The positive height in the header means that the rows are stored bottom first, so
            // file row 0 is taken from the last canvas row.
            COLORREF c = canvas.Pixel(x, canvas.Height() - 1 - y);
            BYTE* p = &rows[(size_t)y * stride + (size_t)x * 3];
            // 24-bit pixels are stored blue, green, red.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    // 0x4D42 is "BM" in little-endian order. The last member is where the pixels start, right
    // after the two headers: 14 + 40 = 54 bytes.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(sizeof file + sizeof header + rows.size()), 0, 0,
                             (DWORD)(sizeof file + sizeof header)};
    FILE* out = fopen(path, "wb");
    // The picture is only there to be looked at, so a folder that cannot be written does not fail
    // the test.
    if (!out) return;
    fwrite(&file, sizeof file, 1, out);
    fwrite(&header, sizeof header, 1, out);
    fwrite(rows.data(), rows.size(), 1, out);
    fclose(out);
}

}  // namespace

TEST_F(DialTest, ScreenshotsOfDialAndDialingAndThePickerButtonWithoutMagenta) {
    TelephonyTest::Simulate();
    FocusContact({{0, "(555) 123-4567"}, {2, "555 0199"}});
    TesScriptedDialogs dialogs;
    // -1 is neither the 0 wanted for magenta nor above the lower limits of the others, so a value
    // never measured fails its check.
    int magenta = -1, drawn = -1, dialInk = -1, dialingInk = -1;
    dialogs.Answer(kNoButton, [&](HWND d) {
        ShowWindow(d, SW_SHOW);
        UpdateWindow(d);
        RECT r;
        GetWindowRect(d, &r);
        TesCanvas whole(r.right - r.left, r.bottom - r.top);
        Capture(d, &whole);
        SaveBmp(whole, "telephony-dial.bmp");
        // A canvas nobody drew on, of the same size, serves as the baseline: the pixels that
        // differ from it are what the dialog painted.
        TesCanvas blank(whole.Width(), whole.Height());
        dialInk = whole.CountDifferences(blank);
        HWND button = GetDlgItem(d, 105);
        GetClientRect(button, &r);
        // The odd fill colour marks pixels the button did not touch. Comparing with an untouched
        // canvas of the same fill shows that it drew something, without which finding no magenta
        // would prove nothing.
        TesCanvas picker(r.right, r.bottom, RGB(1, 2, 3));
        Capture(button, &picker);
        magenta = picker.CountColour(RGB(255, 0, 255), r);
        TesCanvas untouched(r.right, r.bottom, RGB(1, 2, 3));
        drawn = picker.CountDifferences(untouched);
        CheckDlgButton(d, 222, BST_UNCHECKED);
        Click(d, IDOK);
        // Hung up: the dial dialog stays open until it is cancelled.
        if (IsWindowVisible(d)) Click(d, IDCANCEL);
    });
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        ShowWindow(d, SW_SHOW);
        UpdateWindow(d);
        RECT r;
        GetWindowRect(d, &r);
        TesCanvas whole(r.right - r.left, r.bottom - r.top);
        Capture(d, &whole);
        SaveBmp(whole, "telephony-dialing.bmp");
        TesCanvas blank(whole.Width(), whole.Height());
        dialingInk = whole.CountDifferences(blank);
    });
    DialEntry();
    EXPECT_EQ(magenta, 0) << "the picker's key colour is the button face";
    EXPECT_GT(drawn, 0) << "the picker button was drawn";
    EXPECT_GT(dialInk, 1000);
    EXPECT_GT(dialingInk, 1000);
    TearDownRecords();
}

TEST_F(DialTest, ThePickerListsContactsInCompanyOrderFindsATypedPrefixAndAChosenRowFillsTheContact) {
    TelephonyTest::Simulate();
    struct Person {
        const char* last;
        const char* first;
        const char* company;
        const char* phone;
    } people[] = {{"Martin", "Anne", "Zeta", "555-0101"}, {"Bell", "Bo", "Acme", "555-0202"},
                  {"Cole", "Cy", "Mint", "555-0303"}};
    // The contacts are made in the order Zeta, Acme, Mint, so the order expected below cannot come
    // from the order of creation. No contact is focused and each record is closed at once; the
    // picker has to find them in the table.
    for (const Person& p : people) {
        TesContact c;
        c.last = p.last;
        c.first = p.first;
        c.company = {p.company};
        BackRecord r = MakeContact(m_contacts->sectionTable, c);
        EXPECT_TRUE(BackFieldSetText(r, ADDR_F_PHONE, 0, p.phone, -1));
        EXPECT_TRUE(AddrComputeDerivedFields(View(m_contacts), r));
        EXPECT_TRUE(BackRecWrite(r, 1));
        BackRecClose(r, 0);
    }
    TesScriptedDialogs dialogs;
    std::vector<std::string> rows;
    int typedRow = -2;
    std::string name;
    std::vector<std::string> numbers;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        HWND host = GetDlgItem(d, 109);
        // The host control in the dialog is asked for its two inner windows: the keys and text go
        // to the edit, while the current row is read from the list.
        HWND inner = (HWND)SendMessageA(host, UTIL_FIELD_INNER, 0, 0);
        HWND edit = (HWND)SendMessageA(host, UTIL_FIELD_EDIT, 0, 0);
        // Each row in turn, as the keyboard picks it from the dropped list.
        for (size_t k = 0; k < 3; ++k) {
            // F4 drops the list, Down moves one row on and Return takes it. The row taken stays
            // current, so three rounds walk through rows 0, 1 and 2.
            SendMessageA(edit, WM_KEYDOWN, VK_F4, 0);
            SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
            SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
            char text[128] = "";
            GetWindowTextA(edit, text, sizeof text);
            rows.push_back(text);
        }
        SetWindowTextA(edit, "mi");
        // Rows count from 0, so "mi" should give 1, the row "Mint - Cy Cole".
        typedRow = UtilListGetItemText(inner);
        // The first row chosen again: its contact fills the dialog.
        SetWindowTextA(edit, "");
        // With the text cleared, Down lands on the first row again and not on the one after
        // "Mint".
        SendMessageA(edit, WM_KEYDOWN, VK_F4, 0);
        SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        name = ItemText(d, 104);
        numbers = ComboItems(d, 209);
    });
    EXPECT_EQ(DialEntry(), 2);
    EXPECT_EQ(rows, (std::vector<std::string>{"Acme - Bo Bell", "Mint - Cy Cole", "Zeta - Anne Martin"}));
    EXPECT_EQ(typedRow, 1) << "a typed prefix finds its row whatever its case";
    EXPECT_EQ(name, "Bell, Bo");
    // Row 0 and Bo Bell's single phone. The 11 characters compared are " - " and the 8 of the
    // number.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1].substr(numbers[1].size() - 11), " - 555-0202");
}

// A call the telephone service refuses never rang: DIALING shows the service's refusal and ends
// by itself, a click on Talk after it changes nothing, and no call is handed over to be logged.
TEST_F(DialTest, ACallTheServiceRefusesIsReportedAndNothingIsLogged) {
    TelephonyTest::Simulate();
    TelephonyTest::Set("Simulate Dial Fails", 1);
    FocusContact({{0, "555 0100"}});
    TesScriptedDialogs dialogs;
    TesScriptedMessageBoxes boxes;
    // Each flag starts as the opposite of what is expected, so both steps must run for the test to
    // pass.
    bool dialOpenAfter = false, dialingOpen = true;
    dialogs.Answer(kNoButton, [&](HWND d) {
        ShowWindow(d, SW_SHOW);
        CheckDlgButton(d, 222, BST_UNCHECKED);
        Click(d, IDOK);
        dialOpenAfter = IsWindowVisible(d) != FALSE;
        // No visibility check is needed before this cancel: the dial dialog is expected to be open
        // still, and the 2 returned by DialEntry comes from here.
        Click(d, IDCANCEL);
    });
    dialogs.Answer(104, [&](HWND d) {
        ShowWindow(d, SW_SHOW);
        // The refusal arrives as a posted message, so DIALING can end only while the queue is
        // being pumped.
        Pump(250);
        dialingOpen = IsWindowVisible(d) != FALSE;
    });
    EXPECT_EQ(DialEntry(), 2) << "the user could only cancel the dial dialog";
    EXPECT_FALSE(dialingOpen) << "DIALING ended when the service refused";
    EXPECT_TRUE(dialOpenAfter) << "the dial dialog stays for another try";
    EXPECT_TRUE(m_dialled.kinds.empty()) << "nothing handed over to be logged";
    ASSERT_EQ(boxes.Count(), 1u) << "the refusal was shown";
    EXPECT_NE(boxes.Shown()[0].find("did not place the call"), std::string::npos) << boxes.Shown()[0];
    TearDownRecords();
}
