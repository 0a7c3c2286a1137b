// Records the import made of a text, and records a host python script says it must make,
// in one form so that the two can be compared field by field.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

using GoldenRecord = std::map<std::string, std::string>;
// A record with its section type ("256", "768", "1024").
using GoldenKinded = std::pair<std::string, GoldenRecord>;

// What the import made of the text in a fresh book with a Calendar, a To Do and an Address
// section, by kind in the book's order; a refusal's text in *error.
std::vector<GoldenKinded> GoldenImported(const std::string& text, std::string* error);
// The records of a script's answer ("RECORD kind" then "key=value" lines), by kind in answer
// order; an "ERROR=" line's text in *error.
std::vector<GoldenKinded> GoldenExpected(const std::vector<std::string>& answer, std::string* error);

struct GoldenDifference {
    size_t record;
    std::string key;  // "kind" when the records are of different sections
    std::string ours, golden;
};
// The fields in which the records differ, record by record (both lists must be as long).
std::vector<GoldenDifference> GoldenDiffer(const std::vector<GoldenKinded>& mine, const std::vector<GoldenKinded>& theirs);
