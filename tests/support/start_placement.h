// Where the program's main window opens in the tests.
#pragma once

// The main window's next start opens at a size the window would take when the system
// chose it (three quarters of the screen), not maximised. The test main writes it before
// every test, since the program keeps where its window was left, and one test's window
// must not decide the next one's layout.
void SaveLargeStartPlacement();
