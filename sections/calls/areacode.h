// The area-code changer: rewrites the area code of matching telephone numbers of the book's
// address entries and logs each change next to the book. The number work here takes no
// window: parsing numbers and formats, matching a number to a format, rewriting its area
// code, and the log file's name.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pump.h"

// A number or a telephone format split into digit groups and the separator runs between
// them, in text order; a separator run that ends the text is not listed.
struct AreaCodeSegment {
    size_t start;
    size_t length;
    int kind;  // 0 digit group, 1 separator run
};
struct ParsedNumber {
    std::string text;
    std::vector<AreaCodeSegment> segments;
    int groups = 0;
    std::string digits;  // the characters of every digit group, joined
};

// A number's digits are 0-9 and the keypad letters (A-P, R-Y in either case); a format's
// are the letters A, E and X in either case.
ParsedNumber AreaCodeParseNumber(const std::string& number);
ParsedNumber AreaCodeParseFormat(const std::string& format);
// A format holds only A, E, X (either case), blanks, '(', ')' and '-', and at least one A.
bool AreaCodeFormatIsValid(const std::string& format);
// Whether the number fits the format; area gets the digits the format's A letters take.
bool AreaCodeSplitNumber(const ParsedNumber& number, const ParsedNumber& format, std::string* area);
// The number matches and its area code equals oldCode, without regard to case.
bool AreaCodeMatches(const std::string& number, const ParsedNumber& format, const std::string& oldCode);
// The number with its area code rewritten: newCode is the new code, optionally followed by a
// blank and digits to insert in front of the local number.
std::string AreaCodeRewrite(const std::string& number, const ParsedNumber& format, const std::string& oldCode,
                            const std::string& newCode);
// The change log's name for the book at path on a volume whose names may be maxComponent
// characters long; empty when the path has no root, folder or file extension.
std::string AreaCodeLogName(const std::string& bookPath, DWORD maxComponent);
// The volume's longest name component, asked of the system; tests replace the question.
typedef DWORD (*AreaCodeVolumeQuery)(const char* root);
AreaCodeVolumeQuery AreaCodeSetVolumeQuery(AreaCodeVolumeQuery query);
DWORD AreaCodeMaxComponent(const std::string& bookPath);

// Handler of command 6005: opens the settings dialog "IDD_AREACODE".
int AreaCodeChangerOpen(PumpMsg* msg, uintptr_t* data);
