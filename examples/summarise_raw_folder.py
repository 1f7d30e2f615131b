"""Summarises every raw file of a folder on Dask's distributed scheduler, one file per task: its
scan count, time range, total ion current trace and the base peak of each MS1 scan. Each worker
opens its own handles through the reader module, so the same script runs on one machine (a
LocalCluster of worker processes, the default) or on a cluster (--scheduler ADDRESS, whose
workers must be able to import native_pexton_py_backend and read the folder's paths).

    python3 examples/summarise_raw_folder.py FOLDER [--workers N] [--scheduler ADDRESS] [--json OUT]

It prints one line per file and, with --json, writes every summary (traces included) to OUT:
the traces as lists and one object per MS1 base peak. In memory a summary holds its traces as
columns of numbers (array.array), one per field. Dask comes from Debian's python3-dask and python3-distributed."""
import argparse
import contextlib
import glob
import json
import os
import sys
from array import array

TIC = 1  # the trace type of the total ion current
MAX_POINTS = 10_000_000
BASE_PEAK_MASS, BASE_PEAK_INTENSITY = 4, 5  # in get_scan_stats' array


def raw_files(folder: str) -> list:
    return sorted(p for p in glob.glob(os.path.join(folder, "*")) if p.lower().endswith(".raw") and os.path.isfile(p))


def summarise(path: str) -> dict:
    """One file's summary; runs on a worker, which opens the file itself. The TIC trace is
    {"times", "intensities"} and the MS1 base peaks {"scan", "time", "mass", "intensity"}, each
    an array of one value per point or scan."""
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
        # Columns of machine numbers rather than lists of Python objects: a file of 20,000 scans
        # then goes back as a few flat buffers, where the client, one process for all the
        # workers, would otherwise rebuild some 65,000 objects one by one.
        summary["tic"] = {"times": array("d", times), "intensities": array("d", intensities)}
        peaks = {"scan": array("q"), "time": array("d"), "mass": array("d"), "intensity": array("d")}
        for scan in range(first, last + 1):
            if reader.get_ms_order(handle, scan) != 1:
                continue
            stats = reader.get_scan_stats(handle, scan)
            peaks["scan"].append(scan)
            peaks["time"].append(reader.get_scan_rt(handle, scan))
            peaks["mass"].append(stats[BASE_PEAK_MASS])
            peaks["intensity"].append(stats[BASE_PEAK_INTENSITY])
        summary["ms1_base_peaks"] = peaks
        return summary
    finally:
        if handle >= 0:
            reader.close_raw_file(handle)


def summarise_all(paths: list, client) -> list:
    """The summaries of `paths`, in their order, one task per file on `client`. Each summary is
    fetched as soon as its task ends, so that moving results to the client overlaps the work
    still running instead of following all of it."""
    from dask.distributed import as_completed

    futures = client.map(summarise, paths, pure=False)
    place = {future.key: i for i, future in enumerate(futures)}
    summaries = [None] * len(futures)
    for future, summary in as_completed(futures, with_results=True):
        summaries[place[future.key]] = summary
    return summaries


def keep_to_cores(cores: list) -> None:
    """Keeps every thread of this process to `cores`, and so the threads they start later. All of
    them, not only the one that will call the library: the library's thread pool is as wide as
    the cores that any thread of its process may run on when the pool starts."""
    for thread in os.listdir("/proc/self/task"):
        try:
            os.sched_setaffinity(int(thread), cores)
        except ProcessLookupError:  # a thread that ended meanwhile
            pass


def share_cores(client) -> None:
    """Gives each worker of `client`, a local cluster that has not run a task yet (a pool's
    width is fixed when it starts), a share of the cores this process may use of its own, so
    that the library's pools in the workers add up to the cores, not to the cores times the
    workers, whose waiting threads would spin on the cores that the other workers need."""
    cores = sorted(os.sched_getaffinity(0))
    workers = sorted(client.scheduler_info()["workers"])
    for i, address in enumerate(workers):
        share = cores[i * len(cores) // len(workers):(i + 1) * len(cores) // len(workers)]
        client.run(keep_to_cores, share or [cores[i % len(cores)]], workers=[address])


@contextlib.contextmanager
def local_cluster(workers: int):
    """A client of a new LocalCluster of `workers` worker processes of one thread each (the
    library runs threads of its own inside a call), every one started and given its share of
    the cores; the cluster closes when the block ends."""
    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        client.wait_for_workers(workers)
        share_cores(client)
        yield client


def run(paths: list, scheduler, workers) -> list:
    """The summaries of `paths` from the scheduler at `scheduler` (whose workers are left as
    they are), or from a new local cluster of `workers` worker processes."""
    from dask.distributed import Client

    with Client(scheduler) if scheduler else local_cluster(workers) as client:
        return summarise_all(paths, client)


def line(summary: dict) -> str:
    name = os.path.basename(summary["file"])
    if summary["error"]:
        return f"{name}: {summary['error']}"
    tic = summary["tic"]["intensities"]
    peaks = summary["ms1_base_peaks"]
    text = (f"{name}: {summary['scans']} scans, {summary['start_time']:.4f} to {summary['end_time']:.4f} min, "
            f"TIC {len(tic)} points (largest {max(tic, default=0.0):.1f}), {len(peaks['scan'])} MS1 scans")
    if peaks["scan"]:
        strongest = max(range(len(peaks["scan"])), key=peaks["intensity"].__getitem__)
        text += f", strongest base peak m/z {peaks['mass'][strongest]:.4f} in scan {peaks['scan'][strongest]}"
    return text


def as_json(summary: dict) -> dict:
    """`summary` in plain JSON values: the traces as lists, and one object per MS1 base peak."""
    if summary["error"]:
        return summary
    peaks = summary["ms1_base_peaks"]
    return {**summary,
            "tic": {name: values.tolist() for name, values in summary["tic"].items()},
            "ms1_base_peaks": [dict(zip(peaks, values)) for values in zip(*(peaks[k].tolist() for k in peaks))]}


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
            json.dump([as_json(s) for s in summaries], out)
    return 1 if any(s["error"] for s in summaries) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
