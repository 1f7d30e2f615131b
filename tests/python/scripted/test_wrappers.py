"""The wrappers against the scripted library: every family's conversion of arguments and results."""
import inspect
import pathlib
import sys
import unittest

import native_pexton_py_backend as m
import scripted as s

NAMES = (
    "open_raw_file", "get_num_scans", "get_tune_data_count", "get_scan_rt", "get_spectrum",
    "is_centroid", "get_centroid_stream", "get_filters", "get_first_scan", "get_last_scan",
    "get_start_time", "get_end_time", "get_mass_resolution", "get_expected_runtime",
    "get_max_integrated_intensity", "get_max_intensity", "get_low_mass", "get_high_mass",
    "get_file_name", "get_path", "get_ms_order", "get_mass_analyzer", "get_precursor_mass",
    "get_scan_event_string", "get_scan_filter_string", "get_scan_number_from_rt",
    "get_ms2_filter_masses", "get_ms2_scan_number_from_rt", "get_ms1_scan_number_from_rt",
    "get_chromatogram", "get_averaged_spectrum", "get_instrument_count",
    "get_instrument_count_of_type", "is_open", "is_error", "in_acquisition", "has_ms_data",
    "get_creation_date", "set_dylib_path", "get_computer_name", "get_creator_id", "get_sample_type",
    "get_sample_row_number", "get_sample_instrument_method_file", "get_sample_injection_volume",
    "get_sample_dilution_factor", "get_instrument_model", "get_instrument_name",
    "get_instrument_serial_number", "get_instrument_software_version",
    "get_instrument_hardware_version", "get_status_log_values", "get_status_log_header",
    "get_status_log_values_for_rt", "get_status_log_count", "get_trailer_extra_values",
    "get_trailer_extra_labels", "get_trailer_extra_count", "get_trailer_extra_header",
    "get_scan_event_ms_order", "get_scan_event_mass_count", "get_scan_event_precursor_mass",
    "get_scan_event_collision_energy_valid", "get_scan_event_first_precursor_mass",
    "get_scan_event_last_precursor_mass", "get_scan_filter_mass_count",
    "get_scan_filter_mass_range_count", "get_scan_filter_source_fragmentation_info_count",
    "get_scan_filter_scan_type_index", "get_scan_filter_multi_state_activation",
    "get_scan_filter_photo_ionization", "get_scan_filter_sector_scan",
    "get_scan_event_precursor_range_validity", "get_scan_event_is_multiple_activation",
    "get_scan_event_energy_valid", "get_scan_event_source_fragmentation_info",
    "get_scan_event_mass_calibrator", "get_scan_event_mass_range_low",
    "get_scan_event_mass_range_high", "get_scan_event_source_fragmentation_mass_range_low",
    "get_scan_event_source_fragmentation_mass_range_high", "get_scan_event_multiple_activation",
    "get_scan_event_precursor_range_is_valid", "get_scan_event_activation_type",
    "get_scan_event_isolation_width", "get_scan_event_isolation_width_offset",
    "get_scan_event_collision_energy", "get_scan_stats", "get_scan_stats_scan_type",
    "get_instrument_axis_label_x", "get_instrument_axis_label_y", "get_instrument_flags",
    "get_instrument_units", "get_instrument_is_valid",
    "get_instrument_has_accurate_mass_precursors", "get_instrument_is_zqt_sorvel_file",
    "get_file_description", "get_modified_date", "get_who_created_logon", "get_who_modified_id",
    "get_who_modified_logon", "get_number_of_times_calibrated", "get_number_of_times_modified",
    "get_revision", "get_sample_barcode", "get_sample_id", "get_sample_name", "get_sample_vial",
    "get_sample_comment", "get_scan_dependents_instrument_type", "get_scan_dependents_count",
    "get_scan_dependent_detail_scan_index", "get_scan_dependent_detail_filter_string",
    "get_scan_dependent_detail_precursor_mass_array",
    "get_scan_dependent_detail_isolation_width_array", "get_scan_filter_ultra",
    "get_scan_filter_wideband", "get_scan_filter_polarity", "get_scan_filter_ms_order",
    "get_scan_filter_mass_analyzer", "get_scan_filter_detector", "get_scan_filter_scan_data",
    "get_scan_filter_scan_mode", "get_scan_filter_accurate_mass", "get_scan_filter_ionization_mode",
    "get_scan_filter_lock", "get_scan_filter_turbo_scan", "get_scan_filter_corona",
    "get_scan_filter_dependent", "get_scan_filter_detector_value",
    "get_scan_event_compensation_voltage", "get_scan_event_compensation_voltage_value",
    "get_scan_filter_compensation_volt_type", "get_scan_filter_compensation_voltage_count",
    "get_scan_filter_electron_capture_dissociation",
    "get_scan_filter_electron_capture_dissociation_value",
    "get_scan_filter_electron_transfer_dissociation",
    "get_scan_filter_electron_transfer_dissociation_value", "get_scan_filter_enhanced",
    "get_scan_filter_higher_energy_cid", "get_scan_filter_higher_energy_cid_value",
    "get_scan_filter_multiple_photon_dissociation",
    "get_scan_filter_multiple_photon_dissociation_value", "get_scan_filter_pulsed_q_dissociation",
    "get_scan_filter_pulsed_q_dissociation_value", "get_scan_filter_source_fragmentation",
    "get_scan_filter_source_fragmentation_info_valid", "get_scan_filter_source_fragmentation_type",
    "get_scan_filter_source_fragmentation_value", "get_scan_filter_supplemental_activation",
    "get_scan_filter_mass_precision", "get_scan_filter_multi_notch", "get_scan_filter_multiplex",
    "get_scan_filter_unique_mass_count", "get_scan_filter_param_a", "get_scan_filter_param_b",
    "get_scan_filter_param_f", "get_scan_filter_param_r", "get_scan_filter_param_v",
    "get_scan_filter_meta_filters", "get_scan_filter_field_free_region",
    "get_scan_filter_index_to_multiple_activation_index", "get_instrument_method_count",
    "get_instrument_method", "select_instrument", "get_autosampler_tray_index",
    "get_autosampler_vial_index", "get_autosampler_tray_name", "get_autosampler_tray_shape",
    "get_autosampler_vials_per_tray", "get_autosampler_vials_per_tray_x",
    "get_autosampler_vials_per_tray_y", "get_scan_events_segments", "get_scan_events_count",
    "get_scan_events_event_count_for_segment", "get_sample_barcode_status",
    "get_sample_calibration_file", "get_sample_calibration_level", "get_sample_istd_amount",
    "get_sample_processing_method_file", "get_sample_sample_volume", "get_sample_sample_weight",
    "get_sample_user_text", "get_error_log_items_count", "get_error_log_item_message",
    "get_error_log_item_retention_time", "close_raw_file",
)


