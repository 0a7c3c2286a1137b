#!/usr/bin/env python3
"""Turns a jCal or jCard document (the JSON form of calendar and card text) into the records
the import must make of the same text, and writes them to the answer file (put in place whole,
so the waiting test never reads half of it): a "RECORD kind" line per record, then its fields
as "key=value" lines, values with line breaks as \\r and \\n. Keys are the test's own; a key
not written is an empty field.

    golden_records.py DOCUMENT ANSWER

The book the test imports into has a Calendar, a To Do and an Address section and no Planner
or Anniversary, so every event is an appointment; times are the host's local time, as Wine's.
"""
import datetime
import json
import os
import sys
import zoneinfo

DEFAULT_LENGTH = datetime.timedelta(minutes=60)


def flat(text):
    return str(text).replace('\\', '\\\\').replace('\r', '\\r').replace('\n', '\\n')


def stamp(value):
    return value.strftime('%Y-%m-%d %H:%M:%S') if value else ''


def props(node, name):
    return [p for p in node[1] if p[0] == name]


def first(node, name):
    found = props(node, name)
    return found[0] if found else None


def lines(value):
    """Line breaks of a text as the book keeps them: CR LF."""
    return str(value).replace('\r\n', '\n').replace('\n', '\r\n')


def texts(prop):
    """A property's values as texts: several values, and structured parts joined by commas."""
    out = []
    for v in prop[3:]:
        out.append(','.join(lines(x) for x in v) if isinstance(v, list) else lines(v))
    return out


def text(node, name):
    prop = first(node, name)
    return texts(prop)[0] if prop and texts(prop) else ''


def local(value):
    """A naive local date-time from a UTC one."""
    return value.replace(tzinfo=datetime.timezone.utc).astimezone().replace(tzinfo=None)


class UnknownZone(Exception):
    """A zone neither the text defines nor the system knows: the record is abandoned."""


def when(prop):
    """A date-time property as the import reads it: a zone or UTC converted to local time."""
    if prop is None:
        return None
    value = prop[3]
    if prop[2] == 'date':
        return datetime.datetime.strptime(value, '%Y-%m-%d')
    utc = value.endswith('Z')
    moment = datetime.datetime.strptime(value.rstrip('Z')[:19], '%Y-%m-%dT%H:%M:%S')
    if utc:
        return local(moment)
    zone = prop[1].get('tzid')
    if zone:
        try:
            known = zoneinfo.ZoneInfo(zone.lstrip('/'))
        except (zoneinfo.ZoneInfoNotFoundError, ValueError):
            raise UnknownZone(zone)
        aware = moment.replace(tzinfo=known)
        return local(aware.astimezone(datetime.timezone.utc).replace(tzinfo=None))
    return moment


def duration(text):
    sign = -1 if text.startswith('-') else 1
    text = text.lstrip('+-').lstrip('P')
    days = seconds = 0
    number = ''
    in_time = False
    for c in text:
        if c == 'T':
            in_time = True
        elif c.isdigit():
            number += c
        else:
            n = int(number or 0)
            number = ''
            if c == 'W':
                days += 7 * n
            elif c == 'D':
                days += n
            elif c == 'H' and in_time:
                seconds += 3600 * n
            elif c == 'M' and in_time:
                seconds += 60 * n
            elif c == 'S' and in_time:
                seconds += n
    return sign * datetime.timedelta(days=days, seconds=seconds)


def subject(node):
    s, d = text(node, 'summary'), text(node, 'description')
    if s and d:
        n = len(s) - 3 if s.endswith('...') else len(s)
        return d if s[:n] == d[:n] else s + '\r\n' + d
    return s or d


def categories(node):
    names = []
    for prop in props(node, 'categories'):
        names.extend(texts(prop))
    return ''.join(n + ';' for n in names if n)


def private(node):
    value = text(node, 'class').upper()
    return '0' if value in ('', 'PUBLIC') else '1'


