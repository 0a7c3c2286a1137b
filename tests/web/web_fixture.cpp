// The book window and book of the Web addresses tests.
#include "web_fixture.h"

#include <string.h>

#include <fstream>

#include "schema.h"
#include "tsutil.h"
#include "util_tabs.h"

SectionInstance* TesUrlBook::LoadOne(const char* name) {
    AddSection(name);
    if (!Load()) return nullptr;
    std::vector<SectionInstance*> all = SectionsOfKind();
    return all.empty() ? nullptr : all[0];
}

// Returns the record still open. ASSERT_* needs a function returning void, so failures here are
// only noted and the steps after them still run.
BackRecord TesUrlBook::Add(BackTable table, const char* title, const char* address, const char* account) {
    char alphabet[CONV_ALPHABET_SIZE] = "";
    EXPECT_TRUE(ConvGetLetterAlphabet(File(), alphabet));
    EXPECT_TRUE(BackTableBeginWrite(table));
    BackRecord card = BackRecCreate(table);
    EXPECT_GT(card, 0);
    const int16_t tab = 0;
    EXPECT_TRUE(BackFieldSet(card, URL_F_CURRENT_TAB, &tab, 1));
    EXPECT_TRUE(BackFieldSetText(card, URL_F_TITLE, 0, title, -1));
    EXPECT_TRUE(BackFieldSetText(card, URL_F_ADDRESS, 0, address, -1));
    EXPECT_TRUE(BackFieldSetText(card, URL_F_ACCOUNT, 0, account, -1));
    char letter[2] = "";
    EXPECT_TRUE(ConvLetterOfText(File(), alphabet, title, letter));
    // The category and address keys get the title's letter too, so a card made here files by its
    // title in each of the three orders, whatever its address.
    for (int index : {URL_F_CATEGORY_INDEX, URL_F_TITLE_INDEX, URL_F_ADDRESS_INDEX})
        EXPECT_TRUE(BackFieldSetText(card, index, 0, letter, -1));
    EXPECT_TRUE(BackRecWrite(card, 1)) << UtilGetErrorCode();
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    return card;
}

void TesUrlBook::Put(BackTable table, const char* title, const char* address, const char* account) {
    BackRecord card = Add(table, title, address, account);
    // Add may hand back a value of 0 or less when creation failed; there is no record to close
    // then.
    if (card > 0) BackRecClose(card, 0);
}

void TesUrlBook::WriteOptions(SectionInstance* section, int16_t view, int16_t sort, int16_t paging,
                              int16_t foreground) {
    ASSERT_TRUE(SectEnsureUrlOptions(File()));
    BackTable table = BackTableOpen(File(), "Url Options");
    ASSERT_GT(table, 0);
    ASSERT_TRUE(BackTableBeginWrite(table));
    BackRecord row = BackRecCreate(table);
    ASSERT_GT(row, 0);
    const int16_t zero = 0, one = 1;
    const DWORD yes = 1, no = 0;
    // Field 3 ties the row to its section: a reader finds a section's options by looking up its
    // storedId there.
    EXPECT_TRUE(BackFieldSet(row, 3, section->storedId, 1));
    EXPECT_TRUE(BackFieldSet(row, 4, &view, 1));
    EXPECT_TRUE(BackFieldSet(row, 5, &sort, 1));
    EXPECT_TRUE(BackFieldSet(row, 6, &zero, 1));
    EXPECT_TRUE(BackFieldSet(row, 7, &foreground, 1));
    EXPECT_TRUE(BackFieldSet(row, 8, &paging, 1));
    // These fields take a DWORD, the ones around them an int16_t. BackFieldSet is given only an
    // address, so the variable must have the field's own width.
    for (int field : {9, 10, 12, 16}) EXPECT_TRUE(BackFieldSet(row, field, &yes, 1));
    for (int field : {11, 13}) EXPECT_TRUE(BackFieldSet(row, field, &no, 1));
    EXPECT_TRUE(BackFieldSet(row, 14, &zero, 1));
    EXPECT_TRUE(BackFieldSet(row, 15, &one, 1));
    EXPECT_TRUE(BackRecWrite(row, 1)) << UtilGetErrorCode();
    BackRecClose(row, 0);
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    BackTableClose(table, 0);
}

void TesUrlBook::Empty(BackTable table) {
    ASSERT_TRUE(BackTableBeginWrite(table));
    // Position 1 is opened again on each pass, because a delete moves the next record up to it; a
    // rising position would skip every second record. With three records the fourth open finds
    // none and ends the loop.
    for (BackRecord r = BackRecOpenAt(table, URL_F_TITLE_INDEX, 1); r > 0;
         r = BackRecOpenAt(table, URL_F_TITLE_INDEX, 1)) {
        EXPECT_TRUE(BackRecDelete(r));
        BackRecClose(r, 0);
    }
    EXPECT_TRUE(BackTableEndWrite(table, 1));
    EXPECT_EQ(BackIndexGetCount(table, URL_F_TITLE_INDEX), 0);
}

// lParam comes before wParam here so that wParam can default to 0; the pump call takes them the
// other way round.
int TesUrlBook::Raise(UINT message, LPARAM lParam, WPARAM wParam) {
    return PumpRaiseEventEvent(Hwnd(), message, wParam, lParam, nullptr, nullptr);
}

