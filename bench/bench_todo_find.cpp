// Finding tasks and importing them in a book of 20,000 tasks (every one with a category of
// fifty) in the program's own window. Figures: Find over the whole To Do without a match and
// the Go To list filled by categories, each beside one walk of its view-by index from the first
// task to the last (target: at most three times the walk); and 1,000 imported tasks checked
// against the book with duplicates skipped (half of them equal to a stored task), per entry.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "bench.h"
#include "bench_book_file.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "entry/find_private.h"
#include "sections/todo/todo.h"
#include "startup.h"
#include "tsutil.h"

namespace {

// The checks in main lean on these sizes: kCategories must stay well below kTasks so that each
// category is used (here by 400 tasks), and kImports must be even for exactly half of the imports
// to be duplicates.
const int kTasks = 20000;
const int kCategories = 50;
const int kImports = 1000;
const int kRounds = 3;
const double kTargetRatio = 3.0;

// Counts from a fixed day, not from today, so the importer can build the same dates again later.
// An offset of 31 gives 1 February 2025.
TesDateTime Day(int offset) {
    TesDateTime d{};
    UtilSetDateTime(&d, 2025, 1, 1, 9, 0, 0, 0);
    UtilAddDays(&d, offset);
    return d;
}

// The i-th task's fields; the importer makes the same ones.
struct TaskValues {
    TesDateTime start, due;
    int32_t priority, status;
    char subject[64];
    char categories[32];  // one name, ended by an empty one
    int categoriesSize;
};

// Depends on i alone, which is what lets an import equal a stored task. Start days spread evenly
// over two years: task 0 starts on day 0, task 10,000 on day 365 and task 19,999 on day 729, with
// the due date 1 to 14 days later. The subject number is i + 1, so no two tasks are equal.
TaskValues ValuesOf(int i) {
    TaskValues v{};
    const int startDay = (int)((long long)i * 730 / kTasks);
    v.start = Day(startDay);
    v.due = Day(startDay + 1 + i % 14);
    v.priority = i % 4;
    v.status = i % 7 == 0 ? 4 : 1;
    UtilFormat(v.subject, sizeof v.subject, "Task %d", i + 1);
    const int n = UtilFormat(v.categories, sizeof v.categories, "Group %02d", i % kCategories);
    // The second zero is the empty name that closes the list. For "Group 07" n is 8, so bytes 8
    // and 9 are cleared and the size is 10.
    v.categories[n] = v.categories[n + 1] = '\0';
    v.categoriesSize = n + 2;
    return v;
}

// Fills the record without writing it. The chain stops at the first field that fails and returns
// false, leaving the later fields unset.
bool SetValues(BackRecord r, const TaskValues& v) {
    TesDateTime open{};
    UtilSetToday(&open);
    return BackFieldSet(r, TODO_FIELD_START, &v.start, 1) && BackFieldSet(r, TODO_FIELD_DUE, &v.due, 1) &&
           BackFieldSet(r, TODO_FIELD_SUBJECT, v.subject, -1) && BackFieldSet(r, TODO_FIELD_PRIORITY, &v.priority, 1) &&
           BackFieldSet(r, TODO_FIELD_STATUS, &v.status, 1) && BackFieldSet(r, TODO_FIELD_COMPLETION, &open, 1) &&
           BackFieldSet(r, TODO_FIELD_CATEGORIES, v.categories, 1);
}

// Puts all the tasks in one write bracket. A failed record is closed before the bracket is ended
// with 0, and the function then returns 0; 1 means that the whole book was filled.
int FillBook(AppData* app) {
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    if (!todo) return 0;
    BackTable table = todo->sectionTable;
    if (!BackFileBeginWrite(app->BookFile)) return 0;
    for (int i = 0; i < kTasks; ++i) {
        BackRecord r = BackRecCreate(table);
        const bool ok = r > 0 && SetValues(r, ValuesOf(i)) && BackRecWrite(r, 1);
        if (r > 0) BackRecClose(r, 0);
        if (!ok) {
            BackFileEndWrite(app->BookFile, 0);
            return 0;
        }
    }
    BackFileEndWrite(app->BookFile, 1);
    BackFileFlush(app->BookFile);
    return 1;
}

// The guard cancels every dialog it sees come up; the FIND dialog is under measure, so its
// cancel is taken back.
void KeepDialog(HWND dialog) {
    MSG posted;
    // The loop body is empty because PM_REMOVE does the work: each posted WM_COMMAND is taken off
    // the queue and never dispatched.
    while (PeekMessageA(&posted, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
}

// The reference: every entry of the index, one after the other.
double WalkMilliseconds(BackTable table, int field, int* count) {
    double start = BenchMilliseconds();
    *count = 0;
    // Each record is closed before the next is opened, so the walk relies on the table keeping its
    // place in the index. Zero or a negative record ends it.
    for (BackRecord r = BackRecOpenAt(table, field, BACK_POS_FIRST); r > 0; r = BackRecOpenAt(table, field, BACK_POS_NEXT)) {
        ++*count;
        BackRecClose(r, 0);
    }
    return BenchMilliseconds() - start;
}

// The count is reset in each round, so the caller gets the last round's number, not a sum.
double MedianWalk(BackTable table, int field, int* count) {
    std::vector<double> walks;
    for (int round = 0; round < kRounds; ++round) walks.push_back(WalkMilliseconds(table, field, count));
    return BenchMedian(walks);
}

// The target is only printed. A ratio above it does not count as a failure, and a walk of zero
// time gives a ratio of 0 instead of a division by zero.
int Report(const char* what, double ms, double walk, int walked, const char* extra) {
    const double ratio = walk > 0 ? ms / walk : 0.0;
    printf("%s: %.1f ms (median of %d)%s; view-by index walk of %d entries %.1f ms (ratio %.2f; target <= %.0f)\n", what,
           ms, kRounds, extra, walked, walk, ratio, kTargetRatio);
    return 0;
}

}  // namespace

// Runs the three measurements on one book. Failed checks are mostly counted rather than ending the
// run, so the later figures still appear and the exit code tells at the end.
int main() {
    std::string path = BenchTempBookPath("todo_find");
    HWND window = BenchStartOnNewBook("todo find", path.c_str(), FillBook, 1000, 750);
    if (!window) return 1;
    AppData* app = AppGetData(window);
    SectionInstance* todo = BenchFirstSectionOfType(app, TODO_SECTION_TYPE);
    TodoState* state = TodoGetState(todo);
    if (!todo || !state) {
        printf("todo find: the book has no To Do section\n");
        AppShutdown(GetModuleHandleA(nullptr), window);
        return 1;
    }
    BackTable table = todo->sectionTable;
    int failures = 0;

    // 1. Find through every task without a match, as the wrap-round pass walks them.
    SendMessageA(window, WM_COMMAND, 2014, 0);
    // SendMessage returns only after the command has been handled, so the dialog can be looked up
    // at once.
    FindInstance* find = FindInstanceLookup();
    if (!find) {
        printf("todo find: the Find dialog did not open\n");
        ++failures;
    } else {
        // This has to come before messages are pumped again, or the posted cancel would reach the
        // dialog.
        KeepDialog(find->dialog);
        int walked = 0;
        const double walk = MedianWalk(table, state->options.viewBy, &walked);
        std::vector<double> runs;
        int found = 0;
        for (int round = 0; round < kRounds; ++round) {
            lstrcpynA(app->FindText, "no such words", sizeof app->FindText);
            // A fresh request for each round keeps the found count of one search out of the next.
            FindRequest request = {};
            request.pass = 1;
            request.dialog = find->dialog;
            request.sectionFilter = (intptr_t)todo;
            request.state = 203;
            const double start = BenchMilliseconds();
            const int answer = PumpRaiseEventEvent(window, PUMP_MSG_FIND, 0, (LPARAM)&request, nullptr, nullptr);
            runs.push_back(BenchMilliseconds() - start);
            if (!answer) ++failures;
            found += request.found;
        }
        if (found) {
            printf("todo find: a search for words no task holds found something\n");
            ++failures;
        }
        Report("todo Find without a match over 20,000 tasks", BenchMedian(runs), walk, walked, "");
        DestroyWindow(find->dialog);
        BenchPumpFor(50);
    }

    // 2. The Go To list of the categories.
    state->options.viewBy = TODO_FIELD_CATEGORIES;
    TodoApplyIndexDeferral(todo, state);
    // Without WS_VISIBLE the list stays hidden, so painting it is not part of the figure.
    HWND list = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 200, 200, window, nullptr, nullptr, nullptr);
    {
        int walked = 0;
        const double walk = MedianWalk(table, TODO_FIELD_CATEGORIES, &walked);
        std::vector<double> runs;
        LRESULT items = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Emptied before the clock starts, so each round fills an empty list and the final
            // count is that of one filling.
            SendMessageA(list, CB_RESETCONTENT, 0, 0);
            const double start = BenchMilliseconds();
            const BOOL filled = TodoFillGotoList(window, todo, list);
            runs.push_back(BenchMilliseconds() - start);
            if (!filled) ++failures;
            items = SendMessageA(list, CB_GETCOUNT, 0, 0);
        }
        if (items != kCategories) {
            printf("todo Go To: the list holds %d items, not the %d categories\n", (int)items, kCategories);
            ++failures;
        }
        char extra[64];
        UtilFormat(extra, sizeof extra, ", %d items", (int)items);
        Report("todo Go To list filled by categories over 20,000 tasks", BenchMedian(runs), walk, walked, extra);
    }
    DestroyWindow(list);
    state->options.viewBy = TODO_FIELD_STATUS;
    TodoApplyIndexDeferral(todo, state);

