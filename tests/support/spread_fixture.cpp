// The spread tests' book.
#include "spread_fixture.h"

#include "book_handlers.h"

// Writes a whole book's rows, loads them into instances once, and keeps a list of names parallel
// to the instance list. Two sections A and B give six instances: front, leaf:A, A, leaf:B, B,
// back; the index accessors and Name rely on that order. LayOut then drives the size and layout
// handlers, and Spread reports the left and right pages found in the window's data.
TesSpreadBook::TesSpreadBook(const std::vector<TesSpreadSection>& sections, DWORD kind) {
    HWND window = m_book.Hwnd();
    m_kind = std::make_unique<TesFakeSectionKind>(window, kind, "Fake", true);
    m_book.AddRow(SECTION_TYPE_FRONT_COVER, "__FRONTCOVER__", 0);
    int sequence = 3;
    for (const TesSpreadSection& s : sections) {
        std::string table = std::string("T") + s.name;
        // The leaf and its pages share one sequence number: 3 for the first section, 5 for the
        // second. With flags 4 the leaf row stores 134 and the pages row 4.
        m_book.AddRow(SECTION_TYPE_DIVIDER_LEAF, s.name, sequence, 130 | s.flags);
        m_book.AddTable(table.c_str(), kind);
        m_book.AddRow(kind, table.c_str(), sequence, s.flags);
        sequence += 2;
    }
    m_book.AddRow(SECTION_TYPE_BACK_COVER, "__BACKCOVER__", SECTIONS_LAST_SEQUENCE);
    EXPECT_TRUE(SectLoadSections(window, m_book.Sections(), FALSE)) << UtilGetErrorCode();
    m_list = m_book.Instances();
    EXPECT_EQ(m_list.size(), 2 + 2 * sections.size());
    // Everything below finds instances by position, so a list of another length must not get that
    // far.
    if (m_list.size() != 2 + 2 * sections.size()) return;
    AppData* data = Data();
    data->FrontCover = Front();
    data->BackCover = Back();
    m_kind->SetPageCount(Front(), 2);
    m_kind->SetPageCount(Back(), 2);
    m_names.push_back("front");
    for (size_t n = 0; n < sections.size(); ++n) {
        m_kind->SetPageCount(Leaf(n), 2);
        m_kind->SetPageCount(Pages(n), sections[n].pages);
        m_names.push_back(std::string("leaf:") + sections[n].name);
        m_names.push_back(sections[n].name);
    }
    m_names.push_back("back");
    // Counts are asked for as the spread needs them.
    for (SectionInstance* i : m_list) i->pageCount = -1;
}

TesSpreadBook::~TesSpreadBook() {
    // The turn history is cleared in the body, while the window and its data still exist; the
    // members are destroyed afterwards.
    if (Data()) BookClearTurnHistory(Hwnd(), nullptr);
}

std::string TesSpreadBook::Name(const SectionInstance* instance) const {
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i] == instance) return m_names[i];
    // "?" marks an instance that is not in the loaded list, "none" a null pointer.
    return instance ? "?" : "none";
}

std::string TesSpreadBook::Spread() const {
    AppData* d = Data();
    return Name(d->LeftSection) + " " + std::to_string(d->LeftPage) + " | " + Name(d->RightSection) + " " +
           std::to_string(d->RightPage);
}

int TesSpreadBook::OnSize(PumpMsg* msg, uintptr_t*) {
    // What the window's size handling does: the root follows the client area, then 13725.
    PumpWindowLink* link = PumpFindWindow(msg->window);
    RECT client = {0, 0, (LONG)(short)LOWORD(msg->lParam), (LONG)(short)HIWORD(msg->lParam)};
    if (!msg->lParam) GetClientRect(msg->window, &client);
    if (link && link->record && link->record->root) link->record->root->block.rect = client;
    // Raised after the root has its new rectangle, so layout handlers work with the new size.
    PumpRaiseEventEvent(msg->window, PUMP_MSG_LAYOUT, msg->wParam, msg->lParam, nullptr, nullptr);
    return PUMP_CONTINUE;
}

void TesSpreadBook::LayOut(int width, int height) {
    HWND window = Hwnd();
    AppData* data = Data();
    // The handlers are appended once per window; a second LayOut would otherwise make each size
    // message run them twice.
    if (!m_sized) {
        m_sized = true;
        PumpAddEventEvent(window, WM_SIZE, PUMP_APPEND, nullptr, OnSize, nullptr);
        PumpAddEventEvent(window, PUMP_MSG_LAYOUT, PUMP_APPEND, nullptr, BookOnRelayout, nullptr);
    }
    // Both switches are set before the send, because SendMessageA runs the handlers before it
    // returns.
    data->LayoutEnabled = TRUE;
    data->DateTrackerAllowed = TRUE;
    // The size travels only in the message and the window itself is not resized; 0 x 0 makes
    // OnSize use the real client area.
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

void TesSpreadBook::Close() {
    AppData* data = Data();
    // Only the data changes here, with no turn or layout run. Spread then reads "none 0 | front
    // 0".
    data->LeftSection = nullptr;
    data->LeftPage = 0;
    data->RightSection = Front();
    data->RightPage = 0;
}
