// Content lines of calendar and card text: line ends of any kind, folding, quoted-printable
// soft breaks and the unindented base64 lines of old cards joined; parameters taken apart;
// BEGIN and END checked without recursion.
#include "store_calread.h"

#include <string.h>

#include <algorithm>
#include <string_view>

namespace store {
namespace calread {

namespace {

struct Physical {
    size_t begin, end;  // end excludes the line break
    size_t next;        // where the following line starts
};

// The physical line that starts at a position: the text is read line by line as it goes,
// without a list of every line first.
Physical PhysicalAt(const char* text, size_t size, size_t at) {
    size_t end = at;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    size_t next = end;
    if (next < size && text[next] == '\r') ++next;
    if (next < size && text[next] == '\n') ++next;
    return {at, end, next};
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return text;
}

std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

// Where the value starts: the first colon outside double quotes; npos when there is none.
size_t ValueColon(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    // An unbalanced quote: the first colon, so that the line is still read.
    return line.find(':');
}

// Bare parameters of old cards are types, or the encoding and character set.
Param BareParam(const std::string& word) {
    std::string up = Upper(word);
    if (up == "QUOTED-PRINTABLE" || up == "BASE64" || up == "8BIT" || up == "7BIT" || up == "B")
        return {"ENCODING", up};
    return {"TYPE", up};
}

void ParseHead(const std::string& head, Line* line) {
    std::vector<std::string> pieces;
    std::string piece;
    bool quoted = false;
    for (char c : head) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ';' && !quoted) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    pieces.push_back(piece);
    std::string name = Trim(pieces[0]);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);  // group prefix
    line->name = Upper(name);
    for (size_t i = 1; i < pieces.size(); ++i) {
        std::string p = Trim(pieces[i]);
        if (p.empty()) continue;
        size_t eq = p.find('=');
        if (eq == std::string::npos) {
            line->params.push_back(BareParam(p));
        } else {
            line->params.push_back({Upper(Trim(p.substr(0, eq))), Trim(p.substr(eq + 1))});
        }
    }
}

bool EndsWithSoftBreak(const std::string& value) { return !value.empty() && value.back() == '='; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < upper.size(); ++i)
        if (ToUpper(text[i]) != upper[i]) return false;
    return true;
}

// Whether a logical line is a plain property that the full reading would pass over: a
// name, a colon, and no quotes, BEGIN, END or encoding to look at. Such lines make up
// nearly all of a calendar and are checked here without being taken apart.
bool IsPlainProperty(std::string_view line, std::string_view* nameOut) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view head = line.substr(0, colon);
    if (head.find('"') != std::string_view::npos) return false;
    size_t cut = head.find(';');
    std::string_view name = TrimView(head.substr(0, cut));
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(dot + 1);
    *nameOut = name;
    if (name.empty() || SameUpper(name, "BEGIN") || SameUpper(name, "END")) return false;
    while (cut != std::string_view::npos) {
        head = head.substr(cut + 1);
        cut = head.find(';');
        std::string_view param = TrimView(head.substr(0, cut));
        size_t eq = param.find('=');
        std::string_view key = eq == std::string_view::npos ? param : TrimView(param.substr(0, eq));
        // Bare words may name an encoding too; every one of them goes the long way.
        if (eq == std::string_view::npos ? !param.empty() && (SameUpper(param, "QUOTED-PRINTABLE") ||
                                                               SameUpper(param, "BASE64") || SameUpper(param, "B") ||
                                                               SameUpper(param, "8BIT") || SameUpper(param, "7BIT"))
                                         : SameUpper(key, "ENCODING"))
            return false;
    }
    return true;
}

// The properties of events and to-dos that the calendar reader takes; libical must see these.
bool IsReadProperty(std::string_view name) {
    static const std::string_view kRead[] = {"CATEGORIES", "CLASS",    "RECURRENCE-ID", "COMPLETED", "DESCRIPTION",
                                             "DUE",        "DTEND",    "DTSTART",       "DURATION",  "PRIORITY",
                                             "SEQUENCE",   "SUMMARY",  "URL"};
    for (std::string_view read : kRead)
        if (SameUpper(name, read)) return true;
    return false;
}

}  // namespace

