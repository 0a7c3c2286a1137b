// Calendar and card text into entries: each event, to-do or card becomes a record of the
// section that takes its kind. A file import stores as it goes, a few hundred entries to a
// bracket, each entry with its web links in one piece; a text import hands the records back.
#include "calobj_import.h"

#include <string.h>

#include "app_data.h"
#include "refresh.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "calobj_fields.h"
#include "calobj_import_private.h"
#include "exchange.h"
#include "rovuvo_calwrite.h"
#include "entry.h"
#include "framework/calendar_state.h"
#include "sections/sect_options.h"
#include "tsutil.h"
#include "util_date.h"
#include "util_error.h"
#include "util_late.h"

namespace {

const DWORD kCalendarType = 256;
const DWORD kPlannerType = 512;
const DWORD kTodoType = 768;
const DWORD kAddressType = 1024;
const DWORD kAnniversaryType = 1536;
const DWORD kCallsType = 1792;


}  // namespace

std::string ImpTextOf(CalImportContext* c, BackCalProp prop, int value) {
    if (!prop) return std::string();
    if (c->buffer.size() < 65536) c->buffer.resize(65536);
    if (!BackCalObjGetText(prop, value, c->buffer.data(), (int)c->buffer.size())) return std::string();
    return std::string(c->buffer.data());
}

std::string ImpPropText(CalImportContext* c, int code) { return ImpTextOf(c, BackCalObjGetProp(c->currentComponent, code, 0)); }

bool ImpIsNoDate(const TesDateTime& d) {
    const BYTE* b = (const BYTE*)&d;
    for (int marker = 1; marker <= 2; ++marker) {
        if (d.year != marker) continue;
        bool all = true;
        for (int i = 2; i < 8; ++i) all = all && b[i] == marker;
        if (all) return true;
    }
    return false;
}

// The system zone's rule in force in a year: the dated rules Windows keeps for its zone
// (a year before the first of them takes the first, after the last the last), else the
// zone's present rule. A date of 1997 is not moved by the rule a later law brought in.
void ZoneOfYear(int year, TIME_ZONE_INFORMATION* zone) {
    GetTimeZoneInformation(zone);
    // Windows Vista and later: the name of the zone's key.
    typedef DWORD(WINAPI * DynamicZoneProc)(DYNAMIC_TIME_ZONE_INFORMATION*);
    static const auto dynamicZone = UtilLateProc<DynamicZoneProc>("kernel32.dll", "GetDynamicTimeZoneInformation");
    if (!dynamicZone) return;
    DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
    if (dynamicZone(&dynamic) == TIME_ZONE_ID_INVALID || dynamic.DynamicDaylightTimeDisabled ||
        !dynamic.TimeZoneKeyName[0])
        return;
    std::wstring key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\";
    key += dynamic.TimeZoneKeyName;
    key += L"\\Dynamic DST";
    HKEY rules = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &rules) != ERROR_SUCCESS) return;
    DWORD first = 0, last = 0, size = sizeof first;
    bool ok = RegQueryValueExW(rules, L"FirstEntry", nullptr, nullptr, (BYTE*)&first, &size) == ERROR_SUCCESS;
    size = sizeof last;
    ok = ok && RegQueryValueExW(rules, L"LastEntry", nullptr, nullptr, (BYTE*)&last, &size) == ERROR_SUCCESS;
    // The registry's layout of one year's rule.
    struct {
        LONG bias, standardBias, daylightBias;
        SYSTEMTIME standardDate, daylightDate;
    } rule{};
    if (ok && first <= last) {
        DWORD which = year < (int)first ? first : year > (int)last ? last : (DWORD)year;
        wchar_t name[16];
        wsprintfW(name, L"%lu", (unsigned long)which);
        size = sizeof rule;
        if (RegQueryValueExW(rules, name, nullptr, nullptr, (BYTE*)&rule, &size) == ERROR_SUCCESS &&
            size == sizeof rule) {
            zone->Bias = rule.bias;
            zone->StandardBias = rule.standardBias;
            zone->DaylightBias = rule.daylightBias;
            zone->StandardDate = rule.standardDate;
            zone->DaylightDate = rule.daylightDate;
        }
    }
    RegCloseKey(rules);
}

