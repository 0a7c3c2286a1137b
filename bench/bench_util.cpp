// How much the utility library's error path costs: a trapped raise is taken on
// every expected failure (a missing file, a locked entry), a thrown one on real errors.
#include "bench.h"
#include "tsutil.h"

int main() {
    UtilErrorInit();
    BenchRun("trapped raise", 20000, [](long) {
        UtilTrap trap(18);
        UtilRaiseError(18, "C:\\missing.ts6");
        UtilClearError();
    });
    BenchRun("thrown raise", 5000, [](long) {
        try {
            UtilRaiseError(86, "bench");
        } catch (CTesException*) {
            UtilClearError();
        }
    });
    UtilErrorTerm();
    return 0;
}
