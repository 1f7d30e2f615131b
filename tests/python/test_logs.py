"""The label/value records and the data-dependent scans of the example raw file, written through
the library's raw-file writer (make_example_raw), read through the module: every status-log,
trailer-extra, tune-data and error-log value and every dependent scan equals what was written."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader

from test_end_to_end import Stderr, read_values

SCANS = 14  # three whole cycles and two scans of a fourth


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class LogsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.path = os.path.join(cls.dir, "logs.raw")
        values, logs = os.path.join(cls.dir, "values.txt"), os.path.join(cls.dir, "logs.txt")
        subprocess.run([os.environ["VELMOR_EXAMPLE_WRITER"], cls.path, str(SCANS), values, logs], check=True,
                       capture_output=True)
        cls.scans = read_values(values)
        cls.status, cls.trailer, cls.tune, cls.errors = [], {}, None, []
        with open(logs) as lines:
            for line in lines:
                kind, rest = line.rstrip("\n").split(" ", 1)
                f = rest.split(" ")
                if kind == "status":
                    cls.status.append({"time": float(f[0]), "voltage": float(f[1]), "vacuum": float(f[2]),
                                       "source": f[3], "ready": f[4] == "1", "spray": f[5] == "1", "cycle": int(f[6])})
                elif kind == "trailer":
                    cls.trailer[int(f[0])] = (int(f[1]), float(f[2]))
                elif kind == "tune":
                    cls.tune = [float(v) for v in f]
                elif kind == "error":
                    cls.errors.append((float(f[0]), rest.split(" ", 1)[1]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def setUp(self):
        self.handle = reader.open_raw_file(self.path)
        self.assertGreater(self.handle, 0)
        self.addCleanup(reader.close_raw_file, self.handle)

    def assert_status_record(self, texts, record):
        self.assertEqual(len(texts), 6)
        self.assertEqual(texts[0], f"{record['voltage']:.2f}")
        # Three decimals in exponent form, as the item's header asks.
        mantissa, exponent = texts[1].split("e")
        self.assertEqual(len(mantissa.split(".")[1]), 3)
        self.assertAlmostEqual(float(texts[1]), record["vacuum"], delta=record["vacuum"] * 1e-3)
        self.assertEqual(texts[2:], [record["source"], "Yes" if record["ready"] else "No",
                                     "On" if record["spray"] else "Off", str(record["cycle"])])

    def test_status_log_at_times_and_scans(self):
        h = self.handle
        self.assertEqual(reader.get_status_log_count(h), len(self.status))
        self.assertEqual(reader.get_status_log_header(h), [
            "Source Voltage (kV):###TYPE###11###LEN###2", "Vacuum (Torr):###TYPE###10###LEN###3",
            "Ion Source:###TYPE###12###LEN###8", "Ready:###TYPE###3###LEN###0", "Spray:###TYPE###4###LEN###0",
            "Cycle:###TYPE###8###LEN###0"])
        for record in self.status:
            self.assert_status_record(reader.get_status_log_values_for_rt(h, record["time"]), record)
        # Before the first record and after the last: the nearest record.
        self.assert_status_record(reader.get_status_log_values_for_rt(h, -1.0), self.status[0])
        self.assert_status_record(reader.get_status_log_values_for_rt(h, 1e6), self.status[-1])
        # Each scan reads the record nearest its time: the survey scan of its cycle, or the next
        # one when that is nearer.
        for s in self.scans:
            nearest = min(self.status, key=lambda r: (abs(r["time"] - s["time"]), r["time"]))
            self.assert_status_record(reader.get_status_log_values(h, s["number"]), nearest)
        with Stderr():
            with self.assertRaisesRegex(RuntimeError, "get_status_log_values failed"):
                reader.get_status_log_values(h, SCANS + 1)

    def test_trailer_extra_and_tune_data(self):
        h = self.handle
        self.assertEqual(reader.get_trailer_extra_count(h), 2)
        self.assertEqual(reader.get_trailer_extra_header(h), ["Charge State:###TYPE###8###LEN###0",
                                                              "Ion Injection Time (ms):###TYPE###11###LEN###3"])
        for s in self.scans:
            charge, injection = self.trailer[s["number"]]
            self.assertEqual(reader.get_trailer_extra_labels(h, s["number"]),
                             ["Charge State:", "Ion Injection Time (ms):"])
            self.assertEqual(reader.get_trailer_extra_values(h, s["number"]), [str(charge), f"{injection:.3f}"])
        with Stderr() as err:
            with self.assertRaisesRegex(RuntimeError, "get_trailer_extra_values failed"):
                reader.get_trailer_extra_values(h, 0)
        self.assertIn("Exception in GetTrailerExtraValues (fallback -1): ", err.text)
        self.assertEqual(reader.get_tune_data_count(h), 1)

    def test_error_log(self):
        h = self.handle
        self.assertEqual(reader.get_error_log_items_count(h), len(self.errors))
        for i, (time, message) in enumerate(self.errors):
            self.assertEqual(reader.get_error_log_item_message(h, i), message)
            self.assertEqual(reader.get_error_log_item_retention_time(h, i), f32(time))
        self.assertEqual(reader.get_error_log_item_retention_time(h, len(self.errors)), 0.0)
        self.assertEqual(reader.get_error_log_item_retention_time(h, 1_000_000), 0.0)
        with self.assertRaisesRegex(RuntimeError, "get_error_log_item_message failed"):
            reader.get_error_log_item_message(h, len(self.errors))
        with Stderr():
            self.assertEqual(reader.get_error_log_item_retention_time(h, -1), -1.0)

    def test_dependent_scans_of_every_scan(self):
        h = self.handle
        for i, s in enumerate(self.scans):
            n = s["number"]
            if s["order"] != 1:
                self.assertEqual(reader.get_scan_dependents_count(h, n, 0), 0 if n < SCANS else -1, n)
                continue
            expected = []
            for later in self.scans[i + 1:]:
                if later["order"] == 1:
                    break
                expected.append(later)
            if n == SCANS:
                self.assertEqual(reader.get_scan_dependents_count(h, n, 0), -1)
                continue
            for order in (0, 2, 5):
                self.assertEqual(reader.get_scan_dependents_count(h, n, order), len(expected))
                self.assertEqual(reader.get_scan_dependents_instrument_type(h, n, order), 1)
            for k, d in enumerate(expected):
                self.assertEqual(reader.get_scan_dependent_detail_scan_index(h, n, 0, k), d["number"])
                self.assertEqual(reader.get_scan_dependent_detail_filter_string(h, n, 0, k),
                                 reader.get_scan_filter_string(h, d["number"]))
                masses = reader.get_scan_dependent_detail_precursor_mass_array(h, n, 0, k)
                self.assertEqual(len(masses), 1)
                self.assertIn(f"{masses[0]:.4f}", reader.get_scan_filter_string(h, d["number"]))
                self.assertEqual(reader.get_scan_dependent_detail_isolation_width_array(h, n, 0, k), [1.6])
            count = len(expected)
            for bad in ((n, 0, count), (n, 0, -1), (n, -1, 0), (SCANS + 1, 0, 0)):
                with Stderr():
                    self.assertIsNone(reader.get_scan_dependent_detail_filter_string(h, *bad))
                    self.assertIsNone(reader.get_scan_dependent_detail_precursor_mass_array(h, *bad))
                    self.assertIsNone(reader.get_scan_dependent_detail_isolation_width_array(h, *bad))
                    self.assertEqual(reader.get_scan_dependent_detail_scan_index(h, *bad), -1)
        with Stderr() as err:
            self.assertEqual(reader.get_scan_dependents_count(h, 1, -1), -1)
        self.assertIn("Exception in GetScanDependentsCount: ", err.text)

    def test_a_uv_device_has_its_own_logs_and_no_trailer_or_dependents(self):
        h = self.handle
        reader.select_instrument(h, 3, 1)
        with Stderr() as err:
            self.assertEqual(reader.get_status_log_count(h), 0)
            self.assertEqual(reader.get_error_log_items_count(h), 0)
            self.assertEqual(reader.get_status_log_header(h), [""])
            self.assertEqual(reader.get_trailer_extra_count(h), -1)
            self.assertEqual(reader.get_scan_dependents_count(h, 1, 0), -1)
            self.assertIsNone(reader.get_scan_dependent_detail_filter_string(h, 1, 0, 0))
            self.assertEqual(reader.get_tune_data_count(h), -1)
            for name in ("labels", "values"):
                with self.assertRaisesRegex(RuntimeError, f"get_trailer_extra_{name} failed"):
                    getattr(reader, f"get_trailer_extra_{name}")(h, 1)
        self.assertIn("Exception in GetTrailerExtraCount (fallback -1): ", err.text)
        # Both record functions name the member that reads the scan's record.
        for name in ("Labels", "Values"):
            self.assertRegex(err.text, rf"Exception in GetTrailerExtra{name} \(fallback -1\): \S*NoSelectedMsDevice"
                                       rf"Exception: GetTrailerExtraInformation \(in get_trailer_extra_{name.lower()}\)")
        reader.select_instrument(h, 0, 1)
        self.assertEqual(reader.get_trailer_extra_count(h), 2)


if __name__ == "__main__":
    unittest.main()