    // 3. Imported tasks checked with duplicates skipped: every other one equals a stored task.
    {
        TodoExchangeBeginRequest begin{0, todo};
        PumpRaiseEventEvent(window, TODO_MSG_IMPORT_BEGIN, 0, (LPARAM)&begin, nullptr, nullptr);
        if ((begin.capability & 0xFFFF) != 0x30) ++failures;
        // Status, completion date and categories are set on the records too, but are not named in
        // this list.
        const int32_t fields[] = {TODO_FIELD_SUBJECT, TODO_FIELD_START, TODO_FIELD_DUE, TODO_FIELD_PRIORITY,
                                  TODO_IMPORT_FIELDS_END};
        int accepted = 0, dropped = 0;
        double checking = 0;
        for (int i = 0; i < kImports; ++i) {
            // 37 shares no factor with 20,000, so the 1,000 sources are all different and
            // scattered over the book: i = 2 takes task 74, and i = 541 wraps round to 17.
            const int source = (i * 37) % kTasks;
            TaskValues v = ValuesOf(source);
            // Stored subjects all begin with "Task", so an odd i can match none of them, while an
            // even i keeps an exact copy.
            if (i % 2) UtilFormat(v.subject, sizeof v.subject, "Imported %d", i);
            // The loop only fills and closes this record and does not write it itself.
            BackRecord r = BackRecCreate(table);
            if (r <= 0 || !SetValues(r, v)) {
                ++failures;
                break;
            }
            char word[32] = "";
            // The text counts priorities from one: a stored 2 is sent as "3".
            UtilFormat(word, sizeof word, "%d", v.priority + 1);
            TodoImportTextRequest text{r, 0, TODO_FIELD_PRIORITY, 0, word};
            TodoImportEntryRequest entry{0, 1, 0, r, fields};
            // Only the two events are timed; making the record and its text stays outside.
            const double start = BenchMilliseconds();
            const int a = PumpRaiseEventEvent(window, TODO_MSG_IMPORT_FIELD_TEXT, 0, (LPARAM)&text, nullptr, nullptr);
            const int b = PumpRaiseEventEvent(window, TODO_MSG_IMPORT_ENTRY, 0, (LPARAM)&entry, nullptr, nullptr);
            checking += BenchMilliseconds() - start;
            if (!a || !b) ++failures;
            if (entry.accept) ++accepted;
            else ++dropped;
            BackRecClose(r, 0);
        }
        // Raised even when the loop broke off early, so the import that was begun is also ended.
        // It passes the section itself, not a request.
        PumpRaiseEventEvent(window, TODO_MSG_IMPORT_END, 0, (LPARAM)todo, nullptr, nullptr);
        printf("todo import with duplicates skipped, 1,000 tasks against 20,000: %.1f us per entry (%d kept, %d "
               "dropped as duplicates)\n",
               checking * 1000.0 / kImports, accepted, dropped);
        if (dropped != kImports / 2) {
            printf("todo import: %d duplicates dropped, not %d\n", dropped, kImports / 2);
            ++failures;
        }
    }

    // The book is closed and the program shut down before the file is deleted.
    BenchCloseBook(window);
    AppShutdown(GetModuleHandleA(nullptr), window);
    BenchDeleteBook(path);
    fflush(stdout);
    return failures ? 1 : 0;
}
