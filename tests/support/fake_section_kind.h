// A section kind for tests: registered on a real framework window, it answers the
// messages section kinds answer from a table the test sets, logs every call, and can
// write its default rows for a new book and for an added section. For the book window
// it counts pages (5436) from a table, builds a marked object into the page body it is
// given (5432, 5434), answers the header, footer, keep-page and turn questions, and answers
// the edge tab request (5461) with the kind, date range and own tabs the test sets.
// It also answers the in-place editor's 5467, 5468 and 5474 (optionally writing the
// entry it is asked to store), and builds templated entry blocks on real records.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "book/edge_tabs.h"
#include "section_class.h"
#include "section_instance.h"
#include "pump.h"

struct TesFakeCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD instanceType;         // the instance's kind when the message names one, else 0
};

class TesFakeSectionKind {
public:
    // Registers as the kind `type`. With startsLeaves the kind also starts tab rows as
    // heads (page count 2, head mark, a SectionLeafData freed on 5455) and divider pages.
    // Starting an instance of its own kind or a divider page names it in the leaf data of
    // the head before it, unless one is named already. An instance is started only while
    // 5333 answers PUMP_HANDLED for it (the default for its own instances).
    TesFakeSectionKind(HWND window, DWORD type, const char* name = "Fake", bool startsLeaves = true);
    ~TesFakeSectionKind();
    TesFakeSectionKind(const TesFakeSectionKind&) = delete;
    TesFakeSectionKind& operator=(const TesFakeSectionKind&) = delete;

    // What a message answers (PUMP_FAIL / PUMP_CONTINUE / PUMP_HANDLED), for every
    // instance or only for instances of one kind.
    void SetAnswer(UINT message, int answer) { m_answers[message] = answer; }
    void SetAnswerFor(UINT message, DWORD instanceType, int answer) { m_kindAnswers[{message, instanceType}] = answer; }
    // The result a message leaves in the event (5448-5451: -1 for no header or footer;
    // 5523, 5524: nonzero keeps the page on a rebuild).
    void SetResult(UINT message, LRESULT result) { m_results[message] = result; }
    // The page count 5436 answers: for one instance, or for every instance of one kind.
    // Instances with neither keep the hint, the event unanswered.
    void SetPageCount(SectionInstance* instance, int count) { m_instanceCounts[instance] = count; }
    void SetPageCountFor(DWORD instanceType, int count) { m_typeCounts[instanceType] = count; }
    void ForgetPageCount(SectionInstance* instance) { m_instanceCounts.erase(instance); }
    // Build requests (5432/5434) seen: the section, its page, single page, the body.
    struct BuildSeen {
        UINT message;
        SectionInstance* section;
        int page;
        BOOL singlePage;
        PumpObject* body;
    };
    const std::vector<BuildSeen>& Builds() const { return m_builds; }
    // The request words the kind sets on 5432/5434: can fold, keep page mode, no fold commands.
    void SetBuildWords(BOOL canFold, BOOL keepPageMode, BOOL noFoldCommands) {
        m_canFold = canFold;
        m_keepPageMode = keepPageMode;
        m_noFoldCommands = noFoldCommands;
    }
    // What 5461 answers for a section: the tab kind, the date range when setsRange (else
    // the book's own dates stay), and for kind 4 one tab per own label, in order.
    struct EdgeTabs {
        int kind = EDGE_TABS_NONE;
        bool setsRange = false;
        TesDateTime first{};
        TesDateTime last{};
        TesDateTime base{};
        std::vector<std::string> own;
    };
    // For one instance, or for every instance of one kind. Instances with neither leave
    // the request unanswered.
    void SetEdgeTabs(SectionInstance* instance, EdgeTabs tabs) { m_instanceTabs[instance] = std::move(tabs); }
    void SetEdgeTabsFor(DWORD instanceType, EdgeTabs tabs) { m_typeTabs[instanceType] = std::move(tabs); }
    // Edge tab requests seen, as they came (the tab list as the book sent it).
    const std::vector<EdgeTabRequest>& TabRequests() const { return m_tabRequests; }
    // The id of the object the kind builds into a page body; its entry word is the section.
    static constexpr UINT kBodyObjectId = 0x7e570001;

    // 5331 and 5343 write rows only while this is on (default on).
    void SetWritesRows(bool on) { m_writesRows = on; }

