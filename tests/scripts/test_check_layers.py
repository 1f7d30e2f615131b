"""The include check on a small tree of its own: what it lets through and what it refuses."""
import importlib.util
import os
import shutil
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")
module_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check_layers)

GRAPH = {"base": [], "data": ["base"], "devices": ["base", "data"], "capi": ["base", "data", "devices"],
         "examples": ["base", "data", "devices", "capi"], "python": ["capi/*.def"],
         "tests": ["capi/Register.h", "examples/Plan.h"]}


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)

    def verdict(self, file, include):
        path = os.path.join(self.root, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(f'#include <vector>\n#include "{include}"\n')
        try:
            return check_layers.check(self.root, GRAPH)
        finally:
            os.remove(path)

    def test_each_include_by_where_it_stands(self):
        cases = [
            # (file, include, refusal or None)
            ("data/A.cpp", "base/B.h", None),
            ("data/A.cpp", "data/sub/C.h", None),
            ("data/A.cpp", "devices/D.h", "runs up the layer graph"),
            ("data/A.cpp", "../devices/D.h", "climbs out of its folder"),
            ("data/A.cpp", "data/../devices/D.h", "climbs out of its folder"),
            ("data/A.cpp", "./B.h", "climbs out of its folder"),
            ("data/A.cpp", "B.h", "names a folder outside the layer graph"),
            ("data/A.cpp", "thirdparty/E.h", "names a folder outside the layer graph"),
            ("data/A.cpp", "tests/support/F.h", "names a folder outside the layer graph"),
            ("data/A.cpp", "capi/Register.h", "runs up the layer graph"),
            ("tests/data/A_test.cpp", "tests/support/F.h", None),
            ("tests/data/A_test.cpp", "capi/Register.h", None),
            ("tests/data/A_test.cpp", "capi/Other.h", "runs up the layer graph"),
            ("tests/data/A_test.cpp", "../support/F.h", "climbs out of its folder"),
            ("tests/data/A_test.cpp", "examples/Plan.h", None),
            ("tests/data/A_test.cpp", "examples/Other.h", "runs up the layer graph"),
            ("examples/X.cpp", "capi/Api.h", None),
            ("examples/X.cpp", "examples/Plan.h", None),
            ("examples/X.cpp", "tests/support/F.h", "names a folder outside the layer graph"),
            ("python/M.cpp", "capi/Table.def", None),
            ("python/M.cpp", "capi/Api.h", "is not the function table"),
        ]
        for file, include, refusal in cases:
            with self.subTest(file=file, include=include):
                bad = self.verdict(file, include)
                if refusal is None:
                    self.assertEqual(bad, [])
                else:
                    self.assertEqual(len(bad), 1, bad)
                    self.assertTrue(bad[0].endswith(f'may not include "{include}": {refusal}'), bad[0])


if __name__ == "__main__":
    unittest.main()
