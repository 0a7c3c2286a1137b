// Cards: properties gathered in call order and written as vCard 3.0 (UTF-8, escaped) or
// 2.1 (quoted-printable UTF-8 where a value is not plain ASCII on one line).
#include "store_calwrite.h"

namespace store {

namespace {

// Collects a card as a list of CardProp entries and turns that list into vCard text. Each exported
// call gets its object through Card, which refuses a handle of another kind, brings its texts to
// UTF-8 and changes the list: the set calls replace a property by name through SetProp, the add
// calls append one or extend one already there. Values are stored without escaping, so one list
// can be written in either version; CalWriteVCard escapes, joins and encodes them in list order.
CalWriteObj* Card(BackCalObj handle) {
    CalWriteObj* o = CalWriteGet(handle);
    if (o->kind != CalWriteObj::CARD) Fail(1, "not a card");
    return o;
}

// Empty entries are dropped, so "HOME,,VOICE" gives HOME and VOICE; null or empty text gives no
// types. Blanks around a name are kept.
std::vector<std::string> SplitTypes(const char* types) {
    std::vector<std::string> out;
    std::string t = types ? types : "";
    size_t at = 0;
    while (at < t.size()) {
        size_t comma = t.find(',', at);
        // The last entry has no comma after it; taking the end of the text instead puts at past
        // the end, which stops the loop.
        if (comma == std::string::npos) comma = t.size();
        if (comma > at) out.push_back(t.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// Replaces the card's property of that name (or adds it); all-empty parts write nothing.
void SetProp(CalWriteObj* card, CardProp prop) {
    // The new entry goes to the end, so setting a property again also moves it behind those given
    // since. The break is needed because erase leaves the iterator invalid.
    for (auto it = card->card.begin(); it != card->card.end(); ++it)
        if (it->name == prop.name) {
            card->card.erase(it);
            break;
        }
    card->card.push_back(std::move(prop));
}

// An empty part drops out together with its separator: "Dr", "" and "Lee" joined with a blank give
// "Dr Lee". This does not suit structured values, where an empty part must keep its place.
std::string Join(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty()) continue;
        if (!out.empty()) out += between;
        out += p;
    }
    return out;
}

// utc only appends the Z; the clock fields are written as they stand, without conversion. dashes
// counts only for a date without a time: 5 March 2024 becomes 20240305 or 2024-03-05.
std::string DateText(const TesDateTime* when, bool withTime, bool utc, bool dashes) {
    char text[32];
    if (!withTime)
        snprintf(text, sizeof text, dashes ? "%04u-%02u-%02u" : "%04u%02u%02u", when->year, when->month, when->day);
    else
        snprintf(text, sizeof text, "%04u%02u%02uT%02u%02u%02u%s", when->year, when->month, when->day, when->hour,
                 when->minute, when->second, utc ? "Z" : "");
    return text;
}

// vCard 3.0 escaping of one part: backslash, comma, semicolon and line breaks.
std::string Escape30(const std::string& text) {
    // A single pass, so the added backslashes are not escaped again. Only LF is looked for,
    // because CalWriteUtf8 has already turned CR LF and lone CR into it.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// vCard 2.1 text keeps its line breaks (quoted-printable carries them) but escapes the
// separators: the versit text asks it for the semicolon, and readers that read 2.1 by the
// 3.0 rules cut a value at an unescaped comma.
std::string Escape21(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ';' || c == ',' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Types are not looked at: a phone with types but no number counts as empty and is left out.
bool AllEmpty(const CardProp& p) {
    for (const std::string& part : p.parts)
        if (!part.empty()) return false;
    return true;
}

}  // namespace

std::string CalWriteVCard(const CalWriteObj* card, bool version3) {
    std::string out = "BEGIN:VCARD\r\n";
    out += version3 ? "VERSION:3.0\r\n" : "VERSION:2.1\r\n";
    for (const CardProp& p : card->card) {
        if (AllEmpty(p)) continue;
        std::string head = p.name;
        std::string value;
        std::string sep(1, p.separator);
        // Parts are escaped one by one and the separator is put between them unescaped, so a
        // reader can tell it from a semicolon inside a part. Empty parts keep their place: Lee,
        // Ann and three empty parts give "Lee;Ann;;;".
        for (size_t i = 0; i < p.parts.size(); ++i) {
            if (i) value += sep;
            if (!p.escape)
                value += p.parts[i];
            else
                value += version3 ? Escape30(p.parts[i]) : Escape21(p.parts[i]);
        }
        if (version3) {
            // HOME and VOICE become ";TYPE=HOME,VOICE" here, but ";HOME;VOICE" in 2.1, which takes
            // bare type names.
            if (!p.types.empty()) head += ";TYPE=" + Join(p.types, ",");
            CalWriteFoldLine(out, head + ":" + value, card->fold);
        } else {
            for (const std::string& t : p.types) head += ";" + t;
            // The test sees the value already escaped and joined, so one encoding covers all its
            // parts. The head carries its own colon on this path, and the fold option is not
            // passed on: it governs plain lines only.
            if (CalWriteNeedsQp(value)) {
                head += ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
                CalWriteQpLine(out, head, CalWriteQpEncode(value));
            } else {
                CalWriteFoldLine(out, head + ":" + value, card->fold);
            }
        }
    }
    out += "END:VCARD\r\n";
    return out;
}

}  // namespace store

using namespace store;

BOOL BackCardSetUid(BackCalObj card, const char* uid) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        SetProp(o, CardProp{"UID", {}, {CalWriteUtf8(o, uid)}});
        return TRUE;
    });
}

