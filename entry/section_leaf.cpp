// The divider leaf kind: its class record on the book window, its start handler, which
// makes a tab row the head of its section, and the leaf data each head keeps.
#include "section_leaf.h"

#include "app_data.h"
#include "book_handlers.h"
#include "entry.h"
#include "section_class.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

SectionInstance* LeafOf(PumpMsg* msg) {
    auto* instance = (SectionInstance*)msg->lParam;
    return instance && instance->type == SECTION_TYPE_DIVIDER_LEAF ? instance : nullptr;
}

// A divider's state as the shipped 32-bit build lays it out: eight 32-bit words (two
// commands, two tabs, the content's class and instance, the busy and no-item marks). A
// refusal reports this figure, which a wider build's pointers must not change.
const unsigned kStateBytes = 8 * 4;
static_assert(sizeof(void*) != 4 || sizeof(SectionLeafData) == kStateBytes, "a divider's state is eight words");

HLOCAL AllocLocal(UINT flags, SIZE_T bytes) { return LocalAlloc(flags, bytes); }
SectTabStateAllocator g_allocState = AllocLocal;

bool LeafEnsureState(SectionInstance* leaf) {
    if (leaf->ownerData) return true;
    leaf->ownerData = g_allocState(LPTR, sizeof(SectionLeafData));
    if (leaf->ownerData) return true;
    UtilRaiseError(3, kStateBytes);
    return false;
}

// In chain order: the leaf's start runs before the common start of its class.
const SectionKindHandler kLeafHandlers[] = {
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, SectTabOnSectionsStart},
    {PUMP_MSG_SECTIONS_START, PUMP_APPEND, AppStartSectionInstance},
    {PUMP_MSG_INSTANCE_START, PUMP_APPEND, SectTabAllocState},
    {PUMP_MSG_SECTION_GONE, PUMP_APPEND, SectTabFreeState},
    {PUMP_MSG_CLOSING, PUMP_FRONT, AppUnloadAddins},
    {PUMP_MSG_SECTION_REMOVED, PUMP_FRONT, SectTabEndSectionMenus},
    {PUMP_MSG_SECTIONS_LOADED, PUMP_FRONT, SectTabEndSectionMenus},
};

} // namespace

// The section list goes or comes anew: what each divider registered for the old one ends.
// The kind's handlers carry its class record, so the event to raise is given here.
int SectTabEndSectionMenus(PumpMsg* msg, uintptr_t*) {
    uintptr_t words[PUMP_CALLER_WORDS] = {PUMP_MSG_SECTION_MENUS_END};
    return BookForwardMouseMessage(msg, words);
}

int SectTabOnSectionsStart(PumpMsg* msg, uintptr_t*) {
    SectionInstance* leaf = LeafOf(msg);
    if (!leaf) return PUMP_CONTINUE;
    try {
        leaf->pageCount = 2;
        leaf->leafWord = TRUE;
        if (!LeafEnsureState(leaf)) return PUMP_FAIL;
        const void* flags = BackFieldGet(leaf->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
        if (flags && (*(const DWORD*)flags & 0x4u)) return PUMP_CONTINUE;
        return SectTabRegisterPageScope(msg->window, leaf) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SectTabAllocState(PumpMsg* msg, uintptr_t*) {
    SectionInstance* leaf = LeafOf(msg);
    if (!leaf) return PUMP_CONTINUE;
    try {
        return LeafEnsureState(leaf) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int SectTabFreeState(PumpMsg* msg, uintptr_t*) {
    SectionInstance* leaf = LeafOf(msg);
    if (!leaf || !leaf->ownerData) return PUMP_CONTINUE;
    try {
        if (LocalFree(leaf->ownerData)) UtilRaiseError(37);
        leaf->ownerData = nullptr;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

SectTabStateAllocator SectTabSetStateAllocator(SectTabStateAllocator allocator) {
    SectTabStateAllocator old = g_allocState;
    g_allocState = allocator ? allocator : AllocLocal;
    return old;
}

BOOL SectTabInitClass(HWND window) {
    return AppRegisterPageKind(window, SECTION_TYPE_DIVIDER_LEAF, 0, kLeafHandlers,
                               sizeof kLeafHandlers / sizeof kLeafHandlers[0]) != nullptr;
}
