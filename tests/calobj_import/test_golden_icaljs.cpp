// ical.js's parser cases: each .ics or .vcf input comes with the JSON document its parser made
// of it. golden_records.py (host python) turns that document into the appointments, tasks and
// cards the import must make; the import reads the input into a fresh book and both must
// agree field by field. Where they differ for a good reason, the field is listed with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "host_python.h"
#include "import_book.h"

namespace {

using Record = std::map<std::string, std::string>;
using Kinded = std::pair<std::string, Record>;

std::string DateText(BackRecord r, int field) {
    TesDateTime d = ImportBook::Date(r, field);
    return d.year == 0 ? std::string() : Stamp(d);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item + ";";
    return out;
}

void Common(BackRecord r, Record* out) {
    (*out)["private"] = std::to_string(ImportBook::Number(r, 1));
    (*out)["categories"] = Joined(ImportBook::List(r, 3));
    (*out)["links"] = Joined(ImportBook::Links(r));
}

Record EventFields(BackRecord r) {
    Record out;
    Common(r, &out);
    out["start"] = DateText(r, 7);
    out["end"] = DateText(r, 8);
    out["subject"] = ImportBook::Text(r, 9);
    out["original"] = DateText(r, 20);
    long sequence = ImportBook::Number(r, 24);
    out["sequence"] = sequence > 0 ? std::to_string(sequence) : "";
    return out;
}

Record TaskFields(BackRecord r) {
    Record out;
    Common(r, &out);
    out["start"] = DateText(r, 7);
    out["end"] = DateText(r, 8);
    out["subject"] = ImportBook::Text(r, 9);
    out["completion"] = DateText(r, 19);
    out["status"] = std::to_string(ImportBook::Number(r, 20));
    out["priority"] = std::to_string(ImportBook::Number(r, 18));
    return out;
}

Record CardFields(BackRecord r) {
    Record out;
    Common(r, &out);
    for (int field : {16, 17, 18, 19, 20, 39, 40}) out["f" + std::to_string(field)] = ImportBook::Text(r, field);
    for (int field : {22, 23, 25}) out["f" + std::to_string(field)] = ImportBook::Text(r, field, 0);
    for (int slot : {0, 1})
        for (int field : {28, 29, 30, 31, 32})
            out["f" + std::to_string(field) + "/" + std::to_string(slot)] = ImportBook::Text(r, field, slot);
    for (int slot = 0; slot < 20; ++slot) {
        out["phone/" + std::to_string(slot)] = ImportBook::Text(r, 33, slot);
        out["extn/" + std::to_string(slot)] = ImportBook::Text(r, 34, slot);
    }
    for (int slot = 0; slot < 6; ++slot) out["mail/" + std::to_string(slot)] = ImportBook::Text(r, 35, slot);
    for (int slot = 0; slot < 6; ++slot) out["web/" + std::to_string(slot)] = ImportBook::Text(r, 37, slot);
    out["birthday"] = DateText(r, 41);
    return out;
}

// What the import made of the text, by kind in the book's order; a refusal's text in *error.
std::vector<Kinded> Imported(const std::string& text, std::string* error) {
    ImportBook book({256, 768, 1024});
    std::vector<Kinded> out;
    if (!book.ImportText(text)) *error = book.LastError();
    static const struct {
        DWORD type;
        Record (*fields)(BackRecord);
    } kKinds[] = {{256, EventFields}, {768, TaskFields}, {1024, CardFields}};
    for (const auto& kind : kKinds) {
        std::vector<BackRecord> entries = book.Entries(kind.type);
        for (BackRecord r : entries) out.push_back({std::to_string(kind.type), kind.fields(r)});
        Release(entries);
    }
    return out;
}

std::string Unflat(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The golden document's records by kind, as the import makes them; a script failure in *error.
std::vector<Kinded> Expected(const std::string& document, std::string* error) {
    std::vector<Kinded> out;
    for (const std::string& line : RunHostPython("golden_records.py", document)) {
        if (line.compare(0, 6, "ERROR=") == 0) *error = line.substr(6);
        else if (line.compare(0, 7, "RECORD ") == 0) out.push_back({line.substr(7), Record()});
        else if (!out.empty() && line.find('=') != std::string::npos)
            out.back().second[line.substr(0, line.find('='))] = Unflat(line.substr(line.find('=') + 1));
    }
    std::stable_sort(out.begin(), out.end(), [](const Kinded& a, const Kinded& b) { return a.first < b.first; });
    return out;
}

// Fields whose golden value and ours differ for a reason of this program's mapping.
// Ours must still be the golden value less its leading "dropped" text.
struct Exception {
    const char* input;
    const char* key;
    const char* dropped;
    const char* reason;
};
const char kTelUri[] =
    "a vCard 4.0 telephone given as a tel: address keeps its number without the scheme, since the phone field "
    "holds numbers; a \";ext=\" stays with the number, as the extension is what follows \" x\"";
const Exception kExceptions[] = {
    {"vcard.vcf", "phone/3", "tel:", kTelUri},
    {"vcard_author.vcf", "phone/0", "tel:", kTelUri},
    {"vcard_author.vcf", "phone/11", "tel:", kTelUri},
};

const Exception* ExceptionFor(const std::string& input, const std::string& key) {
    for (const Exception& e : kExceptions)
        if (input == e.input && key == e.key) return &e;
    return nullptr;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

TEST(CalObjGoldenIcalJs, EachInputGivesTheRecordsOfItsGoldenDocument) {
    std::string dir = TesCorpusDir();
    ASSERT_FALSE(dir.empty());
    const std::string folder = "icaljs/test/parser/";
    std::vector<std::string> inputs;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((dir + "/" + folder + "*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        std::string name = found.cFileName;
        if (EndsWith(name, ".ics") || EndsWith(name, ".vcf")) inputs.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(inputs.begin(), inputs.end());

    int compared = 0;
    size_t records = 0;
    std::set<std::string> used;
    for (const std::string& input : inputs) {
        std::string document = dir + "/" + folder + input.substr(0, input.size() - 4) + ".json";
        if (GetFileAttributesA(document.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        std::string importError, scriptError;
        std::vector<Kinded> mine = Imported(TesCorpusRead(folder + input), &importError);
        std::vector<Kinded> theirs = Expected(document, &scriptError);
        EXPECT_EQ(scriptError, "") << input;
        // Every golden document is of text its parser took whole: a refusal is a fault.
        EXPECT_EQ(importError, "") << input;
        ASSERT_EQ(mine.size(), theirs.size()) << input;
        for (size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(mine[i].first, theirs[i].first) << input << " record " << i;
            std::set<std::string> keys;
            for (const auto& f : mine[i].second) keys.insert(f.first);
            for (const auto& f : theirs[i].second) keys.insert(f.first);
            for (const std::string& key : keys) {
                std::string ours = mine[i].second[key], golden = theirs[i].second[key];
                if (ours == golden) continue;
                if (const Exception* e = ExceptionFor(input, key)) {
                    EXPECT_EQ(e->dropped + ours, golden) << input << " " << key << ": " << e->reason;
                    used.insert(input + " " + key);
                    continue;
                }
                ADD_FAILURE() << input << " record " << i << " " << key << ": ours \"" << ours << "\", golden \""
                              << golden << "\"";
            }
        }
        records += mine.size();
        ++compared;
    }
    // An exception that no longer differs is stale: the table says only what is so.
    for (const Exception& e : kExceptions) {
        EXPECT_TRUE(used.count(std::string(e.input) + " " + e.key)) << e.input << " " << e.key << " agrees now";
    }
    printf("%d ical.js golden documents compared, %u records\n", compared, (unsigned)records);
    EXPECT_GE(compared, 20);
    EXPECT_GE(records, 5u);
}
