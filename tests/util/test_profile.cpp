// Settings look-up against the real registry of the test prefix and real INI files in a
// temp folder: registry first, then the INI file, then the default; writing and removing;
// value-name lists; and the registry key object.
#include <gtest/gtest.h>

#include <shlwapi.h>
#include <algorithm>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tsutil.h"

namespace {

const char kProfileKey[] = "Software\\Kelva\\Tessarine\\99.1\\TestProfile";

// Removes the test key from both roots before and after each test.
class Profile : public testing::Test {
protected:
    void SetUp() override { RemoveKeys(); }
    void TearDown() override { RemoveKeys(); }

    static void RemoveKeys() {
        SHDeleteKeyA(HKEY_CURRENT_USER, kProfileKey);
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, kProfileKey);
    }

    static void PutRegistry(HKEY root, const char* name, const char* value) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(root, kProfileKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
        RegCloseKey(key);
    }

    std::string PutIni(const char* name, const char* value) {
        std::string file = m_dir.File("TEST.INI");
        WritePrivateProfileStringA("TestProfile", name, value, file.c_str());
        return file;
    }

    std::string Ini() const { return m_dir.File("TEST.INI"); }

    static bool RegistryHas(HKEY root, const char* name) {
        HKEY key;
        if (RegOpenKeyExA(root, kProfileKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
        bool has = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return has;
    }

    TesTempDir m_dir;
};

// Splits a list of zero-terminated names ended by an empty name.
std::vector<std::string> Names(const char* list) {
    std::vector<std::string> names;
    for (const char* p = list; *p; p += strlen(p) + 1) names.push_back(p);
    return names;
}

}  // namespace

TEST_F(Profile, LooksUpRegistryThenIniThenDefault) {
    struct Case {
        const char* user;     // value under HKEY_CURRENT_USER, or none
        const char* machine;  // value under HKEY_LOCAL_MACHINE, or none
        const char* ini;      // value in the INI file, or none
        int flag;
        const char* expected;
        bool fromDefault;
    };
    const Case cases[] = {
        {"user", nullptr, "ini", UTIL_PROFILE_USER, "user", false},
        {nullptr, nullptr, "ini", UTIL_PROFILE_USER, "ini", false},
        {nullptr, nullptr, nullptr, UTIL_PROFILE_USER, "fallback", true},
        {nullptr, "machine", "ini", UTIL_PROFILE_USER, "ini", false},
        {nullptr, "machine", "ini", UTIL_PROFILE_MACHINE, "machine", false},
        {"user", nullptr, nullptr, UTIL_PROFILE_MACHINE, "fallback", true},
        {"user", "machine", nullptr, UTIL_PROFILE_ANY, "user", false},
        {nullptr, "machine", "ini", UTIL_PROFILE_ANY, "machine", false},
        {nullptr, nullptr, "ini", UTIL_PROFILE_ANY, "ini", false},
        {nullptr, nullptr, "", UTIL_PROFILE_ANY, "", false},
    };
    int row = 0;
    for (const Case& c : cases) {
        RemoveKeys();
        DeleteFileA(Ini().c_str());
        if (c.user) PutRegistry(HKEY_CURRENT_USER, "Mode", c.user);
        if (c.machine) PutRegistry(HKEY_LOCAL_MACHINE, "Mode", c.machine);
        if (c.ini) PutIni("Mode", c.ini);
        char out[64];
        int n = UtilGetProfileString(kProfileKey, "Mode", "fallback", out, sizeof out, Ini().c_str(), c.flag);
        EXPECT_STREQ(out, c.expected) << "row " << row;
        EXPECT_EQ(n, c.fromDefault ? 0 : (int)strlen(c.expected)) << "row " << row;
        ++row;
    }
}

TEST_F(Profile, WithoutAnIniFileMissingMeansDefault) {
    char out[16];
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Nothing", "dflt", out, sizeof out, nullptr, UTIL_PROFILE_USER), 0);
    EXPECT_STREQ(out, "dflt");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Nothing", 42, nullptr, UTIL_PROFILE_USER), 42);
}

// An INI file named without a folder is the Windows folder's, there or not.
TEST_F(Profile, ABareIniNameIsTheWindowsFoldersFile) {
    const char kBare[] = "TESPROF9.INI";
    char windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    const std::string file = std::string(windows) + "\\" + kBare;
    DeleteFileA(file.c_str());
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, kBare, UTIL_PROFILE_USER), 5);
    ASSERT_TRUE(WritePrivateProfileStringA("TestProfile", "Depth", "12", file.c_str()));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, kBare, UTIL_PROFILE_USER), 12);
    // Another folder's file of that name is not it.
    ASSERT_TRUE(WritePrivateProfileStringA("TestProfile", "Depth", "30", m_dir.File(kBare).c_str()));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, kBare, UTIL_PROFILE_USER), 12);
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, m_dir.File(kBare).c_str(), UTIL_PROFILE_USER), 30);
    DeleteFileA(file.c_str());
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, kBare, UTIL_PROFILE_USER), 5);
    // A file made again after a miss is read at once, not taken for still missing.
    ASSERT_TRUE(WritePrivateProfileStringA("TestProfile", "Depth", "14", file.c_str()));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, kBare, UTIL_PROFILE_USER), 14);
    DeleteFileA(file.c_str());
}