BOOL BackCardSetClass(BackCalObj card, int cls) {
    return Guarded(FALSE, [&] {
        // 2 is private and 0 public; every other number, not just 1, is written as confidential.
        SetProp(Card(card), CardProp{"CLASS", {}, {cls == 2 ? "PRIVATE" : cls == 0 ? "PUBLIC" : "CONFIDENTIAL"}});
        return TRUE;
    });
}

BOOL BackCardSetRevision(BackCalObj card, const TesDateTime* when, int utc) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        // Checked before SetProp, so a refused call leaves an earlier REV as it was.
        if (!when) Fail(1, "no date-time");
        SetProp(o, CardProp{"REV", {}, {DateText(when, true, utc != 0, false)}});
        return TRUE;
    });
}

BOOL BackCardSetName(BackCalObj card, const char* title, const char* first, const char* middle, const char* last,
                     const char* suffix) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        // The arguments come in spoken order, but N wants last, first, middle, title, suffix: Dr
        // Ann Lee is stored as Lee, Ann, "", Dr, "".
        SetProp(o, CardProp{"N", {},
                            {CalWriteUtf8(o, last), CalWriteUtf8(o, first), CalWriteUtf8(o, middle),
                             CalWriteUtf8(o, title), CalWriteUtf8(o, suffix)}});
        return TRUE;
    });
}

BOOL BackCardSetFormattedName(BackCalObj card, const char* title, const char* first, const char* middle,
                              const char* last, const char* suffix, int) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        std::vector<std::string> parts = {CalWriteUtf8(o, title), CalWriteUtf8(o, first), CalWriteUtf8(o, middle),
                                          CalWriteUtf8(o, last), CalWriteUtf8(o, suffix)};
        // One part with the empty names left out; if all are empty the part is empty too, and no
        // FN is written. The trailing int is ignored.
        SetProp(o, CardProp{"FN", {}, {Join(parts, " ")}});
        return TRUE;
    });
}

BOOL BackCardAddOrg(BackCalObj card, const char* name) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        std::string value = CalWriteUtf8(o, name);
        // Later calls add parts to the first ORG instead of a second property: "Acme" and then
        // "Sales" give "Acme;Sales". An empty name is kept as a part and holds its place.
        for (CardProp& p : o->card)
            if (p.name == "ORG") {
                p.parts.push_back(value);
                return TRUE;
            }
        o->card.push_back(CardProp{"ORG", {}, {value}});
        return TRUE;
    });
}

BOOL BackCardSetTitle(BackCalObj card, const char* title) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        SetProp(o, CardProp{"TITLE", {}, {CalWriteUtf8(o, title)}});
        return TRUE;
    });
}

BOOL BackCardAddAddress(BackCalObj card, const char* part1, const char* part2, const char* part3, const char* city,
                        const char* state, const char* zip, const char* country, const char* type) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        // Appended, not replaced, so a card can hold several addresses. The seven parts have fixed
        // places; an empty one must stay, or the city would be read as a street.
        o->card.push_back(CardProp{"ADR", SplitTypes(type),
                                   {CalWriteUtf8(o, part1), CalWriteUtf8(o, part2), CalWriteUtf8(o, part3),
                                    CalWriteUtf8(o, city), CalWriteUtf8(o, state), CalWriteUtf8(o, zip),
                                    CalWriteUtf8(o, country)}});
        return TRUE;
    });
}

