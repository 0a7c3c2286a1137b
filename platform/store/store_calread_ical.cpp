// Calendars through libical: iCalendar read by its parser, vCalendar 1.0 by its versit
// parser and converter; events and to-dos taken into our objects property by property, and
// times of a named zone converted with the text's VTIMEZONE or libical's own zone data.
#include "store_calread.h"

#include <libical/ical.h>

extern "C" {
#include <libical/icalvcal.h>
#include <libical/vcc.h>
#include <libical/vobject.h>
}

#include <atomic>
#include <mutex>

namespace store {
namespace calread {

// libical's zone files sit beside the program.
void StartZones() {
    // Asked before every zone conversion: the flag spares the lock call_once takes.
    static std::atomic<bool> started{false};
    if (started.load(std::memory_order_acquire)) return;
    static std::once_flag once;
    std::call_once(once, [] {
        char path[MAX_PATH * 2];
        DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
        if (n == 0 || n >= sizeof path) return;
        std::string dir(path, n);
        size_t slash = dir.find_last_of("\\/");
        dir.resize(slash == std::string::npos ? 0 : slash + 1);
        dir += "zoneinfo";
        DWORD attrs = GetFileAttributesA(dir.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) set_zone_directory(dir.c_str());
    });
    started.store(true, std::memory_order_release);
}

namespace {

// The last year a date may have: later ones are refused as unreadable, as libical's own
// checks refuse them, so that the import can say which event it left out.
const int kLastYear = 3000;

DateValue DateOf(icalproperty* prop, struct icaltimetype t) {
    DateValue out;
    if (icaltime_is_null_time(t) || t.is_date < 0 || t.is_date > 1) return out;
    if (t.year < 3 || t.year > kLastYear || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return out;
    out.when.year = (uint16_t)t.year;
    out.when.month = (uint8_t)t.month;
    out.when.day = (uint8_t)t.day;
    if (!t.is_date) {
        if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) return out;
        out.when.hour = (uint8_t)t.hour;
        out.when.minute = (uint8_t)t.minute;
        out.when.second = (uint8_t)(t.second > 59 ? 59 : t.second);
    }
    out.dateOnly = t.is_date != 0;
    out.utc = icaltime_is_utc(t) != 0;
    if (icalparameter* tz = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER)) {
        const char* id = icalparameter_get_tzid(tz);
        if (id && *id && !out.utc && !out.dateOnly) out.tzid = id;
    }
    out.present = true;
    return out;
}

struct icaltimetype ToIcal(const TesDateTime& when) {
    struct icaltimetype t = icaltime_null_time();
    t.year = when.year;
    t.month = when.month;
    t.day = when.day;
    t.hour = when.hour;
    t.minute = when.minute;
    t.second = when.second;
    return t;
}

void AddText(Comp* comp, int code, const char* text) {
    if (!text) return;
    Prop prop;
    prop.owner = comp->owner;
    prop.code = code;
    prop.values.push_back(text);
    comp->props.push_back(std::move(prop));
}

void AddNumber(Comp* comp, int code, long number) {
    Prop prop;
    prop.owner = comp->owner;
    prop.code = code;
    prop.number = number;
    prop.hasNumber = true;
    comp->props.push_back(std::move(prop));
}

void AddDate(Comp* comp, int code, const DateValue& date) {
    if (!date.present) return;
    Prop prop;
    prop.owner = comp->owner;
    prop.code = code;
    prop.date = date;
    comp->props.push_back(std::move(prop));
}

long ClassNumber(icalproperty* prop) {
    switch (icalproperty_get_class(prop)) {
    case ICAL_CLASS_PUBLIC:
        return 0;
    case ICAL_CLASS_PRIVATE:
        return 2;
    default:
        break;
    }
    // vCalendar and unknown values come as text.
    const char* text = icalproperty_get_value_as_string(prop);
    if (text && lstrcmpiA(text, "PUBLIC") == 0) return 0;
    if (text && lstrcmpiA(text, "PRIVATE") == 0) return 2;
    return 1;
}

// The end that a duration gives: the start moved on by the whole length, hours and seconds
// carried into days, even when the start is a date alone. An end at midnight after a date
// stays a date ("PT24H" ends on the next day); any other is a time of day.
DateValue EndAfter(const DateValue& start, struct icaldurationtype duration) {
    struct icaltimetype t = ToIcal(start.when);
    t.is_date = 0;
    long long seconds = (long long)icaldurationtype_as_int(duration);
    const long long kDay = 86400;
    long long days = seconds / kDay;
    if (days > 5000000 || days < -5000000) return DateValue();
    icaltime_adjust(&t, (int)days, 0, 0, (int)(seconds % kDay));
    DateValue end;
    if (t.year < 3 || t.year > kLastYear) return end;
    end = start;
    end.when = TesDateTime{(uint16_t)t.year, (uint8_t)t.month, (uint8_t)t.day, (uint8_t)t.hour,
                           (uint8_t)t.minute, (uint8_t)t.second, 0};
    if (start.dateOnly && (t.hour || t.minute || t.second)) end.dateOnly = false;
    return end;
}

void ReadComponent(icalcomponent* source, Comp* comp) {
    DateValue start;
    bool haveDuration = false;
    struct icaldurationtype duration = icaldurationtype_null_duration();
    comp->props.reserve((size_t)icalcomponent_count_properties(source, ICAL_ANY_PROPERTY) + 1);
    for (icalproperty* p = icalcomponent_get_first_property(source, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(source, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_CATEGORIES_PROPERTY:
            AddText(comp, BACK_CALPROP_CATEGORIES, icalproperty_get_categories(p));
            break;
        case ICAL_CLASS_PROPERTY:
            AddNumber(comp, BACK_CALPROP_CLASS, ClassNumber(p));
            break;
        case ICAL_RECURRENCEID_PROPERTY:
            AddDate(comp, BACK_CALPROP_RECURRENCE, DateOf(p, icalproperty_get_recurrenceid(p)));
            break;
        case ICAL_COMPLETED_PROPERTY:
            AddDate(comp, BACK_CALPROP_COMPLETED, DateOf(p, icalproperty_get_completed(p)));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            AddText(comp, BACK_CALPROP_DESCRIPTION, icalproperty_get_description(p));
            break;
        case ICAL_DUE_PROPERTY:
            AddDate(comp, BACK_CALPROP_DUE, DateOf(p, icalproperty_get_due(p)));
            break;
        case ICAL_DTEND_PROPERTY:
            AddDate(comp, BACK_CALPROP_END, DateOf(p, icalproperty_get_dtend(p)));
            break;
        case ICAL_DTSTART_PROPERTY:
            start = DateOf(p, icalproperty_get_dtstart(p));
            AddDate(comp, BACK_CALPROP_START, start);
            break;
        case ICAL_DURATION_PROPERTY:
            duration = icalproperty_get_duration(p);
            haveDuration = !icaldurationtype_is_bad_duration(duration);
            break;
        case ICAL_PRIORITY_PROPERTY:
            AddNumber(comp, BACK_CALPROP_PRIORITY, icalproperty_get_priority(p));
            break;
        case ICAL_SEQUENCE_PROPERTY:
            AddNumber(comp, BACK_CALPROP_SEQUENCE, icalproperty_get_sequence(p));
            break;
        case ICAL_SUMMARY_PROPERTY:
            AddText(comp, BACK_CALPROP_SUMMARY, icalproperty_get_summary(p));
            break;
        case ICAL_URL_PROPERTY:
            AddText(comp, BACK_CALPROP_URL, icalproperty_get_url(p));
            break;
        default:
            break;
        }
    }
    if (haveDuration && start.present) AddDate(comp, BACK_CALPROP_ALT_END, EndAfter(start, duration));
}

}  // namespace

void FreeCalendar(void* root) { icalcomponent_free((icalcomponent*)root); }

namespace {

// The calendar libical gave back becomes the object's: its zones are looked up in it later.
void TakeCalendar(icalcomponent* root, Object* object) {
    // A text of several calendars comes back as one root holding them.
    icalcomponent* calendar = root;
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent* inner = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
        if (inner) calendar = inner;
    }
    object->kind = BACK_CALOBJ_CALENDAR;
    object->root = root;
    object->calendar = calendar;
}

void Note(Comp* comp, const PieceNotes& notes) {
    comp->omitted |= notes.omitted;
    comp->startLine = notes.startLine;
}

// The line number at offset to, counting on from offset from on line number: a CR LF ends
// one line, as a lone CR or LF does.
int LineAt(const char* text, size_t from, size_t to, int number) {
    for (size_t i = from; i < to; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++number;
    return number;
}

void ReadInto(icalcomponent* source, Object* object, std::vector<std::unique_ptr<Comp>>* list) {
    std::unique_ptr<Comp> comp(new Comp);
    comp->owner = object;
    ReadComponent(source, comp.get());
    list->push_back(std::move(comp));
}

}  // namespace

bool ReadVCalendar(const char* text, size_t size, int firstLine, Object* object, std::string* reason) {
    StartZones();
    // The caller's text is copied only when it does not end there already.
    std::string copy;
    const char* whole = text;
    if (text[size] != '\0') {
        copy.assign(text, size);
        whole = copy.c_str();
    }
    VObject* v = Parse_MIME(whole, (unsigned long)size);
    if (!v) {
        *reason = "a vCalendar that cannot be read";
        return false;
    }
    icalcomponent* root = icalvcal_convert(v);
    cleanVObjects(v);
    icalerror_clear_errno();
    if (!root) {
        *reason = "a calendar that cannot be read";
        return false;
    }
    TakeCalendar(root, object);
    icalcomponent* calendar = (icalcomponent*)object->calendar;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        ReadInto(c, object, &object->events);
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT))
        ReadInto(c, object, &object->todos);
    // The converter keeps the text's order within each kind; what it left out is read from
    // the text itself, when it kept every event and to-do.
    std::vector<PieceNotes> events, todos;
    NoteCalendar(text, 0, size, firstLine, &events, &todos);
    if (events.size() == object->events.size())
        for (size_t i = 0; i < events.size(); ++i) Note(object->events[i].get(), events[i]);
    if (todos.size() == object->todos.size())
        for (size_t i = 0; i < todos.size(); ++i) Note(object->todos[i].get(), todos[i]);
    return true;
}

