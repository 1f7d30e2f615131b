"""Finding and loading the reader library, each case in a fresh interpreter."""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPTED = os.environ["VELMOR_SCRIPTED_LIB"]
REAL = os.environ["VELMOR_NATIVE_LIB"]


def run(code, cwd, env_lib=None):
    env = dict(os.environ)
    env.pop("VELMOR_NATIVE_LIB", None)
    if env_lib is not None:
        env["VELMOR_NATIVE_LIB"] = env_lib
    program = "import native_pexton_py_backend as m\n" + textwrap.dedent(code)
    out = subprocess.run([sys.executable, "-c", program], cwd=cwd, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        raise AssertionError(out.stderr)
    return out.stdout.strip()


def first_error(call):
    return f"""
try:
    {call}
    print("no error")
except Exception as e:
    print(type(e).__name__ + ": " + str(e))
"""


class LoadingTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def test_nothing_to_load(self):
        for env_lib in (None, "", os.path.join(self.dir, "missing.so")):
            with self.subTest(env_lib=env_lib):
                self.assertEqual(run(first_error("m.get_num_scans(1)"), self.dir, env_lib),
                                 "RuntimeError: Dylib not found and VELMOR_NATIVE_LIB not set.")

    def test_override_that_does_not_load(self):
        not_a_library = os.path.join(self.dir, "notes.txt")
        with open(not_a_library, "w") as f:
            f.write("not a shared object")
        shutil.copy(SCRIPTED, os.path.join(self.dir, "VelmorNativeReader.so"))
        for path in (not_a_library, self.dir):
            with self.subTest(path=path):
                out = run(first_error("m.get_num_scans(1)"), self.dir, path)
                self.assertTrue(out.startswith(f"RuntimeError: Failed to load override dylib {path}: "), out)

    def test_library_in_the_current_directory_is_the_one_loaded(self):
        shutil.copy(SCRIPTED, os.path.join(self.dir, "VelmorNativeReader.so"))
        code = """
m.get_num_scans(1)
print([l.split()[-1] for l in open('/proc/self/maps') if 'VelmorNativeReader.so' in l][0])
"""
        self.assertEqual(run(code, self.dir), os.path.join(os.path.realpath(self.dir), "VelmorNativeReader.so"))

    def test_library_in_the_current_directory_that_does_not_load(self):
        with open(os.path.join(self.dir, "VelmorNativeReader.so"), "w") as f:
            f.write("not a shared object")
        out = run(first_error("m.get_num_scans(1)"), self.dir)
        # The message names the candidate as the user knows it; the loader's text follows.
        self.assertTrue(out.startswith("RuntimeError: Failed to load dylib VelmorNativeReader.so: "), out)
        self.assertIn("VelmorNativeReader.so", out[len("RuntimeError: Failed to load dylib VelmorNativeReader.so: "):])

    def test_override_by_bare_name_opens_the_checked_file(self):
        shutil.copy(SCRIPTED, os.path.join(self.dir, "scripted.so"))
        self.assertEqual(run("print(m.get_num_scans(1))", self.dir, "scripted.so"), "0")

    def test_missing_function(self):
        # A library that defines none of the functions: the module's own file. The look-up names
        # the C function, also where the Python name differs.
        import native_pexton_py_backend
        for call, c_name in [("m.get_scan_filter_param_v(1, 1)", "get_scan_filter_param_v"),
                             ("m.get_centroid_stream(1, 1, 4)", "get_centroid_stream_full")]:
            with self.subTest(call):
                out = run(first_error(call), self.dir, native_pexton_py_backend.__file__)
                self.assertTrue(out.startswith(f"RuntimeError: get function {c_name}: "), out)

    def test_set_dylib_path(self):
        missing = os.path.join(self.dir, "missing.so")
        calls = [f"m.set_dylib_path({missing!r})", "m.set_dylib_path('a\\0b')", f"m.set_dylib_path({self.dir!r})"]
        code = "".join(first_error(call) for call in calls) + f"""
print(m.set_dylib_path({SCRIPTED!r}))
print(m.set_dylib_path({missing!r}))
print(m.get_num_scans(1))
print(sum(1 for l in open('/proc/self/maps') if l.rstrip().endswith('.so') and 'Velmor' in l and 'Scripted' not in l))
"""
        lines = run(code, self.dir, REAL).splitlines()
        self.assertEqual(lines[0], f"RuntimeError: Dylib not found at: {missing}")
        self.assertEqual(lines[1], "RuntimeError: Dylib not found at: a\0b")
        self.assertTrue(lines[2].startswith(f"RuntimeError: Failed to load dylib {self.dir}: "), lines[2])
        self.assertEqual(lines[3:], ["None", "None", "0", "0"])

    def test_import_loads_nothing(self):
        code = "print(sum(1 for l in open('/proc/self/maps') if 'Velmor' in l))"
        self.assertEqual(run(code, self.dir, SCRIPTED), "0")


if __name__ == "__main__":
    unittest.main()
