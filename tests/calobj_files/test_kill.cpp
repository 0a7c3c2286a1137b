// A file import killed part way: a child process imports a 10,000-event file and is killed at
// seeded moments. The book passes its integrity check and holds a prefix of the file's events,
// each whole, each link with its web-link record; in save mode the book holds none of them.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "import_book.h"
#include "message_boxes.h"
#include "temp_dir.h"

namespace {

const int kEvents = 10000;
const int kUrlEvery = 50;
const char kStartedEvent[] = "TesCalObjKillImportStarted";

std::string BigFile() {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    char lines[320];
    for (int i = 0; i < kEvents; ++i) {
        snprintf(lines, sizeof lines,
                 "BEGIN:VEVENT\r\nUID:k%d\r\nDTSTART:2024%02d%02dT%02d0000\r\nDURATION:PT30M\r\nSUMMARY:Event %05d\r\n"
                 "CATEGORIES:Work\r\n",
                 i, i % 12 + 1, i % 28 + 1, i % 20, i);
        text += lines;
        if (i % kUrlEvery == 0) text += "URL:http://example.com/" + std::to_string(i) + "\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

std::string Env(const char* name) {
    char value[1024] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n && n < sizeof value ? value : "";
}

std::string SelfPath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

HANDLE StartChild(const std::string& book, const std::string& file, bool saveMode) {
    SetEnvironmentVariableA("TES_KILL_BOOK", book.c_str());
    SetEnvironmentVariableA("TES_KILL_FILE", file.c_str());
    SetEnvironmentVariableA("TES_KILL_SAVE_MODE", saveMode ? "1" : "0");
    std::string command = "\"" + SelfPath() + "\" --gtest_filter=CalObjKillChild.ImportsTheFile";
    STARTUPINFOA start = {sizeof start};
    PROCESS_INFORMATION process = {};
    BOOL ok = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process);
    SetEnvironmentVariableA("TES_KILL_BOOK", nullptr);
    if (!ok) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// What the killed import left: every entry a whole event of the file, in the file's order
// from its first event, its web link where the file has one.
void CheckPrefix(ImportBook& book, size_t* count) {
    EXPECT_TRUE(BackFileCheck(book.File())) << "integrity check";
    std::vector<BackRecord> e = book.Entries(256);
    *count = e.size();
    for (size_t i = 0; i < e.size(); ++i) {
        char subject[32];
        snprintf(subject, sizeof subject, "Event %05d", (int)i);
        ASSERT_EQ(ImportBook::Text(e[i], 9), subject) << "entry " << i << " is not the file's next event";
        TesDateTime start = ImportBook::Date(e[i], 7), end = ImportBook::Date(e[i], 8);
        ASSERT_EQ(start.hour, (uint8_t)(i % 20));
        ASSERT_EQ(end.minute, 30) << "entry " << i << " lacks its end";
        ASSERT_EQ(ImportBook::List(e[i], 3), std::vector<std::string>{"Work"});
        std::vector<std::string> links = ImportBook::Links(e[i]);
        if (i % kUrlEvery == 0)
            ASSERT_EQ(links, std::vector<std::string>{"http://example.com/" + std::to_string(i)}) << "entry " << i;
        else
            ASSERT_TRUE(links.empty()) << "entry " << i;
    }
    Release(e);
}

void RunKills(bool saveMode) {
    unsigned seed = (unsigned)GetTickCount();
    printf("kill test seed %u%s\n", seed, saveMode ? " (save mode)" : "");
    std::mt19937 random(seed);
    TesTempDir dir;
    std::string path = dir.File("Killed.TS6");
    std::string file = dir.File("Events.ics");
    {
        ImportBook book({256}, path);
        ASSERT_TRUE(book.Opened());
        FILE* f = fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::string text = BigFile();
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    // Each round starts from the empty book again: a copy of it, as deleting up to 10,000
    // entries one by one costs a transaction each.
    std::string empty = dir.File("Empty.TS6");
    ASSERT_TRUE(CopyFileA(path.c_str(), empty.c_str(), FALSE));
    size_t last = 0;
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            ASSERT_TRUE(CopyFileA(empty.c_str(), path.c_str(), FALSE));
        }
        HANDLE started = CreateEventA(nullptr, TRUE, FALSE, kStartedEvent);
        HANDLE child = StartChild(path, file, saveMode);
        ASSERT_TRUE(child);
        // Killed at a seeded moment after the import began.
        EXPECT_EQ(WaitForSingleObject(started, 30000), WAIT_OBJECT_0) << "the child never started its import";
        CloseHandle(started);
        DWORD wait = random() % 1200;
        if (WaitForSingleObject(child, wait) == WAIT_TIMEOUT) TerminateProcess(child, 9);
        WaitForSingleObject(child, 10000);
        CloseHandle(child);
        TesScriptedMessageBoxes boxes;
        ImportBook book({256}, path);
        EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Shown()[0] : "");
        ASSERT_TRUE(book.Opened());
        ASSERT_EQ(book.Path(), path);
        size_t count = 0;
        CheckPrefix(book, &count);
        printf("round %d: killed after %lu ms, %u entries kept\n", round, (unsigned long)wait, (unsigned)count);
        if (saveMode) {
            EXPECT_EQ(count, 0u) << "unsaved changes die with the process";
        } else {
            EXPECT_TRUE(count % IMP_ENTRIES_PER_BRACKET == 0 || count == (size_t)kEvents)
                << count << " entries: not whole brackets";
        }
        last = count;
    }
    (void)last;
}

}  // namespace

TEST(CalObjKillChild, ImportsTheFile) {
    std::string book = Env("TES_KILL_BOOK");
    if (book.empty()) GTEST_SKIP() << "run by the kill test only";
    ImportBook opened({256}, book);
    ASSERT_TRUE(opened.Opened());
    if (Env("TES_KILL_SAVE_MODE") == "1") BackFileSetAutoCommit(opened.File(), 0);
    if (HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, kStartedEvent)) {
        SetEvent(started);
        CloseHandle(started);
    }
    ImpReadCalendarFilePath(opened.Hwnd(), opened.Data(), nullptr, Env("TES_KILL_FILE").c_str());
    // Stay until killed, so that a save-mode book is never saved.
    Sleep(60000);
}

TEST(CalObjKill, AKilledFileImportKeepsAPrefixOfWholeEntriesWithTheirLinks) { RunKills(false); }

TEST(CalObjKill, InSaveModeAKilledImportLeavesNothing) { RunKills(true); }
