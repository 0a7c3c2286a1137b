// The call dialog at work on a new book of the program's default sections: opening the dialog
// for a new call, and saving a call about a contact who tracks her activities (the call and
// the contact linked both ways, the section's options written with the call's status).
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/address/address.h"
#include "sections/calls/call_dialog_private.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The first round's status is "Outgoing", so with fifteen rounds that status is saved eight times
// and "Urgent" seven.
const int kRounds = 15;

// Given to BenchStartOnNewBook as the routine that fills the book. It adds nothing; the one
// contact needed is made later by MakeContact.
int NoEntries(AppData*) { return 1; }

// Raises the open-entry event with a request that names only the section, then looks for the
// dialog among the top-level windows, since the event's result is tested only for success. That
// search is part of the time main measures. Null means that the event was refused or no dialog was
// found.
CallDialogState* OpenDialog(HWND window, SectionInstance* calls) {
    OpenEntryRequest request = {};
    request.section = calls;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr)) return nullptr;
    // A null parent makes FindWindowExA search the desktop's children, and passing the last window
    // found makes it go on from there.
    for (HWND w = FindWindowExA(nullptr, nullptr, nullptr, nullptr); w; w = FindWindowExA(nullptr, w, nullptr, nullptr))
        if (CallDialogState* s = CallFindDialog(w)) return s;
    return nullptr;
}

// Makes the contact in a write bracket of its own. The record comes back open, and the caller must
// close it; on failure it is closed here and 0 is returned.
BackRecord MakeContact(SectionInstance* contacts) {
    BackTable table = contacts->sectionTable;
    if (!BackTableBeginWrite(table)) return 0;
    BackRecord r = BackRecCreate(table);
    const int32_t track = 1;
    // The order matters: the derived fields are computed once the names are in place and before
    // the record is written. The first step that fails skips the rest.
    bool ok = r > 0 && BackFieldSetText(r, ADDR_F_FIRST_NAME, 0, "Ann", -1) &&
              BackFieldSetText(r, ADDR_F_LAST_NAME, 0, "Smith", -1) &&
              BackFieldSet(r, ADDR_F_TRACK_ACTIVITIES, &track, 1) &&
              AddrComputeDerivedFields(AddrGetViewState(contacts), r) && BackRecWrite(r, 1);
    BackTableEndWrite(table, ok ? 1 : 0);
    if (!ok && r > 0) BackRecClose(r, 0);
    return ok ? r : 0;
}

// Handles what is already queued and returns without waiting for more.
void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

int main() {
    std::string path = BenchTempBookPath("call_dialog");
    HWND window = BenchStartOnNewBook("call_dialog", path.c_str(), NoEntries, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* calls = BenchFirstSectionOfType(app, CALL_SECTION_TYPE);
    SectionInstance* contacts = BenchFirstSectionOfType(app, 1024);
    BackRecord contact = contacts ? MakeContact(contacts) : 0;
    int failures = 0;
    // Setting failures keeps the loop below from starting, yet the book is still closed and
    // deleted at the end.
    if (!calls || !contact) {
        printf("call_dialog: the book has no Calls section or no contact could be made\n");
        failures = 1;
    }
    std::vector<double> opens, saves;
    for (int round = 0; !failures && round < kRounds; ++round) {
        double start = BenchMilliseconds();
        CallDialogState* s = OpenDialog(window, calls);
        double opened = BenchMilliseconds();
        if (!s) {
            ++failures;
            break;
        }
        opens.push_back(opened - start);
        SetWindowTextA(s->nameBox, "Smith, Ann");
        s->firstName = "Ann";
        s->lastName = "Smith";
        // The dialog state gets a reference of its own. The one held by main must last through all
        // the rounds and is given up after the loop.
        BackRecAddRef(contact);
        s->contactRecord = contact;
        SetWindowTextA(CallItem(s, IDC_CALL_NUMBER), "555 0100");
        SetWindowTextA(CallItem(s, IDC_CALL_NOTES), "About the order");
        SetWindowTextA(CallItem(s, IDC_CALL_STATUS), round % 2 ? "Urgent" : "Outgoing");
        start = BenchMilliseconds();
        int saved = CallSaveDialogEntry(s);
        saves.push_back(BenchMilliseconds() - start);
        // A failed save ends the loop through its condition, but only after this round's dialog is
        // destroyed.
        if (saved != 1) ++failures;
        // The state is not touched after this. Draining the queue keeps this dialog's leftover
        // messages out of the next round's opening time.
        DestroyWindow(s->window);
        Drain();
    }
    printf("call dialog opened for a new call: %.1f ms (median of %zu; bound 300 ms)\n", BenchMedian(opens),
           opens.size());
    printf("call saved with its contact linked both ways and the options written: %.1f ms (median of %zu; bound "
           "50 ms)\n",
           BenchMedian(saves), saves.size());
    if (contact) BackRecClose(contact, 0);
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
