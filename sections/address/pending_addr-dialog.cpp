// Services of the other Address parts that the entry dialog calls, until they are built:
// none of them claims what it did not do.
#include "address.h"

#include "bookfile/section_instance.h"
#include "pump.h"
#include "tsutil.h"

int AddrGroupDialogOpen(PumpMsg*, uintptr_t*) {
    TES_NOT_YET_BUILT("AddrGroupDialogOpen");
    UtilRaiseError(1, "AddrGroupDialogOpen");
    return PUMP_FAIL;
}

int AddrSimilarAddressLookup(HWND, AddrEntryDialog*) {
    TES_NOT_YET_BUILT("AddrSimilarAddressLookup");
    return 1;  // nothing looked up: the dialog goes on as without a match
}

BOOL AddrRebuildLinkIcon(HWND, BackRecord) {
    TES_NOT_YET_BUILT("AddrRebuildLinkIcon");
    return TRUE;  // no link pane exists to re-create
}

AddrViewState* AddrGetViewState(SectionInstance* section) {
    TES_NOT_YET_BUILT("AddrGetViewState");
    // What an Address instance holds in its section data, until the section builds it there.
    return section && section->type == ADDR_TABLE_TYPE ? (AddrViewState*)section->sectionData : nullptr;
}

const char* AddrLabelNth(HGLOBAL, int) {
    TES_NOT_YET_BUILT("AddrLabelNth");
    return "";
}

BOOL AddrIsBusinessPage(int page) {
    TES_NOT_YET_BUILT("AddrIsBusinessPage");
    return page == 0 || page == 2 || page == 3;
}

BOOL AddrComputeDerivedFields(AddrViewState*, BackRecord) {
    TES_NOT_YET_BUILT("AddrComputeDerivedFields");
    UtilRaiseError(1, "AddrComputeDerivedFields");
    return FALSE;
}

int AddrEntryPage(AddrViewState*, BackRecord) {
    TES_NOT_YET_BUILT("AddrEntryPage");
    UtilRaiseError(1, "AddrEntryPage");
    return -1;
}

BOOL AddrWriteViewOptions(HWND, AddrViewState*) {
    TES_NOT_YET_BUILT("AddrWriteViewOptions");
    UtilRaiseError(1, "AddrWriteViewOptions");
    return FALSE;
}

void AddrMarkTabListsStale(AddrViewState*) { TES_NOT_YET_BUILT("AddrMarkTabListsStale"); }
