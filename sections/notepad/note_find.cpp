// Find in a Notepad: its pages along the current sort order, from the page shown round to it
// again, each page's title, categories and rich text read as plain text.
#include "note_private.h"

#include "framework/section_instance.h"
#include "entry/entry.h"

namespace {

const int kSearchedFields[] = {NOTE_F_TITLE, NOTE_F_CATEGORIES, NOTE_F_NOTE, 0};

// Index position of the page's record; 0 when the page is blank.
long FirstOnPage(const FindIndexWalk* walk, HWND, int page, long) {
    long position = 0;
    BackRecord record = NoteFindPageIndexEntry(walk->section, page, &position);
    if (record == -1) return -1;
    if (!record) return 0;
    BackRecClose(record, 0);
    return position;
}

}  // namespace

int NoteFindRecordStep(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (FindRequest*)msg->lParam;
    NotepadState* state = NoteGetState(section);
    if (!state || !request) return PUMP_CONTINUE;
    if (request->sectionFilter != -1 && (SectionInstance*)request->sectionFilter != section) return PUMP_CONTINUE;
    try {
        request->fields = kSearchedFields;
        request->linkedFields = nullptr;
        const FindIndexWalk walk = {section, section->sectionTable, NoteIndexOfOrder(state->sortOrder), FirstOnPage,
                                    nullptr, nullptr, "NoteFindRecordStep"};
        return FindWalkIndex(msg, request, &walk);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
