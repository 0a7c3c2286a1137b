// Control ids of the test templates (test resource library).
#pragma once

#define IDC_TEST_EDIT 110
#define IDC_TEST_RAISE 101
#define IDC_TEST_END105 103
#define IDC_TEST_RADIO1 204
#define IDC_TEST_RADIO2 205
#define IDC_TEST_RADIO3 206
#define IDC_TEST_HELP 99

#define IDC_DATA_NAME 201
#define IDC_DATA_NUMBER 202
#define IDC_DATA_ACTIVE 203
#define IDC_DATA_SIZE1 211
#define IDC_DATA_SIZE2 212
#define IDC_DATA_SIZE3 213
#define IDC_DATA_UNIT 207
#define IDC_DATA_ACT 208

#define IDS_TEST_PRODUCT 1
#define IDS_TEST_HELLO 500
#define IDS_TEST_PROMPT 501

// The test resource library, built beside the tests.
#define TES_TEST_TEMPLATES_DLL "tes_test_templates.dll"
