// Sounds of a book window heard through the program's sound seam: melodies of the Tunes key
// as beeps and rests, wave tunes played from the folder they were added from, the gestures'
// sound events muted unless forced, a missing multimedia library told once; and the cursor
// sets the user chooses from.
#include <algorithm>
#include <string>
#include <vector>

#include <mmsystem.h>

#include "entry/alarms.h"
#include "dialogs.h"
#include "file_fixture.h"
#include "startup.h"

namespace sounds_test {

const char kTunes[] = "Software\\Kelva\\Tessarine\\99.1\\Tunes";
const char kEvents[] = "AppEvents\\Schemes\\Apps\\Tessarine\\";

// What reached the seam, in order.
std::vector<std::string> g_heard;
bool g_libraryMissing = false;
BOOL g_playAnswer = TRUE;
int g_loads = 0, g_frees = 0;

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

HMODULE Load(const char* name) {
    ++g_loads;
    g_heard.push_back(Format("load %s", name));
    return g_libraryMissing ? nullptr : GetModuleHandleA(nullptr);
}
FARPROC Find(HMODULE, const char* name) { return strcmp(name, "PlaySoundA") == 0 ? (FARPROC)(void*)&Load : nullptr; }
void Free(HMODULE) { ++g_frees; }
BOOL Play(FARPROC, const char* sound, HMODULE, DWORD flags) {
    g_heard.push_back(Format("PlaySound %s %#lx", sound ? sound : "(none)", (unsigned long)flags));
    return g_playAnswer;
}
BOOL Beeping(DWORD frequency, DWORD duration) {
    g_heard.push_back(Format("Beep %lu/%lu", (unsigned long)frequency, (unsigned long)duration));
    return TRUE;
}
void Sleeping(DWORD ms) { g_heard.push_back(Format("Sleep %lu", (unsigned long)ms)); }
BOOL Beeped(UINT type) {
    g_heard.push_back(Format("MessageBeep %d", (int)type));
    return TRUE;
}
const PrefsSoundSeam kRecorder = {Load, Find, Free, Play, Beeping, Sleeping, Beeped, nullptr};

void SetValue(const std::string& key, const char* name, const char* text) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(k);
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        g_libraryMissing = false;
        g_playAnswer = TRUE;
        g_loads = g_frees = 0;
        PrefsSetSoundSeam(&kRecorder);
        RegDeleteKeyA(HKEY_CURRENT_USER, kTunes);
        ASSERT_EQ(window.NewBook(), PUMP_CONTINUE);
        list = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, window.Hwnd(),
                             (HMENU)(INT_PTR)kListId, nullptr, nullptr);
    }
    void TearDown() override {
        PrefsUnloadPlaySound(window.Hwnd());
        PrefsSetSoundSeam(nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, kTunes);
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < (int)SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) {
            char text[300] = "";
            SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    }
    std::string Selected() {
        char text[300] = "";
        int i = (int)SendMessageA(list, CB_GETCURSEL, 0, 0);
        if (i >= 0) SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
        return text;
    }

    static const int kListId = 1002;
    TesFileWindow window;
    TesScriptedMessageBoxes boxes;
    HWND list = nullptr;
};

TEST_F(Sounds, NotesSpanSixOctavesFrom65Hz) {
    const struct {
        int note;
        DWORD hz;
    } rows[] = {{0, 0}, {1, 65}, {2, 69}, {4, 78}, {12, 123}, {13, 130}, {24, 246}, {25, 260}, {37, 520}, {72, 3936},
                {73, 0}, {-1, 0}};
    for (const auto& row : rows) EXPECT_EQ(AlarmNoteFrequency(row.note), row.hz) << row.note;
}

// A melody plays its pairs as beeps of 2000 / divisor ms and rests as sleeps; a pair without
// a length, or with a note the table has not, is left out without a pause.
TEST_F(Sounds, MelodiesOfTheTunesKeyPlayAsBeepsAndRests) {
    const struct {
        const char* melody;
        std::vector<std::string> heard;
    } rows[] = {
        {"25,4,0,4,25,4", {"Beep 260/500", "Sleep 500", "Beep 260/500"}},
        {"25,0,80,4,13,2", {"Beep 130/1000"}},
        {"72;8;1;1", {"Beep 3936/250", "Beep 65/2000"}},
        {"99999,2,1,3", {"Beep 65/666"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.melody);
        SetValue(kTunes, "Wake", row.melody);
        g_heard.clear();
        EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "Wake"));
        EXPECT_EQ(g_heard, row.heard);
    }
    g_heard.clear();
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "Nobody's"));
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), TesString(20).c_str()));
    EXPECT_EQ(g_heard, std::vector<std::string>{}) << "a melody the key has not, and the default tune, play nothing";
}