bool ReadCalendarParts(const char* text, const CalendarParts& parts, const Ranges& unread, size_t spanBegin,
                       int spanLine, Object* object, std::string* reason) {
    StartZones();
    icalcomponent* root = icalparser_parse_string(parts.shell.c_str());
    icalerror_clear_errno();
    if (!root) {
        *reason = "a calendar that cannot be read";
        return false;
    }
    TakeCalendar(root, object);
    // Each event or to-do is read and its tree freed before the next: the same few blocks of
    // memory serve them all.
    std::string piece;
    // Lines are counted on from the calendar's first as the pieces come, in text order.
    size_t counted = spanBegin;
    int line = spanLine;
    for (const CalendarPiece& p : parts.pieces) {
        line = LineAt(text, counted, p.begin, line);
        counted = p.begin;
        piece.clear();
        AppendWithout(&piece, text, p.begin, p.end, unread);
        icalcomponent* read = icalparser_parse_string(piece.c_str());
        icalerror_clear_errno();
        if (!read) continue;
        if (icalcomponent_isa(read) == (p.todo ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT)) {
            auto* list = p.todo ? &object->todos : &object->events;
            ReadInto(read, object, list);
            Note(list->back().get(), NotePiece(text, p.begin, p.end, line));
        }
        icalcomponent_free(read);
    }
    return true;
}

