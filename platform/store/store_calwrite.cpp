// The calendar-object writer: calendars and their events and to-dos are built as libical
// components, which serialise themselves as iCalendar (folding and escaping are libical's);
// vCalendar 1.0 goes through libical's versit writer (store_calwrite_vcal.cpp) and cards are
// our own text (store_calwrite_card.cpp).
#include "store_calwrite.h"

#include "store_calread.h"

#include <memory>
#include <set>

namespace store {

namespace {

// Live objects: a handle is the object's address, checked against this set.
std::set<CalWriteObj*>& Live() {
    // A function-local static is built at its first use, so no other static object can reach the
    // set before it exists.
    static std::set<CalWriteObj*> live;
    return live;
}

// Takes over the component, which may be null as it is for cards, and enters the new object in the
// live set, without which CalWriteGet would refuse the handle. A zero code page becomes CP_ACP.
BackCalObj NewObj(CalWriteObj::Kind kind, DWORD codePage, icalcomponent* ical) {
    auto o = std::make_unique<CalWriteObj>();
    o->kind = kind;
    o->codePage = codePage ? codePage : CP_ACP;
    o->ical = ical;
    CalWriteObj* raw = o.release();
    Live().insert(raw);
    return (BackCalObj)(uintptr_t)raw;
}

// The live check comes first, so the kind is read only from an object known to exist. The code
// after a Fail here relies on Fail not returning.
CalWriteObj* GetKind(BackCalObj handle, CalWriteObj::Kind kind) {
    CalWriteObj* o = CalWriteGet(handle);
    if (o->kind != kind) Fail(1, "calendar object of the wrong kind");
    return o;
}

// A component's texts are converted in its calendar's code page once it belongs to one.
UINT CodePageOf(const CalWriteObj* o) { return o->owner ? o->owner->codePage : o->codePage; }

// Copies the fields as they stand, with no range check. Without utc the time stays floating, tied
// to no zone; with it, 14:30 is written as 143000Z.
icaltimetype IcalTime(const TesDateTime* when, int utc) {
    if (!when) Fail(1, "no date-time");
    icaltimetype t = icaltime_null_time();
    t.year = when->year;
    t.month = when->month;
    t.day = when->day;
    t.hour = when->hour;
    t.minute = when->minute;
    t.second = when->second;
    t.is_date = 0;
    if (utc) {
        // Universal time is one of libical's zones: its list of zones is read first.
        calread::StartZones();
        // This only labels the time with the zone; the hour and minute are not converted, so the
        // caller must already pass universal time.
        t = icaltime_set_timezone(&t, icaltimezone_get_utc_timezone());
    }
    return t;
}

// Adds a property to a component; an empty text writes nothing.
BOOL AddText(BackCalObj handle, const char* text, icalproperty* (*make)(const char*)) {
    // Earlier properties of the same kind stay, so each call with text adds one more; that is how
    // a component gets several categories.
    return Guarded(FALSE, [&] {
        CalWriteObj* o = GetKind(handle, CalWriteObj::COMPONENT);
        // The text is converted now, not when the calendar is written. For the calendar's code
        // page to apply, the component must be added to it before its texts are set; until then
        // its own page, CP_ACP, is used.
        std::string value = CalWriteUtf8(o, text);
        if (!value.empty()) icalcomponent_add_property(o->ical, make(value.c_str()));
        return TRUE;
    });
}

// Sets a date-time property, replacing one set before.
BOOL SetTime(BackCalObj handle, const TesDateTime* when, int utc, icalproperty_kind kind,
             icalproperty* (*make)(struct icaltimetype)) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = GetKind(handle, CalWriteObj::COMPONENT);
        // Built before the old property is touched, so a missing date-time fails with the earlier
        // value still in place.
        icaltimetype t = IcalTime(when, utc);
        // The search starts afresh each round because the property just found is gone. Removing
        // only detaches it from the component; it has to be freed as well.
        while (icalproperty* old = icalcomponent_get_first_property(o->ical, kind)) {
            icalcomponent_remove_property(o->ical, old);
            icalproperty_free(old);
        }
        icalcomponent_add_property(o->ical, make(t));
        return TRUE;
    });
}