def event(node):
    start = when(first(node, 'dtstart'))
    if start is None:
        return None
    end = when(first(node, 'dtend'))
    if end is None and first(node, 'duration'):
        end = start + duration(text(node, 'duration'))
    if end is None:
        end = start + DEFAULT_LENGTH
    rec = {'start': stamp(start), 'end': stamp(end), 'subject': subject(node), 'private': private(node),
           'categories': categories(node), 'original': stamp(when(first(node, 'recurrence-id')))}
    sequence = text(node, 'sequence')
    rec['sequence'] = sequence if sequence and int(sequence) else ''
    url = text(node, 'url')
    rec['links'] = url + ';' if url else ''
    return rec


def todo(node):
    start, due = when(first(node, 'dtstart')), when(first(node, 'due'))
    if (start is None) != (due is None):
        return None
    rec = {'start': stamp(start), 'end': stamp(due), 'subject': subject(node), 'private': private(node),
           'categories': categories(node)}
    completed = when(first(node, 'completed'))
    rec['completion'] = stamp(completed)
    today = datetime.datetime.now().replace(hour=0, minute=0, second=0, microsecond=0)
    if completed:
        status = 4
    elif due is None:
        status = 1
    else:
        if due < start:
            return None
        if start < today + datetime.timedelta(days=1):
            status = 1 if due >= today else 0
        else:
            status = 2
    rec['status'] = str(status)
    p = int(text(node, 'priority') or 0)
    rec['priority'] = str(3 if p == 0 or p - 1 > 3 or p - 1 < 0 else p - 1)
    return rec


def types(prop):
    kinds = prop[1].get('type', [])
    if isinstance(kinds, str):
        kinds = kinds.split(',')
    found = {k.upper() for k in kinds}
    if 'pref' in prop[1]:  # vCard 4.0's PREF=n counts as the PREF type
        found.add('PREF')
    return found


def card(node):
    rec = {'private': private(node), 'categories': categories(node)}
    org = first(node, 'org')
    company = ''
    if org:
        parts = org[3] if isinstance(org[3], list) else [org[3]]
        parts = [','.join(p) if isinstance(p, list) else str(p) for p in parts]
        company = parts[0]
        rec['f23'] = company
        rec['f25'] = ', '.join(parts[1:])
    name = first(node, 'n')
    if name:
        parts = name[3] if isinstance(name[3], list) else [name[3]]
        parts = [','.join(p) if isinstance(p, list) else str(p) for p in parts] + [''] * 5
        whole = ';'.join(parts[:5]).rstrip(';')
        if not (company and whole == company) and not (company and not whole and parts[0] == company):
            for field, part in zip((19, 17, 18, 16, 20), parts):
                rec['f%d' % field] = part
    bday = first(node, 'bday')
    if bday and not str(bday[3]).startswith('--'):
        value = str(bday[3])
        moment = datetime.datetime.strptime(value.replace('-', '').replace(':', '').rstrip('Z')[:15].ljust(8),
                                            '%Y%m%dT%H%M%S' if 'T' in value else '%Y%m%d')
        rec['birthday'] = stamp(local(moment) if value.endswith('Z') else moment)
    rec['f22'] = text(node, 'title')
    filled = set()
    for adr in props(node, 'adr'):
        slot = 1 if 'HOME' in types(adr) else 0
        if slot in filled:
            continue
        parts = adr[3] if isinstance(adr[3], list) else [adr[3]]
        parts = [','.join(lines(x) for x in p) if isinstance(p, list) else lines(p) for p in parts] + [''] * 7
        rec['f28/%d' % slot] = '\r\n'.join(p for p in parts[:3] if p)
        rec['f29/%d' % slot] = parts[3]
        rec['f30/%d' % slot] = parts[4]
        rec['f31/%d' % slot] = parts[5]
        rec['f32/%d' % slot] = parts[6]
        if any(parts[i] for i in (0, 1, 2, 3, 5, 6)):
            filled.add(slot)
    phones(node, rec)
    mails = {}
    for prop in props(node, 'email'):
        value = texts(prop)[0]
        if 'HOME' in types(prop):
            mails.setdefault(3, value)
        else:
            free = [s for s in (0, 1, 2, 5) if s not in mails]
            if free:
                mails[free[0]] = value
    for slot, value in mails.items():
        rec['mail/%d' % slot] = value
    links = [texts(p)[0] for p in props(node, 'url') if not types(p) & {'HOME', 'WORK'}]
    webs = {}
    for prop in props(node, 'url'):
        kinds = types(prop)
        if 'HOME' in kinds:
            webs.setdefault(3, texts(prop)[0])
        elif 'WORK' in kinds:
            free = [s for s in (0, 1, 2, 5) if s not in webs]
            if free:
                webs[free[0]] = texts(prop)[0]
    for slot, value in webs.items():
        rec['web/%d' % slot] = value
    rec['links'] = ''.join(l + ';' for l in links if l)
    rec['f39'] = text(node, 'note')
    rec['f40'] = text(node, 'x-tessarine-merge-name')
    return rec


