// A book window with the page parts, binder edges and edge tab strips the page layout
// makes, section rows of a fresh book standing for the spread's sections, a section that
// answers the edge tab request from what the test sets, and a recorder of turns.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_data.h"
#include "book/edge_tabs.h"
#include "book_handlers.h"
#include "rovuvo.h"
#include "section_instance.h"
#include "temp_dir.h"
#include "test_book_window.h"
#include "tsutil.h"

struct TesTurn {
    int mode;
    SectionInstance* target;
    int page;
    int side;
    bool operator==(const TesTurn&) const = default;
};

// What the section on a side answers to 5461.
struct TesTabAnswer {
    int kind = 0;
    TesDateTime first{};
    TesDateTime last{};
    TesDateTime base{};
    bool setsRange = false;
    std::vector<std::string> own; // kind 4: the section's own tabs
};

class TesEdgeTabBook {
public:
    // Page parts of each side: strip, page area, header (bottom 60) and footer (top 160).
    TesEdgeTabBook();
    ~TesEdgeTabBook();
    TesEdgeTabBook(const TesEdgeTabBook&) = delete;
    TesEdgeTabBook& operator=(const TesEdgeTabBook&) = delete;

    HWND Hwnd() const { return m_window.Hwnd(); }
    AppData* Data() const { return m_window.Data(); }
    PumpObject* Strip(int side) const { return side ? Data()->RightTabSet : Data()->LeftTabSet; }
    RECT Rect(UINT id) const;
    std::vector<PumpObject*> Tabs(int side) const;
    std::vector<RECT> TabRects(int side) const;

    // An instance of the book in book order, with a row of the given colour and flags.
    SectionInstance* Add(DWORD type, COLORREF colour, DWORD flags = 0, const char* name = "Section");
    // A divider leaf and the section it stands before.
    SectionInstance* AddSection(COLORREF colour, SectionInstance** section, DWORD flags = 0);
    // The book's "__BOOK" row with its tab settings (fields 5 to 8).
    void SetTabSettings(BOOL sizeToName, BOOL overlap, WORD overlapPercent, WORD tabWidth);
    void Show(SectionInstance* left, int leftPage, SectionInstance* right, int rightPage, int mode = 0);

    // The section's answer to 5461; requests seen.
    TesTabAnswer answer;
    std::vector<EdgeTabRequest> requests;
    // 5444 and 5462 seen, and the answer 5456 gives.
    std::vector<EdgeTabGoToDate> dates;
    std::vector<EdgeTabNode*> clicked;
    EdgeTabTurnTarget turnTarget{};
    std::vector<TesTurn> turns;
    int turnAnswer = 1;

    // The edge objects 0x80000230 / 0x80000280.
    PumpObject* LeftEdge() const { return m_leftEdge; }
    PumpObject* RightEdge() const { return m_rightEdge; }

private:
    static int OnTabRequest(PumpMsg* msg, uintptr_t* data);
    static int OnGoToDate(PumpMsg* msg, uintptr_t* data);
    static int OnTabClicked(PumpMsg* msg, uintptr_t* data);
    static int OnTurnTarget(PumpMsg* msg, uintptr_t* data);
    static int RecordTurn(HWND window, int mode, SectionInstance* target, int page, int side);
    PumpObject* Make(PumpObject* parent, UINT type, UINT id, RECT rect, DWORD flags, PumpPaintProc paint = nullptr);

    TesTempDir m_dir;
    TesBookWindow m_window;
    BackFile m_file = 0;
    BackTable m_sections = 0;
    BackTable m_book = 0;
    std::vector<BackRecord> m_rows;
    std::vector<std::unique_ptr<SectionInstance>> m_instances;
    std::vector<std::unique_ptr<SectionLeafData>> m_leaves;
    PumpObject* m_leftEdge = nullptr;
    PumpObject* m_rightEdge = nullptr;
    BookTurnProc m_oldTurn = nullptr;
};

TesDateTime TesDate(int year, int month = 1, int day = 1);
// The labels of a list of nodes.
std::vector<std::string> TesTexts(const EdgeTabNode* list);
// Holds Shift and Ctrl as the test says, for the thread's key state.
class TesKeys {
public:
    TesKeys(bool shift, bool control);
    ~TesKeys();

private:
    BYTE m_saved[256];
};
