"""A raw file written by the library's own raw-file writer (a mass spectrometer with a
low-resolution profile scan, an FT centroid scan and an FT profile scan with centroids, trailer
extra and status logs), read back through the module."""
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader

# What the writing session puts in (tests/capi/WriterSession.cpp).
TIMES = [0.25, 0.5, 0.75]
PEAKS = {2: [(150.25, 1000.0), (250.5, 500.0)]}


class WrittenFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.path = os.path.join(cls.dir, "written.raw")
        subprocess.run([os.environ["VELMOR_WRITER_SESSION"], cls.path], check=True, capture_output=True)
        cls.handle = reader.open_raw_file(cls.path)

    @classmethod
    def tearDownClass(cls):
        reader.close_raw_file(cls.handle)
        shutil.rmtree(cls.dir)

    def test_scans_and_their_times(self):
        self.assertGreater(self.handle, 0)
        self.assertEqual(reader.is_error(self.handle), 0)
        self.assertEqual(reader.get_num_scans(self.handle), len(TIMES))
        for number, time in enumerate(TIMES, start=1):
            self.assertAlmostEqual(reader.get_scan_rt(self.handle, number), time)

    def test_centroids_of_the_ft_scan(self):
        masses, intensities = reader.get_spectrum(self.handle, 2, 16)
        self.assertEqual(len(masses), len(PEAKS[2]))
        for (mass, intensity), got_mass, got_intensity in zip(PEAKS[2], masses, intensities):
            self.assertAlmostEqual(got_mass, mass, places=9)
            self.assertAlmostEqual(got_intensity, intensity, places=3)

    def test_one_device(self):
        self.assertEqual(reader.get_instrument_count(self.handle), 1)


if __name__ == "__main__":
    unittest.main()
