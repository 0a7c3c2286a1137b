// The store's calendar-object writer: an object (a calendar holding an event or a to-do, or
// a card) is built one property at a time and serialised as iCalendar 2.0, vCalendar 1.0 or
// vCard 2.1/3.0 text. Texts come in the book's ANSI code page (the span's first value) with
// CR LF line breaks; empty texts write nothing.
#pragma once

#include "rovuvo.h"

typedef INT_PTR BackCalObj;  // a calendar, one of its components, or a card

// Serialiser codes.
#define BACK_CALOBJ_VCARD21  10
#define BACK_CALOBJ_VCAL10   11
#define BACK_CALOBJ_ICAL10   15  // the iCalendar draft form: iCalendar text without a method
#define BACK_CALOBJ_VCARD30  20
#define BACK_CALOBJ_ICAL20   21
#define BACK_CALOBJ_PRIVATE  999 // the program's own clipboard text: iCalendar 2.0

// The book's ANSI code page (A) and 0 (B), the values the writer and the parser take.
ROVUVO_C BOOL BackTableGetSpan(BackFile file, DWORD* a, DWORD* b);
// The book owner's mail address (the book's mail settings record), cut to size - 1
// characters; FALSE with an empty buffer when the book has none.
ROVUVO_C BOOL BackFileGetMailAddress(BackFile file, char* buffer, int size);

ROVUVO_C BackCalObj BackCalObjNewCalendar(DWORD b, DWORD a, const char* language);
ROVUVO_C BackCalObj BackCalObjNewEvent(void);
ROVUVO_C BackCalObj BackCalObjNewTodo(void);
ROVUVO_C BackCalObj BackCalObjNewCard(DWORD b, DWORD a, const char* language);
// The calendar takes the component over: releasing the calendar frees it.
ROVUVO_C BOOL BackCalObjAddEvent(BackCalObj object, BackCalObj component);
ROVUVO_C BOOL BackCalObjAddTodo(BackCalObj object, BackCalObj component);

ROVUVO_C BOOL BackCalObjSetUid(BackCalObj component, const char* uid);
// 2 private, 0 public, anything else confidential.
ROVUVO_C BOOL BackCalObjSetClass(BackCalObj component, int cls);
ROVUVO_C BOOL BackCalObjSetProdId(BackCalObj object, const char* text);
// A: 2 folds lines at 75 octets (the default), 0 leaves them whole. B: 0 calendar, 1 card.
ROVUVO_C BOOL BackCalObjSetOptionA(BackCalObj object, int value);
ROVUVO_C BOOL BackCalObjSetOptionB(BackCalObj object, int value);
// C: -1 writes no alarm component.
ROVUVO_C BOOL BackCalObjSetOptionC(BackCalObj component, int value);
// Written with iCalendar 2.0 only.
ROVUVO_C BOOL BackCalObjSetMethod(BackCalObj object, const char* method);
// Date-times: utc 1 writes the value as universal time, 0 as a floating time.
ROVUVO_C BOOL BackCalObjSetStamp(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetOwner(BackCalObj component, const char* address);
ROVUVO_C BOOL BackCalObjSetStart(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetEnd(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetSummary(BackCalObj component, const char* text);
ROVUVO_C BOOL BackCalObjSetTodoStart(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetDue(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetCompleted(BackCalObj component, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCalObjSetStatus(BackCalObj component, const char* status);
// 1 to 9 as iCalendar has them.
ROVUVO_C BOOL BackCalObjSetPriority(BackCalObj component, int priority);
ROVUVO_C BOOL BackCalObjAddCategory(BackCalObj component, const char* name);
ROVUVO_C BOOL BackCalObjSetUrl(BackCalObj component, const char* url);

ROVUVO_C BOOL BackCardSetUid(BackCalObj card, const char* uid);
ROVUVO_C BOOL BackCardSetClass(BackCalObj card, int cls);
ROVUVO_C BOOL BackCardSetRevision(BackCalObj card, const TesDateTime* when, int utc);
ROVUVO_C BOOL BackCardSetName(BackCalObj card, const char* title, const char* first, const char* middle,
                              const char* last, const char* suffix);
ROVUVO_C BOOL BackCardSetFormattedName(BackCalObj card, const char* title, const char* first, const char* middle,
                                       const char* last, const char* suffix, int format);
// The first call gives the organisation, later ones its units.
ROVUVO_C BOOL BackCardAddOrg(BackCalObj card, const char* name);
ROVUVO_C BOOL BackCardSetTitle(BackCalObj card, const char* title);
// type "WORK" or "HOME".
ROVUVO_C BOOL BackCardAddAddress(BackCalObj card, const char* part1, const char* part2, const char* part3,
                                 const char* city, const char* state, const char* zip, const char* country,
                                 const char* type);
// The address as it is printed on an envelope; company and position may be none.
ROVUVO_C BOOL BackCardAddLabel(BackCalObj card, const char* title, const char* first, const char* middle,
                               const char* last, const char* suffix, const char* company, const char* position,
                               const char* part1, const char* part2, const char* part3, const char* city,
                               const char* state, const char* zip, const char* country, const char* type,
                               int format);
// types: a comma list such as "VOICE,WORK,PREF", or empty for none.
ROVUVO_C BOOL BackCardAddPhone(BackCalObj card, const char* number, const char* types);
ROVUVO_C BOOL BackCardAddEmail(BackCalObj card, const char* address, const char* types);
ROVUVO_C BOOL BackCardSetNote(BackCalObj card, const char* text);
// A date only; the time of the record is not written.
ROVUVO_C BOOL BackCardSetBirthday(BackCalObj card, const TesDateTime* date, int utc, int reserved);
ROVUVO_C BOOL BackCardAddCategory(BackCalObj card, const char* name);
ROVUVO_C BOOL BackCardSetMergeName(BackCalObj card, const char* name);
ROVUVO_C BOOL BackCardAddUrl(BackCalObj card, const char* url, const char* types);

// Serialises the object in the form the code names: *text is the object's own NUL-terminated
// copy, valid until the object is released. A card asked for a calendar form is written as
// vCard 3.0 and a calendar asked for a card form as iCalendar 2.0.
ROVUVO_C BOOL BackCalObjSerialize(BackCalObj object, const char** text, int code);
ROVUVO_C void BackCalObjRelease(BackCalObj object);