// Universal time as local time, with the system zone's rule of the date's year: asked once
// per year met and import, as asking for every date cost as much as the rest of reading it.
void ImpToLocal(CalImportContext* c, TesDateTime* value) {
    if (ImpIsNoDate(*value) || !UtilIsValidDate(value)) return;
    if (c->zoneYear != value->year) {
        auto known = c->zones.find(value->year);
        if (known == c->zones.end()) {
            TIME_ZONE_INFORMATION zone{};
            ZoneOfYear(value->year, &zone);
            known = c->zones.emplace(value->year, zone).first;
        }
        c->zone = known->second;
        c->zoneYear = value->year;
    }
    SYSTEMTIME universal{}, local{};
    universal.wYear = value->year;
    universal.wMonth = value->month;
    universal.wDay = value->day;
    universal.wHour = value->hour;
    universal.wMinute = value->minute;
    universal.wSecond = value->second;
    universal.wMilliseconds = (WORD)(value->hundredths * 10);
    if (!SystemTimeToTzSpecificLocalTime(&c->zone, &universal, &local)) return;
    value->year = local.wYear;
    value->month = (uint8_t)local.wMonth;
    value->day = (uint8_t)local.wDay;
    value->hour = (uint8_t)local.wHour;
    value->minute = (uint8_t)local.wMinute;
    value->second = (uint8_t)local.wSecond;
}

// A date-time property as local time: from its zone or from universal time when it says so.
// False when absent; a zone that cannot be found abandons the record.
bool ImpReadDate(CalImportContext* c, int code, TesDateTime* out) {
    BackCalProp prop = BackCalObjGetProp(c->currentComponent, code, 0);
    TesDateTime value{};
    if (!prop || !BackCalObjGetDateTime(prop, &value) || ImpIsNoDate(value)) return false;
    if (BackCalObjGetParam(prop, BACK_CALPARAM_TZID, nullptr, 0)) {
        bool ok = false;
        try {
            ok = BackCalObjGetDate(prop, &value) != FALSE;
        } catch (CTesException*) {
            ok = false;
        }
        if (!ok) {
            UtilClearError();
            throw ImpAbandon();
        }
        ImpToLocal(c, &value);
    } else if (BackCalObjGetParam(prop, BACK_CALPARAM_UTC, nullptr, 0)) {
        ImpToLocal(c, &value);
    }
    *out = value;
    return true;
}

void ImpCheck(BOOL ok) {
    if (!ok) throw ImpAbandon();
}

void ImpSetDate(BackRecord record, int field, const TesDateTime& value) { ImpCheck(BackFieldSet(record, field, &value, 1)); }

void ImpSetInt32(BackRecord record, int field, int32_t value) { ImpCheck(BackFieldSet(record, field, &value, 1)); }

void ImpSetInt16(BackRecord record, int field, int16_t value) { ImpCheck(BackFieldSet(record, field, &value, 1)); }

void ImpSetText(BackRecord record, int field, const std::string& text) {
    ImpCheck(BackFieldSet(record, field, text.c_str(), -1));
}

namespace {

// Class and categories, common to every kind; reports whether the marker category was met.
bool ReadClassAndCategories(CalImportContext* c, BackRecord record, DWORD tableType) {
    long klass = 0;
    if (BackCalObjGetInt(BackCalObjGetProp(c->currentComponent, BACK_CALPROP_CLASS, 0), &klass))
        ImpSetInt32(record, CALOBJ_FIELD_PRIVATE, klass > 0 ? 1 : 0);
    std::string marker;
    bool hasMarker = true;
    if (tableType == kAnniversaryType) marker = "ANNIVERSARY";
    else if (tableType == kCallsType) marker = "PHONE CALL";
    else if (tableType == kPlannerType) marker = ImpPropText(c, BACK_CALPROP_SUMMARY);
    else hasMarker = false;
    if (hasMarker && marker.empty()) hasMarker = false;
    std::string list;
    bool met = false;
    int copied = 0;
    for (int n = 0;; ++n) {
        BackCalProp prop = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_CATEGORIES, n);
        if (!prop) break;
        int values = BackCalObjGetValueCount(prop);
        for (int v = 0; v < values; ++v) {
            std::string name = ImpTextOf(c, prop, v);
            if (name.empty()) continue;
            if (hasMarker && !met && name == marker) {
                met = true;
                continue;
            }
            list += name;
            list.push_back('\0');
            ++copied;
        }
    }
    if (copied) {
        list.push_back('\0');
        ImpCheck(BackFieldSet(record, CALOBJ_FIELD_CATEGORIES, list.data(), -1));
    }
    return met;
}

