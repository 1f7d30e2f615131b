"""Reads a raw file through the reader module: its description, instrument, scan count and time
range, the filter text of the first scans and the top peaks of one spectrum; then draws the
total ion current chromatogram and that spectrum into a PNG beside the file (FILE.png).

    python3 examples/read_example.py FILE.raw

Without a path it only reports what the module offers. The plot needs matplotlib (Debian's
python3-matplotlib); without it the summary is printed and the plot is left out."""
import os
import sys

import native_pexton_py_backend as reader

FIRST_SCANS = 5
TOP_PEAKS = 10
MAX_PEAKS = 1_000_000
MAX_POINTS = 10_000_000
TIC = 1  # the trace type of the total ion current


def plot_path(path: str) -> str:
    return os.path.splitext(path)[0] + ".png"


def draw(path: str, tic, scan: int, spectrum) -> str:
    """The TIC over the run and one spectrum, one above the other; returns where it wrote them."""
    import matplotlib
    matplotlib.use("Agg")  # files only: no display needed
    import matplotlib.pyplot as plt

    times, intensities = tic
    masses, values = spectrum
    figure, (top, bottom) = plt.subplots(2, 1, figsize=(9, 7))
    top.plot(times, intensities, linewidth=1.0)
    top.set_title(f"Total ion current: {os.path.basename(path)}")
    top.set_xlabel("Retention time (min)")
    top.set_ylabel("Intensity")
    bottom.vlines(masses, 0, values, linewidth=0.8)
    bottom.set_title(f"Spectrum of scan {scan}")
    bottom.set_xlabel("m/z")
    bottom.set_ylabel("Intensity")
    figure.tight_layout()
    out = plot_path(path)
    figure.savefig(out, format="png", dpi=100)
    plt.close(figure)
    return out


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
            tic = reader.get_chromatogram(handle, TIC, "", [], [], -1, -1, MAX_POINTS)
            print(f"TIC:         {len(tic[0])} points, largest {max(tic[1], default=0.0):.1f}")
            try:
                print(f"Plot:        {draw(path, tic, first, (masses, intensities))} (TIC and scan {first})")
            except ImportError as error:
                print(f"Plot:        not drawn, matplotlib is missing ({error})")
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
