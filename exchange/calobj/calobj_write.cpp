// One entry as calendar-exchange text: an iCalendar or vCalendar object for the dated kinds,
// a vCard for an Address entry, built through the store's calendar-object writer one
// property at a time and handed back in a movable global block.
#include "calobj.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "framework/section_instance.h"
#include "rovuvo_calwrite.h"
#include "rovuvo_record_ref.h"
#include "sections/address/address_formats.h"
#include "sections/sect_options.h"
#include "tsutil.h"

namespace {

const char kProductId[] = "-//Kelva Development Corporation//NONSGML Tessarine 6.0 //EN";
const UINT kOwnerNameString = 6929;

// Entry fields read here.
enum {
    // The numbers belong to the kind of entry, so one number can stand for several things: 19 is
    // the planner key, a to-do's completion date or a card's last name. A field may be read only
    // once the section's type is known.
    F_ID = 0, F_PRIVATE = 1, F_MODIFIED = 2, F_CATEGORIES = 3, F_CALENDAR_KIND = 5,
    F_START = 7, F_END = 8, F_SUBJECT = 9,
    F_PLAN_KEY = 19, F_TODO_PRIORITY = 18, F_TODO_COMPLETION = 19,
    F_TITLE = 16, F_FIRST = 17, F_MIDDLE = 18, F_LAST = 19, F_SUFFIX = 20, F_POSITION = 22, F_COMPANY = 23,
    F_DEPARTMENT = 25, F_ADDRESS = 28, F_CITY = 29, F_STATE = 30, F_ZIP = 31, F_COUNTRY = 32, F_PHONE = 33,
    F_EXTN = 34, F_EMAIL = 35, F_URL = 37, F_NOTES = 39, F_MERGE_NAME = 40, F_BIRTHDAY = 41,
};
// The internet-link record's URL.
const int kWebLinkUrlField = 4;
const DWORD kEntryLinkKind = 1;

struct FormatRow {
    const char* name;
    int code;
};
const FormatRow kFormats[] = {
    {"+//ISBN 1-887687-00-9::versit::PDI//vCard", BACK_CALOBJ_VCARD21},
    {"+//ISBN 1-887687-00-9::versit::PDI//vCalendar", BACK_CALOBJ_VCAL10},
    {"-//IETF/CALSCH//NONSGML iCalendar v1.0//EN", BACK_CALOBJ_ICAL10},
    {"-//IETF//NONSGML vCard version 3.0//EN", BACK_CALOBJ_VCARD30},
    {"-//IETF//NONSGML iCalendar version 2.0//EN", BACK_CALOBJ_ICAL20},
};

// The type lists of the address slots; null: the slot is not written.
const char* const kPhoneTypes[20] = {
    "VOICE,WORK,PREF", "VOICE,WORK", "VOICE,WORK", "VOICE,HOME,PREF", "VOICE,HOME", "VOICE,HOME", "FAX,WORK,PREF",
    "FAX,WORK",        "FAX,WORK",   "FAX,HOME",   "CAR",             "CELL",       "PAGER",      nullptr,
    nullptr,           nullptr,      nullptr,      "",                "FAX",        "ISDN",
};
// Null and the empty string differ here: slot 4 is skipped, while slot 5 is written with an empty
// type list. The index is also the item number in the entry's mail field, so the order must match
// the stored slots.
const char* const kEmailTypes[6] = {"WORK,PREF", "WORK", "WORK", "HOME,PREF", nullptr, ""};
const char* const kWebTypes[6] = {"WORK", "WORK", "WORK", "HOME", nullptr, ""};

// Releases the store object on every way out, errors included.
struct CalObjRef {
    // Zero means nothing to release. The builders put the store's answer here before they look at
    // it, and set a failed one back to zero.
    BackCalObj object = 0;
    ~CalObjRef() {
        if (object > 0) {
            // An error leaving a destructor while another is unwinding would end the program, so a
            // failed release is swallowed.
            try {
                BackCalObjRelease(object);
            } catch (...) {
            }
        }
    }
};


// A task's date that is no date, or was never set (all zero), writes nothing.
bool IsSetDate(const TesDateTime& t) { return !UtilIsDateMarker(t) && UtilIsValidDate(&t); }

// An end never written or written as no date.
bool HasNoEnd(const TesDateTime& t) {
    // Compared byte for byte, because ReadDate leaves a missing value all zero, which the marker
    // test is not relied on to catch.
    static const TesDateTime kNothing{};
    return UtilIsDateMarker(t) || memcmp(&t, &kNothing, sizeof t) == 0;
}

// A missing value, or one shorter than a TesDateTime, comes back all zero and raises nothing.
// Where a date may be absent, callers tell by IsSetDate or HasNoEnd.
TesDateTime ReadDate(BackRecord record, int field) {
    TesDateTime t{};
    int isDefault = 0;
    const void* value = BackFieldGet(record, field, &isDefault);
    if (value && BackFieldGetSize(record, field) >= (int)sizeof t) memcpy(&t, value, sizeof t);
    return t;
}

// The stored size picks the width: four bytes or more are read as signed 32-bit, two or three as
// signed 16-bit, one as unsigned. So the bytes FF FF give -1, but a single FF gives 255. The
// fallback serves a missing or empty value; a stored zero stays zero.
int ReadInt(BackRecord record, int field, int otherwise) {
    int isDefault = 0;
    const void* value = BackFieldGet(record, field, &isDefault);
    int size = value ? BackFieldGetSize(record, field) : 0;
    if (size >= 4) return *(const int32_t*)value;
    if (size >= 2) return *(const int16_t*)value;
    if (size >= 1) return *(const uint8_t*)value;
    return otherwise;
}

// The field's size bounds the search for the end, so text stored without its NUL is read whole and
// not beyond the field. If a NUL comes earlier, the text ends there.
std::string ReadText(BackRecord record, int field) {
    int isDefault = 0;
    const char* value = (const char*)BackFieldGet(record, field, &isDefault);
    int size = value ? BackFieldGetSize(record, field) : 0;
    if (size <= 0) return std::string();
    return std::string(value, strnlen(value, (size_t)size));
}

std::string ReadItem(BackRecord record, int field, int item) {
    const char* text = BackFieldGetText(record, field, item);
    return text ? std::string(text) : std::string();
}

// Two 32-bit words of an 8-byte identity, in storage order.
void IdWords(const BYTE* id, unsigned long* a, unsigned long* b) {
    uint32_t w0 = 0, w1 = 0;
    memcpy(&w0, id, 4);
    memcpy(&w1, id + 4, 4);
    *a = w0;
    *b = w1;
}

TesDateTime Universal(const TesDateTime& local) {
    TesDateTime out = local;
    // A time that cannot be converted is returned unchanged; it is copied again in case the failed
    // call altered it.
    if (!UtilDateTimeToUniversal(&local, &out)) out = local;
    return out;
}

TesDateTime Now() {
    TesDateTime now{};
    UtilGetNow(&now);
    return Universal(now);
}

// A store call that answered failure without raising (its error trapped) still ends the write.
void Require(BOOL ok) {
    if (!ok) UtilRaiseError(1, "the calendar-object writer refused a value");
}

// The URL of a dated entry, last of its properties.
void AddUrl(BackRecord record, BackCalObj component) {
    std::string url;
    // An entry without a web link is no error: the answer is then TRUE with the text empty, and no
    // URL is written.
    if (!ExpFindLinkedUrl(record, &url)) UtilRaiseError(1, "reading the entry's links");
    if (!url.empty()) Require(BackCalObjSetUrl(component, url.c_str()));
}

// Start and end of the all-day kinds: the start's day from 00:00:00, the end's to 23:59:59,
// as floating times.
void AddDayRange(BackRecord record, BackCalObj component) {
    // Nothing is converted to universal time here, since a shift of zone could move the day. A
    // start of 3 May 14:30 without an end becomes 3 May 00:00:00 to 3 May 23:59:59.
    TesDateTime start = ReadDate(record, F_START);
    start.hour = start.minute = start.second = 0;
    TesDateTime end = ReadDate(record, F_END);
    if (!IsSetDate(end)) end = start;  // an entry without an end covers its one day
    end.hour = 23;
    end.minute = 59;
    end.second = 59;
    // The last argument is 0 for these floating times and 1 where BuildCalendar passes universal
    // ones; flag and conversion must change together.
    Require(BackCalObjSetStart(component, &start, 0));
    Require(BackCalObjSetEnd(component, &end, 0));
}

std::string PlannerLabel(SectionInstance* section, BackRecord record) {
    int isDefault = 0;
    // A key that is absent or a default gives no label, so the ReadInt below works on a value that
    // was really set.
    if (!BackFieldGet(record, F_PLAN_KEY, &isDefault) || isDefault) return std::string();
    int key = ReadInt(record, F_PLAN_KEY, -1);
    if (key < 0 || key >= PLAN_KEY_LABELS) return std::string();
    PlanKeyLabelSet set{};
    std::string label;
    // The label is copied because PlanFreeKeyLabels comes next. The set starts zeroed and is freed
    // whether or not the load succeeded.
    if (PlanLoadKeyLabels(section, &set) && set.labels[key]) label = set.labels[key];
    PlanFreeKeyLabels(&set);
    return label;
}

bool HasVisibleCharacter(const std::string& text) {
    for (char c : text)
        if (c != ' ') return true;
    return false;
}

// The calendar kinds: header, then the kind's own properties.
BackCalObj BuildCalendar(SectionInstance* section, BackRecord record, const std::string& uid, DWORD a, DWORD b,
                         const char* language, int code, CalObjRef& holder) {
    // A to-do is built for type 768 and an event for the other three types that get here. The
    // to-do has its own setters for start and due date.
    const bool todo = section->type == 768;
    // The holder gets the object at once, so a return or error below releases it. The returned
    // handle is the same one and no second reference: it is good while the holder lives.
    holder.object = BackCalObjNewCalendar(b, a, language);
    if (holder.object <= 0) {
        holder.object = 0;
        return 0;
    }
    BackCalObj object = holder.object;
    BackCalObj component = todo ? BackCalObjNewTodo() : BackCalObjNewEvent();
    if (component <= 0) return 0;
    Require(todo ? BackCalObjAddTodo(object, component) : BackCalObjAddEvent(object, component));
    Require(BackCalObjSetUid(component, uid.c_str()));
    if (ReadInt(record, F_PRIVATE, 0) != 0) Require(BackCalObjSetClass(component, 2));
    Require(BackCalObjSetProdId(object, kProductId));
    Require(BackCalObjSetOptionA(object, 2));
    Require(BackCalObjSetOptionB(object, 0));
    if (code == BACK_CALOBJ_ICAL20) Require(BackCalObjSetMethod(object, "PUBLISH"));

    switch (section->type) {
    case 256: {
        // The owner: the book's mail address when the entry asks for it and there is one,
        // else the owner's name.
        std::string owner = "MAILTO:";
        // The low byte is compared with both the number 3 and the digit character '3', so 3 and
        // hexadecimal 33 both ask for the mail address.
        int kind = ReadInt(record, F_CALENDAR_KIND, 0);
        char address[249] = "";
        if ((kind & 0xff) == 3 || (kind & 0xff) == '3') BackFileGetMailAddress(section->bookFile, address, 248);
        if (address[0]) {
            owner += address;
        } else {
            char name[32] = "";
            LoadStringA(UtilGetResourceModule(), kOwnerNameString, name, sizeof name);
            owner += name;
        }
        Require(BackCalObjSetOwner(component, owner.c_str()));
        TesDateTime now = Now();
        Require(BackCalObjSetStamp(component, &now, 1));
        TesDateTime start = ReadDate(record, F_START);
        TesDateTime end = ReadDate(record, F_END);
        if (HasNoEnd(end)) end = start;  // an appointment without an end ends as it starts
        // An end that is no date or lies before the start is a fault of the stored entry:
        // written as the start it would pass for a sound one, so the entry is refused.
        if (!IsSetDate(end) || UtilCompareDateTimes(&end, &start) < 0)
            UtilRaiseError(1, "the appointment's end lies before its start or is no date");
        // Converted after the comparison, which therefore works on the local times as stored. An
        // end equal to the start passes it.
        start = Universal(start);
        end = Universal(end);
        Require(BackCalObjSetStart(component, &start, 1));
        Require(BackCalObjSetEnd(component, &end, 1));
        Require(BackCalObjSetSummary(component, ReadText(record, F_SUBJECT).c_str()));
        Require(BackCalObjSetOptionC(component, -1));
        break;
    }
    case 512: {
        TesDateTime now = Now();
        Require(BackCalObjSetStamp(component, &now, 1));
        AddDayRange(record, component);
        Require(BackCalObjSetSummary(component, ReadText(record, F_SUBJECT).c_str()));
        Require(BackCalObjSetOptionC(component, -1));
        std::string label = PlannerLabel(section, record);
        if (HasVisibleCharacter(label)) Require(BackCalObjAddCategory(component, label.c_str()));
        break;
    }
    case 768: {
        TesDateTime now = Now();
        Require(BackCalObjSetStamp(component, &now, 1));
        TesDateTime start = ReadDate(record, F_START);
        if (IsSetDate(start)) {
            start = Universal(start);
            Require(BackCalObjSetTodoStart(component, &start, 1));
        }
        TesDateTime due = ReadDate(record, F_END);
        if (IsSetDate(due)) {
            due = Universal(due);
            Require(BackCalObjSetDue(component, &due, 1));
        }
        TesDateTime done = ReadDate(record, F_TODO_COMPLETION);
        // The completion date alone decides the status: with it the to-do is COMPLETED, without it
        // no status is written.
        if (IsSetDate(done)) {
            done = Universal(done);
            Require(BackCalObjSetCompleted(component, &done, 1));
            Require(BackCalObjSetStatus(component, "COMPLETED"));
        }
        Require(BackCalObjSetSummary(component, ReadText(record, F_SUBJECT).c_str()));
        // Stored priorities 0, 1 and 2 are written as 1, 2 and 3. Other values, and the 3 assumed
        // when none is stored, write no priority.
        int priority = ReadInt(record, F_TODO_PRIORITY, 3);
        if (priority >= 0 && priority < 3) Require(BackCalObjSetPriority(component, priority + 1));
        Require(BackCalObjSetOptionC(component, -1));
        break;
    }
    case 1536: {
        TesDateTime now = Now();
        Require(BackCalObjSetStamp(component, &now, 1));
        AddDayRange(record, component);
        Require(BackCalObjSetSummary(component, ReadText(record, F_SUBJECT).c_str()));
        Require(BackCalObjSetOptionC(component, -1));
        Require(BackCalObjAddCategory(component, "ANNIVERSARY"));
        break;
    }
    }
    AddUrl(record, component);
    return object;
}

// Writes one address twice, as separate parts and as a mailing label with the name added.
// BuildCard has by then put the company in place of a missing name, so the label shows it as well.
void AddAddress(BackCalObj card, BackRecord record, int item, const char* type, const std::string names[5],
                const std::string& company, const std::string& position, bool home) {
    std::string street = ReadItem(record, F_ADDRESS, item);
    // The street decides: a city or country without one is not written.
    if (street.empty()) return;
    std::string parts[3];
    if (!ExpSplitAddressLines(street.c_str(), &parts[0], &parts[1], &parts[2])) UtilRaiseError(3, (int)street.size());
    std::string city = ReadItem(record, F_CITY, item), state = ReadItem(record, F_STATE, item);
    std::string zip = ReadItem(record, F_ZIP, item), country = ReadItem(record, F_COUNTRY, item);
    Require(BackCardAddAddress(card, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), city.c_str(),
                               state.c_str(), zip.c_str(), country.c_str(), type));
    // A home label gets null for company and position, so it does not show the employer. Its
    // format follows this address's own country, not the one BuildCard picks for the name.
    Require(BackCardAddLabel(card, names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                             names[4].c_str(), home ? nullptr : company.c_str(), home ? nullptr : position.c_str(),
                             parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), city.c_str(), state.c_str(),
                             zip.c_str(), country.c_str(), type, AddrFindFormatByName(country.c_str())));
}

