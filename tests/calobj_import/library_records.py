#!/usr/bin/env python3
"""For corpus files with no golden document: reads calendar text with python3-icalendar or
card text with python3-vobject, puts what they understood in the JSON document form, and
writes the records the import must make of it, as golden_records.py does.

    library_records.py ical|vobject INPUT [ical|vobject INPUT ...] ANSWER

Each input's records follow a line 'FILE n' (n counting the inputs from 0), so that one run
of the interpreter and its libraries serves the whole corpus.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden_records  # noqa: E402


def iso(value):
    """A decoded date or date-time in the document's form; zoned ones in UTC."""
    if isinstance(value, datetime.datetime):
        if value.tzinfo is not None and value.utcoffset() is not None:
            return 'date-time', value.astimezone(datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ')
        return 'date-time', value.strftime('%Y-%m-%dT%H:%M:%S')
    return 'date', value.strftime('%Y-%m-%d')


def iso_duration(delta):
    sign = '-' if delta < datetime.timedelta(0) else ''
    delta = abs(delta)
    return '%sP%dDT%dS' % (sign, delta.days, delta.seconds)


def ical_node(comp):
    props = []
    for name, prop in comp.property_items(recursive=False, sorted=False):
        if name in ('BEGIN', 'END'):
            continue
        key = name.lower()
        params = {}
        if key in ('dtstart', 'dtend', 'due', 'completed', 'recurrence-id'):
            value = prop.dt if hasattr(prop, 'dt') else prop
            if not isinstance(value, (datetime.date, datetime.datetime)):
                continue
            kind, text = iso(value)
            # A zone the library could not resolve stays named, as in the text.
            if isinstance(value, datetime.datetime) and value.tzinfo is None and 'TZID' in prop.params:
                params['tzid'] = prop.params['TZID']
            props.append([key, params, kind, text])
        elif key == 'duration':
            props.append([key, params, 'duration', iso_duration(prop.dt)])
        elif key == 'categories':
            cats = prop if isinstance(prop, list) else [prop]
            for p in cats:
                props.append([key, params, 'text'] + [str(c) for c in p.cats])
        else:
            props.append([key, params, 'text', str(prop)])
    return [comp.name.lower(), props, [ical_node(c) for c in comp.subcomponents]]


def ical_documents(data):
    import icalendar
    return [ical_node(c) for c in icalendar.Calendar.from_ical(data, multiple=True)]


def card_value(line):
    import vobject
    value = line.value
    if isinstance(value, vobject.vcard.Name):
        return [value.family, value.given, value.additional, value.prefix, value.suffix]
    if isinstance(value, vobject.vcard.Address):
        return [value.box, value.extended, value.street, value.city, value.region, value.code, value.country]
    return value


def card_node(card):
    props = []
    for line in card.getChildren():
        params = {}
        kinds = []
        for name, values in line.params.items():
            if name.upper() == 'TYPE':
                for v in values:
                    kinds.extend(v.split(','))
            elif name.upper() == 'PREF':
                params['pref'] = values
        kinds.extend(line.singletonparams)
        if kinds:
            params['type'] = kinds
        value = card_value(line)
        if isinstance(value, list) and line.name.upper() in ('CATEGORIES',):
            props.append([line.name.lower(), params, 'text'] + [str(v) for v in value])
        elif isinstance(value, list) and line.name.upper() in ('N', 'ADR', 'ORG'):
            props.append([line.name.lower(), params, 'text', value])
        else:
            props.append([line.name.lower(), params, 'text', value if isinstance(value, str) else str(value)])
    return ['vcard', props, []]


def card_documents(data):
    import vobject
    return [card_node(c) for c in vobject.readComponents(data) if c.name.upper() == 'VCARD']


def file_records(reader, source):
    lines = []
    try:
        with open(source, 'rb') as f:
            data = f.read()
        if reader == 'ical':
            documents = ical_documents(data)
        else:
            documents = card_documents(data.decode('utf-8', errors='replace'))
        for kind, rec in golden_records.records(documents):
            lines.append('RECORD ' + kind)
            lines.extend('%s=%s' % (k, golden_records.flat(v)) for k, v in sorted(rec.items()) if v != '')
    except Exception as error:  # the test reports it
        lines = ['ERROR=' + golden_records.flat(repr(error))]
    return lines


def main():
    inputs, answer = sys.argv[1:-1], sys.argv[-1]
    lines = []
    for n in range(0, len(inputs) - 1, 2):
        lines.append('FILE %d' % (n // 2))
        lines.extend(file_records(inputs[n], inputs[n + 1]))
    partial = answer + '.part'
    with open(partial, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\nEND\n')
    os.replace(partial, answer)


if __name__ == '__main__':
    main()
