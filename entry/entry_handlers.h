// The entry services' handlers on the book window: clipboard, context menus, deletion,
// links, conflicts and reminders.
#pragma once

#include "pump.h"
#include "rovuvo.h"

#include "bookfile/entry_lists.h"
#include "framework/section_view.h"

struct SectionInstance;

// PUMP_MSG_INSERT_ENTRY (5465), one pasted record: the record of the node {previous, next,
// record, ...} is copied into the paste's target section (word 4 of the data when the paste
// target gave one, else the section on show) and stored there; the node then holds the new
// record and the pasted one is closed. 2 pasted, 1 no section to paste into, 0 failure.
int ClipboardCopyCommand(PumpMsg* msg, uintptr_t* data);
// Copy (2003) and, before the clear, Cut (2002) of the selected entries, for the Edit menu's
// bindings; word 4 of the data is the Copy Special choice. 1 copied (the message's result
// becomes 1), 2 cancelled, 0 failure.
int ClipboardCopyEntries(PumpMsg* msg, uintptr_t* data);
// Cut (after the copy) and Clear (2005): the selected entries are deleted through 5930.
int ClipboardDeleteSelection(PumpMsg* msg, uintptr_t* data);
// PUMP_MSG_COLLECT_ENTRIES for one copied entry (word 0): its rendition joins the collector.
int ClipboardCollectEntry(PumpMsg* msg, uintptr_t* data);
int ClipboardUpdateEditMenu(PumpMsg* msg, uintptr_t* data);
int ClipboardRestoreFocus(PumpMsg* msg, uintptr_t* data);
// Insert the current date (style 32 with Shift, else 16) or time (style 2 with Shift, else 1)
// into the text field in the handler data's fourth word; 1 when inserted.
int EntryInsertDateText(PumpMsg* msg, uintptr_t* data);
int EntryInsertTimeText(PumpMsg* msg, uintptr_t* data);
// Which of the text fields the Edit menu acts on a window is: 0 none, 1 an edit control, 2 a
// rich-text control, 3 the web browser, 4 a hosted OLE control.
int TextFieldClass(HWND window);
int ConflictRegisterHandler(PumpMsg* msg, uintptr_t* data);
int AlarmTimerHandler(PumpMsg* msg, uintptr_t* data);
int EntryShowContextMenu(PumpMsg* msg, uintptr_t* data);
int EntryOpenRecordCommand(PumpMsg* msg, uintptr_t* data);
int ClipboardCheckOwnFormats(PumpMsg* msg, uintptr_t* data);
// The paste-format check registers these until the next check (5364): Paste (2004), and the
// reader of the program's own format (5530), whose lParam's second word receives the groups
// of pasted records (ImportObjectNode lists). A block whose counts or sizes do not fit fails
// with error 1 and nothing is pasted.
int ClipboardPasteCommand(PumpMsg* msg, uintptr_t* data);
int ClipboardPasteOwnFormat(PumpMsg* msg, uintptr_t* data);
int ClipboardCanPaste(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int ClipboardObjectCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Whether the clipboard holds entries in one of the program's own formats.
BOOL ClipboardHoldsEntries(void);
// Pastes the clipboard's entries into the section whatever section is on show (Paste 2004,
// each pasted record copied into the section), then plays the paste sound; the answer of
// an object handler.
int ClipboardPasteIntoSection(HWND window, SectionInstance* section);
int EntryDeleteUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryDeleteCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryCommandUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryObjectCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// 5490 on section tabs (type 11), Undo objects (type 8), entries, Calendar panes, link icons.
int EntrySectionTabMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryUndoMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryBuildContextMenu(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryCalendarMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryLinkMenuHandler(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
// Commands of the context menus' own items: caller words {menu, item id, section or none}.
int EntryNewEntryCommand(PumpMsg* msg, uintptr_t* data);
int EntryEditEntryCommand(PumpMsg* msg, uintptr_t* data);
int EntrySectionOptionsCommand(PumpMsg* msg, uintptr_t* data);
int SectAddSectionCommand(PumpMsg* msg, uintptr_t* data);
int SectRenameSectionCommand(PumpMsg* msg, uintptr_t* data);
int SectRemoveSectionCommand(PumpMsg* msg, uintptr_t* data);
int SectIncludeSectionCommand(PumpMsg* msg, uintptr_t* data);
int SectDividerPictureCommand(PumpMsg* msg, uintptr_t* data);
int EntryNotepadContentsCommand(PumpMsg* msg, uintptr_t* data);
int EntryCategoriesCommand(PumpMsg* msg, uintptr_t* data);
int EntryAlarmCommand(PumpMsg* msg, uintptr_t* data);
int EntryRepeatCommand(PumpMsg* msg, uintptr_t* data);
int EntryCostCodeCommand(PumpMsg* msg, uintptr_t* data);
int EntryToggleFlagCommand(PumpMsg* msg, uintptr_t* data);
int LinkShowLinksCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int LinkMenuUpdate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int ConflictShowCommand(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// ---- Entry services that a book registers while it is open ----
int LinkToolCommand(PumpMsg* msg, uintptr_t* data);
int LinkToolNotifyIconBar(PumpMsg* msg, uintptr_t* data);
int FindOpenDialog(PumpMsg* msg, uintptr_t* data);
int EntryEditMenuHandler(PumpMsg* msg, uintptr_t* data);
int LinkEditMenuHandler(PumpMsg* msg, uintptr_t* data);
// Edit entry (2013) and Link Selected Entries (4007): bound while the focus or selection allows.
int EntryEditCommand(PumpMsg* msg, uintptr_t* data);
int LinkSelectedEntries(PumpMsg* msg, uintptr_t* data);
// The commands the focus and selection bind that other parts build: the link dialogs (4008,
// 4010, 4009), Links (2009) and Copy Special (2006).
int LinkFileDialog(PumpMsg* msg, uintptr_t* data);
int LinkAnnotatedFileDialog(PumpMsg* msg, uintptr_t* data);
int LinkInternetDialog(PumpMsg* msg, uintptr_t* data);
int LinksDialogCommand(PumpMsg* msg, uintptr_t* data);
int CopySpecialCommand(PumpMsg* msg, uintptr_t* data);
// Save As for an attached file (the link of kind 0x10001): 1 when the user confirmed.
int LinkSaveAttachmentAs(HWND owner, BackRecord record, BackLink link, uintptr_t unused);
// The Links dialog for the record: 0 not run, 2 ended with Cancel, 1 otherwise.
int LinksDialogRun(HWND owner, BackRecord record);
// The Copy Special dialog's procedure, and its preview of the focused entry in the chosen form,
// drawn into the rectangle (measure: only measured) whose top moves down by the text's height. 1.
INT_PTR CALLBACK CopySpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int CopySpecialDrawPreview(HWND dialog, HDC dc, RECT* rect, BOOL measure);
// Handlers of the entry-text request 5453 for link targets and linked records.
int LinkDescribeAlternate(PumpMsg* msg, uintptr_t* data);
int LinkDescribeRecord(PumpMsg* msg, uintptr_t* data);
// Menu buttons: the click pops up the menu; press and release show the face pushed in.
int EntryMenuButtonTrack(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryMenuButtonPress(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int EntryMenuButtonRelease(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