namespace {

// Sets a folder's last-write time, as a clock that ticks coarsely leaves it.
bool SetFolderWritten(const std::string& folder, const FILETIME& when) {
    HANDLE h = CreateFileA(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BOOL set = SetFileTime(h, nullptr, nullptr, &when);
    CloseHandle(h);
    return set != 0;
}

FILETIME FolderWritten(const std::string& folder) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

// A missing file is looked for again once its folder changed; a file made within the same tick
// of the folder's clock as the miss, which leaves the folder's time as it was, is found too.
TEST_F(Profile, AnIniFileMadeAfterAMissIsReadEvenWhenItsFoldersTimeStays) {
    const std::string file = Ini();
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, file.c_str(), UTIL_PROFILE_USER), 5);
    // A folder left alone for an hour: its miss may be remembered, and a file made there moves
    // its time on.
    FILETIME written = FolderWritten(m_dir.Path());
    ULARGE_INTEGER hourAgo;
    hourAgo.LowPart = written.dwLowDateTime;
    hourAgo.HighPart = written.dwHighDateTime;
    hourAgo.QuadPart -= 36000000000ull;
    FILETIME settled = {hourAgo.LowPart, hourAgo.HighPart};
    ASSERT_TRUE(SetFolderWritten(m_dir.Path(), settled));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, file.c_str(), UTIL_PROFILE_USER), 5);
    PutIni("Depth", "12");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, file.c_str(), UTIL_PROFILE_USER), 12);
    // Removed and made again within one tick of a folder just changed: the time stays the same.
    ASSERT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, file.c_str(), UTIL_PROFILE_USER), 5);
    const FILETIME afterDelete = FolderWritten(m_dir.Path());
    PutIni("Depth", "14");
    ASSERT_TRUE(SetFolderWritten(m_dir.Path(), afterDelete));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Depth", 5, file.c_str(), UTIL_PROFILE_USER), 14);
}

TEST_F(Profile, NumbersComeFromRegistryNumbersTextsOrTheIniFile) {
    EXPECT_TRUE(UtilWriteProfileInt(kProfileKey, "FileRefresh", 1800, nullptr, UTIL_PROFILE_USER));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "FileRefresh", 1200, Ini().c_str(), UTIL_PROFILE_USER), 1800);
    PutRegistry(HKEY_CURRENT_USER, "Maximized", "1");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Maximized", 0, Ini().c_str(), UTIL_PROFILE_USER), 1);
    PutIni("PaintMode", "-3");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "PaintMode", 2, Ini().c_str(), UTIL_PROFILE_USER), -3);
    PutIni("Broken", "abc");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Broken", 7, Ini().c_str(), UTIL_PROFILE_USER), 7);
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Missing", 9, Ini().c_str(), UTIL_PROFILE_USER), 9);
    // A number stored as a registry number also reads as text.
    char out[16];
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "FileRefresh", "", out, sizeof out, nullptr, UTIL_PROFILE_USER), 4);
    EXPECT_STREQ(out, "1800");
}

