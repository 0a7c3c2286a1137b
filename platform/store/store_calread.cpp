// The calendar-object parser's calls: the text split into objects (calendars through libical,
// cards read here), and the property reads of the import by code.
#include "store_calread.h"

#include "store_private.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace store {
namespace calread {

// ReadCard sets no root, hence the test; a calendar tree that was attached to the object goes with
// it.
Object::~Object() {
    if (root) FreeCalendar(root);
}

namespace {

// Only the letters a to z change and the locale plays no part, so the bytes of UTF-8 characters
// pass through untouched.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return text;
}

// Card properties by name.
struct CardRow {
    const char* name;
    int code;
    char split;  // separator of several values or parts, 0 for one value
};
// ReadCard compares these names exactly and passes over a property that has no row here.
const CardRow kCardProps[] = {
    {"CATEGORIES", BACK_CALPROP_CATEGORIES, ','},
    {"CLASS", BACK_CALPROP_CLASS, 0},
    {"ADR", BACK_CALPROP_ADDRESS, ';'},
    {"ORG", BACK_CALPROP_ORG, ';'},
    {"N", BACK_CALPROP_NAME, ';'},
    {"TITLE", BACK_CALPROP_TITLE, 0},
    {"TEL", BACK_CALPROP_PHONE, 0},
    {"EMAIL", BACK_CALPROP_EMAIL, 0},
    {"NOTE", BACK_CALPROP_NOTE, 0},
    {"BDAY", BACK_CALPROP_BIRTHDAY, 0},
    {"X-TESSARINE-MERGE-NAME", BACK_CALPROP_MERGE_NAME, 0},
    {"URL", BACK_CALPROP_URL, 0},  // typed ones become web addresses
};

// Gives -1 at the first character that is no digit. The terminating NUL counts as one, so a string
// that is too short ends the loop before it reads past the end.
int Digits(const char* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Dates of cards: 19960415, 1996-04-15, with an optional time (T231000, T23:10:00) and Z.
// A date without a year (--0415) is none.
DateValue ParseCardDate(const std::string& text) {
    DateValue out;
    std::string compact;
    // Dropping dashes and colons brings both spellings to the same offsets: 1996-04-15T23:10:00Z
    // becomes 19960415T231000Z, with the date at 0 to 7, T at 8, the time at 9 to 14 and Z at 15.
    for (char c : text)
        if (c != '-' && c != ':') compact.push_back(c);
    // This has to look at the original text, because compact has already lost its leading dashes.
    if (text.size() >= 2 && text[0] == '-' && text[1] == '-') return out;
    if (compact.size() < 8) return out;
    int y = Digits(compact.c_str(), 4), m = Digits(compact.c_str() + 4, 2), d = Digits(compact.c_str() + 6, 2);
    // The -1 that Digits gives for a non-digit falls below 1, so this one test refuses both bad
    // characters and values out of range.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return out;
    out.when.year = (uint16_t)y;
    out.when.month = (uint8_t)m;
    out.when.day = (uint8_t)d;
    out.dateOnly = true;
    // A time that is too short or out of range costs only the time: the date stored above stands,
    // with dateOnly still true.
    if (compact.size() >= 15 && compact[8] == 'T') {
        int h = Digits(compact.c_str() + 9, 2), mi = Digits(compact.c_str() + 11, 2), s = Digits(compact.c_str() + 13, 2);
        if (h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 61) {
            out.when.hour = (uint8_t)h;
            out.when.minute = (uint8_t)mi;
            // A leap second, written as 60, is accepted and kept as 59.
            out.when.second = (uint8_t)(s > 59 ? 59 : s);
            out.dateOnly = false;
            out.utc = compact.size() >= 16 && (compact[15] == 'Z' || compact[15] == 'z');
        }
    }
    out.present = true;
    return out;
}

// The numbers are those BackCalObjSetClass takes: 0 public, 2 private, and 1 for everything else,
// an empty or unknown word included.
long ClassNumber(const std::string& value) {
    std::string v = Upper(value);
    if (v == "PUBLIC") return 0;
    if (v == "PRIVATE") return 2;
    return 1;
}

}  // namespace

// Turns each line of a known name at the card's own level into one Prop, in text order, which is
// the order BackCalObjGetProp counts in. The text of a value is kept as UTF-8 and goes into the
// book's code page only when it is asked for.
void ReadCard(const std::vector<Line>& lines, const Span& span, unsigned codePage, Object* object) {
    object->kind = BACK_CALOBJ_CARDS;
    object->card.reset(new Comp);
    object->card->owner = object;
    // The BEGIN line of the card itself raises this to 1, so 1 means the card's own level.
    int depth = 0;
    for (size_t i = span.firstLine; i <= span.lastLine && i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.name == "BEGIN") {
            ++depth;
            continue;
        }
        if (line.name == "END") {
            --depth;
            continue;
        }
        if (depth != 1) continue;  // an agent's card inside this one is not read
        const CardRow* row = nullptr;
        for (const CardRow& r : kCardProps)
            if (line.name == r.name) row = &r;
        if (!row) continue;
        Prop prop;
        // The property calls take the code page from the owner. The pointer stays good because the
        // object lives on the heap, and only the unique_ptr to it moves into the parsed list.
        prop.owner = object;
        prop.code = row->code;
        for (const Param& p : line.params) {
            if (p.name == "TYPE") {
                std::string types = Upper(p.value);
                size_t at = 0;
                // WORK,VOICE gives WORK with at moving to 5, then VOICE with at moving to 11, past
                // the length of 10, which ends the loop. A trailing comma leaves an empty piece,
                // which is dropped.
                while (at <= types.size()) {
                    size_t comma = types.find(',', at);
                    if (comma == std::string::npos) comma = types.size();
                    std::string one = types.substr(at, comma - at);
                    if (!one.empty()) prop.types.push_back(one);
                    at = comma + 1;
                }
            } else if (p.name == "PREF") {
                // The value of the parameter is not looked at: PREF=50 marks the property just as
                // PREF=1 does.
                prop.types.push_back("PREF");  // vCard 4.0 writes PREF=1
            }
        }
        // This must follow the parameter loop, which fills types. PREF alone is enough to make the
        // address a typed one.
        if (row->code == BACK_CALPROP_URL && !prop.types.empty()) prop.code = BACK_CALPROP_WEB;
        std::string raw = line.value;
        // The transfer encoding comes off first because the character set describes the decoded
        // bytes. Splitting waits for UTF-8, where a comma or semicolon byte is never part of
        // another character.
        if (IsQuotedPrintable(line)) raw = DecodeQuotedPrintable(raw);
        else if (IsBase64(line)) raw = DecodeBase64(raw);
        std::string text = ToUtf8(raw, CharsetOf(line), codePage);
        if (row->code == BACK_CALPROP_BIRTHDAY) {
            prop.date = ParseCardDate(text);
            // A birthday that cannot be read leaves no property at all, so callers see the same as
            // for a card without one.
            if (!prop.date.present) continue;
        } else if (row->code == BACK_CALPROP_CLASS) {
            // Both forms are kept: the number answers BackCalObjGetInt and the word itself
            // BackCalObjGetText.
            prop.number = ClassNumber(text);
            prop.hasNumber = true;
            prop.values.push_back(text);
        } else if (row->split) {
            // The text goes in with its escapes in place; once unescaped, a semicolon inside an
            // address part could not be told from a separator.
            prop.values = SplitEscaped(text, row->split);
        } else {
            std::string one = Unescape(text);
            // Drops the prefix of a telephone URI in either case: tel:123 becomes 123.
            if (row->code == BACK_CALPROP_PHONE && Upper(one.substr(0, 4)) == "TEL:") one = one.substr(4);
            prop.values.push_back(one);
        }
        // BackCalObjGetProp hands out addresses of elements in this vector, so nothing may be
        // added to or removed from it once the parse is over.
        object->card->props.push_back(std::move(prop));
    }
}

}  // namespace calread
}  // namespace store

