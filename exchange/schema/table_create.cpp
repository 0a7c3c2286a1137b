// Creating a section table: the table itself and the four standard fields every section
// table starts with, inside one file write bracket.
#include "schema_private.h"

using namespace schema;

namespace {

struct StandardField {
    const char* name;
    DWORD type;
    int maxLength;
};

// Field 5 depends on the store's mode: mode 1 (hosted by groupware) keeps the appointment
// type as text, every other mode an internal invitation flag.
const StandardField kStandardFields[] = {
    {"Categories", 0x4606, 20},
    {"TesReminder", 0x2005, 1},
    {nullptr, 0, 0},
    {"Alternate Link Description", 0x2006, 1},
};
const StandardField kField5Hosted = {"AppointmentType", 0x0006, 80};
const StandardField kField5Own = {"Invite", 0x2005, 1};

}  // namespace

BOOL ConvAddStandardSectionFields(BackTable table) {
    const bool hosted = BackGetStoreMode() == 1;
    for (int i = 0; i < CONV_COUNT(kStandardFields); ++i) {
        const StandardField& f = kStandardFields[i].name ? kStandardFields[i] : hosted ? kField5Hosted : kField5Own;
        // Every other subsystem reads these by id, so the store must give exactly 3 to 6.
        if (BackAddField(table, f.name, f.type, f.maxLength) != 3 + i) {
            UtilRaiseError(1, "The store gave a standard field an unexpected id.");
            return FALSE;
        }
    }
    return TRUE;
}

BackTable ConvCreateSectionTable(BackFile file, const char* name, DWORD type, const char* kindName,
                                 const char* letterCode, int flag, INT_PTR reserved) {
    // The store keeps a section table's kind name, letter code and flag for its own use.
    FileWriteBracket bracket(file);
    if (!bracket.IsOpen()) return 0;
    if (!BackSectionTableCreate(file, name, type, kindName, letterCode, flag, reserved)) return 0;
    BackTable table = BackTableOpen(file, name);
    if (table == 0) {
        UtilRaiseError(1, name);
        return 0;
    }
    if (table == -1) return 0;  // the store has raised its own error
    TableGuard guard(table);
    if (!bracket.End(ConvAddStandardSectionFields(table))) return 0;
    return guard.Release();
}
