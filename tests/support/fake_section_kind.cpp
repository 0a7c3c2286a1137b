// The scriptable section kind of the book file and book window tests.
#include "fake_section_kind.h"

#include <string.h>

#include <gtest/gtest.h>

#include "book_handlers.h"
#include "bookfile.h"
#include "entry/entry_handlers.h"
#include "render/elements.h"
#include "bookfile/settings_hooks.h"
#include "bookfile/show_thru.h"
#include "section_list.h"
#include "tsutil.h"

namespace {

// Lets a test play a section kind: the constructor appends one handler for each message in this
// table to a window, and the destructor takes them off again. OnMessage finds its object through
// the first caller word and passes the message to Handle, which logs it, works out which instance
// it names and replies from the maps the test filled through the setters. Page builds and edge tab
// requests go on to their own methods. The remaining functions write section rows and settings
// into a real book, so the window code has something to load.
const UINT kAnswered[] = {
    PUMP_MSG_SECTIONS_START, PUMP_MSG_INSTANCE_START, PUMP_MSG_SECTION_GONE, PUMP_MSG_ENTRY_TEXT,
    PUMP_MSG_STORE_ENTRY,    PUMP_MSG_OPEN_ENTRY,     PUMP_MSG_DELETE_ENTRY, PUMP_MSG_SHOW_ENTRY,
    PUMP_MSG_TURN_TARGET,    5466,                    5491,                  5493,
    PUMP_MSG_NEW_FILE,       PUMP_MSG_ADD_SECTION,    PUMP_MSG_PAGE_COUNT,   PUMP_MSG_PREPARE_CHANGE,
    PUMP_MSG_BUILD_LEFT_PAGE, PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_MSG_BUILD_LEFT_HEADER, PUMP_MSG_BUILD_RIGHT_HEADER,
    PUMP_MSG_BUILD_LEFT_FOOTER, PUMP_MSG_BUILD_RIGHT_FOOTER, PUMP_MSG_EDGE_TABS, PUMP_MSG_KEEP_LEFT_PAGE,
    PUMP_MSG_KEEP_RIGHT_PAGE, PUMP_MSG_EDIT_BEGIN, PUMP_MSG_EDIT_END, PUMP_MSG_UNDO_BARRIER,
    PUMP_MSG_LIST_SHOW_THRU, PUMP_MSG_SHOW_THRU_OPTIONS, PUMP_MSG_ALARM_VETO,
};

// The instance a message names: lparam itself, or the first word of its request.
SectionInstance* InstanceOf(UINT message, LPARAM lParam) {
    // Tested first because the second group below reads through lparam. Messages that reach the
    // default, such as PUMP_MSG_STORE_ENTRY, are logged with kind 0 even when lparam is set.
    if (!lParam) return nullptr;
    switch (message) {
    case PUMP_MSG_SECTIONS_START:
    case PUMP_MSG_INSTANCE_START:
    case PUMP_MSG_SECTION_GONE:
    case PUMP_MSG_PAGE_COUNT:
    case PUMP_MSG_PREPARE_CHANGE: return (SectionInstance*)lParam;
    case PUMP_MSG_BUILD_LEFT_PAGE:
    case PUMP_MSG_BUILD_RIGHT_PAGE:
    case PUMP_MSG_BUILD_LEFT_HEADER:
    case PUMP_MSG_BUILD_RIGHT_HEADER:
    case PUMP_MSG_BUILD_LEFT_FOOTER:
    case PUMP_MSG_BUILD_RIGHT_FOOTER:
    case PUMP_MSG_KEEP_LEFT_PAGE:
    case PUMP_MSG_KEEP_RIGHT_PAGE:
    case PUMP_MSG_OPEN_ENTRY:
    case PUMP_MSG_DELETE_ENTRY:
    case PUMP_MSG_SHOW_ENTRY:
    case PUMP_MSG_TURN_TARGET:
    // Holds only while the instance pointer is the first member of each of these request structs;
    // a field put before it would be read as an instance.
    case PUMP_MSG_EDGE_TABS: return *(SectionInstance**)lParam;
    default: return nullptr;
    }
}

} // namespace

