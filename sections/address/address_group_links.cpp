// The member links of an Address entry (kind 0x40000) measured against the books the store
// session can reach: whether a group taken to another section keeps every member, and the
// removal of the links that lead nowhere reachable, before a drop stores the group again or
// before the entry is deleted (the store removes the reachable ones with the entry itself).
#include "address.h"

#include "app_data.h"
#include "rovuvo.h"
#include "tsutil.h"

namespace {

const DWORD kMemberLink = 0x40000;

struct DirCacheScope {
    BackDirCache cache;
    explicit DirCacheScope(HWND window) {
        AppData* app = AppGetData(window);
        cache = app && app->StoreSession ? BackDirCacheOpen(app->StoreSession) : nullptr;
    }
    ~DirCacheScope() {
        if (cache) BackDirCacheClose(cache);
    }
    DirCacheScope(const DirCacheScope&) = delete;
    DirCacheScope& operator=(const DirCacheScope&) = delete;
};

struct LinkScope {
    BackLink link;
    ~LinkScope() {
        if (link > 0) BackLinkClose(link);
    }
};

// Whether the link's far entry opens and lives in a table of a book the session holds; the
// cache's answer goes into *reference. A far entry that cannot be opened is an answer here,
// not an error.
bool MemberReachable(BackDirCache cache, BackLink link, DWORD* reference) {
    BackRecord member = BackLinkOpenDestRecEx(link, 1);
    if (member <= 0) {
        UtilClearError();
        return false;
    }
    bool found = cache && BackDirCacheLookup(cache, BackRecGetTable(member), reference);
    BackRecClose(member, 0);
    if (!found) UtilClearError();
    return found;
}

}  // namespace

BOOL AddrCountGroupLinks(HWND window, BackRecord group, int* state) {
    if (state) *state = 2;
    if (!BackRecHasLinks(group, kMemberLink)) return !UtilIsErrorPending();
    DirCacheScope scope(window);
    if (!scope.cache) return FALSE;
    for (BackLink link = BackLinkOpenFirst(group, kMemberLink); link != 0; link = BackLinkOpenNext(group)) {
        if (link == -1) return FALSE;
        LinkScope held{link};
        DWORD reference = 0;
        if (!MemberReachable(scope.cache, link, &reference)) return FALSE;
        if (state) *state = (int)reference;
    }
    return TRUE;
}

BOOL AddrRemoveGroupLinks(HWND window, BackRecord entry) {
    if (!BackRecHasLinks(entry, kMemberLink)) return !UtilIsErrorPending();
    DirCacheScope scope(window);
    if (!scope.cache) return FALSE;
    // The walk goes on past a deleted link: the store walks a record's links in their order.
    for (BackLink link = BackLinkOpenFirst(entry, kMemberLink); link != 0; link = BackLinkOpenNext(entry)) {
        if (link == -1) return FALSE;
        LinkScope held{link};
        DWORD reference = 0;
        if (MemberReachable(scope.cache, link, &reference)) continue;
        if (!BackLinkDelete(link)) return FALSE;
    }
    return TRUE;
}
