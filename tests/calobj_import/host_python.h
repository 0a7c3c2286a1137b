// Runs a script of this test area under the host's own python3 (outside Wine) with a file
// and an answer path, and hands back the answer's lines.
#pragma once

#include <string>
#include <vector>

// The host path of a Windows path (Z:\..., or any path Wine maps).
std::string HostPath(const std::string& windowsPath);
// Runs tests/calobj_import/<script> with the arguments (paths already the host's) and an
// answer file; the lines of the answer, empty (and a failure) when the script gave none.
std::vector<std::string> RunHostPython(const std::string& script, const std::vector<std::string>& arguments);
