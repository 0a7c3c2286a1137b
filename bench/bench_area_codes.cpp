// The area-code changer's search over a book of 15,000 contacts with 20 numbers each: a
// plain walk reading every number, beside the same walk matching each number against the
// format with the old area code (target: at most twice the plain walk).
#include <stdio.h>

#include <string>
#include <vector>

#include "bench.h"
#include "rovuvo.h"
#include "schema.h"
#include "sections/address/address.h"
#include "sections/calls/areacode.h"
#include "tsutil.h"

namespace {

const int kContacts = 15000;
const int kSlots = 20;

// Creates the book and then opens it in a second step, so a failed create returns 0 without trying
// to open. The path block is freed on both outcomes; the caller closes the returned file.
BackFile MakeBook(const std::string& path) {
    VIRTUALFILE vf{};
    if (!PlatformFileToVF(&vf, nullptr, path.c_str())) return 0;
    static const DWORD kTags[] = {BACK_FORMAT_CURRENT, 0};
    BackFile file = 0;
    if (BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1))
        file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    return file;
}

// Stores all contacts inside one write on the file. A contact that fails to fill or save is closed
// first, then the write is ended with 0 and the result is false.
bool Fill(BackFile file, BackTable table) {
    if (!BackFileBeginWrite(file)) return false;
    char text[64];
    for (int i = 0; i < kContacts; ++i) {
        BackRecord r = BackRecCreate(table);
        if (r <= 0) break;
        short selector = 0;
        bool ok = BackFieldSet(r, ADDR_F_CURRENT_ADDRESS, &selector, 1) != FALSE;
        for (int slot = 0; ok && slot < kSlots; ++slot) {
            // Every tenth number has the old area code, in one of three ways of writing it.
            int area = (i + slot) % 10 == 0 ? 555 : 200 + (i + slot) % 300;
            // The style follows the slot: contact 3, slot 7 gives area 555, since 3 + 7 is a
            // multiple of ten, and the second pattern, so "555 003 0028". Other areas run from 200
            // to 499 and can't collide with 555, so two of each contact's 20 numbers carry it.
            const char* pattern = slot % 3 == 0 ? "(%d) %03d-%04d" : slot % 3 == 1 ? "%d %03d %04d" : "1 %d %03d %04d";
            snprintf(text, sizeof text, pattern, area, i % 1000, (i * 7 + slot) % 10000);
            ok = BackFieldSetText(r, ADDR_F_PHONE, slot, text, -1) != FALSE;
        }
        ok = ok && BackRecWrite(r, 1);
        BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(file, 0);
            return false;
        }
    }
    return BackFileEndWrite(file, 1) != FALSE;
}

// One walk over the table; with a format, each number is matched as the search does.
double Walk(BackTable table, const ParsedNumber* format, int* found) {
    double start = BenchSeconds();
    *found = 0;
    // The table handle keeps the walk's position, so each record can be closed before the next is
    // opened.
    for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
        for (int slot = 0; slot < kSlots; ++slot) {
            const char* number = BackFieldGetText(r, ADDR_F_PHONE, slot);
            if (!number || !*number) continue;
            // Without a format every non-empty number counts, so both walks do the same reads and
            // differ only in the matching.
            if (!format) ++*found;
            else if (AreaCodeMatches(number, *format, "555")) ++*found;
        }
        BackRecClose(r, 0);
    }
    return BenchSeconds() - start;
}

}  // namespace

int main() {
    if (!BackInit()) {
        printf("area_codes: the store did not start\n");
        return 1;
    }
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + "tes_bench_area_codes_" + std::to_string(GetCurrentProcessId()) + ".TS6";
    BackFile file = MakeBook(path);
    BackTable table = 0;
    if (file > 0) {
        // The handle from this step is closed before ConvCreateAddressTable works on the same
        // name; table stays 0 unless that succeeds, which the check below catches.
        BackTable made = ConvCreateSectionTable(file, "Contacts", CONV_TYPE_ADDRESS, "", "", 0, 0);
        if (made > 0) BackTableClose(made, 0);
        if (ConvCreateAddressTable(nullptr, file, "Contacts", 0)) table = BackTableOpen(file, "Contacts");
    }
    if (table <= 0 || !Fill(file, table)) {
        printf("area_codes: the book of %d contacts could not be made\n", kContacts);
        return 1;
    }
    ParsedNumber format = AreaCodeParseFormat("AAA EEE-XXXX");
    std::vector<double> plain, search;
    int read = 0, matched = 0;
    // The two walks alternate, so warming caches and machine load fall on both. Walk resets its
    // count, so read and matched hold one round's figures, not a sum.
    for (int round = 0; round < 3; ++round) {
        plain.push_back(Walk(table, nullptr, &read));
        search.push_back(Walk(table, &format, &matched));
    }
    double p = BenchMedian(plain) * 1000.0, s = BenchMedian(search) * 1000.0;
    printf("area_codes: plain walk reading %d numbers: %.1f ms\n", read, p);
    printf("area_codes: search matching them (%d with 555): %.1f ms, %.2f x the walk (target <= 2)\n", matched, s,
           p > 0 ? s / p : 0.0);
    fflush(stdout);
    BackTableClose(table, 0);
    BackFileClose(file);
    BackTerm();
    // Deleting comes after the table, file and store are closed, because Windows can refuse to
    // delete a file still open. A side file that doesn't exist just makes its call fail, which is
    // ignored.
    for (const char* side : {"", "-wal", "-shm", ".lck"}) DeleteFileA((path + side).c_str());
    return 0;
}
