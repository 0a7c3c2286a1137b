// The help file the build writes beside the program: every topic help.tsv lists is in it with
// a title and text, once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "res_tables.h"

namespace {

// Parses the built help file into one record per topic number and compares the records with the
// rows of help.tsv in both directions: a listed topic must be in the file, and a topic in the file
// must be listed. The reader keeps a pointer to the topic last begun, so a text line counts for
// the heading above it. A repeated heading reopens the same record and raises its counter, which
// is how a topic written twice is noticed.
struct WrittenTopic {
    unsigned book = 0;
    std::string title;
    size_t textLines = 0;
    int times = 0;
};

// The built help file's topics by number; empty when the file cannot be read.
std::map<unsigned, WrittenTopic> ReadHelpFile(const char* path) {
    std::map<unsigned, WrittenTopic> topics;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.rfind("TESHELP 1", 0) != 0) return topics;
    WrittenTopic* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '@') {
            unsigned book = 0, topic = 0;
            int used = 0;
            // %n is not part of sscanf's result, so two numbers give 2; used tells separately
            // whether the scan got as far as the title.
            if (sscanf(line.c_str() + 1, "%u\t%u\t%n", &book, &topic, &used) < 2 || used == 0) continue;
            current = &topics[topic];
            current->book = book;
            // used counts from after the '@', hence the 1: in "@21<tab>5<tab>Intro" it is 5 and
            // the title starts at 6.
            current->title = line.substr(1 + used);
            ++current->times;
        } else if (current && line.find_first_not_of(' ') != std::string::npos) {
            // Lines before the first heading and lines of nothing but spaces do not count as text.
            ++current->textLines;
        }
    }
    return topics;
}

}  // namespace

TEST(ResourceHelp, EveryListedTopicHasATitleAndTextInTheHelpFile) {
    ResTable table = ResReadTable("help.tsv", {"book", "topic", "source"});
    ASSERT_EQ(table.error, "");
    ASSERT_FALSE(table.rows.empty());
    std::map<unsigned, WrittenTopic> written = ReadHelpFile("vt1c70EN.hlp");
    ASSERT_FALSE(written.empty()) << "the help file vt1c70EN.hlp beside the program cannot be read";
    std::map<long, std::string> listed;
    for (const ResRow& row : table.rows) {
        long topic = row.Int("topic"), book = row.Int("book");
        EXPECT_TRUE(book == 21 || book == 31) << row.where << ": book " << book;
        // emplace keeps the first row's place and returns false for a repeated topic.
        EXPECT_TRUE(listed.emplace(topic, row.where).second) << row.where << ": topic " << topic << " listed twice";
        auto it = written.find((unsigned)topic);
        if (it == written.end()) {
            ADD_FAILURE() << row.where << ": topic " << topic << " has no text in help/" << row.Get("source");
            continue;
        }
        EXPECT_EQ(it->second.book, (unsigned)book) << row.where;
        EXPECT_FALSE(it->second.title.empty()) << row.where;
        EXPECT_GT(it->second.textLines, 0u) << row.where << ": topic " << topic << " is only a title";
        EXPECT_EQ(it->second.times, 1) << row.where;
    }
    // Nothing in the file that the table does not list.
    for (const auto& [topic, w] : written) EXPECT_TRUE(listed.count((long)topic)) << "topic " << topic;
}
