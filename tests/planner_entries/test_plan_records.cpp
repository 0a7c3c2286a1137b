// A Planner event as a record: the repair of incoming records, the field access import and
// export see, the list and find texts, duplicates, the kind carried as its label through
// import, the key record imported, archiving, the key-label questions and copying in.
#include "entries_fixture.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "bookfile/filters.h"
#include "entry/entry.h"
#include "exchange/field_access.h"

namespace {

// Stands in for the clock, so that dates taken from "now" can be compared with a fixed text.
BOOL FixedNow(TesDateTime* now) {
    *now = TesAt(2030, 1, 2, 3, 4, 5);
    return TRUE;
}

// Puts the old clock hook back in its destructor, which also runs when an ASSERT leaves the test
// early.
struct ClockGuard {
    UtilClockHook old;
    ClockGuard() : old(UtilSetClockHook(FixedNow)) {}
    ~ClockGuard() { UtilSetClockHook(old); }
};

// A date whose parts all have the same value. Mark(1) is the date of the key record; Mark(2) is
// used as a start or end that is no real date.
TesDateTime Mark(int v) {
    TesDateTime d{};
    d.year = (uint16_t)v;
    d.month = d.day = d.hour = d.minute = d.second = d.hundredths = (uint8_t)v;
    return d;
}

// The hundredths are left out, so two dates that differ in nothing else give the same text.
std::string Stamp(const TesDateTime& d) {
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

// Expected texts are built with the program's own formatter and not written out, so they agree
// with whatever short date format it uses.
std::string ShortDate(const TesDateTime& d) {
    char text[64] = "";
    UtilFormatDate(&d, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    return text;
}

}  // namespace

// Kinds above 14 become 14, and rows outside 1 to 8 become 1, so 9 does not turn into 8. An end
// before the start becomes 23:59:59 on the day of the start. Mark(2) dates are replaced by now,
// 2030-01-02 03:04:05, and the end of that day. An event already within the limits keeps its
// values.
TEST_F(PlanEntries, TheRepairMakesAnIncomingRecordASoundEvent) {
    ClockGuard clock;
    struct Row {
        TesDateTime start, end;
        int kind, row;
        const char *startAfter, *endAfter;
        int kindAfter, rowAfter;
    } rows[] = {
        {TesAt(2024, 3, 4), TesAt(2024, 3, 6, 23, 59), 20, 0, "2024-03-04 00:00:00", "2024-03-06 23:59:00", 14, 1},
        {TesAt(2024, 3, 4, 10), TesAt(2024, 3, 1), 3, 9, "2024-03-04 10:00:00", "2024-03-04 23:59:59", 3, 1},
        {TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), 14, 8, "2024-03-04 00:00:00", "2024-03-04 23:59:00", 14, 8},
        {Mark(2), Mark(2), 15, 4, "2030-01-02 03:04:05", "2030-01-02 23:59:59", 14, 4},
        {Mark(1), Mark(1), 0, 1, "0001-01-01 01:01:01", "0001-01-01 01:01:01", 0, 1},  // the key record stays
    };
    for (const Row& row : rows) {
        // The order here is row, then kind, the reverse of the row's own columns.
        BackRecord r = NewEvent(row.start, row.end, row.row, row.kind, "x");
        // A reminder and a repeat number are put in so that their clearing can be seen. They are
        // expected to be 0 afterwards in every row, the key record included.
        const int32_t one = 1;
        ASSERT_TRUE(BackFieldSet(r, PLAN_F_REMINDER, &one, 1));
        ASSERT_TRUE(BackFieldSet(r, PLAN_F_REPEAT, &one, 1));
        ASSERT_TRUE(PlanRepairEventRecord(m_window, r)) << UtilGetErrorCode();
        EXPECT_EQ(Stamp(TesDateOf(r, PLAN_F_START)), row.startAfter);
        EXPECT_EQ(Stamp(TesDateOf(r, PLAN_F_END)), row.endAfter);
        EXPECT_EQ(TesShortOf(r, PLAN_F_KEY_ID), row.kindAfter);
        EXPECT_EQ(TesShortOf(r, PLAN_F_ROW), row.rowAfter);
        EXPECT_EQ(*(const int32_t*)BackFieldGet(r, PLAN_F_REMINDER, nullptr), 0);
        EXPECT_EQ(*(const int32_t*)BackFieldGet(r, PLAN_F_REPEAT, nullptr), 0);
        BackRecClose(r, 0);
    }
}

TEST_F(PlanEntries, TheFieldAccessMapsColumnsToThePlannersFieldsAndAlwaysOffersTheRow) {
    ImpFieldAccessRequest request{m_planner, nullptr};
    EXPECT_EQ(Call(PlanOnGetFieldAccess, IMPEXP_MSG_GET_FIELD_ACCESS, &request), PUMP_HANDLED);
    ASSERT_TRUE(request.access);
    CImpFieldAccess* access = request.access;
    EXPECT_EQ(access->section, m_planner);
    struct Row {
        // Field 2 is moved out of its place to column 20, and the checked columns from 2 to 19
        // stand for the field one higher: 8 is field 9, 17 is field 18. Columns 0 and 1 are
        // unchanged.
        int column, field;
    } rows[] = {{0, 0}, {1, 1}, {20, 2}, {2, 3}, {8, 9}, {17, 18}, {18, 19}, {19, 20}};
    for (const Row& row : rows) EXPECT_EQ(access->ColumnToField(row.column), row.field) << row.column;
    EXPECT_FALSE(access->IsFieldHidden(17)) << "field 18 is offered";
    BackRecord event = AddEvent(TesAt(2024, 1, 2), TesAt(2024, 1, 2, 23, 59), 3, 5, 0, "Mapped");
    // GetFieldData takes a column and not a field number: column 8 gives field 9, the subject.
    const char* subject = (const char*)access->GetFieldData(event, 8);
    ASSERT_TRUE(subject);
    EXPECT_STREQ(subject, "Mapped");
    const void* row = access->GetFieldData(event, 17);
    ASSERT_TRUE(row);
    // The row is a 16-bit number behind the untyped pointer, so it must be read with that width.
    EXPECT_EQ(*(const int16_t*)row, 3);
    const char* name = access->GetColumnName(17);
    ASSERT_TRUE(name);
    EXPECT_STREQ(name, "Row");
    // The same object serves every asking Planner; another section's request is passed on.
    SectionInstance other{};
    ImpFieldAccessRequest foreign{&other, nullptr};
    EXPECT_EQ(Call(PlanOnGetFieldAccess, IMPEXP_MSG_GET_FIELD_ACCESS, &foreign), PUMP_CONTINUE);
    EXPECT_EQ(foreign.access, nullptr);
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, TheListTextIsCutToThirtyNineCharactersAndShowsAnEndOnAnotherDayOnly) {
    // The label is taken from the section and not written out, because kind 0 has whatever text
    // the section loaded.
    const std::string label = m_state->keys.labels[0];
    struct Row {
        TesDateTime start, end;
        std::string subject, expected;
    } rows[] = {
        {TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), "Fair",
         label + " - Fair - " + ShortDate(TesAt(2024, 3, 4))},
        {TesAt(2024, 3, 4), TesAt(2024, 3, 6, 23, 59), "Fair",
         label + " - Fair - " + ShortDate(TesAt(2024, 3, 4)) + "-" + ShortDate(TesAt(2024, 3, 6))},
    };
    for (const Row& row : rows) {
        BackRecord event = AddEvent(row.start, row.end, 1, 0, 0, row.subject.c_str());
        char text[256] = "";
        // The 2 asks for the list text; the same handler gives the find text further down for a 5.
        EntryTextRequest request{(EntrySectionView*)m_planner, event, text, (int)sizeof text, 2, {}, {}};
        EXPECT_EQ(Call(PlanOnRenderEntry, PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED) << UtilGetErrorCode();
        EXPECT_EQ(std::string(text), row.expected);
        BackRecClose(event, 0);
    }
    // 45 characters and more become 39 and "...".
    const std::string longSubject(45, 'a');
    BackRecord event = AddEvent(TesAt(2024, 3, 4), TesAt(2024, 3, 4, 23, 59), 1, 0, 0, longSubject.c_str());
    char text[256] = "";
    EntryTextRequest request{(EntrySectionView*)m_planner, event, text, (int)sizeof text, 2, {}, {}};
    EXPECT_EQ(Call(PlanOnRenderEntry, PUMP_MSG_ENTRY_TEXT, &request), PUMP_HANDLED);
    // 39 characters kept plus 3 dots make 42. The limit applies to the label, the " - " and the
    // subject together, which is why the start of the whole text is compared.
    EXPECT_EQ(strlen(text), 42u) << text;
    EXPECT_EQ(std::string(text).substr(39), "...");
    EXPECT_EQ(std::string(text).substr(0, 39), (label + " - " + longSubject).substr(0, 39));
    // The find text: the label before the subject, and the start given back.
    char found[256] = "";
    EntryTextRequest find{(EntrySectionView*)m_planner, event, found, (int)sizeof found, 5, {}, {}};
    EXPECT_EQ(Call(PlanOnRenderEntry, PUMP_MSG_ENTRY_TEXT, &find), PUMP_HANDLED);
    // The find text is not cut: all 45 characters of the subject are there, and no date follows
    // them.
    EXPECT_EQ(std::string(found), label + " - " + longSubject);
    EXPECT_EQ(Stamp(find.when), "2024-03-04 00:00:00");
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, AnEventWithTheSameDatesSubjectAndKindIsADuplicate) {
    BackRecord stored = AddEvent(TesAt(2024, 8, 1), TesAt(2024, 8, 2, 23, 59), 1, 4, 0, "Twice");
    // Each row after the first changes one thing: the end, the kind or the subject. One difference
    // is enough to make the event a new one.
    struct Row {
        TesDateTime end;
        int kind;
        const char* subject;
        bool duplicate;
    } rows[] = {
        {TesAt(2024, 8, 2, 23, 59), 4, "Twice", true},
        {TesAt(2024, 8, 3, 23, 59), 4, "Twice", false},
        {TesAt(2024, 8, 2, 23, 59), 5, "Twice", false},
        {TesAt(2024, 8, 2, 23, 59), 4, "Once", false},
    };
    for (const Row& row : rows) {
        // The incoming event has row 2 while the stored one has row 1, so the first line of the
        // table also shows that the row is not compared.
        BackRecord incoming = NewEvent(TesAt(2024, 8, 1), row.end, 2, row.kind, row.subject);
        EXPECT_EQ(PlanFindDuplicate(m_window, m_planner, incoming) != FALSE, row.duplicate) << row.subject << row.kind;
        BackRecClose(incoming, 0);
    }
    EXPECT_FALSE(PlanFindDuplicate(m_window, m_planner, stored)) << "a stored event is no duplicate of itself";
    BackRecClose(stored, 0);
}

TEST_F(PlanEntries, AnImportedKindTextMatchingNoLabelKeepsTheImportedNumber) {
    // The handlers receive these requests as a bare pointer, so the order and width of the members
    // must match what the handlers read.
    struct Begin {
        uintptr_t capability;
        SectionInstance* section;
    } begin{0, m_planner};
    // Beginning the import comes first: the kind conversion raised below as 5508 is expected only
    // between this call and the 5505 that ends the import.
    ASSERT_EQ(Call(PlanOnImportBegin, 5504, &begin), PUMP_CONTINUE);
    // Only the low word is looked at, since the handler reports what it can do there.
    EXPECT_EQ(begin.capability & 0xffff, 48u);
    struct ImportText {
        BackRecord entry;
        int32_t reserved;
        int32_t field;
        int32_t reserved2;
        const char* text;
    };
    // Three trailing blanks are added to show that they are ignored when the text is compared with
    // the labels.
    const std::string third = std::string(m_state->keys.labels[2]) + "   ";
    struct Row {
        const char* text;
        int expected;
    } rows[] = {{third.c_str(), 2}, {"No such label", 9}};
    for (const Row& row : rows) {
        // The record arrives with kind 9. The first text matches label 2 and replaces it; the
        // second matches nothing, so 9 stays.
        BackRecord incoming = NewEvent(TesAt(2024, 9, 1), TesAt(2024, 9, 1, 23, 59), 1, 9, "Imported");
        ImportText request{incoming, 0, PLAN_F_KEY_ID, 0, row.text};
        EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5508, 0, (LPARAM)&request, nullptr, nullptr));
        EXPECT_EQ(TesShortOf(incoming, PLAN_F_KEY_ID), row.expected) << row.text;
        BackRecClose(incoming, 0);
    }
    // Ends the import, so the conversion does not stay active for whatever runs next.
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5505, 0, 0, nullptr, nullptr));
}

