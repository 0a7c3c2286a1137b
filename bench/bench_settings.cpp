// Renaming a category and a cost code that 5,000 of a book's 20,000 entries use, in the
// program's own main window, each beside a plain walk that rewrites the same entries the
// simplest way the store allows. Each figure is the median of a few rounds.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 20000;
const int kUsedEvery = 4;  // every fourth entry uses the category and the code
const int kRounds = 3;
const int kCategories = 3;
const int kCostCode = 12;

// The tables of the sections that keep both categories and cost codes.
std::vector<BackTable> RewrittenTables(AppData* app) {
    std::vector<BackTable> tables;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next) {
        if (s->leafWord || s->sectionTable <= 0 || !s->sectionRecord) continue;
        int absent = 0;
        const void* value = BackFieldGet(s->sectionRecord, SECTIONS_FIELD_FLAGS, &absent);
        if (value && !absent && (*(const DWORD*)value & 3) == 3) tables.push_back(s->sectionTable);
    }
    return tables;
}

std::string List(const char* name) { return std::string(name) + '\0' + "Other" + '\0' + '\0'; }

int FillBook(AppData* app) {
    std::vector<BackTable> tables = RewrittenTables(app);
    if (tables.empty()) return 0;
    const std::string used = List("Before"), other = List("Elsewhere");
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < kEntries; ++i) {
        BackRecord r = BackRecCreate(tables[i % tables.size()]);
        if (r <= 0) return 0;
        const bool uses = i % kUsedEvery == 0;
        const std::string& list = uses ? used : other;
        if (!BackFieldSet(r, kCategories, list.data(), (int)list.size()) ||
            !BackFieldSet(r, kCostCode, uses ? "Before" : "Elsewhere", -1) || !BackRecWrite(r, 1))
            return 0;
        BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return (int)tables.size();
}

// The sections store a changed entry on 5474; until their store step is built this one
// writes it as they would.
int StoreEntry(PumpMsg* msg, uintptr_t*) {
    BackRecord entry = *(BackRecord*)msg->lParam;
    if (!BackRecWrite(entry, 0)) return PUMP_FAIL;
    if (BackRecIsLocked(entry)) BackRecUnlock(entry);
    msg->result = 1;
    return PUMP_HANDLED;
}

// The plain walk: every record of every table, the matching ones locked, set and written.
int PlainWalk(AppData* app, int field, const char* from, const std::string& to) {
    int changed = 0;
    for (BackTable table : RewrittenTables(app)) {
        if (!BackTableBeginWrite(table)) return -1;
        for (BackRecord r = BackRecOpenAt(table, 0, BACK_POS_FIRST); r > 0;
             r = BackRecOpenAt(table, 0, BACK_POS_NEXT)) {
            const char* value = (const char*)BackFieldGet(r, field, nullptr);
            if (value && strcmp(value, from) == 0 && BackRecLock(r) == 1) {
                BackFieldSet(r, field, to.data(), field == kCategories ? (int)to.size() : -1);
                BackRecWrite(r, 0);
                BackRecUnlock(r);
                ++changed;
            }
            BackRecClose(r, 0);
        }
        BackTableEndWrite(table, 1);
    }
    return changed;
}

} // namespace

int main() {
    std::string path = BenchTempBookPath("settings");
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("settings: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    BenchPumpFor(500);
    PumpAddEventEvent(window, PUMP_MSG_STORE_ENTRY, PUMP_APPEND, nullptr, StoreEntry, nullptr);

    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    const int tables = BenchMakeBook(window, app, &name, FillBook);
    int status = 1;
    if (!tables || BenchOpenBook(window, &name) == PUMP_FAIL || !app->BookFile) {
        printf("settings: the book of %d entries could not be made and opened\n", kEntries);
    } else {
        std::vector<double> category, categoryWalk, code, codeWalk;
        bool ok = true;
        // Each round renames, then the plain walk puts the old name back.
        const char* from = "Before";
        const char* to = "After";
        for (int round = 0; round < kRounds && ok; ++round) {
            double t0 = BenchMilliseconds();
            ok = CatRenameInEntries(window, from, to) != FALSE;
            double t1 = BenchMilliseconds();
            int walked = ok ? PlainWalk(app, kCategories, to, List(from)) : -2;
            if (walked != kEntries / kUsedEvery) printf("settings: category walk %d\n", walked);
            ok = ok && walked == kEntries / kUsedEvery;
            double t2 = BenchMilliseconds();
            ok = ok && CostRenameCodeInEntries(window, from, to) != FALSE;
            double t3 = BenchMilliseconds();
            ok = ok && PlainWalk(app, kCostCode, to, from) == kEntries / kUsedEvery;
            double t4 = BenchMilliseconds();
            category.push_back(t1 - t0);
            categoryWalk.push_back(t2 - t1);
            code.push_back(t3 - t2);
            codeWalk.push_back(t4 - t3);
        }
        if (ok) {
            const double c = BenchMedian(category), cw = BenchMedian(categoryWalk);
            const double k = BenchMedian(code), kw = BenchMedian(codeWalk);
            printf("rename a category used by %d of %d entries in %d tables: %.1f ms; plain walk %.1f ms (%.2fx)\n",
                   kEntries / kUsedEvery, kEntries, tables, c, cw, c / cw);
            printf("rename a cost code used by %d of %d entries: %.1f ms; plain walk %.1f ms (%.2fx)\n",
                   kEntries / kUsedEvery, kEntries, k, kw, k / kw);
            status = 0;
        } else {
            CTesException* error = UtilGetError();
            printf("settings: a rename round failed (%s)\n", error ? error->m_text : "no error raised");
        }
        BenchCloseBook(window);
    }
    UtilClearError();
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return status;
}