    // While on (default off), 5474 writes the entry of its commit request to the store.
    void SetWritesEntries(bool on) { m_writesEntries = on; }
    // A templated entry block of `rows` over a real record, built into parent at rect:
    // type 13, focusable and selectable, the record borrowed. None when building failed.
    static PumpObject* BuildEntryBlock(HWND window, PumpObject* parent, const struct ElementTemplate* rows,
                                       BackRecord entry, const RECT& rect);
    // Page builds (5432/5434) of instances of the kind's own type put one entry block per record
    // into the body, each `height` pixels high, instead of the marked object.
    void SetEntryBlocks(const struct ElementTemplate* rows, std::vector<BackRecord> entries, int height) {
        m_entryRows = rows;
        m_entries = std::move(entries);
        m_entryHeight = height;
    }
    // Show-through lists (5470): the sections' heads the kind adds to the list, in order, and
    // whether it then enables the options button; the target kinds it was asked for. The
    // alarm veto (5526) answers through SetResult.
    void SetShowThruSources(std::vector<SectionInstance*> heads, bool enablesOptions = false) {
        m_showThruSources = std::move(heads);
        m_enablesShowThruOptions = enablesOptions;
    }
    const std::vector<DWORD>& ShowThruTargets() const { return m_showThruTargets; }
    // The target kinds the show-through options (5472) were asked for.
    const std::vector<DWORD>& ShowThruOptionTargets() const { return m_showThruOptionTargets; }

    const std::vector<TesFakeCall>& Calls() const { return m_calls; }
    size_t Count(UINT message) const;
    size_t CountFor(UINT message, DWORD instanceType) const;
    void ClearCalls() { m_calls.clear(); }
    SectionClass* Class() { return &m_class; }
    DWORD Type() const { return m_type; }

    // Writes one section as a kind does: a tab row (0xfefffffc, display name, associated
    // kind, Heuristics 130) and a section row of `type` naming `tableName`, which it
    // creates; both at `sequence`. False when the table exists or a store call failed.
    static bool WriteSection(BackFile file, BackTable sections, DWORD type, const char* name, const char* tableName,
                             int sequence, DWORD sectionFlags = 0);

private:
    static int OnMessage(PumpMsg* msg, uintptr_t* data);
    int Handle(PumpMsg* msg);
    int BuildPage(PumpMsg* msg, SectionInstance* instance);
    int AnswerTabs(PumpMsg* msg, SectionInstance* instance);
    int AnswerFor(UINT message, DWORD instanceType, int fallback) const;
    void StartInstance(HWND window, SectionInstance* instance);

    HWND m_window;
    DWORD m_type;
    const char* m_name;
    bool m_startsLeaves;
    bool m_writesRows = true;
    bool m_writesEntries = false;
    const struct ElementTemplate* m_entryRows = nullptr;
    std::vector<BackRecord> m_entries;
    int m_entryHeight = 0;
    SectionClass m_class{};
    std::map<UINT, int> m_answers;
    std::map<std::pair<UINT, DWORD>, int> m_kindAnswers;
    std::map<UINT, LRESULT> m_results;
    std::map<SectionInstance*, int> m_instanceCounts;
    std::map<DWORD, int> m_typeCounts;
    std::vector<BuildSeen> m_builds;
    std::map<SectionInstance*, EdgeTabs> m_instanceTabs;
    std::map<DWORD, EdgeTabs> m_typeTabs;
    std::vector<EdgeTabRequest> m_tabRequests;
    BOOL m_canFold = FALSE;
    BOOL m_keepPageMode = FALSE;
    BOOL m_noFoldCommands = FALSE;
    std::vector<SectionInstance*> m_showThruSources;
    bool m_enablesShowThruOptions = false;
    std::vector<DWORD> m_showThruTargets;
    std::vector<DWORD> m_showThruOptionTargets;
    std::vector<TesFakeCall> m_calls;
    std::vector<std::pair<UINT, PumpHandler*>> m_nodes;
};

// Writes one row of a book's section list (associated 0: that field left out); false on failure.
bool TesWriteSectionsRow(BackTable sections, DWORD type, const char* name, int sequence, DWORD flags,
                         DWORD associated);
// Completes a named book open for writing: the settings records it lacks and the front and
// back cover rows of its section list. The section list is left open for more rows; the
// caller closes it. Failures are reported as test failures; answers the list or 0.
BackTable TesAddSettingsAndCovers(HWND window, BackFile file);
