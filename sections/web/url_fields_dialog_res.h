// Ids of the labels dialog of a web-address card.
#pragma once

#define IDC_URL_LABELS_TABS  3
#define IDC_URL_LABELS_NOTE  4002
#define IDC_URL_LABELS_LIST  150
#define IDC_URL_LABELS_EDIT  151

#define IDS_URL_LABELS_NOTE  52231
