// The program's class library: the application object and its WinMain driver,
// window and GDI wrappers with handle lookups, the main frame, modal dialogs with data
// exchange and idle command update, the class-library exception and a small string.
#pragma once

#include <windows.h>
#include <stdarg.h>

#include "tsutil.h"

// ---- strings ----

// A heap string for window texts and data exchange; never null (empty = "").
class CTesString {
public:
    CTesString();
    CTesString(const char* text);
    CTesString(const CTesString& other);
    CTesString(CTesString&& other) noexcept;
    ~CTesString();
    CTesString& operator=(const CTesString& other);
    CTesString& operator=(CTesString&& other) noexcept;
    CTesString& operator=(const char* text);
    CTesString& operator+=(const char* text);
    CTesString& operator+=(char c);
    friend CTesString operator+(const CTesString& a, const char* b);

    operator const char*() const { return m_text; }
    const char* c_str() const { return m_text; }
    int GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    void Empty();
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;
    bool operator==(const char* other) const { return Compare(other) == 0; }
    bool operator!=(const char* other) const { return Compare(other) != 0; }

    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    // A string of the class library's resource module; FALSE (and empty) when missing.
    BOOL LoadString(UINT id);
    // The text of a window.
    void FromWindow(HWND window);

private:
    void Assign(const char* text, int length);
    char* m_text;
    int m_length;
};

// ---- exceptions ----

// The class library's own exception: thrown by pointer, deleted by its catcher with
// Delete(). It is distinct from the utility library's CTesException and the library
// lets it pass unchanged.
class CTesClassException {
public:
    explicit CTesClassException(const char* text = "");
    virtual ~CTesClassException();
    virtual BOOL GetErrorMessage(char* buf, UINT size) const;
    void Delete() { delete this; }
    [[noreturn]] static void Throw(const char* text);
private:
    CTesString m_text;
};

// ---- resources ----

HMODULE TesGetResourceHandle();
void TesSetResourceHandle(HMODULE module);
// Control containment (hosting controls by class id) is switched on here; the
// container itself comes with the OLE part of the library.
void TesEnableControlContainer();
BOOL TesIsControlContainerEnabled();

// ---- windows ----

// Wraps a window handle. Attach/Detach connect an existing window; the handle map
// finds the wrapper of an attached window without owning it.
class CTesWnd {
public:
    CTesWnd();
    virtual ~CTesWnd();
    CTesWnd(const CTesWnd&) = delete;
    CTesWnd& operator=(const CTesWnd&) = delete;

    BOOL Attach(HWND window);
    HWND Detach();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static CTesWnd* FromHandlePermanent(HWND window);

    BOOL DestroyWindow();
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }
    CTesString GetWindowText() const;
    BOOL EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int show) { return ::ShowWindow(m_hWnd, show); }

    HWND m_hWnd;
};

// The program's main window: a frame that only wraps the existing window (attached at
// construction, detached at destruction) and adds no behaviour.
class CMainFrame : public CTesWnd {
public:
    explicit CMainFrame(HWND window);
    ~CMainFrame() override;
};

// ---- GDI objects ----

// Wraps a GDI object. An attached object is owned and deleted with the wrapper;
// FromHandle finds a wrapper for any handle without taking it over.
class CTesGdiObject {
public:
    CTesGdiObject();
    virtual ~CTesGdiObject();
    CTesGdiObject(const CTesGdiObject&) = delete;
    CTesGdiObject& operator=(const CTesGdiObject&) = delete;

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The attached wrapper of the handle, else a lasting wrapper that does not own it.
    static CTesGdiObject* FromHandle(HGDIOBJ object);

    HGDIOBJ m_hObject;
private:
    BOOL m_owned;
};

// ---- the application object ----