def fault_type():
    try:
        m.get_spectrum(1, 1, -1)
    except BaseException as e:  # noqa: B036 - the fault derives from BaseException alone
        return type(e)
    raise AssertionError("no fault raised")


class RegistrationTest(unittest.TestCase):
    def test_all_lists_the_functions_in_order(self):
        self.assertEqual(tuple(m.__all__), NAMES)
        for name in NAMES:
            f = getattr(m, name)
            self.assertEqual(f.__name__, name)
            self.assertIs(f.__self__, m)
            self.assertEqual(f.__module__, "native_pexton_py_backend")

    def test_table_rows_are_the_registered_functions(self):
        python_names = [row[4] for row in s.rows()]
        self.assertEqual(python_names, [n for n in NAMES if n != "set_dylib_path"])

    def test_signatures_and_docstrings(self):
        self.assertEqual(m.__doc__, "")
        self.assertEqual(list(inspect.signature(m.get_chromatogram).parameters),
                         ["handle", "trace_type", "filter", "mass_ranges_start", "mass_ranges_end",
                          "start_scan", "end_scan", "max_length"])
        self.assertEqual(m.get_scan_rt.__text_signature__, "(handle, scan_number)")
        self.assertIsNone(m.get_scan_rt.__doc__)
        self.assertTrue(m.get_scan_filter_scan_mode.__doc__)
        self.assertEqual(m.get_scan_filter_scan_mode.__text_signature__, "(handle, scan_number)")
        self.assertEqual(list(inspect.signature(m.get_ms2_scan_number_from_rt).parameters),
                         ["handle", "rt", "precursor_mz", "tolerance_ppm"])

    def test_reimport_gives_the_same_module(self):
        del sys.modules["native_pexton_py_backend"]
        import native_pexton_py_backend as again
        self.assertIs(again, m)
        sys.modules["native_pexton_py_backend"] = m

    def test_fault_passes_except_exception(self):
        fault = fault_type()
        self.assertTrue(issubclass(fault, BaseException))
        self.assertFalse(issubclass(fault, Exception))
        self.assertNotIn(fault.__name__, dir(m))