// All checks come before the first change, so a refused component leaves both objects as they
// were. The component's handle stays live afterwards and its properties can still be set.
BOOL AddComponent(BackCalObj object, BackCalObj component, icalcomponent_kind kind) {
    return Guarded(FALSE, [&] {
        CalWriteObj* cal = GetKind(object, CalWriteObj::CALENDAR);
        CalWriteObj* c = GetKind(component, CalWriteObj::COMPONENT);
        if (icalcomponent_isa(c->ical) != kind) Fail(1, "component of the wrong kind");
        // A component has one parent at most: in two calendars it would be freed twice.
        if (c->owner) Fail(1, "component already added");
        // From here the calendar's libical tree owns the component, while the wrapper object stays
        // in the live set and is listed in the calendar for Destroy.
        icalcomponent_add_component(cal->ical, c->ical);
        c->owner = cal;
        cal->components.push_back(c);
        return TRUE;
    });
}

// Frees an object and, for a calendar, the wrappers of all components added to it. Their handles
// die with the calendar, and releasing one of them later is refused by CalWriteGet.
void Destroy(CalWriteObj* o) {
    for (CalWriteObj* c : o->components) {
        c->ical = nullptr;  // freed with the calendar's own tree
        Live().erase(c);
        delete c;
    }
    if (o->owner) {
        // A component released on its own leaves its calendar.
        auto& list = o->owner->components;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == o) {
                // Erasing invalidates the iterator, so the loop must stop here; AddComponent's
                // owner check ensures there is no second entry to find.
                list.erase(it);
                break;
            }
        // Detached before it is freed below, or the calendar's tree would keep a pointer to freed
        // memory.
        icalcomponent_remove_component(o->owner->ical, o->ical);
    }
    if (o->ical) icalcomponent_free(o->ical);
    Live().erase(o);
    delete o;
}

// Writes the calendar with METHOD put in just for this call, and only for BACK_CALOBJ_ICAL20. The
// tree ends as it began, so writing twice does not give two METHOD lines.
std::string IcalText(CalWriteObj* cal, int code) {
    icalproperty* method = nullptr;
    if (code == BACK_CALOBJ_ICAL20 && !cal->method.empty()) {
        method = icalproperty_new_method(icalproperty_string_to_method(cal->method.c_str()));
        icalcomponent_add_property(cal->ical, method);
    }
    // The "_r" form returns a buffer that belongs to the caller, which is why it is copied and
    // then freed below.
    char* text = icalcomponent_as_ical_string_r(cal->ical);
    // Taken out before the result is checked, since the Fail below would otherwise leave METHOD in
    // the tree.
    if (method) {
        icalcomponent_remove_property(cal->ical, method);
        icalproperty_free(method);
    }
    if (!text) Fail(1, "the calendar could not be written");
    std::string out(text);
    icalmemory_free_buffer(text);
    return out;
}

}  // namespace

// The handle is only compared with the addresses in the set and not followed until it is found
// there, so a null, released or made-up value is refused without reading its memory.
CalWriteObj* CalWriteGet(BackCalObj handle) {
    auto* o = (CalWriteObj*)(uintptr_t)handle;
    if (!o || !Live().count(o)) Fail(1, "not a calendar object");
    return o;
}

