// The zodiac and category lists: the group break rules start groups on a new, a left or a
// right page, an entry taller than a page stands alone, an empty section has two pages, a
// changed entry has its page and the one before laid out again, and on a real window every
// entry drawn lies inside the page the layout gave it, whatever the rule, the headings and
// the heights.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "ann_fixture.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "framework_window.h"
#include "render/elements.h"
#include "render/render_handlers.h"
#include "test_dates.h"

namespace {

// Entries made up for the layout: a group key and a height each.
struct FakeList {
    // The two vectors run in parallel, one element per entry, and must have the same length: the
    // entry count is taken from groups, and FakeHeight reads heights without a range check.
    std::vector<int> groups;
    std::vector<int> heights;
    LONG pageHeight = 100;
};

// Positions count from 1, so position 2 reads groups[1]. The key is reset before the range check,
// so a position outside the list leaves a key without a group instead of the one the caller had
// before.
bool FakeKey(void* context, long position, AnnGroupKey* out) {
    auto* list = (FakeList*)context;
    *out = AnnGroupKey();
    if (position < 1 || position > (long)list->groups.size()) return false;
    out->has = true;
    out->sign = list->groups[position - 1];
    return true;
}

int FakeHeight(void* context, long position, int) { return ((FakeList*)context)->heights[position - 1]; }

void FakeBounds(void* context, int, LONG* top, LONG* bottom) {
    *top = 0;
    *bottom = ((FakeList*)context)->pageHeight;
}

const int kHeading = 20;

// The result and the number of pages can differ, since the result is rounded up to an even count:
// three pages in the table give 4, and an empty list gives 2.
struct Laid {
    int result;
    std::vector<AnnListPair> pages;
};

// Lays the list out on whatever page table the state already holds, so a caller that wants a fresh
// layout frees the table first, and one that has cut it has the layout go on from the cut. The
// caller also frees the table afterwards; the pairs in the returned value are copies.
Laid LayOut(AnnSectionState* state, FakeList* list, int rule) {
    AnnListSource source{(long)list->groups.size(), ANN_VIEW_ZODIAC, rule, kHeading, FakeKey, FakeHeight, FakeBounds,
                         list};
    Laid laid;
    laid.result = AnnLayoutListPages(state, source, -1);
    for (int p = 0; p < state->listPageCount; ++p) {
        AnnListPair pair{};
        EXPECT_TRUE(AnnGetListPair(state, p, &pair));
        laid.pages.push_back(pair);
    }
    return laid;
}

// Where each page's entries end, as the layout counts: headings, gaps and heights.
LONG PageBottom(const FakeList& list, const AnnListPair& pair, int page, int rule) {
    AnnGroupKey previous;
    // Position pair.first is the last entry before this page, and its group decides whether the
    // first entry here opens a new one. On page 0 there is none, so previous stays empty.
    if (page > 0 && pair.first > 0) FakeKey((void*)&list, pair.first, &previous);
    LONG y = 0;
    for (int n = 0; n < pair.count; ++n) {
        AnnGroupKey key;
        FakeKey((void*)&list, pair.first + 1 + n, &key);
        const bool heading = AnnListShowsHeading(page, n, rule, AnnGroupKeysDiffer(ANN_VIEW_ZODIAC, previous, key));
        previous = key;
        y += (heading ? kHeading : 0) + AnnListEntryGap(n, heading) + list.heights[pair.first + n];
    }
    return y;
}

}  // namespace