bool TesWriteSectionsRow(BackTable sections, DWORD type, const char* name, int sequence, DWORD flags, DWORD associated) {
    BackRecord row = BackRecCreate(sections);
    // Both 0 and -1 count as failure here, and neither is a record to close.
    if (row == 0 || row == -1) return false;
    int typeValue = (int)type, flagValue = (int)flags, associatedValue = (int)associated;
    // The chain stops at the first field that fails, so a partly filled row is never written. The
    // associated kind is set only when it is not zero.
    bool ok = BackFieldSet(row, SECTIONS_FIELD_TABLE_NAME, name, -1) &&
              BackFieldSet(row, SECTIONS_FIELD_TYPE, &typeValue, 1) &&
              BackFieldSet(row, SECTIONS_FIELD_SEQUENCE, &sequence, 1) &&
              BackFieldSet(row, SECTIONS_FIELD_FLAGS, &flagValue, 1) &&
              (!associated || BackFieldSet(row, SECTIONS_FIELD_ASSOCIATED_TYPE, &associatedValue, 1)) &&
              BackRecWrite(row, 1);
    // Reached whether or not the write succeeded, so the record is closed on both paths.
    BackRecClose(row, 0);
    return ok;
}

// Only the name's pointer is kept, here and in m_class, so the string must outlive this object; a
// literal does.
TesFakeSectionKind::TesFakeSectionKind(HWND window, DWORD type, const char* name, bool startsLeaves)
    : m_window(window), m_type(type), m_name(name), m_startsLeaves(startsLeaves) {
    m_class.tag = SECTION_CLASS_TAG;
    m_class.type = type;
    m_class.name = (char*)name;
    // The first word carries this object to OnMessage and the rest are zero. That address is also
    // why the class cannot be copied.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)this};
    for (UINT message : kAnswered)
        m_nodes.push_back({message, PumpAddEventEvent(window, message, PUMP_APPEND, words, OnMessage, nullptr)});
}

TesFakeSectionKind::~TesFakeSectionKind() {
    // When the test has destroyed the window first, the stored nodes are left alone.
    if (!IsWindow(m_window)) return;
    for (auto& [message, node] : m_nodes)
        if (node) PumpRemoveEventEvent(m_window, message, node);
}

size_t TesFakeSectionKind::Count(UINT message) const {
    size_t n = 0;
    for (const TesFakeCall& c : m_calls) n += c.message == message;
    return n;
}

// Compares the kind noted when the call came in, so the instance may be gone by now. Kind 0 counts
// the calls that named no instance.
size_t TesFakeSectionKind::CountFor(UINT message, DWORD instanceType) const {
    size_t n = 0;
    for (const TesFakeCall& c : m_calls) n += c.message == message && c.instanceType == instanceType;
    return n;
}

// The answer for the exact kind wins, then the one for the message, then the caller's fallback.
// With SetAnswer(m, PUMP_HANDLED) and SetAnswerFor(m, T, PUMP_FAIL), kind T gets PUMP_FAIL and the
// other kinds get PUMP_HANDLED.
int TesFakeSectionKind::AnswerFor(UINT message, DWORD instanceType, int fallback) const {
    auto k = m_kindAnswers.find({message, instanceType});
    if (k != m_kindAnswers.end()) return k->second;
    auto a = m_answers.find(message);
    return a != m_answers.end() ? a->second : fallback;
}

