// An address page written out by its country's format: which field fills which code, the
// suffix and middle-name spacing rules, and the clean-up that leaves no stray blanks, commas
// or empty lines where fields are empty.
#include "address_text.h"

#include <string.h>

#include "address_cards.h"
#include "address_formats.h"
#include "address_private.h"

using namespace addr;

namespace {

const int kFormatTextSize = 512;

// The field behind each code, and whether it is read from the page (code n at index n - 1).
const struct {
    int field;
    bool perPage;
} kCodes[ADDR_FORMAT_CODES] = {
    {ADDR_F_TITLE, false},   {ADDR_F_FIRST_NAME, false}, {ADDR_F_LAST_NAME, false},   {ADDR_F_COMPANY, true},
    {ADDR_F_ADDRESS, true},  {ADDR_F_CITY, true},        {ADDR_F_STATE, true},        {ADDR_F_ZIP, true},
    {ADDR_F_COUNTRY, true},  {ADDR_F_MIDDLE_NAME, false}, {ADDR_F_SUFFIX, false},     {ADDR_F_POSITION, true},
};
const int kCodeCompany = 4, kCodeCountry = 9, kCodeMiddle = 10, kCodeSuffix = 11, kCodePosition = 12;
// Bit n stands for code n, so bit 0 is unused.
const unsigned kNameCodes = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 10 | 1u << 11;
const unsigned kAddressCodes = 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9;
const unsigned kAllCodes = kNameCodes | kAddressCodes | 1u << 12;

// A field the record lacks and a field without text both read as empty.
std::string PlainText(BackRecord record, int field) {
    if (!BackFieldExists(record, field)) return std::string();
    const char* text = (const char*)BackFieldGet(record, field, nullptr);
    return text ? text : "";
}

// Every text is cleared first, so a code left out expands to nothing. The country is read whatever
// the flags say, because it picks the format.
void ReadCodes(BackRecord record, int page, bool names, bool company, std::string (&texts)[ADDR_FORMAT_CODES]) {
    for (int code = 1; code <= ADDR_FORMAT_CODES; ++code) {
        std::string& text = texts[code - 1];
        text.clear();
        const bool isName = !kCodes[code - 1].perPage;
        if (isName && !names) continue;
        if ((code == kCodeCompany || code == kCodePosition) && !company) continue;
        text = kCodes[code - 1].perPage ? ItemText(record, kCodes[code - 1].field, page)
                                        : PlainText(record, kCodes[code - 1].field);
    }
}

// Removes one character of the first occurrence of the fragment.
void RemoveFirstOf(char* text, const char* fragment) {
    char* at = strstr(text, fragment);
    // Closes the gap over one character, moving the terminator too: ", @11%s" becomes " @11%s".
    if (at) memmove(at, at + 1, strlen(at + 1) + 1);
}

// The format text of a page's country: business or home.
BOOL LoadPageFormat(const char* country, BOOL business, char* format, int size) {
    // A country without a format fails here quietly; only a format text that cannot be loaded
    // raises error 41. Its number is 32000 or 32026 plus the format's, so home format 3 reports
    // 32029.
    int number = AddrFindFormatByName(country);
    if (number < 0) return FALSE;
    if (!AddrLoadFormatText(number, business, format, size)) {
        UtilRaiseError(41, (business ? 32000 : 32026) + number);
        return FALSE;
    }
    return TRUE;
}

// The twelve texts must be passed in code order, as the format names them by number.
int ExpandInto(const char* format, const std::string (&texts)[ADDR_FORMAT_CODES], char* out, int size) {
    return UtilFormatText(out, size, format, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(),
                          texts[4].c_str(), texts[5].c_str(), texts[6].c_str(), texts[7].c_str(), texts[8].c_str(),
                          texts[9].c_str(), texts[10].c_str(), texts[11].c_str());
}

bool IsTrailing(char c) { return c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '-'; }

// Shared by the three entry text callbacks. Pages 0, 2 and 3 use the business format, 1, 4 and 5
// the home format, and any other page gives 0. A null row means the current page.
int WalkCallback(BackRecord record, const RecordTextField* row, unsigned codes, BOOL pageWords, HGLOBAL* out) {
    const int page = AddrResolvePageWord(record, row ? row->dateStyle : 999, pageWords);
    BOOL business;
    if (page == 0 || page == 2 || page == 3) business = TRUE;
    else if (page == 1 || page == 4 || page == 5) business = FALSE;
    else return 0;
    std::string texts[ADDR_FORMAT_CODES];
    ReadCodes(record, page, true, business, texts);
    char format[kFormatTextSize];
    if (!LoadPageFormat(texts[kCodeCountry - 1].c_str(), business, format, sizeof format)) return 0;
    // Home pages never show company or position.
    if (!business) codes &= ~(1u << kCodeCompany | 1u << kCodePosition);
    std::string text = AddrWalkFormat(format, texts, codes);
    if (text.empty()) return 1;
    *out = AddrTextToGlobal(text);
    // The block now belongs to the caller; 0 means it could not be allocated.
    return *out ? 3 : 0;
}

}  // namespace