TEST_F(PlanEntries, ImportingTheKeyRecordReplacesTheKeyLabels) {
    struct Begin {
        uintptr_t capability;
        SectionInstance* section;
    } begin{0, m_planner};
    ASSERT_EQ(Call(PlanOnImportBegin, 5504, &begin), PUMP_CONTINUE);
    struct ImportEntry {
        int32_t accept;
        int32_t skipDuplicates;
        uintptr_t reserved;
        BackRecord entry;
        const int32_t* fields;
    };
    // Both dates at Mark(1) make this the key record and not an event. Its labels travel in the
    // categories field as a list separated by zeros.
    BackRecord key = NewEvent(Mark(1), Mark(1), 1, 0, "");
    static const char labels[] = "North\0South\0East\0West\0\0";
    ASSERT_TRUE(BackFieldSet(key, PLAN_F_CATEGORIES, labels, sizeof labels));
    ImportEntry request{0, 0, 0, key, nullptr};
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5509, 0, (LPARAM)&request, nullptr, nullptr)) << UtilGetErrorCode();
    // The request starts with accept at 0, so the 1 is the handler's own answer.
    EXPECT_EQ(request.accept, 1);
    EXPECT_STREQ(m_state->keys.labels[0], "North");
    EXPECT_STREQ(m_state->keys.labels[3], "West");
    // The imported list has four labels. Kinds after it are set to a blank and do not keep their
    // earlier label.
    EXPECT_STREQ(m_state->keys.labels[4], " ");
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5505, 0, 0, nullptr, nullptr));
    BackRecClose(key, 0);
}

