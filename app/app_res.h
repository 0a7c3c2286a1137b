// Resource ids of the application shell: the main menu, accelerators and start-up strings.
#pragma once

#define IDS_PRODUCT_NAME        1
#define IDS_SETTINGS_INI        9

#define IDM_MAIN                1
#define IDA_BOOK                2
#define IDA_SECOND              3

#define CMD_FILE_NEW            1001
#define CMD_FILE_OPEN           1002
#define CMD_FILE_NEW_BOOK       1003
#define CMD_FILE_SAVE           1004
#define CMD_FILE_SAVE_AS        1005
#define CMD_FILE_MERGE          1007
#define CMD_FILE_IMPORT         1008
#define CMD_FILE_EXPORT         1009
#define CMD_FILE_ARCHIVE        1010
#define CMD_FILE_PREFERENCES    1011
#define CMD_FILE_PRINT_SETUP    1015
#define CMD_FILE_PRINT          1018
#define CMD_FILE_EXIT           1019
#define CMD_FILE_PRINT_PREVIEW  1024
#define CMD_FILE_CONFLICTS      1230
#define CMD_FILE_EXTENSIONS     1300
#define CMD_HELP_CONTENTS       9001
#define CMD_HELP_ABOUT          9004