void AddrCleanLines(const char* text, char* out, int size, BOOL crlf) {
    if (!out || size <= 0) return;
    int n = 0;
    bool lineStart = true;
    // Room for one more character; a line end written as two needs two.
    auto put = [&](char c) -> bool {
        if (c == '\n' && crlf) {
            // Carriage return, line feed and terminator need three places: with size 5 the pair
            // may start at index 2 at the latest.
            if (n > size - 3) return false;
            out[n++] = '\r';
        } else if (n > size - 2) {
            return false;
        }
        out[n++] = c;
        return true;
    };
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (lineStart) {
            // A line feed also counts as a blank here, which is how empty lines vanish.
            if (c <= ' ' || c == ',') continue;
            if (!put((char)c)) break;
            lineStart = false;
            continue;
        }
        if (!put((char)c)) break;
        if (c == '\n') {
            lineStart = true;
            // Keeps one empty line directly after text; further feeds are then skipped as line
            // start. " , Paris", three feeds and "X" come out as "Paris", two feeds and "X".
            if (p[1] == '\n') {
                if (!put('\n')) break;
                ++p;
            }
        }
    }
    // There is always room for the terminator, since put never fills the last place.
    out[n] = 0;
}

void AddrApplySuffixRule(char* format, const char* suffix) {
    if (!AddrSuffixNeedsComma(suffix ? suffix : "")) RemoveFirstOf(format, ", @11%s");
}

void AddrApplyMiddleNameRule(char* format, const char* middle) {
    // For "@2%s @10%s @3%s" with "Ann", no middle name and "Smith", dropping the blank before @3
    // gives "Ann Smith" with a single blank.
    if (!middle || !*middle) RemoveFirstOf(format, " @3%s");
}

// includeCompany decides two things: whether company and position are read, and whether the
// business or the home format is used. The buffer is emptied first, so a failure leaves an empty
// text.
int AddrComposeAddressText(BackRecord record, BOOL includeCompany, AddrComposeRequest* request) {
    if (!request || !request->buffer || request->size <= 0) return 0;
    request->buffer[0] = 0;
    std::string texts[ADDR_FORMAT_CODES];
    ReadCodes(record, request->page, !request->leaveOutNames, includeCompany != FALSE, texts);
    char format[kFormatTextSize];
    if (!LoadPageFormat(texts[kCodeCountry - 1].c_str(), includeCompany, format, sizeof format)) return 0;
    // The rules search for the codes themselves, so they must run before the format is expanded.
    if (!request->leaveOutNames) {
        AddrApplySuffixRule(format, texts[kCodeSuffix - 1].c_str());
        AddrApplyMiddleNameRule(format, texts[kCodeMiddle - 1].c_str());
    }
    std::string expanded(request->size, '\0');
    ExpandInto(format, texts, &expanded[0], request->size);
    // Without carriage returns the clean-up only removes characters, so scratch text of the same
    // size is enough.
    AddrCleanLines(expanded.c_str(), request->buffer, request->size, FALSE);
    return 1;
}

