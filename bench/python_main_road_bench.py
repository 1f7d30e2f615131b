"""Times the Python calls of the main road, each beside its yardstick in the same run, on files
written for the run: get_spectrum at a capacity of 1,000,000 and at each spectrum's own size
against building the same floats with array('d').tolist(), and get_num_scans against len() of a
list. Medians of interleaved rounds.

    python3 bench/python_main_road_bench.py BUILD_DIR   (a release tree with the module built)

BUILD_DIR holds make_example_raw, make_small_scans_raw, python/ and VelmorNativeReader.so.
"""
import array
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = 7
SCANS = 10_000
BIG_CAPACITY = 1_000_000


def load(build):
    sys.path.insert(0, os.path.join(build, "python"))
    os.environ.setdefault("VELMOR_NATIVE_LIB", os.path.join(build, "VelmorNativeReader.so"))
    import native_pexton_py_backend
    return native_pexton_py_backend


def spectra(reader, handle, scans, capacity_of):
    start = time.perf_counter()
    for scan in scans:
        reader.get_spectrum(handle, scan, capacity_of(scan))
    return time.perf_counter() - start


def floats(sizes):
    values = {n: array.array("d", range(n)) for n in set(sizes)}
    start = time.perf_counter()
    for n in sizes:
        values[n].tolist()
        values[n].tolist()
    return time.perf_counter() - start


def run_file(reader, name, path):
    handle = reader.open_raw_file(path)
    if handle < 0:
        raise SystemExit(f"{path}: could not be opened")
    try:
        scans = list(range(reader.get_first_scan(handle), reader.get_last_scan(handle) + 1))
        sizes = {s: len(reader.get_spectrum(handle, s, BIG_CAPACITY)[0]) for s in scans}
        rows = {"capacity 1,000,000": [], "capacity = size": [], "array.tolist()": []}
        for _ in range(ROUNDS):
            rows["capacity 1,000,000"].append(spectra(reader, handle, scans, lambda s: BIG_CAPACITY))
            rows["capacity = size"].append(spectra(reader, handle, scans, lambda s: max(sizes[s], 1)))
            rows["array.tolist()"].append(floats([sizes[s] for s in scans]))
        bound = statistics.median(rows["array.tolist()"])
        points = sum(sizes.values()) / len(scans)
        print(f"{name}: {len(scans)} scans, {points:,.0f} points per scan")
        for label, times in rows.items():
            t = statistics.median(times)
            print(f"  get_spectrum {label:20s} {t / len(scans) * 1e6:8.2f} us/scan  {t / bound:6.2f}x"
                  if label != "array.tolist()" else
                  f"  {label:33s} {t / len(scans) * 1e6:8.2f} us/scan  1.00x")
        counts, lengths = [], []
        items = list(range(100))
        for _ in range(ROUNDS):
            start = time.perf_counter()
            for _ in range(100_000):
                reader.get_num_scans(handle)
            counts.append(time.perf_counter() - start)
            start = time.perf_counter()
            for _ in range(100_000):
                len(items)
            lengths.append(time.perf_counter() - start)
        c, n = statistics.median(counts), statistics.median(lengths)
        print(f"  get_num_scans {c / 100_000 * 1e9:8.1f} ns, len() {n / 100_000 * 1e9:8.1f} ns: {c / n:5.2f}x")
    finally:
        reader.close_raw_file(handle)


def main(argv) -> int:
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = os.path.abspath(argv[1])
    reader = load(build)
    with tempfile.TemporaryDirectory() as folder:
        large = os.path.join(folder, "large-profile.raw")
        small = os.path.join(folder, "small-ft.raw")
        subprocess.run([os.path.join(build, "make_example_raw"), large, str(SCANS)], check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run([os.path.join(build, "make_small_scans_raw"), small, str(SCANS)], check=True)
        run_file(reader, "large-profile", large)
        run_file(reader, "small-ft", small)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