// Seven heights of 10 and four headings of 20 make 150 of the 200 a page offers, and rule 0 shows
// that the gaps fit as well, since the seven entries share page 0. The page starts under the other
// rules therefore come from the groups and not from lack of room.
TEST(AnnLists, TheBreakRulesStartEachGroupOnANewALeftOrARightPage) {
    // Groups of 1, 3, 2 and 1 entries, short enough that no page fills.
    FakeList list{{0, 1, 1, 1, 4, 4, 7}, {10, 10, 10, 10, 10, 10, 10}, 200};
    const struct {
        int rule;
        std::vector<int> counts;  // entries per page
        int pages;
    } rows[] = {
        {2, {1, 3, 2, 1}, 4},
        // Each group on a left (odd) page: page 2 stays empty, and so does page 4.
        {4, {1, 3, 0, 2, 0, 1}, 6},
        // Each group on a right (even) page: the first fits on page 0, then pages 1 and 3 stay empty.
        {8, {1, 0, 3, 0, 2, 0, 1}, 8},
        // No rule: everything on page 0.
        {0, {7}, 2},
    };
    for (const auto& row : rows) {
        AnnSectionState state{};
        state.view = ANN_VIEW_ZODIAC;
        const Laid laid = LayOut(&state, &list, row.rule);
        std::vector<int> counts;
        for (const AnnListPair& p : laid.pages) counts.push_back(p.count);
        EXPECT_EQ(counts, row.counts) << "rule " << row.rule;
        EXPECT_EQ(laid.result, row.pages) << "rule " << row.rule;
        // An empty page still carries the index its successor starts from. Under rule 4 the counts
        // 1, 3, 0, 2, 0, 1 give the first values 0, 1, 4, 4, 6, 6.
        long next = 0;
        for (const AnnListPair& p : laid.pages) {
            EXPECT_EQ(p.first, next) << "pages follow on, rule " << row.rule;
            next += p.count;
        }
        AnnFreePageTable(&state);
    }
}

TEST(AnnLists, OverRulesHeadingsAndHeightsEveryPageHoldsWhatItWasGiven) {
    const std::vector<int> groupSets[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {0, 0, 0, 3, 3, 5, 5, 5, 5, 11},
    };
    const std::vector<int> heightSets[] = {
        {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
        {30, 5, 70, 12, 45, 8, 60, 25, 33, 18},
        {10, 150, 10, 10, 150, 10, 10, 10, 90, 10},  // taller than a page stands alone
    };
    for (int rule : {0, 2, 4, 8}) {
        for (const auto& groups : groupSets) {
            for (const auto& heights : heightSets) {
                FakeList list{groups, heights, 100};
                AnnSectionState state{};
                state.view = ANN_VIEW_ZODIAC;
                const Laid laid = LayOut(&state, &list, rule);
                ASSERT_GT(laid.result, 0);
                EXPECT_EQ(laid.result % 2, 0);
                long placed = 0;
                for (int p = 0; p < (int)laid.pages.size(); ++p) {
                    const AnnListPair& pair = laid.pages[p];
                    placed += pair.count;
                    // A page with a single entry is left out of the fit check: 150 is taller than
                    // the page by itself, and an entry of 90 under a heading of 20 needs 110.
                    if (pair.count > 1) {
                        EXPECT_LE(PageBottom(list, pair, p, rule), list.pageHeight)
                            << "rule " << rule << " page " << p;
                    }
                    // A group opens on the kind of page its rule asks for.
                    for (int n = 0; n < pair.count; ++n) {
                        // An index from 0 into groups. The list's first entry and one with the
                        // same group as its predecessor open nothing, so the rules below do not
                        // apply to them; a long group may run on to a page of either kind.
                        const long at = pair.first + n;
                        if (at == 0 || groups[at] == groups[at - 1]) continue;
                        if (rule == 2) {
                            EXPECT_EQ(n, 0) << "rule 2 page " << p;
                        } else if (rule == 4) {
                            EXPECT_TRUE(n == 0 && (p == 0 || p % 2 == 1)) << "rule 4 page " << p;
                        } else if (rule == 8) {
                            EXPECT_TRUE(n == 0 && p % 2 == 0) << "rule 8 page " << p;
                        }
                    }
                    for (int n = 0; n < pair.count; ++n) {
                        if (heights[pair.first + n] > list.pageHeight) {
                            EXPECT_EQ(pair.count, 1) << "alone";
                        }
                    }
                }
                EXPECT_EQ(placed, (long)groups.size());
                AnnFreePageTable(&state);
            }
        }
    }
}

TEST(AnnLists, AnEmptyListHasTwoPagesAndAChangedEntryHasItsPageAndTheOneBeforeLaidOutAgain) {
    FakeList empty{{}, {}, 100};
    AnnSectionState state{};
    state.view = ANN_VIEW_ZODIAC;
    EXPECT_EQ(LayOut(&state, &empty, 2).result, 2);
    AnnFreePageTable(&state);

    // Ten entries of one group: three under the heading on pages 0 and 1, four on page 2.
    FakeList list{std::vector<int>(10, 3), std::vector<int>(10, 20), 100};
    // A heading and four entries of 20 are already 100 before any gap, so three fit under a
    // heading; without one, four take 80 plus gaps.
    const Laid laid = LayOut(&state, &list, 2);
    ASSERT_EQ(laid.pages.size(), 3u);
    EXPECT_EQ(laid.result, 4);
    EXPECT_EQ(AnnListPageOfPosition(&state, 8), 2);
    // Marks pages with a count of -1, meaning they must be laid out again. The page before goes
    // too, because a changed entry at the top of a page could now fit at the end of the one
    // before.
    AnnCutListTable(&state, 8);
    AnnListPair pair{};
    ASSERT_TRUE(AnnGetListPair(&state, 2, &pair));
    EXPECT_EQ(pair.count, -1) << "the entry's page";
    ASSERT_TRUE(AnnGetListPair(&state, 1, &pair));
    EXPECT_EQ(pair.count, -1) << "the page before it";
    ASSERT_TRUE(AnnGetListPair(&state, 0, &pair));
    EXPECT_EQ(pair.count, 3) << "earlier pages stand";
    // A taller entry now moves the rest on.
    list.heights[7] = 60;
    // Index 7 is position 8. Page 2 starts at position 7, and 20 + 60 + 20 is 100 before gaps, so
    // position 9 moves to a new page and the counts end in 2, 2. The table is not freed, so page 0
    // is kept from the first layout.
    const Laid again = LayOut(&state, &list, 2);
    std::vector<int> counts;
    for (const AnnListPair& p : again.pages) counts.push_back(p.count);
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 2, 2}));
    AnnFreePageTable(&state);
}