TEST_F(Profile, LongValuesAreCutAtTheGivenSize) {
    std::string longValue(300, 'v');
    PutRegistry(HKEY_CURRENT_USER, "LastPos", longValue.c_str());
    std::vector<char> out(20 + 8, '#');
    int n = UtilGetProfileString(kProfileKey, "LastPos", "", out.data(), 20, nullptr, UTIL_PROFILE_USER);
    EXPECT_EQ(n, 19);
    EXPECT_EQ(std::string(out.data()), std::string(19, 'v'));
    for (size_t i = 20; i < out.size(); ++i) EXPECT_EQ(out[i], '#');
}

TEST_F(Profile, WritingANullValueRemovesItSoTheIniFileShowsAgain) {
    PutIni("Grief", "ini");
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Grief", "registry", Ini().c_str(), UTIL_PROFILE_USER));
    char out[32];
    UtilGetProfileString(kProfileKey, "Grief", "", out, sizeof out, Ini().c_str(), UTIL_PROFILE_USER);
    EXPECT_STREQ(out, "registry");
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Grief", nullptr, Ini().c_str(), UTIL_PROFILE_USER));
    EXPECT_FALSE(RegistryHas(HKEY_CURRENT_USER, "Grief"));
    UtilGetProfileString(kProfileKey, "Grief", "", out, sizeof out, Ini().c_str(), UTIL_PROFILE_USER);
    EXPECT_STREQ(out, "ini");
    // Removing what is not there is not a failure, with or without the key.
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Grief", nullptr, nullptr, UTIL_PROFILE_USER));
    RemoveKeys();
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Grief", nullptr, nullptr, UTIL_PROFILE_USER));
}

TEST_F(Profile, WritesGoToTheRootOfTheFlag) {
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Where", "machine", nullptr, UTIL_PROFILE_MACHINE));
    EXPECT_TRUE(UtilWriteProfileString(kProfileKey, "Where2", "user", nullptr, UTIL_PROFILE_ANY));
    EXPECT_TRUE(RegistryHas(HKEY_LOCAL_MACHINE, "Where"));
    EXPECT_FALSE(RegistryHas(HKEY_CURRENT_USER, "Where"));
    EXPECT_TRUE(RegistryHas(HKEY_CURRENT_USER, "Where2"));
    EXPECT_FALSE(RegistryHas(HKEY_LOCAL_MACHINE, "Where2"));
}

TEST_F(Profile, NullNameListsValueNames) {
    char out[128];
    // Neither: the default.
    EXPECT_EQ(UtilGetProfileString(kProfileKey, nullptr, "", out, sizeof out, Ini().c_str(), UTIL_PROFILE_USER), 0);
    EXPECT_TRUE(Names(out).empty());
    // INI only.
    PutIni("Week", "a");
    PutIni("Month", "b");
    UtilGetProfileString(kProfileKey, nullptr, "", out, sizeof out, Ini().c_str(), UTIL_PROFILE_USER);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"Week", "Month"}));
    // The registry wins.
    PutRegistry(HKEY_CURRENT_USER, "Daily", "x");
    PutRegistry(HKEY_CURRENT_USER, "Yearly", "y");
    int n = UtilGetProfileString(kProfileKey, nullptr, "", out, sizeof out, Ini().c_str(), UTIL_PROFILE_USER);
    std::vector<std::string> names = Names(out);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Daily", "Yearly"}));
    EXPECT_EQ(n, (int)strlen("Daily") + 1 + (int)strlen("Yearly") + 1);
    // A list that does not fit keeps whole names and its end mark.
    std::vector<char> small(9 + 4, '#');
    UtilGetProfileString(kProfileKey, nullptr, "", small.data(), 9, nullptr, UTIL_PROFILE_USER);
    EXPECT_EQ(Names(small.data()).size(), 1u);
    for (size_t i = 9; i < small.size(); ++i) EXPECT_EQ(small[i], '#');
}

TEST_F(Profile, RegKeyOpensForReadingWithoutCreating) {
    CUtilRegKey key;
    EXPECT_NE(key.Create(HKEY_CURRENT_USER, kProfileKey, KEY_READ), ERROR_SUCCESS);
    HKEY probe;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kProfileKey, 0, KEY_READ, &probe), ERROR_SUCCESS);
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProfileKey, 0, KEY_READ, &probe), ERROR_SUCCESS);
    RegCloseKey(probe);
}

