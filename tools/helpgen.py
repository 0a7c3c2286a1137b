#!/usr/bin/env python3
"""Writes the program's help file from platform/res/help.tsv and the texts in platform/res/help.

The file is plain text in the Windows code page: a line "TESHELP 1", then for each row of the
table, in table order, a line "@<book>\t<topic>\t<title>" followed by the topic's paragraphs,
a line each (the source's lines of a paragraph joined), a blank line between them.
A row whose source has no block "@topic <topic> <title>" is left out (the tests report it), so
the viewer shows the contents and a note for it.
"""
import argparse
import os
import sys


def read_blocks(path):
    blocks = {}
    topic = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("@topic "):
                parts = line.split(" ", 2)
                topic = int(parts[1])
                blocks[topic] = [parts[2] if len(parts) > 2 else "", []]
            elif topic is not None:
                blocks[topic][1].append(line)
    for title, lines in blocks.values():
        while lines and not lines[-1].strip():
            lines.pop()
    return blocks


def paragraphs(lines):
    """Lines of a source block joined into paragraphs (the viewer wraps them); a blank line
    between paragraphs stays."""
    out, current = [], []
    for line in lines:
        if line.strip():
            current.append(line.strip())
        else:
            if current:
                out.append(" ".join(current))
                current = []
            if out and out[-1] != "":
                out.append("")
    if current:
        out.append(" ".join(current))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", required=True)
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    header = None
    out = ["TESHELP 1"]
    sources = {}
    with open(args.table, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells))
            source = row["source"]
            if source not in sources:
                sources[source] = read_blocks(os.path.join(args.texts, source))
            block = sources[source].get(int(row["topic"]))
            if block is None:
                continue
            out.append("@%s\t%s\t%s" % (row["book"], row["topic"], block[0]))
            out.extend(paragraphs(block[1]))
    data = ("\r\n".join(out) + "\r\n").encode("cp1252")
    old = None
    if os.path.exists(args.out):
        with open(args.out, "rb") as f:
            old = f.read()
    if old != data:
        with open(args.out, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
