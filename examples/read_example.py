"""Reads a raw file through the reader module: its description, instrument, scan count and time
range, the filter text of the first scans and the top peaks of one spectrum.

    python3 examples/read_example.py FILE.raw

Without a path it only reports what the module offers."""
import sys

import native_pexton_py_backend as reader

FIRST_SCANS = 5
TOP_PEAKS = 10
MAX_PEAKS = 1_000_000


def describe(path: str) -> int:
    handle = reader.open_raw_file(path)
    if handle < 0 or not reader.is_open(handle) or reader.is_error(handle):
        print(f"{path}: could not be opened", file=sys.stderr)
        if handle >= 0:
            reader.close_raw_file(handle)
        return 1
    try:
        print(f"File:        {path}")
        print(f"Description: {reader.get_file_description(handle)}")
        print(f"Instrument:  {reader.get_instrument_name(handle)} ({reader.get_instrument_model(handle)})")
        first, last = reader.get_first_scan(handle), reader.get_last_scan(handle)
        print(f"Scans:       {reader.get_num_scans(handle)} (numbers {first} to {last})")
        print(f"Time range:  {reader.get_start_time(handle):.4f} to {reader.get_end_time(handle):.4f} min")
        print("Filters of the first scans:")
        for scan in range(first, min(first + FIRST_SCANS, last + 1)):
            print(f"  {scan:6d}  {reader.get_scan_filter_string(handle, scan)}")
        if first <= last:
            masses, intensities = reader.get_spectrum(handle, first, MAX_PEAKS)
            # A profile scan is mostly baseline: list only points that carry signal.
            top = sorted(((i, m) for i, m in zip(intensities, masses) if i > 0), reverse=True)[:TOP_PEAKS]
            print(f"Top peaks of scan {first} ({len(masses)} points):")
            for intensity, mass in top:
                print(f"  m/z {mass:12.4f}  intensity {intensity:14.1f}")
    finally:
        reader.close_raw_file(handle)
    return 0


def main(argv) -> int:
    print(f"native_pexton_py_backend: {len(reader.__all__)} functions")
    if len(argv) < 2:
        return 0
    try:
        return describe(argv[1])
    except RuntimeError as error:
        # A library without the reader functions yet: say so instead of failing.
        if str(error).startswith("get function "):
            print(f"The reader functions are not built into VelmorNativeReader.so yet ({error}).")
            return 0
        raise


if __name__ == "__main__":
    sys.exit(main(sys.argv))