TEST_F(Profile, RegKeyReadsAndWritesTextsAndNumbers) {
    {
        CUtilRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
        EXPECT_EQ(key.SetStringValue("smtp.example.com", "Server"), ERROR_SUCCESS);
        EXPECT_EQ(key.SetDWORDValue(587, "Port"), ERROR_SUCCESS);
    }  // closed by the object
    CUtilRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kProfileKey, KEY_READ), ERROR_SUCCESS);
    char text[512];
    DWORD size = sizeof text;
    EXPECT_EQ(key.QueryStringValue(text, "Server", &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "smtp.example.com");
    EXPECT_EQ(size, strlen("smtp.example.com") + 1);
    DWORD port = 0;
    EXPECT_EQ(key.QueryDWORDValue(&port, "Port"), ERROR_SUCCESS);
    EXPECT_EQ(port, 587u);

    char small[8] = "";
    size = sizeof small;
    EXPECT_EQ(key.QueryStringValue(small, "Server", &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, strlen("smtp.example.com") + 1);
    size = sizeof text;
    EXPECT_EQ(key.QueryStringValue(text, "Port", &size), ERROR_INVALID_DATA);
    EXPECT_EQ(key.QueryDWORDValue(&port, "Server"), ERROR_INVALID_DATA);
    EXPECT_EQ(key.QueryDWORDValue(&port, "Missing"), ERROR_FILE_NOT_FOUND);
    key.Close();
    EXPECT_EQ(key.QueryDWORDValue(&port, "Port"), ERROR_INVALID_HANDLE);
}

// Reads within a pass of the key answer as reads outside it: the registry, the INI file, the
// default; a value written, a key made and a key deleted and made again during the pass
// are seen; ending the pass leaves later reads as they were.
TEST_F(Profile, AReadPassAnswersAsSingleReadsThroughWritesAndDeletes) {
    std::string ini = PutIni("Colour", "ini-blue");
    char out[64];
    UtilBeginProfilePass(kProfileKey);
    // The key is missing under both roots at first.
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, ini.c_str(), UTIL_PROFILE_ANY), 8);
    EXPECT_STREQ(out, "ini-blue");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Size", 7, ini.c_str(), UTIL_PROFILE_USER), 7);
    // A write through the library makes the key; the pass reads it.
    ASSERT_TRUE(UtilWriteProfileInt(kProfileKey, "Size", 12, nullptr, UTIL_PROFILE_USER));
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Size", 7, ini.c_str(), UTIL_PROFILE_USER), 12);
    PutRegistry(HKEY_CURRENT_USER, "Colour", "reg-green");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, ini.c_str(), UTIL_PROFILE_USER), 9);
    EXPECT_STREQ(out, "reg-green");
    // The kept key deleted and made again by someone else: the new key's values are read.
    RemoveKeys();
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Size", 7, ini.c_str(), UTIL_PROFILE_USER), 7);
    PutRegistry(HKEY_CURRENT_USER, "Colour", "reg-red");
    UtilBeginProfilePass(kProfileKey);
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, ini.c_str(), UTIL_PROFILE_USER), 7);
    EXPECT_STREQ(out, "reg-red");
    RemoveKeys();
    PutRegistry(HKEY_CURRENT_USER, "Colour", "reg-white");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, ini.c_str(), UTIL_PROFILE_USER), 9);
    EXPECT_STREQ(out, "reg-white");
    // The machine's value under the pass, beside the user's.
    PutRegistry(HKEY_LOCAL_MACHINE, "Shape", "round");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Shape", "def", out, sizeof out, nullptr, UTIL_PROFILE_ANY), 5);
    EXPECT_STREQ(out, "round");
    UtilEndProfilePass();
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, ini.c_str(), UTIL_PROFILE_USER), 9);
    EXPECT_STREQ(out, "reg-white");
    // Another key read during a pass is opened on its own.
    UtilBeginProfilePass("Software\\Kelva\\Tessarine\\99.1\\NoSuchKey");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Shape", "def", out, sizeof out, nullptr, UTIL_PROFILE_ANY), 5);
    UtilEndProfilePass();
}

