// A small extension section library: its start function names a kind of its own.
#include "section_class.h"

extern "C" __declspec(dllexport) BOOL SectionStart(HWND, SectionClass* record) {
    record->type = 0x7100;
    record->resourceModule = nullptr;
    return TRUE;
}
