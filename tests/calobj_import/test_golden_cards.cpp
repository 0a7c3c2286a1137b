// kcontacts' golden round trips: each input card and the vCard 3.0 (and 2.1) text its reader
// and writer made of it describe the same people, so both must give the same Address
// records. Where one of the two is refused, the case is listed with its reason.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "golden_exceptions.h"
#include "import_book.h"

namespace {

// One card's fields as the import fills them.
std::map<std::string, std::string> Fields(BackRecord r) {
    std::map<std::string, std::string> out;
    for (int field : {16, 17, 18, 19, 20, 39, 40}) out["f" + std::to_string(field)] = ImportBook::Text(r, field);
    for (int field : {22, 23, 25})
        out["f" + std::to_string(field)] = ImportBook::Text(r, field, 0);
    for (int slot : {0, 1})
        for (int field : {28, 29, 30, 31, 32})
            out["f" + std::to_string(field) + "/" + std::to_string(slot)] = ImportBook::Text(r, field, slot);
    for (int slot = 0; slot < 20; ++slot) out["phone/" + std::to_string(slot)] = ImportBook::Text(r, 33, slot);
    for (int slot = 0; slot < 6; ++slot) out["mail/" + std::to_string(slot)] = ImportBook::Text(r, 35, slot);
    for (int slot = 0; slot < 6; ++slot) out["web/" + std::to_string(slot)] = ImportBook::Text(r, 37, slot);
    out["birthday"] = Stamp(ImportBook::Date(r, 41));
    std::string categories;
    for (const std::string& c : ImportBook::List(r, 3)) categories += c + ";";
    out["categories"] = categories;
    std::string links;
    for (const std::string& l : ImportBook::Links(r)) links += l + ";";
    out["links"] = links;
    return out;
}

std::vector<std::map<std::string, std::string>> Cards(const std::string& text, std::string* error) {
    ImportBook book({1024});
    std::vector<std::map<std::string, std::string>> out;
    if (!book.ImportText(text)) {
        *error = book.LastError();
        return out;
    }
    std::vector<BackRecord> cards = book.Entries(1024);
    for (BackRecord r : cards) out.push_back(Fields(r));
    Release(cards);
    return out;
}

}  // namespace

TEST(CalObjGoldenCards, EachInputCardGivesTheSameRecordsAsItsGoldenText) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    const std::string folder = "kcontacts/autotests/data/";
    int compared = 0, named = 0;
    for (int n = 1; n <= 40; ++n) {
        std::string input = "vcard" + std::to_string(n) + ".vcf";
        if (GetFileAttributesA((dir + "/" + folder + input).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        for (const char* tail : {".ref", ".2_1ref"}) {
            std::string golden = input + tail;
            if (GetFileAttributesA((dir + "/" + folder + golden).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
            std::string inError, goldenError;
            auto mine = Cards(TesCorpusRead(folder + input), &inError);
            auto theirs = Cards(TesCorpusRead(folder + golden), &goldenError);
            const GoldenException* e = GoldenExceptionFor(folder + golden, "input refused");
            if (!e) e = GoldenExceptionFor(folder + golden, "golden refused");
            if (e) {
                const std::string& refused = std::string(e->key) == "input refused" ? inError : goldenError;
                EXPECT_NE(refused.find("line "), std::string::npos) << golden << ": " << e->reason;
                continue;
            }
            EXPECT_EQ(inError, goldenError) << golden;
            EXPECT_EQ(mine.size(), theirs.size()) << golden;
            for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
                if (!mine[i]["f19"].empty() || !mine[i]["f23"].empty()) ++named;
                for (const auto& field : mine[i])
                    EXPECT_EQ(field.second, theirs[i][field.first]) << golden << " card " << i << " " << field.first;
            }
            ++compared;
        }
    }
    printf("%d golden card files compared\n", compared);
    EXPECT_GT(compared, 10);
    EXPECT_GT(named, compared / 2) << "the cards were read with their names";
}
