// Services of the book file and settings subsystem that the book window's
// creation, start-up and destruction call.
#pragma once

#include <windows.h>

#include "section_instance.h"

// Turns to the start section after start-up; the caller does not look at the result.
BOOL FileShowStartSection(HWND window);
// Frees the sound library at window destruction.
void PrefsUnloadPlaySound(HWND window);