namespace {

// The zone a name stands for: the text's VTIMEZONE, else libical's own; looked up once per name.
icaltimezone* FindZone(const Object& object, const std::string& tzid) {
    auto known = object.zones.find(tzid);
    if (known != object.zones.end()) return (icaltimezone*)known->second;
    icaltimezone* zone = nullptr;
    if (object.calendar) zone = icalcomponent_get_timezone((icalcomponent*)object.calendar, tzid.c_str());
    // Then the zones of the text's other calendars.
    for (size_t i = 0; !zone && object.parsed && i < object.parsed->objects.size(); ++i) {
        const Object* other = object.parsed->objects[i].get();
        if (other != &object && other->calendar)
            zone = icalcomponent_get_timezone((icalcomponent*)other->calendar, tzid.c_str());
    }
    if (!zone) zone = icaltimezone_get_builtin_timezone(tzid.c_str());
    if (!zone) zone = icaltimezone_get_builtin_timezone_from_tzid(tzid.c_str());
    // A name libical lists but holds no rules for would read as universal time: it counts as
    // a name found nowhere. Universal time itself is the one zone without rules.
    if (zone && zone != icaltimezone_get_utc_timezone() && !icaltimezone_get_component(zone)) zone = nullptr;
    icalerror_clear_errno();
    object.zones[tzid] = zone;
    return zone;
}

}  // namespace

bool ZoneToUniversal(const Object& object, const DateValue& value, TesDateTime* universal) {
    StartZones();
    icaltimezone* zone = FindZone(object, value.tzid);
    if (!zone) return false;
    struct icaltimetype t = ToIcal(value.when);
    t = icaltime_set_timezone(&t, zone);
    struct icaltimetype u = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    if (u.year < 3 || u.year > 9999) return false;
    *universal = TesDateTime{(uint16_t)u.year, (uint8_t)u.month, (uint8_t)u.day, (uint8_t)u.hour,
                             (uint8_t)u.minute, (uint8_t)u.second, 0};
    return true;
}

}  // namespace calread
}  // namespace store