int TesFakeSectionKind::OnMessage(PumpMsg* msg, uintptr_t* data) {
    auto* self = (TesFakeSectionKind*)data[0];
    // A CTesException raised while handling becomes PUMP_FAIL, so it does not unwind through the
    // message pump. Exceptions of other types pass on.
    try {
        return self->Handle(msg);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

void TesFakeSectionKind::StartInstance(HWND, SectionInstance* instance) {
    if (m_startsLeaves && instance->type == SECTION_TYPE_DIVIDER_LEAF) {
        instance->pageCount = 2;
        instance->leafWord = TRUE;
        // Zeroed memory matters: a null section is how the search below recognises a head nobody
        // has claimed. It comes from calloc because PUMP_MSG_SECTION_GONE gives it back with free.
        if (!instance->ownerData) instance->ownerData = calloc(1, sizeof(SectionLeafData));
        return;
    }
    // The instance points into this object, so the fake must outlive its use of the class.
    instance->sectionClass = &m_class;
    // Looks back for the nearest head and stops there, claimed or not. With head A followed by
    // sections B and C, B claims A; C passes B, finds A taken and changes nothing, and heads
    // before A are not tried.
    for (SectionInstance* walk = instance->prev; walk; walk = walk->prev) {
        if (!walk->leafWord) continue;
        auto* leaf = (SectionLeafData*)walk->ownerData;
        if (leaf && !leaf->section) {
            leaf->section = instance;
            leaf->sectionClass = &m_class;
        }
        break;
    }
}

int TesFakeSectionKind::Handle(PumpMsg* msg) {
    UINT message = msg->message;
    SectionInstance* instance = InstanceOf(message, msg->lParam);
    DWORD kind = instance ? instance->type : 0;
    // Logged before anything is answered, so calls that end in PUMP_FAIL are counted too.
    m_calls.push_back({message, msg->wParam, msg->lParam, kind});
    // Without startsLeaves only the kind's own type is its business; with it, divider leaves and
    // divider pages are as well.
    bool mine = instance && (kind == m_type || (m_startsLeaves && (kind == SECTION_TYPE_DIVIDER_LEAF ||
                                                                   kind == SECTION_TYPE_DIVIDER_PAGE)));

    auto result = m_results.find(message);
    // Set ahead of the switch, so a scripted result reaches the event whatever the answer turns
    // out to be.
    if (result != m_results.end()) msg->result = result->second;

    switch (message) {
    case PUMP_MSG_PAGE_COUNT: {
        auto byInstance = instance ? m_instanceCounts.find(instance) : m_instanceCounts.end();
        auto byType = m_typeCounts.find(kind);
        // A count for the instance beats one for its kind. The null check in the second branch is
        // needed because byType is looked up with kind 0 when no instance is named.
        if (byInstance != m_instanceCounts.end()) instance->pageCount = byInstance->second;
        else if (instance && byType != m_typeCounts.end()) instance->pageCount = byType->second;
        return AnswerFor(message, kind, PUMP_CONTINUE);
    }
    case PUMP_MSG_BUILD_LEFT_PAGE:
    case PUMP_MSG_BUILD_RIGHT_PAGE: return BuildPage(msg, instance);
    case PUMP_MSG_EDGE_TABS: return AnswerTabs(msg, instance);
    case PUMP_MSG_SECTIONS_START: {
        int answer = AnswerFor(message, kind, mine ? PUMP_HANDLED : PUMP_CONTINUE);
        if (mine && answer == PUMP_HANDLED) StartInstance(msg->window, instance);
        return answer;
    }
    case PUMP_MSG_SECTION_GONE: {
        int answer = AnswerFor(message, kind, PUMP_CONTINUE);
        // Frees the leaf data whatever the answer is. The head mark limits this to data of the
        // leaf type, and clearing the pointer makes a repeated message harmless.
        if (mine && m_startsLeaves && instance->leafWord && instance->ownerData) {
            free(instance->ownerData);
            instance->ownerData = nullptr;
        }
        return answer;
    }
    case PUMP_MSG_NEW_FILE: {
        auto* record = (FileNewFileRecord*)msg->lParam;
        // A new file names no instance, so only an answer set for the message as a whole, or for
        // kind 0, applies.
        int answer = AnswerFor(message, 0, PUMP_CONTINUE);
        if (answer == PUMP_FAIL || !m_writesRows || !record) return answer;
        if (!WriteSection(record->file, record->sectionsTable, m_type, m_name, m_name, record->sequence))
            return PUMP_FAIL;
        // Both rows share one sequence, and the record then moves on by two: from 10, the tab and
        // section rows are written at 10 and the next writer starts at 12. After a failure the
        // number stays as it was.
        record->sequence += 2;
        return answer;
    }
    case PUMP_MSG_ADD_SECTION: {
        auto* request = (SectCreateRequest*)msg->lParam;
        // A request for another kind is passed on by default and writes nothing here.
        if (!request || request->type != m_type) return AnswerFor(message, 0, PUMP_CONTINUE);
        int answer = AnswerFor(message, m_type, PUMP_HANDLED);
        if (answer == PUMP_FAIL || !m_writesRows) return answer;
        // The display name and table name come from the request, while a new file uses m_name for
        // both.
        if (!WriteSection(request->file, request->sectionsTable, m_type, request->name, request->tableName,
                          request->sequence))
            return PUMP_FAIL;
        request->sequence += 2;
        return answer;
    }
    case PUMP_MSG_STORE_ENTRY: {
        int answer = AnswerFor(message, 0, PUMP_CONTINUE);
        auto* request = (EntryCommitRequest*)msg->lParam;
        if (answer == PUMP_FAIL || !m_writesEntries || !request || !request->entry) return answer;
        // A failed write overrides the scripted answer with PUMP_FAIL.
        return BackRecWrite(request->entry, 1) ? answer : PUMP_FAIL;
    }
    case PUMP_MSG_LIST_SHOW_THRU: {
        auto* request = (ShowThruListRequest*)msg->lParam;
        if (!request) return PUMP_CONTINUE;
        m_showThruTargets.push_back(request->targetKind);
        for (SectionInstance* head : m_showThruSources) {
            // The list box returns the new item's index, or a negative value on failure. That
            // index is used for the item data because a sorted list need not add at the end.
            LRESULT at = SendMessageA(request->list, LB_ADDSTRING, 0, (LPARAM)"");
            if (at < 0) return PUMP_FAIL;
            SendMessageA(request->list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)head);
        }
        if (m_enablesShowThruOptions && !m_showThruSources.empty()) EnableWindow(request->optionsButton, TRUE);
        return AnswerFor(message, 0, PUMP_CONTINUE);
    }
    case PUMP_MSG_SHOW_THRU_OPTIONS: {
        auto* request = (ShowThruOptionsRequest*)msg->lParam;
        if (request) m_showThruOptionTargets.push_back(request->targetKind);
        return AnswerFor(message, 0, PUMP_CONTINUE);
    }
    // Header, footer, keep-page, turn and the other remaining messages need no work beyond the
    // result set above and the scripted answer.
    default: return AnswerFor(message, kind, PUMP_CONTINUE);
    }
}

PumpObject* TesFakeSectionKind::BuildEntryBlock(HWND window, PumpObject* parent, const ElementTemplate* rows,
                                                BackRecord entry, const RECT& rect) {
    struct PumpObjectAttributes a = {};
    a.type = ELEM_TYPE_BLOCK;
    a.rect = rect;
    a.entry = (uintptr_t)entry;
    a.flags = PUMP_ATTR_FOCUSABLE | PUMP_ATTR_SELECTABLE | ELEM_ATTR_BORROWED_ROW;
    // RenderBuildChildren is handed only the block, so the row templates travel in the block's own
    // attributes.
    a.kindWord = (uintptr_t)rows;
    PumpObject* block = PumpAppendChildObject(window, parent, &a, nullptr, nullptr);
    if (!block) return nullptr;
    if (!RenderBuildChildren(window, block)) {
        // Takes the block out again when its children fail, so the parent does not keep a
        // half-built one.
        PumpRemoveObject(window, block);
        return nullptr;
    }
    return block;
}

int TesFakeSectionKind::BuildPage(PumpMsg* msg, SectionInstance* instance) {
    auto* request = (PageBuildRequest*)msg->lParam;
    DWORD kind = instance ? instance->type : 0;
    int answer = AnswerFor(msg->message, kind, PUMP_CONTINUE);
    // Wider than the test in Handle: an instance given its own page count is built too, whatever
    // its kind. A count set for a whole kind does not have this effect.
    bool mine = instance && (kind == m_type || m_instanceCounts.count(instance) ||
                             (m_startsLeaves && (instance->leafWord || kind == SECTION_TYPE_DIVIDER_PAGE)));
    if (!request || !mine || answer == PUMP_FAIL) return answer;
    // Requests for other instances, and those answered PUMP_FAIL, have returned already and do not
    // show up in Builds().
    m_builds.push_back({msg->message, request->section, request->page, request->singlePage, request->body});
    request->canFold = m_canFold;
    request->keepPageMode = m_keepPageMode;
    request->noFoldCommands = m_noFoldCommands;
    // Entry blocks are for the kind's own type only. Other instances, or a fake without row
    // templates, get the marked object.
    if (request->body && request->section && m_entryRows && kind == m_type) {
        // A copy, so moving its top down for each block leaves the body's own rectangle alone.
        // With top 10 and height 20, the blocks span 10 to 30, then 30 to 50.
        RECT r = PumpObjectAttributes(request->body)->rect;
        for (BackRecord entry : m_entries) {
            RECT place = { r.left, r.top, r.right, r.top + m_entryHeight };
            if (!BuildEntryBlock(msg->window, request->body, m_entryRows, entry, place)) return PUMP_FAIL;
            r.top += m_entryHeight;
        }
    } else if (request->body && request->section) {
        struct PumpObjectAttributes tpl = {};
        tpl.id = kBodyObjectId;
        tpl.entry = (uintptr_t)request->section;
        tpl.rect = PumpObjectAttributes(request->body)->rect;
        if (!PumpAppendChildObject(msg->window, request->body, &tpl, nullptr, nullptr)) return PUMP_FAIL;
    }
    return answer;
}

int TesFakeSectionKind::AnswerTabs(PumpMsg* msg, SectionInstance* instance) {
    auto* request = (EdgeTabRequest*)msg->lParam;
    DWORD kind = instance ? instance->type : 0;
    auto byInstance = instance ? m_instanceTabs.find(instance) : m_instanceTabs.end();
    auto byType = instance ? m_typeTabs.find(kind) : m_typeTabs.end();
    // Tabs set for the instance beat those set for its kind; null means neither was set, and the
    // default answer below then becomes PUMP_CONTINUE.
    const EdgeTabs* tabs = byInstance != m_instanceTabs.end() ? &byInstance->second
                           : byType != m_typeTabs.end()       ? &byType->second
                                                              : nullptr;
    int answer = AnswerFor(msg->message, kind, tabs ? PUMP_HANDLED : PUMP_CONTINUE);
    if (!request) return answer;
    // Copied before the fields below change. The copy is shallow: its tabs pointer still leads to
    // the book's own nodes.
    m_tabRequests.push_back(*request);
    if (!tabs || answer == PUMP_FAIL) return answer;
    request->kind = tabs->kind;
    if (tabs->setsRange) {
        request->firstDate = tabs->first;
        request->lastDate = tabs->last;
        request->baseDate = tabs->base;
    }
    // Finds the tail so that own labels follow the tabs already there: a list holding X with
    // labels A and B becomes X, A, B.
    EdgeTabNode* last = request->tabs;
    while (last && last->next) last = last->next;
    for (const std::string& label : tabs->own) {
        // Allocated as the book frees a tab's node.
        auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
        if (!node) return PUMP_FAIL;
        // LPTR zeroes the memory, so the extra byte is already the terminator: "Jan" takes four
        // bytes and the copy below fills three.
        node->text = (char*)LocalAlloc(LPTR, label.size() + 1);
        if (!node->text) {
            // The node is not in the list yet, so it has to be freed here; nodes added in earlier
            // rounds stay with the request.
            LocalFree(node);
            return PUMP_FAIL;
        }
        memcpy(node->text, label.c_str(), label.size());
        node->font = 48;
        node->free = BookFreeEdgeTabNode;
        node->section = instance;
        PumpListInsertAfter(&request->tabs, node, last);
        last = node;
    }
    return answer;
}

bool TesFakeSectionKind::WriteSection(BackFile file, BackTable sections, DWORD type, const char* name,
                                      const char* tableName, int sequence, DWORD sectionFlags) {
    // Only 0 is taken to mean that the table is absent. An open table is closed again, and -1 is
    // refused as well, so nothing is created over either.
    BackTable existing = BackTableOpen(file, tableName);
    if (existing != 0) {
        if (existing != -1) BackTableClose(existing, 0);
        return false;
    }
    if (!BackTableCreate(file, tableName, type)) return false;
    BackTable table = BackTableOpen(file, tableName);
    if (table == 0 || table == -1) return false;
    static const BackFieldRow kFields[] = {{3, "Categories", BACK_KIND_TEXT, 60}};
    bool defined = BackDefineFields(table, kFields, 1) == 1;
    BackTableClose(table, 0);
    // The tab row goes first, carrying the display name and the section's kind as its associated
    // type; the section row carries the table name. The table is closed before either is written.
    return defined && TesWriteSectionsRow(sections, SECTION_TYPE_DIVIDER_LEAF, name, sequence, 130, type) &&
           TesWriteSectionsRow(sections, type, tableName, sequence, sectionFlags, 0);
}

BackTable TesAddSettingsAndCovers(HWND window, BackFile file) {
    // The position of each name is cast to FileSettingsRecord below, so the order must match that
    // enum.
    static const char* const kTables[FILE_SETTINGS_COUNT] = {"__BOOK",      "__REPEAT",     "__SHOWTHRU",
                                                             "__USERSETUP", "__REMINDER",   "__CATEGORIES",
                                                             "__COSTCODE",  "__FILTER",     "__LISTVIEW"};
    for (int r = 0; r < FILE_SETTINGS_COUNT; ++r) {
        BackTable there = BackTableOpen(file, kTables[r]);
        if (there > 0) {
            BackTableClose(there, 0);
            continue;
        }
        // An expectation rather than an early return, so one failed record does not keep the
        // others from being tried.
        EXPECT_TRUE(FileCreateSettingsRecord(window, file, (FileSettingsRecord)r)) << "settings record " << r;
    }
    BackTable list = BackTableOpen(file, "__SECTIONS");
    EXPECT_GT(list, 0);
    if (list <= 0) return 0;
    // The covers take the two ends of the sequence range and leave the values between them for the
    // rows a caller adds.
    EXPECT_TRUE(TesWriteSectionsRow(list, SECTION_TYPE_FRONT_COVER, "", 0, 0, 0));
    EXPECT_TRUE(TesWriteSectionsRow(list, SECTION_TYPE_BACK_COVER, "", SECTIONS_LAST_SEQUENCE, 0, 0));
    return list;
}