void WriteSubject(CalImportContext* c, BackRecord record) {
    std::string subject = ImpComposeSubject(ImpPropText(c, BACK_CALPROP_SUMMARY), ImpPropText(c, BACK_CALPROP_DESCRIPTION));
    if (!subject.empty()) ImpSetText(record, CALOBJ_FIELD_SUBJECT, subject);
}

// End of an event: its end, else the start plus its duration, else the fallback.
TesDateTime ReadEnd(CalImportContext* c, const TesDateTime& fallback) {
    TesDateTime end{};
    if (ImpReadDate(c, BACK_CALPROP_END, &end) || ImpReadDate(c, BACK_CALPROP_ALT_END, &end)) return end;
    return fallback;
}

void ReadStart(CalImportContext* c, TesDateTime* start) {
    if (!ImpReadDate(c, BACK_CALPROP_START, start)) throw ImpAbandon();
}

void ReadUrl(CalImportContext* c, ImpNewEntry* entry) { entry->AddUrl(ImpPropText(c, BACK_CALPROP_URL)); }

int DefaultLength(SectionInstance* section) {
    CalendarState* state = CalGetState(section);
    int minutes = state ? state->options.defaultDuration : 0;
    return minutes > 0 ? minutes : 60;
}

void ImportCalendarEvent(CalImportContext* c, ImpNewEntry* e) {
    BackRecord r = e->record;
    ReadClassAndCategories(c, r, kCalendarType);
    TesDateTime start{};
    ReadStart(c, &start);
    ImpSetDate(r, CALOBJ_FIELD_START, start);
    TesDateTime fallback = start;
    UtilAddToDateTime(&fallback, 0, 0, 0, 0, DefaultLength(c->target), 0, 0);
    ImpSetDate(r, CALOBJ_FIELD_END, ReadEnd(c, fallback));
    TesDateTime original{};
    if (ImpReadDate(c, BACK_CALPROP_RECURRENCE, &original)) ImpSetDate(r, CALOBJ_CAL_ORIGINAL, original);
    WriteSubject(c, r);
    long sequence = 0;
    if (BackCalObjGetInt(BackCalObjGetProp(c->currentComponent, BACK_CALPROP_SEQUENCE, 0), &sequence) && sequence)
        ImpSetInt32(r, CALOBJ_CAL_SEQUENCE, (int32_t)sequence);
    ReadUrl(c, e);
}

struct KeyLabels {
    PlanKeyLabelSet set{};
    ~KeyLabels() { PlanFreeKeyLabels(&set); }
};

void ImportPlannerEvent(CalImportContext* c, ImpNewEntry* e) {
    BackRecord r = e->record;
    ReadClassAndCategories(c, r, kPlannerType);
    TesDateTime start{};
    ReadStart(c, &start);
    ImpSetDate(r, CALOBJ_FIELD_START, start);
    ImpSetDate(r, CALOBJ_FIELD_END, ReadEnd(c, start));
    WriteSubject(c, r);
    KeyLabels labels;
    PlanLoadKeyLabels(c->target, &labels.set);
    bool anyCategory = false;
    for (int n = 0;; ++n) {
        BackCalProp prop = BackCalObjGetProp(c->currentComponent, BACK_CALPROP_CATEGORIES, n);
        if (!prop) break;
        for (int v = 0; v < BackCalObjGetValueCount(prop); ++v) {
            std::string name = ImpTextOf(c, prop, v);
            anyCategory = true;
            for (int k = 0; k < PLAN_KEY_LABELS; ++k) {
                if (!labels.set.labels[k] || name != labels.set.labels[k]) continue;
                ImpSetInt16(r, CALOBJ_PLAN_KEY, (int16_t)k);
                ImpSetInt16(r, CALOBJ_PLAN_ROW, (int16_t)(c->plannerRow % 8 + 1));
                ++c->plannerRow;
                break;
            }
        }
    }
    if (!anyCategory) {
        ImpSetInt16(r, CALOBJ_PLAN_KEY, 14);
        ImpSetInt16(r, CALOBJ_PLAN_ROW, (int16_t)(GetTickCount() % 8));
    }
    ReadUrl(c, e);
}