using namespace store;
using namespace store::calread;

namespace {

Parsed* ParsedOf(const BackCalObjHead* head) { return head ? (Parsed*)head->parsed : nullptr; }

// Null for a missing head, an empty parse or an index out of range; the calls below turn it into
// 0.
Object* ObjectAt(const BackCalObjHead* head, int index) {
    Parsed* parsed = ParsedOf(head);
    if (!parsed || index < 0 || (size_t)index >= parsed->objects.size()) return nullptr;
    return parsed->objects[(size_t)index].get();
}

// Whether the calendar between the two lines says VERSION:1.0 at its own level.
bool IsVCalendar(const std::vector<Line>& lines, const Span& span) {
    // The first VERSION at the calendar's own level decides, and a calendar without one counts as
    // iCalendar. The span must lie within lines, as the loop does not check it.
    int depth = 0;
    for (size_t i = span.firstLine; i <= span.lastLine; ++i) {
        if (lines[i].name == "BEGIN") ++depth;
        else if (lines[i].name == "END") --depth;
        else if (depth == 1 && lines[i].name == "VERSION") {
            std::string v = lines[i].value;
            v.erase(std::remove(v.begin(), v.end(), ' '), v.end());
            return v == "1.0";
        }
    }
    return false;
}

// Handles are the addresses of Prop objects; zero and negative values, such as the store's -1 for
// failure, become null.
const Prop* PropOf(BackCalProp prop) { return prop > 0 ? (const Prop*)prop : nullptr; }

// Each conversion once, into room enough for any result: UTF-8 takes at least one byte for
// each UTF-16 unit, and no code page more than four.
std::string FromUtf8(const std::string& text, unsigned codePage) {
    // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return text;
    std::wstring w(text.size(), L'\0');
    int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &w[0], (int)w.size());
    if (wide <= 0) return std::string();
    std::string out((size_t)wide * 4, '\0');
    int n = WideCharToMultiByte(codePage, 0, w.data(), wide, &out[0], (int)out.size(), nullptr, nullptr);
    out.resize((size_t)(n > 0 ? n : 0));
    return out;
}

