// The new-book language question (PROMPTLANGUAGE) on a real dialog and the International
// values it leaves in the registry.
#include <string.h>

#include <string>

#include "bookfile/bookfile_handlers.h"
#include "bookfile/bookfile_res.h"
#include "bookfile/language.h"
#include "dialogs.h"
#include "file_fixture.h"

namespace {

const char kInternational[] = "Software\\Kelva\\Tessarine\\99.1\\International";

struct Value {
    DWORD type = 0;
    std::string text;
};

// A missing key gives type 0 and an empty text. The type therefore tells a value that is absent
// from one stored as an empty string.
Value ReadValue(const char* name) {
    Value v;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kInternational, 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
    char data[64] = {};
    // One byte less than the buffer, which was zeroed, so the text ends in a zero even if the
    // registry holds it without one.
    DWORD size = sizeof data - 1;
    if (RegQueryValueExA(key, name, nullptr, &v.type, (BYTE*)data, &size) == ERROR_SUCCESS) v.text.assign(data);
    RegCloseKey(key);
    return v;
}

void WriteLanguage(const char* text) {
    HKEY key;
    RegCreateKeyExA(HKEY_CURRENT_USER, kInternational, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The length includes the closing zero, so an empty text is stored as one byte.
    RegSetValueExA(key, "CurrentLanguage", 0, REG_EXPAND_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(key);
}

} // namespace

TEST(LanguageQuestion, OpensOnTheSystemsLanguageOnlyWhenAnotherIsStored) {
    struct Case {
        const char* stored;
        int selected;
    } cases[] = {
        { "", IDC_LANG_PROGRAM },
        { "ENU|1", IDC_LANG_PROGRAM },
        { "enu", IDC_LANG_PROGRAM },
        { "DEU|49", IDC_LANG_SYSTEM },
    };
    for (const Case& c : cases) {
        // Written anew in each round, because Cancel empties the stored language.
        WriteLanguage(c.stored);
        int selected = 0;
        bool askAgainOff = false;
        TesScriptedDialogs dialogs;
        // The dialog is modal, so its buttons are read in this callback, before Cancel closes it.
        // A selected of 0 would mean that neither radio button was on.
        dialogs.Answer(IDCANCEL, [&](HWND dialog) {
            selected = IsDlgButtonChecked(dialog, IDC_LANG_SYSTEM) ? IDC_LANG_SYSTEM
                       : IsDlgButtonChecked(dialog, IDC_LANG_PROGRAM) ? IDC_LANG_PROGRAM : 0;
            askAgainOff = IsDlgButtonChecked(dialog, IDC_LANG_DONT_ASK) == BST_CHECKED;
        });
        EXPECT_EQ(PrefsAskTemplateLanguage(nullptr), -1) << c.stored;
        EXPECT_EQ(selected, c.selected) << c.stored;
        EXPECT_TRUE(askAgainOff) << c.stored;
    }
    // The rule behind it, with the program's language as string 150 gives it.
    EXPECT_FALSE(LangPrefersSystemLanguage("ENU|1", TesString(IDS_FILE_OWN_LANGUAGE).c_str()));
    EXPECT_TRUE(LangPrefersSystemLanguage("FRA|33", TesString(IDS_FILE_OWN_LANGUAGE).c_str()));
}

TEST(LanguageQuestion, OkAndCancelWriteTheThreeValues) {
    std::string own = TesString(IDS_FILE_OWN_LANGUAGE);
    // When the system's language is chosen, this one text is expected as both language and region.
    std::string region = LangRegionText();
    ASSERT_NE(region.find('|'), std::string::npos);
    struct Case {
        int button;
        int radio;      // 0: as the dialog opens
        bool askAgain;  // uncheck "do not ask again"
        INT_PTR result;
        std::string language, region, prompt;
    } cases[] = {
        { IDOK, IDC_LANG_PROGRAM, false, 1, own, region, "0" },
        { IDOK, IDC_LANG_SYSTEM, true, 2, region, region, "1" },
        { IDCANCEL, IDC_LANG_SYSTEM, false, -1, "", "", "1" },
    };
    for (const Case& c : cases) {
        // Starts from a language that no row expects, so a dialog that wrote nothing would fail
        // the check.
        WriteLanguage("DEU|49");
        TesScriptedDialogs dialogs;
        dialogs.Answer(c.button, [&](HWND dialog) {
            CheckRadioButton(dialog, IDC_LANG_PROGRAM, IDC_LANG_SYSTEM, c.radio);
            if (c.askAgain) CheckDlgButton(dialog, IDC_LANG_DONT_ASK, BST_UNCHECKED);
        });
        EXPECT_EQ(PrefsAskTemplateLanguage(nullptr), c.result) << c.button << " " << c.radio;
        struct Expect {
            const char* name;
            const std::string& text;
        } values[] = { { "CurrentLanguage", c.language }, { "CurrentRegion", c.region },
                       { "PromptForLanguage", c.prompt } };
        // Cancel has to write as well: the language and region become empty and the prompt becomes
        // "1". The type check makes sure that the empty values were really stored.
        for (const Expect& e : values) {
            Value v = ReadValue(e.name);
            EXPECT_EQ(v.type, (DWORD)REG_EXPAND_SZ) << e.name;
            EXPECT_EQ(v.text, e.text) << e.name << " after " << c.button << " " << c.radio;
        }
    }
}

TEST(LanguageQuestion, TheCopiesPutBackWhatTheDialogChanged) {
    WriteLanguage("DEU|49");
    // Takes the copies before the dialog runs; taken afterwards, they would hold the emptied
    // language.
    LangReadInternational();
    TesScriptedDialogs dialogs;
    dialogs.Answer(IDCANCEL);
    EXPECT_EQ(PrefsAskTemplateLanguage(nullptr), -1);
    // Proves that the dialog did change the value. Otherwise the checks below would pass even if
    // nothing had been put back.
    ASSERT_EQ(ReadValue("CurrentLanguage").text, "");
    LangWriteInternational();
    EXPECT_EQ(ReadValue("CurrentLanguage").text, "DEU|49");
    EXPECT_EQ(ReadValue("CurrentLanguage").type, (DWORD)REG_EXPAND_SZ);
}
