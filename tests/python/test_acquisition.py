"""A raw file read from Python while another process acquires it: each open shows the scans
the writer has published so far, in_acquisition says the file is still being written, and
the finished file reads the same."""
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader


class AcquisitionTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.path = os.path.join(self.dir, "growing.raw")
        self.writer = subprocess.Popen([os.environ["VELMOR_ACQUISITION_WRITER"], self.path, self.dir],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.writer.wait)
        self.addCleanup(self.writer.stdin.close)

    def tell(self, command):
        self.writer.stdin.write(command + "\n")
        self.writer.stdin.flush()
        self.assertEqual(self.writer.stdout.readline().strip(), "ok", command)

    def expect_scans(self, count, acquiring):
        handle = reader.open_raw_file(self.path)
        try:
            self.assertTrue(reader.is_open(handle))
            self.assertFalse(reader.is_error(handle))
            self.assertEqual(bool(reader.in_acquisition(handle)), acquiring)
            self.assertEqual(reader.get_num_scans(handle), count)
            for scan in range(1, count + 1):
                self.assertAlmostEqual(reader.get_scan_rt(handle, scan), 0.1 * scan, places=12)
                masses, intensities = reader.get_centroid_stream(handle, scan, 10)[:2]
                self.assertEqual(list(masses), [149.0 + scan, 249.0 + scan])
                self.assertEqual(list(intensities), [1000.0, 10.0 * scan])
        finally:
            reader.close_raw_file(handle)

    def test_each_open_shows_the_published_scans_and_the_finished_file_the_same(self):
        self.tell("start")
        self.expect_scans(0, True)
        self.tell("scan")
        self.expect_scans(1, True)
        for _ in range(3):
            self.tell("scan")
        self.expect_scans(4, True)
        self.tell("finish")
        self.expect_scans(4, False)


if __name__ == "__main__":
    unittest.main()
