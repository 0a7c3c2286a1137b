// The start-up trace: with TES_STARTUP_TRACE naming a file, the program notes when each step
// of its start-up ends (milliseconds since its process was created) and writes the list there
// when it first waits for input. Without it a mark is one test of a flag.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Notes that a step ended; step is a string that lives for the whole run.
void AppTraceMark(const char* step);
// True while marks are being noted (the switch is set and the list is not yet written).
int AppTraceActive(void);
// The message loop found nothing to do for the first time: noted, and the list written.
void AppTraceIdle(void);
// The program is ending: a list not yet written is written now.
void AppTraceEnd(void);

#ifdef __cplusplus
}
#endif
