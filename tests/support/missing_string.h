// A string taken out of the loaded resource library for a while, as a library that lacks it
// would be: its length word in the string table is made zero, and put back afterwards.
#pragma once

#include <windows.h>

class TesMissingString {
public:
    explicit TesMissingString(UINT id);
    ~TesMissingString();
    TesMissingString(const TesMissingString&) = delete;
    TesMissingString& operator=(const TesMissingString&) = delete;
    // Whether the string could be taken out.
    bool Taken() const { return m_length != nullptr; }

private:
    WORD* m_length = nullptr;
    WORD m_saved = 0;
};