// A wave file added from a folder is listed by its name and played from that folder through
// the window's PlaySoundA; a name with a folder plays from it; a failed play beeps.
TEST_F(Sounds, AWaveTuneIsListedByNameAndPlayedFromItsFolder) {
    ASSERT_TRUE(AlarmFillTuneCombo(window.Hwnd(), kListId, 0, 0, 0));
    EXPECT_EQ(Listed(), std::vector<std::string>{TesString(20)});
    ASSERT_TRUE(AlarmSelectTuneInCombo(window.Hwnd(), kListId, "C:\\snd\\a.wav"));
    EXPECT_EQ(Listed(), (std::vector<std::string>{TesString(20), "a.wav"}));
    EXPECT_EQ(Selected(), "a.wav");
    ASSERT_TRUE(AlarmSelectTuneInCombo(window.Hwnd(), kListId, "D:\\other\\a.wav"));
    EXPECT_EQ(Listed().size(), 2u) << "a name listed already is selected, not added";

    char path[MAX_PATH] = "";
    ASSERT_TRUE(AlarmTuneFullPath("a.wav", path, sizeof path));
    EXPECT_STREQ(path, "C:\\snd\\a.wav");
    ASSERT_TRUE(AlarmTuneFullPath("Wake", path, sizeof path));
    EXPECT_STREQ(path, "Wake");

    // Listed again from the key, the favourite tune chosen.
    lstrcpyA(window.Data()->Preferences.FavouriteAlarmTune, "a.wav");
    ASSERT_TRUE(AlarmFillTuneCombo(window.Hwnd(), kListId, 0, 0, 0));
    EXPECT_EQ(Listed(), (std::vector<std::string>{TesString(20), "a.wav"}));
    EXPECT_EQ(Selected(), "a.wav");

    const unsigned long wave = SND_FILENAME | SND_ASYNC;
    g_heard.clear();
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "a.wav"));
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "C:\\x\\b.WAV"));
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "song.mid"));
    g_playAnswer = FALSE;
    EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "a.wav"));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"load WINMM.DLL", Format("PlaySound C:\\snd\\a.wav %#lx", wave),
                                                 Format("PlaySound C:\\x\\b.WAV %#lx", wave),
                                                 Format("PlaySound C:\\snd\\a.wav %#lx", wave), "MessageBeep -1"}));
    EXPECT_EQ(g_loads, 1) << "the library is loaded once per window";
}

// The gestures' sounds are the files chosen for their events; muted, only a forced play
// sounds. Unloading frees the library.
TEST_F(Sounds, SoundEventsPlayTheirFilesAndAreMutedUnlessForced) {
    SetValue(std::string(kEvents) + "Tessarine 6 Turn Page Forward\\.current", "", "C:\\snd\\page.wav");
    const std::string page = Format("PlaySound C:\\snd\\page.wav %#lx", (unsigned long)(SND_FILENAME | SND_NODEFAULT | SND_ASYNC));
    const struct {
        int mute;
        BOOL forced, answer;
        int result;
        bool played;
    } rows[] = {
        {0, FALSE, TRUE, 1, true}, {1, FALSE, TRUE, 1, false}, {1, TRUE, TRUE, 1, true}, {0, FALSE, FALSE, 0, true},
    };
    bool first = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mute * 10 + row.forced);
        window.Data()->Preferences.MuteSounds = row.mute;
        g_playAnswer = row.answer;
        g_heard.clear();
        EXPECT_EQ(PrefsPlaySoundEvent(window.Hwnd(), 4, row.forced), row.result);
        std::vector<std::string> expected;
        if (first) expected.push_back("load WINMM.DLL");  // on the window's first sound
        first = false;
        if (row.played) expected.push_back(page);
        EXPECT_EQ(g_heard, expected);
    }
    EXPECT_EQ(g_loads, 1);
    // An event the user gave no sound asks the system for nothing, and is no failure.
    window.Data()->Preferences.MuteSounds = 0;
    g_heard.clear();
    EXPECT_EQ(PrefsPlaySoundEvent(window.Hwnd(), 5, FALSE), 1);
    EXPECT_TRUE(g_heard.empty());
    g_heard.clear();
    PrefsUnloadPlaySound(window.Hwnd());
    EXPECT_EQ(g_frees, 1);
    // The sound still playing is stopped, synchronously, before its library is let go.
    EXPECT_EQ(g_heard, std::vector<std::string>{"PlaySound (none) 0"});
    EXPECT_EQ(window.Data()->PlaySoundLibrary.library, nullptr);
    EXPECT_STREQ(PrefsSoundEventName(18), "Tessarine 6 Drop Down Link Menu");
    EXPECT_EQ(PrefsSoundEventName(19), nullptr);
}

// Without the multimedia library the user is told once; the window plays nothing after.
TEST_F(Sounds, AMissingMultimediaLibraryIsReportedOnce) {
    g_libraryMissing = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PrefsPlaySoundEvent(window.Hwnd(), 4, TRUE), 1);
        EXPECT_TRUE(AlarmPlayTune(window.Hwnd(), "a.wav"));
    }
    EXPECT_EQ(g_loads, 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Shown()[0].find("WINMM.DLL"), std::string::npos) << boxes.Shown()[0];
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), "MessageBeep -1"), 3) << "a wave tune beeps instead";
    EXPECT_EQ(UtilGetErrorCode(), 0);
}

}  // namespace sounds_test