// Printable ASCII, tabs and nothing else: the same bytes in the book's texts.
bool IsPlainAscii(const std::string& text) {
    // Line breaks are refused although they are ASCII, because CopyConverted has to rewrite them
    // as CR LF, and a NUL because the copy must end there.
    for (char c : text)
        if ((unsigned char)c >= 0x80 || c == '\r' || c == '\n' || c == 0) return false;
    return true;
}

// Whether a code page writes the ASCII characters as their own bytes, as the ANSI code
// pages do; found once per code page by converting them. The last answer is kept apart,
// without a lock: the values of one text all ask about the same code page.
bool AsciiUnchangedIn(unsigned codePage) {
    // Page and answer share one word, so a reader can never pair the page of one call with the
    // answer of another. Code page 1252 with ASCII unchanged is stored as 1253 * 2 + 1 = 2507; the
    // added 1 keeps code page 0 apart from the initial 0, which means nothing is remembered.
    static std::atomic<uint32_t> last{0};  // (code page + 1) * 2, plus 1 when unchanged
    uint32_t seen = last.load(std::memory_order_relaxed);
    if (seen >> 1 == codePage + 1) return (seen & 1) != 0;
    static std::mutex lock;
    static std::map<unsigned, bool> known;
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(codePage);
    bool same;
    if (it != known.end()) {
        same = it->second;
    } else {
        // NUL is left out. If the conversion fails, the result is empty and differs from this
        // string, so the page counts as changing ASCII and its texts take the full conversion.
        std::string ascii;
        for (int c = 1; c < 0x80; ++c) ascii.push_back((char)c);
        same = FromUtf8(ascii, codePage) == ascii;
        known[codePage] = same;
    }
    last.store(((codePage + 1) << 1) | (same ? 1u : 0u), std::memory_order_relaxed);
    return same;
}