void ImportAnniversaryEvent(CalImportContext* c, ImpNewEntry* e) {
    BackRecord r = e->record;
    bool marker = ReadClassAndCategories(c, r, kAnniversaryType);
    TesDateTime start{};
    ReadStart(c, &start);
    start.hour = start.minute = start.second = 0;
    start.hundredths = 0;
    ImpSetDate(r, CALOBJ_FIELD_START, start);
    ImpSetDate(r, CALOBJ_FIELD_END, ReadEnd(c, start));
    WriteSubject(c, r);
    ImpSetInt32(r, CALOBJ_ANN_YEARLY, marker ? 1 : 0);
    int sign = UtilGetZodiacSign(&start);
    if (sign < 0 || sign >= 12) throw ImpAbandon();
    ImpSetInt16(r, CALOBJ_ANN_ZODIAC, (int16_t)sign);
    uint32_t packed = ((uint32_t)start.month << 28) | ((uint32_t)start.day << 20) | (marker ? 0u : 0x10000u) |
                      (uint32_t)start.year;
    ImpSetInt32(r, CALOBJ_ANN_PACKED, (int32_t)packed);
    ReadUrl(c, e);
}

int TodoDayCompare(const TesDateTime& a, const TesDateTime& b) { return UtilCompareDates(&a, &b); }

void ImportTodo(CalImportContext* c, ImpNewEntry* e) {
    BackRecord r = e->record;
    ReadClassAndCategories(c, r, kTodoType);
    TesDateTime start{}, due{};
    bool hasStart = ImpReadDate(c, BACK_CALPROP_START, &start);
    bool hasDue = ImpReadDate(c, BACK_CALPROP_DUE, &due);
    if (hasStart != hasDue) throw ImpAbandon();
    if (hasStart) {
        ImpSetDate(r, CALOBJ_FIELD_START, start);
        ImpSetDate(r, CALOBJ_FIELD_END, due);
    }
    WriteSubject(c, r);
    TesDateTime completed{};
    int32_t status = 1;
    if (ImpReadDate(c, BACK_CALPROP_COMPLETED, &completed)) {
        ImpSetDate(r, CALOBJ_TODO_COMPLETION, completed);
        status = 4;
    } else if (hasDue) {
        if (UtilCompareDateTimes(&due, &start) < 0) throw ImpAbandon();
        TesDateTime today{};
        UtilGetNow(&today);
        today.hour = today.minute = today.second = today.hundredths = 0;
        TesDateTime tomorrow = today;
        UtilAddToDateTime(&tomorrow, 0, 0, 1, 0, 0, 0, 0);
        if (TodoDayCompare(start, tomorrow) < 0) status = TodoDayCompare(due, today) >= 0 ? 1 : 0;
        else status = 2;
    }
    ImpSetInt32(r, CALOBJ_TODO_STATUS, status);
    // PRIORITY 1..3 are ours 0..2; absent, 0 (undefined) and the rest are "none".
    long p = 0;
    int32_t priority = 3;
    if (BackCalObjGetInt(BackCalObjGetProp(c->currentComponent, BACK_CALPROP_PRIORITY, 0), &p) && p >= 1 && p <= 3)
        priority = (int32_t)(p - 1);
    ImpSetInt32(r, CALOBJ_TODO_PRIORITY, priority);
    ReadUrl(c, e);
}

// Allocates a zero-filled node; error 3 when refused.
ImportObjectNode* NewNode() {
    auto* node = (ImportObjectNode*)LocalAlloc(LPTR, sizeof(ImportObjectNode));
    if (!node) UtilRaiseError(3, (int)sizeof(ImportObjectNode));
    return node;
}

// A stored entry of a file import linked to a web-link record for each address; the records
// made so far are handed back, to close or to take out again.
BOOL LinkFileEntry(BackRecord entry, const char* urls, std::vector<BackRecord>* made) {
    BackFile file = BackTableGetFile(BackRecGetTable(entry));
    for (const char* url = urls; *url; url += strlen(url) + 1) {
        BackRecord link = BackWebLinkCreate(file, url, url);
        if (link <= 0) return FALSE;
        made->push_back(link);
        if (!BackLinkCreate(entry, link, 1, 1)) return FALSE;
    }
    return TRUE;
}