namespace sounds_test {

// Browsing for a tune: a file chosen comes back and its folder is remembered; Cancel gives
// nothing and is no failure.
TEST_F(Sounds, BrowsingForATuneGivesTheChosenFileOnlyWhenOneWasChosen) {
    TesTempDir folder;
    std::string wave = folder.File("bell.wav");
    FILE* f = fopen(wave.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs("RIFF", f);
    fclose(f);
    char out[MAX_PATH] = "x";
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDOK, [&](HWND d) {
            SetDlgItemTextA(d, 0x47c, wave.c_str());  // the file name box
            SetDlgItemTextA(d, 0x480, wave.c_str());
        });
        ASSERT_TRUE(AlarmBrowseTune(window.Hwnd(), out, sizeof out)) << UtilGetErrorCode();
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(lstrcmpiA(out, wave.c_str()), 0) << out;
    char remembered[MAX_PATH] = "";
    ASSERT_TRUE(AlarmTuneFolder(remembered, sizeof remembered));
    EXPECT_EQ(lstrcmpiA(remembered, wave.substr(0, wave.rfind('\\')).c_str()), 0) << remembered;
    {
        TesScriptedDialogs dialogs;
        dialogs.Answer(IDCANCEL);
        EXPECT_FALSE(AlarmBrowseTune(window.Hwnd(), out, sizeof out));
        EXPECT_STREQ(out, "");
        EXPECT_EQ(UtilGetErrorCode(), 0) << "cancelling is no failure";
    }
    HKEY settings = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\Settings", 0, KEY_SET_VALUE, &settings) ==
        ERROR_SUCCESS) {
        RegDeleteValueA(settings, "TunePath");
        RegCloseKey(settings);
    }
}

}  // namespace sounds_test

namespace sounds_test {

// A 32 x 32 monochrome cursor file, hot spot (3, 4): what an animated cursor file may hold.
std::string CursorFileBytes() {
    std::string bytes;
    auto put16 = [&](int v) { bytes += (char)(v & 0xff), bytes += (char)((v >> 8) & 0xff); };
    auto put32 = [&](unsigned v) { put16((int)(v & 0xffff)), put16((int)(v >> 16)); };
    const unsigned imageSize = 40 + 8 + 128 + 128;
    put16(0), put16(2), put16(1);                                   // a cursor file with one image
    bytes += (char)32, bytes += (char)32, bytes += (char)2, bytes += (char)0;
    put16(3), put16(4), put32(imageSize), put32(22);
    put32(40), put32(32), put32(64), put16(1), put16(1), put32(0), put32(256), put32(0), put32(0), put32(2), put32(0);
    put32(0), put32(0x00ffffff);                                    // black and white
    bytes += std::string(128, '\x55');                              // the picture
    bytes += std::string(128, '\0');                                // the mask: all shown
    return bytes;
}

// Cursor kind k of set s is resource k + 1000·s; in set 2 the binder's hands are the files
// in the program's folder, or resource 2000 + k without them. The set is read every time.
TEST(CursorSets, EachKindComesFromTheSetTheUserChose) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kelva\\Tessarine\\99.1\\UserSetup", 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    HMODULE res = UtilGetResourceModule();
    auto resource = [&](int id) {
        return (HCURSOR)LoadImageA(res, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
    };
    auto set = [&](const char* state) {
        if (state) RegSetValueExA(key, "Cursor State", 0, REG_SZ, (const BYTE*)state, (DWORD)strlen(state) + 1);
        else RegDeleteValueA(key, "Cursor State");
    };
    char folder[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, folder, sizeof folder);
    *strrchr(folder, '\\') = '\0';
    const std::string animated = std::string(folder) + "\\lhand.ani";
    DeleteFileA(animated.c_str());
    const struct {
        const char* state;
        int kind, resource;
    } rows[] = {{"0", 21, 21}, {"1", 21, 1021}, {nullptr, 21, 1021}, {"2", 21, 2021}, {"2", 5 + 6, 2011},
                {"0", 31, 31}, {"1", 24, 1024}, {"2", 24, 2024}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.state ? row.state : "none") + " " + std::to_string(row.kind));
        set(row.state);
        HCURSOR expected = resource(row.resource);
        ASSERT_TRUE(expected) << "the library holds cursor " << row.resource;
        EXPECT_EQ(PrefsLoadCursor(res, row.kind), expected);
    }
    // With the file there, set 2's left hand is the file's.
    FILE* f = fopen(animated.c_str(), "wb");
    ASSERT_TRUE(f);
    std::string bytes = CursorFileBytes();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    set("2");
    HCURSOR hand = PrefsLoadCursor(res, 21);
    EXPECT_TRUE(hand);
    EXPECT_NE(hand, resource(2021)) << "the file's cursor";
    EXPECT_NE(hand, resource(21));
    EXPECT_EQ(PrefsLoadCursor(res, 22), resource(2022)) << "no file for the right hand";
    DeleteFileA(animated.c_str());
    EXPECT_EQ(PrefsLoadCursor(res, 21), resource(2021)) << "the file gone, the set's resource";
    set(nullptr);
    RegCloseKey(key);
}

}  // namespace sounds_test