// Converts through UTF-16 to UTF-8 and makes every line break a single LF: "a", CR LF, "b", CR,
// "c" comes out with one LF at each break. Null and empty text both give an empty string.
std::string CalWriteUtf8(const CalWriteObj* o, const char* text) {
    if (!text || !*text) return std::string();
    UINT cp = CodePageOf(o);
    int wide = MultiByteToWideChar(cp, 0, text, -1, nullptr, 0);
    if (wide <= 0) Fail(1, "text not in the book's code page");
    std::wstring w((size_t)wide, L'\0');
    MultiByteToWideChar(cp, 0, text, -1, &w[0], wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &utf8[0], n, nullptr, nullptr);
    // The length of -1 made both conversions count the closing NUL, so "abc" gives n = 4; this
    // cuts the string back to 3 bytes.
    utf8.resize(strlen(utf8.c_str()));
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            out += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

// Lengths are in bytes, without the line break. With folding on, 200 ASCII bytes become pieces of
// 75, 74 and 51, the last two each after a blank. With it off, the line is written whole.
void CalWriteFoldLine(std::string& out, const std::string& line, bool fold) {
    const size_t limit = 75;
    size_t at = 0, room = limit;
    while (fold && line.size() - at > room) {
        // The loop condition ensures that line[cut] exists. Backing up stops one byte past the
        // start, so each round moves on even when the bytes are not valid UTF-8.
        size_t cut = at + room;
        // Back up to the start of a UTF-8 character.
        while (cut > at + 1 && ((unsigned char)line[cut] & 0xC0) == 0x80) --cut;
        out.append(line, at, cut - at);
        out += "\r\n ";
        at = cut;
        // The blank that opens a continuation line takes one of its 75 bytes.
        room = limit - 1;
    }
    out.append(line, at, std::string::npos);
    out += "\r\n";
}

// Expects text from CalWriteQpEncode, where every "=" starts a triplet. Unlike folded lines, the
// lines after a soft break get no leading blank, as it would be read as part of the value.
void CalWriteQpLine(std::string& out, const std::string& head, const std::string& encoded) {
    const size_t limit = 74;  // and the soft break's "="
    std::string line = head;
    // Gives the byte a triplet stands for, or 0 when two digits no longer follow, which neither
    // test below takes for part of a longer character.
    auto byteAt = [&](size_t i) { return i + 2 < encoded.size() ? strtoul(encoded.substr(i + 1, 2).c_str(), nullptr, 16) : 0; };
    for (size_t i = 0; i < encoded.size();) {
        size_t unit = encoded[i] == '=' ? 3 : 1;
        // A UTF-8 character's triplets stay on one line: some readers decode line by line.
        if (unit == 3 && byteAt(i) >= 0xC0)
            while (i + unit < encoded.size() && encoded[i + unit] == '=' && (byteAt(i + unit) & 0xC0) == 0x80) unit += 3;
        // With 70 characters on the line, "=C3=A9" is one unit of 6; 76 is over 74, so the whole
        // character moves to the next line.
        if (line.size() + unit > limit) {
            out += line;
            out += "=\r\n";
            line.clear();
        }
        line.append(encoded, i, unit);
        i += unit;
    }
    out += line;
    out += "\r\n";
}

// An "=" or a tab alone does not call for the encoding; only bytes beyond ASCII and line breaks
// do.
bool CalWriteNeedsQp(const std::string& utf8) {
    for (unsigned char c : utf8)
        if (c >= 0x80 || c == '\n' || c == '\r') return true;
    return false;
}

// An "é" followed by "=" becomes "=C3=A9=3D". The loop variable is unsigned so that the shift
// gives a digit index from 0 to 15 for high bytes too.
std::string CalWriteQpEncode(const std::string& utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        // Must come before the control character test, which would write a lone "=0A". Line breaks
        // are expected as LF, the form CalWriteUtf8 leaves them in.
        if (c == '\n') {
            out += "=0D=0A";
        } else if (c >= 0x80 || c == '=' || c < 0x20) {
            out += '=';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
    // A blank at the end of a line would be lost in transport.
    if (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
        // Only the last character needs this: a blank before an inner line break is followed by
        // "=0D", and one before a soft break by "=".
        char last = out.back();
        out.pop_back();
        out += last == ' ' ? "=20" : "=09";
    }
    return out;
}

}  // namespace store

using namespace store;

// Gives in a the ANSI code page of the file's locale, and in b always 0; either pointer may be
// null.
BOOL BackTableGetSpan(BackFile file, DWORD* a, DWORD* b) {
    return Guarded(FALSE, [&] {
        FileObj* f = GetFile(file);
        DWORD codePage = 0;
        if (f->lcid) {
            char text[8] = {};
            if (GetLocaleInfoA(f->lcid, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text) > 0)
                codePage = (DWORD)strtoul(text, nullptr, 10);
        }
        // Reached with 0 when the file has no locale, the lookup fails, or the locale has no ANSI
        // code page and reports "0". The system's page is used then.
        if (codePage == 0) codePage = GetACP();
        if (a) *a = codePage;
        if (b) *b = 0;
        return TRUE;
    });
}

// Only the code page is used of the three arguments. VERSION is set here once; PRODID is left to
// BackCalObjSetProdId.
BackCalObj BackCalObjNewCalendar(DWORD, DWORD a, const char*) {
    return Guarded((BackCalObj)0, [&] {
        icalcomponent* cal = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
        if (!cal) FailNum(4, 0);
        icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
        return NewObj(CalWriteObj::CALENDAR, a, cal);
    });
}

// The event belongs to its handle until BackCalObjAddEvent gives it to a calendar; one that is
// never added has to be released on its own.
BackCalObj BackCalObjNewEvent(void) {
    return Guarded((BackCalObj)0, [&] {
        icalcomponent* c = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        if (!c) FailNum(4, 0);
        return NewObj(CalWriteObj::COMPONENT, 0, c);
    });
}

BackCalObj BackCalObjNewTodo(void) {
    return Guarded((BackCalObj)0, [&] {
        icalcomponent* c = icalcomponent_new(ICAL_VTODO_COMPONENT);
        if (!c) FailNum(4, 0);
        return NewObj(CalWriteObj::COMPONENT, 0, c);
    });
}

// A card has no libical component, so the setters that need one must refuse it by kind before they
// touch the null pointer.
BackCalObj BackCalObjNewCard(DWORD, DWORD a, const char*) {
    return Guarded((BackCalObj)0, [&] { return NewObj(CalWriteObj::CARD, a, nullptr); });
}

BOOL BackCalObjAddEvent(BackCalObj object, BackCalObj component) {
    return AddComponent(object, component, ICAL_VEVENT_COMPONENT);
}

BOOL BackCalObjAddTodo(BackCalObj object, BackCalObj component) {
    return AddComponent(object, component, ICAL_VTODO_COMPONENT);
}

BOOL BackCalObjSetUid(BackCalObj component, const char* uid) { return AddText(component, uid, icalproperty_new_uid); }

BOOL BackCalObjSetClass(BackCalObj component, int cls) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = GetKind(component, CalWriteObj::COMPONENT);
        // 2 is private and 0 is public; every other value, negative ones included, becomes
        // confidential.
        icalproperty_class value = cls == 2 ? ICAL_CLASS_PRIVATE : cls == 0 ? ICAL_CLASS_PUBLIC : ICAL_CLASS_CONFIDENTIAL;
        icalcomponent_add_property(o->ical, icalproperty_new_class(value));
        return TRUE;
    });
}

