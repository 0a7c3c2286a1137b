// Entry point of tessarine.exe: the class library's WinMain runs the application object.
#include <windows.h>

#include "startup.h"
#include "tesclass.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int show) {
    AppGetApplicationObject();
    return TesWinMain(instance, prev, cmdLine, show);
}