namespace {

struct Drawn {
    UINT type;
    RECT rect;
    long position;
};

// The book's building of templated blocks, as the program registers it.
void RegisterBlockBuilding(HWND w) {
    // Registered on the window before the first page is built: these run when an object is created
    // or destroyed, so an object made earlier would not have been set up by them.
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup);
}

// Copies values out instead of keeping object pointers, so the list stays usable after the objects
// are removed. It holds the area's direct children, not theirs.
std::vector<Drawn> Children(PumpObject* area) {
    std::vector<Drawn> out;
    for (PumpObject* c = area->firstChild; c; c = c->next)
        out.push_back({c->attributes->type, c->attributes->rect, (long)c->attributes->kindWords[1]});
    return out;
}

// Reads the group of a stored entry as FakeKey does for a made-up one, through the index that
// belongs to the view. A position with no record, or a record without the field, gives a key with
// has false. The category is looked up by the index position, since that field is a list.
AnnGroupKey KeyAt(SectionInstance* section, int view, long position) {
    AnnGroupKey key;
    const int index = view == ANN_VIEW_ZODIAC ? ANN_F_SIGN : ANN_F_CATEGORIES;
    BackRecord r = BackRecOpenAt(section->sectionTable, index, position);
    if (r <= 0) return key;
    if (view == ANN_VIEW_ZODIAC) {
        if (const void* v = BackFieldGet(r, ANN_F_SIGN, nullptr)) {
            key.has = true;
            key.sign = *(const int16_t*)v;
        }
    } else if (const char* item = BackFieldGetItem(r, ANN_F_CATEGORIES, position)) {
        key.has = true;
        key.text = item;
    }
    BackRecClose(r, 0);
    return key;
}