// Takes out again what an entry stored before one of its links failed. When the book refuses
// that too, the open bracket goes back whole, so that no half entry is ever committed, and
// the entries after it each take a bracket of their own.
void TakeOutEntry(CalImportContext* c, BackRecord entry, const std::vector<BackRecord>& made) {
    bool undone = true;
    try {
        for (BackRecord link : made)
            if (BackRecIsStored(link) && !BackRecDelete(link)) undone = false;
        if (BackRecIsStored(entry) && !BackRecDelete(entry)) undone = false;
    } catch (CTesException*) {
        undone = false;
    }
    if (!undone && c->file) {
        BackFileEndWrite(c->file, 0);
        c->file = 0;
    }
}

void CloseAll(const std::vector<BackRecord>& records) {
    for (BackRecord r : records) BackRecClose(r, 0);
}

// Stores a finished entry and its links in one piece, or hands it to the caller's list.
void Finish(CalImportContext* c, ImpNewEntry* e) {
    if (c->collect) {
        ImportObjectNode* node = NewNode();
        if (!e->urls.empty()) {
            node->urls = (char*)LocalAlloc(LPTR, e->urls.size() + 1);
            if (!node->urls) {
                LocalFree(node);
                UtilRaiseError(3, (int)(e->urls.size() + 1));
            }
            memcpy(node->urls, e->urls.data(), e->urls.size());
        }
        node->payload = (uintptr_t)e->record;
        auto** head = (ImportObjectNode**)&c->currentObjectNode->payload;
        if (!ImpListAppend(head, nullptr, node)) {
            node->payload = 0;
            LocalFree(node->urls);
            LocalFree(node);
            throw ImpAbandon();
        }
        e->record = 0;  // the list owns it now
        return;
    }
    if (e->urls.empty()) {
        // One write is whole by itself.
        if (!BackRecWrite(e->record, 1)) throw ImpAbandon();
    } else if (c->file) {
        // The entry and its links go in together or not at all, inside the import's bracket:
        // a bracket of its own would keep a savepoint, which copies every page the entry
        // touches first. A step that fails takes out what the earlier ones stored.
        if (!BackRecWrite(e->record, 1)) throw ImpAbandon();
        std::vector<BackRecord> made;
        BOOL ok = FALSE;
        try {
            ok = LinkFileEntry(e->record, e->urls.c_str(), &made);
        } catch (CTesException*) {
            TakeOutEntry(c, e->record, made);
            CloseAll(made);
            throw;
        }
        if (!ok) TakeOutEntry(c, e->record, made);
        CloseAll(made);
        if (!ok) throw ImpAbandon();
    } else {
        // The entry and its links go in together or not at all.
        BackFile file = BackTableGetFile(BackRecGetTable(e->record));
        if (!BackFileBeginWrite(file)) throw ImpAbandon();
        BOOL ok = FALSE;
        try {
            ok = BackRecWrite(e->record, 1) && ImpLinkUrls(nullptr, e->record, e->urls.c_str());
        } catch (CTesException*) {
            BackFileEndWrite(file, 0);
            throw;
        }
        BackFileEndWrite(file, ok);
        if (!ok) throw ImpAbandon();
    }
    ++c->entriesStored;
    // A bracket of a few hundred entries: committed together, a killed import keeps them.
    if (c->file && ++c->entriesInBracket >= IMP_ENTRIES_PER_BRACKET) {
        BackFileEndWrite(c->file, 1);
        c->entriesInBracket = 0;
        if (!BackFileBeginWrite(c->file)) {
            c->file = 0;
            UtilRaiseError(1, "The book cannot be written.");
        }
    }
}

// One component into one record of the target; a component that cannot be read is skipped.
}  // namespace

void ImpImportComponent(CalImportContext* c, AppData* data, void (*fill)(CalImportContext*, ImpNewEntry*)) {
    // A start written that cannot be read: the event is refused, and the user told its line.
    if (int line = BackCalObjGetUnreadStart(c->currentComponent)) {
        c->report.refusedLines.push_back(line);
        return;
    }
    ImpNewEntry e;
    e.record = BackRecCreate(c->target->sectionTable);
    if (e.record <= 0) {
        e.record = 0;
        UtilClearError();
        return;
    }
    (void)data;
    try {
        fill(c, &e);
        Finish(c, &e);
        // What the entry could not take, counted for the report.
        int omitted = BackCalObjGetOmitted(c->currentComponent);
        if (omitted & BACK_CALOMIT_REPEAT) ++c->report.withoutRepeats;
        if (omitted & BACK_CALOMIT_ALARM) ++c->report.withoutAlarms;
        if (omitted & BACK_CALOMIT_ATTENDEE) ++c->report.withoutAttendees;
    } catch (ImpAbandon&) {
        if (UtilGetErrorCode() != 0 && UtilGetErrorCode() != 1) throw;  // the book itself failed
        UtilClearError();
    }
}