namespace {

// Walks the logical lines between two offsets, counting physical lines as ReadLines does:
// calls see(name, depth, line) for each, name in upper case (up to the first ';' or ':',
// group prefix taken off), depth counting the BEGIN lines open before it.
template <class See>
void WalkNames(const char* text, size_t begin, size_t end, int number, See see) {
    size_t at = begin;
    int depth = 0;
    while (at < end) {
        Physical line = PhysicalAt(text, end, at);
        if (!IsBlank(text[at])) {
            std::string_view whole(text + line.begin, line.end - line.begin);
            size_t cut = whole.find_first_of(";:");
            std::string_view name = TrimView(whole.substr(0, cut));
            size_t dot = name.rfind('.');
            if (dot != std::string_view::npos) name = name.substr(dot + 1);
            std::string upper(name.size(), ' ');
            for (size_t i = 0; i < name.size(); ++i) upper[i] = ToUpper(name[i]);
            if (upper == "END") --depth;
            std::string_view value = cut == std::string_view::npos || whole[cut] != ':' ? std::string_view()
                                                                                        : TrimView(whole.substr(cut + 1));
            see(upper, value, depth, number);
            if (upper == "BEGIN") ++depth;
        }
        // A line break of CR LF counts once, as a lone CR or LF does.
        ++number;
        at = line.next;
    }
}

}  // namespace

PieceNotes NotePiece(const char* text, size_t begin, size_t end, int number) {
    PieceNotes notes;
    WalkNames(text, begin, end, number, [&](const std::string& name, std::string_view value, int depth, int line) {
        if (name == "BEGIN" && depth == 1) {
            if (SameUpper(value, "VALARM")) notes.omitted |= BACK_CALOMIT_ALARM;
            return;
        }
        if (depth != 1) return;
        if (name == "RRULE" || name == "RDATE" || name == "EXRULE") notes.omitted |= BACK_CALOMIT_REPEAT;
        // Alarms of old calendars are properties.
        else if (name == "AALARM" || name == "DALARM" || name == "MALARM" || name == "PALARM")
            notes.omitted |= BACK_CALOMIT_ALARM;
        else if (name == "ATTENDEE") notes.omitted |= BACK_CALOMIT_ATTENDEE;
        else if (name == "DTSTART" && !notes.startLine) notes.startLine = line;
    });
    return notes;
}

void NoteCalendar(const char* text, size_t begin, size_t end, int number, std::vector<PieceNotes>* events,
                  std::vector<PieceNotes>* todos) {
    size_t at = begin;
    int depth = 0;
    size_t pieceBegin = 0;
    int pieceLine = 0;
    bool todo = false, open = false;
    while (at < end) {
        Physical line = PhysicalAt(text, end, at);
        if (!IsBlank(text[at])) {
            std::string_view whole(text + line.begin, line.end - line.begin);
            size_t colon = whole.find(':');
            std::string_view name = TrimView(whole.substr(0, colon));
            std::string_view value = colon == std::string_view::npos ? std::string_view() : TrimView(whole.substr(colon + 1));
            if (SameUpper(name, "BEGIN")) {
                if (++depth == 2 && (SameUpper(value, "VEVENT") || SameUpper(value, "VTODO"))) {
                    open = true;
                    todo = SameUpper(value, "VTODO");
                    pieceBegin = line.begin;
                    pieceLine = number;
                }
            } else if (SameUpper(name, "END")) {
                if (depth-- == 2 && open) {
                    open = false;
                    (todo ? todos : events)->push_back(NotePiece(text, pieceBegin, line.next, pieceLine));
                }
            }
        }
        ++number;
        at = line.next;
    }
}

void AppendWithout(std::string* out, const char* text, size_t begin, size_t end, const Ranges& cut) {
    // The ranges are in order: the first that reaches past begin is found by halving.
    auto from = std::lower_bound(cut.begin(), cut.end(), begin,
                                 [](const std::pair<size_t, size_t>& range, size_t at) { return range.second <= at; });
    size_t at = begin;
    for (auto it = from; it != cut.end() && it->first < end; ++it) {
        if (it->first > at) out->append(text + at, it->first - at);
        at = std::max(at, std::min(it->second, end));
    }
    if (at < end) out->append(text + at, end - at);
}