// The headings a page shows by the layout's rule: a page's first entry's heading follows the
// group of the entry before the page.
int HeadingsOf(SectionInstance* section, int view, int rule, int page, const AnnListPair& pair) {
    AnnGroupKey previous;
    if (page > 0 && pair.first > 0) previous = KeyAt(section, view, pair.first);
    int headings = 0;
    for (int n = 0; n < pair.count; ++n) {
        const AnnGroupKey key = KeyAt(section, view, pair.first + 1 + n);
        if (AnnListShowsHeading(page, n, rule, AnnGroupKeysDiffer(view, previous, key))) ++headings;
        previous = key;
    }
    return headings;
}

const char* const kSubjects[] = {
    "Ada",
    "A birthday with a long text that takes several lines in the list, so the entry is tall and fills its "
    "page's room faster than the others do",
    "Grace",
    "An anniversary of a wedding long ago, written out with every name of the family that comes to it every year "
    "without fail, and then some more words so that the subject needs many lines of its own",
    "Linus",
};

}  // namespace

TEST(AnnLists, OnAWindowEveryEntryDrawnLiesInsideThePageTheLayoutGaveIt) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnSectionState* state = AnnGetState(section);
    ASSERT_TRUE(state);
    const char* const categories[] = {"Family", "1st class", "Work", "family", "Work"};
    // Subject and category both go by i % 5, so the same five pairs repeat eight times. The day is
    // 1, 8, 15 or 22, which exists in each month: i = 39 gives 22 April 1999.
    for (int i = 0; i < 40; ++i) {
        BackRecord r = book.Add(section, kSubjects[i % 5], TesDay(1960 + i, 1 + i % 12, 1 + (i * 7) % 28), true);
        ASSERT_GT(r, 0);
        std::string cat = categories[i % 5];
        // The category field is a list of strings. With this extra NUL and the one c_str() adds,
        // the text ends in two, which closes a list of one item.
        cat.push_back('\0');
        ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
        ASSERT_TRUE(BackFieldSet(r, ANN_F_CATEGORIES, cat.c_str(), -1));
        ASSERT_TRUE(BackRecWrite(r, 1));
        ASSERT_TRUE(BackTableEndWrite(section->sectionTable, 1));
        BackRecClose(r, 0);
    }
    RegisterBlockBuilding(book.Hwnd());
    PumpWindow* record = PumpFindWindow(book.Hwnd())->record;
    struct PumpObjectAttributes a = {};
    a.rect = {20, 20, 260, 380};
    PumpObject* area = PumpAppendChildObject(book.Hwnd(), record->root, &a, nullptr, nullptr);
    ASSERT_TRUE(area);
    for (int view : {ANN_VIEW_ZODIAC, ANN_VIEW_CATEGORY}) {
        for (DWORD rule : {2u, 4u, 8u, 0u}) {
            state->view = (WORD)view;
            // The old rule's bits are cleared before the new ones go in, since the loop reuses one
            // state; rule 2 followed by 4 would otherwise leave both set. The other layout flags
            // stay as they are.
            state->layoutFlags = (state->layoutFlags & ~ANN_LAYOUT_BREAK_MASK) | rule;
            // What the previous round left behind belongs to another view or rule. The indexes are
            // set for the new view first, then the page table, the cached heights and the
            // section's page count are dropped, so that the layout starts afresh.
            ASSERT_TRUE(AnnApplyIndexes(section, state));
            ASSERT_TRUE(AnnFreePageTable(state));
            ASSERT_TRUE(AnnFreeHeightCache(state));
            section->pageCount = -1;
            const int pages = AnnPaginate(book.Hwnd(), area, section, state);
            ASSERT_GE(pages, 2) << "view " << view << " rule " << rule;
            const long total = BackIndexGetCount(section->sectionTable, view == ANN_VIEW_ZODIAC ? ANN_F_SIGN
                                                                                              : ANN_F_CATEGORIES);
            long seen = 0;
            int headings = 0;
            for (int page = 0; page < pages; ++page) {
                ASSERT_EQ(AnnBuildListPage(book.Hwnd(), area, section, page), 1);
                AnnListPair pair{};
                AnnGetListPair(state, page, &pair);
                std::vector<Drawn> drawn = Children(area);
                int items = 0, pageHeadings = 0;
                for (const Drawn& d : drawn) {
                    if (d.type == ANN_CLASS_LIST_HEADING) ++pageHeadings;
                    if (d.type != ANN_CLASS_LIST_ITEM) continue;
                    ++items;
                    EXPECT_TRUE(d.position > pair.first && d.position <= pair.first + pair.count);
                    EXPECT_GT(d.rect.bottom, d.rect.top);
                    EXPECT_GE(d.rect.top, a.rect.top);
                    // Only a page's single entry may be taller than the page.
                    if (pair.count > 1) {
                        EXPECT_LE(d.rect.bottom, a.rect.bottom)
                            << "view " << view << " rule " << rule << " page " << page << " position " << d.position;
                    }
                }
                EXPECT_EQ(items, pair.count > 0 ? pair.count : 0) << "page " << page;
                EXPECT_EQ(pageHeadings, HeadingsOf(section, view, (int)rule, page, pair))
                    << "the page draws the headings the layout counted, view " << view << " rule " << rule
                    << " page " << page;
                headings += pageHeadings;
                seen += items;
                // The area is emptied before the next page is built; otherwise Children would
                // count the items of both.
                ASSERT_TRUE(PumpRemoveObjectChildren(book.Hwnd(), area));
            }
            EXPECT_EQ(seen, total) << "every entry on a page, view " << view << " rule " << rule;
            EXPECT_GE(headings, 2) << "groups under headings";
        }
    }
    PumpRemoveObject(book.Hwnd(), area);
}

