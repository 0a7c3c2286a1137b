// Whether group scheduling is offered for a calendar: the in-tray that follows it in the
// book answers with its context.
#include "appointments.h"

#include "appt_fields.h"
#include "framework/section_instance.h"
#include "sections/calendar/calendar.h"

namespace {

const DWORD kInTrayType = 2048;

}  // namespace

INT_PTR CalQueryMailSection(HWND window, SectionInstance* section, INT_PTR entry) {
    // A fresh record stands for the section's entries when none is named.
    appt::RecordRef fresh(entry || !section ? 0 : BackRecCreate(section->sectionTable));
    if (!entry && !section) return 0;
    if (!entry && !appt::Usable(fresh.record)) return 0;
    CalMailSectionRequest request = {section, entry ? (BackRecord)entry : fresh.record, 0};
    if (!PumpRaiseEventEvent(window, CAL_MSG_MAIL_SECTION, 0, (LPARAM)&request, nullptr, nullptr)) return 0;
    return request.answer;
}

BOOL CalHasInTray(HWND, SectionInstance* section) {
    return section && section->next && section->next->type == kInTrayType;
}
