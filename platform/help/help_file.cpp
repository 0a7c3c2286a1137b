// Reading the help file: a first line "TESHELP 1", then per topic a line
// "@<book>\t<topic>\t<title>" followed by its text lines.
#include "help_private.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

void TrimEnd(std::string* line) {
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
}

// Expects the caller to have seen the '@', which it skips. "@2\t15\tPrinting" gives book 2, topic
// 15, title "Printing"; a number with no digits or no tab after it fails.
bool ParseHeading(const std::string& line, HelpTopic* out) {
    char* end = nullptr;
    const char* p = line.c_str() + 1;
    out->book = (unsigned)strtoul(p, &end, 10);
    if (end == p || *end != '\t') return false;
    p = end + 1;
    out->topic = (unsigned)strtoul(p, &end, 10);
    if (end == p || *end != '\t') return false;
    out->title = end + 1;
    out->text.clear();
    return true;
}

}  // namespace

bool HelpFileRead(const char* path, std::vector<HelpTopic>* topics) {
    topics->clear();
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) return false;
    char buffer[2048];
    std::string line;
    bool first = true, ok = true;
    while (fgets(buffer, sizeof buffer, f)) {
        line = buffer;
        // A line longer than the buffer comes in pieces: join them before reading it.
        while (!line.empty() && line.back() != '\n' && fgets(buffer, sizeof buffer, f)) line += buffer;
        TrimEnd(&line);
        if (first) {
            first = false;
            if (line != "TESHELP 1") { ok = false; break; }
            continue;
        }
        if (!line.empty() && line[0] == '@') {
            HelpTopic topic;
            if (!ParseHeading(line, &topic)) { ok = false; break; }
            topics->push_back(topic);
        } else if (!topics->empty()) {
            std::string& text = topics->back().text;
            // Lines "a", "", "b" become "a\r\n\r\nb". Blank lines straight after the heading
            // vanish, since the text is still empty then.
            if (!text.empty()) text += "\r\n";
            text += line;
        }
    }
    fclose(f);
    // Still set only when not one line was read, so an empty file fails too.
    if (first) ok = false;
    // One bad heading discards the topics read before it: callers get the whole file or nothing.
    if (!ok) topics->clear();
    return ok;
}

// The first match wins, whatever its book. The pointer is into the caller's vector and lasts only
// until that changes.
const HelpTopic* HelpFileFind(const std::vector<HelpTopic>& topics, unsigned topic) {
    for (const HelpTopic& t : topics)
        if (t.topic == topic) return &t;
    return nullptr;
}