class BindingAndConversionTest(unittest.TestCase):
    def setUp(self):
        s.reset()

    def test_binding_errors(self):
        cases = [
            (m.is_open, (), {}, "is_open() missing 1 required positional argument: 'handle'"),
            (m.get_scan_rt, (), {}, "get_scan_rt() missing 2 required positional arguments: 'handle' and 'scan_number'"),
            (m.select_instrument, (), {}, "select_instrument() missing 3 required positional arguments: "
                                          "'handle', 'device_type', and 'device_number'"),
            (m.is_open, (1, 2), {}, "is_open() takes 1 positional arguments but 2 were given"),
            (m.get_scan_rt, (1, 2, 3), {}, "get_scan_rt() takes 2 positional arguments but 3 were given"),
            (m.is_open, (1,), {"handle": 2}, "is_open() got multiple values for argument 'handle'"),
            (m.is_open, (), {"handel": 2}, "is_open() got an unexpected keyword argument 'handel'"),
        ]
        for f, args, kwargs, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(TypeError) as caught:
                    f(*args, **kwargs)
                self.assertEqual(str(caught.exception), message)
        self.assertEqual(s.calls("is_open"), 0)

    def test_keywords_bind_like_positions(self):
        s.result("get_scan_rt", 2.5)
        self.assertEqual(m.get_scan_rt(scan_number=7, handle=3), 2.5)
        self.assertEqual(s.numbers("get_scan_rt"), [3, 7])

    def test_integer_conversion(self):
        class Index:
            def __index__(self):
                return 9
        for value, passed in [(True, 1), (Index(), 9), (-2**31, -2**31), (2**31 - 1, 2**31 - 1)]:
            with self.subTest(value=value):
                m.is_open(value)
                self.assertEqual(s.numbers("is_open"), [passed])
        errors = [
            (1.0, TypeError, "argument 'handle': 'float' object cannot be interpreted as an integer"),
            ("1", TypeError, "argument 'handle': 'str' object cannot be interpreted as an integer"),
            (None, TypeError, "argument 'handle': 'NoneType' object cannot be interpreted as an integer"),
            (2**31, OverflowError, "out of range integral type conversion attempted"),
            (-2**31 - 1, OverflowError, "out of range integral type conversion attempted"),
            (2**63, OverflowError, None),
        ]
        s.reset()
        for value, error, message in errors:
            with self.subTest(value=value):
                with self.assertRaises(error) as caught:
                    m.is_open(value)
                self.assertIs(type(caught.exception), error)
                if message:
                    self.assertEqual(str(caught.exception), message)
        self.assertEqual(s.calls("is_open"), 0)

    def test_real_conversion(self):
        class Real:
            def __float__(self):
                return 4.25
        for value, passed in [(1.5, 1.5), (3, 3.0), (Real(), 4.25)]:
            with self.subTest(value=value):
                m.get_scan_number_from_rt(1, value)
                self.assertEqual(s.numbers("get_scan_number_from_rt"), [1, passed])
        with self.assertRaises(TypeError) as caught:
            m.get_scan_number_from_rt(1, "2.0")
        self.assertTrue(str(caught.exception).startswith("argument 'rt': "), caught.exception)

    def test_text_conversion(self):
        s.result("open_raw_file", 2)
        class Text(str):
            pass
        self.assertEqual(m.open_raw_file(Text("a/b.raw")), 2)
        self.assertEqual(s.last_text("open_raw_file"), "a/b.raw")
        self.assertEqual(m.open_raw_file("spé.raw"), 2)
        self.assertEqual(s.last_text("open_raw_file"), "spé.raw")
        for value, qualname in [(b"x.raw", "bytes"), (pathlib.PurePosixPath("x.raw"), "PurePosixPath"), (None, "NoneType")]:
            with self.subTest(value=value):
                with self.assertRaises(TypeError) as caught:
                    m.open_raw_file(value)
                self.assertEqual(str(caught.exception), f"argument 'path': '{qualname}' object cannot be cast as 'str'")
        with self.assertRaises(UnicodeEncodeError):
            m.open_raw_file("bad\udc80.raw")
        with self.assertRaises(ValueError) as caught:
            m.open_raw_file("a\0b.raw")
        self.assertEqual(str(caught.exception), "nul byte in path")
        s.result("open_raw_file", -1)
        self.assertEqual(m.open_raw_file(""), -1)
        self.assertEqual(s.last_text("open_raw_file"), "")

    def test_list_conversion(self):
        s.result("get_averaged_spectrum", 0)
        m.get_averaged_spectrum(1, (5, 3, True), 4)
        self.assertEqual(s.last_list("get_averaged_spectrum", 2), [5, 3, 1])
        cases = [
            ("123", TypeError, "argument 'scan_numbers': "),
            ({1, 2}, TypeError, "argument 'scan_numbers': 'set' object cannot be cast as 'Sequence'"),
            ((x for x in [1]), TypeError, "argument 'scan_numbers': 'generator' object cannot be cast as 'Sequence'"),
            ([1, 2.0], TypeError, "argument 'scan_numbers': 'float' object cannot be interpreted as an integer"),
            ([2**31], OverflowError, "out of range integral type conversion attempted"),
        ]
        for value, error, message in cases:
            with self.subTest(value=value):
                with self.assertRaises(error) as caught:
                    m.get_averaged_spectrum(1, value, 4)
                self.assertTrue(str(caught.exception).startswith(message), caught.exception)


