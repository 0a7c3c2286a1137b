// The hidden framework test window, its event recorder and the table dumps.
#include "framework_window.h"

#include <stdio.h>

namespace {

const char kClassName[] = "TesFrameworkTestWindow";

// One registration serves the whole process, so the procedure given on the first call stays in
// force and later calls return at once.
void RegisterOnce(WNDPROC proc) {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    done = true;
}

}  // namespace

TesFrameworkWindow::TesFrameworkWindow(DWORD flags, bool subclass, int width, int height) {
    RegisterOnce(OwnProc);
    // OwnProc finds its object through the window's user data, which is set after this call
    // returns. Messages sent during creation therefore go straight to DefWindowProcA and leave no
    // trace in the log.
    m_hwnd = CreateWindowExA(0, kClassName, "framework test", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                             nullptr, GetModuleHandleA(nullptr), this);
    if (!m_hwnd) return;
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, (LONG_PTR)this);
    // Size the client area exactly, so painting tests know their pixels.
    RECT r = { 0, 0, width, height };
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    // The adjusted left and top edges are negative, so the outer size is the difference of the
    // edges. The messages of this resize are already logged, so a test that counts from zero
    // clears the log first.
    SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    m_attached = PumpCreateWindow(m_hwnd, flags) != 0;
    if (m_attached) {
        RECT client;
        GetClientRect(m_hwnd, &client);
        Root()->block.rect = client;
        if (subclass) PumpSubclassWindow(m_hwnd);
    }
}

TesFrameworkWindow::~TesFrameworkWindow() { Destroy(); }

void TesFrameworkWindow::Destroy() {
    if (m_hwnd) {
        // DestroyWindow sends WM_DESTROY before it returns, and OwnProc then detaches the
        // framework and clears m_hwnd. The destructor can therefore follow an explicit Destroy
        // without a second one.
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

PumpWindow* TesFrameworkWindow::Record() const {
    PumpWindowLink* link = PumpFindWindow(m_hwnd);
    return link ? link->record : nullptr;
}

PumpObject* TesFrameworkWindow::Root() const {
    PumpWindow* rec = Record();
    return rec ? rec->root : nullptr;
}

// OwnProc takes the first match, so a second answer for the same message has no effect, and
// WM_DESTROY returns 0 before the answers are looked at.
void TesFrameworkWindow::SetPreviousProcAnswer(UINT message, LRESULT answer) { m_answers.push_back({ message, answer }); }

LRESULT CALLBACK TesFrameworkWindow::OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (TesFrameworkWindow*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (self) {
        self->m_previous.push_back({ message, wParam, lParam });
        if (message == WM_DESTROY) {
            // The owner detaches the framework once the previous procedure is back.
            PumpDestroyWindow(hwnd);
            self->m_attached = false;
            // With the user data cleared, messages that follow WM_DESTROY, such as WM_NCDESTROY,
            // no longer reach the object and are not logged.
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            self->m_hwnd = nullptr;
            return 0;
        }
        for (auto& a : self->m_answers)
            if (a.first == message) return a.second;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TesEventRecorder::~TesEventRecorder() {
    if (!PumpFindWindow(m_window)) return;
    for (auto& n : m_nodes) PumpRemoveEventEvent(m_window, n.first, n.second);
}

void TesEventRecorder::Listen(UINT number, int answer) {
    // Word 0 carries the recorder and word 1 the answer, which Record reads back. The handler
    // holds this object's address, so the recorder has to stay in place while its nodes are
    // registered.
    uintptr_t data[PUMP_CALLER_WORDS] = { (uintptr_t)this, (uintptr_t)answer, 0, 0, 0 };
    PumpHandler* node = PumpAddEventEvent(m_window, number, PUMP_APPEND, data, Record, nullptr);
    if (node) m_nodes.push_back({ number, node });
}

int TesEventRecorder::Record(PumpMsg* msg, uintptr_t* data) {
    auto* self = (TesEventRecorder*)data[0];
    self->m_events.push_back({ msg->message, msg->wParam, msg->lParam, msg->result });
    return (int)data[1];
}

size_t TesEventRecorder::Count(UINT number) const {
    size_t n = 0;
    for (auto& e : m_events) n += e.number == number;
    return n;
}

// The low byte picks the bucket, so 273 (0x111) shares bucket 17 with message 17 and the entry's
// own number must be compared too. Commands and controls compare the low 16 bits; a table value
// other than message or command means controls.
static PumpHandler* ChainOf(PumpWindow* rec, int table, UINT number) {
    if (table == TES_TABLE_MESSAGE) {
        for (PumpMsgEntry* e = rec->messages[number & 0xFF]; e; e = e->next)
            if (e->message == number) return e->chain;
        return nullptr;
    }
    PumpCmdEntry** t = table == TES_TABLE_COMMAND ? rec->commands : rec->controls;
    for (PumpCmdEntry* e = t[number & 0xFF]; e; e = e->next)
        if ((e->id & 0xFFFF) == (number & 0xFFFF)) return e->chain;
    return nullptr;
}

std::vector<uintptr_t> TesChainWords(HWND window, int table, UINT number) {
    std::vector<uintptr_t> words;
    PumpWindowLink* link = PumpFindWindow(window);
    if (!link) return words;
    // A removed handler can still be linked in the chain with its flag set; it is left out here,
    // while the dump prints it with a mark.
    for (PumpHandler* h = ChainOf(link->record, table, number); h; h = h->next)
        if (!(h->flags & PUMP_HANDLER_REMOVED)) words.push_back(h->data[0]);
    return words;
}

std::string TesDumpHandlerTables(HWND window) {
    std::string out;
    PumpWindowLink* link = PumpFindWindow(window);
    if (!link) return out;
    PumpWindow* rec = link->record;
    char line[64];
    auto chain = [&](PumpHandler* h) {
        for (; h; h = h->next) {
            snprintf(line, sizeof line, " %llu%s", (unsigned long long)h->data[0],
                     (h->flags & PUMP_HANDLER_REMOVED) ? "(removed)" : "");
            out += line;
        }
        out += "\n";
    };
    // Bucket order is not numeric order: message 273 lies in bucket 17 and is printed before
    // message 18.
    for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b)
        for (PumpMsgEntry* e = rec->messages[b]; e; e = e->next) {
            snprintf(line, sizeof line, "message %u (objects %u):", e->message, e->objectCount);
            out += line;
            chain(e->chain);
        }
    const char* names[2] = { "command", "control" };
    PumpCmdEntry** tables[2] = { rec->commands, rec->controls };
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < PUMP_TABLE_BUCKETS; ++b)
            for (PumpCmdEntry* e = tables[t][b]; e; e = e->next) {
                snprintf(line, sizeof line, "%s %u:", names[t], e->id);
                out += line;
                chain(e->chain);
            }
    return out;
}