// UTF-8 into the code page in the caller's room, cut to fit, line breaks of any kind as
// CR LF (the form of the book's texts); the conversion's buffers are kept for the next text.
void CopyConverted(const std::string& utf8, unsigned codePage, char* text, int size) {
    // The buffers belong to the thread and only grow, so they may hold the remains of a longer
    // text; units and n, not their sizes, say how much is valid.
    thread_local std::wstring wide;
    thread_local std::string bytes;
    if (wide.size() < utf8.size()) wide.resize(utf8.size());
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], (int)wide.size());
    size_t n = 0;
    if (units > 0) {
        if (bytes.size() < (size_t)units * 4) bytes.resize((size_t)units * 4);
        int made = WideCharToMultiByte(codePage, 0, wide.data(), units, &bytes[0], (int)bytes.size(), nullptr, nullptr);
        n = made > 0 ? (size_t)made : 0;
    }
    // Needs a size of at least 1, which the callers check: a size of 0 would wrap round to an
    // enormous room.
    size_t room = (size_t)size - 1, out = 0;
    // The result can be longer than the source, as a lone LF takes two places, so out is checked
    // apart from i: the three characters a, LF, b become a, CR, LF, b.
    for (size_t i = 0; i < n && out < room; ++i) {
        char c = bytes[i];
        if (c == 0) break;
        if (c == '\r' || c == '\n') {
            // A CR LF pair is taken as one break; without this step its LF would be written as a
            // second one.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            text[out++] = '\r';
            if (out < room) text[out++] = '\n';
        } else {
            text[out++] = c;
        }
    }
    text[out] = 0;
}

}  // namespace

BOOL BackCalObjParse(const char* text, BackCalObjHead* head) {
    return Guarded(FALSE, [&]() -> BOOL {
        if (!head) Fail(1, "no import context");
        // The results are cleared before anything can fail, so BackCalObjFree may be called after
        // a refused parse. An earlier result is overwritten, not freed: the caller frees it before
        // parsing into the same head again.
        head->kind = 0;
        head->count = 0;
        head->failLine = 0;
        head->parsed = 0;
        if (!text) return FALSE;
        size_t size = strlen(text);
        std::vector<Line> lines;
        std::vector<Span> spans;
        int faultLine = 0;
        std::string reason;
        Ranges unread;
        if (!ReadLines(text, size, &lines, &spans, &faultLine, &reason, &unread)) {
            head->failLine = faultLine;
            Fail(1, "line " + std::to_string(faultLine) + ": " + reason);
        }
        std::unique_ptr<Parsed> parsed(new Parsed);
        parsed->codePage = head->spanA ? head->spanA : GetACP();
        for (const Span& span : spans) {
            std::unique_ptr<Object> object(new Object);
            object->codePage = parsed->codePage;
            // A plain back pointer, good for as long as the result lives, because release below
            // hands over the same heap address.
            object->parsed = parsed.get();
            if (span.kind == "VCARD") {
                ReadCard(lines, span, parsed->codePage, object.get());
            } else if (span.kind == "VCALENDAR" || span.kind == "VEVENT" || span.kind == "VTODO") {
                // The reader gets the object's stretch of the text as offsets from its first line
                // to the end of its last. An event or to-do standing outside a calendar is read as
                // an object of its own.
                size_t begin = lines[span.firstLine].begin, end = lines[span.lastLine].end;
                // The versit reader of old calendars gets the text whole; libical does not read
                // what would be passed over.
                int number = lines[span.firstLine].number;
                bool read = span.kind == "VCALENDAR" && IsVCalendar(lines, span)
                                ? ReadVCalendar(text + begin, end - begin, number, object.get(), &reason)
                                : ReadCalendarParts(text, SplitCalendar(text, lines, span, unread), unread, begin,
                                                    number, object.get(), &reason);
                // One unreadable calendar refuses the whole text: the objects read before it are
                // freed with parsed, and head->parsed stays 0.
                if (!read) {
                    head->failLine = lines[span.firstLine].number;
                    Fail(1, "line " + std::to_string(lines[span.firstLine].number) + ": " + reason);
                }
            } else {
                continue;  // not an object of ours
            }
            parsed->objects.push_back(std::move(object));
        }
        // Text holding only structures of other kinds ends here, FALSE with no error raised.
        if (parsed->objects.empty()) return FALSE;
        // Only the first object is described here; a text may mix cards and calendars, so
        // BackCalObjGetKind has to be asked about the others.
        head->kind = (DWORD)parsed->objects.front()->kind;
        head->count = (DWORD)parsed->objects.size();
        // From here the head owns the objects, until BackCalObjFree.
        head->parsed = (INT_PTR)parsed.release();
        return TRUE;
    });
}

