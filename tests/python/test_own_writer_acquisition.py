"""A raw file that the library's own writers acquire in another process, read from Python while
it grows. The C functions have no refresh: each open shows the MS and UV scans published by
then, in_acquisition says the file is still being written, and the finished file reads the
same."""
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader

UV = 3


class OwnWriterAcquisitionTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.writer = subprocess.Popen([os.environ["VELMOR_OWN_ACQUISITION_WRITER"],
                                        os.path.join(self.dir, "run.raw")],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.writer.wait)
        self.addCleanup(self.writer.stdin.close)
        # The writer puts the file, with its temporary streams, in a folder named after it.
        self.path = os.path.join(self.dir, "run", "run.raw")

    def tell(self, command):
        self.writer.stdin.write(command + "\n")
        self.writer.stdin.flush()
        return self.writer.stdout.readline().strip()

    def expect_scans(self, ms, uv, acquiring):
        handle = reader.open_raw_file(self.path)
        try:
            self.assertTrue(reader.is_open(handle))
            self.assertFalse(reader.is_error(handle))
            self.assertEqual(bool(reader.in_acquisition(handle)), acquiring)
            self.assertEqual(reader.get_instrument_count(handle), 2)
            self.assertEqual(reader.get_num_scans(handle), ms)
            for scan in range(1, ms + 1):
                self.assertAlmostEqual(reader.get_scan_rt(handle, scan), 0.1 * scan, places=12)
                masses, intensities = reader.get_centroid_stream(handle, scan, 10)[:2]
                self.assertEqual(list(masses), [149.0 + scan, 249.0 + scan])
                self.assertEqual(list(intensities), [1000.0, 10.0 * scan])
            reader.select_instrument(handle, UV, 1)
            self.assertEqual(reader.get_num_scans(handle), uv)
            for scan in range(1, uv + 1):
                self.assertAlmostEqual(reader.get_scan_rt(handle, scan), 0.05 * scan, places=12)
        finally:
            reader.close_raw_file(handle)

    def test_each_open_shows_the_published_scans_and_the_finished_file_the_same(self):
        self.assertEqual(self.tell("start"), "ok " + self.path)
        self.expect_scans(0, 0, True)
        for command in ("ms", "uv", "uv"):
            self.assertEqual(self.tell(command), "ok", command)
        self.expect_scans(1, 2, True)
        for command in ("ms", "save", "ms", "uv"):
            self.assertEqual(self.tell(command), "ok", command)
        self.expect_scans(3, 3, True)
        self.assertEqual(self.tell("finish"), "ok")
        self.expect_scans(3, 3, False)


if __name__ == "__main__":
    unittest.main()