BackCalObj BuildCard(BackRecord record, const std::string& uid, DWORD a, DWORD b, const char* language,
                     CalObjRef& holder) {
    // As in BuildCalendar, the span values go in with b before a, and the holder owns the object
    // from here on.
    holder.object = BackCalObjNewCard(b, a, language);
    if (holder.object <= 0) {
        holder.object = 0;
        return 0;
    }
    BackCalObj card = holder.object;
    Require(BackCardSetUid(card, uid.c_str()));
    Require(BackCalObjSetProdId(card, kProductId));
    if (ReadInt(record, F_PRIVATE, 0) != 0) Require(BackCardSetClass(card, 2));
    // This country picks the layout of the formatted name: the work address's country, or the home
    // one's when that is empty.
    std::string country = ReadItem(record, F_COUNTRY, 0);
    if (country.empty()) country = ReadItem(record, F_COUNTRY, 1);
    int format = AddrFindFormatByName(country.c_str());
    Require(BackCalObjSetOptionA(card, 2));
    Require(BackCalObjSetOptionB(card, 1));
    TesDateTime modified = Universal(ReadDate(record, F_MODIFIED));
    Require(BackCardSetRevision(card, &modified, 1));

    std::string names[5] = {ReadText(record, F_TITLE), ReadText(record, F_FIRST), ReadText(record, F_MIDDLE),
                            ReadText(record, F_LAST), ReadText(record, F_SUFFIX)};
    std::string company = ReadItem(record, F_COMPANY, 0);
    bool anyName = false;
    for (const std::string& n : names) anyName = anyName || !n.empty();
    if (!anyName) names[3] = company;  // a company-only card is named by the company
    // False when there is neither a name nor a company, and the card then gets no name. A first
    // name alone passes through anyName, though names[3] is empty.
    if (!names[3].empty() || anyName) {
        Require(BackCardSetName(card, names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                names[4].c_str()));
        Require(BackCardSetFormattedName(card, names[0].c_str(), names[1].c_str(), names[2].c_str(),
                                         names[3].c_str(), names[4].c_str(), format));
    }
    if (!company.empty()) {
        Require(BackCardAddOrg(card, company.c_str()));
        // The department goes in after the company, as a second organization value, and is left
        // out when there is no company.
        std::string department = ReadItem(record, F_DEPARTMENT, 0);
        if (!department.empty()) Require(BackCardAddOrg(card, department.c_str()));
    }
    std::string position = ReadItem(record, F_POSITION, 0);
    Require(BackCardSetTitle(card, position.c_str()));
    AddAddress(card, record, 0, "WORK", names, company, position, false);
    AddAddress(card, record, 1, "HOME", names, company, position, true);

    // The slot number ties the type list, the number and the extension together. Number 555-0100
    // with extension 12 is written as "555-0100 x12".
    for (int k = 0; k < 20; ++k) {
        if (!kPhoneTypes[k]) continue;
        std::string number = ReadItem(record, F_PHONE, k);
        std::string extension = ReadItem(record, F_EXTN, k);
        if (!extension.empty()) number += " x" + extension;
        Require(BackCardAddPhone(card, number.c_str(), kPhoneTypes[k]));
    }
    for (int j = 0; j < 6; ++j)
        if (kEmailTypes[j]) Require(BackCardAddEmail(card, ReadItem(record, F_EMAIL, j).c_str(), kEmailTypes[j]));
    Require(BackCardSetNote(card, ReadText(record, F_NOTES).c_str()));
    TesDateTime birthday = ReadDate(record, F_BIRTHDAY);
    // The birthday goes in as stored, without Universal, because a shift of zone could move it to
    // a neighbouring day.
    if (UtilIsValidDate(&birthday) && !UtilIsDateMarker(birthday)) Require(BackCardSetBirthday(card, &birthday, 1, 0));
    // Categories: NUL-terminated names ended by an empty one.
    int isDefault = 0;
    const char* categories = (const char*)BackFieldGet(record, F_CATEGORIES, &isDefault);
    int size = categories ? BackFieldGetSize(record, F_CATEGORIES) : 0;
    // Each step passes the name and its NUL: "A", NUL, "BC", NUL, NUL takes the position from 0 to
    // 2 to 5, where the empty name ends the loop. The size is tested before the byte is read, so a
    // list without its closing empty name stops at the field's end.
    for (int at = 0; categories && at < size && categories[at];) {
        std::string name(categories + at, strnlen(categories + at, (size_t)(size - at)));
        Require(BackCardAddCategory(card, name.c_str()));
        at += (int)name.size() + 1;
    }
    std::string mergeName = ReadText(record, F_MERGE_NAME);
    if (!mergeName.empty()) Require(BackCardSetMergeName(card, mergeName.c_str()));
    for (int i = 0; i < 6; ++i)
        if (kWebTypes[i]) Require(BackCardAddUrl(card, ReadItem(record, F_URL, i).c_str(), kWebTypes[i]));
    return card;
}

}  // namespace

