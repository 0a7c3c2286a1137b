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

// Files the page's address and title as a card of the book's first Web addresses section,
// stored through that section and linked to the page both ways (kind 0x200001). TRUE with no
// card when the book has no such section; the card is answered (the caller closes it) or closed.
BOOL NoteAddWebAddressCard(HWND window, BackRecord page, BackRecord* card);

struct PumpMsg;
// 5538 naming the pages section: a card dialog opened from a page dialog (words {section, page
// dialog window, card}) made a card; the page dialog links it to its page.
int NoteOnWebCardMade(struct PumpMsg* msg, uintptr_t* data);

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
// Focus painter of the browser host: while the host's book page is on show (both pages, or the
// one side shown) the page's container loads "Page Note" and lies over the host; else it is
// hidden. Answers 1.
INT_PTR NotePlaceBrowser(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr, DWORD changed);
// The same for the web page under a text object laid out again; nothing for a text page.
void NotePlaceWebBrowser(HWND window, PumpObject* text);
// 5372 on a bar's button: the update button refetches the address into the page and shows it,
// the open button hands the address on. 2 handled, 0 failed (the page left as it was).
int NoteOnUrlButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// The bar button's picture, its corner colour left out, one pixel on while pressed.
BOOL NotePaintUrlButton(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
// A 1-pixel frame in colour 4 around the inner layout, not while measuring.
BOOL NotePaintWebFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr);
