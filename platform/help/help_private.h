// The help file as the viewer reads it.
#pragma once

#include <string>
#include <vector>

struct HelpTopic {
    unsigned book;
    unsigned topic;
    std::string title;
    std::string text;  // lines joined by CR LF, as the text pane shows them
};

// The file's topics in file order; false when the file cannot be read or is not a help file.
bool HelpFileRead(const char* path, std::vector<HelpTopic>* topics);
// The topic with that number, or none.
const HelpTopic* HelpFileFind(const std::vector<HelpTopic>& topics, unsigned topic);
