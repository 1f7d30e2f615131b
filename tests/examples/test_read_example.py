"""The README's example script on a written example file: it prints its summary and draws the TIC
and one spectrum into a PNG beside the file, and says where."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class ReadExampleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def test_writes_a_png_of_the_tic_and_a_spectrum_and_says_where(self):
        raw = os.path.join(self.dir, "example.raw")
        subprocess.run([os.environ["VELMOR_EXAMPLE_WRITER"], raw], check=True, capture_output=True)
        run = subprocess.run([sys.executable, os.environ["VELMOR_READ_EXAMPLE"], raw], capture_output=True,
                             text=True, check=True)
        self.assertIn("TIC:", run.stdout)
        said = re.search(r"^Plot:\s+(\S+\.png)", run.stdout, re.MULTILINE)
        self.assertIsNotNone(said, run.stdout)
        self.assertEqual(said.group(1), os.path.join(self.dir, "example.png"))
        with open(said.group(1), "rb") as png:
            self.assertEqual(png.read(len(PNG_SIGNATURE)), PNG_SIGNATURE)


if __name__ == "__main__":
    unittest.main()