BOOL BackCalObjSetProdId(BackCalObj object, const char* text) {
    return Guarded(FALSE, [&] {
        // Not GetKind, because both cards and calendars take a PRODID; a card keeps it in its own
        // property list.
        CalWriteObj* o = CalWriteGet(object);
        std::string value = CalWriteUtf8(o, text);
        if (o->kind == CalWriteObj::CARD) {
            if (!value.empty()) o->card.push_back(CardProp{"PRODID", {}, {value}});
            return TRUE;
        }
        if (o->kind != CalWriteObj::CALENDAR) Fail(1, "calendar object of the wrong kind");
        if (!value.empty()) icalcomponent_add_property(o->ical, icalproperty_new_prodid(value.c_str()));
        return TRUE;
    });
}

// Accepted for any kind of object. IcalText does not look at this flag, as libical does its own
// folding there.
BOOL BackCalObjSetOptionA(BackCalObj object, int value) {
    return Guarded(FALSE, [&] {
        CalWriteGet(object)->fold = value != 0;
        return TRUE;
    });
}

BOOL BackCalObjSetOptionB(BackCalObj object, int) {
    return Guarded(FALSE, [&] {
        CalWriteGet(object);  // the family is known from how the object was made
        return TRUE;
    });
}

BOOL BackCalObjSetOptionC(BackCalObj component, int) {
    return Guarded(FALSE, [&] {
        GetKind(component, CalWriteObj::COMPONENT);  // no alarm component is ever written
        return TRUE;
    });
}

