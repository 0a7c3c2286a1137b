// kcalendarcore's vCalendar cases: each vCalendar 1.0 file and the iCalendar text its reader
// made of it describe the same appointments and tasks, so both must give the same Calendar
// and To Do records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corpus.h"
#include "import_book.h"

namespace {

using Record = std::map<std::string, std::string>;

std::vector<Record> Entries(const std::string& text, std::string* error) {
    ImportBook book({256, 768});
    std::vector<Record> out;
    if (!book.ImportText(text)) {
        *error = book.LastError();
        return out;
    }
    for (DWORD type : {256u, 768u}) {
        std::vector<BackRecord> entries = book.Entries(type);
        for (BackRecord r : entries) {
            Record fields;
            fields["kind"] = std::to_string(type);
            fields["start"] = Stamp(ImportBook::Date(r, 7));
            fields["end"] = Stamp(ImportBook::Date(r, 8));
            fields["subject"] = ImportBook::Text(r, 9);
            fields["private"] = std::to_string(ImportBook::Number(r, 1));
            std::string categories;
            for (const std::string& c : ImportBook::List(r, 3)) categories += c + ";";
            fields["categories"] = categories;
            if (type == 768) {
                fields["priority"] = std::to_string(ImportBook::Number(r, 18));
                fields["completion"] = Stamp(ImportBook::Date(r, 19));
            }
            out.push_back(fields);
        }
        Release(entries);
    }
    return out;
}

}  // namespace

TEST(CalObjGoldenCalendars, EachVCalendarFileGivesTheSameRecordsAsItsICalendarText) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    const std::string folder = "kcalendarcore/autotests/data/vCalendar/";
    int compared = 0;
    size_t entries = 0;
    for (int n = 1; n <= 30; ++n) {
        char name[64];
        snprintf(name, sizeof name, "KOrganizer_vCalTestCase%02d.vcs", n);
        std::string input = folder + name;
        if (GetFileAttributesA((dir + "/" + input).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        std::string inError, refError;
        std::vector<Record> mine = Entries(TesCorpusRead(input), &inError);
        std::vector<Record> theirs = Entries(TesCorpusRead(input + ".ical.ref"), &refError);
        EXPECT_EQ(inError, refError) << name;
        EXPECT_EQ(mine.size(), theirs.size()) << name;
        for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
            for (const auto& field : mine[i])
                EXPECT_EQ(field.second, theirs[i][field.first]) << name << " entry " << i << " " << field.first;
        }
        entries += mine.size();
        ++compared;
    }
    printf("%d vCalendar cases compared, %u entries\n", compared, (unsigned)entries);
    EXPECT_GT(compared, 10);
    EXPECT_GT(entries, (size_t)compared / 2);
}

TEST(CalObjGoldenCalendars, TheWholeVCalendarExportGivesTheSameRecordsAsItsICalendarExport) {
    const std::string folder = "kcalendarcore/autotests/data/vCalendar/";
    std::string inError, refError;
    std::vector<Record> mine = Entries(TesCorpusRead(folder + "KOrganizer_3.4.vcs.all"), &inError);
    std::vector<Record> theirs = Entries(TesCorpusRead(folder + "KOrganizer_3.4.ics.all"), &refError);
    EXPECT_EQ(inError, "");
    EXPECT_EQ(refError, "");
    ASSERT_EQ(mine.size(), theirs.size());
    EXPECT_GT(mine.size(), 5u);
    for (size_t i = 0; i < mine.size(); ++i) {
        for (const auto& field : mine[i])
            EXPECT_EQ(field.second, theirs[i][field.first]) << "entry " << i << " " << field.first;
    }
}
