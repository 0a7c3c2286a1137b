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

struct PumpObject;
struct PumpObjectAttributes;
struct ElementTemplate;

// The web page's inner layout: the last-update bar (key 15), the address bar (key 16) and the
// browser host over the rest.
extern const ElementTemplate* NoteWebTemplate;
// A bar's text: for key 15 string 3829 with the capture's date and time, for key 16 the
// address. False when key 15 has no date; a missing address gives an empty text.
bool NoteUrlBarText(BackRecord page, int key, char* out, int size);
// Painter of the two bars: measuring gives the bar its height; drawing fills it in the bar
// colour, draws its text after the button's place and a rule below it.
BOOL NotePaintUrlBar(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// A 1-pixel frame in colour 4 around the inner layout, not while measuring.
BOOL NotePaintWebFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