// Ends the life of every component and property handle taken from this head. A second call does
// nothing, since parsed is cleared and deleting null is harmless.
void BackCalObjFree(BackCalObjHead* head) {
    if (!head) return;
    delete ParsedOf(head);
    head->parsed = 0;
    head->count = 0;
}

int BackCalObjGetKind(const BackCalObjHead* head, int object) {
    Object* o = ObjectAt(head, object);
    return o ? o->kind : 0;
}

int BackCalObjCountEvents(const BackCalObjHead* head, int object) {
    Object* o = ObjectAt(head, object);
    return o ? (int)o->events.size() : 0;
}

int BackCalObjCountTodos(const BackCalObjHead* head, int object) {
    Object* o = ObjectAt(head, object);
    return o ? (int)o->todos.size() : 0;
}

BackCalComp BackCalObjGetEvent(const BackCalObjHead* head, int object, int n) {
    Object* o = ObjectAt(head, object);
    if (!o || n < 0 || (size_t)n >= o->events.size()) return 0;
    return (BackCalComp)o->events[(size_t)n].get();
}

BackCalComp BackCalObjGetTodo(const BackCalObjHead* head, int object, int n) {
    Object* o = ObjectAt(head, object);
    if (!o || n < 0 || (size_t)n >= o->todos.size()) return 0;
    return (BackCalComp)o->todos[(size_t)n].get();
}

BackCalComp BackCalObjGetCard(const BackCalObjHead* head, int object) {
    Object* o = ObjectAt(head, object);
    // A calendar holds no card, so its null pointer becomes 0 here.
    return o ? (BackCalComp)o->card.get() : 0;
}

BackCalProp BackCalObjGetProp(BackCalComp component, int code, int n) {
    const Comp* comp = component > 0 ? (const Comp*)component : nullptr;
    if (!comp) return 0;
    // n counts down only on properties with the right code, because the second test runs only when
    // the first holds. With n = 1 the first match lowers it to 0 and the second is returned; a
    // negative n finds nothing.
    for (const Prop& prop : comp->props)
        if (prop.code == code && n-- == 0) return (BackCalProp)&prop;
    return 0;
}

int BackCalObjGetValueCount(BackCalProp prop) {
    // A card's birthday is kept as a date alone and counts 0 values here.
    const Prop* p = PropOf(prop);
    return p ? (int)p->values.size() : 0;
}

BOOL BackCalObjGetText(BackCalProp prop, int value, char* text, int size) {
    // Emptied before the checks, so each refusal below leaves an empty text rather than the
    // caller's old one.
    if (text && size > 0) text[0] = 0;
    const Prop* p = PropOf(prop);
    if (!p || value < 0 || (size_t)value >= p->values.size() || !text || size <= 0) return FALSE;
    unsigned page = p->owner ? p->owner->codePage : GetACP();
    const std::string& stored = p->values[(size_t)value];
    if (IsPlainAscii(stored) && AsciiUnchangedIn(page)) {
        // Nothing to convert: most texts of a calendar are plain ASCII on one line.
        size_t n = std::min(stored.size(), (size_t)size - 1);
        memcpy(text, stored.data(), n);
        text[n] = 0;
        return TRUE;
    }
    CopyConverted(stored, page, text, size);
    return TRUE;
}

