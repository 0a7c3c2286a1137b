// Reading dates back from text: what the date styles write in the user's locale,
// ISO dates, SQL date texts, and zodiac sign keys typed as names or dates.
#include "date_private.h"

#include <string.h>
#include <string>
#include <vector>

namespace {

struct Token {
    bool number;
    long value;
    int digits;
    std::string text;
};

bool IsLetter(unsigned char c) { return c >= 0x80 || IsCharAlphaA((char)c); }

// Numbers and words; everything between them only separates.
bool Tokenize(const char* text, std::vector<Token>& out) {
    for (const unsigned char* p = (const unsigned char*)text; *p;) {
        if (*p >= '0' && *p <= '9') {
            Token t{true, 0, 0, ""};
            while (*p >= '0' && *p <= '9') {
                if (t.digits >= 9) return false;
                t.value = t.value * 10 + (*p++ - '0');
                t.digits++;
            }
            out.push_back(t);
        } else if (IsLetter(*p)) {
            Token t{false, 0, 0, ""};
            while (*p && IsLetter(*p)) t.text += (char)*p++;
            out.push_back(t);
        } else {
            p++;
        }
    }
    return true;
}

bool SameText(const std::string& a, const char* b) { return b[0] && lstrcmpiA(a.c_str(), b) == 0; }

int MonthOfWord(const std::string& word, const DateTexts& t) {
    for (int m = 0; m < 12; m++) {
        if (SameText(word, t.monthFull[m]) || SameText(word, t.monthAbbr[m])) return m + 1;
    }
    return 0;
}

bool IsDayWord(const std::string& word, const DateTexts& t) {
    for (int w = 0; w < 7; w++) {
        if (SameText(word, t.dayFull[w]) || SameText(word, t.dayAbbr[w])) return true;
    }
    return false;
}

// Words the locale's pictures carry as quoted literals ("de", "den").
bool IsPictureWord(const std::string& word, const DateTexts& t) {
    for (const char* picture : {t.longDate, t.shortDate, t.timeLong}) {
        bool quoted = false;
        std::string current;
        for (const char* p = picture;; p++) {
            if (quoted && *p && IsLetter((unsigned char)*p)) {
                current += *p;
                continue;
            }
            if (SameText(current, word.c_str())) return true;
            current.clear();
            if (!*p) break;
            if (*p == '\'') quoted = !quoted;
        }
    }
    return false;
}

// Where the day number, the month and the year first appear in a picture; a run
// of more than two d letters names the weekday, and quoted text is skipped.
void PictureOrder(const char* picture, int* dayPos, int* monthPos, int* yearPos) {
    *dayPos = *monthPos = *yearPos = -1;
    bool quoted = false;
    for (int i = 0; picture[i];) {
        char c = picture[i];
        if (c == '\'') quoted = !quoted;
        int run = 1;
        while (!quoted && c != '\'' && picture[i + run] == c) run++;
        if (!quoted) {
            if (c == 'd' && run <= 2 && *dayPos < 0) *dayPos = i;
            if (c == 'M' && *monthPos < 0) *monthPos = i;
            if (c == 'y' && *yearPos < 0) *yearPos = i;
        }
        i += run;
    }
}

int ExpandYear(const Token& t) {
    if (t.digits > 2) return (int)t.value;
    return t.value < 30 ? 2000 + (int)t.value : 1900 + (int)t.value;
}

// Designator words: the locale's own, and the one-letter form of month cells.
int DesignatorOf(const std::string& word, const UtilDateSettings& s) {
    if (SameText(word, s.amText) || SameText(word, "AM") || SameText(word, "a")) return 1;
    if (SameText(word, s.pmText) || SameText(word, "PM") || SameText(word, "p")) return 2;
    return 0;
}

bool ParseText(const char* text, TesDateTime* out) {
    if (!text || !out) return false;
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens)) return false;
    DateTexts t;
    DateGetTexts(&t);
    UtilDateSettings s;
    UtilGetDateSettings(&s);

    // Date first: words and numbers until a day, a month and a year are known.
    std::vector<Token> numbers;
    int month = 0;
    size_t i = 0;
    for (; i < tokens.size() && (int)numbers.size() + (month ? 1 : 0) < 3; i++) {
        const Token& tok = tokens[i];
        if (tok.number) {
            numbers.push_back(tok);
        } else if (!month && MonthOfWord(tok.text, t)) {
            month = MonthOfWord(tok.text, t);
        } else if (!IsDayWord(tok.text, t) && !IsPictureWord(tok.text, t)) {
            return false;
        }
    }
    int year, day;
    if (month) {
        if (numbers.size() != 2) return false;
        int yearIndex;
        if (numbers[0].digits > 2 || numbers[0].value > 31) yearIndex = 0;
        else if (numbers[1].digits > 2 || numbers[1].value > 31) yearIndex = 1;
        else {
            int d, m, y;
            PictureOrder(t.longDate, &d, &m, &y);
            yearIndex = y >= 0 && d >= 0 && y < d ? 0 : 1;
        }
        year = ExpandYear(numbers[yearIndex]);
        day = (int)numbers[1 - yearIndex].value;
    } else {
        if (numbers.size() != 3) return false;
        int d = 0, m = 1, y = 2;  // day, month, year positions among the numbers
        if (numbers[0].digits > 2) {
            y = 0, m = 1, d = 2;
        } else {
            int dp, mp, yp;
            PictureOrder(t.shortDate, &dp, &mp, &yp);
            if (dp >= 0 && mp >= 0 && yp >= 0) {
                d = (dp > mp) + (dp > yp);
                m = (mp > dp) + (mp > yp);
                y = (yp > dp) + (yp > mp);
            }
        }
        year = ExpandYear(numbers[y]);
        month = (int)numbers[m].value;
        day = (int)numbers[d].value;
    }

    // Then the time, if any: hours and minutes, seconds, a designator.
    long parts[3] = {0, 0, 0};
    int count = 0, designator = 0;
    for (; i < tokens.size(); i++) {
        const Token& tok = tokens[i];
        if (tok.number) {
            if (count == 3 || designator) return false;
            parts[count++] = tok.value;
        } else if (!designator && count && (designator = DesignatorOf(tok.text, s)) != 0) {
        } else {
            return false;
        }
    }
    if (count == 1) return false;
    long hour = parts[0];
    if (designator) {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (designator == 2 ? 12 : 0);
    }
    return UtilSetDateTime(out, year, month, day, (int)hour, (int)parts[1], (int)parts[2], 0) != 0;
}