TEST_F(PlanEntries, AnEventGoesToTheArchiveWhenItEndsBeforeTheCutOff) {
    struct Request {
        SectionInstance* section;
        int32_t dateField;
        BackRecord entry;
        TesDateTime cutOff;
        int32_t archive;
    };
    // Ends on 31 January at 23:59. The cut-off of 1 February lies after that and archives it; 15
    // January lies inside the event and does not, although the event began earlier. With Mark(1)
    // as the cut-off it is archived as well, so that date does not act as a very early day.
    BackRecord event = AddEvent(TesAt(2024, 1, 1), TesAt(2024, 1, 31, 23, 59), 1, 0, 0, "January");
    struct Row {
        TesDateTime cutOff;
        int archive;
    } rows[] = {{TesAt(2024, 2, 1), 1}, {TesAt(2024, 1, 15), 0}, {Mark(1), 1}};
    for (const Row& row : rows) {
        // The start field is named in the request, yet the answer depends on the end.
        Request request{m_planner, PLAN_F_START, event, row.cutOff, 0};
        EXPECT_EQ(Call(PlanOnArchiveTest, 5516, &request), PUMP_CONTINUE);
        EXPECT_EQ(request.archive, row.archive) << Stamp(row.cutOff);
    }
    struct Index {
        SectionInstance* section;
        uintptr_t field;
    } index{m_planner, 0};
    EXPECT_EQ(Call(PlanOnArchiveIndex, 5515, &index), PUMP_CONTINUE);
    // The Planner names the field in whose order its records are to be gone through for archiving:
    // the start.
    EXPECT_EQ(index.field, (uintptr_t)PLAN_F_START);
    BackRecClose(event, 0);
}

