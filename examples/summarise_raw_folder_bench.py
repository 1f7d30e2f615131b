"""Files per second of the folder summary on Dask's distributed scheduler with 1, 2, 4 and 8
worker processes (as far as the machine has cores), against one process summarising the same
files in a loop; the goal is a speed-up of at least 0.7 x the workers.

    python3 examples/summarise_raw_folder_bench.py [--files 64] [--scans 20000] [--rounds 3] [--writer PATH]

The files (by default 8 for each of the most workers, about 68 MB each) are written by
make_example_raw (--writer, else $VELMOR_EXAMPLE_WRITER, else build/make_example_raw) into a
scratch folder that is removed afterwards, and read once before anything is timed, so that the
loop and the workers read the same bytes from the page cache. Each cluster is started, given its
shares of the cores and warmed up (every worker has loaded the module and the library) before it
is timed. Its rounds alternate with rounds of the loop, so that a machine whose load changes
meanwhile weighs on both alike; each line compares the best of either and says the load."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import summarise_raw_folder as example  # noqa: E402

WORKERS = (1, 2, 4, 8)


def took(run) -> float:
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def write_files(writer: str, folder: str, files: int, scans: int) -> list:
    def write(i):
        subprocess.run([writer, os.path.join(folder, f"run{i:03d}.raw"), str(scans)], check=True, capture_output=True)

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        list(pool.map(write, range(files)))
    os.sync()  # no write-back of the new files while anything is timed
    return example.raw_files(folder)


def main(argv) -> int:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    cores = len(os.sched_getaffinity(0))
    counts = [n for n in WORKERS if n <= cores]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", type=int, default=8 * counts[-1])
    parser.add_argument("--scans", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--writer", default=os.environ.get("VELMOR_EXAMPLE_WRITER",
                                                           os.path.join(root, "build", "make_example_raw")))
    args = parser.parse_args(argv[1:])

    folder = tempfile.mkdtemp()
    try:
        paths = write_files(args.writer, folder, args.files, args.scans)
        loop = lambda: [example.summarise(p) for p in paths]  # noqa: E731
        loop()  # the page cache holds every file, and this process has loaded the library
        print(f"{len(paths)} files of {args.scans} scans, {cores} cores, best of {args.rounds} rounds each")
        for workers in counts:
            with example.local_cluster(workers) as client:
                cluster = lambda: example.summarise_all(paths, client)  # noqa: E731
                cluster()  # every worker loads the module and the library
                loops, clusters = [], []
                for _ in range(args.rounds):
                    loops.append(took(loop))
                    clusters.append(took(cluster))
            speedup = min(loops) / min(clusters)
            print(f"{workers} worker(s): {len(paths) / min(clusters):7.2f} files/s against the loop's "
                  f"{len(paths) / min(loops):6.2f}: {speedup:5.2f} x the loop, {speedup / workers:4.2f} per worker "
                  f"(goal 0.70); load {os.getloadavg()[0]:.1f}", flush=True)
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
