"""Runs the wrapper tests in a process of their own, whose reader library is the scripted one
(the module keeps the first library it loads for the life of the process)."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class ScriptedWrappersTest(unittest.TestCase):
    def test_wrappers_against_the_scripted_library(self):
        env = dict(os.environ, VELMOR_NATIVE_LIB=os.environ["VELMOR_SCRIPTED_LIB"])
        env["PYTHONPATH"] = os.pathsep.join([os.path.join(HERE, "scripted"), env.get("PYTHONPATH", "")])
        run = subprocess.run([sys.executable, "-m", "unittest", "discover", "-s", os.path.join(HERE, "scripted"),
                              "-p", "test_*.py", "-v"], env=env, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr[-20000:])


if __name__ == "__main__":
    unittest.main()
