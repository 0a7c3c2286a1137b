#!/usr/bin/env python3
"""Reads calendar or card text the program wrote with python3-icalendar or python3-vobject
and writes what they understood, one "PATH=value" line per property, to the answer file
(put in place whole, so the waiting test never reads half of it).

    readback.py ical|vobject INPUT ANSWER
"""
import datetime
import os
import sys


def flat(text):
    return str(text).replace('\\', '\\\\').replace('\r', '\\r').replace('\n', '\\n')


def stamp(value):
    if isinstance(value, datetime.datetime):
        text = value.strftime('%Y%m%dT%H%M%S')
        if value.tzinfo is not None and value.utcoffset() == datetime.timedelta(0):
            text += 'Z'
        return text
    if isinstance(value, datetime.date):
        return value.strftime('%Y%m%d')
    return None


def ical_lines(data):
    import icalendar
    out = []
    cal = icalendar.Calendar.from_ical(data)
    for comp in cal.walk():
        for name, prop in comp.property_items(recursive=False, sorted=False):
            if name in ('BEGIN', 'END'):
                continue
            value = comp.decoded(name) if name not in ('CATEGORIES',) else None
            if name == 'CATEGORIES':
                cats = prop if isinstance(prop, list) else [prop]
                value = ','.join(','.join(str(c) for c in p.cats) for p in cats)
            elif isinstance(value, list):
                value = ','.join(stamp(v) or (v.decode() if isinstance(v, bytes) else str(v)) for v in value)
            else:
                when = stamp(value)
                if when is not None:
                    value = when
                elif isinstance(value, bytes):
                    value = value.decode('utf-8')
            out.append('%s.%s=%s' % (comp.name, name, flat(value)))
    return out


def vobject_lines(data):
    import vobject
    out = []

    def walk(obj, path):
        for child in obj.getChildren():
            if isinstance(child, vobject.base.Component):
                walk(child, child.name)
                continue
            name = child.name
            if name in ('VERSION',):
                continue
            value = child.value
            if name == 'N':
                value = ';'.join([value.family, value.given, value.additional, value.prefix, value.suffix])
            elif name == 'ADR':
                value = ';'.join([value.box, value.extended, value.street, value.city, value.region, value.code,
                                  value.country])
            elif isinstance(value, list):
                value = (';' if name == 'ORG' else ',').join(value)
            else:
                when = stamp(value)
                if when is not None:
                    value = when
            types = child.params.get('TYPE', [])
            for key in child.params:
                if key not in ('TYPE', 'CHARSET', 'ENCODING') and not child.params[key]:
                    types.append(key)
            singles = getattr(child, 'singletonparams', [])
            types = types + [s for s in singles if s not in ('QUOTED-PRINTABLE',)]
            head = '%s.%s' % (path, name)
            if types:
                head += '[' + ','.join(t.upper() for t in types) + ']'
            out.append('%s=%s' % (head, flat(value)))

    obj = vobject.readOne(data, allowQP=True)
    walk(obj, obj.name)
    return out


def main():
    mode, source, answer = sys.argv[1:4]
    raw = open(source, 'rb').read()
    lines = ['MAXLINE=%d' % max((len(l) for l in raw.split(b'\r\n')), default=0)]
    try:
        text = raw.decode('utf-8')
        lines += ical_lines(text) if mode == 'ical' else vobject_lines(text)
    except Exception as error:  # the test shows what the reader said
        lines.append('ERROR=%s' % flat(repr(error)))
    tmp = answer + '.part'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, answer)


main()
