// A book window with the Web addresses class started on it and a real book in a temp folder
// whose Web addresses sections are made as the program makes them, then loaded as instances;
// and letter-tab lists made in memory for the paging arithmetic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "book/book_handlers.h"
#include "bookfile/url_intray_sections.h"
#include "temp_dir.h"
#include "kind_book.h"
#include "sections/web/web.h"
#include "sections/web/web_private.h"

class TesUrlBook : public TesKindBook {
public:
    explicit TesUrlBook(bool start = true)
        : TesKindBook(UrlSectionClassInit, SectCreateUrlSection, URL_TABLE_TYPE, start) {}

    // The first section after adding one and loading the book.
    SectionInstance* LoadOne(const char* name = "Links");
    // A card with its title, address and account, its letter keys set as the table's own
    // letter lookup files them; the caller releases the record.
    BackRecord Add(BackTable table, const char* title, const char* address = "", const char* account = "");
    void Put(BackTable table, const char* title, const char* address = "", const char* account = "");
    // Writes the section's options record: every field, the ones named as given.
    void WriteOptions(SectionInstance* section, int16_t view, int16_t sort, int16_t paging, int16_t foreground = 0);
    // Deletes every record of the table (dividers too).
    void Empty(BackTable table);
    int Raise(UINT message, LPARAM lParam, WPARAM wParam = 0);
};

// The card dialog driven as a user drives it, its controls found on whichever tab holds them.
struct TesUrlCardDialog {
    // Opens the dialog on the card (0: a new card) through the open-entry request, the asked
    // one's other words kept; the dialog, or none (failing the test).
    static HWND OpenCardDialog(TesUrlBook& book, SectionInstance* section, BackRecord card = 0,
                               const OpenEntryRequest* asked = nullptr);
    static HWND Item(HWND dialog, int id);
    static void Type(HWND dialog, int id, const char* text) { SetWindowTextA(Item(dialog, id), text); }
    static std::string TextOf(HWND dialog, int id);
    static void Click(HWND dialog, int id);
};

// Records of an index in order, as "-X" for a divider of letter X ("-" for the header) and the
// title for a card.
std::vector<std::string> TesUrlOrder(BackTable table, int index);

// A tab list in memory: one header tab and one tab per count after it, positions as the index
// would hold them; owned by the returned holder.
struct TesUrlTabs {
    std::vector<UrlTabNode> nodes;
    SectionInstance section{};
    UrlSectionState state{};
    TesUrlTabs(const std::vector<long>& counts, int mode, int cardsPerPage);
    long RecordCount() const;
};

// The system's http open command set to the recorder for a test, put back afterwards; the
// recorder writes its arguments, one a line in brackets, to the file it is given.
class RecorderAsBrowser {
public:
    RecorderAsBrowser();
    ~RecorderAsBrowser();
    RecorderAsBrowser(const RecorderAsBrowser&) = delete;
    RecorderAsBrowser& operator=(const RecorderAsBrowser&) = delete;
    // The addresses the recorder has been handed, waiting up to ten seconds for count of them.
    std::vector<std::string> Wait(size_t count);

private:
    void Set(const std::string& command);
    TesTempDir m_dir;
    std::string m_out;
    bool m_had = false;
    std::string m_old;
};
