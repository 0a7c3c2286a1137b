// The store's calendar-object parser: iCalendar, vCalendar and vCard text read into objects
// (calendars holding events and to-dos, or cards) whose properties are asked for by code.
// Text values come back in the book's ANSI code page, with line breaks as CR LF.
#pragma once

#include "rovuvo.h"

typedef INT_PTR BackCalComp;  // an event, a to-do or a card of a parsed text
typedef INT_PTR BackCalProp;  // one property of a component

// What the parser reads and fills at the start of the caller's import context. The caller
// sets the span values and the language before parsing; the parser sets the rest.
typedef struct BackCalObjHead {
    DWORD kind;          // 1 the first object is a card, 2 a calendar
    INT_PTR parsed;      // the parser's objects, freed by BackCalObjFree
    INT_PTR reserved1;
    DWORD count;         // objects read
    INT_PTR failLine;    // the line of a structural fault, 0 when none
    INT_PTR reserved2;
    DWORD spanA;         // BackTableGetSpan of the book: its ANSI code page
    DWORD spanB;
    char language[20];
} BackCalObjHead;

#define BACK_CALOBJ_CARDS    1
#define BACK_CALOBJ_CALENDAR 2
// Structures nested deeper than this are refused.
#define BACK_CALOBJ_MAX_DEPTH 16

// Property codes.
#define BACK_CALPROP_CATEGORIES  2200
#define BACK_CALPROP_CLASS       2300
#define BACK_CALPROP_RECURRENCE  2400
#define BACK_CALPROP_COMPLETED   2500
#define BACK_CALPROP_DESCRIPTION 2700
#define BACK_CALPROP_DUE         2800
#define BACK_CALPROP_END         3000
#define BACK_CALPROP_START       3100
#define BACK_CALPROP_PRIORITY    3700
#define BACK_CALPROP_SEQUENCE    4300
#define BACK_CALPROP_SUMMARY     4500
#define BACK_CALPROP_URL         5010
#define BACK_CALPROP_ADDRESS     5100
#define BACK_CALPROP_ORG         5200
#define BACK_CALPROP_NAME        5800
#define BACK_CALPROP_TITLE       5900
#define BACK_CALPROP_PHONE       6200
#define BACK_CALPROP_EMAIL       6300
#define BACK_CALPROP_NOTE        6500
#define BACK_CALPROP_BIRTHDAY    6600
#define BACK_CALPROP_MERGE_NAME  7000
#define BACK_CALPROP_WEB         7100
#define BACK_CALPROP_ALT_END     9100  // the start plus DURATION

// Parameter codes of BackCalObjGetParam.
#define BACK_CALPARAM_UTC   1
#define BACK_CALPARAM_TZID  2
#define BACK_CALPARAM_PREF  505
#define BACK_CALPARAM_WORK  506
#define BACK_CALPARAM_HOME  507
#define BACK_CALPARAM_FAX   509
#define BACK_CALPARAM_CELL  511
#define BACK_CALPARAM_PAGER 512
#define BACK_CALPARAM_CAR   515
#define BACK_CALPARAM_ISDN  516

// Reads the text into objects. FALSE when no object was read; a broken structure (a stray
// END, an unterminated component, a line without a colon inside one, nesting deeper than 16)
// raises error 1 "line n: reason" and reads nothing.
ROVUVO_C BOOL BackCalObjParse(const char* text, BackCalObjHead* head);
ROVUVO_C void BackCalObjFree(BackCalObjHead* head);
// 1 a card, 2 a calendar; 0 past the last object.
ROVUVO_C int BackCalObjGetKind(const BackCalObjHead* head, int object);
ROVUVO_C int BackCalObjCountEvents(const BackCalObjHead* head, int object);
ROVUVO_C int BackCalObjCountTodos(const BackCalObjHead* head, int object);
ROVUVO_C BackCalComp BackCalObjGetEvent(const BackCalObjHead* head, int object, int n);
ROVUVO_C BackCalComp BackCalObjGetTodo(const BackCalObjHead* head, int object, int n);
ROVUVO_C BackCalComp BackCalObjGetCard(const BackCalObjHead* head, int object);
// The nth property of that code (from 0), in text order; 0 when there is none.
ROVUVO_C BackCalProp BackCalObjGetProp(BackCalComp component, int code, int n);
// Values of a property: several for categories and the like, the parts of a structured
// one (name, address, organisation).
ROVUVO_C int BackCalObjGetValueCount(BackCalProp prop);
// One value as text in the book's code page; FALSE (and an empty text) when it has none.
ROVUVO_C BOOL BackCalObjGetText(BackCalProp prop, int value, char* text, int size);
ROVUVO_C BOOL BackCalObjGetInt(BackCalProp prop, long* number);
// The date-time as written (a date alone gives midnight); FALSE when it is no date.
ROVUVO_C BOOL BackCalObjGetDateTime(BackCalProp prop, TesDateTime* value);
// TRUE when the parameter is present; its text (may be none) for the time-zone identifier.
ROVUVO_C BOOL BackCalObjGetParam(BackCalProp prop, int code, char* text, int size);
// What the text of an event or to-do holds that no entry takes: BACK_CALOMIT_* bits.
#define BACK_CALOMIT_REPEAT   1  // repeat rules or further dates (RRULE, RDATE)
#define BACK_CALOMIT_ALARM    2  // alarms
#define BACK_CALOMIT_ATTENDEE 4  // attendees
ROVUVO_C int BackCalObjGetOmitted(BackCalComp component);
// The line of the component's start when the text writes one that cannot be read (no date,
// or a year after 3000); 0 when its start was read or it has none.
ROVUVO_C int BackCalObjGetUnreadStart(BackCalComp component);
// The property's date-time converted from its TZID zone (the text's own VTIMEZONE, else the
// system zone of that name) into universal time. FALSE with error 1 when the zone is unknown.
ROVUVO_C BOOL BackCalObjGetDate(BackCalProp prop, TesDateTime* universal);
