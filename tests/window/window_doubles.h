// Stand-ins for the services the book window calls that other parts of the
// program build: each logs its call (with a little of the window's state where
// the order matters) and can be told to fail.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <windows.h>

struct WindowDoubles {
    std::vector<std::string> log;
    std::set<std::string> failing;   // names of the doubles that answer 0
    std::set<std::string> raising;   // names of the section starts that raise an error
    bool hasAddressSection = true;
    bool restrictSections = false;
    std::vector<std::pair<std::string, int>> settingsWritten;

    void Reset() { *this = WindowDoubles(); }
    bool Fails(const std::string& name) const { return failing.count(name) != 0; }
};

extern WindowDoubles g_doubles;
