// Importing calendar and card text into the open book: a whole file committed in brackets, or
// text from the clipboard or a drop handed back as open records for the current section.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "pump.h"
#include "rovuvo.h"
#include "rovuvo_calread.h"

struct AppData;
struct SectionInstance;

// A node of an import result list: an object node's payload is the head of its record nodes,
// a record node's payload an open record not stored yet. A record node also keeps the
// entry's web addresses (each with its NUL, an empty one last), linked once it is stored.
struct ImportObjectNode {
    ImportObjectNode* prev;
    ImportObjectNode* next;
    uintptr_t payload;
    char* urls;  // LocalAlloc, or none
};

// What an import left out of the entries it made, and the events it refused; the callers
// that face the user show it (ImpShowImportReport).
struct ImpImportReport {
    int withoutRepeats = 0;    // entries made without their repeat rules: their first date only
    int withoutAlarms = 0;
    int withoutAttendees = 0;
    std::vector<int> refusedLines;  // events and to-dos not imported: the lines of their starts
    bool Incomplete() const {
        return withoutRepeats || withoutAlarms || withoutAttendees || !refusedLines.empty();
    }
};

// The working record of one import run.
struct CalImportContext {
    BackCalObjHead head;
    int currentObject;
    BackCalComp currentComponent;
    BOOL collect;                         // records handed back instead of stored
    ImportObjectNode** resultList;
    ImportObjectNode* currentObjectNode;
    SectionInstance* target;
    HWND window;
    // Beside the shared fields: the file bracket of a file import and its entry count.
    BackFile file;
    int entriesInBracket;
    int entriesStored;
    int plannerRow;
    std::vector<char> buffer;             // text reads
    TIME_ZONE_INFORMATION zone;           // the system's zone in zoneYear
    int zoneYear;                         // 0 before the first date
    std::map<int, TIME_ZONE_INFORMATION> zones;  // the system's zone of each year met
    ImpImportReport report;
};

// Entries a file import commits at a time.
#define IMP_ENTRIES_PER_BRACKET 500

// Imports the text into the book; records stored (or collected in collect mode). 1 when every
// object was walked.
BOOL ImpImportObjects(const char* text, CalImportContext* context, AppData* data);
// The text's records, not stored, in *list (object nodes holding record nodes); 0 when none.
BOOL ImpImportCalendarText(HWND window, const char* text, AppData* data, ImportObjectNode** list,
                           ImpImportReport* report = nullptr);
struct ImpExpInstance;
// The Import command's calendar file: the instance's file into its section.
BOOL ImpReadCalendarFile(HWND window, AppData* data, ImpExpInstance* instance);
// Imports a whole file (a platform path) into the section, or the sections the entries choose
// when section is none; stored in brackets. 0 when the file cannot be read or the import fails.
BOOL ImpReadCalendarFilePath(HWND window, AppData* data, SectionInstance* section, const char* path,
                             ImpImportReport* report = nullptr);
// One message naming what the import left out and which events it refused; none when it
// took everything. The button pressed, 0 when nothing was shown.
int ImpShowImportReport(HWND owner, const ImpImportReport& report);
// The first section of the type in book order, flags not looked at.
SectionInstance* ImpFindSectionByType(AppData* data, DWORD type);
// The section type an event of the current object goes to: 1536, 512 or 0 (Calendar).
DWORD ImpChooseEventSection(CalImportContext* context, AppData* data);
// Links node after after (at the end for none); error 69 for a node after itself.
BOOL ImpListAppend(ImportObjectNode** head, ImportObjectNode* after, ImportObjectNode* node);
// Unlinks a node; error 69 and FALSE when it is in no list.
BOOL ImpListRemove(ImportObjectNode** head, ImportObjectNode* node);
// Closes the records of a result list without storing them and frees its nodes.
void ImpFreeResultList(ImportObjectNode** head);
// Closes a record node's record (when it still holds one) and frees the node.
void ImpFreeRecordNode(ImportObjectNode* node);
// Links a stored entry to a web-link record for each address in the list, through the entry
// services with a window (Undo, link markers), as bare store links without. Nonzero on success.
BOOL ImpLinkUrls(HWND window, BackRecord entry, const char* urls);

// Subject of an entry from summary and description.
std::string ImpComposeSubject(const std::string& summary, const std::string& description);
// Telephone number and extension: split at the first " x".
void ImpSplitPhone(const std::string& value, std::string* number, std::string* extension);

// ---- paste and drop
BOOL ImpIsHttpUrl(const char* text);
// Reads the whole resource (10,240 bytes at a time, at most IMP_DOWNLOAD_LIMIT) into a new
// LocalAlloc text. 1 on success, 0 on failure (string 11422 shown when it cannot be opened).
int ImpDownloadUrl(const char* url, char** text, HWND owner);
#define IMP_DOWNLOAD_CHUNK 10240
#define IMP_DOWNLOAD_LIMIT (16 * 1024 * 1024)
// Handler of PUMP_MSG_PASTE_OWN (5530), attached for one paste: lParam's second word receives
// the result list.
int ImpPasteCalendarText(PumpMsg* msg, uintptr_t* data);

// The five calendar and card clipboard formats, registered here when the shell has not.
UINT ImpFormatId(int which);
enum { IMP_CF_VCARD21, IMP_CF_VCARD30, IMP_CF_VCALENDAR, IMP_CF_ICAL10, IMP_CF_ICAL20, IMP_CF_COUNT };
