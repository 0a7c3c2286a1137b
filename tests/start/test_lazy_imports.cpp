// Functions bound to their library at their first call: the stub in the import slot binds
// the slot and forwards the call, and a function the library lacks answers its failure
// value instead of jumping nowhere.
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include "lazy_import.h"

namespace {

HMODULE TestUser32() { return GetModuleHandleA("user32.dll"); }

}  // namespace

// One function user32 has, which no code of the program calls, and one it lacks.
TES_LAZY(TestUser32, UINT, GetCaretBlinkTime, 0, 0, (void), ())
TES_LAZY(TestUser32, int, TesLazyMissingFunction, 8, -7, (int a, int b), (a, b))

extern "C" __declspec(dllimport) int WINAPI TesLazyMissingFunction(int a, int b);

TEST(LazyImports, TheFirstCallBindsTheSlotAndLaterCallsGoStraightToTheLibrary) {
    auto real = (UINT(WINAPI*)(void))(void*)GetProcAddress(TestUser32(), "GetCaretBlinkTime");
    ASSERT_NE(real, nullptr);
    EXPECT_NE((void*)tes_slot_GetCaretBlinkTime, (void*)real) << "the slot starts at its stub";
    EXPECT_EQ(GetCaretBlinkTime(), real());
    EXPECT_EQ((void*)tes_slot_GetCaretBlinkTime, (void*)real) << "the first call bound the slot";
    EXPECT_EQ(GetCaretBlinkTime(), real());
}

TEST(LazyImports, AFunctionTheLibraryLacksAnswersItsFailureAndStaysUnbound) {
    void* stub = (void*)tes_slot_TesLazyMissingFunction;
    EXPECT_EQ(TesLazyMissingFunction(1, 2), -7);
    EXPECT_EQ(TesLazyMissingFunction(3, 4), -7);
    EXPECT_EQ((void*)tes_slot_TesLazyMissingFunction, stub);
}

TEST(LazyImports, BindingAnswersTheFunctionOrNothing) {
    void* slot = nullptr;
    EXPECT_EQ(LazyBind(&slot, nullptr, "GetCaretBlinkTime"), nullptr);
    EXPECT_EQ(LazyBind(&slot, TestUser32(), "TesLazyMissingFunction"), nullptr);
    EXPECT_EQ(slot, nullptr);
    void* fn = LazyBind(&slot, TestUser32(), "GetCaretBlinkTime");
    EXPECT_NE(fn, nullptr);
    EXPECT_EQ(slot, fn);
}

// The program's own stubs for OLE and the shell (this test links them, as the program does)
// answer what the libraries' functions answer when called directly.
TEST(LazyImports, TheProgramsOleAndShellStubsAnswerAsTheLibrariesDo) {
    HMODULE shell = LoadLibraryA("shell32.dll");
    HMODULE ole = LoadLibraryA("ole32.dll");
    ASSERT_TRUE(shell && ole);
    auto realFolder = (HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR))(void*)GetProcAddress(shell, "SHGetFolderPathA");
    auto realClsid = (HRESULT(WINAPI*)(LPCOLESTR, LPCLSID))(void*)GetProcAddress(ole, "CLSIDFromString");
    ASSERT_TRUE(realFolder && realClsid);

    char viaStub[MAX_PATH] = "", direct[MAX_PATH] = "";
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, viaStub),
              realFolder(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, direct));
    EXPECT_STRNE(viaStub, "");
    EXPECT_STREQ(viaStub, direct);

    CLSID a = {}, b = {};
    const wchar_t* text = L"{00020906-0000-0000-C000-000000000046}";
    EXPECT_EQ(CLSIDFromString(text, &a), S_OK);
    EXPECT_EQ(realClsid(text, &b), S_OK);
    EXPECT_TRUE(IsEqualCLSID(a, b));
    EXPECT_EQ(a.Data1, 0x00020906u);
    EXPECT_EQ(CLSIDFromString(L"not a class", &a), realClsid(L"not a class", &b));
    FreeLibrary(ole);
    FreeLibrary(shell);
}