// Reads outside a pass keep a key they found open for later reads: values written through
// another handle, a key deleted (and made again) by someone else, a key made after a read
// found it missing, and values too long for a first small read are all read as they are.
TEST_F(Profile, KeptKeysReadWhatTheRegistryHoldsNow) {
    char out[1200];
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Size", 7, nullptr, UTIL_PROFILE_USER), 7);  // no key yet
    PutRegistry(HKEY_CURRENT_USER, "Colour", "blue");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 4);
    EXPECT_STREQ(out, "blue");
    PutRegistry(HKEY_CURRENT_USER, "Colour", "green");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProfileKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    DWORD size = 42;
    RegSetValueExA(key, "Size", 0, REG_DWORD, (const BYTE*)&size, sizeof size);
    RegCloseKey(key);
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 5);
    EXPECT_STREQ(out, "green");
    EXPECT_EQ(UtilGetProfileInt(kProfileKey, "Size", 7, nullptr, UTIL_PROFILE_USER), 42);
    // No key at all reads the root's own values, here none: the default.
    EXPECT_EQ(UtilGetProfileString(nullptr, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 0);
    EXPECT_STREQ(out, "def");
    // The key's path in other letter cases names the same key.
    std::string upper = kProfileKey, lower = kProfileKey;
    CharUpperA(upper.data());
    CharLowerA(lower.data());
    EXPECT_EQ(UtilGetProfileInt(upper.c_str(), "Size", 7, nullptr, UTIL_PROFILE_USER), 42);
    EXPECT_EQ(UtilGetProfileInt(lower.c_str(), "Size", 7, nullptr, UTIL_PROFILE_USER), 42);
    std::string longText(1000, 'x');
    PutRegistry(HKEY_CURRENT_USER, "Long", longText.c_str());
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Long", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 1000);
    EXPECT_EQ(std::string(out), longText);
    RemoveKeys();
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 0);
    EXPECT_STREQ(out, "def");
    PutRegistry(HKEY_CURRENT_USER, "Colour", "red");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 3);
    EXPECT_STREQ(out, "red");
    RemoveKeys();
    PutRegistry(HKEY_CURRENT_USER, "Colour", "white");
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER), 5);
    EXPECT_STREQ(out, "white");
    // The user's key deleted while the machine's holds the value: the machine's is read.
    PutRegistry(HKEY_LOCAL_MACHINE, "Colour", "grey");
    SHDeleteKeyA(HKEY_CURRENT_USER, kProfileKey);
    EXPECT_EQ(UtilGetProfileString(kProfileKey, "Colour", "def", out, sizeof out, nullptr, UTIL_PROFILE_ANY), 4);
    EXPECT_STREQ(out, "grey");
}

// Texts about the size of the first small read, with and without their final zero as
// stored, read whole; so do keys beyond those a thread keeps open.
TEST_F(Profile, TextsAroundTheFirstReadsSizeAndManyKeysReadWhole) {
    char out[600];
    for (int length : {254, 255, 256, 257, 300}) {
        for (bool zero : {true, false}) {
            std::string text(length, 'a' + length % 26);
            HKEY key;
            ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProfileKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            RegSetValueExA(key, "Text", 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)length + (zero ? 1 : 0));
            RegCloseKey(key);
            EXPECT_EQ(UtilGetProfileString(kProfileKey, "Text", "def", out, sizeof out, nullptr, UTIL_PROFILE_USER),
                      length)
                << length << (zero ? " with" : " without") << " its zero";
            EXPECT_EQ(std::string(out), text) << length;
        }
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back(std::string(kProfileKey) + "\\Sub" + std::to_string(i));
    for (size_t i = 0; i < keys.size(); ++i) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keys[i].c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        DWORD v = (DWORD)i * 10;
        RegSetValueExA(key, "N", 0, REG_DWORD, (const BYTE*)&v, sizeof v);
        RegCloseKey(key);
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(UtilGetProfileInt(keys[i].c_str(), "N", -1, nullptr, UTIL_PROFILE_USER), (int)i * 10) << keys[i];
}
