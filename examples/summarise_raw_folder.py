"""Summarises every raw file of a folder on Dask's distributed scheduler, one file per task: its
scan count, time range, total ion current trace and the base peak of each MS1 scan. Each worker
opens its own handles through the reader module, so the same script runs on one machine (a
LocalCluster of worker processes, the default) or on a cluster (--scheduler ADDRESS, whose
workers must be able to import native_pexton_py_backend and read the folder's paths).

    python3 examples/summarise_raw_folder.py FOLDER [--workers N] [--scheduler ADDRESS] [--json OUT]

It prints one line per file and, with --json, writes every summary (traces included) to OUT.
Dask comes from Debian's python3-dask and python3-distributed."""
import argparse
import glob
import json
import os
import sys

TIC = 1  # the trace type of the total ion current
MAX_POINTS = 10_000_000
BASE_PEAK_MASS, BASE_PEAK_INTENSITY = 4, 5  # in get_scan_stats' array


def raw_files(folder: str) -> list:
    return sorted(p for p in glob.glob(os.path.join(folder, "*")) if p.lower().endswith(".raw") and os.path.isfile(p))


def summarise(path: str) -> dict:
    """One file's summary; runs on a worker, which opens the file itself."""
    import native_pexton_py_backend as reader

    summary = {"file": path, "error": None}
    handle = reader.open_raw_file(path)
    try:
        if handle < 0 or not reader.is_open(handle) or reader.is_error(handle):
            summary["error"] = "could not be opened"
            return summary
        first, last = reader.get_first_scan(handle), reader.get_last_scan(handle)
        summary.update(scans=reader.get_num_scans(handle), first_scan=first, last_scan=last,
                       start_time=reader.get_start_time(handle), end_time=reader.get_end_time(handle))
        times, intensities = reader.get_chromatogram(handle, TIC, "", [], [], -1, -1, MAX_POINTS)
        summary["tic"] = {"times": list(times), "intensities": list(intensities)}
        peaks = []
        for scan in range(first, last + 1):
            if reader.get_ms_order(handle, scan) != 1:
                continue
            stats = reader.get_scan_stats(handle, scan)
            peaks.append({"scan": scan, "time": reader.get_scan_rt(handle, scan),
                          "mass": stats[BASE_PEAK_MASS], "intensity": stats[BASE_PEAK_INTENSITY]})
        summary["ms1_base_peaks"] = peaks
        return summary
    finally:
        if handle >= 0:
            reader.close_raw_file(handle)


def summarise_all(paths: list, client) -> list:
    """The summaries of `paths`, in their order, one task per file on `client`."""
    return client.gather(client.map(summarise, paths, pure=False))


def run(paths: list, scheduler, workers) -> list:
    """The summaries of `paths` from the scheduler at `scheduler`, or from a new LocalCluster of
    `workers` worker processes (one thread each: the library runs threads of its own inside a
    call), closed again afterwards."""
    from dask.distributed import Client, LocalCluster

    if scheduler:
        with Client(scheduler) as client:
            return summarise_all(paths, client)
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            return summarise_all(paths, client)


def line(summary: dict) -> str:
    name = os.path.basename(summary["file"])
    if summary["error"]:
        return f"{name}: {summary['error']}"
    tic = summary["tic"]["intensities"]
    peaks = summary["ms1_base_peaks"]
    strongest = max(peaks, key=lambda p: p["intensity"], default=None)
    text = (f"{name}: {summary['scans']} scans, {summary['start_time']:.4f} to {summary['end_time']:.4f} min, "
            f"TIC {len(tic)} points (largest {max(tic, default=0.0):.1f}), {len(peaks)} MS1 scans")
    if strongest:
        text += f", strongest base peak m/z {strongest['mass']:.4f} in scan {strongest['scan']}"
    return text


def main(argv) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--workers", type=int, default=min(4, os.cpu_count() or 1),
                        help="worker processes of the local cluster (default: up to 4)")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler instead of a local cluster")
    parser.add_argument("--json", help="write every summary to this file")
    args = parser.parse_args(argv[1:])
    paths = raw_files(args.folder)
    if not paths:
        print(f"{args.folder}: no raw files", file=sys.stderr)
        return 1
    summaries = run(paths, args.scheduler, args.workers)
    for summary in summaries:
        print(line(summary))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(summaries, out)
    return 1 if any(s["error"] for s in summaries) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