TEST_F(PlanEntries, TheKeyLabelQuestionsAreAnsweredFromTheSectionsLabels) {
    ASSERT_TRUE(PlanSetKeyLabelList(m_state, "Red\0Green\0Longest label\0\0"));
    // The request holds a pointer to the kind, so the variable must live until the call has
    // returned.
    const int kind = 1;
    char text[64] = "";
    PlanKindLabelRequest label{m_planner, &kind, FALSE, text, (int)sizeof text};
    EXPECT_EQ(Call(PlanOnKindLabel, PLAN_MSG_KIND_LABEL, &label), PUMP_CONTINUE);
    EXPECT_TRUE(label.found);
    EXPECT_STREQ(text, "Green");
    const int outside = 20;
    // The text buffer still holds "Green" here, so the blank shows that it was written again. Kind
    // 14 has no label in this list, hence " ".
    PlanKindLabelRequest outsideLabel{m_planner, &outside, FALSE, text, (int)sizeof text};
    EXPECT_EQ(Call(PlanOnKindLabel, PLAN_MSG_KIND_LABEL, &outsideLabel), PUMP_CONTINUE);
    EXPECT_STREQ(text, " ") << "a kind outside 0..14 reads as 14";

    // The case of the letters is ignored: "gReEn" finds label 1. The -1 is replaced by the kind
    // number, and a text without a match leaves found at FALSE.
    FilterPlannerKindRequest byText{"gReEn", -1, FALSE, m_planner};
    EXPECT_EQ(Call(PlanOnLabelKind, PLAN_MSG_LABEL_KIND, &byText), PUMP_CONTINUE);
    EXPECT_TRUE(byText.found);
    EXPECT_EQ(byText.value, 1);
    FilterPlannerKindRequest unknown{"Purple", -1, FALSE, m_planner};
    EXPECT_EQ(Call(PlanOnLabelKind, PLAN_MSG_LABEL_KIND, &unknown), PUMP_CONTINUE);
    EXPECT_FALSE(unknown.found);

    PlanLabelWidthRequest width{m_planner, 0, 0};
    EXPECT_EQ(Call(PlanOnLabelWidth, PLAN_MSG_LABEL_WIDTH, &width), PUMP_CONTINUE);
    // The width includes the closing zero: "Longest label" has 13 characters, so the answer is 14.
    // The count covers all kinds, with or without a label.
    EXPECT_EQ(width.widest, (int)strlen("Longest label") + 1);
    EXPECT_EQ(width.count, PLAN_KINDS);
}

