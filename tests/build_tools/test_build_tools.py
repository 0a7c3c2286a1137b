"""The pictures' drawing step (tools/resgen.py) with its per-machine cache, the resource
library's rebuild when a picture's inputs change, and the build-time report (tools/build-time)
over ninja logs made for the test."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.environ.get("TES_TOOLS", os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
RSVG = os.environ.get("TES_RSVG", "rsvg-convert")


def svg(width, height, colour):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
            f'<rect width="{width}" height="{height}" fill="{colour}"/></svg>')


class PictureStep(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.art = os.path.join(root, "art")
        os.makedirs(self.art)
        # Enough rows that the drawings run in several workers and could finish out of order.
        rows = ["id\tsymbol\tcols\trows\tcell_w\tcell_h\tkey"]
        for n in range(16):
            pid = 2000 + n
            rows.append(f"{pid}\tIDB_T{n}\t1\t1\t8\t8\t-")
            if n % 2 == 0:
                with open(os.path.join(self.art, f"{pid}.svg"), "w") as f:
                    f.write(svg(8, 8, f"#{(n * 16):02x}4080"))
        rows.append("2100\tIDDIB_T\t2\t1\t4\t4\tff00ff")
        self.bitmaps = self.table("bitmaps.tsv", rows)
        self.icons = self.table("icons.tsv", ["id\tsymbol\tsizes", "7\tIDI_T\t16,32"])
        self.cursors = self.table("cursors.tsv", ["id\tsymbol\thot_x\thot_y", "9\tIDCUR_T\t3\t4"])
        with open(os.path.join(self.art, "icon-7-16.svg"), "w") as f:
            f.write(svg(16, 16, "#00ff00"))
        self.cache = os.path.join(root, "cache")

    def tearDown(self):
        self.tmp.cleanup()

    def table(self, name, lines):
        path = os.path.join(self.tmp.name, name)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def run_resgen(self, out):
        result = subprocess.run([sys.executable, os.path.join(TOOLS, "resgen.py"), "--bitmaps", self.bitmaps,
                                 "--icons", self.icons, "--cursors", self.cursors, "--out", out, "--art", self.art,
                                 "--rsvg", RSVG, "--sheet", os.path.join(out, "sheet.png"), "--cache", self.cache],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def contents(self, out):
        files = {}
        for folder, _, names in os.walk(out):
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    files[os.path.relpath(os.path.join(folder, name), out)] = f.read()
        return files

    def test_statements_follow_the_tables_order_whatever_order_the_drawings_finish_in(self):
        out = os.path.join(self.tmp.name, "out")
        self.run_resgen(out)
        with open(os.path.join(out, "res_pictures.rc")) as f:
            ids = [int(line.split()[0]) for line in f if line[:1].isdigit()]
        self.assertEqual(ids, [2000 + n for n in range(16)] + [2100, 2100, 7, 9])
        with open(os.path.join(out, "art_rows.tsv")) as f:
            sources = [line.split("\t")[2].strip() for line in f if line.startswith("bitmap")]
        self.assertEqual(sources[:4], ["art", "placeholder", "art", "placeholder"])
        self.assertTrue(os.path.exists(os.path.join(out, "pictures", "d2100.dib")))

    def test_a_second_tree_takes_the_same_pictures_from_the_cache(self):
        first, second = os.path.join(self.tmp.name, "a"), os.path.join(self.tmp.name, "b")
        self.assertNotIn("taken from", self.run_resgen(first))
        self.assertIn("taken from", self.run_resgen(second))
        self.assertEqual(self.contents(first), self.contents(second))

    def test_a_changed_drawing_is_drawn_again(self):
        first, second = os.path.join(self.tmp.name, "a"), os.path.join(self.tmp.name, "b")
        self.run_resgen(first)
        with open(os.path.join(self.art, "2000.svg"), "w") as f:
            f.write(svg(8, 8, "#ffffff"))
        self.assertNotIn("taken from", self.run_resgen(second))
        before, after = self.contents(first), self.contents(second)
        self.assertNotEqual(before["pictures/b2000.bmp"], after["pictures/b2000.bmp"])
        self.assertEqual(before["pictures/b2002.bmp"], after["pictures/b2002.bmp"])

    def test_a_cached_run_removes_pictures_of_rows_that_are_gone(self):
        out = os.path.join(self.tmp.name, "out")
        self.run_resgen(out)
        stale = os.path.join(out, "pictures", "b9999.bmp")
        with open(stale, "wb") as f:
            f.write(b"old")
        self.assertIn("taken from", self.run_resgen(out))
        self.assertFalse(os.path.exists(stale))


class ResourceLibraryInputs(unittest.TestCase):
    """The drawing step rewrites only the pictures that changed, so the resource library has to
    follow the pictures' own inputs: a changed drawing must rebuild and relink it."""

    def inputs_of_the_resource_object(self):
        build = os.environ.get("TES_BUILD_DIR")
        self.assertTrue(build, "the test runs from a configured tree")
        result = subprocess.run([os.environ.get("TES_NINJA", "ninja"), "-C", build, "-t", "query",
                                 "platform/res/CMakeFiles/tesres.dir/tesres.rc.res"],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        inputs, reading = set(), False
        for line in result.stdout.splitlines():
            if line.strip().startswith("input:"):
                reading = True
            elif line.strip().startswith("outputs:"):
                reading = False
            elif reading:
                inputs.add(os.path.normpath(line.strip().lstrip("|").strip()))
        return inputs

    def test_every_drawing_table_and_drawing_tool_is_an_input_of_the_resource_object(self):
        source = os.environ.get("TES_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
        res = os.path.join(source, "platform", "res")
        wanted = sorted(glob.glob(os.path.join(res, "art", "*.svg")))
        self.assertGreater(len(wanted), 100, "the drawings are found")
        wanted += [os.path.join(res, t) for t in ("bitmaps.tsv", "icons.tsv", "cursors.tsv")]
        wanted.append(os.path.join(source, "tools", "resgen.py"))
        inputs = self.inputs_of_the_resource_object()
        missing = [w for w in wanted if os.path.normpath(w) not in inputs]
        self.assertEqual(missing, [])


class BuildTimeReport(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.tree = os.path.join(self.tmp.name, "win64")
        os.makedirs(self.tree)

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.tree, name), "w") as f:
            f.write(text)

    def report(self, *args):
        result = subprocess.run([sys.executable, os.path.join(TOOLS, "build-time"), *args, self.tree],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_the_last_run_and_the_whole_tree_are_summed_once_per_command(self):
        # An earlier run built a.obj and b.obj; the last run rebuilt a.obj and ran one command
        # with two outputs, which ninja logs as two lines.
        self.write(".ninja_log", "# ninja log v5\n"
                   "0\t1000\t0\ta.obj\th1\n"
                   "0\t2000\t0\tb.obj\th2\n"
                   "10\t1010\t0\ta.obj\th1\n"
                   "500\t3500\t0\tpictures.rc\th3\n"
                   "500\t3500\t0\tpictures.h\th3\n")
        self.write(".tes_build_mark", "3\n")
        self.write(".tes_build_started", "100\n")
        self.write(".tes_build_ended", "130\n")
        brief = self.report("--brief")
        self.assertIn("last build 4 s of compile time in 2 steps, 30 s wall", brief)
        self.assertIn("the whole tree 6 s in 3 steps", brief)
        full = self.report()
        slowest = [line.split() for line in full.splitlines() if line.startswith("  ")]
        self.assertEqual([row[2] for row in slowest], ["pictures.rc", "a.obj"])
        self.assertEqual([float(row[0]) for row in slowest], [3.0, 1.0])

    def test_a_tree_never_built_says_so(self):
        self.assertIn("no ninja log", self.report("--brief"))


if __name__ == "__main__":
    unittest.main()
