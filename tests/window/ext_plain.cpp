// A library listed as a section that has no start function.
#include <windows.h>

extern "C" __declspec(dllexport) int NotASection(void) { return 1; }
