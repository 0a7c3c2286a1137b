// Every internal message and event number of the program, in one place: the
// framework's own object events and the numbers the subsystems raise on the
// book window or on single objects. The values are fixed; only names are ours.
#pragma once

// ---- Book window messages, 5329 to 5542 and 5930 to 5932 ----
#define PUMP_MSG_CLOSING                 5329  // the window is closing: owners free what they hold; ends window-long transients
#define PUMP_MSG_FILE_CLOSING            5330  // the open book is about to close; 2 refuses
#define PUMP_MSG_NEW_FILE                5331  // a new book is being made; lParam the new-file record
#define PUMP_MSG_UPDATE_TITLE            5332  // the title must follow the book; wParam untitled flag, lParam the file name
#define PUMP_MSG_SECTIONS_START          5333  // a section instance starts; lParam the instance
#define PUMP_MSG_SECTION_REMOVED         5334  // a section was removed; ends the per-instance handlers
#define PUMP_MSG_FILE_DETACHED           5338  // the book was closed; lParam the file name; ends per-book registrations
#define PUMP_MSG_FILE_OPENED             5339  // a book was opened; wParam untitled flag, lParam the file name
#define PUMP_MSG_LEFT_BINDER_BUILT       5340  // the left binder edge was built
#define PUMP_MSG_RIGHT_BINDER_BUILT      5341  // the right binder edge was built
#define PUMP_MSG_ADD_SECTION             5343  // add a section; lParam the SectCreateRequest; the kind asked answers 2
#define PUMP_MSG_CREATE_INTRAY           5349  // make a calendar's in-tray row; wParam the table name, lParam the SectCreateRequest
#define PUMP_MSG_LIST_SECTIONS           5344  // fill a list box with the sections; lParam the list request
#define PUMP_MSG_LIST_SECTIONS_COMBO     5345  // fill a combo box with the sections; lParam the list request
#define PUMP_MSG_LIST_CLASSES            5346  // fill a list box with the section kinds; lParam the list request
#define PUMP_MSG_LIST_CLASSES_COMBO      5347  // fill a combo box with the section kinds; lParam the list request
#define PUMP_MSG_POST_CREATE             5348  // posted at start: open the store session; wParam show state, lParam command line
#define PUMP_MSG_SETTING_CHANGED         5350  // a setting was written; lParam the settings key
#define PUMP_MSG_PAGES_CHANGED           5351  // the pages on show changed
#define PUMP_MSG_FIND_SECTION            5352  // find a section by type; lParam the type, replaced by the instance
#define PUMP_MSG_OPEN_COMMAND_LINE       5353  // posted: open the book named on the command line
#define PUMP_MSG_PAGES_END               5354  // ending: the pages were rebuilt
#define PUMP_MSG_SECTIONS_END            5355  // ending: the sections on show changed
#define PUMP_MSG_FILE_END                5356  // ending: the book is gone
#define PUMP_MSG_SELECTION_MENU_END      5356  // ending: the Edit-menu commands of the last selection
#define PUMP_MSG_LINK_MENU_END           5357  // ending: the links menu's rows and handlers go
#define PUMP_MSG_LINK_TOOLS_END          5358  // ending: the link-tool handlers go
#define PUMP_MSG_UNDO_BARRIER            5359  // a change starts outside the recorded undo group
#define PUMP_MSG_REFRESH_QUEUE           5360  // posted: drain the deferred refresh queue
#define PUMP_MSG_LINK_MODE               5361  // entering (0) or leaving (nonzero) a link mode
#define PUMP_MSG_CLIPBOARD_RESET         5362  // ending: clipboard state reset
#define PUMP_MSG_PASTE_CHECK_END         5364  // ending: the previous paste-format check is over
#define PUMP_MSG_TYPEAHEAD_CANCEL        5369  // cancel type-ahead
#define PUMP_MSG_RECENT_FILES            5370  // rebuild the recent files: wParam the File menu, lParam the entry added or none
#define PUMP_MSG_LINK_MENU_UPDATE        5371  // object event: update the link menu
#define PUMP_MSG_LBUTTON_FORWARD         5372  // object event: a forwarded left-button-down
#define PUMP_MSG_FOCUS_MENU_END          5373  // ending: the entry commands of the last focused entry
#define PUMP_MSG_MENU_BUBBLE_END         5374  // ending: menu bubble help is over
#define PUMP_MSG_UNDO_END                5378  // ending: the undo group is gone
#define PUMP_MSG_REDO_END                5379  // ending: the redo group is gone
#define PUMP_MSG_EDITOR_CLOSING          5380  // ending: the in-place editor closes
#define PUMP_MSG_MENU_ITEM_CHANGED       5382  // ending: the previous menu item's help answer
#define PUMP_MSG_FILE_CLOSE_QUERY        5383  // may the open book close; 0 fails, 2 keeps the book
#define PUMP_MSG_INSERT_DATE             5384  // insert the current date; wParam the date style
#define PUMP_MSG_SECTIONS_LOADED         5385  // the section list is complete
#define PUMP_MSG_SECTION_MENUS_END       5386  // ends what the dividers registered per section list
#define PUMP_MSG_OPEN_RECORD             5387  // open a record from the entry services
#define PUMP_MSG_FULL_SCREEN_END         5388  // ending: full screen is over
#define PUMP_MSG_SHOW_CREDITS            5391  // posted: show the credits
#define PUMP_MSG_SECTIONS_CHANGED        5392  // the book's sections changed
#define PUMP_MSG_STARTUP_DONE            5393  // posted once: start-up is finished; ends itself
#define PUMP_MSG_REBUILD                 5398  // posted: rebuild the object tree
#define PUMP_MSG_UNDO_LINKS              5400  // undo recorded links; raised with the command's message
#define PUMP_MSG_UNDO_UNLINKS            5401  // undo recorded unlinks
#define PUMP_MSG_REDO_LINKS              5402  // redo recorded links
#define PUMP_MSG_REDO_UNLINKS            5403  // redo recorded unlinks
#define PUMP_MSG_UNDO_LINKS_END          5404  // ending: the undo link actions
#define PUMP_MSG_REDO_LINKS_END          5405  // ending: the redo link actions
#define PUMP_MSG_FOLD_MENU_END           5406  // ending: the fold menu item is made again
#define PUMP_MSG_CURRENT_PAGE            5430  // a section comes on show; lParam the instance or none
#define PUMP_MSG_SECTIONS_LEAVING        5431  // the sections on show are about to change; ends page-scope registrations
#define PUMP_MSG_BUILD_LEFT_PAGE         5432  // build the left page; lParam the page build request
#define PUMP_MSG_LEFT_PAGE_END           5433  // ending: the left page content is taken down
#define PUMP_MSG_BUILD_RIGHT_PAGE        5434  // build the right page; lParam the page build request
#define PUMP_MSG_RIGHT_PAGE_END          5435  // ending: the right page content is taken down
#define PUMP_MSG_PAGE_COUNT              5436  // ask a section for its page count; lParam the instance
#define PUMP_MSG_PREPARE_CHANGE          5437  // may what the book shows change; 0 fails, 2 ends as done
#define PUMP_MSG_SECTION_OPTIONS         5438  // show a section's options; lParam the request
#define PUMP_MSG_OPEN_ENTRY              5439  // open an entry or a new one; lParam {instance, entry}
#define PUMP_MSG_FILL_TOOL_AREA          5440  // fill the section tool area; lParam the area object
#define PUMP_MSG_REFRESH_SECTION         5441  // refresh a section; wParam flags, lParam the instance
#define PUMP_MSG_DELETE_ENTRY            5442  // delete an entry; lParam (instance, entry)
#define PUMP_MSG_GO_TO_DATE              5444  // go to a date; lParam {instance, date, flag}
#define PUMP_MSG_SCROLL_AREA             5445  // scroll a page area; lParam the scroll state
#define PUMP_MSG_OBJECT_TEXT             5446  // ask for an object's text; lParam the text request
#define PUMP_MSG_BUILD_LEFT_HEADER       5448  // build the left header strip
#define PUMP_MSG_BUILD_RIGHT_HEADER      5449  // build the right header strip
#define PUMP_MSG_BUILD_LEFT_FOOTER       5450  // build the left footer label
#define PUMP_MSG_BUILD_RIGHT_FOOTER      5451  // build the right footer label
#define PUMP_MSG_SHOW_ENTRY              5452  // show an entry in its section
#define PUMP_MSG_ENTRY_TEXT              5453  // write an entry's text; lParam the text request
#define PUMP_MSG_INSTANCE_START          5454  // a section instance starts; lParam the instance
#define PUMP_MSG_SECTION_GONE            5455  // a section instance goes; lParam the instance
#define PUMP_MSG_TURN_TARGET             5456  // where to turn; lParam {instance, page}, answered in place
#define PUMP_MSG_SECTION_IDLE            5457  // a section is idle after a new entry
#define PUMP_MSG_TOOL_AREA_END           5460  // ending: the section tool area goes
#define PUMP_MSG_EDGE_TABS               5461  // ask a section for its edge tabs
#define PUMP_MSG_TAB_CLICKED             5462  // an edge tab was clicked; lParam the tab node
#define PUMP_MSG_INCLUDE_DONE            5463  // a section was copied in; lParam {first copied row, source row}
#define PUMP_MSG_COPY                    5465  // copy to the clipboard
#define PUMP_MSG_INSERT_ENTRY            5465  // the current section stores a record node's record; lParam the node
#define PUMP_MSG_FIND                    5466  // Find: sections search their entries; lParam the FindRequest
#define PUMP_MSG_EDIT_BEGIN              5467  // in-place editing begins; lParam the entry record
#define PUMP_MSG_EDIT_END                5468  // in-place editing ends; wParam 1 store, 0 drop
#define PUMP_MSG_FIND_OTHER              5469  // Find: records outside the sections; lParam the FindRequest
#define PUMP_MSG_LIST_SHOW_THRU          5470  // kinds list sections that can show through; lParam ShowThruListRequest
#define PUMP_MSG_SHOW_THRU_OPTIONS       5472  // a kind shows its show-through options; lParam ShowThruOptionsRequest
#define PUMP_MSG_STORE_ENTRY             5474  // store an entry; lParam the commit request
#define PUMP_MSG_LEFT_PAGE_COLOUR        5479  // the left page's colour; lParam the colour word
#define PUMP_MSG_RIGHT_PAGE_COLOUR       5480  // the right page's colour; lParam the colour word
#define PUMP_MSG_FIND_OPENED             5483  // ending: the Find dialog opens
#define PUMP_MSG_JUMP_KIND               5485  // ask a section for its jump kind
#define PUMP_MSG_JUMP_SETUP              5486  // a section fills the Go To controls
#define PUMP_MSG_JUMP                    5487  // a section turns to the place of a jump
#define PUMP_MSG_GOTO_OPEN               5488  // ending: the Go To dialog opens
#define PUMP_MSG_MENU_END                5489  // ending: a context menu is about to be built or is gone
#define PUMP_MSG_CONTEXT_MENU            5490  // object event: show the context menu
#define PUMP_MSG_ENTRY_MENU              5491  // a section adds its items to an entry's menu; lParam EntryMenuRequest
#define PUMP_MSG_MENU_TARGET             5492  // object event: which object the menu is for
#define PUMP_MSG_PAGE_MENU               5493  // sections add their items to a page menu; lParam PageMenuRequest
#define PUMP_MSG_BUBBLE_OFF              5494  // ending: bubble help was turned off
#define PUMP_MSG_BUBBLE_QUERY            5495  // object event: an object's bubble text query
#define PUMP_MSG_BUBBLE_TEXT             5496  // object event: fill the bubble text; wParam capacity - 1, lParam buffer
#define PUMP_MSG_ANIMATE                 5497  // before the turn animation; 0 fails the turn
#define PUMP_MSG_FINISH_COPIED_ENTRY     5511  // an entry copied into a section is finished; lParam the copy request
#define PUMP_MSG_ICONIC                  5517  // the book window was minimised: drop what can be made again
#define PUMP_MSG_COMMAND_BUBBLE          5518  // a command's bubble text; wParam the command id
#define PUMP_MSG_DAY_CHANGED             5521  // midnight passed
#define PUMP_MSG_EDITOR_RECT             5522  // object event: the rectangle for the editor
#define PUMP_MSG_KEEP_LEFT_PAGE          5523  // may the left page be kept when rebuilding
#define PUMP_MSG_KEEP_RIGHT_PAGE         5524  // may the right page be kept when rebuilding
#define PUMP_MSG_ALARM_VETO              5526  // an alarm goes off; lParam the entry; a nonzero result keeps it silent
#define PUMP_MSG_CHECK_OWN_FORMATS       5529  // check the clipboard for our own formats
#define PUMP_MSG_PASTE_OWN               5530  // paste our own clipboard format
#define PUMP_MSG_DROP_URL                5531  // a web address was dropped
#define PUMP_MSG_LEFT_FOOTER_RECT        5532  // the left footer strip's rectangle
#define PUMP_MSG_RIGHT_FOOTER_RECT       5533  // the right footer strip's rectangle
#define PUMP_MSG_LEFT_FOOTER_STATE       5534  // the left footer strip was shown (0) or destroyed (1)
#define PUMP_MSG_RIGHT_FOOTER_STATE      5535  // the right footer strip was shown (0) or destroyed (1)
#define PUMP_MSG_LINK_NEW_ENTRY          5538  // an entry dialog saved a linked entry; lParam {section, window, entry}
#define PUMP_MSG_RICHEDIT_LOADED         5539  // the rich-edit library was preloaded; ends the preload timer
#define PUMP_MSG_PAGE_MODE               5540  // the page mode changed; wParam the new mode
#define PUMP_MSG_SECTION_ITEMS           5542  // sections add their menu items
#define PUMP_MSG_DELETE_SELECTED         5930  // delete the selected entries
#define PUMP_MSG_TOOL_BURNED             5931  // object event: a tool was dropped on the trash
#define PUMP_MSG_ENTRY_AT_POINT          5932  // object event at a point: answer the object