def phones(node, rec):
    fixed = {}
    lists = {'bpref': [], 'b': [], 'hpref': [], 'h': []}
    for prop in props(node, 'tel'):
        value = texts(prop)[0]
        if not value:
            continue
        number, _, extension = value.partition(' x')
        if ' x' not in value:
            extension = ''
        kinds = types(prop)
        slot = None
        if 'FAX' in kinds:
            slot = 9 if 'HOME' in kinds else 6
        elif 'CELL' in kinds:
            slot = 11
        elif 'CAR' in kinds:
            slot = 10
        elif 'PAGER' in kinds:
            slot = 12
        elif 'ISDN' in kinds:
            slot = 19
        if slot is not None:
            fixed.setdefault(slot, (number, extension))
        elif 'HOME' in kinds:
            lists['hpref' if 'PREF' in kinds else 'h'].append((number, extension))
        else:
            lists['bpref' if 'PREF' in kinds else 'b'].append((number, extension))
    slots = dict(fixed)
    business = list(lists['b'])
    prefs = list(lists['bpref'])
    if prefs:
        slots[0] = prefs.pop(0)
    elif business:
        slots[0] = business.pop(0)
    if prefs:
        slots[1] = prefs.pop(0)
    elif business:
        slots[1] = business.pop(0)
    if business:
        slots[2] = business.pop(0)
    home = list(lists['h'])
    if lists['hpref']:
        slots[3] = lists['hpref'][0]
    elif home:
        slots[3] = home.pop(0)
    for slot in (4, 5):
        if home:
            slots[slot] = home.pop(0)
    for slot, (number, extension) in slots.items():
        rec['phone/%d' % slot] = number
        if extension:
            rec['extn/%d' % slot] = extension


def records(document):
    roots = document if document and isinstance(document[0], list) else [document]
    out = []
    for root in roots:
        if root[0] == 'vcard':
            out.append(('1024', card(root)))
            continue
        # A bare event or to-do is an object of its own.
        children = [root] if root[0] in ('vevent', 'vtodo') else root[2]
        for kind, name, make in (('256', 'vevent', event), ('768', 'vtodo', todo)):
            for child in children:
                if child[0] == name:
                    try:
                        rec = make(child)
                    except UnknownZone:
                        rec = None
                    if rec is not None:
                        out.append((kind, rec))
    return out


def main():
    source, answer = sys.argv[1], sys.argv[2]
    lines = []
    try:
        with open(source, encoding='utf-8') as f:
            found = records(json.load(f))
        for kind, rec in found:
            lines.append('RECORD ' + kind)
            lines.extend('%s=%s' % (k, flat(v)) for k, v in sorted(rec.items()) if v != '')
    except Exception as error:  # the test reports it
        lines = ['ERROR=' + flat(repr(error))]
    partial = answer + '.part'
    with open(partial, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\nEND\n')
    os.replace(partial, answer)


if __name__ == '__main__':
    main()