BOOL BackCalObjGetInt(BackCalProp prop, long* number) {
    const Prop* p = PropOf(prop);
    // hasNumber is what tells a missing number from a real 0, the number of the public class.
    if (!p || !p->hasNumber) return FALSE;
    if (number) *number = p->number;
    return TRUE;
}

BOOL BackCalObjGetDateTime(BackCalProp prop, TesDateTime* value) {
    const Prop* p = PropOf(prop);
    if (!p || !p->date.present) return FALSE;
    // No zone is applied here; BackCalObjGetDate does that.
    if (value) *value = p->date.when;
    return TRUE;
}

BOOL BackCalObjGetParam(BackCalProp prop, int code, char* text, int size) {
    if (text && size > 0) text[0] = 0;
    const Prop* p = PropOf(prop);
    if (!p) return FALSE;
    switch (code) {
    case BACK_CALPARAM_UTC:
        return p->date.present && p->date.utc;
    case BACK_CALPARAM_TZID:
        if (!p->date.present || p->date.tzid.empty()) return FALSE;
        if (text && size > 0) lstrcpynA(text, p->date.tzid.c_str(), size);
        return TRUE;
    default:
        break;
    }
    static const struct {
        int code;
        const char* type;
    } kTypes[] = {{BACK_CALPARAM_PREF, "PREF"}, {BACK_CALPARAM_WORK, "WORK"},   {BACK_CALPARAM_HOME, "HOME"},
                  {BACK_CALPARAM_FAX, "FAX"},   {BACK_CALPARAM_CELL, "CELL"},   {BACK_CALPARAM_PAGER, "PAGER"},
                  {BACK_CALPARAM_CAR, "CAR"},   {BACK_CALPARAM_ISDN, "ISDN"}};
    for (const auto& row : kTypes)
        if (row.code == code) return std::find(p->types.begin(), p->types.end(), row.type) != p->types.end();
    // Codes 1 and 2 were answered by the switch above, so only 3 to 7 arrive here and give the
    // third to the seventh value.
    if (code >= 1 && code <= 7) {
        if ((size_t)code > p->values.size()) return FALSE;
        unsigned page = p->owner ? p->owner->codePage : GetACP();
        if (text && size > 0) CopyConverted(p->values[(size_t)code - 1], page, text, size);
        return TRUE;
    }
    return FALSE;
}

BOOL BackCalObjGetDate(BackCalProp prop, TesDateTime* universal) {
    return Guarded(FALSE, [&]() -> BOOL {
        const Prop* p = PropOf(prop);
        if (!p || !p->date.present) Fail(1, "no date-time to convert");
        // A time without a zone is returned as written, with TRUE, just like one already in
        // universal time.
        if (p->date.tzid.empty() || p->date.utc) {
            if (universal) *universal = p->date.when;
            return TRUE;
        }
        // The conversion works on a local value, so the caller's record is left as it was when the
        // zone is unknown.
        TesDateTime out{};
        if (!p->owner || !ZoneToUniversal(*p->owner, p->date, &out))
            Fail(1, "unknown time zone \"" + p->date.tzid + "\"");
        if (universal) *universal = out;
        return TRUE;
    });
}

int BackCalObjGetOmitted(BackCalComp component) {
    const Comp* comp = component > 0 ? (const Comp*)component : nullptr;
    return comp ? comp->omitted : 0;
}

int BackCalObjGetUnreadStart(BackCalComp component) {
    const Comp* comp = component > 0 ? (const Comp*)component : nullptr;
    // A recorded line alone does not mean a bad start: it counts only when no start property was
    // kept.
    if (!comp || comp->startLine <= 0 || BackCalObjGetProp(component, BACK_CALPROP_START, 0)) return 0;
    return comp->startLine;
}
