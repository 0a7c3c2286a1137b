// The one table of corpus files whose records differ from their golden output (a golden file,
// a golden JSON document, or what python3-icalendar or -vobject read) for a good reason.
#pragma once

#include <string>
#include <vector>

struct GoldenException {
    const char* file;     // the corpus file the difference is met in
    const char* key;      // the field that differs; "*" the whole file; "input refused" or
                          // "golden refused" when one side of a golden pair is refused whole
    const char* dropped;  // when set, ours is the golden value less this leading text
    const char* reason;
};

const GoldenException* GoldenExceptionFor(const std::string& file, const std::string& key);
// The rows whose file lies under the folder, for a test to check that each is still met.
std::vector<const GoldenException*> GoldenExceptionsUnder(const std::string& folder);
