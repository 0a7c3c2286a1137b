// Inside the calendar-object writer: the object behind a BackCalObj handle and the text
// helpers its serialisers share.
#pragma once

#include "store_private.h"
#include "rovuvo_calwrite.h"

#include <libical/ical.h>

#include <string>
#include <vector>

namespace store {

// One property of a card: its name, its TYPE values and its value parts (one part for a
// plain value, several for a structured one such as N or ADR), all in UTF-8.
struct CardProp {
    std::string name;
    std::vector<std::string> types;
    std::vector<std::string> parts;
    char separator = ';';  // between parts: ';' structured, ',' a list
    bool escape = true;    // text is escaped; an address (URL) is written as it is
};

struct CalWriteObj {
    enum Kind { CALENDAR, COMPONENT, CARD } kind = CALENDAR;
    UINT codePage = CP_ACP;       // of the texts handed in
    bool fold = true;             // option A
    icalcomponent* ical = nullptr;  // the VCALENDAR, or a VEVENT/VTODO
    CalWriteObj* owner = nullptr;   // the calendar a component was added to
    std::vector<CalWriteObj*> components;
    std::string method;           // written with iCalendar 2.0 only
    std::vector<CardProp> card;   // a card's properties in the order given
    std::string text;             // the last serialised text
};

CalWriteObj* CalWriteGet(BackCalObj handle);  // error 1 when not a live writer object

// Text of the book's code page to UTF-8 with LF line breaks (CR LF and lone CR become LF).
std::string CalWriteUtf8(const CalWriteObj* o, const char* text);
// Appends a logical line folded at 75 octets (CR LF and a blank), never inside a UTF-8
// character; without folding the line stays whole. The line gets its CR LF.
void CalWriteFoldLine(std::string& out, const std::string& line, bool fold);
// A quoted-printable line (its soft breaks "=" CR LF kept within 75 octets, never inside
// an "=XX" triplet); the line gets its CR LF.
void CalWriteQpLine(std::string& out, const std::string& head, const std::string& encoded);
// Quoted-printable of UTF-8 bytes; line breaks become =0D=0A.
std::string CalWriteQpEncode(const std::string& utf8);
bool CalWriteNeedsQp(const std::string& utf8);

// The serialisers.
std::string CalWriteVCard(const CalWriteObj* card, bool version3);
std::string CalWriteVCalendar(const CalWriteObj* calendar);

}  // namespace store