BOOL BackCardAddLabel(BackCalObj card, const char* title, const char* first, const char* middle, const char* last,
                      const char* suffix, const char* company, const char* position, const char* part1,
                      const char* part2, const char* part3, const char* city, const char* state, const char* zip,
                      const char* country, const char* type, int) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        // The label's lines from top to bottom; those left empty vanish in the final Join, so the
        // label has no blank lines.
        std::vector<std::string> lines;
        lines.push_back(Join({CalWriteUtf8(o, title), CalWriteUtf8(o, first), CalWriteUtf8(o, middle),
                              CalWriteUtf8(o, last), CalWriteUtf8(o, suffix)},
                             " "));
        lines.push_back(CalWriteUtf8(o, position));
        lines.push_back(CalWriteUtf8(o, company));
        lines.push_back(CalWriteUtf8(o, part1));
        lines.push_back(CalWriteUtf8(o, part2));
        lines.push_back(CalWriteUtf8(o, part3));
        std::string place = CalWriteUtf8(o, city);
        std::string region = Join({CalWriteUtf8(o, state), CalWriteUtf8(o, zip)}, " ");
        // The comma appears only when both sides have text: "Springfield" with "IL 62701" gives
        // "Springfield, IL 62701", and without a city just "IL 62701".
        if (!region.empty()) place = place.empty() ? region : place + ", " + region;
        lines.push_back(place);
        lines.push_back(CalWriteUtf8(o, country));
        o->card.push_back(CardProp{"LABEL", SplitTypes(type), {Join(lines, "\n")}});
        return TRUE;
    });
}

BOOL BackCardAddPhone(BackCalObj card, const char* number, const char* types) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        o->card.push_back(CardProp{"TEL", SplitTypes(types), {CalWriteUtf8(o, number)}});
        return TRUE;
    });
}

BOOL BackCardAddEmail(BackCalObj card, const char* address, const char* types) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        std::vector<std::string> t = SplitTypes(types);
        // INTERNET always comes first, whatever the caller passes: "PREF" gives INTERNET and PREF.
        t.insert(t.begin(), "INTERNET");
        o->card.push_back(CardProp{"EMAIL", t, {CalWriteUtf8(o, address)}});
        return TRUE;
    });
}

BOOL BackCardSetNote(BackCalObj card, const char* text) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        // Setting an empty text removes an earlier note from the output, since the empty entry
        // replaces it and is then skipped by the writer.
        SetProp(o, CardProp{"NOTE", {}, {CalWriteUtf8(o, text)}});
        return TRUE;
    });
}

BOOL BackCardSetBirthday(BackCalObj card, const TesDateTime* date, int, int) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        if (!date) Fail(1, "no date");
        // Only the date is used, with dashes, as in 1980-07-04; both trailing ints are ignored.
        SetProp(o, CardProp{"BDAY", {}, {DateText(date, false, false, true)}});
        return TRUE;
    });
}

BOOL BackCardAddCategory(BackCalObj card, const char* name) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        std::string value = CalWriteUtf8(o, name);
        // An empty name would leave a stray comma in the list.
        if (value.empty()) return TRUE;
        for (CardProp& p : o->card)
            if (p.name == "CATEGORIES") {
                p.parts.push_back(value);
                return TRUE;
            }
        CardProp p{"CATEGORIES", {}, {value}};
        // Set once, when the list is created; later names join the same property. A comma inside a
        // name is escaped by the writer, so "Work" and "A,B" stay two categories.
        p.separator = ',';
        o->card.push_back(p);
        return TRUE;
    });
}

BOOL BackCardSetMergeName(BackCalObj card, const char* name) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        SetProp(o, CardProp{"X-TESSARINE-MERGE-NAME", {}, {CalWriteUtf8(o, name)}});
        return TRUE;
    });
}

BOOL BackCardAddUrl(BackCalObj card, const char* url, const char* types) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = Card(card);
        CardProp p{"URL", SplitTypes(types), {CalWriteUtf8(o, url)}};
        // Commas and semicolons belong to the address, and a backslash before them would change
        // it.
        p.escape = false;
        o->card.push_back(p);
        return TRUE;
    });
}
