// Entry point of tessarine.exe: the class library's WinMain runs the application object.
#include <windows.h>

#include "startup.h"
#include "startup_trace.h"
#include "tesclass.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int show) {
    AppTraceMark("libraries loaded, WinMain entered");
    AppGetApplicationObject();
    return TesWinMain(instance, prev, cmdLine, show);
}