// Kept as text, replacing any earlier one, and made into a property only in IcalText. Null clears
// it.
BOOL BackCalObjSetMethod(BackCalObj object, const char* method) {
    return Guarded(FALSE, [&] {
        GetKind(object, CalWriteObj::CALENDAR)->method = method ? method : "";
        return TRUE;
    });
}

BOOL BackCalObjSetStamp(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp);
}

BOOL BackCalObjSetOwner(BackCalObj component, const char* address) {
    return AddText(component, address, icalproperty_new_organizer);
}

BOOL BackCalObjSetStart(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_DTSTART_PROPERTY, icalproperty_new_dtstart);
}

BOOL BackCalObjSetEnd(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_DTEND_PROPERTY, icalproperty_new_dtend);
}

BOOL BackCalObjSetSummary(BackCalObj component, const char* text) {
    return AddText(component, text, icalproperty_new_summary);
}

// The same property as in BackCalObjSetStart, and SetTime does not tell events from to-dos, so of
// two calls on one component the later one wins.
BOOL BackCalObjSetTodoStart(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_DTSTART_PROPERTY, icalproperty_new_dtstart);
}

BOOL BackCalObjSetDue(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_DUE_PROPERTY, icalproperty_new_due);
}

BOOL BackCalObjSetCompleted(BackCalObj component, const TesDateTime* when, int utc) {
    return SetTime(component, when, utc, ICAL_COMPLETED_PROPERTY, icalproperty_new_completed);
}

BOOL BackCalObjSetStatus(BackCalObj component, const char* status) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = GetKind(component, CalWriteObj::COMPONENT);
        // A null status is looked up as an empty text, which matches no status and so fails below.
        icalproperty_status value = icalproperty_string_to_status(status ? status : "");
        if (value == ICAL_STATUS_NONE || value == ICAL_STATUS_X) Fail(1, "unknown status");
        icalcomponent_add_property(o->ical, icalproperty_new_status(value));
        return TRUE;
    });
}

BOOL BackCalObjSetPriority(BackCalObj component, int priority) {
    return Guarded(FALSE, [&] {
        CalWriteObj* o = GetKind(component, CalWriteObj::COMPONENT);
        if (priority < 0 || priority > 9) Fail(1, "priority out of range");
        icalcomponent_add_property(o->ical, icalproperty_new_priority(priority));
        return TRUE;
    });
}

BOOL BackCalObjAddCategory(BackCalObj component, const char* name) {
    return AddText(component, name, icalproperty_new_categories);
}

BOOL BackCalObjSetUrl(BackCalObj component, const char* url) { return AddText(component, url, icalproperty_new_url); }

// The text belongs to the object: the pointer holds until the object is serialised again or
// released, and the caller must not free it.
BOOL BackCalObjSerialize(BackCalObj object, const char** text, int code) {
    // Cleared outside the guard, so after any failure the caller finds null and not an old
    // pointer.
    if (text) *text = nullptr;
    return Guarded(FALSE, [&] {
        CalWriteObj* o = CalWriteGet(object);
        if (!text) Fail(1, "no text out");
        bool cardCode = code == BACK_CALOBJ_VCARD21 || code == BACK_CALOBJ_VCARD30;
        if (o->kind == CalWriteObj::CARD) {
            // Every code but BACK_CALOBJ_VCARD21 passes true, calendar codes included.
            o->text = CalWriteVCard(o, code != BACK_CALOBJ_VCARD21);
        } else if (o->kind == CalWriteObj::CALENDAR) {
            if (code == BACK_CALOBJ_VCAL10)
                o->text = CalWriteVCalendar(o);
            else
                o->text = IcalText(o, cardCode ? BACK_CALOBJ_ICAL20 : code);
        } else {
            Fail(1, "a component is written with its calendar");
        }
        *text = o->text.c_str();
        return TRUE;
    });
}

// A null handle does nothing. Releasing a calendar also ends its components' handles, while
// releasing an added component first takes it out of its calendar.
void BackCalObjRelease(BackCalObj object) {
    GuardedVoid([&] {
        if (!object) return;
        Destroy(CalWriteGet(object));
    });
}
