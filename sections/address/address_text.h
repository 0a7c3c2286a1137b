// An address page as text by its country's format: the composer for labels, envelopes and
// printed blocks, the map text built from twelve given texts, and the token-walking callbacks
// the entry texts use, with the line clean-up they share.
#pragma once

#include <windows.h>

#include <string>

#include "book/book.h"
#include "rovuvo.h"

// The twelve texts of a format, in code order (code n at index n - 1).
enum { ADDR_FORMAT_CODES = 12, ADDR_MAP_TEXT_SIZE = 256 };

// What the composer is asked for: the page, and whether the names are left out.
struct AddrComposeRequest {
    int page;
    char* buffer;
    int size;
    BOOL leaveOutNames;
};
// 1 with the text in the request's buffer; 0 when a format or the formatter fails.
int AddrComposeAddressText(BackRecord record, BOOL includeCompany, AddrComposeRequest* request);
// The map and directions text from the caller's twelve texts (cleared in place as asked).
int AddrComposeMapAddress(char (*texts)[ADDR_MAP_TEXT_SIZE], BOOL clearNames, BOOL keepCompany, BOOL crlf,
                          char* out, int size);

// Leading blanks and commas of every line dropped, empty lines gone, at most one empty line
// kept after a line's text; into out (size - 1 characters at most, always ended), each line
// feed written as carriage return and line feed when crlf is set.
void AddrCleanLines(const char* text, char* out, int size, BOOL crlf);
// The suffix rule: the comma of the first ", @11%s" goes when the suffix takes none.
void AddrApplySuffixRule(char* format, const char* suffix);
// The middle-name rule: the blank of the first " @3%s" goes when the middle name is empty.
void AddrApplyMiddleNameRule(char* format, const char* middle);

// The page a row's selector names for an entry: 999 the current page; with pageWords set,
// 998 the business page (the current one when it is 0, 2 or 3, else 0) and 997 the home page
// (the current one when it is 1, 4 or 5, else 1); anything else that page.
int AddrResolvePageWord(BackRecord record, int word, BOOL pageWords);

// Entry text callbacks walking the format of the row's page: name codes (1, 2, 3, 10, 11),
// address codes (4 to 9) and the whole block (1 to 12). 3 with a text, 1 empty, 0 failure.
int AddrFormatNameLines(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row,
                        HGLOBAL* out);
int AddrFormatAddressLines(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row,
                           HGLOBAL* out);
int AddrFormatBlockText(HWND view, void* context, int pass, BackRecord record, const RecordTextField* row,
                        HGLOBAL* out);
// The walk itself over a format text with the page's texts, codes taken by the mask (bit n
// for code n); the result without trailing breaks, blanks, commas and hyphens.
std::string AddrWalkFormat(const char* format, const std::string (&texts)[ADDR_FORMAT_CODES], unsigned codes);

// A text in a new zero-filled moveable global block (error 4 with the size when refused).
HGLOBAL AddrTextToGlobal(const std::string& text);
