// A fresh folder under the system's temp folder for one test, removed afterwards.
#pragma once

#include <string>

class TesTempDir {
public:
    TesTempDir();
    ~TesTempDir();
    const std::string& Path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "\\" + name; }
private:
    std::string m_path;
};
