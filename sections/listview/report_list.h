// The column list view's control: a report list that draws its rows itself, keeps a
// row-number column before the data columns and a blank new-entry row on top, edits any
// cell in place (Tab and the arrow keys move between cells), turns the new-entry row into
// a data row on demand, draws and edits masked cells as asterisks, and tells its parent
// what happened through five private notification codes. Rows and columns given to and
// answered by its operations are data rows and data columns (the leading ones left out).
#pragma once

#include <windows.h>

#include "tesctrl.h"

// Private notification codes sent to the list's parent.
enum : int {
    ADDR_REPORT_BEGIN_EDIT = -198,   // a cell edit is about to start; nonzero refuses it
    ADDR_REPORT_CELL_CHANGED = -197, // an edit changed a data cell; nonzero cancels the next move
    ADDR_REPORT_NEW_ROW = -196,      // the new-entry row became this data row
    ADDR_REPORT_COLUMN_DROPPED = -195,
    ADDR_REPORT_DIVIDER_DROPPED = -194,
};

// What -198, -197 and -196 carry (-196 leaves the column at -1).
struct AddrReportNotify {
    NMHDR hdr;
    int row;
    int column;
};

// The mark of a masked cell.
enum : int { ADDR_REPORT_MARK_MASKED = 1 };

class AddrReportList;

// The list's own header; remembers where the last button release was, since a drop's
// place decides whether a column may land there.
class AddrReportHeader : public CTesHeaderCtrl {
public:
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;
    POINT lastUp = {0, 0};
};

// The list's own label edit while a cell is edited: kept over its cell, and the keys that
// move to another cell.
class AddrReportCellEdit : public CTesEdit {
public:
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;
    AddrReportList* owner = nullptr;
    int row = -1;
    int column = -1;
    RECT cell = {0, 0, 0, 0};
};

class AddrReportList : public CTesListCtrl {
public:
    AddrReportList();
    ~AddrReportList() override;
    const TesMsgMap* GetMessageMap() const override;
    static const TesMsgMap messageMap;
    void DrawItem(const DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;

    // Visible, label-editing, full-row select, draggable headers, sub-item images.
    virtual BOOL AddrReportListCreate(const RECT& rect, HWND parent, UINT id);
    // The report window with its row-number column, new-entry row and button.
    virtual BOOL AddrReportListCreateReport(DWORD style, const RECT& rect, HWND parent, UINT id);

    // ---- data rows and columns
    int DataRowCount() const;
    int DataColumnCount() const;
    int InsertDataColumn(int column, const char* heading, int format, int width);
    BOOL DeleteDataColumn(int column);
    // A row numbered with the next row number, the text in the first data column; the raw index.
    int InsertRow(int row, const char* text);
    BOOL DeleteRow(int row);
    BOOL SetCellText(int row, int column, const char* text);
    CTesString GetCellText(int row, int column) const;
    LPARAM GetRowData(int row) const;
    BOOL SetRowData(int row, LPARAM data);
    BOOL SetRowState(int row, UINT state, UINT mask);
    int GetNextRow(int start, UINT flags) const;
    int GetDataColumnWidth(int column) const;
    BOOL SetDataColumnWidth(int column, int width);
    int GetDataColumnFormat(int column) const;
    // Numbers 1..n from the top (after a sort).
    void Renumber();
    void SetMark(int row, int column, int mark);
    int GetMark(int row, int column) const;
    // Every data row and column gone; numbering starts again.
    void Clear();
    static int RowHeight(HDC dc, HFONT font);

    // ---- editing, in raw indexes
    // Records the cell as the pending move and asks the list to edit its row.
    void EditCell(int row, int column);
    // The cell waiting to be edited next follows its row that many rows down (up when
    // negative); FALSE when none waits or it would leave the list.
    BOOL ShiftPendingMove(int rows);
    // The new-entry row's texts moved into a new data row (nothing when it is empty).
    void MakeNewEntry();
    // Whether the common controls library says it is the Windows platform's.
    static BOOL CommonControlsAreWindows();

    // ---- members (raw indexes)
    CTesString rowNumberHeading;
    int leadingColumns = 0;
    int leadingRows = 0;
    int firstRowNumber = 1;
    int nextRowNumber = 1;
    int cellMargin = 0;
    int editRow = -1;
    int editColumn = -1;
    POINT clickPoint = {0, 0};
    BOOL highlightFocusedRow = TRUE;
    COLORREF gridColour = static_cast<COLORREF>(-1);
    CTesString buttonText;
    AddrReportHeader header;
    HWND newEntryButton = nullptr;
    HFONT buttonFont = nullptr;
    AddrReportCellEdit editor;
    BOOL movePending = FALSE;
    int moveRow = -1;
    int moveColumn = -1;
    CTesString hintText;
    int editsInProgress = 0;
    COLORREF newEntryColour = static_cast<COLORREF>(-1);
    COLORREF hintColour = static_cast<COLORREF>(-1);
    BOOL skipNextEdit = FALSE;
    BOOL cellChangeAnswered = FALSE;

    // ---- used by the handlers
    LRESULT SendParent(int code, int row, int column);
    void RepaintRow(int row);
    void DrawGrid(HDC dc);
    void ResetMembers();
};

// Where a key pressed in a cell edit moves it, in raw indexes: `order` is the header's display
// order, `rows` the list's item count (the new-entry row included). Up and Down keep the column;
// Tab and Shift+Tab step through the row's data columns and wrap to the next or previous row.
// False when the key moves nowhere.
bool AddrReportNextCell(const int* order, int columns, int leadingColumns, int rows, int row, int column, int key,
                        bool shift, int* toRow, int* toColumn);
