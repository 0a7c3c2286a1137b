// The start-up command line: only the first word is a switch, matched exactly over its
// own length ("-si" in any case), and the language named by "/L" anywhere in the line.
#include <gtest/gtest.h>

#include <string>

#include "startup.h"

// Each row gives one line with every field the parse must yield, so side effects show too: -addin
// and -restart:1234 also turn NoSplash on, and the number after the colon becomes the process id.
// A failed check does not end the loop, and the trace names the line it came from.
TEST(CommandLine, OnlyTheFirstWordIsASwitchAndTheRestGoesToTheDeferredStart) {
    struct Row {
        const char* line;
        BOOL addIn, noSplash, print, restart;
        DWORD pid;
        BOOL single;
        // /Calendar gives 256 and /Contacts 1024; the all-lowercase /calendar is no match, so the
        // section stays 0 and the word stays in the rest.
        int section;
        // A recognised switch is cut off together with the blanks after it, but -si stays: "-si
        // book.ts6" comes back whole.
        const char* rest;
    } rows[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, ""},
        {"C:\\Books\\Home.ts6", 0, 0, 0, 0, 0, 0, 0, "C:\\Books\\Home.ts6"},
        {"-ADDIN", 1, 1, 0, 0, 0, 0, 0, ""},
        {"-addin  book.ts6", 1, 1, 0, 0, 0, 0, 0, "book.ts6"},
        {"-Addin book.ts6", 0, 0, 0, 0, 0, 0, 0, "-Addin book.ts6"},
        {"-nosplash book.ts6", 0, 1, 0, 0, 0, 0, 0, "book.ts6"},
        {"-PRINT C:\\a b.ts6", 0, 0, 1, 0, 0, 0, 0, "C:\\a b.ts6"},
        {"-print x", 0, 0, 1, 0, 0, 0, 0, "x"},
        {"-Print x", 0, 0, 0, 0, 0, 0, 0, "-Print x"},
        {"-restart:1234 book.ts6", 0, 1, 0, 1, 1234, 0, 0, "book.ts6"},
        {"-si book.ts6", 0, 0, 0, 0, 0, 1, 0, "-si book.ts6"},
        {"-SI", 0, 0, 0, 0, 0, 1, 0, "-SI"},
        {"/Calendar", 0, 0, 0, 0, 0, 0, 256, ""},
        {"/CALENDAR b", 0, 0, 0, 0, 0, 0, 256, "b"},
        {"/calendar b", 0, 0, 0, 0, 0, 0, 0, "/calendar b"},
        {"/Contacts", 0, 0, 0, 0, 0, 0, 1024, ""},
        {"/CONTACTS", 0, 0, 0, 0, 0, 0, 1024, ""},
        {"book.ts6 -nosplash", 0, 0, 0, 0, 0, 0, 0, "book.ts6 -nosplash"},
        {"   -nosplash", 0, 1, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // Nothing here clears the structure, so the expected zeros must come from the type or the
        // parse.
        AppCommandLine cl;
        AppParseCommandLine(row.line, &cl);
        EXPECT_EQ(cl.AddIn, row.addIn);
        EXPECT_EQ(cl.NoSplash, row.noSplash);
        EXPECT_EQ(cl.Print, row.print);
        EXPECT_EQ(cl.Restart, row.restart);
        EXPECT_EQ(cl.RestartProcessId, row.pid);
        EXPECT_EQ(cl.SingleInstance, row.single);
        EXPECT_EQ(cl.StartSectionType, row.section);
        EXPECT_STREQ(cl.Rest, row.rest);
    }
}

// The answer is 1 only when /L is followed by a code that differs from the installed one, ignoring
// case: /LDE against EN gives 1, /lde against DE gives 0, and a bare /L gives 0.
TEST(CommandLine, ALanguageOverridesOnlyWhenNamedAndDifferentFromTheInstalledOne) {
    struct Row {
        const char* line;
        const char* installed;
        int expected;
    } rows[] = {
        {"tessarine.exe", "", 0},
        {"tessarine.exe", "EN", 0},
        {"tessarine.exe /LDE", "EN", 1},
        {"tessarine.exe /lde", "DE", 0},
        {"tessarine.exe /Len book.ts6", "en", 0},
        {"tessarine.exe /LFR", "", 1},
        {"tessarine.exe /L", "EN", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.line) + " / " + row.installed);
        EXPECT_EQ(AppLanguageDiffers(row.line, row.installed), row.expected);
    }
}
