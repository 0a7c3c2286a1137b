# Reads what the rich-text tests stored, outside the program: "text FILE ANSWER" gives the
# plain text unrtf finds in a stored field; "objects FILE ANSWER" lists a record's object
# storage: the stored list's counts and entries, then every sub-storage.
import os
import struct
import subprocess
import sys


def put(answer, lines):
    partial = answer + ".part"
    with open(partial, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(partial, answer)


def text(path):
    run = subprocess.run(["unrtf", "--text", path], capture_output=True)
    body = run.stdout.decode("latin-1")
    lines = [line for line in body.splitlines() if not line.startswith("###")]
    return ["rc %d" % run.returncode] + ["line " + line for line in lines]


def objects(path):
    import olefile
    ole = olefile.OleFileIO(path)
    lines = []
    if ole.exists("OBJECT_LIST_300"):
        data = ole.openstream("OBJECT_LIST_300").read()
        n, counter = struct.unpack_from("<ii", data, 0)
        lines.append("list %d %d %d" % (n, counter, len(data)))
        at = 8
        for _ in range(max(n, 0)):
            size, cp = struct.unpack_from("<Ii", data, at)
            (m,) = struct.unpack_from("<i", data, at + 56)
            name = data[at + 60:at + 60 + 2 * m].decode("utf-16-le")
            lines.append("entry %d %d %s" % (size, cp, name))
            at += 60 + 2 * m
    else:
        lines.append("nolist")
    for entry in ole.listdir(streams=False, storages=True):
        lines.append("storage " + "/".join(entry))
    return lines


if __name__ == "__main__":
    kind, path, answer = sys.argv[1], sys.argv[2], sys.argv[3]
    put(answer, text(path) if kind == "text" else objects(path))
