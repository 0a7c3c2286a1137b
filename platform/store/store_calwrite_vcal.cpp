// vCalendar 1.0: the calendar's libical components copied into a versit object of libical's
// vCalendar library and written by it; its text then gets CR LF line ends, folding at 75
// octets and quoted-printable soft breaks, which its own writer leaves out.
#include "store_calwrite.h"

extern "C" {
#include <libical/vobject.h>
}

namespace store {

namespace {

// Writes a calendar as vCalendar 1.0 text. CalWriteVCalendar builds a VObject tree, in which
// CopyComponent maps the properties of each component to their vCalendar names, with VcalTime
// giving the dates and AddTextProp the texts. The library then writes the tree into one buffer,
// and Normalise recuts that buffer line by line. The encoding parameter set by AddTextProp is what
// Normalise later looks for to choose the kind of line break, so the two must agree.
std::string VcalTime(icaltimetype t) {
    char text[32];
    if (t.is_date)
        snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
    else
        snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day, t.hour, t.minute, t.second,
                 icaltime_is_utc(t) ? "Z" : "");
    return text;
}

// A text value: quoted-printable UTF-8 when it is not plain ASCII on one line. Commas and
// backslashes are escaped, since readers take this form's text by the iCalendar rules and
// cut it at an unescaped comma.
void AddTextProp(VObject* parent, const char* name, const std::string& text, bool escape = true) {
    std::string value;
    for (char c : text) {
        // Semicolons stay as they are; a caller whose text is already escaped passes escape as
        // false.
        if (escape && (c == ',' || c == '\\')) value += '\\';
        value += c;
    }
    // An empty text adds no property at all.
    if (value.empty()) return;
    if (CalWriteNeedsQp(value)) {
        std::string encoded = CalWriteQpEncode(value);
        VObject* prop = addPropValue(parent, name, encoded.c_str());
        // These hang on the new property, not on the parent, and so become parameters in its head.
        addPropValue(prop, "CHARSET", "UTF-8");
        addPropValue(prop, VCEncodingProp, VCQuotedPrintableProp);
    } else {
        addPropValue(parent, name, value.c_str());
    }
}

void CopyComponent(VObject* cal, icalcomponent* c) {
    // Whatever is not a VTODO is written as an event.
    bool todo = icalcomponent_isa(c) == ICAL_VTODO_COMPONENT;
    VObject* out = addProp(cal, todo ? VCTodoProp : VCEventProp);
    std::string categories;
    // libical keeps the position of this walk inside the component, so nothing in the loop may
    // start another property walk on c.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(p)) {
        case ICAL_UID_PROPERTY: AddTextProp(out, VCUniqueStringProp, icalproperty_get_uid(p)); break;
        case ICAL_CLASS_PROPERTY:
            addPropValue(out, VCClassProp, icalproperty_enum_to_string(icalproperty_get_class(p)));
            break;
        case ICAL_DTSTAMP_PROPERTY: addPropValue(out, VCDCreatedProp, VcalTime(icalproperty_get_dtstamp(p)).c_str()); break;
        case ICAL_ORGANIZER_PROPERTY: {
            // The owner is an attendee in this form, named without the URI scheme.
            std::string who = icalproperty_get_organizer(p);
            // The scheme is matched in any case; a value that is nothing but the scheme leaves no
            // name and adds no attendee.
            if (_strnicmp(who.c_str(), "MAILTO:", 7) == 0) who.erase(0, 7);
            if (who.empty()) break;
            VObject* prop = addPropValue(out, VCAttendeeProp, who.c_str());
            addPropValue(prop, VCRoleProp, "OWNER");
            break;
        }
        case ICAL_DTSTART_PROPERTY: addPropValue(out, VCDTstartProp, VcalTime(icalproperty_get_dtstart(p)).c_str()); break;
        case ICAL_DTEND_PROPERTY: addPropValue(out, VCDTendProp, VcalTime(icalproperty_get_dtend(p)).c_str()); break;
        case ICAL_DUE_PROPERTY: addPropValue(out, VCDueProp, VcalTime(icalproperty_get_due(p)).c_str()); break;
        case ICAL_COMPLETED_PROPERTY:
            addPropValue(out, VCCompletedProp, VcalTime(icalproperty_get_completed(p)).c_str());
            break;
        case ICAL_STATUS_PROPERTY:
            addPropValue(out, VCStatusProp, icalproperty_status_to_string(icalproperty_get_status(p)));
            break;
        case ICAL_SUMMARY_PROPERTY: AddTextProp(out, VCSummaryProp, icalproperty_get_summary(p)); break;
        case ICAL_PRIORITY_PROPERTY: {
            char text[16];
            snprintf(text, sizeof text, "%d", icalproperty_get_priority(p));
            addPropValue(out, VCPriorityProp, text);
            break;
        }
        case ICAL_CATEGORIES_PROPERTY: {
            std::string name = icalproperty_get_categories(p);
            if (name.empty()) break;
            // All category properties are gathered into one list with bare semicolons between the
            // names. Each name is escaped before it is added: "Work" and "A;B" give "Work;A\;B".
            if (!categories.empty()) categories += ';';
            for (char ch : name) {
                if (ch == ';' || ch == ',' || ch == '\\') categories += '\\';
                categories += ch;
            }
            break;
        }
        case ICAL_URL_PROPERTY: addPropValue(out, VCURLProp, icalproperty_get_url(p)); break;
        // Properties without a case above are left out of the output.
        default: break;
        }
    }
    // The names are escaped already; a second pass would double their backslashes.
    AddTextProp(out, VCCategoriesProp, categories, false);
}