class ScalarFamiliesTest(unittest.TestCase):
    def setUp(self):
        s.reset()

    def test_every_scalar_reaches_its_c_function_with_its_arguments(self):
        for family, _, ret, cname, pyname, ctypes_, params in s.rows():
            if family not in ("Scalar", "Bool", "IgnoredLast"):
                continue
            with self.subTest(name=pyname):
                args = [7 + i if t == "int" else 0.5 + i for i, t in enumerate(ctypes_)]
                if family == "IgnoredLast":
                    args.append(5.0)
                s.result(cname, -1)
                value = getattr(m, pyname)(*args)
                self.assertEqual(s.calls(cname), 1)
                self.assertEqual(s.numbers(cname), args[:len(ctypes_)])
                expected = {"void": None, "int": -1, "double": -1.0, "long long": -1}[ret]
                if family == "Bool":
                    expected = True
                self.assertEqual(value, expected)
                self.assertIs(type(value), type(expected))

    def test_bool_results(self):
        for c_result, expected in [(0, False), (1, True), (-1, True), (2, True)]:
            with self.subTest(c_result=c_result):
                s.result("is_error", c_result)
                self.assertIs(m.is_error(1), expected)

    def test_wide_and_special_values_pass_unchanged(self):
        s.result("get_scan_filter_scan_type_index", 2.0**40)
        self.assertEqual(m.get_scan_filter_scan_type_index(1, 1), 2**40)
        s.result("get_sample_dilution_factor", 1.0)
        self.assertEqual(m.get_sample_dilution_factor(999), 1.0)

    def test_ms2_lookup_drops_the_tolerance(self):
        s.result("get_ms2_scan_number_from_rt", 12)
        self.assertEqual(m.get_ms2_scan_number_from_rt(2, 1.5, 500.0, 10.0), 12)
        self.assertEqual(s.numbers("get_ms2_scan_number_from_rt"), [2, 1.5, 500.0])
        with self.assertRaises(TypeError):
            m.get_ms2_scan_number_from_rt(2, 1.5, 500.0, "ppm")
        with self.assertRaises(TypeError):
            m.get_ms2_scan_number_from_rt(2, 1.5, 500.0)


