// The book window and the book of the table tests.
#include "tables_fixture.h"

namespace {

const char kClassName[] = "TesTablesBookWindow";

void RegisterOnce(WNDPROC proc) {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    done = true;
}

const DWORD kTags[] = { BACK_FORMAT_CURRENT, 0 };

const BackFieldRow kFields[] = {
    { 3, "Name", BACK_KIND_TEXT, 60 },
    { 7, "Start", BACK_KIND_DATE | BACK_TYPE_INDEXED, 1 },
    { 8, "End", BACK_KIND_DATE, 1 },
};

}  // namespace

TesBookWindow::TesBookWindow() {
    RegisterOnce(OwnProc);
    m_hwnd = CreateWindowExA(0, kClassName, "tables test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    if (!m_hwnd) return;
    m_data = (AppData*)calloc(1, sizeof(AppData));
    SetWindowLongPtrA(m_hwnd, 0, (LONG_PTR)this);
    SetWindowLongPtrA(m_hwnd, APP_DATA_WORD, (LONG_PTR)m_data);
    if (PumpCreateWindow(m_hwnd, PUMP_CREATE_SELECTION)) PumpSubclassWindow(m_hwnd);
}

TesBookWindow::~TesBookWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
    free(m_data);
}

PumpWindow* TesBookWindow::Record() const {
    PumpWindowLink* link = PumpFindWindow(m_hwnd);
    return link ? link->record : nullptr;
}

int TesBookWindow::TakePosted(UINT message) {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, m_hwnd, message, message, PM_REMOVE)) ++n;
    return n;
}

LRESULT CALLBACK TesBookWindow::OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (TesBookWindow*)GetWindowLongPtrA(hwnd, 0);
    if (self) {
        self->m_log.push_back(message);
        if (message == WM_DESTROY) {
            PumpDestroyWindow(hwnd);
            SetWindowLongPtrA(hwnd, 0, 0);
            self->m_hwnd = nullptr;
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TesBook::TesBook() {
    EXPECT_TRUE(BackInit());
    std::string path = m_dir.File("Book.TS6");
    VIRTUALFILE vf{};
    EXPECT_TRUE(PlatformFileToVF(&vf, nullptr, path.c_str()));
    EXPECT_TRUE(BackFileCreate(nullptr, &vf, BACK_FORMAT_CURRENT, 0, 0, nullptr, 1));
    m_file = BackFileOpenConvert(nullptr, 0, &vf, kTags, 0, nullptr, 5, 66, nullptr);
    if (vf.block) GlobalFree(vf.block);
    EXPECT_GT(m_file, 0);
    EXPECT_TRUE(BackTableCreate(m_file, "Calendar", 0x100));
    m_table = BackTableOpen(m_file, "Calendar");
    EXPECT_GT(m_table, 0);
    EXPECT_EQ(BackDefineFields(m_table, kFields, 3), 3);
}

TesBook::~TesBook() {
    for (BackRecord r : m_records) BackRecClose(r, 0);
    if (m_table > 0) BackTableClose(m_table, 0);
    if (m_file > 0) BackFileClose(m_file);
    BackTerm();
}

BackRecord TesBook::Add(const TesDateTime& first, const TesDateTime& second, const char* name) {
    BackRecord r = BackRecCreate(m_table);
    EXPECT_TRUE(BackFieldSet(r, 3, name, -1));
    EXPECT_TRUE(BackFieldSet(r, 7, &first, 1));
    EXPECT_TRUE(BackFieldSet(r, 8, &second, 1));
    EXPECT_TRUE(BackRecWrite(r, 1));
    m_records.push_back(r);
    return r;
}

std::string TesBook::Name(BackRecord record) {
    if (record == (BackRecord)-1) return "-1";
    auto* name = (const char*)BackFieldGet(record, 3, nullptr);
    return name ? name : "";
}

long TesBook::Count() const { return BackIndexGetCount(m_table, 7); }