TEST(AnnLists, AnEmptySectionHasTwoListPagesAndAnEntrysPageIsLaidOutUpToIt) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnSectionState* state = AnnGetState(section);
    RegisterBlockBuilding(book.Hwnd());
    state->view = ANN_VIEW_ZODIAC;
    ASSERT_TRUE(AnnApplyIndexes(section, state));
    PumpWindow* record = PumpFindWindow(book.Hwnd())->record;
    struct PumpObjectAttributes a = {};
    a.id = 0x80000223u;  // the right page's area, where the book lays the lists out
    a.rect = {20, 20, 260, 200};
    PumpObject* area = PumpAppendChildObject(book.Hwnd(), record->root, &a, nullptr, nullptr);
    ASSERT_TRUE(area);
    section->pageCount = -1;
    EXPECT_EQ(AnnPaginate(book.Hwnd(), area, section, state), 2);

    // Twelve signs, rule 2: each sign on its own page; nothing laid out yet.
    for (int m = 1; m <= 12; ++m) book.Put(section, "Sign", TesDay(1980, m, 25), true);
    // Laying out the empty section may have left a page table; it is dropped so that the look-up
    // below has to lay out the twelve signs itself.
    ASSERT_TRUE(AnnFreePageTable(state));
    state->layoutFlags = (state->layoutFlags & ~ANN_LAYOUT_BREAK_MASK) | 2;
    BackRecord last = BackRecOpenAt(section->sectionTable, ANN_F_SIGN, 12);
    ASSERT_GT(last, 0);
    // The record is at position 12 and pages count from 0, so page 11. The call names no area, so
    // the object with the id given above has to be in the window.
    EXPECT_EQ(AnnEntryToPage(book.Hwnd(), section, last, nullptr), 11) << "laid out up to the entry, not page 0";
    EXPECT_GE(state->listPageCount, 12);
    BackRecClose(last, 0);
    PumpRemoveObject(book.Hwnd(), area);
}

