// Page arithmetic of the Address section: how many book pages each letter tab takes in the
// four tab page modes, and the conversions between index positions and page numbers.
#include "address_private.h"

namespace {

// Counts the pages a list of letter tabs takes and converts between pages and index positions. In
// that index each tab takes one position and its entries follow. AddrPageCount stores page counts
// in node->pages, which the conversions may add up, so it has to run first when entry counts or
// paging change. AddrPageToPosition takes pages counted from 1, while AddrPositionToPage returns
// them counted from 0.
long CeilDiv(long a, long b) { return a <= 0 ? 0 : (a + b - 1) / b; }
long MakeOdd(long n) { return n % 2 ? n : n + 1; }
long RoundUpEven(long n) { return n % 2 ? n + 1 : n; }

int PageSizeOf(const AddrPaging* paging) { return paging->pageSize > 0 ? paging->pageSize : 1; }

// Card view (0) and a tab page mode other than 0 pages like mode 2.
int EffectiveMode(const AddrPaging* paging) {
    return paging->viewMode == 0 && paging->tabPageMode != 0 ? 2 : paging->tabPageMode;
}

}  // namespace

int AddrPageCount(AddrTabNode* header, const AddrPaging* paging) {
    if (!header) return 2;
    const long s = PageSizeOf(paging);
    const bool cards = paging->viewMode == 0;
    const int m = EffectiveMode(paging);
    if (m < 0 || m > 3) {
        UtilRaiseError(1, "tab page mode");
        return 0;
    }
    long total = 0;
    if (m == 0 && !cards) {
        // Entries run on across tabs here, so a tab gets only the pages that fill up within it. At
        // 10 to a page, counts 7, 8 and 4 give 0, 1 and 0 pages, and the 9 left over add one.
        long carry = 0;
        for (AddrTabNode* node = header; node; node = node->next) {
            long n = node->count + carry;
            node->pages = n / s;
            carry = n % s;
            total += node->pages;
        }
        if (carry) ++total;
    } else {
        for (AddrTabNode* node = header; node; node = node->next) {
            if (node == header) {
                if (m == 1) {
                    // A freshly built list has none; the header keeps what it had.
                } else if (m == 3) {
                    node->pages = 0;
                } else {
                    // An odd number here and even numbers for the other tabs let each later tab
                    // start on an even page: 25 entries at 10 to a page take 3, so the next starts
                    // on 4.
                    node->pages = MakeOdd(CeilDiv(node->count, s));
                }
            } else if (m == 0) {
                node->pages = 2 * node->count;
            } else if (m == 1) {
                long pages = CeilDiv(node->count, s);
                node->pages = pages < 1 ? 1 : pages;
            } else {
                long pages = cards ? 2 * node->count : RoundUpEven(CeilDiv(node->count, s));
                node->pages = pages < 2 ? 2 : pages;
            }
            total += node->pages;
        }
    }
    total = RoundUpEven(total);
    if (total < 2) total = 2;
    if (paging->spreadPage) total += 2;
    return (int)total;
}

long AddrPageToPosition(AddrTabNode* header, const AddrPaging* paging, int page, AddrTabNode** tabOut) {
    if (tabOut) *tabOut = nullptr;
    if (!header) return 1;
    const long s = PageSizeOf(paging);
    const bool cards = paging->viewMode == 0;
    const int m = paging->tabPageMode;
    if (m < 0 || m > 3) {
        UtilRaiseError(1, "tab page mode");
        return -1;
    }
    long p = page;
    // The spread's pages fall together and later ones move back two: with spreadPage 5, pages 5 to
    // 7 become 5 and page 8 becomes 6.
    if (!cards && paging->spreadPage) {
        const long P = paging->spreadPage;
        if (P + 2 < p) p -= 2;
        else if (p >= P) p = P;
    }
    long n = 0;
    AddrTabNode* node = header;
    long position;
    if (!cards && m == 0) {
        // c counts entries only, n the positions passed, tabs included. With counts 7 and 8 at 10
        // to a page, page 2 starts at entry 11, the second tab's fourth: 4 + 8 + 1 = 13.
        long c = (p - 1) * s + 1;
        while (node->count < c && node->next) {
            c -= node->count;
            n += node->count + 1;
            node = node->next;
        }
        position = c + n + 1;
    } else {
        bool past = false;
        while (node->pages < p) {
            if (!node->next) {
                past = true;
                break;
            }
            p -= node->pages;
            n += node->count + 1;
            node = node->next;
        }
        if (cards) {
            // Two card pages share one step: pages 1 and 2 give 0, pages 3 and 4 give s.
            long step = s * (p + (p % 2 ? 1 : 0) - 2) / 2;
            if (step < 0) step = 0;
            position = n + 2 + (node->count < step ? node->count : step);
        } else if (m == 1) {
            position = n + 2 + s * (p - 1);
        } else if (m == 3 && past) {
            position = 1;
        } else {
            long step = s * (p - 1);
            position = n + 2 + (node->count < step ? node->count : step);
        }
    }
    if (tabOut) *tabOut = node;
    return position;
}

int AddrPositionToPage(AddrTabNode* header, const AddrPaging* paging, long position, BOOL isTab) {
    if (!header) return 0;
    const long s = PageSizeOf(paging);
    const bool cards = paging->viewMode == 0;
    const int m = paging->tabPageMode;
    long page;
    if (m != 0) {
        long d = 1, c = position - 1;
        for (AddrTabNode* node = header; node; node = node->next) {
            if (node->count >= c || !node->next) {
                // c is 0 at the tab itself; the test keeps that from counting a page backwards
                // when s is 1.
                if (c > s) d += (cards ? 2 : 1) * ((c - 1) / s);
                break;
            }
            d += node->pages;
            c -= node->count + 1;
        }
        if (paging->pageCount > 0 && d > paging->pageCount) d = paging->pageCount;
        page = d - 1;
    } else {
        AddrTabNode* node = header;
        long r = position - 1;
        while (node->count < r && node->next) {
            r -= node->count + 1;
            node = node->next;
        }
        // With ordinal 1 and 10 to a page, the entry at position 13 gives 10 / 10 = 1, the second
        // page.
        long g = (position - 1 - node->ordinal - (isTab ? 0 : 1)) / s;
        if (g < 0) g = 0;
        page = cards ? 2 * g + 1 : g;
    }
    if (paging->spreadPage) {
        // Positions past the spread move on two pages; one exactly at it moves only when
        // spreadPage is odd.
        long y = m != 0 ? position : position - 1;
        if (y > paging->spreadPosition || (y == paging->spreadPosition && paging->spreadPage % 2)) page += 2;
    }
    return (int)page;
}