int ExpFormatCodeFor(UINT format) {
    // Registered formats keep their ids for the session: asked for once.
    static UINT ids[sizeof kFormats / sizeof kFormats[0]] = {};
    for (size_t i = 0; i < sizeof kFormats / sizeof kFormats[0]; ++i) {
        // An id is 0 until the search first reaches its row. It stays 0 if the registration fails,
        // and the next call tries again.
        if (!ids[i]) ids[i] = RegisterClipboardFormatA(kFormats[i].name);
        // The test for 0 keeps a caller's 0 from matching a row whose registration failed.
        if (format != 0 && ids[i] == format) return kFormats[i].code;
    }
    return BACK_CALOBJ_PRIVATE;
}

// The outputs fill from the last one back: a single line goes to third, two lines to second and
// third. "Suite 4" over "12 Main St" leaves first empty and puts "12 Main St" in third. Null or
// empty text gives three empty parts and TRUE.
BOOL ExpSplitAddressLines(const char* text, std::string* first, std::string* second, std::string* third) {
    first->clear();
    second->clear();
    third->clear();
    if (!text || !*text) return TRUE;
    try {
        std::vector<std::string> lines(1);
        for (const char* p = text; *p; ++p) {
            if (*p == '\r' || *p == '\n') {
                // CR LF counts as one break, like a lone CR or LF. Without this skip it would add
                // an empty line and shift the text into other parts.
                if (*p == '\r' && p[1] == '\n') ++p;
                lines.emplace_back();
            } else {
                lines.back() += *p;
            }
        }
        switch (lines.size()) {
        case 1: *third = lines[0]; break;
        case 2:
            *second = lines[0];
            *third = lines[1];
            break;
        default:
            // Everything after the second line stays in the third part, in its lines.
            *first = lines[0];
            *second = lines[1];
            for (size_t i = 2; i < lines.size(); ++i) {
                if (i > 2) *third += "\r\n";
                *third += lines[i];
            }
            break;
        }
        return TRUE;
    } catch (std::bad_alloc&) {
        UtilRaiseError(3, (int)strlen(text) + 1);
        return FALSE;
    }
}

