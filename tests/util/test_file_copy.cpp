// Copying between open files: whole files, parts from the current position, and the error
// raised when the source or the destination fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "tsutil.h"

namespace {

// The byte at i depends on more than i mod 256, so a block copied twice, dropped or swapped
// changes the data. Multiplying by 131 alone would repeat every 256 bytes; adding i / 251 shifts
// each repeat. For example, index 0 gives 0, index 256 gives 1 and index 65536 gives 5 (261 &
// 0xff).
std::vector<BYTE> Pattern(size_t n) {
    std::vector<BYTE> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = (BYTE)((i * 131 + i / 251) & 0xff);
    return data;
}

// Replaces the file, so empty data leaves an existing file of zero bytes. The ASSERT macros need a
// void function, and they end only this helper, not the test that calls it.
void WriteWhole(const std::string& path, const std::vector<BYTE>& data) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    if (!data.empty()) {
        ASSERT_TRUE(WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr));
    }
    CloseHandle(h);
}

// A file that cannot be opened reads as empty, the same as a file of no bytes. Opening shares
// reading only, so it fails while a handle with write access is still open; tests close the
// destination before calling this.
std::vector<BYTE> ReadWhole(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<BYTE> data;
    if (h == INVALID_HANDLE_VALUE) return data;
    data.resize(GetFileSize(h, nullptr));
    DWORD got = 0;
    if (!data.empty()) ReadFile(h, data.data(), (DWORD)data.size(), &got, nullptr);
    // Cutting to the count really read makes a failed or short read show as a size difference, not
    // as trailing zeros.
    data.resize(got);
    CloseHandle(h);
    return data;
}

HANDLE OpenFor(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
}

class FileCopy : public testing::Test {
protected:
    void SetUp() override {
        m_source = m_dir.File("source.bin");
        m_dest = m_dir.File("dest.bin");
        m_data = Pattern(200 * 1024 + 17);  // several blocks and a ragged end
        WriteWhole(m_source, m_data);
    }
    TesTempDir m_dir;
    std::string m_source, m_dest;
    std::vector<BYTE> m_data;
};

TEST_F(FileCopy, MinusOneCopiesToTheEndOfTheSource) {
    HANDLE src = OpenFor(m_source, GENERIC_READ, OPEN_EXISTING);
    HANDLE dst = OpenFor(m_dest, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(src, INVALID_HANDLE_VALUE);
    ASSERT_NE(dst, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), -1));
    CloseHandle(src);
    CloseHandle(dst);
    EXPECT_EQ(ReadWhole(m_dest), m_data);
}

TEST_F(FileCopy, PartsCopyFromTheCurrentPositionsOfBothFiles) {
    WriteWhole(m_dest, std::vector<BYTE>{'h', 'e', 'a', 'd'});
    HANDLE src = OpenFor(m_source, GENERIC_READ, OPEN_EXISTING);
    // OPEN_EXISTING keeps the four bytes already there; CREATE_ALWAYS would drop them and the
    // append would not be tested.
    HANDLE dst = OpenFor(m_dest, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(src, INVALID_HANDLE_VALUE);
    ASSERT_NE(dst, INVALID_HANDLE_VALUE);
    SetFilePointer(src, 1000, nullptr, FILE_BEGIN);
    SetFilePointer(dst, 0, nullptr, FILE_END);
    EXPECT_TRUE(UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), 70000));
    // The source is left just behind what was copied, so a second call continues from there.
    EXPECT_TRUE(UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), 5));
    // A count of 0 succeeds and copies nothing, unlike -1: the expected data below has no bytes
    // for it.
    EXPECT_TRUE(UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), 0));
    CloseHandle(src);
    CloseHandle(dst);
    std::vector<BYTE> want{'h', 'e', 'a', 'd'};
    // 70000 + 5 bytes from offset 1000, so source bytes 1000 to 71004 follow the four of the head,
    // 70009 in all.
    want.insert(want.end(), m_data.begin() + 1000, m_data.begin() + 1000 + 70005);
    EXPECT_EQ(ReadWhole(m_dest), want);
}

TEST_F(FileCopy, FailuresRaiseError90) {
    struct Case {
        const char* what;
        DWORD sourceAccess;  // a handle without read access cannot be read
        DWORD destAccess;    // nor one without write access written
        long count;          // more than the source holds is a failed read
    } cases[] = {
        {"source beyond its end", GENERIC_READ, GENERIC_WRITE, (long)(200 * 1024 + 18)},
        {"source not readable", GENERIC_WRITE, GENERIC_WRITE, -1},
        {"destination not writable", GENERIC_READ, GENERIC_READ, -1},
    };
    for (const Case& c : cases) {
        // Both files are opened with OPEN_EXISTING, so the destination must be there first, and
        // empty again for each case.
        WriteWhole(m_dest, {});
        HANDLE src = OpenFor(m_source, c.sourceAccess, OPEN_EXISTING);
        HANDLE dst = OpenFor(m_dest, c.destAccess, OPEN_EXISTING);
        ASSERT_NE(src, INVALID_HANDLE_VALUE) << c.what;
        ASSERT_NE(dst, INVALID_HANDLE_VALUE) << c.what;
        // Clears the code of the previous case, which would otherwise satisfy the check for 90
        // below.
        UtilClearError();
        BOOL ok = TRUE;
        {
            // While the trap stands, the error is counted and the call comes back with FALSE;
            // without one it throws, as the next test shows. The hits are read inside the block
            // because the trap ends with it, while the error code is still there afterwards.
            UtilTrap trap(90);
            ok = UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), c.count);
            EXPECT_EQ(trap.Hits(), 1) << c.what;
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(UtilGetErrorCode(), 90) << c.what;
        UtilClearError();
        CloseHandle(src);
        CloseHandle(dst);
    }
}

TEST_F(FileCopy, AFailureWithoutATrapThrows) {
    HANDLE src = OpenFor(m_source, GENERIC_WRITE, OPEN_EXISTING);
    HANDLE dst = OpenFor(m_dest, GENERIC_WRITE, CREATE_ALWAYS);
    // Stays 0 if nothing is thrown, so a plain FALSE return also fails the test.
    int code = 0;
    try {
        UtilCopyFileData(dst, m_dest.c_str(), src, m_source.c_str(), -1);
    } catch (CTesException* e) {
        code = e->m_code;
    }
    EXPECT_EQ(code, 90);
    UtilClearError();
    CloseHandle(src);
    CloseHandle(dst);
}

}  // namespace
