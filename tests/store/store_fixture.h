// A fresh book in a temp folder for each store test, and small helpers around name objects
// and errors the store raises.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rovuvo.h"
#include "temp_dir.h"
#include "tsutil.h"

// The one-field tables most store tests make: a title, plain or indexed.
const BackFieldRow kTitleRows[] = {{3, "Title", BACK_KIND_TEXT, 60}};
const BackFieldRow kIndexedTitleRows[] = {{3, "Title", BACK_KIND_TEXT | BACK_TYPE_INDEXED, 60}};

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A name object that frees its block, as the program's own free does.
class TestVf {
public:
    explicit TestVf(const std::string& path) { EXPECT_TRUE(PlatformFileToVF(&m_vf, nullptr, path.c_str())); }
    ~TestVf() {
        if (m_vf.block) GlobalFree(m_vf.block);
    }
    const VIRTUALFILE* get() const { return &m_vf; }
private:
    VIRTUALFILE m_vf{};
};

// Runs a call that must fail with one error code: traps the code and checks it was raised.
template <class F>
int ExpectStoreError(int code, F&& call) {
    UtilClearError();
    UtilTrap trap(code);
    call();
    EXPECT_EQ(trap.Hits(), 1) << "error " << code << " was not raised";
    int got = UtilGetErrorCode();
    UtilClearError();
    return got;
}

class StoreTest : public testing::Test {
protected:
    static const DWORD* Tags() {
        static const DWORD tags[] = {BACK_FORMAT_CURRENT, 0};
        return tags;
    }
    void SetUp() override {
        ASSERT_TRUE(BackInit());
        m_path = Fresh("Book.TS6");
    }
    // A path in the temp folder with no file at it: process ids are reused under Wine, so a
    // folder may hold what a killed run left behind.
    std::string Fresh(const char* name) {
        std::string path = m_dir.File(name);
        for (const char* side : {"", "-wal", "-shm"}) DeleteFileA((path + side).c_str());
        return path;
    }
    void TearDown() override {
        if (m_file) BackFileClose(m_file);
        BackTerm();
    }
    BackFile CreateAndOpen(const std::string& path) {
        TestVf vf(path);
        EXPECT_TRUE(BackFileCreate(nullptr, vf.get(), BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
        return BackFileOpenConvert(nullptr, 0, vf.get(), Tags(), 0, nullptr, 5, 66, nullptr);
    }
    BackFile Open(const std::string& path) {
        TestVf vf(path);
        return BackFileOpenConvert(nullptr, 0, vf.get(), Tags(), 0, nullptr, 5, 66, nullptr);
    }
    void NewBook() {
        m_file = CreateAndOpen(m_path);
        ASSERT_NE(m_file, 0);
        ASSERT_NE(m_file, -1);
    }
    void Reopen() {
        BackFileClose(m_file);
        m_file = Open(m_path);
        ASSERT_NE(m_file, 0);
    }
    // A new table of the open book with its fields defined, opened; 0 (a test failure) otherwise.
    BackTable NewTable(const char* name, DWORD type, const BackFieldRow* rows, int count) {
        EXPECT_TRUE(BackTableCreate(m_file, name, type)) << name;
        BackTable t = BackTableOpen(m_file, name);
        EXPECT_GT(t, 0) << name;
        if (t <= 0) return 0;
        EXPECT_EQ(BackDefineFields(t, rows, count), count) << name;
        return t;
    }
    TesTempDir m_dir;
    std::string m_path;
    BackFile m_file = 0;
};

// A book whose table "Work" is open in m_table, with the record handles a test keeps: let go
// of at the end, or when the book is reopened.
class WorkTableTest : public StoreTest {
protected:
    void TearDown() override {
        ReleaseWork();
        StoreTest::TearDown();
    }
    BackRecord Keep(BackRecord r) {
        if (r > 0) m_records.push_back(r);
        return r;
    }
    void ReleaseWork() {
        for (BackRecord r : m_records) BackRecClose(r, 0);
        m_records.clear();
        if (m_table) BackTableClose(m_table, 0);
        m_table = 0;
    }
    // Lets go of every handle, reopens the book and opens "Work" again.
    void ReopenWork() {
        ReleaseWork();
        Reopen();
        m_table = BackTableOpen(m_file, "Work");
    }
    BackTable m_table = 0;
    std::vector<BackRecord> m_records;
};
