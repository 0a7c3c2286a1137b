// A book window with the Anniversary class started on it and a real book in a temp folder
// whose Anniversary sections are made as the program makes them, then loaded as instances.
#pragma once

#include <string>
#include <vector>

#include "kind_book.h"
#include "sections/anniversary/ann_private.h"
#include "sections/calendar/pages/cal_pages.h"
#include "sections/sect_create.h"

class TesAnnBook : public TesKindBook {
public:
    explicit TesAnnBook(bool start = true)
        : TesKindBook(AnnSectionStart, SectCreateAnniversarySection, ANN_SECTION_TYPE, start) {}

    std::vector<SectionInstance*> Anniversaries() const { return SectionsOfKind(); }
    // The first section after adding one and loading the book.
    SectionInstance* LoadOne(const char* name = "Anniversaries");
    // A stored entry of the section; the caller releases the record.
    BackRecord Add(SectionInstance* section, const char* subject, const TesDateTime& date, bool yearly);
    // Adds and releases.
    void Put(SectionInstance* section, const char* subject, const TesDateTime& date, bool yearly);
    // Writes the section's options record with the four option fields.
    void WriteOptions(SectionInstance* section, int16_t view, DWORD display, DWORD layout, COLORREF colour);
    // Raises a message on the window.
    int Raise(UINT message, LPARAM lParam, WPARAM wParam = 0, PumpMsg* out = nullptr);
};

// A record's subject.
std::string TesAnnSubject(BackRecord record);
// A record's date field, and a date as "yyyy-mm-dd hh:mm:ss".
TesDateTime TesAnnDate(BackRecord record, int field);
std::string TesAnnStamp(const TesDateTime& d);
// A record's key field.
uint32_t TesAnnKey(BackRecord record);
