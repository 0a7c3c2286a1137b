// Progress of index rebuilds: the program's callback hears 0 when a rebuild starts, rising
// percentages while it runs and 100 when it ends, whichever way it ends.
#include "store_private.h"

#include "tsutil.h"

namespace store {

RebuildProgress::RebuildProgress(FileObj* f, int64_t total) : m_file(f->owner ? f->owner : f), m_total(total) {
    Report(0);
}

RebuildProgress::~RebuildProgress() { Report(100); }

void RebuildProgress::Step(int64_t done) {
    if (m_total <= 0) return;
    int percent = (int)(done * 100 / m_total);
    if (percent > 99) percent = 99;  // 100 is said once, at the end
    if (percent > m_last) Report(percent);
}

void RebuildProgress::Report(int percent) {
    m_last = percent;
    if (!m_file->progressProc) return;
    // The callback shows a window at most; what it raises must not stop the rebuild.
    try {
        m_file->progressProc(m_file->progressWindow, 0, 0, percent);
    } catch (CTesException*) {
        UtilClearError();
    } catch (...) {
    }
}

}  // namespace store

using namespace store;

// The word is the caller's; this store reports through the callback alone. A null callback
// takes the hook away.
INT_PTR BackFileSetProgressHook(BackFile file, BackProgressProc proc, HWND window, int*) {
    return Guarded((INT_PTR)0, [&] {
        static INT_PTR s_lastToken = 0;
        FileObj* f = GetFile(file);
        f->progressProc = proc;
        f->progressWindow = window;
        if (++s_lastToken == 0) s_lastToken = 1;
        return s_lastToken;
    });
}
