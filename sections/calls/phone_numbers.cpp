// Number texts: keeping what can be dialled, finding telephone numbers in free text and
// splitting a number into country code, area code and local number. No window is needed.
#include "phone.h"

#include <string.h>

#include <string>

#include "tsutil.h"

namespace {

const char kDialable[] = "0123456789 ,-()+";
const int kRunLimit = 80;

bool IsDialable(char c) { return c && strchr(kDialable, c) != nullptr; }
bool IsBlank(char c) { return c >= 1 && c <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Put(char* out, const std::string& text, int size) {
    if (size <= 0) return;
    lstrcpynA(out, text.c_str(), size);
}

}  // namespace

int PhoneKeepDialable(const char* text, char* out, int size) {
    int n = 0;
    for (; text && *text && n < size - 1; ++text)
        if (IsDialable(*text)) out[n++] = *text;
    if (size > 0) out[n] = 0;
    return 1;
}

int PhoneExtractNumbers(const char* text, char* out, int size, BOOL append) {
    int room = size - 3;
    char* at = out;
    if (append) {
        int first = (int)strlen(out);
        at = out + first + 1;
        room -= first + 1;
    }
    char run[kRunLimit + 1];
    int length = 0;
    bool full = false;
    const char* p = text ? text : "";
    // Closes the run; false when a number did not fit, which ends the extraction.
    auto close = [&]() -> bool {
        run[length] = 0;
        int n = length;
        length = 0;
        if (n <= 4) return true;
        char* start = UtilSkipBlanks(run);
        UtilTrimRight(start);
        n = (int)strlen(start);
        if (n <= 4) return true;
        if (n >= room - 2) return false;
        memcpy(at, start, (size_t)n + 1);
        at += n + 1;
        room -= n + 1;
        return true;
    };
    while (room > 0 && !full) {
        char c = *p;
        if (c && IsDialable(c) && length < kRunLimit) {
            run[length++] = c;
            ++p;
            continue;
        }
        // The character that closes a run belongs to no run.
        if (!close()) full = true;
        if (!c) break;
        ++p;
    }
    *at = 0;
    return 1;
}

void PhoneSplitNumber(const char* text, char* country, char* area, char* local, int size) {
    std::string cc, ac, number;
    const char* p = text ? text : "";
    while (IsBlank(*p)) ++p;
    while (*p) {
        char c = *p;
        if (c == '+') {
            ++p;
            while (IsBlank(*p)) ++p;
            while (*p && !IsBlank(*p) && *p != '(') {
                if (IsDigit(*p)) cc += *p;
                ++p;
            }
            if (*p) ++p;  // the blank or '(' that ends the country code goes with it
        } else if (c == '(') {
            ++p;
            while (*p && *p != ')' && (unsigned char)*p >= 32) {
                if (IsDigit(*p)) ac += *p;
                ++p;
            }
            if (*p == ')') {
                ++p;
                while (IsBlank(*p)) ++p;
            }
        } else {
            if (IsDigit(c) || c == ' ' || c == '-') number += c;
            ++p;
        }
    }
    Put(country, cc, size);
    Put(area, ac, size);
    Put(local, number, size);
}
