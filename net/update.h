// The product update check's services: the connection settings, the update-information
// session and the update dialogs. The session and the dialogs belong to the update
// component, which is not built yet: they say so. Tests replace them through the seams.
#pragma once

#include <windows.h>

// One update the information names: four texts (name, version, description, address).
struct UpdateRecord {
    char texts[4][256];
};

// "UpdateConnectionType" under the settings key: 1 dial-up, 2 network; 0 and 3 not set.
int UpdateGetConnectionType(void* session);
// "UpdateDialupEntry" (up to size - 1 characters) unless "UpdateDialupDefault" is set; FALSE
// when there is no entry to name.
BOOL UpdateGetDialupEntry(char* out, int size);

class CUpdateSession {
public:
    CUpdateSession();
    ~CUpdateSession();
    // 1 when updates were found (count records filled), -1 on failure with an error text,
    // anything else when there is none.
    int ReadUpdateInfo(int installedVersion, const char* location, int capacity, UpdateRecord* records, int* count,
                       char* errorText, int errorSize);
};

// "IDD_UPDATE_SETTINGS" over the owner: the dialog's answer, -1 when it could not run.
INT_PTR UpdateRunSettingsDialog(HWND owner);
// "IDD_DIALOG_PRODUCT_UPDATE" with the records found: the dialog's answer, -1 when it could not run.
INT_PTR UpdateRunProductDialog(HWND owner, int count, UpdateRecord* records);

// Test seams: each replaces its service while set (null puts the real one back).
typedef int (*UpdateReadSeam)(int installedVersion, const char* location, int capacity, UpdateRecord* records,
                              int* count, char* errorText, int errorSize);
typedef INT_PTR (*UpdateProductDialogSeam)(HWND owner, int count, UpdateRecord* records);
void UpdateSetReadSeam(UpdateReadSeam seam);
void UpdateSetProductDialogSeam(UpdateProductDialogSeam seam);
