// Drag and drop between the book and other programs: the book window's drag source,
// which hands a drag of entries over to the system when it leaves for another program,
// and its drop target, which passes data dropped from other programs to the object
// under the drop point.
#pragma once

#include <windows.h>

#include "mrv.h"
#include "pump.h"

#include "framework/drop_request.h"

class CTesDragSource : public CMrvDragSource {
public:
    // Registers the source's handler of a drag leaving the window; Registered() says
    // whether that worked.
    CTesDragSource(MrvContext* context, HWND book, int flags);
    bool Registered() const { return m_handler != nullptr; }
    HWND Book() const { return m_book; }
    BOOL Cancelled() const { return m_cancel; }
    void SetCancel(BOOL cancel) { m_cancel = cancel; }

    HRESULT QueryDragContinue(BOOL escape, DWORD keyState) override;
    MrvFormatSet* QueryFormatSet() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;

protected:
    void OnDestroy() override;

private:
    HWND m_book;
    BOOL m_cancel = FALSE;
    PumpHandler* m_handler = nullptr;
};

// The handler of a drag of entries leaving for a window of another process.
int DragSourceRunOleDrag(PumpMsg* msg, uintptr_t* data);
// The format set of the last system drag, handed over for release at shut-down; none
// when no drag made one.
MrvFormatSet* DragSourceTakeFormatSet(void);
// The formats a selection of that class (1 one entry, 2 several of one table type, 3 of
// several) and table type is offered in to other programs, in order; the count.
int DragOfferedFormats(int selectionClass, DWORD tableType, UINT* formats, int room);
// The registered "FileName" format.
UINT DragFileNameFormat(void);

// Temporary files of a drag. The text block (a card or calendar object) goes into a new file
// in the temporary folder, named after the entry (or by the system when the name is empty),
// ".vcs" for a vCalendar and ".vcf" otherwise, a digit added while the name is taken. The
// answer is a moveable block holding the path, or a DROPFILES record of it; none on failure.
HGLOBAL DragWriteNamedFile(HGLOBAL text, UINT format, const char* name);
HGLOBAL DragWriteDroppedFile(HGLOBAL text, UINT format, const char* name);
// An entry's name as a file name of at most room characters: characters a file name cannot
// hold become '_', a device name gets a leading '_', trailing blanks and full stops go.
// FALSE when nothing is left.
BOOL DragMakeFileName(const char* name, size_t room, char* out);
// The drag is over: the "FileName" file is deleted, the dropped file is left to its reader.
void DragForgetFiles(void);
// The current "FileName" file, empty when none.
const char* DragNamedFilePath(void);


class EntryDropTarget : public CMrvDropTarget {
public:
    EntryDropTarget(MrvContext* context, HWND book, int flags);
    BOOL Accepting() const { return m_accept; }

    int OnDrop(IDataObject* data, POINT screen, DWORD* effect) override;
    int OnOwnDrag() override;
    int HitTest(POINT screen) override;
    int Effect(DWORD* effect) override;

private:
    HWND m_book;
    BOOL m_accept = FALSE;
};

// The formats a drop is taken in, most wanted first; the count out.
const UINT* EntryDropFormats(int* count);
