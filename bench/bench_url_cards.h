// The web-address cards the Web addresses benchmarks fill their books with: 5,000 cards of
// two categories each, titled and addressed from a word list, with an account when asked.
#pragma once

#include <stdint.h>

#include <string>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "framework/section_instance.h"
#include "sections/web/web_private.h"
#include "tsutil.h"

inline const int kBenchUrlCards = 5000;

// Fills the book's first Web addresses section; the cards written, 0 on failure. With an
// account every card also has a login address, "Need Login" and prefill, so that a save keeps
// an address register value.
inline int BenchFillUrlBook(AppData* app, bool account) {
    static const char* const kCategories[] = {"Business", "Hobbies", "Holidays", "Personal", "Shopping", "Travel"};
    static const char* const kWords[] = {"Atlas",   "Beacon",  "Cedar",  "Delta",  "Ember",   "Falcon", "Garnet",
                                         "Harbor",  "Iris",    "Juniper", "Kestrel", "Lumen", "Maple",  "Nimbus",
                                         "Orchid",  "Pioneer", "Quartz", "Raven",  "Summit",  "Tundra", "Umber",
                                         "Vista",   "Willow",  "Xenon",  "Yarrow", "Zephyr"};
    SectionInstance* web = BenchFirstSectionOfType(app, URL_TABLE_TYPE);
    UrlSectionState* state = UrlGetState(web);
    if (!web || !state) return 0;
    return BenchWriteRecords(app, web->sectionTable, kBenchUrlCards, false, [state, account](BackRecord r, int i) {
        char title[64], address[128];
        const char* word = kWords[(i * 7) % 26];
        UtilFormat(title, sizeof title, "%s %d", word, i + 1);
        if (account) UtilFormat(address, sizeof address, "http://www.%s%d.example/login?n=%d", word, i + 1, i);
        else UtilFormat(address, sizeof address, "http://www.%s%d.example/", word, i + 1);
        std::string categories = std::string(kCategories[i % 6]) + '\0' + kCategories[(i + 2) % 6] + '\0' + '\0';
        const int16_t tab = 0;
        const DWORD yes = 1;
        bool ok = BackFieldSet(r, URL_F_CURRENT_TAB, &tab, 1) && BackFieldSetText(r, URL_F_TITLE, 0, title, -1) &&
                  BackFieldSetText(r, URL_F_ADDRESS, 0, address, -1) &&
                  BackFieldSet(r, URL_F_CATEGORIES, categories.data(), (int)categories.size());
        if (ok && account)
            ok = BackFieldSetText(r, URL_F_ACCOUNT, 0, "member", -1) && BackFieldSet(r, URL_F_NEED_LOGIN, &yes, 1) &&
                 BackFieldSet(r, URL_F_PREFILL, &yes, 1);
        try {
            if (ok) UrlSetIndexKeys(state, r);
        } catch (CTesException*) {
            ok = false;
        }
        return ok && BackRecWrite(r, 1);
    });
}