TEST(AnnLists, AStoredEntryHasItsPageAndThePageBeforeLaidOutAgain) {
    TesAnnBook book;
    SectionInstance* section = book.LoadOne();
    ASSERT_TRUE(section);
    AnnSectionState* state = AnnGetState(section);
    RegisterBlockBuilding(book.Hwnd());
    // Twelve signs, each on its own page by rule 2.
    for (int m = 1; m <= 12; ++m) book.Put(section, "Sign", TesDay(1980, m, 25), true);
    PumpWindow* record = PumpFindWindow(book.Hwnd())->record;
    struct PumpObjectAttributes a = {};
    a.rect = {20, 20, 260, 380};
    PumpObject* area = PumpAppendChildObject(book.Hwnd(), record->root, &a, nullptr, nullptr);
    ASSERT_TRUE(area);
    state->view = ANN_VIEW_ZODIAC;
    state->layoutFlags = (state->layoutFlags & ~ANN_LAYOUT_BREAK_MASK) | 2;
    ASSERT_TRUE(AnnApplyIndexes(section, state));
    section->pageCount = -1;
    ASSERT_EQ(AnnPaginate(book.Hwnd(), area, section, state), 12);

    // The entry of the sixth page is changed and stored.
    BackRecord entry = BackRecOpenAt(section->sectionTable, ANN_F_SIGN, 6);
    ASSERT_GT(entry, 0);
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    ASSERT_EQ(BackRecLock(entry), 1);
    ASSERT_TRUE(BackFieldSetText(entry, ANN_F_SUBJECT, 0, "A longer subject now", -1));
    EntryCommitRequest request{};
    request.entry = entry;
    PumpMsg msg{};
    EXPECT_EQ(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&request, 0, &msg), PUMP_CONTINUE);
    EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    BackRecClose(entry, 0);
    std::vector<int> counts;
    // The table now ends at the entry's page: position 6 was on page 5, so pages 4 and 5 read -1
    // and the six pages after are gone.
    for (int page = 0; page < state->listPageCount; ++page) {
        AnnListPair pair{};
        ASSERT_TRUE(AnnGetListPair(state, page, &pair));
        counts.push_back(pair.count);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, -1, -1})) << "its page and the one before, and no later page";
    section->pageCount = -1;
    EXPECT_EQ(AnnPaginate(book.Hwnd(), area, section, state), 12) << "laid out again from there";

    // A new entry stored in the list view joins the page of its sign (1 July: the sign of 25 June).
    ASSERT_TRUE(BackTableBeginWrite(section->sectionTable));
    BackRecord fresh = BackRecCreate(section->sectionTable);
    ASSERT_GT(fresh, 0);
    ASSERT_EQ(BackRecLock(fresh), 1);
    ASSERT_TRUE(BackFieldSetText(fresh, ANN_F_SUBJECT, 0, "New", -1));
    const TesDateTime day = TesDay(1985, 7, 1);
    const int32_t yearly = 1;
    // The test sets the subject, date and yearly mark but not the sign, so the entry can reach its
    // place in the sign index only if the sign is worked out from the date.
    ASSERT_TRUE(BackFieldSet(fresh, ANN_F_START, &day, 1));
    ASSERT_TRUE(BackFieldSet(fresh, ANN_F_YEARLY, &yearly, 1));
    EntryCommitRequest added{};
    added.entry = fresh;
    PumpMsg stored{};
    EXPECT_EQ(book.Raise(PUMP_MSG_STORE_ENTRY, (LPARAM)&added, 0, &stored), PUMP_CONTINUE)
        << (UtilIsErrorPending() ? UtilGetError()->m_text : "");
    EXPECT_EQ(stored.result, 1) << "a new entry is stored in a list view";
    EXPECT_TRUE(BackTableEndWrite(section->sectionTable, 1));
    section->pageCount = -1;
    EXPECT_EQ(AnnPaginate(book.Hwnd(), area, section, state), 12);
    const int page = AnnEntryToPage(book.Hwnd(), section, fresh, nullptr);
    AnnListPair pair{};
    ASSERT_TRUE(AnnGetListPair(state, page, &pair));
    EXPECT_EQ(pair.count, 2) << "the new entry shares its sign's page";
    BackRecClose(fresh, 0);
    PumpRemoveObject(book.Hwnd(), area);
}