namespace {

void ImportEvent(CalImportContext* c, AppData* data) {
    switch (c->target->type) {
    case kPlannerType:
        ImpImportComponent(c, data, ImportPlannerEvent);
        break;
    case kAnniversaryType:
        ImpImportComponent(c, data, ImportAnniversaryEvent);
        break;
    default:
        ImpImportComponent(c, data, ImportCalendarEvent);
        break;
    }
}

bool IsType(SectionInstance* s, DWORD type) { return s && s->type == type; }

void FreeObjectNode(ImportObjectNode* node) {
    if (!node) return;
    node->prev = node->next = nullptr;
    ImportObjectNode* alone = node;
    ImpFreeResultList(&alone);
}

// In collect mode, a node for the object's records; appended to the result once filled.
ImportObjectNode* BeginObject(CalImportContext* c) {
    if (!c->collect) return nullptr;
    c->currentObjectNode = NewNode();
    return c->currentObjectNode;
}

bool EndObject(CalImportContext* c) {
    if (!c->collect || !c->currentObjectNode) return true;
    ImportObjectNode* node = c->currentObjectNode;
    c->currentObjectNode = nullptr;
    if (!node->payload) {
        LocalFree(node);  // nothing came of the object
        return true;
    }
    if (!ImpListAppend(c->resultList, nullptr, node)) {
        FreeObjectNode(node);
        return false;
    }
    return true;
}

// The walk over the parsed objects; false stops the import.
bool WalkObjects(CalImportContext* c, AppData* data, bool targetGiven) {
    for (int index = 0; index < (int)c->head.count; ++index) {
        c->currentObject = index;
        c->plannerRow = 0;
        int kind = BackCalObjGetKind(&c->head, index);
        if (kind == BACK_CALOBJ_CARDS) {
            if (!targetGiven || !IsType(c->target, kAddressType)) c->target = ImpFindSectionByType(data, kAddressType);
            if (!c->target) return false;
            BeginObject(c);
            c->currentComponent = BackCalObjGetCard(&c->head, index);
            ImpImportCard(c, data);
            if (!EndObject(c)) return false;
            continue;
        }
        if (kind != BACK_CALOBJ_CALENDAR) return false;
        int events = BackCalObjCountEvents(&c->head, index);
        if (events > 0) {
            if (!targetGiven || !(IsType(c->target, kCalendarType) || IsType(c->target, kPlannerType) ||
                                  IsType(c->target, kAnniversaryType))) {
                DWORD type = ImpChooseEventSection(c, data);
                c->target = ImpFindSectionByType(data, type ? type : kCalendarType);
            }
            if (!c->target) return false;
            BeginObject(c);
            for (int j = 0; j < events; ++j) {
                c->currentComponent = BackCalObjGetEvent(&c->head, index, j);
                ImportEvent(c, data);
            }
            if (!EndObject(c)) return false;
        }
        int todos = BackCalObjCountTodos(&c->head, index);
        if (todos > 0) {
            if (!targetGiven || !IsType(c->target, kTodoType)) c->target = ImpFindSectionByType(data, kTodoType);
            if (!c->target) return false;
            BeginObject(c);
            for (int j = 0; j < todos; ++j) {
                c->currentComponent = BackCalObjGetTodo(&c->head, index, j);
                ImpImportComponent(c, data, ImportTodo);
            }
            if (!EndObject(c)) return false;
        }
    }
    return true;
}

// Error 1 "line n: reason" and the like are the caller's to report; the book stays as it was.
struct ParsedObjects {
    BackCalObjHead* head;
    ~ParsedObjects() { BackCalObjFree(head); }
};

}  // namespace

std::string ImpComposeSubject(const std::string& summary, const std::string& description) {
    if (summary.empty()) return description;
    if (description.empty()) return summary;
    size_t n = summary.size();
    if (n >= 3 && summary.compare(n - 3, 3, "...") == 0) n -= 3;
    if (description.compare(0, n, summary, 0, n) == 0 && description.size() >= n) return description;
    return summary + "\r\n" + description;
}

