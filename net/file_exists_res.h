// Ids of the prompt for a file that already exists where one is to be saved (FILEEXISTS).
#pragma once

#define IDC_EXISTS_FILE            101
#define IDC_EXISTS_NAME            102
#define IDC_EXISTS_SKIP            106
#define IDS_EXISTS_OK              1701
#define IDS_EXISTS_REPLACE         1708
