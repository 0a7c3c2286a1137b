// The splash screen: a borderless picture with a line of text, shown while the
// program starts and removed when the book window has finished starting.
#pragma once

#include <windows.h>

#define SPLASH_MSG_REMOVE 2782

// Shows the splash; the window, or none (every failure is swallowed).
HWND BookShowSplash(HINSTANCE program, HINSTANCE prev);
// Hides, destroys and frees everything the splash holds; safe without a splash. TRUE.
BOOL BookDestroySplash(void);
LRESULT CALLBACK SplashScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL BookPaintSplash(HDC dc);

// The splash window, or none.
HWND BookGetSplashWindow(void);
// The current text size in points (starts at 7, only shrinks).
int BookGetSplashTextSize(void);

// The picture file named by a registered file value: unchanged when it holds a colon,
// else joined to the program folder with exactly one backslash.
void BookSplashJoinPath(const char* folder, const char* fileValue, char* out, int size);
// Fits the text into rect: centres it by moving the top, then drops its line breaks,
// then shrinks the text size a point at a time down to 5. measure answers the height of
// text word-wrapped at a width for a text size. text holds fullText on entry (its buffer
// at least as long); the final text, size and rectangle are left in place.
typedef int (*BookSplashMeasure)(const char* text, int width, int textSize, void* ctx);
void BookSplashFitText(char* text, const char* fullText, int* textSize, RECT* rect, BookSplashMeasure measure,
                       void* ctx);
