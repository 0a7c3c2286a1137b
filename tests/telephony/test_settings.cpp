// The telephony settings dialog "PHONEDIALING" on a book window: the lines and their
// addresses, what OK stores, and editing a line's configuration.
#include <string>

#include "dialogs.h"
#include "message_boxes.h"
#include "sections/calls/calls_handlers.h"
#include "sections/calls/phone.h"
#include "telephony_fixture.h"
#include "test_book_window.h"
#include "util_tapi.h"

namespace {

// Runs the settings dialog and the line configuration dialog for real, with scripted callbacks
// playing the user. A callback runs while its dialog is open, so it copies what the controls show
// into locals, and the checks on them follow once the dialog call has returned. Simulated lines
// and stored settings have to be in place before the dialog opens. What OK or Cancel left behind
// is then read back from the registry, where a missing value reads "<absent>".
std::vector<std::string> Items(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND combo = GetDlgItem(dialog, id);
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

int Chosen(HWND dialog, int id) { return (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0); }

// CB_SETCURSEL sends no notification to the parent, so CBN_SELCHANGE is sent by hand. Without it
// the dialog would not learn of the new line and the address list would stay as it was.
void ChooseLine(HWND dialog, int line) {
    SendDlgItemMessageA(dialog, PHONE_IDC_LINES, CB_SETCURSEL, (WPARAM)line, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(PHONE_IDC_LINES, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, PHONE_IDC_LINES));
}

const char kLine2Key[] = UTIL_TAPI_KEY "\\Simulated Line 2";

}  // namespace

TEST_F(TelephonyTest, SettingsListTheLinesAndOkStoresTheChosenLineAndAddress) {
    Simulate();
    TesBookWindow book;
    TesScriptedDialogs dialogs;
    std::vector<std::string> lines, firstAddresses, line2Addresses;
    bool configurable = false;
    // The first line's addresses are read before ChooseLine, which refills the same combo box.
    // Address 1 is picked last, because a change of line goes back to the first address.
    dialogs.Answer(IDOK, [&](HWND d) {
        lines = Items(d, PHONE_IDC_LINES);
        firstAddresses = Items(d, PHONE_IDC_ADDRESSES);
        configurable = IsWindowEnabled(GetDlgItem(d, PHONE_IDC_CONFIGURE_LINE)) != FALSE;
        ChooseLine(d, 1);
        line2Addresses = Items(d, PHONE_IDC_ADDRESSES);
        SendDlgItemMessageA(d, PHONE_IDC_ADDRESSES, CB_SETCURSEL, 1, 0);
    });
    EXPECT_EQ(PhoneDialingSettingsRun(book.Hwnd()), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Simulated line 1", "Simulated line 2"}));
    EXPECT_EQ(firstAddresses, std::vector<std::string>{"Address 0"});
    EXPECT_EQ(line2Addresses, (std::vector<std::string>{"Address 0", "Address 1"}));
    EXPECT_TRUE(configurable);
    EXPECT_EQ(Text("Default Device"), "Simulated line 2");
    EXPECT_EQ(Number("Default Address"), 1u);
}

TEST_F(TelephonyTest, SettingsSelectTheStoredLineAndAddressAndCancelStoresNothing) {
    Simulate();
    SetText("Default Device", "simulated LINE 2");  // matched by prefix, letter case ignored
    Set("Default Address", 1);
    TesBookWindow book;
    TesScriptedDialogs dialogs;
    // CB_GETCURSEL also gives -1 when nothing is chosen, so a callback that never ran and an empty
    // choice both fail the checks.
    int line = -1, address = -1, afterChange = -1;
    dialogs.Answer(IDCANCEL, [&](HWND d) {
        line = Chosen(d, PHONE_IDC_LINES);
        address = Chosen(d, PHONE_IDC_ADDRESSES);
        ChooseLine(d, 1);
        afterChange = Chosen(d, PHONE_IDC_ADDRESSES);
    });
    EXPECT_EQ(PhoneDialingSettingsRun(book.Hwnd()), 2);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(address, 1);
    EXPECT_EQ(afterChange, 0) << "another line starts at its first address";
    EXPECT_EQ(Text("Default Device"), "simulated LINE 2");
    EXPECT_EQ(Number("Default Address"), 1u);
}

TEST_F(TelephonyTest, SettingsWithoutLinesDisableConfigureAndOkStoresAnEmptyLine) {
    TesBookWindow book;
    TesScriptedDialogs dialogs;
    bool configurable = true;
    // The starting values are the opposite of what is expected, so the test fails if the callback
    // never runs.
    size_t lines = 99, addresses = 99;
    dialogs.Answer(IDOK, [&](HWND d) {
        configurable = IsWindowEnabled(GetDlgItem(d, PHONE_IDC_CONFIGURE_LINE)) != FALSE;
        lines = Items(d, PHONE_IDC_LINES).size();
        addresses = Items(d, PHONE_IDC_ADDRESSES).size();
    });
    EXPECT_EQ(PhoneDialingSettingsRun(book.Hwnd()), 1);
    EXPECT_FALSE(configurable);
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(addresses, 0u);
    // An empty text, not "<absent>", shows that OK did write the value.
    EXPECT_EQ(Text("Default Device"), "");
    EXPECT_EQ(Number("Default Address"), 0u);
    EXPECT_EQ(Text("Software\\Kelva\\Tessarine\\99.1\\Calls", "Address"), "<absent>");
}

TEST_F(TelephonyTest, ConfiguringALineStoresTheEditedConfiguration) {
    Simulate();
    ASSERT_TRUE(UtilTapiInit(nullptr));
    TesScriptedDialogs dialogs;
    std::string shown;
    dialogs.Answer(IDOK, [&](HWND d) {
        char text[128] = "";
        GetDlgItemTextA(d, 100, text, sizeof text);
        shown = text;
        SetDlgItemTextA(d, 100, "line=2;speed=57600");
    });
    PhoneConfigureLine(nullptr, 1);
    EXPECT_EQ(shown, "line=2;speed=9600");
    EXPECT_EQ(Text(kLine2Key, "Config"), "line=2;speed=57600");
}

TEST_F(TelephonyTest, AConfigurationThatGrowsAsksToRetryAndCancelStoresNothing) {
    Simulate();
    Set("Simulate Config Growth", 6000);
    ASSERT_TRUE(UtilTapiInit(nullptr));
    // Retry opens the configuration dialog a second time and stores its text; Cancel ends after
    // the first dialog.
    const struct {
        int answer;
        size_t dialogs;
        bool stored;
    } cases[] = {{IDRETRY, 2, true}, {IDCANCEL, 1, false}};
    for (const auto& c : cases) {
        // The Retry case stores a configuration that would otherwise still be there when the
        // Cancel case expects none.
        TelephonyDeleteKey(HKEY_CURRENT_USER, kLine2Key);
        TesScriptedDialogs dialogs;
        TesScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, 100, "grown"); });
        dialogs.Answer(IDOK, [](HWND d) { SetDlgItemTextA(d, 100, "grown"); });
        PhoneConfigureLine(nullptr, 1);
        EXPECT_EQ(boxes.Count(), 1u);
        // A failed EXPECT does not end the test, so the index needs its own guard.
        if (!boxes.Flags().empty()) {
            // The low four bits of the flags hold the button set; icon and default button bits are
            // masked off.
            EXPECT_EQ(boxes.Flags()[0] & 0xF, (UINT)MB_RETRYCANCEL);
        }
        EXPECT_EQ(dialogs.Count(), c.dialogs);
        std::string stored = Text(kLine2Key, "Config");
        if (c.stored) {
            EXPECT_EQ(stored.substr(0, 5), "grown");
        } else {
            EXPECT_EQ(stored, "<absent>") << "Cancel keeps the configuration as it was";
        }
    }
}
