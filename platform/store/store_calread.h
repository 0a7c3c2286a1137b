// Inside the calendar-object parser: content lines, the objects they are read into, and the
// readers of calendars (through libical) and of cards (our own).
#pragma once

#include "rovuvo_calread.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace store {
namespace calread {

struct Param {
    std::string name;   // upper case
    std::string value;  // as written, quotes taken off
};

// One logical line: unfolded, quoted-printable soft breaks joined, the group prefix taken off.
struct Line {
    int number = 0;     // physical line where it starts, from 1
    size_t begin = 0;   // byte offsets of the physical lines in the text
    size_t end = 0;
    std::string name;   // upper case
    std::vector<Param> params;
    std::string value;  // raw, still encoded and escaped
};

// One top-level object found in the text.
struct Span {
    std::string kind;   // VCALENDAR, VCARD, ...
    size_t firstLine = 0, lastLine = 0;  // indexes into the line list: BEGIN and END
};

// Byte ranges of a text, in order.
using Ranges = std::vector<std::pair<size_t, size_t>>;

// Splits the text into logical lines and checks the structure. FALSE with the fault's line and
// reason when the structure is broken. With unread, also the ranges of the plain properties of
// a calendar's events and to-dos that the reader does not take (UID, DTSTAMP, ...): libical
// need not read them.
bool ReadLines(const char* text, size_t size, std::vector<Line>* lines, std::vector<Span>* spans, int* faultLine,
               std::string* reason, Ranges* unread = nullptr);
// The text between begin and end without the ranges given, added to out.
void AppendWithout(std::string* out, const char* text, size_t begin, size_t end, const Ranges& cut);

// An iCalendar object as libical reads it: the calendar's own lines and zones in one text, and
// each of its events and to-dos on its own. A tree per event, freed as soon as it has been
// read, is much quicker to build than one tree of the whole text.
struct CalendarPiece {
    size_t begin = 0, end = 0;  // byte range of the event or to-do, BEGIN to END with its line break
    bool todo = false;
};
struct CalendarParts {
    std::string shell;  // the calendar without its events and to-dos
    std::vector<CalendarPiece> pieces;
};
// The parts of a calendar span, or of an event or to-do standing alone (in a calendar of its own).
CalendarParts SplitCalendar(const char* text, const std::vector<Line>& lines, const Span& span, const Ranges& unread);
// Whether a parameter says the value is quoted-printable or base64, and its character set.
bool IsQuotedPrintable(const Line& line);
bool IsBase64(const Line& line);
std::string CharsetOf(const Line& line);
std::string DecodeQuotedPrintable(const std::string& text);
std::string DecodeBase64(const std::string& text);
// Bytes in the named character set (empty: UTF-8 when valid, else the fallback code page) as
// UTF-8.
std::string ToUtf8(const std::string& bytes, const std::string& charset, unsigned fallbackCodePage);
// Splits at unescaped separators; each piece unescaped (\n, \, \; \\).
std::vector<std::string> SplitEscaped(const std::string& text, char separator);
std::string Unescape(const std::string& text);

struct Object;

struct DateValue {
    TesDateTime when{};
    bool present = false;
    bool utc = false;
    bool dateOnly = false;
    std::string tzid;
};

struct Prop {
    Object* owner = nullptr;
    int code = 0;
    std::vector<std::string> values;  // UTF-8, line breaks as LF
    std::vector<std::string> types;   // upper case TYPE values and bare 2.1 types
    DateValue date;
    long number = 0;
    bool hasNumber = false;
};

struct Comp {
    Object* owner = nullptr;
    std::vector<Prop> props;
    int omitted = 0;    // BACK_CALOMIT_* of what the text holds and no entry takes
    int startLine = 0;  // the physical line of its start in the text, 0 when it has none
};

// What an event or to-do between two byte offsets holds that no entry takes (repeat rules,
// alarms, attendees), and the line of its start; number is the line where begin lies.
struct PieceNotes {
    int omitted = 0;
    int startLine = 0;
};
PieceNotes NotePiece(const char* text, size_t begin, size_t end, int number);
// The events and to-dos directly inside a calendar between two offsets, in text order, each
// with its notes; number is the line where begin lies.
void NoteCalendar(const char* text, size_t begin, size_t end, int number, std::vector<PieceNotes>* events,
                  std::vector<PieceNotes>* todos);

// A calendar (events and to-dos) or a card.
struct Object {
    int kind = 0;
    std::vector<std::unique_ptr<Comp>> events, todos;
    std::unique_ptr<Comp> card;
    void* root = nullptr;      // what libical read, freed with the object
    void* calendar = nullptr;  // the VCALENDAR in it, kept for its VTIMEZONE components
    unsigned codePage = 1252;  // of the book the text goes into
    const struct Parsed* parsed = nullptr;  // the other objects of the text
    // Zones found by name, or null for a name found nowhere: a text names a few zones many times.
    mutable std::map<std::string, void*> zones;
    ~Object();
};

struct Parsed {
    std::vector<std::unique_ptr<Object>> objects;
    unsigned codePage = 1252;
};

// The card between two line indexes (BEGIN and END) into an object.
void ReadCard(const std::vector<Line>& lines, const Span& span, unsigned codePage, Object* object);
// A vCalendar 1.0 text (one VCALENDAR) through libical's versit reader; FALSE with a reason when
// it was refused. The byte after the text must be readable.
bool ReadVCalendar(const char* text, size_t size, int firstLine, Object* object, std::string* reason);
// An iCalendar object's parts through libical, each piece without the unread ranges; FALSE with a
// reason when libical refused the calendar.
// spanBegin and spanLine: where the calendar starts in the text, and on which line.
bool ReadCalendarParts(const char* text, const CalendarParts& parts, const Ranges& unread, size_t spanBegin,
                       int spanLine, Object* object, std::string* reason);
// Points libical at the zone data beside the program. Called before anything of libical's
// that reads its zones: the first such use reads the list of zone names, once for the process.
void StartZones();
// Zone conversion of a date-time with a TZID into universal time; false when the zone is unknown.
bool ZoneToUniversal(const Object& object, const DateValue& value, TesDateTime* universal);
void FreeCalendar(void* root);

}  // namespace calread
}  // namespace store
