// The rules behind the numbered backup copies, apart from the files they move.
#pragma once

#include <windows.h>

#include <string>

// The number of copies kept for a "BackupCopies" value: 0 none, at most 9.
int FileBackupCopyCount(int setting);
// Copy n's path: folder (ending in a backslash), base name, "(n)" and the extension, or the
// ".bkn" form after the system refused the first.
std::string FileBackupCopyName(const char* folder, const char* base, const char* extension, int n, bool fallback);
// Whether a failed copy failed for its name alone, so that the ".bk" names are worth a try:
// the store could not create the file (118), or the system refused the name.
bool FileBackupNameRefused(bool windowsNt, int code, DWORD systemError);
