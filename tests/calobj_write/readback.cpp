// Runs tests/calobj_write/readback.py under the host's own Python on a file of the text.
#include "readback.h"

#include <windows.h>

#include <fstream>

#include <gtest/gtest.h>

#include "host_python.h"

// Hands written text to a Python reader through a temporary file and searches the "PATH=value"
// lines that come back. ReadBack numbers its files so that calls in one process do not share a
// name, and adds a test failure when no line returns; the other functions work on its result.
std::vector<std::string> ReadBack(Reader reader, const std::string& text) {
    static int serial = 0;
    std::string input = HostTempFile("tes-readback-" + std::to_string(++serial) + ".txt");
    {
        // Binary mode keeps the line breaks as written, and the inner scope closes the file before
        // Python opens it.
        std::ofstream out(input, std::ios::binary);
        out << text;
    }
    std::vector<std::string> lines = RunHostPython(
        "tests/calobj_write/readback.py", {reader == Reader::ICalendar ? "ical" : "vobject", HostPath(input)});
    if (lines.empty()) ADD_FAILURE() << "python3 gave no answer for:\n" << text;
    DeleteFileA(input.c_str());
    return lines;
}

std::vector<std::string> ValuesOf(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> values;
    for (const std::string& l : lines) {
        // The character after the path must be '=' or '[', so "VCARD.N" does not pick up
        // "VCARD.NOTE=...".
        if (l.compare(0, path.size(), path) != 0 || l.size() <= path.size()) continue;
        char next = l[path.size()];
        if (next == '=') values.push_back(l.substr(path.size() + 1));
        else if (next == '[') values.push_back(l.substr(l.find("]=") + 2));
    }
    return values;
}

std::string ValueOf(const std::vector<std::string>& lines, const std::string& path) {
    std::vector<std::string> values = ValuesOf(lines, path);
    EXPECT_LE(values.size(), 1u) << path;
    return values.empty() ? std::string() : values[0];
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}