// Digits of a fixed-form field; false when there are none or too many.
bool Field(const char*& p, int maxDigits, int* value) {
    int n = 0, v = 0;
    while (*p >= '0' && *p <= '9' && n < maxDigits) v = v * 10 + (*p++ - '0'), n++;
    if (n == 0 || (*p >= '0' && *p <= '9')) return false;
    *value = v;
    return true;
}

}  // namespace

BOOL UtilParseDateTime(TesDateTime* out, const char* text) {
    TesDateTime d;
    if (!ParseText(text, &d)) return FALSE;
    *out = d;
    return TRUE;
}

BOOL UtilParseDate(const char* text, TesDateTime* out) { return UtilParseDateTime(out, text); }

// "yyyy-mm-dd[ hh:mm[:ss[.fff]]]" as databases write it. The fields are taken as
// they stand (year 0 included): the caller decides what a marker-like value means.
BOOL UtilConvertSqlDate(const char* text, TesDateTime* out) {
    if (!text || !out) return FALSE;
    const char* p = text;
    while (*p == ' ') p++;
    int y, m, d, h = 0, mi = 0, s = 0, hs = 0;
    if (!Field(p, 4, &y) || *p++ != '-' || !Field(p, 2, &m) || *p++ != '-' || !Field(p, 2, &d)) return FALSE;
    if (*p == ' ' || *p == 'T') {
        p++;
        if (!Field(p, 2, &h) || *p++ != ':' || !Field(p, 2, &mi)) return FALSE;
        if (*p == ':') {
            p++;
            if (!Field(p, 2, &s)) return FALSE;
            if (*p == '.') {
                p++;
                int digits = 0;
                while (*p >= '0' && *p <= '9') {
                    if (digits < 2) hs = hs * 10 + (*p - '0');
                    digits++, p++;
                }
                if (digits == 0) return FALSE;
                if (digits == 1) hs *= 10;
            }
        }
    }
    while (*p == ' ') p++;
    if (*p || m > 12 || d > 31 || h > 23 || mi > 59 || s > 59) return FALSE;
    TesDateTime r = {(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s, (uint8_t)hs};
    *out = r;
    return TRUE;
}

// A zodiac sign typed by name (whole, or its first three letters or more) or as a date.
BOOL UtilParseDateKey(const char* text, int* key) {
    if (!text || !key) return FALSE;
    std::string word(text);
    while (!word.empty() && word.front() == ' ') word.erase(0, 1);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (word.size() >= 3) {
        for (int sign = 0; sign < 12; sign++) {
            char name[16];
            UtilGetZodiacName(sign, name, 1, sizeof(name));
            if (word.size() <= strlen(name) && CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, word.c_str(),
                                                              (int)word.size(), name, (int)word.size()) == CSTR_EQUAL) {
                *key = sign;
                return TRUE;
            }
        }
    }
    TesDateTime date;
    if (!UtilParseDateTime(&date, word.c_str())) return FALSE;
    int sign = UtilGetZodiacSign(&date);
    if (sign > 11) return FALSE;
    *key = sign;
    return TRUE;
}
