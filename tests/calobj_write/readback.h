// What python3-icalendar or python3-vobject, run as host programs in the same test run,
// understood of text the program wrote: "PATH=value" lines such as "VEVENT.SUMMARY=Lunch" or
// "VCARD.TEL[VOICE,WORK,PREF]=123", values with line breaks as \r and \n, and "MAXLINE=n",
// the longest line in octets. A reader's failure comes back as an "ERROR=..." line.
#pragma once

#include <string>
#include <vector>

enum class Reader { ICalendar, VObject };

std::vector<std::string> ReadBack(Reader reader, const std::string& text);
// The values of lines that start with the path and "=" (or "[").
std::vector<std::string> ValuesOf(const std::vector<std::string>& lines, const std::string& path);
// The one value of the path; empty when missing (and a failure when more than one).
std::string ValueOf(const std::vector<std::string>& lines, const std::string& path);
bool Has(const std::vector<std::string>& lines, const std::string& line);
