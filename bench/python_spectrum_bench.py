"""Reads every spectrum of a raw file through get_spectrum and reports peaks per second, next to
building the same number of Python floats from an array (array.tolist()) as a yardstick.

    python3 bench/python_spectrum_bench.py FILE.raw   (a file of at least 10,000 scans)

A release tree writes such a file with BUILD/make_example_raw FILE.raw 12000.
"""
import array
import sys
import time

import native_pexton_py_backend as reader

MAX_PEAKS = 1_000_000


def main(argv) -> int:
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    handle = reader.open_raw_file(argv[1])
    if handle < 0 or not reader.is_open(handle):
        print(f"{argv[1]}: could not be opened", file=sys.stderr)
        return 1
    try:
        first, last = reader.get_first_scan(handle), reader.get_last_scan(handle)
        scans = last - first + 1
        peaks = 0
        start = time.perf_counter()
        for scan in range(first, last + 1):
            masses, intensities = reader.get_spectrum(handle, scan, MAX_PEAKS)
            peaks += len(masses)
        elapsed = time.perf_counter() - start
    finally:
        reader.close_raw_file(handle)
    # get_spectrum builds two floats per peak (mass and intensity).
    per_scan = max(2 * peaks // max(scans, 1), 1)
    values = array.array("d", range(per_scan))
    start = time.perf_counter()
    for _ in range(scans):
        values.tolist()
    baseline = time.perf_counter() - start
    print(f"scans: {scans}, peaks read: {peaks}")
    print(f"get_spectrum:    {peaks / elapsed:,.0f} peaks/s ({elapsed:.3f} s)")
    print(f"array.tolist():  {scans * per_scan / 2 / baseline:,.0f} peaks/s, as pairs of floats ({baseline:.3f} s)")
    if scans < 10_000:
        print("note: fewer than 10,000 scans; the figures are not comparable", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
