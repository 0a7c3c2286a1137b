// Web pages kept in a Notepad: refetching a page's address into the page, and opening the
// address in the system's browser.
#pragma once

#include <windows.h>

#include "rovuvo.h"

// Captures the page's address again (through a hidden browser container on owner) into
// "Page Note", stamps "UrlLastUpdate" with now and stores the page: 2 when stored, 0 when the
// capture failed (the page left as it was; the container showed its box) or the write failed.
int NoteUpdateWebPage(HWND owner, BackRecord page);
// Hands the page's address to the system's browser; an empty or missing address does nothing.
// Answers 2 (handled) either way.
int NoteOpenWebAddress(HWND owner, BackRecord page);