CalendarParts SplitCalendar(const char* text, const std::vector<Line>& lines, const Span& span, const Ranges& unread) {
    CalendarParts parts;
    size_t spanBegin = lines[span.firstLine].begin, spanEnd = lines[span.lastLine].end;
    if (span.kind != "VCALENDAR") {
        parts.shell = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
        parts.pieces.push_back({spanBegin, spanEnd, span.kind == "VTODO"});
        return parts;
    }
    // The events and to-dos directly inside the calendar; deeper ones stay where they are.
    int depth = 0;
    CalendarPiece open;
    bool inPiece = false;
    for (size_t i = span.firstLine + 1; i < span.lastLine; ++i) {
        const Line& line = lines[i];
        if (line.name == "BEGIN") {
            if (depth++ == 0) {
                std::string what = Upper(Trim(line.value));
                inPiece = what == "VEVENT" || what == "VTODO";
                open = {line.begin, 0, what == "VTODO"};
            }
        } else if (line.name == "END" && --depth == 0 && inPiece) {
            open.end = line.end;
            parts.pieces.push_back(open);
            inPiece = false;
        }
    }
    size_t at = spanBegin;
    for (const CalendarPiece& piece : parts.pieces) {
        AppendWithout(&parts.shell, text, at, piece.begin, unread);
        at = piece.end;
    }
    AppendWithout(&parts.shell, text, at, spanEnd, unread);
    return parts;
}

bool IsQuotedPrintable(const Line& line) {
    for (const Param& p : line.params)
        if (p.name == "ENCODING" && Upper(p.value) == "QUOTED-PRINTABLE") return true;
    return false;
}

bool IsBase64(const Line& line) {
    for (const Param& p : line.params)
        if (p.name == "ENCODING" && (Upper(p.value) == "BASE64" || Upper(p.value) == "B")) return true;
    return false;
}

std::string CharsetOf(const Line& line) {
    for (const Param& p : line.params)
        if (p.name == "CHARSET") return Upper(p.value);
    return std::string();
}

bool ReadLines(const char* text, size_t size, std::vector<Line>* lines, std::vector<Span>* spans, int* faultLine,
               std::string* reason, Ranges* unread) {
    size_t at = 0;  // where the next physical line starts
    if (size >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB && (unsigned char)text[2] == 0xBF)
        at = 3;
    int number = 0;  // physical lines read so far
    // Folded lines begin with a blank; each is joined to the line before it.
    auto joinFolded = [&](std::string* into) {
        while (at < size && IsBlank(text[at])) {
            Physical more = PhysicalAt(text, size, at);
            into->append(text + more.begin + 1, more.end - more.begin - 1);
            at = more.next;
            ++number;
        }
    };
    struct Open {
        std::string name;
        int line;
        size_t index;
    };
    std::vector<Open> stack;
    *faultLine = 0;
    auto fail = [&](int line, const std::string& why) {
        *faultLine = line;
        *reason = why;
        return false;
    };
    std::string folded;
    while (at < size) {
        const Physical first = PhysicalAt(text, size, at);
        const int firstNumber = ++number;
        at = first.next;
        if (stack.size() >= 2 && stack.front().name == "VCALENDAR") {
            // Inside a calendar's components only BEGIN, END and the structure matter.
            std::string_view whole(text + first.begin, first.end - first.begin);
            if (at < size && IsBlank(text[at])) {
                folded.assign(whole);
                joinFolded(&folded);
                whole = folded;
            }
            std::string_view name;
            if (IsPlainProperty(whole, &name)) {
                const std::string& owner = stack.back().name;
                if (unread && (owner == "VEVENT" || owner == "VTODO") && !IsReadProperty(name)) {
                    if (!unread->empty() && unread->back().second == first.begin) unread->back().second = at;
                    else unread->emplace_back(first.begin, at);
                }
                continue;
            }
            // Read again from its first line the long way.
            at = first.next;
            number = firstNumber;
        }
        std::string raw(text + first.begin, first.end - first.begin);
        Line line;
        line.number = firstNumber;
        line.begin = first.begin;
        joinFolded(&raw);
        if (TrimView(raw).empty()) continue;
        size_t colon = ValueColon(raw);
        if (colon == std::string::npos) {
            if (!stack.empty()) return fail(line.number, "line without a colon");
            continue;  // text around the objects is not ours to judge
        }
        std::string_view head = std::string_view(raw).substr(0, colon);
        if (head.find_first_of(";\".") == std::string_view::npos) {
            // A name alone, as BEGIN and END lines are: nothing to take apart.
            head = TrimView(head);
            line.name.resize(head.size());
            for (size_t k = 0; k < head.size(); ++k) line.name[k] = ToUpper(head[k]);
        } else {
            ParseHead(raw.substr(0, colon), &line);
        }
        line.value.assign(raw, colon + 1, std::string::npos);
        if (line.name.empty()) {
            if (!stack.empty()) return fail(line.number, "property without a name");
            continue;
        }
        if (IsQuotedPrintable(line)) {
            while (EndsWithSoftBreak(line.value) && at < size) {
                Physical more = PhysicalAt(text, size, at);
                line.value.pop_back();
                line.value.append(text + more.begin, more.end - more.begin);
                at = more.next;
                ++number;
            }
        } else if (IsBase64(line)) {
            // Old cards write base64 on unindented lines up to a blank line.
            while (at < size) {
                Physical more = PhysicalAt(text, size, at);
                if (more.end <= more.begin) break;
                std::string piece(text + more.begin, more.end - more.begin);
                if (ValueColon(piece) != std::string::npos) break;
                line.value += Trim(piece);
                at = more.next;
                ++number;
            }
        }
        line.end = at;
        if (line.name == "BEGIN") {
            std::string what = Upper(Trim(line.value));
            if (stack.size() >= BACK_CALOBJ_MAX_DEPTH)
                return fail(line.number, "components nested deeper than 16");
            stack.push_back({what, line.number, lines->size()});
        } else if (line.name == "END") {
            std::string what = Upper(Trim(line.value));
            if (stack.empty() || stack.back().name != what) return fail(line.number, "END:" + what + " without its BEGIN");
            Open done = stack.back();
            stack.pop_back();
            if (stack.empty() && spans) spans->push_back({done.name, done.index, lines->size()});
        } else if (stack.empty()) {
            continue;  // a property outside every object
        } else if (stack.size() >= 2 && stack.front().name == "VCALENDAR") {
            continue;  // libical reads a calendar's components from the text itself
        }
        lines->push_back(std::move(line));
    }
    if (!stack.empty()) return fail(stack.front().line, "BEGIN:" + stack.front().name + " never ends");
    return true;
}

