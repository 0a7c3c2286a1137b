// The About box (command 9004) and the seam its tests use.
#pragma once

#include <windows.h>

// Runs the About box over the owner: 1 after OK, 0 after Cancel, -1 when it could not run.
INT_PTR BookRunAbout(HWND owner);
// The store's service test the installation page asks (BackServiceAvailable); tests put
// their own in its place. Answers the previous one.
typedef BOOL (*BookAboutServiceTest)(int service);
BookAboutServiceTest BookAboutSetServiceTest(BookAboutServiceTest test);
