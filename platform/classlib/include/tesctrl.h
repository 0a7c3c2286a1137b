// The class library's control layer: windows whose messages run through message
// maps (tables of rows, each base map chained to its derived one), subclassing of
// existing windows, notifications reflected back to the control that sent them, and
// thin wrappers for the list, header and edit controls.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "tesclass.h"

class CTesCtrlWnd;

// A handler answers TRUE when it handled the message (with *result set), FALSE to
// pass it on to the base map and at last to the window's own procedure.
typedef BOOL (*TesMsgHandler)(CTesCtrlWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row: the message and, for WM_NOTIFY and WM_COMMAND (plain or reflected), the
// notification code it is for; 0 takes any code. A row with message 0 ends a table.
struct TesMsgRow {
    UINT msg;
    UINT code;
    TesMsgHandler handler;
};

struct TesMsgMap {
    const TesMsgMap* base;
    const TesMsgRow* rows;
};

// A message a parent hands back to the control that sent it arrives as this plus
// the original message (WM_NOTIFY, WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM).
constexpr UINT TES_REFLECT = WM_USER + 0x1C00;

// Hands a parent's control message to the sending control's wrapper; TRUE (with
// *result) when the control's map handled it. Parents call this before their own
// handling so that a control keeps its behaviour whoever owns it.
BOOL TesReflectChildMessage(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

class CTesCtrlWnd : public CTesWnd {
public:
    CTesCtrlWnd();
    ~CTesCtrlWnd() override;

    // Creates the window and subclasses it; FALSE when either fails.
    BOOL CreateControl(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                       HWND parent, UINT id);
    // Routes an existing window's messages through this wrapper.
    BOOL SubclassWindow(HWND window);
    // Gives the window back its own procedure and detaches it.
    HWND UnsubclassWindow();
    static CTesCtrlWnd* FromHandleSubclassed(HWND window);

    virtual const TesMsgMap* GetMessageMap() const;
    // Reflected children's messages, then the map, then Default.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // A reflected message (TES_REFLECT + msg) through the map; TRUE when handled.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window's own procedure for the message being handled.
    LRESULT Default();
    LRESULT CallOwnProc(UINT msg, WPARAM wParam, LPARAM lParam);

    static const TesMsgMap messageMap;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL RunMap(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    WNDPROC m_ownProc;
    UINT m_curMsg;
    WPARAM m_curWParam;
    LPARAM m_curLParam;
};

// ---- the list control ----

class CTesListCtrl : public CTesCtrlWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;

    // Owner-drawn lists: the reflected draw and measure requests.
    virtual void DrawItem(const DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);

    int GetItemCount() const;
    int InsertColumn(int column, const char* heading, int format, int width);
    BOOL DeleteColumn(int column);
    int InsertItem(int item, const char* text);
    BOOL DeleteItem(int item);
    BOOL SetItemText(int item, int subItem, const char* text);
    CTesString GetItemText(int item, int subItem) const;
    UINT GetItemState(int item, int subItem, UINT mask) const;
    BOOL SetItemState(int item, int subItem, UINT state, UINT mask);
    LPARAM GetItemData(int item) const;
    BOOL SetItemData(int item, LPARAM data);
    int GetNextItem(int start, UINT flags) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    // The column's format (LVCFMT_*), -1 when there is no such column.
    int GetColumnFormat(int column) const;
    DWORD SetExtendedStyle(DWORD style);
    HWND GetHeaderCtrl() const;
    HWND GetEditControl() const;
    HWND EditLabel(int item);
    BOOL GetSubItemRect(int item, int subItem, int area, RECT* rect) const;
    BOOL GetItemRect(int item, RECT* rect, int area) const;
    // The item and sub-item under a client point; item -1 when none.
    int SubItemHitTest(POINT point, int* subItem) const;
    int GetTopIndex() const;
    COLORREF GetBkColor() const;
    COLORREF GetTextColor() const;
    BOOL EnsureVisible(int item);
};

// ---- the header control ----

class CTesHeaderCtrl : public CTesCtrlWnd {
public:
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;

    int GetItemCount() const;
    BOOL GetItemRect(int index, RECT* rect) const;
    // Item indexes in display order; the count written.
    int GetOrderArray(int* order, int count) const;
    BOOL SetOrderArray(const int* order, int count);
};

// ---- the edit control ----

class CTesEdit : public CTesCtrlWnd {
public:
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;

    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    void SetSel(int start, int end);
};