std::string DecodeQuotedPrintable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back((char)(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else if (text[i] == '=' && i + 1 == text.size()) {
            break;  // a soft break at the very end
        } else {
            out.push_back(text[i]);  // junk after "=" is kept as written
        }
    }
    return out;
}

std::string DecodeBase64(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+' || c == '-') v = 62;
        else if (c == '/' || c == '_') v = 63;
        else continue;  // padding, blanks and junk
        buffer = (buffer << 6) | (unsigned)v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back((char)((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

namespace {

bool ValidUtf8(const std::string& s) {
    return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), nullptr, 0) > 0;
}

unsigned CodePageOf(const std::string& charset, unsigned fallback) {
    static const struct {
        const char* name;
        unsigned page;
    } kSets[] = {
        {"UTF-8", CP_UTF8},        {"UTF8", CP_UTF8},          {"US-ASCII", 20127},       {"ISO-8859-1", 28591},
        {"ISO-8859-2", 28592},     {"ISO-8859-5", 28595},      {"ISO-8859-7", 28597},     {"ISO-8859-15", 28605},
        {"WINDOWS-1250", 1250},    {"WINDOWS-1251", 1251},     {"WINDOWS-1252", 1252},    {"CP1252", 1252},
        {"SHIFT_JIS", 932},        {"SHIFT-JIS", 932},         {"GB2312", 936},           {"BIG5", 950},
        {"KOI8-R", 20866},         {"ISO-2022-JP", 50220},     {"EUC-JP", 20932},         {"UTF-7", CP_UTF7},
    };
    for (const auto& row : kSets)
        if (charset == row.name) return row.page;
    return fallback;
}

}  // namespace

std::string ToUtf8(const std::string& bytes, const std::string& charset, unsigned fallbackCodePage) {
    if (bytes.empty()) return bytes;
    unsigned page = charset.empty() ? (ValidUtf8(bytes) ? CP_UTF8 : fallbackCodePage)
                                    : CodePageOf(charset, fallbackCodePage);
    if (page == CP_UTF8) {
        if (ValidUtf8(bytes)) return bytes;
        page = fallbackCodePage;
    }
    int wide = MultiByteToWideChar(page, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (wide <= 0) return bytes;
    std::wstring w((size_t)wide, L'\0');
    MultiByteToWideChar(page, 0, bytes.data(), (int)bytes.size(), &w[0], wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], n, nullptr, nullptr);
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            if (c == 'n' || c == 'N') out.push_back('\n');
            else out.push_back(c);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string> SplitEscaped(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string piece;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            piece.push_back(text[i]);
            piece.push_back(text[++i]);
        } else if (text[i] == separator) {
            out.push_back(Unescape(piece));
            piece.clear();
        } else {
            piece.push_back(text[i]);
        }
    }
    out.push_back(Unescape(piece));
    return out;
}

}  // namespace calread
}  // namespace store
