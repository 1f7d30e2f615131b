import os
import re
import subprocess
import unittest


class ModuleImportTest(unittest.TestCase):
    def test_import_registers_all(self):
        import native_pexton_py_backend as m
        self.assertIsInstance(m.__all__, list)
        for name in m.__all__:
            self.assertTrue(callable(getattr(m, name)))

    def test_library_exports_only_versioned_table_functions(self):
        lib = os.environ["VELMOR_NATIVE_LIB"]
        out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True,
                             capture_output=True, text=True).stdout
        table = os.path.join(os.path.dirname(__file__), "..", "..", "capi", "NativeApiFunctions.def")
        # The C functions of the table, and only those.
        expected = set()
        with open(table, encoding="utf-8") as f:
            for line in f:
                m = re.match(r"VELMOR_C_FUNCTION(?:_AS)?\(\w+, \d+, [\w ]+, (\w+),", line)
                if m:
                    expected.add(m.group(1))
        seen = set()
        for line in out.splitlines():
            parts = line.split()
            name = parts[-1]
            if name == "V1.0":
                continue
            self.assertTrue(name.endswith("@@V1.0"), line)
            seen.add(name[:-len("@@V1.0")])
        self.assertEqual(seen, expected)


if __name__ == "__main__":
    unittest.main()