SectionInstance* ImpFindSectionByType(AppData* data, DWORD type) {
    if (!data) return nullptr;
    for (SectionInstance* s = data->SectionInstances; s; s = s->next)
        if (s->type == type && !s->leafWord) return s;
    return nullptr;
}

DWORD ImpChooseEventSection(CalImportContext* c, AppData* data) {
    BackCalComp first = BackCalObjGetEvent(&c->head, c->currentObject, 0);
    BackCalProp prop = BackCalObjGetProp(first, BACK_CALPROP_CATEGORIES, 0);
    if (!prop) return 0;
    std::string category = ImpTextOf(c, prop, 0);
    if (category == "ANNIVERSARY") return kAnniversaryType;
    for (SectionInstance* s = data ? data->SectionInstances : nullptr; s; s = s->next) {
        if (s->type != kPlannerType || s->leafWord || s->unavailable) continue;
        KeyLabels labels;
        PlanLoadKeyLabels(s, &labels.set);
        for (int k = 0; k < PLAN_KEY_LABELS; ++k)
            if (labels.set.labels[k] && lstrcmpiA(labels.set.labels[k], category.c_str()) == 0) return kPlannerType;
        break;
    }
    return 0;
}

BOOL ImpListAppend(ImportObjectNode** head, ImportObjectNode* after, ImportObjectNode* node) {
    if (!head || !node) return FALSE;
    if (after == node) {
        UtilRaiseError(69);
        return FALSE;
    }
    if (!after) {
        after = *head;
        while (after && after->next) after = after->next;
    }
    node->prev = after;
    node->next = after ? after->next : nullptr;
    if (after) {
        if (after->next) after->next->prev = node;
        after->next = node;
    } else {
        *head = node;
    }
    return TRUE;
}

BOOL ImpListRemove(ImportObjectNode** head, ImportObjectNode* node) {
    if (!head || !node) return FALSE;
    if (!node->prev && !node->next && *head != node) {
        UtilRaiseError(69);
        return FALSE;
    }
    if (node->prev) node->prev->next = node->next;
    else *head = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
    return TRUE;
}

void ImpFreeRecordNode(ImportObjectNode* node) {
    if (!node) return;
    if ((BackRecord)node->payload > 0) BackRecClose((BackRecord)node->payload, 0);
    LocalFree(node->urls);
    LocalFree(node);
}

void ImpFreeResultList(ImportObjectNode** head) {
    if (!head) return;
    while (ImportObjectNode* node = *head) {
        *head = node->next;
        auto* records = (ImportObjectNode*)node->payload;
        while (records) {
            ImportObjectNode* next = records->next;
            ImpFreeRecordNode(records);
            records = next;
        }
        LocalFree(node);
    }
}

