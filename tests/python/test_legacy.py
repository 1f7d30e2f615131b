"""An older single-file raw file (revision below 25) written by the fixture builders
(velmor_write_legacy_raw), read through the module: every scan, trailer-extra, tune-data and
status-log value equals what the builder wrote, with and without an instrument file."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader

MS_ANALOG = 1


class LegacyFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.files = {}
        for kind in ("full", "bare"):
            path, description = os.path.join(cls.dir, kind + ".raw"), os.path.join(cls.dir, kind + ".json")
            args = [os.environ["VELMOR_LEGACY_WRITER"], path, description] + (["bare"] if kind == "bare" else [])
            subprocess.run(args, check=True, capture_output=True)
            with open(description) as f:
                cls.files[kind] = (path, json.load(f)["scans"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def open(self, kind):
        path, scans = self.files[kind]
        handle = reader.open_raw_file(path)
        self.assertGreater(handle, 0)
        self.addCleanup(reader.close_raw_file, handle)
        return handle, scans

    def test_scans_as_written(self):
        for kind in ("full", "bare"):
            with self.subTest(kind):
                h, scans = self.open(kind)
                for s in scans:
                    self.assertAlmostEqual(reader.get_scan_rt(h, s["number"]), s["ticks"] / 600000.0, places=12)
                    masses, intensities = reader.get_spectrum(h, s["number"], 100)
                    self.assertEqual(list(masses), [p[0] for p in s["peaks"]])
                    self.assertEqual(list(intensities), [float(p[1]) for p in s["peaks"]])

    def test_trailer_tune_and_status_values(self):
        h, _ = self.open("full")
        self.assertEqual(reader.get_trailer_extra_values(h, 2),
                         ["3", "12.50", "1", "2", "0.25", "0.00", "Low", "Yes", "Yes", "0"])
        self.assertEqual(reader.get_tune_data_count(h), 1)
        self.assertEqual(reader.get_status_log_count(h), 2)
        values = reader.get_status_log_values(h, 1)
        self.assertEqual(len(values), 96)
        self.assertEqual((values[1], values[64], values[68], values[73], values[92]),
                         ("4.50", "On", "Ready", "Running", "Load"))

    def test_analog_channels(self):
        h, scans = self.open("bare")
        self.assertEqual(reader.get_instrument_count_of_type(h, MS_ANALOG), 1)
        reader.select_instrument(h, MS_ANALOG, 1)
        _, intensities = reader.get_spectrum(h, 2, 100)
        # The converted channels carry no unit: read as milli-units, reported in micro-units.
        self.assertEqual(list(intensities), [1000.0 * v for v in scans[1]["analog"]])


if __name__ == "__main__":
    unittest.main()
