// Placeholder signature of a resource string: what the code must pass when it formats it.
// Two forms meet in the library: FormatMessage inserts (%1, %2!s!, %n = line break) and
// printf conversions (%s, %ld, %-10.3d); %% is a plain percent sign in both.
#include "res_tables.h"

#include <algorithm>
#include <cctype>
#include <cstring>

std::vector<std::string> ResFormatSignature(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '%' || text[j] == 'n')) {
            i = j;
            continue;
        }
        if (j < text.size() && text[j] >= '1' && text[j] <= '9') {
            size_t k = j;
            while (k < text.size() && std::isdigit((unsigned char)text[k])) ++k;
            found.push_back("%" + text.substr(j, k - j));
            if (k < text.size() && text[k] == '!') {  // %1!s! carries its own printf form
                size_t close = text.find('!', k + 1);
                k = close == std::string::npos ? text.size() : close + 1;
            }
            i = k - 1;
            continue;
        }
        while (j < text.size() && std::strchr("-+ #0", text[j])) ++j;
        while (j < text.size() && (std::isdigit((unsigned char)text[j]) || text[j] == '.' || text[j] == '*')) ++j;
        size_t length = j;
        while (j < text.size() && std::strchr("hlLI", text[j])) ++j;
        if (j < text.size() && std::strchr("sdiuxXcfgeEp", text[j])) {
            found.push_back("%" + text.substr(length, j - length + 1));
            i = j;
        } else {
            found.push_back("?");  // a percent sign the formatter would misread
            i = j < text.size() ? j : text.size();
        }
    }
    return found;
}

std::string ResCheckFormat(const std::string& text, const std::string& fmt) {
    if (fmt == "-") return "";
    std::vector<std::string> found = ResFormatSignature(text), wanted;
    if (fmt != "none") {
        size_t start = 0;
        for (;;) {
            size_t comma = fmt.find(',', start);
            wanted.push_back(fmt.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    auto inserts = [](const std::vector<std::string>& v) {
        return std::all_of(v.begin(), v.end(), [](const std::string& s) {
            return s.size() > 1 && std::isdigit((unsigned char)s[1]);
        });
    };
    // Inserts may come in any order (and again); printf conversions must follow the arguments.
    if (!wanted.empty() && inserts(wanted) && inserts(found)) {
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::sort(wanted.begin(), wanted.end());
    }
    if (found == wanted) return "";
    std::string have;
    for (const std::string& s : found) have += (have.empty() ? "" : ",") + s;
    return "takes " + (have.empty() ? std::string("no arguments") : have) + ", the table says " + fmt;
}
