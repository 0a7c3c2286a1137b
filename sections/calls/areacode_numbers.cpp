// The number work of the area-code changer: numbers and formats split into digit groups,
// the match of a number against the chosen format, the rewrite of its area code and the
// name of the change log.
#include "areacode.h"

#include <ctype.h>
#include <string.h>

namespace {

// Digits and the letters A to P and R to Y count as part of a number; Q, Z and punctuation
// separate groups. The cast to unsigned char keeps toupper defined for characters above 127.
bool IsKeypad(char c) {
    char u = (char)toupper((unsigned char)c);
    return (c >= '0' && c <= '9') || (u >= 'A' && u <= 'P') || (u >= 'R' && u <= 'Y');
}

bool IsFormatLetter(char c) {
    char u = (char)toupper((unsigned char)c);
    return u == 'A' || u == 'E' || u == 'X';
}

// Cuts the text into alternating runs of digits (kind 0) and separators (kind 1), as isDigit
// decides. "(206) 555-0100" gives six segments, three groups and the digits "2065550100". Leading
// separators are listed, trailing ones are not.
ParsedNumber Parse(const std::string& text, bool (*isDigit)(char)) {
    ParsedNumber p;
    p.text = text;
    size_t i = 0;
    while (i < text.size()) {
        int kind = isDigit(text[i]) ? 0 : 1;
        size_t start = i;
        while (i < text.size() && (isDigit(text[i]) ? 0 : 1) == kind) ++i;
        if (kind == 1 && i == text.size()) break;  // trailing separators are not listed
        p.segments.push_back({start, i - start, kind});
        if (kind == 0) {
            ++p.groups;
            p.digits += text.substr(start, i - start);
        }
    }
    return p;
}

// The three buffers a number's characters are spread over, each filled from its end.
struct Buffers {
    std::string area, exchange, rest;
    // Characters arrive from right to left, so each goes in at the front and the buffer still
    // reads in the written order. A letter other than A or E sends its character to rest.
    void Put(char letter, char c) {
        char u = (char)toupper((unsigned char)letter);
        std::string& b = u == 'A' ? area : u == 'E' ? exchange : rest;
        b.insert(b.begin(), c);
    }
};

// Pairs the digit groups of number and format from the right; separators need not agree, so
// "206-555-0100" fits "(AAA) EEE-XXXX". The caller passes only texts with equal group counts.
bool SplitByGroups(const ParsedNumber& n, const ParsedNumber& f, Buffers& b) {
    int i = (int)n.segments.size() - 1, j = (int)f.segments.size() - 1;
    bool paired = false;
    for (;;) {
        while (j >= 0 && f.segments[(size_t)j].kind == 1) --j;
        while (i >= 0 && n.segments[(size_t)i].kind == 1) {
            const AreaCodeSegment& s = n.segments[(size_t)i];
            b.rest.insert(0, n.text, s.start, s.length);
            --i;
        }
        // A number and a format that both begin with separators are used up together: the
        // number fits as well as it fits the format without them.
        if (i < 0 && j < 0 && paired) return true;
        if (i < 0 || j < 0) return false;
        const AreaCodeSegment& ns = n.segments[(size_t)i];
        const AreaCodeSegment& fs = f.segments[(size_t)j];
        // Groups must be equally long, and a mismatch is final: the caller does not go on to try
        // the split by characters.
        if (ns.length != fs.length) return false;
        for (size_t k = ns.length; k-- > 0;) b.Put(f.text[fs.start + k], n.text[ns.start + k]);
        paired = true;
        --i;
        --j;
        if (i < 0 || j < 0) return true;
    }
}

// Ignores grouping and hands the format's letters out from the right. "2065550100" has one group
// against the three of "(AAA) EEE-XXXX" and still gives the area "206". Once the letters run out,
// as for the first 1 of "12065550100", characters go to rest.
bool SplitByCharacters(const ParsedNumber& n, const ParsedNumber& f, Buffers& b) {
    int letter = (int)f.digits.size() - 1;
    for (size_t k = n.text.size(); k-- > 0;) {
        char c = n.text[k];
        if (c == ' ' || c == '(' || c == ')' || c == '-' || letter < 0) b.rest.insert(b.rest.begin(), c);
        else b.Put(f.digits[(size_t)letter--], c);
    }
    // Letters left over are accepted only if their buffer got nothing. "5550100" fits with an
    // empty area, while "065550100" fills just two of three A's and is refused.
    for (; letter >= 0; --letter) {
        char u = (char)toupper((unsigned char)f.digits[(size_t)letter]);
        if ((u == 'A' && !b.area.empty()) || (u == 'E' && !b.exchange.empty()) || (u == 'X' && !b.rest.empty()))
            return false;
    }
    return true;
}

// Gives the longest file name part the volume allows, or 0 when the volume cannot be asked, which
// leads AreaCodeLogName to the short name.
DWORD AskVolume(const char* root) {
    DWORD longest = 0;
    if (!GetVolumeInformationA(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0)) return 0;
    return longest;
}

AreaCodeVolumeQuery g_volumeQuery = AskVolume;

}  // namespace

ParsedNumber AreaCodeParseNumber(const std::string& number) { return Parse(number, IsKeypad); }
ParsedNumber AreaCodeParseFormat(const std::string& format) { return Parse(format, IsFormatLetter); }

