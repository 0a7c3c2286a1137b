// A press on a detected link opens it through the shell, shown normally, for web and mail
// addresses only: the stand-in browser registered for http records what reaches it, and a
// file link, whose files the stand-in also opens, never reaches it.
#include <fstream>
#include <string>

#include "mrv_richedit.h"
#include "rich_book.h"
#include "sections/notepad/notepad_handlers.h"
#include "sections/notepad/richtext/rtf_private.h"

namespace {

// Puts a recording program in place of the http handler for the length of each test, and registers
// the file type .tesrec for the same program. Without that type a file link would leave no record
// even if it did reach the shell.
class RichTextLinks : public RichBook {
protected:
    void SetUp() override {
        RichBook::SetUp();
        char program[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, program, sizeof program);
        std::string folder = program;
        // The cut keeps the last backslash, so the program's name can follow directly.
        folder.resize(folder.rfind('\\') + 1);
        m_record = m_dir.File("link.txt");
        // The quotes keep paths with spaces in one argument, and the shell puts the address in
        // place of %1.
        const std::string command = "\"" + folder + "tes_link_recorder.exe\" \"" + m_record + "\" \"%1\"";
        char old[512] = "";
        LONG size = sizeof old;
        // The user's own handler is kept for TearDown. It stays empty when none was registered.
        if (RegQueryValueA(HKEY_CLASSES_ROOT, kHttpCommand, old, &size) == ERROR_SUCCESS) m_oldHttp = old;
        SetValue(kHttpCommand, command);
        SetValue("TesRecorded\\shell\\open\\command", command);
        SetValue(".tesrec", "TesRecorded");
    }
    void TearDown() override {
        if (!m_oldHttp.empty()) SetValue(kHttpCommand, m_oldHttp);
        // The keys go from the innermost outwards, because RegDeleteKeyA refuses a key that still
        // has subkeys.
        for (const char* key : { "TesRecorded\\shell\\open\\command", "TesRecorded\\shell\\open", "TesRecorded\\shell",
                                 "TesRecorded", ".tesrec" })
            RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
        RichBook::TearDown();
    }
    // The system's own handlers: the classes root the shell reads.
    static void SetValue(const char* key, const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        // A null name sets the key's default value, the one the shell reads, and the size includes
        // the terminating zero.
        RegSetValueExA(opened, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
        RegCloseKey(opened);
    }
    static constexpr const char* kHttpCommand = "http\\shell\\open\\command";
    std::string m_oldHttp;
    // What the stand-in recorded within the wait, or "" when nothing reached it.
    std::string Recorded(int waitMs) {
        for (int waited = 0; waited < waitMs; waited += 50) {
            std::ifstream in(m_record);
            if (in) {
                std::string address, show;
                std::getline(in, address);
                std::getline(in, show);
                return address + " " + show;
            }
            Sleep(50);
        }
        return std::string();
    }
    std::string m_record;
};

TEST_F(RichTextLinks, APressOpensWebAddressesShownNormallyAndNeverFiles) {
    // The file really exists, so a missing target cannot be the reason why nothing is recorded.
    const std::string target = m_dir.File("opened.tesrec");
    { std::ofstream(target) << "x"; }
    std::string fileUrl = "file:///" + target;
    for (char& c : fileUrl)
        if (c == '\\') c = '/';
    const struct {
        std::string link;
        std::string recorded;
    } cases[] = {
        { "http://example.org/page", "http://example.org/page 1" },
        { fileUrl, "" },
    };
    for (const auto& c : cases) {
        // A record left by the row before would be taken for this row's.
        DeleteFileA(m_record.c_str());
        const std::string text = "see " + c.link + " now";
        BackRecord note = Note(FIELD_PLAIN, text);
        CMrvRichEdit* editor = Editor(note, FIELD_PLAIN);
        ASSERT_NE(editor, nullptr);
        HWND control = editor->GetSafeHwnd();
        SetWindowPos(m_window.Hwnd(), HWND_TOP, 0, 0, 400, 200, SWP_SHOWWINDOW);
        ShowWindow(control, SW_SHOW);
        SetForegroundWindow(m_window.Hwnd());
        SetFocus(control);
        ASSERT_EQ(GetFocus(), control);
        // The notification is built by hand, so the test does not depend on the control detecting
        // the link or on a real mouse.
        ENLINK link = {};
        link.nmhdr = { control, 0x5101, EN_LINK };
        link.msg = WM_LBUTTONDOWN;
        // "see " takes 4 characters, so the link starts at 4. The web address has 23 characters
        // and its range ends at 27.
        link.chrg = { 4, (LONG)(4 + c.link.size()) };
        PumpMsg msg = {};
        msg.window = m_window.Hwnd();
        msg.message = WM_NOTIFY;
        msg.lParam = (LPARAM)&link;
        uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)m_window.Hwnd(), (uintptr_t)editor, 0, 0, 0 };
        EXPECT_EQ(BookClassRTF_OnControlNotify(&msg, data), PUMP_CONTINUE);
        // The press is marked for the file link too, although that one is not opened.
        EXPECT_TRUE(editor->m_linkClicked);
        // That nothing arrives can only be shown by waiting, so the file link costs the full 3
        // seconds. The web address may take up to 15.
        EXPECT_EQ(Recorded(c.recorded.empty() ? 3000 : 15000), c.recorded) << c.link;
        RtfReleaseEditor(editor, (uintptr_t)note);
        BackRecClose(note, 0);
    }
}

}  // namespace