// Changes the caller's texts: the ones left out are emptied in place before the format is filled.
// keepCompany also picks the business format over the home one.
int AddrComposeMapAddress(char (*texts)[ADDR_MAP_TEXT_SIZE], BOOL clearNames, BOOL keepCompany, BOOL crlf, char* out,
                          int size) {
    if (!texts || !out || size <= 0) return 0;
    out[0] = 0;
    if (clearNames)
        for (int code : {1, 2, 3, 10, 11}) texts[code - 1][0] = 0;
    if (!keepCompany) texts[kCodeCompany - 1][0] = texts[kCodePosition - 1][0] = 0;
    char format[kFormatTextSize];
    if (!LoadPageFormat(texts[kCodeCountry - 1], keepCompany, format, sizeof format)) return 0;
    if (!clearNames) AddrApplySuffixRule(format, texts[kCodeSuffix - 1]);
    std::string args[ADDR_FORMAT_CODES];
    for (int i = 0; i < ADDR_FORMAT_CODES; ++i) args[i] = texts[i];
    std::string scratch(size, '\0');
    ExpandInto(format, args, &scratch[0], size);
    AddrCleanLines(scratch.c_str(), out, size, crlf);
    return 1;
}

int AddrResolvePageWord(BackRecord record, int word, BOOL pageWords) {
    const int current = AddrSelectorToPage(ReadShort(record, ADDR_F_CURRENT_ADDRESS, 0));
    if (word == 999) return current;
    if (pageWords && word == 998) return current == 0 || current == 2 || current == 3 ? current : 0;
    if (pageWords && word == 997) return current == 1 || current == 4 || current == 5 ? current : 1;
    // Any other word is passed on unchecked. Without pageWords that includes 997 and 998, which
    // WalkCallback then rejects.
    return word;
}

// Builds the text straight from the format, without the formatter. Of the literal characters only
// blank, comma, hyphen and line feed can reach the result; all others are dropped, which is how
// the "%s" after each code disappears.
std::string AddrWalkFormat(const char* format, const std::string (&texts)[ADDR_FORMAT_CODES], unsigned codes) {
    std::string result;
    const std::string* last = nullptr;
    bool content = false;
    for (const char* p = format ? format : ""; *p;) {
        const char c = *p;
        if (c == '@' && p[1] >= '0' && p[1] <= '9') {
            int code = p[1] - '0';
            p += 2;
            // A second digit belongs to the code, so "@10" is 1 * 10 + 0 and not code 1 followed
            // by a zero.
            if (*p >= '0' && *p <= '9') code = code * 10 + (*p++ - '0');
            if (code >= 1 && code <= ADDR_FORMAT_CODES && (codes & 1u << code)) {
                last = &texts[code - 1];
                if (!last->empty()) {
                    result += *last;
                    content = true;
                }
            }
            continue;
        }
        ++p;
        if (c == ' ' || c == ',' || c == '-') {
            // A separator is kept only if the last code taken had text. For "@2%s @10%s @3%s" with
            // no middle name, the first blank stays, the second goes, and "Ann Smith" results.
            // Codes outside the mask leave the last one as it was.
            if (last && !last->empty()) result += c;
        } else if (c == '\n') {
            // A line that produced no text loses its break too, so no empty line is left behind.
            if (!content) continue;
            result += "\r\n";
            // Up to three further feeds are kept as intended spacing: of five in a row after text,
            // four are written and the fifth is dropped because content is false again.
            for (int extra = 0; extra < 3 && *p == '\n'; ++extra, ++p) result += "\r\n";
            content = false;
        }
    }
    // The result is either empty or starts with a field's text, and its first character is never
    // trimmed.
    size_t end = result.size();
    while (end > 1 && IsTrailing(result[end - 1])) --end;
    result.resize(end);
    return result;
}

int AddrFormatNameLines(HWND, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    return WalkCallback(record, row, kNameCodes, FALSE, out);
}

int AddrFormatAddressLines(HWND, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    return WalkCallback(record, row, kAddressCodes, FALSE, out);
}

// The only callback that passes pageWords, so just here a row may name its page by 997 or 998.
int AddrFormatBlockText(HWND, void*, int, BackRecord record, const RecordTextField* row, HGLOBAL* out) {
    return WalkCallback(record, row, kAllCodes, TRUE, out);
}

HGLOBAL AddrTextToGlobal(const std::string& text) {
    // One more byte for the terminator, which the copy below includes.
    const SIZE_T size = text.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (unsigned)size);
        return nullptr;
    }
    if (char* p = (char*)GlobalLock(block)) {
        memcpy(p, text.c_str(), size);
        GlobalUnlock(block);
    }
    return block;
}