// Takes the first link that leads to a web link record and looks no further. TRUE with an empty
// text can mean that there is none; FALSE means the walk ended in -1.
BOOL ExpFindLinkedUrl(BackRecord record, std::string* url) {
    url->clear();
    BackLink link = BackLinkOpenFirst(record, kEntryLinkKind);
    while (link > 0) {
        // The destination is opened while the link is still open; the link is then closed at once,
        // so neither the return nor the next round leaves it open.
        BackRecordRef destination(BackLinkOpenDestRec(link));
        BackLinkClose(link);
        if (destination.ok() && BackRecIsWebLink(destination.get())) {
            *url = ReadText(destination.get(), kWebLinkUrlField);
            return TRUE;
        }
        link = BackLinkOpenNext(record);
    }
    return link != -1;
}

// The caller receives the block, and in *bytes its text length with the closing NUL counted. Null
// arguments, a section type that is not written or an object that cannot be made give null and a
// size of 0; a value the writer refuses raises an error instead.
HGLOBAL ExpWriteEntryObject(INT_PTR, SectionInstance* section, BackRecord record, DWORD* bytes, UINT format) {
    if (bytes) *bytes = 0;
    if (!section || record <= 0) return nullptr;
    int isDefault = 0;
    BYTE recordId[8] = {}, tableId[8] = {};
    if (const void* id = BackFieldGet(record, F_ID, &isDefault)) memcpy(recordId, id, sizeof recordId);
    BackTable table = BackRecGetTable(record);
    if (table <= 0) return nullptr;
    BackTableGetId(section->sectionTable, tableId);
    unsigned long t0, t1, r0, r1;
    IdWords(tableId, &t0, &t1);
    IdWords(recordId, &r0, &r1);
    char uid[48];
    // The identifier depends on the table and record ids alone, so writing an entry again gives
    // the same one. The words 1a, 2, 3 and 4 give "1a00000002-300000004"; padding the second word
    // of each pair keeps different pairs from reading alike. At most 33 characters are needed.
    snprintf(uid, sizeof uid, "%lx%08lx-%lx%08lx", t0, t1, r0, r1);

    DWORD a = 0, b = 0;
    BackTableGetSpan(section->bookFile, &a, &b);
    char language[20] = "";
    BackFileGetLanguage(section->bookFile, language, sizeof language);
    const int code = ExpFormatCodeFor(format);

    // Declared here and not in the builders, so that the object outlives them and is released
    // after its text has been copied into the block.
    CalObjRef holder;
    BackCalObj object = 0;
    switch (section->type) {
    case 256:
    case 512:
    case 768:
    case 1536: object = BuildCalendar(section, record, uid, a, b, language, code, holder); break;
    case 1024: object = BuildCard(record, uid, a, b, language, holder); break;
    default: return nullptr;  // Calls, Notepad and web addresses are not written
    }
    if (object <= 0) return nullptr;

    const char* text = nullptr;
    Require(BackCalObjSerialize(object, &text, code));
    size_t size = strlen(text) + 1;
    // Movable memory is what the Windows clipboard takes; such a block must be locked to get an
    // address for the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        UtilRaiseError(4, (int)size);
        return nullptr;
    }
    if (void* to = GlobalLock(block)) {
        memcpy(to, text, size);
        GlobalUnlock(block);
    }
    if (bytes) *bytes = (DWORD)size;
    return block;
}
