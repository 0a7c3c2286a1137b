// Shared by the readers of events, to-dos and cards: one new record, the reads of property
// values with the import's conversions, and the field writes that abandon the record on failure.
#pragma once

#include <string>

#include "calobj_import.h"

// A component that cannot become an entry: its record is dropped and the import goes on.
struct ImpAbandon {};

// The record of one component, with the web addresses it wants links to.
struct ImpNewEntry {
    BackRecord record = 0;
    std::string urls;  // each with its NUL
    ImpNewEntry() = default;
    ImpNewEntry(const ImpNewEntry&) = delete;
    ImpNewEntry& operator=(const ImpNewEntry&) = delete;
    ~ImpNewEntry() {
        if (record > 0) BackRecClose(record, 0);
    }
    void AddUrl(const std::string& url) {
        if (url.empty()) return;
        urls += url;
        urls.push_back('\0');
    }
};

std::string ImpTextOf(CalImportContext* c, BackCalProp prop, int value = 0);
std::string ImpPropText(CalImportContext* c, int code);
bool ImpIsNoDate(const TesDateTime& d);
// A date-time property as local time; false when absent. A zone that cannot be found abandons.
bool ImpReadDate(CalImportContext* c, int code, TesDateTime* out);
void ImpCheck(BOOL ok);
void ImpSetDate(BackRecord record, int field, const TesDateTime& value);
void ImpSetInt32(BackRecord record, int field, int32_t value);
void ImpSetInt16(BackRecord record, int field, int16_t value);
void ImpSetText(BackRecord record, int field, const std::string& text);
// Creates the record in the target's table, fills it and stores or collects it.
void ImpImportComponent(CalImportContext* c, AppData* data, void (*fill)(CalImportContext*, ImpNewEntry*));
// The card of the current object, into the Address target.
void ImpImportCard(CalImportContext* c, AppData* data);
