// Where the 32-bit program's libraries sit: each of ours at the place it was built for, and the
// system libraries the program loads later (the common controls after the first paint, the
// common dialogs at the first file dialog) at theirs, none of them moved and rewritten because
// another took its place first.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

namespace {

// The place a library's file asks for, 0 when its headers cannot be read.
uintptr_t BuiltPlace(HMODULE module) {
    char path[MAX_PATH] = "";
    if (!GetModuleFileNameA(module, path, sizeof path)) return 0;
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos = {};
    if (!file.read((char*)&dos, sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return 0;
    IMAGE_NT_HEADERS nt = {};
    if (!file.seekg(dos.e_lfanew).read((char*)&nt, sizeof nt) || nt.Signature != IMAGE_NT_SIGNATURE) return 0;
    return (uintptr_t)nt.OptionalHeader.ImageBase;
}

} // namespace

TEST(ModulePlaces, OurLibrariesAndTheSystemLibrariesLoadWhereTheyWereBuiltFor) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "the places are chosen for the 32-bit program";
    // In the order the program loads them: its own first, the system's after.
    const char* const names[] = {"ROVUVO.dll",   "tsutil.dll",   "VARAVE22.dll", "tesres.dll",   "radadi90.dll",
                                 "VIRARE12.DLL", "tesapi32.dll", "vlhlpn31.dll", "comctl32.dll", "comdlg32.dll"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << GetLastError();
        uintptr_t built = BuiltPlace(module);
        ASSERT_NE(built, 0u);
        EXPECT_EQ((uintptr_t)module, built);
    }
}
