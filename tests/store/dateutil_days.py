#!/usr/bin/env python3
"""Expands the first event of an iCalendar sample with python3-dateutil for the repeat tests.

Writes to the output file the event's RRULE, its DTSTART, EXDATE and RDATE days, and the days
dateutil gives (the first 200 of an endless rule), one "NAME=value" line each. Times of day
and zones are left out: the tests compare days.
"""
import os
import re
import sys

from dateutil import parser, rrule

sample, out = sys.argv[1], sys.argv[2]
text = open(sample, encoding="utf-8").read().replace("\r\n", "\n").replace("\n ", "")
event = text[text.index("BEGIN:VEVENT"):]
event = event[:event.index("END:VEVENT")]
props = {}
for line in event.splitlines():
    m = re.match(r"^(DTSTART|RRULE|EXDATE|RDATE)(;[^:]*)?:(.*)$", line)
    if m:
        props.setdefault(m.group(1), []).append(m.group(3))


def days(values):
    return [v[:8] for value in values for v in value.split(",") if v]


start = days(props["DTSTART"])[0]
rule = props["RRULE"][0]
ruleset = rrule.rruleset()
# Floating days: an UNTIL in UTC is read as a day like the start.
ruleset.rrule(rrule.rrulestr(re.sub(r"(UNTIL=\d{8})T?\d*Z?", r"\1", rule), dtstart=parser.parse(start)))
for d in days(props.get("RDATE", [])):
    ruleset.rdate(parser.parse(d))
for d in days(props.get("EXDATE", [])):
    ruleset.exdate(parser.parse(d))
result = []
for when in ruleset:
    result.append(when.strftime("%Y%m%d"))
    if len(result) >= 200:
        break
with open(out + ".part", "w") as f:
    f.write("RRULE=%s\n" % rule)
    f.write("DTSTART=%s\n" % start)
    f.write("EXDATE=%s\n" % ",".join(days(props.get("EXDATE", []))))
    f.write("RDATE=%s\n" % ",".join(days(props.get("RDATE", []))))
    f.write("DAYS=%s\n" % ",".join(result))
os.replace(out + ".part", out)
