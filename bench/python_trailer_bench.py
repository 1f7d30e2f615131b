"""Reads one trailer-extra value (the charge) of every scan through get_trailer_extra_values and
reports values per second, next to a hand decode of the same stored bytes with struct.

    python3 bench/python_trailer_bench.py FILE.raw LOGS.txt   (a file of at least 10,000 scans)

A release tree writes both with BUILD/make_example_raw FILE.raw 10000 VALUES.txt LOGS.txt; the
"trailer-records" line of LOGS.txt gives the position of the first trailer-extra record (a
32-bit charge and a 64-bit injection time per scan).
"""
import struct
import sys
import time

import native_pexton_py_backend as reader

RECORD_SIZE = 12


def main(argv) -> int:
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    position = None
    with open(argv[2]) as logs:
        for line in logs:
            if line.startswith("trailer-records "):
                position = int(line.split()[1])
    if position is None:
        print(f"{argv[2]}: no trailer-records line", file=sys.stderr)
        return 1
    handle = reader.open_raw_file(argv[1])
    if handle < 0 or not reader.is_open(handle):
        print(f"{argv[1]}: could not be opened", file=sys.stderr)
        return 1
    try:
        first, last = reader.get_first_scan(handle), reader.get_last_scan(handle)
        scans = last - first + 1
        start = time.perf_counter()
        through_module = [int(reader.get_trailer_extra_values(handle, scan)[0]) for scan in range(first, last + 1)]
        elapsed = time.perf_counter() - start
    finally:
        reader.close_raw_file(handle)
    with open(argv[1], "rb") as raw:
        data = raw.read()
    start = time.perf_counter()
    unpack = struct.Struct("<i").unpack_from
    by_hand = [unpack(data, position + RECORD_SIZE * k)[0] for k in range(scans)]
    baseline = time.perf_counter() - start
    if by_hand != through_module:
        print("the module and the hand decode disagree", file=sys.stderr)
        return 1
    print(f"scans: {scans}")
    print(f"get_trailer_extra_values: {scans / elapsed:,.0f} values/s ({elapsed:.4f} s)")
    print(f"struct.unpack_from:       {scans / baseline:,.0f} values/s ({baseline:.4f} s)")
    print(f"ratio: {elapsed / baseline:.1f}")
    if scans < 10_000:
        print("note: fewer than 10,000 scans; the figures are not comparable", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
