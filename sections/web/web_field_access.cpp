// How import and export see a web-address record: one column set, "Regular", of 33 fields,
// whose password column reads empty while the section keeps passwords out of exports; and the
// letter-tab dividers an export run leaves out.
#include "web_private.h"

#include "framework/section_instance.h"
#include "exchange/field_access.h"
#include "pump_group.h"
#include "tsutil.h"
#include "web.h"

namespace {

const UINT IDS_SET_REGULAR = 54557;
const UINT kExportEnd = 5499, kExportRecord = 5503;

#define COLUMN(f) {f, -1, -1, 0}
// The order here is the column order, not field order: after fields 0, 1 and 3 comes 12. Fields 2,
// 4, 5, 6, 7 and 16 have no column. kUrlSets takes its count with sizeof, so a row added here is
// counted without further change.
const ImpColumnDef kRegularColumns[] = {
    COLUMN(0),  COLUMN(1),  COLUMN(3),  COLUMN(12), COLUMN(14), COLUMN(11), COLUMN(13), COLUMN(15), COLUMN(17),
    COLUMN(8),  COLUMN(9),  COLUMN(10), COLUMN(18), COLUMN(19), COLUMN(20), COLUMN(21), COLUMN(22), COLUMN(23),
    COLUMN(24), COLUMN(25), COLUMN(26), COLUMN(27), COLUMN(28), COLUMN(29), COLUMN(30), COLUMN(31), COLUMN(32),
    COLUMN(33), COLUMN(34), COLUMN(35), COLUMN(36), COLUMN(37), COLUMN(38),
};
const int kRegularGroups[] = {1, 10000};
const int kRegularGroupNames[] = {-1};
const ImpColumnSet kUrlSets[] = {
    {(int)(sizeof kRegularColumns / sizeof kRegularColumns[0]), kRegularColumns, IDS_SET_REGULAR, kRegularGroups,
     kRegularGroupNames},
};

class CUrlFieldAccess : public CImpColumnSetAccess {
public:
    CUrlFieldAccess() : CImpColumnSetAccess(kUrlSets, 1) {}

    // A withheld password has size 1, the terminating zero of the empty string GetFieldData
    // returns for it. The two overrides must change together, or size and data would disagree.
    int GetFieldDataSize(BackRecord record, int column) override {
        if (Protected(column)) return 1;
        return GetColumnDataSize(record, column);
    }
    const void* GetFieldData(BackRecord record, int column) override {
        const ImpColumnDef* def = Column(column);
        // An unknown column, or one with a negative field, gives null, which stays distinct from
        // the empty string of a withheld password.
        if (!def || def->field < 0) return nullptr;
        if (Protected(column)) return "";
        return GetColumnData(record, column);
    }

    // Starts at 1, so passwords are withheld until UrlSetExportProtect stores something else.
    // Protected tests for exactly 1: a 0 or a 2 lets the password through.
    int16_t exportProtect = 1;

private:
    bool Protected(int column) const {
        const ImpColumnDef* def = Column(column);
        return def && def->field == URL_F_PASSWORD && exportProtect == 1;
    }
};

CUrlFieldAccess* Access() {
    // One for the program, serving whichever section asked last; it lives to the end.
    static CUrlFieldAccess* object = new CUrlFieldAccess;
    return object;
}

}  // namespace

CImpFieldAccess* UrlGetFieldAccessObject(SectionInstance* section) {
    CUrlFieldAccess* access = Access();
    // The object is shared, so this also redirects a pointer handed out earlier for another
    // section. exportProtect keeps the value last set.
    access->section = section;
    return access;
}

void UrlSetExportProtect(int16_t protect) { Access()->exportProtect = protect; }

int UrlGetFieldAccess(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ImpFieldAccessRequest*)msg->lParam;
    auto* own = (SectionInstance*)data[0];
    if (!request || request->section != own || !UrlGetState(own)) return PUMP_CONTINUE;
    request->access = UrlGetFieldAccessObject(own);
    return PUMP_HANDLED;
}

int UrlExportBegin(PumpMsg* msg, uintptr_t* data) {
    auto* request = (UrlExportBeginRequest*)msg->lParam;
    auto* own = (SectionInstance*)data[0];
    UrlSectionState* state = UrlGetState(own);
    if (!request || request->section != own || !state) return PUMP_CONTINUE;
    // Set before the group opens and not put back on the failure paths below; it applies to the
    // one shared access object, whichever section uses it.
    UrlSetExportProtect(state->options.accountSecurity);
    try {
        PumpGroupScope group(msg->window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // The first word comes back as data[0] in UrlExportFilter, which needs the section to
        // recognise its own table.
        const uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)own};
        if (!PumpAddTransientEventEvent(msg->window, kExportRecord, PUMP_APPEND, words, UrlExportFilter, nullptr,
                                        kExportEnd))
            return PUMP_FAIL;
        // Reached only once the filter is registered; the failure returns above leave the group
        // without End(TRUE).
        request->flags = 1;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlExportFilter(PumpMsg* msg, uintptr_t* data) {
    auto* request = (UrlExportRecordRequest*)msg->lParam;
    auto* own = (SectionInstance*)data[0];
    // A record of another table keeps the include value it came with, so this filter decides only
    // for its own section's entries.
    if (!request || !own || request->entry <= 0 || BackRecGetTable(request->entry) != own->sectionTable)
        return PUMP_CONTINUE;
    // A letter tab is the section's own index, no entry of the user's.
    request->include = UrlIsPlaceholder(request->entry) ? 0 : 1;
    return PUMP_CONTINUE;
}
