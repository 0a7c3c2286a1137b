// Every string the code loads is in the resource library, not empty, and short enough for
// the loader's 512-byte buffer and for the caller's own limit.
#include <gtest/gtest.h>

#include <map>

#include "res_tables.h"

TEST(ResourceStrings, EveryListedStringExistsIsNotEmptyAndFitsItsLimit) {
    ResTable table = ResReadTable("strings.tsv", {"id", "max", "fmt"});
    ASSERT_TRUE(table.error.empty()) << table.error;
    HMODULE res = ResModule();
    ASSERT_NE(res, nullptr);
    for (const ResRow& row : table.rows) {
        long id = row.Int("id"), max = row.Int("max");
        ASSERT_TRUE(id > 0 && id < 65536) << row.where << ": string ids are 16-bit";
        ASSERT_TRUE(max > 0 && max <= 511) << row.where << ": the loader copies at most 511 characters";
        const wchar_t* text = nullptr;
        int length = LoadStringW(res, (UINT)id, (LPWSTR)&text, 0);
        EXPECT_GT(length, 0) << row.where << ": string " << id << " is missing or empty";
        EXPECT_LE(length, max) << row.where << ": string " << id << " is longer than " << max;
        // The program loads the ANSI form; it must come through whole.
        char buffer[512];
        EXPECT_EQ(LoadStringA(res, (UINT)id, buffer, sizeof buffer), length) << row.where;
        std::string error = ResCheckFormat(buffer, row.Get("fmt"));
        EXPECT_TRUE(error.empty()) << row.where << ": string " << id << " " << error;
    }
}

TEST(ResourceStrings, FormatCheckTellsWhatATextTakes) {
    static const struct { const char* text; const char* fmt; bool holds; } kCases[] = {
        {"Tessarine", "none", true},
        {"100%% done", "none", true},
        {"Line one%nline two", "none", true},
        {"50% done", "none", false},            // a lone percent sign
        {"Summary for %s", "none", false},
        {"%s - %s", "%s,%s", true},
        {"%d of %d", "%d,%d", true},
        {"%d of %s", "%s,%d", false},           // printf arguments keep their order
        {"%-10.3ld items", "%ld", true},
        {"%2, %1 (%1)", "%1,%2", true},         // inserts in any order, and again
        {"%1!s! and %2", "%1,%2", true},
        {"%1 only", "%1,%2", false},
        {"%1 and %3", "%1,%2", false},
        {"%1 and %s", "%1,%2", false},
        {"anything %", "-", true},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ResCheckFormat(c.text, c.fmt).empty(), c.holds) << '"' << c.text << "\" against " << c.fmt;
}

TEST(ResourceStrings, AStringOutsideTheTableIsReportedMissing) {
    // Guards the check above: an id the library lacks must not look present.
    const wchar_t* text = nullptr;
    EXPECT_EQ(LoadStringW(ResModule(), 65535, (LPWSTR)&text, 0), 0);
}

// One id per kind and table: a second row for the same resource means two owners disagree.
TEST(ResourceTables, NoResourceIsListedTwice) {
    static const struct { const char* table; const char* key; } kKeys[] = {
        {"strings.tsv", "id"}, {"bitmaps.tsv", "id"}, {"bitmaps.tsv", "symbol"}, {"icons.tsv", "id"},
        {"icons.tsv", "symbol"}, {"accels.tsv", "table"},
        {"cursors.tsv", "id"}, {"cursors.tsv", "symbol"},
    };
    for (const auto& k : kKeys) {
        ResTable table = ResReadTable(k.table, {k.key});
        ASSERT_TRUE(table.error.empty()) << table.error;
        std::map<std::string, std::string> seen;
        for (const ResRow& row : table.rows) {
            const std::string& key = row.Get(k.key);
            EXPECT_FALSE(key.empty()) << row.where << ": no " << k.key;
            auto [at, fresh] = seen.emplace(key, row.where);
            EXPECT_TRUE(fresh) << row.where << ": " << k.key << " " << key << " already listed at " << at->second;
        }
    }
}
