// String and template ids of the To Do's menu item, options dialog and priority list.
#pragma once

#define IDS_TODO_MENU_COMPLETED   25309  // the Completed item of a task's context menu
