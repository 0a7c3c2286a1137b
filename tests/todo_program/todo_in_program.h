// What the To Do's program tests share: the book's To Do section as the running program holds it.
#pragma once

#include "app_data.h"
#include "framework/section_instance.h"
#include "sections/todo/todo.h"

// The book's own To Do section (not one shown through another's page), or none.
inline SectionInstance* FindTodo(AppData* app) {
    for (SectionInstance* s = app->SectionInstances; s; s = s->next)
        if (s->type == TODO_SECTION_TYPE && !s->leafWord) return s;
    return nullptr;
}