BOOL ImpLinkUrls(HWND window, BackRecord entry, const char* urls) {
    BackFile file = BackTableGetFile(BackRecGetTable(entry));
    for (const char* url = urls; url && *url; url += strlen(url) + 1) {
        BackRecord link = BackWebLinkCreate(file, url, url);
        if (link <= 0) return FALSE;
        // Without a window (a file import) the views catch up afterwards: the link alone.
        BOOL ok = window ? LinkEntries(window, entry, link) : BackLinkCreate(entry, link, 1, 1);
        BackRecClose(link, 0);
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL ImpImportObjects(const char* text, CalImportContext* c, AppData* data) {
    if (!BackCalObjParse(text, &c->head)) return FALSE;
    ParsedObjects parsed{&c->head};
    bool targetGiven = c->target != nullptr;
    bool walked = false;
    try {
        walked = WalkObjects(c, data, targetGiven);
    } catch (...) {
        if (c->currentObjectNode) FreeObjectNode(c->currentObjectNode);
        c->currentObjectNode = nullptr;
        throw;
    }
    if (c->currentObjectNode) FreeObjectNode(c->currentObjectNode);
    c->currentObjectNode = nullptr;
    return walked ? TRUE : FALSE;
}

BOOL ImpImportCalendarText(HWND window, const char* text, AppData* data, ImportObjectNode** list,
                           ImpImportReport* report) {
    if (!list) return FALSE;
    *list = nullptr;
    CalImportContext c{};
    c.collect = TRUE;
    c.resultList = list;
    c.window = window;
    if (data && data->BookFile) {
        BackTableGetSpan(data->BookFile, &c.head.spanA, &c.head.spanB);
        BackFileGetLanguage(data->BookFile, c.head.language, sizeof c.head.language);
    }
    BOOL ok = FALSE;
    try {
        ok = ImpImportObjects(text, &c, data);
    } catch (CTesException*) {
        ImpFreeResultList(list);
        throw;
    }
    if (!ok) ImpFreeResultList(list);
    if (report) *report = c.report;
    return ok && *list ? TRUE : FALSE;
}

BOOL ImpReadCalendarFilePath(HWND window, AppData* data, SectionInstance* section, const char* path,
                             ImpImportReport* report) {
    if (!data || !data->BookFile || !path) return FALSE;
    std::string text;
    {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) return FALSE;
        LARGE_INTEGER size{};
        bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000;
        if (ok) {
            text.resize((size_t)size.QuadPart);
            DWORD read = 0;
            ok = text.empty() || (ReadFile(file, &text[0], (DWORD)text.size(), &read, nullptr) && read == text.size());
        }
        DWORD error = GetLastError();
        CloseHandle(file);
        if (!ok) {
            UtilRaiseError(22, (int)error, path);
            return FALSE;
        }
    }
    CalImportContext c{};
    c.window = window;
    c.target = section;
    BackTableGetSpan(data->BookFile, &c.head.spanA, &c.head.spanB);
    BackFileGetLanguage(data->BookFile, c.head.language, sizeof c.head.language);
    if (!BackFileBeginWrite(data->BookFile)) return FALSE;
    c.file = data->BookFile;
    BOOL ok = FALSE;
    try {
        // The brackets of the import wait for the disk once, at its end.
        BackFileSetBulkWrite(data->BookFile, 1);
        ok = ImpImportObjects(text.c_str(), &c, data);
    } catch (CTesException* failure) {
        // What was stored stays: every finished entry is whole.
        if (c.file) BackFileEndWrite(c.file, 1);
        FileEndBulkThenRethrow(data->BookFile, failure);
    }
    if (c.file && !BackFileEndWrite(c.file, 1)) ok = FALSE;
    if (!BackFileSetBulkWrite(data->BookFile, 0)) ok = FALSE;
    if (ok && c.target && c.target != section) AppQueueRefresh(window, c.target, 1);
    if (report) *report = c.report;
    return ok;
}

namespace {

const UINT kReportText = 11423;
const UINT kReportRepeats = 11424;
const UINT kReportAlarms = 11425;
const UINT kReportAttendees = 11426;
const UINT kReportRefused = 11427;

// One line of the report: its string with the inserts given.
std::string ReportLine(UINT id, const std::string& a, const std::string& b = std::string()) {
    char pattern[512] = "";
    if (LoadStringA(UtilGetResourceModule(), id, pattern, sizeof pattern) <= 0) return std::string();
    char text[1024] = "";
    UtilFormatText(text, sizeof text, pattern, a.c_str(), b.c_str());
    return text;
}

}  // namespace

int ImpShowImportReport(HWND owner, const ImpImportReport& report) {
    if (!report.Incomplete()) return 0;
    std::string lines;
    if (report.withoutRepeats) lines += ReportLine(kReportRepeats, std::to_string(report.withoutRepeats));
    if (report.withoutAlarms) lines += ReportLine(kReportAlarms, std::to_string(report.withoutAlarms));
    if (report.withoutAttendees) lines += ReportLine(kReportAttendees, std::to_string(report.withoutAttendees));
    if (!report.refusedLines.empty()) {
        // The first lines name the events; a long list is cut with an ellipsis.
        std::string where;
        for (size_t i = 0; i < report.refusedLines.size() && i < 10; ++i)
            where += (i ? ", " : "") + std::to_string(report.refusedLines[i]);
        if (report.refusedLines.size() > 10) where += ", ...";
        lines += ReportLine(kReportRefused, std::to_string(report.refusedLines.size()), where);
    }
    return UtilMessageBox(owner, nullptr, nullptr, kReportText, MB_OK | MB_ICONINFORMATION, lines.c_str());
}

BOOL ImpReadCalendarFile(HWND window, AppData* data, ImpExpInstance* instance) {
    if (!instance) return FALSE;
    return ImpReadCalendarFilePath(window, data, instance->section, instance->file);
}
