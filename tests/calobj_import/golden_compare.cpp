// The two sides of the golden comparisons.
#include "golden_compare.h"

#include <algorithm>
#include <set>

#include "import_book.h"

namespace {

// Brings both sides of a golden comparison into the same string maps and lists the fields in which
// they differ. Entries of a freshly imported book pass through one field function per section
// type, while a script's answer lines are parsed into records under the same keys. GoldenDiffer
// then pairs the two lists by position and compares plain text, so a key or a text form changed
// here must change in the scripts too.
std::string DateText(BackRecord r, int field) {
    TesDateTime d = ImportBook::Date(r, field);
    // A year of 0 means no date and gives empty text, which equals a key that the other side
    // lacks.
    return d.year == 0 ? std::string() : Stamp(d);
}

// Each item is closed by a semicolon, so Friends and Golf give "Friends;Golf;" and an empty list
// gives "".
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item + ";";
    return out;
}

void Common(BackRecord r, GoldenRecord* out) {
    (*out)["private"] = std::to_string(ImportBook::Number(r, 1));
    (*out)["categories"] = Joined(ImportBook::List(r, 3));
    (*out)["links"] = Joined(ImportBook::Links(r));
}

GoldenRecord EventFields(BackRecord r) {
    GoldenRecord out;
    Common(r, &out);
    out["start"] = DateText(r, 7);
    out["end"] = DateText(r, 8);
    out["subject"] = ImportBook::Text(r, 9);
    out["original"] = DateText(r, 20);
    // An empty field reads as -1, a stored 0 as none.
    long sequence = BackFieldGet(r, 24, nullptr) ? ImportBook::Number(r, 24) : 0;
    out["sequence"] = sequence ? std::to_string(sequence) : "";
    return out;
}

// Field numbers belong to their section: 20 is a status number here, a date in EventFields and a
// text in CardFields.
GoldenRecord TaskFields(BackRecord r) {
    GoldenRecord out;
    Common(r, &out);
    out["start"] = DateText(r, 7);
    out["end"] = DateText(r, 8);
    out["subject"] = ImportBook::Text(r, 9);
    out["completion"] = DateText(r, 19);
    out["status"] = std::to_string(ImportBook::Number(r, 20));
    out["priority"] = std::to_string(ImportBook::Number(r, 18));
    return out;
}

GoldenRecord CardFields(BackRecord r) {
    GoldenRecord out;
    Common(r, &out);
    for (int field : {16, 17, 18, 19, 20, 39, 40}) out["f" + std::to_string(field)] = ImportBook::Text(r, field);
    for (int field : {22, 23, 25}) out["f" + std::to_string(field)] = ImportBook::Text(r, field, 0);
    // The slot is part of the key: field 29 in slot 1 becomes "f29/1".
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

}  // namespace

std::vector<GoldenKinded> GoldenImported(const std::string& text, std::string* error) {
    ImportBook book({256, 768, 1024});
    std::vector<GoldenKinded> out;
    // A refusal does not end the function, and *error stays untouched on success, so the caller
    // passes in an empty string.
    if (!book.ImportText(text)) *error = book.LastError();
    static const struct {
        DWORD type;
        GoldenRecord (*fields)(BackRecord);
    } kKinds[] = {{256, EventFields}, {768, TaskFields}, {1024, CardFields}};
    for (const auto& kind : kKinds) {
        std::vector<BackRecord> entries = book.Entries(kind.type);
        for (BackRecord r : entries) out.push_back({std::to_string(kind.type), kind.fields(r)});
        // The maps hold their own strings by now, so the entries can be released.
        Release(entries);
    }
    return out;
}

namespace {

// Takes each backslash together with the character after it, so an escaped backslash followed by n
// gives a backslash and an n, not a line feed. A lone backslash at the end stays.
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

}  // namespace

std::vector<GoldenKinded> GoldenExpected(const std::vector<std::string>& answer, std::string* error) {
    std::vector<GoldenKinded> out;
    for (const std::string& line : answer) {
        // Tested first, since an "ERROR=" line also has the form of a field. Fields split at their
        // first "=", so values may contain more of them; fields ahead of any RECORD line are
        // skipped.
        if (line.compare(0, 6, "ERROR=") == 0) *error = line.substr(6);
        else if (line.compare(0, 7, "RECORD ") == 0) out.push_back({line.substr(7), GoldenRecord()});
        else if (!out.empty() && line.find('=') != std::string::npos)
            out.back().second[line.substr(0, line.find('='))] = Unflat(line.substr(line.find('=') + 1));
    }
    std::stable_sort(out.begin(), out.end(), [](const GoldenKinded& a, const GoldenKinded& b) { return a.first < b.first; });
    return out;
}


// Stops at the end of the shorter list, so a difference in length goes unreported and is the
// caller's to check.
std::vector<GoldenDifference> GoldenDiffer(const std::vector<GoldenKinded>& mine, const std::vector<GoldenKinded>& theirs) {
    std::vector<GoldenDifference> out;
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        // Records of different sections share few keys, so one "kind" difference stands for the
        // whole pair.
        if (mine[i].first != theirs[i].first) {
            out.push_back({i, "kind", mine[i].first, theirs[i].first});
            continue;
        }
        // Copies, because looking up a missing key with [] inserts it as empty text; a missing
        // field thereby equals an empty one.
        GoldenRecord ours = mine[i].second, golden = theirs[i].second;
        std::set<std::string> keys;
        for (const auto& f : ours) keys.insert(f.first);
        for (const auto& f : golden) keys.insert(f.first);
        for (const std::string& key : keys)
            if (ours[key] != golden[key]) out.push_back({i, key, ours[key], golden[key]});
    }
    return out;
}