TEST_F(PlanEntries, AnEntryCopiedInFromAnotherSectionBecomesAnEventOfTheLastKind) {
    ClockGuard clock;
    // Takes the first section of the type that has no leafWord and an open table, and gives 0 if
    // there is none.
    auto tableOf = [&](DWORD type) -> BackTable {
        for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
            if (s->type == type && !s->leafWord && s->sectionTable > 0) return s->sectionTable;
        return 0;
    };
    struct Row {
        // With a 768 source whose start is Mark(2), the copy goes to today, 00:00 to 23:00. With a
        // real start, the 768 and 256 sources leave the copy's dates alone. A 1024 source gives
        // today, 00:00 to 23:59, and its text0 becomes the subject.
        DWORD type;
        TesDateTime sourceStart;
        const char* text0;
        const char *start, *end, *subject;
    } rows[] = {
        {768, Mark(2), nullptr, "2030-01-02 00:00:00", "2030-01-02 23:00:00", "kept"},
        {768, TesAt(2024, 5, 6, 9), nullptr, "2024-05-06 09:00:00", "2024-05-07 23:59:00", "kept"},
        {256, TesAt(2024, 5, 6, 9), nullptr, "2024-05-06 09:00:00", "2024-05-07 23:59:00", "kept"},
        {1024, TesAt(2024, 5, 6, 9), "Ann Smith", "2030-01-02 00:00:00", "2030-01-02 23:59:00", "Ann Smith"},
    };
    for (const Row& row : rows) {
        BackTable table = tableOf(row.type);
        if (!table) {
            // Reports the missing section and goes on, so the other rows are still tried.
            ADD_FAILURE() << "the new book has no section of type " << row.type;
            continue;
        }
        BackRecord source = BackRecCreate(table);
        ASSERT_GT(source, 0);
        // A source of type 1024 gets no start; the value in its table row is not used.
        if (row.type != 1024) ASSERT_TRUE(BackFieldSet(source, PLAN_F_START, &row.sourceStart, 1));
        // The copy already has dates, a subject and kind 3, so the checks can tell which of them
        // the conversion replaces. The kind becomes 14 in every row.
        BackRecord copy = NewEvent(TesAt(2024, 5, 6, 9), TesAt(2024, 5, 7, 23, 59), 1, 3, "kept");
        EntryCopyRequest request{};
        request.target = m_planner;
        request.source = source;
        request.copy = copy;
        request.text0 = row.text0;
        EXPECT_EQ(Call(PlanOnConvertCopiedEntry, 5510, &request), PUMP_CONTINUE) << row.type << UtilGetErrorCode();
        EXPECT_EQ(Stamp(TesDateOf(copy, PLAN_F_START)), row.start) << row.type;
        EXPECT_EQ(Stamp(TesDateOf(copy, PLAN_F_END)), row.end) << row.type;
        EXPECT_EQ(TesSubjectOf(copy), row.subject) << row.type;
        EXPECT_EQ(TesShortOf(copy, PLAN_F_KEY_ID), 14) << row.type;
        BackRecClose(copy, 0);
        BackRecClose(source, 0);
    }
}

