// The book window at work: opening a book of 20,000 entries and painting its first
// spread, a relayout after a resize and an unanimated turn between pages that each hold
// 200 entry blocks, in the program's own main window. Each figure is the median of a
// few rounds; the targets are printed beside them.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/section_instance.h"
#include "render/settings.h"
#include "startup.h"
#include "tsutil.h"

namespace {

const int kEntries = 20000;
const int kBlocks = 200;
const int kRounds = 7;

double Now() { return BenchSeconds() * 1000.0; }

void PumpFor(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Open(HWND window, VIRTUALFILE* name) {
    FileOpenRequest request = {};
    request.name = name;
    PumpMsg msg = {};
    msg.window = window;
    return FileOpenIntoBook(&msg, (uintptr_t*)&request);
}

int Close(HWND window) { return PumpRaiseEventEvent(window, PUMP_MSG_FILE_CLOSE_QUERY, 1, 0, nullptr, nullptr); }

int FillBook(AppData* app) {
    std::vector<BackTable> tables;
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->sectionTable > 0) tables.push_back(s->sectionTable);
    if (tables.empty()) return 0;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < kEntries; ++i) {
        BackRecord r = BackRecCreate(tables[i % tables.size()]);
        if (r <= 0) return 0;
        BackRecWrite(r, 1);
        BackRecClose(r, 0);
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return (int)tables.size();
}

// Lays the window out as its size handling does: the root follows the client area.
void Relayout(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    PumpWindowLink* link = PumpFindWindow(window);
    if (link && link->record && link->record->root) link->record->root->block.rect = client;
    PumpRaiseEventEvent(window, PUMP_MSG_LAYOUT, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom), nullptr,
                        nullptr);
}

// A section page of plain entry blocks: one object per line of the body.
int BuildBlocks(PumpMsg* msg, uintptr_t*) {
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || !request->body) return PUMP_CONTINUE;
    RECT body = PumpObjectAttributes(request->body)->rect;
    int height = std::max<int>(1, (body.bottom - body.top) / kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
        struct PumpObjectAttributes tpl = {};
        tpl.type = 10;
        tpl.id = 0x7000 + i;
        tpl.entry = (uintptr_t)(i + 1);
        tpl.rect = {body.left, body.top + i * height, body.right, body.top + (i + 1) * height};
        if (!PumpAppendChildObject(msg->window, request->body, &tpl, nullptr, nullptr)) return PUMP_FAIL;
    }
    // Built: the window's own fallback, which hides a page nobody built, must not run.
    return PUMP_HANDLED;
}

} // namespace

int main() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "tes_bench_spread_" + std::to_string(GetCurrentProcessId()) + ".TS6";
    HWND window = nullptr;
    if (AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &window) != 1) {
        printf("book: the program did not start\n");
        return 1;
    }
    AppData* app = AppGetData(window);
    PumpFor(500);
    SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);

    VIRTUALFILE name{};
    PlatformFileToVF(&name, nullptr, path.c_str());
    PumpMsg msg = {};
    msg.window = window;
    msg.lParam = (LPARAM)&name;
    FileOpenRequest request = {};
    int tables = 0;
    try {
        if (FileNewBook(&msg, (uintptr_t*)&request) != PUMP_FAIL && app->BookFile) tables = FillBook(app);
    } catch (CTesException*) {
        tables = 0;
    }
    if (!tables || Close(window) == PUMP_FAIL) {
        printf("book: the book of %d entries could not be made\n", kEntries);
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }

    std::vector<double> opens;
    for (int round = 0; round < kRounds; ++round) {
        double start = Now();
        int opened = Open(window, &name);
        app->LayoutEnabled = TRUE;
        Relayout(window);
        int turned = BookTurnTo(window, 0x7206, nullptr, 0, 1);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        double end = Now();
        if (opened == PUMP_FAIL || !turned) {
            printf("book: opening round %d failed\n", round);
            break;
        }
        opens.push_back(end - start);
        if (round + 1 < kRounds) Close(window);
    }
    printf("open a book of %d entries and paint its first spread: %.1f ms (median of %zu; target <= 150 ms)\n",
           kEntries, Median(opens), opens.size());

    // Pages of plain blocks: the templated entry blocks' builder is not part of this tree.
    PumpAddEventEvent(window, PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, nullptr, BuildBlocks, nullptr);
    PumpAddEventEvent(window, PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, nullptr, BuildBlocks, nullptr);
    SectionInstance* leaf = nullptr;
    for (SectionInstance* s = app->SectionInstances; s && !leaf; s = s->next)
        if (s->leafWord || s->type == SECTION_TYPE_DIVIDER_LEAF) leaf = s;
    std::vector<double> layouts, turns;
    if (leaf && BookTurnTo(window, 0x7208, leaf, 0, 1)) {
        for (int round = 0; round < kRounds; ++round) {
            SetWindowPos(window, nullptr, 0, 0, 800 + (round % 2) * 40, 600, SWP_NOZORDER | SWP_NOACTIVATE);
            double start = Now();
            Relayout(window);
            double mid = Now();
            SectionInstance* target = round % 2 ? leaf : app->FrontCover;
            int turned = BookTurnTo(window, 0x7208, target, target == leaf ? 0 : 0, 1);
            double end = Now();
            if (!turned) {
                printf("book: turning round %d failed\n", round);
                break;
            }
            layouts.push_back(mid - start);
            turns.push_back(end - mid);
        }
    }
    int built = 0;
    if (app->RightPageBody)
        for (PumpObject* o = app->RightPageBody->firstChild; o; o = o->next) ++built;
    printf("objects on the right page after the last turn: %d\n", built);
    printf("relayout after a resize, pages of %d plain blocks: %.1f ms (median of %zu; target < 50 ms)\n", kBlocks,
           Median(layouts), layouts.size());
    printf("unanimated turn between pages of %d plain blocks: %.1f ms (median of %zu; target < 50 ms)\n", kBlocks,
           Median(turns), turns.size());

    Close(window);
    AppFreeVirtualFile(&name);
    AppShutdown(GetModuleHandleA(nullptr), window);
    DeleteFileA(path.c_str());
    fflush(stdout);
    return opens.empty() || turns.empty() ? 1 : 0;
}
