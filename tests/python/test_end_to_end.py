"""The main road from Python: the example raw file, written through the library's raw-file
writer (make_example_raw), opened and read through the module, each answer compared with what
the program wrote and with a ctypes call of the same C function."""
import ctypes
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader
from streams import Stderr

SCANS = 24
MAX = 100_000


def read_values(path):
    scans = []
    with open(path) as values:
        for line in values:
            f = line.split()
            n = int(f[10])
            pairs = [float(v) for v in f[11:11 + 2 * n]]
            scans.append({
                "number": int(f[0]), "time": float(f[1]), "centroid": f[2] == "1", "order": int(f[3]),
                "low": float(f[4]), "high": float(f[5]), "tic": float(f[6]), "base_mass": float(f[7]),
                "base_intensity": float(f[8]), "charge": int(f[9]),
                "masses": pairs[0::2], "intensities": pairs[1::2],
            })
    return scans


class EndToEndTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.path = os.path.join(cls.dir, "example.raw")
        values = os.path.join(cls.dir, "example.txt")
        subprocess.run([os.environ["VELMOR_EXAMPLE_WRITER"], cls.path, str(SCANS), values], check=True,
                       capture_output=True)
        cls.scans = read_values(values)
        cls.lib = ctypes.CDLL(os.environ["VELMOR_NATIVE_LIB"])
        d, i = ctypes.POINTER(ctypes.c_double), ctypes.c_int
        cls.lib.open_raw_file.argtypes = [ctypes.c_char_p]
        cls.lib.get_num_scans.argtypes = [i]
        cls.lib.get_spectrum.argtypes = [i, i, d, d, i]
        cls.lib.get_centroid_stream_full.argtypes = [i, i, d, d, d, d, ctypes.POINTER(ctypes.c_int), d, i]
        cls.lib.get_scan_stats.argtypes = [i, i, d]
        cls.lib.get_scan_filter_string.argtypes = [i, i, ctypes.c_char_p, i]
        cls.lib.get_chromatogram.argtypes = [i, i, ctypes.c_char_p, d, d, i, i, i, d, d, i]
        cls.lib.close_raw_file.argtypes = [i]
        cls.lib.close_raw_file.restype = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def setUp(self):
        self.handle = reader.open_raw_file(self.path)
        self.assertGreater(self.handle, 0)
        self.addCleanup(reader.close_raw_file, self.handle)

    def test_open_counts_and_close(self):
        self.assertTrue(reader.is_open(self.handle))
        self.assertFalse(reader.is_error(self.handle))
        self.assertEqual(reader.get_num_scans(self.handle), SCANS)
        self.assertEqual(reader.get_num_scans(self.handle), self.lib.get_num_scans(self.handle))
        self.assertEqual(reader.get_first_scan(self.handle), 1)
        self.assertEqual(reader.get_last_scan(self.handle), SCANS)
        self.assertAlmostEqual(reader.get_start_time(self.handle), self.scans[0]["time"], places=12)
        self.assertAlmostEqual(reader.get_end_time(self.handle), self.scans[-1]["time"], places=12)
        for s in self.scans:
            self.assertAlmostEqual(reader.get_scan_rt(self.handle, s["number"]), s["time"], places=12)
        handle = reader.open_raw_file(self.path)
        reader.close_raw_file(handle)
        self.assertFalse(reader.is_open(handle))
        with Stderr():
            self.assertEqual(self.lib.get_num_scans(handle), -1)

    def test_file_sample_method_and_detector_values_are_those_written(self):
        h = self.handle
        self.assertEqual(reader.get_file_description(h), "Generated example: tryptic digest, 2 ul injection")
        self.assertEqual(reader.get_who_created_logon(h), "lab\\operator")
        self.assertEqual(reader.get_creator_id(h), "Operator")
        self.assertEqual((reader.get_instrument_name(h), reader.get_instrument_model(h),
                          reader.get_instrument_serial_number(h)),
                         ("Velmor Hybrid Orbital Trap", "VH-480", "VH480-0113"))
        self.assertEqual((reader.get_sample_name(h), reader.get_sample_id(h), reader.get_sample_vial(h),
                          reader.get_sample_row_number(h)), ("Digest QC 07", "S-0007", "1:A,3", 7))
        self.assertEqual(reader.get_sample_injection_volume(h), 2.0)
        self.assertEqual(reader.get_sample_dilution_factor(h), 1.0)
        self.assertEqual((reader.get_autosampler_tray_name(h), reader.get_autosampler_tray_index(h),
                          reader.get_autosampler_vial_index(h)), ("Tray 1", 1, 3))
        self.assertEqual(reader.get_expected_runtime(h), 60.0)
        self.assertEqual(reader.get_mass_resolution(h), 0.5)
        self.assertEqual(reader.get_instrument_method_count(h), 2)
        self.assertEqual(reader.get_instrument_method(h, 0), "Gradient 5-40 % B in 30 min at 0.3 ml/min")
        self.assertEqual(reader.get_instrument_count(h), 2)
        reader.select_instrument(h, 3, 1)
        self.assertEqual(reader.get_instrument_name(h), "UV detector")
        self.assertEqual(reader.get_num_scans(h), 20)
        for n in (1, 20):
            self.assertAlmostEqual(reader.get_scan_rt(h, n), 0.05 * (n - 1), places=12)
        _, values = reader.get_chromatogram(h, 1, "", [], [], -1, -1, 100)
        self.assertEqual(values, [100.0 + n for n in range(1, 21)])

    def test_a_file_shortened_while_open_raises_instead_of_ending_the_process(self):
        path = os.path.join(self.dir, "shortened.raw")
        shutil.copyfile(self.path, path)
        handle = reader.open_raw_file(path)
        self.addCleanup(reader.close_raw_file, handle)
        last = self.scans[-1]["number"]
        self.assertEqual(len(reader.get_spectrum(handle, last, MAX)[0]), len(self.scans[-1]["masses"]))
        # Another process cuts the file to its first page while this one has it mapped.
        subprocess.run(["truncate", "-s", "4096", path], check=True)
        with Stderr() as err:
            with self.assertRaisesRegex(RuntimeError, "get_spectrum failed"):
                reader.get_spectrum(handle, last, MAX)
            # Every later call on the handle reports the damaged file.
            with self.assertRaisesRegex(RuntimeError, "get_spectrum failed"):
                reader.get_spectrum(handle, 1, MAX)
        self.assertIn(f"[native-pexton-py] Exception in GetSpectrum: The file '{path}' was shortened by another "
                      "process while it was open; the data past its new end are lost.\n", err.text)
        self.assertTrue(reader.is_error(handle))

    def test_spectra_equal_what_was_written_and_the_c_function(self):
        for s in self.scans:
            masses, intensities = reader.get_spectrum(self.handle, s["number"], MAX)
            points = [(m, v) for m, v in zip(masses, intensities) if v != 0.0]
            self.assertEqual(len(points), len(s["masses"]), s["number"])
            for (m, v), wm, wv in zip(points, s["masses"], s["intensities"]):
                self.assertAlmostEqual(m, wm, places=9)
                self.assertEqual(v, wv)
            cm, ci = (ctypes.c_double * MAX)(), (ctypes.c_double * MAX)()
            n = self.lib.get_spectrum(self.handle, s["number"], cm, ci, MAX)
            self.assertEqual(n, len(masses))
            self.assertEqual(list(cm[:n]), masses)
            self.assertEqual(list(ci[:n]), intensities)

    def test_centroid_streams_equal_what_was_written_and_the_c_function(self):
        for s in self.scans:
            if not s["centroid"]:
                continue
            stream = reader.get_centroid_stream(self.handle, s["number"], 64)
            masses, intensities, baselines, noises, charges = stream[:5]
            self.assertEqual(len(masses), len(s["masses"]))
            for got, want in zip(masses, s["masses"]):
                self.assertAlmostEqual(got, want, places=9)
            self.assertEqual(intensities, s["intensities"])
            self.assertEqual(list(charges), [s["charge"]] * len(masses))
            arrays = [(ctypes.c_double * 64)() for _ in range(5)]
            cc = (ctypes.c_int * 64)()
            n = self.lib.get_centroid_stream_full(self.handle, s["number"], arrays[0], arrays[1], arrays[2],
                                                  arrays[3], cc, arrays[4], 64)
            self.assertEqual(n, len(masses))
            self.assertEqual(list(arrays[0][:n]), masses)
            self.assertEqual(list(arrays[1][:n]), intensities)
            self.assertEqual(list(arrays[2][:n]), baselines)
            self.assertEqual(list(arrays[3][:n]), noises)
            self.assertEqual(list(cc[:n]), list(charges))

    def test_chromatograms_equal_sums_over_what_was_written_and_the_c_function(self):
        def in_range(s, low, high):
            return sum(v for m, v in zip(s["masses"], s["intensities"]) if low <= m <= high)

        cases = [
            ("TIC", 1, [], [], lambda s: s["tic"]),
            ("base peak", 2, [], [], lambda s: s["base_intensity"]),
            ("two mass ranges", 0, [400.0, 150.0], [700.0, 300.0],
             lambda s: in_range(s, 400.0, 700.0) + in_range(s, 150.0, 300.0)),
        ]
        for name, trace, starts, ends, want in cases:
            with self.subTest(name):
                times, values = reader.get_chromatogram(self.handle, trace, "", starts, ends, -1, -1, 1000)
                self.assertEqual(len(times), SCANS)
                for s, t, v in zip(self.scans, times, values):
                    self.assertAlmostEqual(t, s["time"], places=12)
                    self.assertAlmostEqual(v, want(s), delta=1e-6 * max(1.0, want(s)))
                lo, hi = (ctypes.c_double * 2)(*starts), (ctypes.c_double * 2)(*ends)
                ct, cv = (ctypes.c_double * 1000)(), (ctypes.c_double * 1000)()
                n = self.lib.get_chromatogram(self.handle, trace, b"", lo, hi, len(starts), -1, -1, ct, cv, 1000)
                self.assertEqual(n, SCANS)
                self.assertEqual(list(ct[:n]), times)
                self.assertEqual(list(cv[:n]), values)
        times, values = reader.get_chromatogram(self.handle, 1, "", [], [], 1, SCANS, 10)
        self.assertEqual(len(times), 10)
        self.assertEqual(len(values), 10)
        with self.assertRaisesRegex(RuntimeError, "get_chromatogram failed"):
            reader.get_chromatogram(self.handle, 1, "", [], [], 0, 5, 10)

    def test_scan_statistics_equal_the_index_and_the_c_function(self):
        for s in self.scans:
            stats = reader.get_scan_stats(self.handle, s["number"])
            self.assertAlmostEqual(stats[0], s["time"], places=12)
            self.assertEqual((stats[1], stats[2]), (s["low"], s["high"]))
            self.assertEqual(stats[3], s["tic"])
            self.assertEqual((stats[4], stats[5]), (s["base_mass"], s["base_intensity"]))
            self.assertEqual(stats[7], 1.0 if s["centroid"] else 0.0)
            data = (ctypes.c_double * 20)()
            self.assertEqual(self.lib.get_scan_stats(self.handle, s["number"], data), 20)
            self.assertEqual(list(data), stats)

    def test_filter_texts_name_the_scan_and_equal_the_c_function(self):
        for s in self.scans:
            text = reader.get_scan_filter_string(self.handle, s["number"])
            if s["centroid"]:
                self.assertTrue(text.startswith("FTMS + c NSI d Full ms2 "), text)
                self.assertTrue(text.endswith("[110.0000-1500.0000]"), text)
            else:
                self.assertEqual(text, "ITMS + p NSI Full ms [350.0000-1800.0000]")
            buffer = ctypes.create_string_buffer(1024)
            n = self.lib.get_scan_filter_string(self.handle, s["number"], buffer, 1024)
            self.assertEqual(buffer.value.decode(), text)
            self.assertEqual(n, len(text.encode()))


if __name__ == "__main__":
    unittest.main()