// The versit writer's text to lines of this form.
std::string Normalise(const char* raw, bool fold) {
    std::string out;
    const char* at = raw;
    while (*at) {
        const char* end = strchr(at, '\n');
        // The last line may lack its LF; at then stays on the terminator and the loop ends.
        if (!end) end = at + strlen(at);
        std::string line(at, end);
        at = *end ? end + 1 : end;
        // Any CR is taken off here because the line writers add their own CR LF; blank lines are
        // dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t colon = line.find(':');
        // Only the part before the first colon is searched, so a summary that merely mentions the
        // encoding is not taken for an encoded line. The head passed on includes the colon.
        if (colon != std::string::npos && line.compare(0, colon, "BEGIN") != 0 &&
            line.substr(0, colon).find("ENCODING=QUOTED-PRINTABLE") != std::string::npos)
            CalWriteQpLine(out, line.substr(0, colon + 1), line.substr(colon + 1));
        else
            CalWriteFoldLine(out, line, fold);
    }
    return out;
}

}  // namespace

std::string CalWriteVCalendar(const CalWriteObj* calendar) {
    VObject* cal = newVObject(VCCalProp);
    // Raised before the try, as there is no tree to release yet.
    if (!cal) FailNum(4, 0);
    std::string text;
    try {
        addPropValue(cal, VCVersionProp, "1.0");
        if (icalproperty* prodid = icalcomponent_get_first_property(calendar->ical, ICAL_PRODID_PROPERTY))
            AddTextProp(cal, VCProdIdProp, icalproperty_get_prodid(prodid));
        // This walk's position is kept in the calendar component, so CopyComponent must not walk
        // the calendar's children; it touches only c.
        for (icalcomponent* c = icalcomponent_get_first_component(calendar->ical, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar->ical, ICAL_ANY_COMPONENT))
            CopyComponent(cal, c);
        // With a null buffer the library allocates the text itself, and it has to be freed here.
        char* raw = writeMemVObject(nullptr, nullptr, cal);
        if (!raw) FailNum(4, 0);
        text = Normalise(raw, calendar->fold);
        free(raw);
    } catch (...) {
        // The tree belongs to this function and is released on failure too, before the error goes
        // on to the caller.
        cleanVObject(cal);
        throw;
    }
    cleanVObject(cal);
    return text;
}

}  // namespace store
