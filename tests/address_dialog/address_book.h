// A real book on disk with an Address section and an Anniversary section (tables made by the
// schema module), opened in a book window. The Address instance carries a view state built
// here the way the section builds it; the Anniversary section is the program's own, started
// on the window, and the book counts the stores (5474) handed to it. The entry dialog opens
// through 5439.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "framework/section_instance.h"
#include "fake_section_kind.h"
#include "rovuvo.h"
#include "sections/address/address.h"
#include "temp_dir.h"

class AddrTestBook {
public:
    struct StoreWatch {
        int asked = 0;
        bool refuse = false;
    };
    explicit AddrTestBook(bool withAnniversaries = true);
    ~AddrTestBook();

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    bool Opened() const { return m_opened; }
    SectionInstance* Addresses() const { return Section("Addresses"); }
    SectionInstance* Anniversaries() const { return Section("Anniversaries"); }
    AddrViewState& View() { return m_view; }
    // The stores (5474) raised since the book opened; with refuse set, each is answered before
    // the Anniversary section sees it, so nothing is stored.
    int StoresAsked() const { return m_stores.asked; }
    void RefuseStores() { m_stores.refuse = true; }

    // Raises 5439 for the Address section: modeless unless modal is 1. The answer.
    int Open(BackRecord record = 0, int modal = 0, int* modalResult = nullptr);
    // The open address dialog, or null.
    HWND Dialog() const;
    // Closes the book and opens it again (the view state is built again).
    void Reopen();

    // Every contact of the Address table (tab records skipped), in write order; the caller
    // releases the handles.
    std::vector<BackRecord> Contacts() const;
    std::vector<BackRecord> AnniversaryEntries() const;
    static std::string Text(BackRecord record, int field, int item = -1);
    static int Short(BackRecord record, int field, int item = 0);

private:
    SectionInstance* Section(const char* table) const;
    void Make(bool withAnniversaries);
    void Attach();
    void Detach();
    TesTempDir m_dir;
    std::string m_path;
    TesFileWindow m_window;
    std::unique_ptr<TesFakeSectionKind> m_addressKind;
    StoreWatch m_stores;
    struct PumpHandler* m_storeNode = nullptr;
    AddrViewState m_view = {};
    bool m_opened = false;
    struct PumpHandler* m_openNode = nullptr;
};

// Sends a command as a click of the dialog's (or a page's) control would.
void AddrClick(HWND dialog, int id);
// The control of the dialog or of a page, by id.
HWND AddrItem(HWND dialog, int id);
// Closes every record handle of the list and empties it.
void AddrReleaseRecords(std::vector<BackRecord>& records);
// Types into an edit: its text is set and the dialog hears EN_CHANGE.
void AddrType(HWND dialog, int id, const char* text);