class TextFamiliesTest(unittest.TestCase):
    def setUp(self):
        s.reset()

    def test_buffer_sizes(self):
        for name, args, size in [("get_computer_name", (1,), 256), ("get_file_name", (1,), 1024),
                                 ("get_scan_filter_string", (1, 3), 1024), ("get_error_log_item_message", (1, 0), 8192),
                                 ("get_sample_calibration_file", (1,), 8192), ("get_instrument_method", (1, 0), 131072),
                                 ("get_status_log_values_for_rt", (1, 2.0), 16384), ("get_status_log_values", (1, 3), 8192),
                                 ("get_sample_user_text", (1,), 16384), ("get_scan_dependent_detail_filter_string", (1, 2, 3, 4), 1024)]:
            with self.subTest(name=name):
                getattr(m, name)(*args)
                self.assertEqual(s.capacity(name), size)
                self.assertEqual(s.numbers(name), list(args))

    def test_text_decoding(self):
        cases = [
            (b"Orbitrap\0garbage", "Orbitrap"),
            (b"", ""),
            ("é".encode() * 511 + b"\xc3", "é" * 511 + "\ufffd"),
            (b"x" * 1023, "x" * 1023),
            (b"y" * 1500, "y" * 1024),  # no NUL in the buffer: the whole buffer
            (b"bad \xff byte", "bad \ufffd byte"),
        ]
        for data, expected in cases:
            with self.subTest(data=data[:20]):
                s.text("get_instrument_model", data)
                self.assertEqual(m.get_instrument_model(1), expected)

    def test_negative_results(self):
        s.result("get_creator_id", -1)
        with self.assertRaises(RuntimeError) as caught:
            m.get_creator_id(1)
        self.assertEqual(str(caught.exception), "get_creator_id failed")
        for name in ("get_sample_calibration_file", "get_sample_calibration_level", "get_sample_processing_method_file"):
            with self.subTest(name=name):
                s.result(name, -1)
                s.text(name, b"left over")
                self.assertEqual(getattr(m, name)(1), "")

    def test_scan_type_uses_the_count(self):
        cases = [(0, b"", None), (3, b"Full\0", "Ful"), (5, b"Full\0", "Full\0"), (5000, b"z" * 2000, "z" * 1024)]
        for count, data, expected in cases:
            with self.subTest(count=count):
                s.text("get_scan_stats_scan_type", data)
                s.result("get_scan_stats_scan_type", count)
                self.assertEqual(m.get_scan_stats_scan_type(1, 2), expected)
        s.result("get_scan_stats_scan_type", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_scan_stats_scan_type failed$"):
            m.get_scan_stats_scan_type(1, 2)

    def test_detail_filter_string(self):
        name = "get_scan_dependent_detail_filter_string"
        s.text(name, b"FTMS + p\0tail")
        s.result(name, 4)
        self.assertEqual(m.get_scan_dependent_detail_filter_string(1, 2, 0, 0), "FTMS")
        s.result(name, 100000)
        self.assertEqual(len(m.get_scan_dependent_detail_filter_string(1, 2, 0, 0)), 1024)
        s.result(name, -1)
        self.assertIsNone(m.get_scan_dependent_detail_filter_string(1, 2, -1, 0))

    def test_joined_texts(self):
        cases = [(b"a||c", ["a", "", "c"]), (b"", [""]), (b"Temp###TYPE###3###LEN###8|x", ["Temp###TYPE###3###LEN###8", "x"])]
        for data, expected in cases:
            with self.subTest(data=data):
                s.text("get_status_log_values", data)
                s.result("get_status_log_values", 99999)
                self.assertEqual(m.get_status_log_values(1, 2), expected)
        s.result("get_trailer_extra_values", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_trailer_extra_values failed$"):
            m.get_trailer_extra_values(1, 2)

    def test_user_texts(self):
        cases = [(b"one###|######|###three", 0, ["one", "", "three"]), (b"", 0, []), (b"a###|##b", 0, ["a###|##b"]),
                 (b"a###|###|###b", 0, ["a", "|###b"]), (b"stale", -1, [])]
        for data, c_result, expected in cases:
            with self.subTest(data=data):
                s.text("get_sample_user_text", data)
                s.result("get_sample_user_text", c_result)
                self.assertEqual(m.get_sample_user_text(1), expected)


class StringListTest(unittest.TestCase):
    def setUp(self):
        s.reset()

    def assert_all_released(self):
        live = s.live_strings()
        if live < 0:
            self.skipTest("the allocator cannot tell released strings here (no sanitizer)")
        self.assertEqual(live, 0)

    def test_strings_are_copied_and_released(self):
        for text in ["FTMS + p NSI Full ms [350.00-1800.00]", None, "bad \udcff", ""]:
            s.string("get_filters", text)
        self.assertEqual(m.get_filters(1), ["FTMS + p NSI Full ms [350.00-1800.00]", "bad \ufffd", ""])
        self.assertEqual(s.capacity("get_filters"), 1024)
        self.assert_all_released()

    def test_more_items_than_slots(self):
        for i in range(40):
            s.string("get_scan_filter_meta_filters", f"m{i}")
        self.assertEqual(m.get_scan_filter_meta_filters(1, 2), [f"m{i}" for i in range(32)])
        self.assertEqual(s.capacity("get_scan_filter_meta_filters"), 32)
        self.assert_all_released()

    def test_failure_releases_what_was_stored(self):
        s.string("get_filters", "stored before the failure")
        s.result("get_filters", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_filters failed$"):
            m.get_filters(1)
        self.assert_all_released()

    def test_count_below_the_stored_strings(self):
        for text in ["a", "b", "c"]:
            s.string("get_filters", text)
        s.result("get_filters", 1)
        self.assertEqual(m.get_filters(1), ["a"])
        self.assert_all_released()


class ArrayFamiliesTest(unittest.TestCase):
    def setUp(self):
        s.reset()

    def test_scan_stats(self):
        values = [float(i) for i in range(1, 21)]
        s.doubles("get_scan_stats", 0, values)
        self.assertEqual(m.get_scan_stats(1, 5), values)
        s.result("get_scan_stats", 0)
        s.doubles("get_scan_stats", 0, [])
        self.assertEqual(m.get_scan_stats(1, 5), [0.0] * 20)
        s.result("get_scan_stats", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_scan_stats failed$"):
            m.get_scan_stats(1, 5)

    def test_ms2_filter_masses(self):
        s.doubles("get_ms2_filter_masses", 0, [400.1, 500.2, 600.3])
        self.assertEqual(m.get_ms2_filter_masses(1, 2), [400.1, 500.2])
        self.assertEqual(s.capacity("get_ms2_filter_masses"), 2)
        self.assertEqual(m.get_ms2_filter_masses(1, 0), [])
        s.result("get_ms2_filter_masses", 3)
        self.assertEqual(m.get_ms2_filter_masses(1, 10), [400.1, 500.2, 600.3])
        s.result("get_ms2_filter_masses", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_ms2_filter_masses failed$"):
            m.get_ms2_filter_masses(1, 10)

    def test_detail_arrays(self):
        for name in ("get_scan_dependent_detail_precursor_mass_array", "get_scan_dependent_detail_isolation_width_array"):
            with self.subTest(name=name):
                s.doubles(name, 0, [float(i) for i in range(300)])
                self.assertEqual(getattr(m, name)(1, 2, 0, 1), [float(i) for i in range(256)])
                self.assertEqual(s.capacity(name), 256)
                s.result(name, -1)
                self.assertIsNone(getattr(m, name)(1, 2, 0, 1))

    def test_spectrum(self):
        s.doubles("get_spectrum", 0, [100.0, 200.0, 300.0])
        s.doubles("get_spectrum", 1, [1.0, 2.0, 3.0])
        self.assertEqual(m.get_spectrum(1, 4, 2), ([100.0, 200.0], [1.0, 2.0]))
        self.assertEqual(s.capacity("get_spectrum"), 2)
        self.assertEqual(m.get_spectrum(1, 4, 0), ([], []))
        for code in (-1, -2, -3, -4):
            with self.subTest(code=code):
                s.result("get_spectrum", code)
                with self.assertRaisesRegex(RuntimeError, "^get_spectrum failed$"):
                    m.get_spectrum(1, 4, 10)

    def test_generous_capacity_costs_only_what_is_written(self):
        # Two arrays of 2**27 doubles span 2 GiB; zero-filling them by hand would make the
        # process touch all of it, so that a capacity of 2**31 - 1 could exhaust the machine.
        def peak_mib():
            with open("/proc/self/status") as f:
                return next(int(l.split()[1]) // 1024 for l in f if l.startswith("VmHWM"))
        s.doubles("get_spectrum", 0, [100.0, 200.0])
        s.doubles("get_spectrum", 1, [1.0, 2.0])
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")  # restart the peak from the current resident size
        before = peak_mib()
        self.assertEqual(m.get_spectrum(1, 4, 2**27), ([100.0, 200.0], [1.0, 2.0]))
        self.assertEqual(s.capacity("get_spectrum"), 2**27)
        self.assertLess(peak_mib() - before, 1024)

    def test_negative_capacity_is_a_fault_before_the_call(self):
        fault = fault_type()
        s.reset()
        for f, args in [(m.get_spectrum, (1, 1, -1)), (m.get_centroid_stream, (1, 1, -1)),
                        (m.get_averaged_spectrum, (1, [1], -1)), (m.get_ms2_filter_masses, (1, -1)),
                        (m.get_chromatogram, (1, 0, "", [], [], 1, 2, -1))]:
            with self.subTest(name=f.__name__):
                with self.assertRaises(fault) as caught:
                    f(*args)
                self.assertEqual(str(caught.exception), "capacity overflow")
        for name in ("get_spectrum", "get_centroid_stream_full", "get_averaged_spectrum", "get_ms2_filter_masses", "get_chromatogram"):
            self.assertEqual(s.calls(name), 0, name)

    def test_centroid_stream(self):
        name = "get_centroid_stream_full"
        s.doubles(name, 0, [101.0, 102.0])
        s.doubles(name, 1, [10.0, 20.0])
        s.doubles(name, 3, [0.5, 0.25])  # no baselines in this stream
        s.ints(name, [2, 3])
        s.doubles(name, 5, [7.5, 60000.0])
        self.assertEqual(m.get_centroid_stream(1, 3, 5),
                         ([101.0, 102.0], [10.0, 20.0], [0.0, 0.0], [0.5, 0.25], [2, 3], 7.5, 60000.0))
        self.assertEqual(m.get_centroid_stream(1, 3, 0), ([], [], [], [], [], 7.5, 60000.0))
        s.result(name, -1)
        with self.assertRaisesRegex(RuntimeError, "^get_centroid_stream_full failed$"):
            m.get_centroid_stream(1, 3, 5)

    def test_generous_capacities_read_zero_wherever_a_call_writes_nothing(self):
        # Buffers this large are kept between calls; what one call wrote must not show where
        # the next one writes nothing, after a success as after a failure.
        big = 100_000
        name = "get_centroid_stream_full"
        s.reset()
        for which in (0, 1, 2, 3):
            s.doubles(name, which, [100.0 + which, 200.0 + which, 300.0 + which])
        s.ints(name, [1, 2, 3])
        self.assertEqual(m.get_centroid_stream(1, 3, big)[2], [102.0, 202.0, 302.0])
        s.reset()
        s.doubles(name, 0, [7.0, 8.0, 9.0])
        self.assertEqual(m.get_centroid_stream(1, 3, big),
                         ([7.0, 8.0, 9.0], [0.0] * 3, [0.0] * 3, [0.0] * 3, [0, 0, 0], 0.0, 0.0))
        s.reset()
        s.doubles("get_spectrum", 0, [float(i) for i in range(1, 11)])
        s.doubles("get_spectrum", 1, [float(-i) for i in range(1, 11)])
        s.result("get_spectrum", -1)
        with self.assertRaisesRegex(RuntimeError, "^get_spectrum failed$"):
            m.get_spectrum(1, 4, big)
        s.reset()
        s.result("get_spectrum", 10)  # counts ten points and writes none
        self.assertEqual(m.get_spectrum(1, 4, big), ([0.0] * 10, [0.0] * 10))
        s.reset()

    def test_chromatogram(self):
        name = "get_chromatogram"
        s.doubles(name, 0, [float(i) for i in range(500)])
        s.doubles(name, 1, [float(-i) for i in range(500)])
        s.result(name, 500)
        times, intensities = m.get_chromatogram(1, 0, "ms", [100.0, 200], [101.0, 201.0, 999.0], 3, 40, 100)
        self.assertEqual((times, intensities), ([float(i) for i in range(100)], [float(-i) for i in range(100)]))
        self.assertEqual(s.numbers(name), [1, 0, 2, 3, 40])
        self.assertEqual(s.last_text(name), "ms")
        self.assertEqual(s.last_list(name, 0), [100.0, 200.0])
        self.assertEqual(s.last_list(name, 1), [101.0, 201.0])
        m.get_chromatogram(1, 1, "", [], [], 1, 2, 10)
        self.assertEqual(s.numbers(name)[2], 0)
        for code in (-1, -2, -3):
            with self.subTest(code=code):
                s.result(name, code)
                with self.assertRaisesRegex(RuntimeError, "^get_chromatogram failed$"):
                    m.get_chromatogram(1, 1, "", [], [], 1, 2, 10)

    def test_chromatogram_refusals(self):
        fault = fault_type()
        s.reset()
        with self.assertRaises(ValueError):
            m.get_chromatogram(1, 0, "", [100.0, 200.0], [101.0], 1, 2, 10)
        with self.assertRaises(fault):
            m.get_chromatogram(1, 0, "a\0b", [], [], 1, 2, 10)
        with self.assertRaises(TypeError) as caught:
            m.get_chromatogram(1, 0, "", [100.0], ["x"], 1, 2, 10)
        self.assertTrue(str(caught.exception).startswith("argument 'mass_ranges_end': "))
        self.assertEqual(s.calls("get_chromatogram"), 0)

    def test_averaged_spectrum(self):
        name = "get_averaged_spectrum"
        s.doubles(name, 0, [1.0, 2.0, 3.0])
        s.doubles(name, 1, [4.0, 5.0, 6.0])
        s.result(name, 3)
        self.assertEqual(m.get_averaged_spectrum(1, [9, 3, 5], 2), ([1.0, 2.0], [4.0, 5.0]))
        self.assertEqual(s.last_list(name, 2), [9, 3, 5])
        s.result(name, 0)
        self.assertEqual(m.get_averaged_spectrum(1, [], 10), ([], []))
        self.assertEqual(s.numbers(name), [1, 0])
        s.result(name, -1)
        with self.assertRaisesRegex(RuntimeError, "^get_averaged_spectrum failed$"):
            m.get_averaged_spectrum(1, [1], 10)


if __name__ == "__main__":
    unittest.main()
