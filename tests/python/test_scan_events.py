"""Scan events and filters from Python: a raw file written by the fixture builders
(velmor_write_scan_events_raw, with a JSON description of every event it stored) read through
the module; each answer is compared with what the builder stored and with a ctypes call of the
same C function."""
import ctypes
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import native_pexton_py_backend as reader
from streams import Captured

TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "capi", "NativeApiFunctions.def")
C_TYPES = {"int": ctypes.c_int, "double": ctypes.c_double, "long long": ctypes.c_longlong}
TRI_ON, TRI_OFF = 0, 1


def scalar_rows():
    """The table's scalar scan-event and scan-filter getters: name -> (C result type, arity)."""
    rows = {}
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"VELMOR_C_FUNCTION\(Scalar, 0, ([\w ]+), (get_scan_(?:event|filter)_\w+), \((.*?)\),", line)
            if m:
                rows[m.group(2)] = (C_TYPES[m.group(1)], m.group(3).count(",") // 2 + 1)
    return rows


class ScanEventsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.path = os.path.join(cls.dir, "events.raw")
        described = os.path.join(cls.dir, "events.json")
        subprocess.run([os.environ["VELMOR_SCAN_EVENTS_WRITER"], cls.path, described], check=True)
        with open(described, encoding="utf-8") as f:
            cls.built = json.load(f)
        cls.lib = ctypes.CDLL(os.environ["VELMOR_NATIVE_LIB"])
        cls.rows = scalar_rows()
        for name, (restype, arity) in cls.rows.items():
            fn = getattr(cls.lib, name)
            fn.restype = restype
            fn.argtypes = [ctypes.c_int] * arity
        i = ctypes.c_int
        cls.lib.open_raw_file.argtypes = [ctypes.c_char_p]
        cls.lib.close_raw_file.argtypes = [i]
        cls.lib.close_raw_file.restype = None
        cls.lib.get_scan_event_string.argtypes = [i, i, ctypes.c_char_p, i]
        cls.lib.get_scan_filter_string.argtypes = [i, i, ctypes.c_char_p, i]
        cls.lib.get_filters.argtypes = [i, ctypes.POINTER(ctypes.c_void_p), i]
        cls.lib.get_ms2_filter_masses.argtypes = [i, ctypes.POINTER(ctypes.c_double), i]
        cls.libc = ctypes.CDLL(None)
        cls.libc.free.argtypes = [ctypes.c_void_p]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def setUp(self):
        self.handle = reader.open_raw_file(self.path)
        self.assertGreater(self.handle, 0)
        self.addCleanup(reader.close_raw_file, self.handle)

    def targets(self):
        """Every scan and every table address, with the event the builder stored there."""
        segments = self.built["segments"]
        for scan in self.built["scans"]:
            yield scan["number"], segments[scan["segment"]][scan["event"]]
        for s, events in enumerate(segments):
            for e, event in enumerate(events):
                yield -(s * 10000 + e) - 1, event

    def same(self, name, *args):
        """The module's answer, checked against the C function's."""
        with Captured(1, 2):
            got = getattr(reader, name)(self.handle, *args)
            want = getattr(self.lib, name)(self.handle, *args)
        self.assertEqual(got, want, (name, args))
        return got

    def test_every_getter_equals_its_c_function_for_every_scan_and_index(self):
        for name in ("get_scan_filter_scan_type_index", "get_scan_event_isolation_width", "get_scan_filter_param_a"):
            self.assertIn(name, self.rows)
        for number, event in self.targets():
            for name, (_, arity) in self.rows.items():
                if arity == 2:
                    self.same(name, number)
                else:
                    for index in range(-1, len(event["reactions"]) + 3):
                        self.same(name, number, index)

    def test_event_attributes_equal_what_the_builder_stored(self):
        for number, e in self.targets():
            with self.subTest(number=number):
                self.assertEqual(self.same("get_scan_event_ms_order", number), e["order"])
                self.assertEqual(self.same("get_scan_filter_ms_order", number), e["order"])
                self.assertEqual(self.same("get_scan_filter_mass_analyzer", number), e["analyzer"])
                self.assertEqual(self.same("get_scan_filter_polarity", number), e["polarity"])
                self.assertEqual(self.same("get_scan_filter_scan_data", number), e["scan_data"])
                self.assertEqual(self.same("get_scan_filter_scan_mode", number), e["scan_mode"])
                self.assertEqual(self.same("get_scan_filter_detector_value", number), e["detector_value"])
                self.assertEqual(self.same("get_scan_event_mass_count", number), len(e["reactions"]))
                self.assertEqual(self.same("get_scan_filter_mass_range_count", number), len(e["ranges"]))
                self.assertEqual(self.same("get_scan_filter_source_fragmentation_info_count", number),
                                 len(e["voltages"]))
                self.assertEqual(self.same("get_scan_event_compensation_voltage", number),
                                 TRI_ON if e["compensation_voltage"] else TRI_OFF)
                self.assertEqual(self.same("get_scan_event_compensation_voltage_value", number),
                                 e["voltages"][-1] if e["compensation_voltage"] else 0.0)
                self.assertIsInstance(self.same("get_scan_filter_scan_type_index", number), int)
                for i, r in enumerate(e["reactions"]):
                    self.assertEqual(self.same("get_scan_event_precursor_mass", number, i), r["mass"])
                    self.assertEqual(self.same("get_scan_event_isolation_width", number, i), r["width"])
                    self.assertEqual(self.same("get_scan_event_isolation_width_offset", number, i), r["width_offset"])
                    self.assertEqual(self.same("get_scan_event_collision_energy", number, i), r["energy"])
                    self.assertEqual(self.same("get_scan_event_collision_energy_valid", number, i),
                                     int(r["energy_valid"]))
                    self.assertEqual(self.same("get_scan_event_energy_valid", number, i), int(not r["energy_valid"]))
                    self.assertEqual(self.same("get_scan_event_activation_type", number, i), r["activation"])
                    self.assertEqual(self.same("get_scan_event_is_multiple_activation", number, i), int(r["multiple"]))
                    self.assertEqual(self.same("get_scan_event_precursor_range_validity", number, i),
                                     int(r["range_valid"]))
                    self.assertEqual(self.same("get_scan_event_first_precursor_mass", number, i), r["first"])
                    self.assertEqual(self.same("get_scan_event_last_precursor_mass", number, i), r["last"])
                for i, (low, high) in enumerate(e["ranges"]):
                    self.assertEqual(self.same("get_scan_event_mass_range_low", number, i), low)
                    self.assertEqual(self.same("get_scan_event_mass_range_high", number, i), high)
                for i, value in enumerate(e["calibrators"]):
                    self.assertEqual(self.same("get_scan_event_mass_calibrator", number, i), value)
                for i, value in enumerate(e["voltages"]):
                    self.assertEqual(self.same("get_scan_event_source_fragmentation_info", number, i), value)
                for i, (low, high) in enumerate(e["source_fragmentation_ranges"]):
                    self.assertEqual(self.same("get_scan_event_source_fragmentation_mass_range_low", number, i), low)
                    self.assertEqual(self.same("get_scan_event_source_fragmentation_mass_range_high", number, i), high)
                # Past the reactions: the fallbacks, the isolation widths' 0.0 among them.
                past = len(e["reactions"])
                self.assertEqual(self.same("get_scan_event_precursor_mass", number, past), -1.0)
                self.assertEqual(self.same("get_scan_event_isolation_width", number, past), 0.0)
                self.assertEqual(self.same("get_scan_event_precursor_range_validity", number, past), -1)

    def test_filter_attributes_equal_what_the_builder_stored(self):
        for scan in self.built["scans"]:
            number = scan["number"]
            e = self.built["segments"][scan["segment"]][scan["event"]]
            with self.subTest(number=number):
                self.assertEqual(self.same("get_scan_filter_mass_precision", number),
                                 self.built["filter_mass_precision"])
                self.assertEqual(self.same("get_scan_filter_unique_mass_count", number),
                                 sum(not r["multiple"] for r in e["reactions"]))
                if e["source_fragmentation"]:
                    self.assertEqual(self.same("get_scan_filter_source_fragmentation", number), TRI_ON)
                    self.assertEqual(self.same("get_scan_filter_source_fragmentation_value", number), e["voltages"][0])
                if e["electron_transfer"]:
                    self.assertEqual(self.same("get_scan_filter_electron_transfer_dissociation", number), TRI_ON)
                    self.assertEqual(self.same("get_scan_filter_electron_transfer_dissociation_value", number),
                                     e["etd_value"])
                if e["higher_energy_cid"]:
                    self.assertEqual(self.same("get_scan_filter_higher_energy_cid", number), TRI_ON)
                    self.assertEqual(self.same("get_scan_filter_higher_energy_cid_value", number), e["hcd_value"])
                if e["supplemental_activation"]:
                    self.assertEqual(self.same("get_scan_filter_supplemental_activation", number), TRI_ON)
                self.assertIsInstance(self.same("get_scan_filter_param_a", number), float)

    def c_text(self, name, number, size):
        buffer = ctypes.create_string_buffer(size)
        with Captured(1, 2):
            n = getattr(self.lib, name)(self.handle, number, buffer, size)
        return n, buffer.value.decode()

    def test_texts_equal_the_builder_and_the_c_functions(self):
        for number, e in self.targets():
            sign = {1: "+", 0: "-"}.get(e["polarity"], "")
            want = f"{e['analyzer']} {sign} ms{e['order']}"
            self.assertEqual(reader.get_scan_event_string(self.handle, number), want)
            self.assertEqual(self.c_text("get_scan_event_string", number, 1024), (len(want), want))
        for scan in self.built["scans"]:
            text = reader.get_scan_filter_string(self.handle, scan["number"])
            self.assertTrue(text)
            self.assertEqual(self.c_text("get_scan_filter_string", scan["number"], 1024), (len(text), text))
        filters = reader.get_filters(self.handle)
        slots = (ctypes.c_void_p * 1024)()
        n = self.lib.get_filters(self.handle, slots, 1024)
        c_filters = []
        for i in range(n):
            c_filters.append(ctypes.string_at(slots[i]).decode())
            self.libc.free(slots[i])
        self.assertEqual(filters, c_filters)
        self.assertEqual(len(filters), sum(len(events) for events in self.built["segments"]))
        self.assertEqual(set(filters), {reader.get_scan_filter_string(self.handle, s["number"])
                                        for s in self.built["scans"]})
        self.assertEqual(reader.get_scan_filter_meta_filters(self.handle, 1), [])

    def test_ms2_masses_are_the_sorted_distinct_first_precursors(self):
        segments = self.built["segments"]
        events = [segments[s["segment"]][s["event"]] for s in self.built["scans"]]
        want = sorted({e["reactions"][0]["mass"] for e in events if e["order"] > 1})
        self.assertEqual(reader.get_ms2_filter_masses(self.handle, 100), want)
        self.assertEqual(reader.get_ms2_filter_masses(self.handle, 2), want[:2])
        self.assertEqual(reader.get_ms2_filter_masses(self.handle, 0), [])
        # A negative capacity cannot be reserved: the module's fault, before any C call.
        with Captured(2), self.assertRaisesRegex(BaseException, "^capacity overflow$"):
            reader.get_ms2_filter_masses(self.handle, -1)
        buffer = (ctypes.c_double * 100)()
        n = self.lib.get_ms2_filter_masses(self.handle, buffer, 100)
        self.assertEqual(list(buffer[:n]), want)

    def test_the_event_table(self):
        segments = self.built["segments"]
        self.assertEqual(reader.get_scan_events_segments(self.handle), len(segments))
        self.assertEqual(reader.get_scan_events_count(self.handle), sum(len(s) for s in segments))
        for s, events in enumerate(segments):
            self.assertEqual(reader.get_scan_events_event_count_for_segment(self.handle, s), len(events))
        with Captured(1, 2) as q:
            self.assertEqual(reader.get_scan_events_event_count_for_segment(self.handle, len(segments)), -1)
        self.assertIn("Exception in GetScanEventsEventCountForSegment: ", q.stderr)

    def test_a_closed_handle_gives_the_fallbacks(self):
        handle = reader.open_raw_file(self.path)
        reader.close_raw_file(handle)
        with Captured(1, 2) as q:
            self.assertEqual(reader.get_scan_filter_polarity(handle, 1), -1)
            self.assertEqual(reader.get_scan_filter_enhanced(handle, 1), 0)
            self.assertEqual(reader.get_scan_filter_param_a(handle, 1), 0.0)
            self.assertEqual(reader.get_scan_event_isolation_width(handle, 1, 0), -1.0)
            self.assertEqual(reader.get_scan_event_string(handle, 1), "")
            self.assertEqual(reader.get_scan_filter_scan_type_index(handle, 1), -1)
            with self.assertRaisesRegex(RuntimeError, "^get_filters failed$"):
                reader.get_filters(handle)
            with self.assertRaisesRegex(RuntimeError, "^get_scan_filter_meta_filters failed$"):
                reader.get_scan_filter_meta_filters(handle, 1)
            with self.assertRaisesRegex(RuntimeError, "^get_ms2_filter_masses failed$"):
                reader.get_ms2_filter_masses(handle, 4)
        self.assertIn("[native-pexton-py] Error in GetScanFilterPolarity: RawFile handle is invalid or null.",
                      q.stderr)
        self.assertIn("[native-pexton-py] Error in GetFilterDouble: RawFile handle is invalid or null.", q.stderr)


if __name__ == "__main__":
    unittest.main()
