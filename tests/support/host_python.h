// A file of this name in the Wine prefix's temp folder, for handing text to the host.
std::string HostTempFile(const std::string& name);
// Runs a script of the source tree under the host's own python3 (outside Wine) with its
// arguments and an answer path, and hands back the answer's lines.
#pragma once

#include <string>
#include <vector>

// The host path of a Windows path (Z:\..., or any path Wine maps).
std::string HostPath(const std::string& windowsPath);
// Runs the script (its path in the source tree, e.g. "tests/area/script.py") with the
// arguments (paths already the host's) and an answer file; the lines of the answer, empty
// (and a failure) when the script gave none.
std::vector<std::string> RunHostPython(const std::string& script, const std::vector<std::string>& arguments);