// Case is ignored. An empty format is refused, because at least one A is required.
bool AreaCodeFormatIsValid(const std::string& format) {
    bool area = false;
    for (char c : format) {
        char u = (char)toupper((unsigned char)c);
        if (u == 'A') area = true;
        else if (u != 'E' && u != 'X' && c != ' ' && c != '(' && c != ')' && c != '-') return false;
    }
    return area;
}

// The area is written only on a fit and may then be empty; a null pointer asks for the verdict
// alone.
bool AreaCodeSplitNumber(const ParsedNumber& number, const ParsedNumber& format, std::string* area) {
    Buffers b;
    bool fits = number.groups == format.groups ? SplitByGroups(number, format, b) : SplitByCharacters(number, format, b);
    if (fits && area) *area = b.area;
    return fits;
}

bool AreaCodeMatches(const std::string& number, const ParsedNumber& format, const std::string& oldCode) {
    std::string area;
    if (number.empty() || !AreaCodeSplitNumber(AreaCodeParseNumber(number), format, &area)) return false;
    return lstrcmpiA(area.c_str(), oldCode.c_str()) == 0;
}

// Works from the right and replaces the digits standing under A. A blank in newCode divides it
// into the code and digits to insert further on: "181 555 0100" with format "AAA XXX XXXX", old
// "181" and new "20 8" becomes "20 8555 0100".
std::string AreaCodeRewrite(const std::string& number, const ParsedNumber& format, const std::string& oldCode,
                            const std::string& newCode) {
    const std::string& letters = format.digits;
    size_t blank = newCode.find(' ');
    std::string code = newCode.substr(0, blank);
    std::string insert;
    if (blank != std::string::npos) {
        size_t from = newCode.find_first_not_of(' ', blank);
        if (from != std::string::npos) insert = newCode.substr(from);
    }
    int lastA = -1;
    for (size_t k = 0; k < letters.size(); ++k)
        if (toupper((unsigned char)letters[k]) == 'A') lastA = (int)k;
    // The insert goes before the first X behind the last A, or directly behind the code when no X
    // follows; E letters are passed over.
    int place = -1;
    if (!insert.empty()) {
        place = lastA;
        for (size_t k = (size_t)(lastA + 1); k < letters.size(); ++k)
            if (toupper((unsigned char)letters[k]) == 'X') {
                place = (int)k;
                break;
            }
    }
    // Positive when the new code is longer, negative when shorter. It relies on the number holding
    // as many area digits as oldCode, as one accepted by AreaCodeMatches does.
    int d = (int)code.size() - (int)oldCode.size();
    int next = (int)code.size() - 1;  // the new code's characters, taken from its end
    int letter = (int)letters.size() - 1;
    std::string out;
    for (size_t k = number.size(); k-- > 0;) {
        char c = number[k];
        if (!IsKeypad(c) || letter < 0) {
            out.insert(out.begin(), c);
            continue;
        }
        if (toupper((unsigned char)letters[(size_t)letter]) != 'A') {
            out.insert(out.begin(), c);
            if (letter == place) out.insert(0, insert);
        } else if (d < 0) {
            ++d;  // the shorter code drops this digit
        } else {
            if (letter == place) out.insert(0, insert);
            // The first A digit met takes all the surplus: for "71" to "171", d is 1, so the 1
            // becomes "71" and the 7 becomes "1".
            int take = d > 0 ? 1 + d : 1;
            d = 0;
            for (int t = 0; t < take && next >= 0; ++t) out.insert(out.begin(), code[(size_t)next--]);
        }
        --letter;
    }
    return out;
}

// "C:\Books\Friends.tes" gives "Friends_AREACODE.TXT" in the same folder, or "FrieCODE.TXT" when
// names are limited to 12 characters. A path without a root or extension gives an empty name.
std::string AreaCodeLogName(const std::string& bookPath, DWORD maxComponent) {
    const std::string& p = bookPath;
    size_t root = std::string::npos;
    if (p.compare(0, 2, "\\\\") == 0) {
        size_t at = 1;
        for (int n = 0; n < 2 && at != std::string::npos; ++n) at = p.find('\\', at + 1);
        root = at;
    } else {
        root = p.find('\\');
    }
    if (root == std::string::npos) return std::string();
    // The extension is cut within the file name: a folder's dot is no extension.
    size_t slash = p.rfind('\\');
    size_t dot = p.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return std::string();
    std::string folder = p.substr(0, slash + 1);
    std::string base = p.substr(slash + 1, dot - slash - 1);
    if (maxComponent > 12) return folder + base + "_AREACODE.TXT";
    return folder + base.substr(0, 4) + "CODE.TXT";
}

AreaCodeVolumeQuery AreaCodeSetVolumeQuery(AreaCodeVolumeQuery query) {
    AreaCodeVolumeQuery old = g_volumeQuery;
    g_volumeQuery = query ? query : AskVolume;
    return old;
}

DWORD AreaCodeMaxComponent(const std::string& bookPath) {
    size_t root = bookPath.compare(0, 2, "\\\\") == 0 ? bookPath.find('\\', bookPath.find('\\', 2) + 1)
                                                      : bookPath.find('\\');
    if (root == std::string::npos) return 0;
    // The root keeps its closing backslash, which GetVolumeInformationA requires.
    return g_volumeQuery(bookPath.substr(0, root + 1).c_str());
}