TEST_F(PlanEntries, AnExportedEventCarriesItsKindAsItsLabel) {
    ASSERT_TRUE(PlanSetKeyLabelList(m_state, "Red\0Green\0The longest one\0\0"));
    struct Begin {
        uintptr_t capability;
        // The high word is filled to show that only the low word is changed: 0xabc0000 becomes
        // 0xabc0003.
        SectionInstance* section;
    } begin{0xabc0000, m_planner};
    ASSERT_EQ(Call(PlanOnExportBegin, 5498, &begin), PUMP_CONTINUE);
    EXPECT_EQ(begin.capability, 0xabc0003u) << "the low word says: fetch the converted field";
    PumpMsg count{};
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5500, 0, (LPARAM)m_planner, nullptr, &count));
    // One field is converted for export, so the columns request below has room for one column.
    EXPECT_EQ(count.result, 1);
    struct Column {
        int32_t reserved[2];
        int32_t field, size, flags;
    } column{};
    struct Columns {
        SectionInstance* section;
        Column* columns;
    } columns{m_planner, &column};
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5501, 0, (LPARAM)&columns, nullptr, nullptr));
    EXPECT_EQ(column.field, PLAN_F_KEY_ID);
    // "The longest one" has 15 characters, and the closing zero makes the size 16.
    EXPECT_EQ(column.size, (int)strlen("The longest one") + 1);
    struct ExportText {
        BackRecord entry;
        int32_t converted, field, size;
        char* text;
    };
    BackRecord event = AddEvent(TesAt(2024, 2, 1), TesAt(2024, 2, 1, 23, 59), 1, 1, 0, "Exported");
    char text[64] = "";
    // The converted flag starts at 0, and the handler sets it to 1 when it has written the text.
    // The event has kind 1, whose label is "Green".
    ExportText kind{event, 0, PLAN_F_KEY_ID, (int32_t)sizeof text, text};
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5502, 0, (LPARAM)&kind, nullptr, nullptr));
    EXPECT_EQ(kind.converted, 1);
    EXPECT_STREQ(text, "Green");
    char subject[64] = "";
    ExportText other{event, 0, PLAN_F_SUBJECT, (int32_t)sizeof subject, subject};
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5502, 0, (LPARAM)&other, nullptr, nullptr));
    EXPECT_EQ(other.converted, 0) << "other fields go as they are";
    EXPECT_TRUE(PumpRaiseEventEvent(m_window, 5499, 0, 0, nullptr, nullptr));
    // The export's answers are gone with its end.
    ExportText after{event, 0, PLAN_F_KEY_ID, (int32_t)sizeof text, text};
    // The result is not checked, because what the raise returns when nobody answers is not the
    // point; the flag still being 0 is.
    PumpRaiseEventEvent(m_window, 5502, 0, (LPARAM)&after, nullptr, nullptr);
    EXPECT_EQ(after.converted, 0);
    BackRecClose(event, 0);
}