// ---- Print engine and other subsystems' numbers ----
#define PUMP_MSG_PRINT_SETUP             6043  // the print set-up
#define PUMP_MSG_LAYOUT_PREVIEW          6051  // a print layout's preview bitmap; lParam the section kind's request
#define PUMP_MSG_FRAME_STYLE_QUERY       6054  // a layout frame's style
#define PUMP_MSG_FRAME_STYLE_NAMES       6055  // the frame style names
#define PUMP_MSG_FRAME_STYLE_FREE        6056  // free the frame style names
#define PUMP_MSG_PRINT_DEFAULT_PRINTER   6060  // the default printer; wParam the print dialog
#define PUMP_MSG_QUICK_ENTRY_END         6240  // ending: the quick entry line; wParam 1 store, 0 drop
#define PUMP_MSG_PAGINATE                6355  // posted: a section computes its page breaks; lParam the instance
#define PUMP_MSG_PAGINATE_STOP           6356  // sent: a running page-break computation stops; lParam the instance
#define PUMP_MSG_STORE_NOTICE            13045 // a notice of the store; lParam its text

// ---- Object events of the 13600s and 13700s ----
#define PUMP_MSG_MOUSE_HOVER             13648 // the pointer rests between gestures
#define PUMP_MSG_DRAG_BEGIN              13649 // a drag begins
#define PUMP_MSG_DRAG_MOVE               13650 // a drag moves
#define PUMP_MSG_DROP_QUERY              13651 // may the dragged thing drop here
#define PUMP_MSG_DROP                    13652 // the dragged thing drops
#define PUMP_MSG_ITEM_DRAG_BEGIN         13653 // an item drag begins
#define PUMP_MSG_ITEM_DRAG_MOVE          13654 // an item drag moves
#define PUMP_MSG_ITEM_DROP_QUERY         13655 // may the dragged item drop here
#define PUMP_MSG_ITEM_DROP               13656 // the dragged item drops
#define PUMP_MSG_QUERY_CURSOR            13657 // which cursor to show; answer the cursor or 0
#define PUMP_MSG_RESIZE_QUERY            13658 // may the object be resized here
#define PUMP_MSG_RESIZE_TRACK            13659 // a resize moves
#define PUMP_MSG_RESIZE_END              13660 // a resize ends
#define PUMP_MSG_BAND_QUERY              13661 // may a rubber band start here
#define PUMP_MSG_BAND_TRACK              13662 // a rubber band moves
#define PUMP_MSG_BAND_END                13663 // a rubber band ends
#define PUMP_MSG_LBUTTON_DOWN            13664 // the window's WM_LBUTTONDOWN as an event
#define PUMP_MSG_LBUTTON_UP              13665 // the window's WM_LBUTTONUP as an event
#define PUMP_MSG_MOUSE_MOVE              13666 // the window's WM_MOUSEMOVE as an event
#define PUMP_MSG_RBUTTON_DOWN            13667 // the window's WM_RBUTTONDOWN as an event
#define PUMP_MSG_RBUTTON_UP              13668 // the window's WM_RBUTTONUP as an event
#define PUMP_MSG_DROP_HIGHLIGHT          13669 // show or hide a drop highlight
#define PUMP_MSG_MOVABLE_QUERY           13670 // may the object be moved
#define PUMP_MSG_DRAG_OVER_SELF          13671 // a drag is over its own source
#define PUMP_MSG_NAVIGATE                13678 // keyboard navigation
#define PUMP_MSG_FIRST_FOCUS             13679 // which object takes the focus first
#define PUMP_MSG_FOCUS_GAINED            13680 // the object gained the focus
#define PUMP_MSG_RESTORE_FOCUS           13681 // give the focus back
#define PUMP_MSG_FOCUS_LOST              13682 // the object lost the focus
#define PUMP_MSG_SELECTED                13683 // the object joined a selection group
#define PUMP_MSG_DESELECTED              13684 // the object left a selection group
#define PUMP_MSG_BUTTON_QUERY            13708 // is the object a button here
#define PUMP_MSG_BUTTON_CLICK            13709 // a button was clicked
#define PUMP_MSG_BUTTON_PRESSED          13710 // a button went down
#define PUMP_MSG_BUTTON_RELEASED         13711 // a button came up
#define PUMP_MSG_PRESS_QUERY             13712 // may a press start here
#define PUMP_MSG_OBJECT_DESTROYED        13714 // an object is destroyed; point its top-left corner
#define PUMP_MSG_PAINT_BEGIN             13715 // before the window paints; wParam the paint DC
#define PUMP_MSG_PAINT_END               13716 // after the window painted; wParam the paint DC
#define PUMP_MSG_DRAGGABLE_QUERY         13717 // may the object be dragged
#define PUMP_MSG_COMMAND_ADDED           13718 // a command id got its first handler; wParam the id
#define PUMP_MSG_COMMAND_REMOVED         13719 // a command id lost its last handler; wParam the id
#define PUMP_MSG_OBJECT_CREATED          13720 // an object was created (type chains only)
#define PUMP_MSG_TICK                    13721 // the 110 ms tick
#define PUMP_MSG_SELECT_QUERY            13722 // may the object be selected
#define PUMP_MSG_SELECTION_CHANGED       13723 // the window's selection changed
#define PUMP_MSG_FOCUS_CHANGED           13724 // the window's focused object changed
#define PUMP_MSG_LAYOUT                  13725 // lay the window out; the WM_SIZE arguments
#define PUMP_MSG_SYNC_COMMAND            13726 // bring a command's menu item in step; wParam the id
#define PUMP_MSG_OBJECT_KEY              13727 // an object needs a key (type chains only)
#define PUMP_MSG_MEASURE                 13728 // measure the object again
#define PUMP_MSG_TRACK_END               13738 // ending: a tracking gesture is over
#define PUMP_MSG_DROP_ENTER              13739 // a drag entered a drop target
#define PUMP_MSG_DROP_LEAVE              13740 // a drag left a drop target
#define PUMP_MSG_DROP_TARGET_END         13741 // ending: the drop target gesture is over
#define PUMP_MSG_BUTTON_REENTER          13742 // the pointer came back onto a pressed button
#define PUMP_MSG_BUTTON_LEAVE            13743 // the pointer left a pressed button
#define PUMP_MSG_BUTTON_END              13744 // ending: the button gesture is over
#define PUMP_MSG_GESTURE_CANCEL          13746 // a gesture was cancelled
#define PUMP_MSG_DRAG_KEYS_END           13747 // ending: the drag's key handlers
#define PUMP_MSG_DRAG_OUT                13768 // a drag left the window
#define PUMP_MSG_DROP_ACCEPTED           13769 // a drop was accepted
#define PUMP_MSG_DROP_FORWARD            13771 // a drop forwarded to its target