// One per program. WinMain (TesWinMain) calls InitInstance, then Run, whose base
// pumps messages with idle processing until WM_QUIT and returns ExitInstance().
class CTesApp {
public:
    CTesApp();
    virtual ~CTesApp();
    CTesApp(const CTesApp&) = delete;
    CTesApp& operator=(const CTesApp&) = delete;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    // Idle work between messages; answer TRUE to be called again before waiting.
    virtual BOOL OnIdle(LONG count);
    // Each message before it is dispatched; TRUE when it was handled.
    virtual BOOL PreTranslateMessage(MSG* msg);

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    char* m_lpCmdLine;
    int m_nCmdShow;
    CTesWnd* m_pMainWnd;
    int m_exitCode;  // the WM_QUIT code, the base ExitInstance's answer
};

CTesApp* TesGetApp();
// The WinMain of a program built on the library: the program's WinMain calls it.
int TesWinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int show);

// ---- dialogs ----

class CTesDialog;

// The direction and state of one data exchange run.
class CTesDataExchange {
public:
    CTesDataExchange(CTesDialog* dialog, BOOL save);
    // Marks the run failed on a control: the focus goes there and UpdateData answers FALSE.
    void Fail(int id);
    HWND Control(int id) const;
    CTesDialog* m_pDlg;
    BOOL m_bSaveAndValidate;  // TRUE: controls → members
    BOOL m_failed;
};

// Exchange functions, one per kind of control; each moves the value in the run's direction.
void TesExchangeText(CTesDataExchange* dx, int id, CTesString& value, int maxChars = 0);
void TesExchangeText(CTesDataExchange* dx, int id, char* buf, int size);
void TesExchangeInt(CTesDataExchange* dx, int id, int& value);
void TesExchangeIntRange(CTesDataExchange* dx, int id, int& value, int min, int max);
void TesExchangeCheck(CTesDataExchange* dx, int id, int& value);
// Radio group starting at firstId (WS_GROUP ends it): the index of the checked one, -1 none.
void TesExchangeRadio(CTesDataExchange* dx, int firstId, int& index);
void TesExchangeComboIndex(CTesDataExchange* dx, int id, int& index);
void TesExchangeComboText(CTesDataExchange* dx, int id, CTesString& value);
void TesExchangeListIndex(CTesDataExchange* dx, int id, int& index);
// Binds a control member to the dialog's control.
void TesExchangeControl(CTesDataExchange* dx, int id, CTesWnd& control);

// The state a command-update handler sets for one control.
class CTesCmdUI {
public:
    void Enable(BOOL on = TRUE);
    void SetCheck(int check = 1);
    void SetText(const char* text);
    int m_nID;
    HWND m_control;
};

// A modal dialog on a named or numbered template of the resource handle. The dialog
// runs its own modal loop so that command-update handlers run whenever it is idle.
class CTesDialog : public CTesWnd {
public:
    typedef void (*UpdateHandler)(CTesDialog* dialog, CTesCmdUI* ui);
    struct UpdateRow {  // one control and the handler that sets its state when idle
        int id;
        UpdateHandler handler;
    };

    CTesDialog(const char* templateName, HWND parent = nullptr);
    CTesDialog(UINT templateId, HWND parent = nullptr);
    ~CTesDialog() override;

    // IDOK, IDCANCEL or the EndDialog code; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(INT_PTR result);
    // TRUE: controls → members (validating); FALSE: members → controls.
    BOOL UpdateData(BOOL save = TRUE);
    void UpdateDialogControls();

    virtual BOOL OnInitDialog();   // base: members → controls; TRUE = default focus
    virtual void OnOK();           // base: controls → members, then ends with IDOK
    virtual void OnCancel();       // base: ends with IDCANCEL
    virtual void DoDataExchange(CTesDataExchange* dx);
    // Commands other than OK and Cancel; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Any message before the library's handling; TRUE with *result set when handled.
    virtual BOOL OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The rows of command-update handlers, ended by a row with id 0.
    virtual const UpdateRow* GetUpdateTable() const;

    // Answer to "WM_TES_HELP": help file 21 and this topic (0 = no help).
    UINT m_helpTopic;

protected:
    HWND m_parent;

private:
    static INT_PTR CALLBACK OuterProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK InnerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam);

    const char* m_template;
    BOOL m_modal;
    BOOL m_ended;
    INT_PTR m_result;
};
