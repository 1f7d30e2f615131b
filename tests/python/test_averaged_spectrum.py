"""Averaged spectra of generated raw files through the module and through a ctypes call of the
C function, each equal to the average that the library's C++ interface computes for the same
scans (written exactly by velmor_average_oracle)."""
import ctypes
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader
from streams import Captured

EXAMPLE_SCANS = 24
MAX = 100_000


def oracle(*args):
    return subprocess.run([os.environ["VELMOR_AVERAGE_ORACLE"], *map(str, args)], check=True,
                          capture_output=True, text=True).stdout


def cpp_average(path, scans):
    lines = oracle("average", path, *scans).splitlines()
    points = [line.split() for line in lines[1:]]
    assert len(points) == int(lines[0])
    return [float.fromhex(m) for m, _ in points], [float.fromhex(v) for _, v in points]


class AveragedSpectrumTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.example = os.path.join(cls.dir, "example.raw")
        subprocess.run([os.environ["VELMOR_EXAMPLE_WRITER"], cls.example, str(EXAMPLE_SCANS),
                        os.path.join(cls.dir, "example.txt")], check=True, capture_output=True)
        cls.ft = os.path.join(cls.dir, "ft-profile.raw")
        oracle("write-ft", cls.ft)
        cls.lib = ctypes.CDLL(os.environ["VELMOR_NATIVE_LIB"])
        d, i = ctypes.POINTER(ctypes.c_double), ctypes.c_int
        cls.lib.open_raw_file.argtypes = [ctypes.c_char_p]
        cls.lib.get_averaged_spectrum.argtypes = [i, ctypes.POINTER(ctypes.c_int), i, d, d, i]
        cls.lib.close_raw_file.argtypes = [i]
        cls.lib.close_raw_file.restype = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def open(self, path):
        handle = reader.open_raw_file(path)
        self.assertGreater(handle, 0)
        self.addCleanup(reader.close_raw_file, handle)
        return handle

    def c_average(self, handle, scans, capacity=MAX):
        numbers = (ctypes.c_int * len(scans))(*scans)
        masses, intensities = (ctypes.c_double * capacity)(), (ctypes.c_double * capacity)()
        n = self.lib.get_averaged_spectrum(handle, numbers, len(scans), masses, intensities, capacity)
        return n, list(masses[:min(n, capacity)]), list(intensities[:min(n, capacity)])

    def test_ranges_of_generated_scans_equal_the_cpp_average(self):
        cases = [
            ("linear-trap profile surveys", "example", [1, 5, 9, 13, 17]),
            ("FT centroid scans of one event", "example", [2, 6, 10, 14]),
            ("a single FT centroid scan", "example", [7]),
            ("FT profile scans", "ft", [1, 2, 3]),
            ("FT profile scans in another order", "ft", [3, 1]),
        ]
        for name, which, scans in cases:
            with self.subTest(name):
                path = self.example if which == "example" else self.ft
                want_masses, want_intensities = cpp_average(path, scans)
                self.assertGreater(len(want_masses), 0)
                handle = self.open(path)
                masses, intensities = reader.get_averaged_spectrum(handle, scans, MAX)
                self.assertEqual(masses, want_masses)
                self.assertEqual(intensities, want_intensities)
                n, c_masses, c_intensities = self.c_average(handle, scans)
                self.assertEqual(n, len(want_masses))
                self.assertEqual((c_masses, c_intensities), (want_masses, want_intensities))

    def test_capacity_empty_lists_and_failures(self):
        handle = self.open(self.example)
        full, _ = reader.get_averaged_spectrum(handle, [1, 5], MAX)
        self.assertGreater(len(full), 3)
        # The C function tells the whole length; the module cuts the lists to the capacity.
        n, masses, _ = self.c_average(handle, [1, 5], 3)
        self.assertEqual((n, masses), (len(full), full[:3]))
        self.assertEqual(reader.get_averaged_spectrum(handle, [1, 5], 3)[0], full[:3])
        self.assertEqual(reader.get_averaged_spectrum(handle, [1, 5], 0), ([], []))
        self.assertEqual(reader.get_averaged_spectrum(handle, [], 10), ([], []))
        for bad in ([EXAMPLE_SCANS + 1], [0, 1]):
            with Captured(1) as out, self.assertRaisesRegex(RuntimeError, "get_averaged_spectrum failed"):
                reader.get_averaged_spectrum(handle, bad, 10)
            self.assertTrue(out.stdout.startswith("Error in get_averaged_spectrum: "), out.stdout)
        closed = reader.open_raw_file(self.example)
        reader.close_raw_file(closed)
        with Captured(2) as err, self.assertRaisesRegex(RuntimeError, "get_averaged_spectrum failed"):
            reader.get_averaged_spectrum(closed, [1], 10)
        self.assertEqual(err.stderr,
                         "[native-pexton-py] Error in GetAveragedSpectrum: RawFile handle is invalid or null.\n")


if __name__ == "__main__":
    unittest.main()