HWND TesUrlCardDialog::OpenCardDialog(TesUrlBook& book, SectionInstance* section, BackRecord card,
                                      const OpenEntryRequest* asked) {
    OpenEntryRequest request{};
    if (asked) request = *asked;
    // Section and entry are set after the copy, so they win over whatever the asked request held
    // in those two.
    request.section = section;
    request.entry = (uintptr_t)card;
    EXPECT_EQ(book.Raise(PUMP_MSG_OPEN_ENTRY, (LPARAM)&request), PUMP_HANDLED) << UtilGetErrorCode();
    HWND dialog = UrlFindCardDialog(section);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

HWND TesUrlCardDialog::Item(HWND dialog, int id) { return UtilGetTabItem(dialog, id); }

std::string TesUrlCardDialog::TextOf(HWND dialog, int id) {
    // Holds 1023 characters and the null; longer text is cut. A control that isn't found leaves
    // the empty string.
    char text[1024] = "";
    GetWindowTextA(Item(dialog, id), text, sizeof text);
    return text;
}

void TesUrlCardDialog::Click(HWND dialog, int id) {
    // Sent, not posted: the dialog has dealt with the click by the time this returns.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)Item(dialog, id));
}

std::vector<std::string> TesUrlOrder(BackTable table, int index) {
    std::vector<std::string> out;
    for (long at = 1;; ++at) {
        BackRecord r = BackRecOpenAt(table, index, at);
        if (r <= 0) break;
        if (UrlIsPlaceholder(r)) {
            // The divider's key is read from the field of the index being listed. A key of "A"
            // gives "-A"; a missing, empty or blank key gives "-".
            const char* key = BackFieldGetText(r, index, 0);
            out.push_back(std::string("-") + (key && key[0] != ' ' ? key : ""));
        } else {
            const char* title = BackFieldGetText(r, URL_F_TITLE, 0);
            out.push_back(title ? title : "");
        }
        BackRecClose(r, 0);
    }
    return out;
}

TesUrlTabs::TesUrlTabs(const std::vector<long>& counts, int mode, int cardsPerPage) {
    // Sized once, before any address is taken. The nodes link to each other, and section and state
    // point at each other, so the holder must not be copied or its nodes resized.
    nodes.resize(counts.size() + 1);
    long position = 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        UrlTabNode& n = nodes[i];
        n.prev = i ? &nodes[i - 1] : nullptr;
        n.next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
        n.ordinal = (int16_t)i;
        n.letter[0] = i ? (char)('A' + i - 1) : 0;
        n.position = position;
        n.count = i ? counts[i - 1] : 0;
        // Each tab takes one position for its divider and one per card. Counts {2, 0, 3} put the
        // four tabs at 1, 2, 5 and 6 and leave position at 10, so the total is 9: four dividers
        // and five cards.
        position += n.count + 1;
    }
    nodes[0].total = position - 1;
    section.type = URL_TABLE_TYPE;
    section.pageCount = -1;
    section.sectionData = &state;
    state.owner = &section;
    state.sortIndex = URL_F_TITLE_INDEX;
    state.tabLists[1] = &nodes[0];
    state.options.paging = (int16_t)mode;
    state.cardsPerPage = cardsPerPage;
}

long TesUrlTabs::RecordCount() const { return nodes[0].total; }

namespace {
const char kHttpOpen[] = "http\\shell\\open\\command";
}  // namespace

RecorderAsBrowser::RecorderAsBrowser() : m_out(m_dir.File("recorded.txt")) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kHttpOpen, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        char value[1024] = "";
        DWORD bytes = sizeof value;
        // A null value name reads the key's default value, which is where the command line stands.
        // Only a value really read sets m_had.
        if (RegQueryValueExA(key, nullptr, nullptr, nullptr, (BYTE*)value, &bytes) == ERROR_SUCCESS) {
            m_had = true;
            m_old = value;
        }
        RegCloseKey(key);
    }
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    *(strrchr(path, '\\') + 1) = 0;
    // The recorder is looked for beside the test program. The quotes keep a path with spaces in
    // one piece, and the shell puts the address in place of %1.
    Set("\"" + std::string(path) + "tes_url_recorder.exe\" \"%1\"");
    // Processes started from this one inherit the variable, which is how the recorder learns its
    // file.
    SetEnvironmentVariableA("TES_RECORDER_OUT", m_out.c_str());
}

RecorderAsBrowser::~RecorderAsBrowser() {
    SetEnvironmentVariableA("TES_RECORDER_OUT", nullptr);
    if (m_had) Set(m_old);
    else RegDeleteKeyA(HKEY_CLASSES_ROOT, kHttpOpen);
}

std::vector<std::string> RecorderAsBrowser::Wait(size_t count) {
    std::vector<std::string> seen;
    // 200 tries 50 ms apart make the ten seconds. Running out returns what was seen so far, so the
    // caller must check the size.
    for (int i = 0; i < 200 && seen.size() < count; ++i) {
        // The file is read from the start on each try; without clearing, earlier lines would be
        // counted twice.
        seen.clear();
        std::ifstream in(m_out);
        std::string line;
        while (std::getline(in, line))
            if (line.size() > 2 && line[0] == '[') seen.push_back(line.substr(1, line.size() - 2));
        if (seen.size() < count) Sleep(50);
    }
    return seen;
}

void RecorderAsBrowser::Set(const std::string& command) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kHttpOpen, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes its terminating null, hence the one added.
    RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
    RegCloseKey(key);
}
