// Names of the corpus's files as the corpus tests sort them: by how a name ends.
#pragma once

#include <string.h>

#include <string>

inline bool CorpusNameEndsWith(const std::string& name, const char* tail) {
    size_t n = strlen(tail);
    return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
}
