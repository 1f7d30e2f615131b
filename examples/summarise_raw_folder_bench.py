"""Files per second of the folder summary on Dask's distributed scheduler with 1, 2, 4 and 8
worker processes (as far as the machine has cores), against one process summarising the same
files in a loop. Each cluster is started and warmed up (every worker has loaded the module)
before it is timed; the goal is a speed-up of at least 0.7 x the workers.

    python3 examples/summarise_raw_folder_bench.py [--files 32] [--scans 4000] [--rounds 3] [--writer PATH]

The files are written by make_example_raw (--writer, else $VELMOR_EXAMPLE_WRITER, else
build/make_example_raw) into a scratch folder that is removed afterwards."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import summarise_raw_folder as example  # noqa: E402


def best_of(rounds: int, run) -> float:
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


def main(argv) -> int:
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--files", type=int, default=32)
    parser.add_argument("--scans", type=int, default=4000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--writer", default=os.environ.get("VELMOR_EXAMPLE_WRITER",
                                                           os.path.join(root, "build", "make_example_raw")))
    args = parser.parse_args(argv[1:])
    from dask.distributed import Client, LocalCluster

    folder = tempfile.mkdtemp()
    try:
        for i in range(args.files):
            subprocess.run([args.writer, os.path.join(folder, f"run{i:03d}.raw"), str(args.scans)], check=True,
                           capture_output=True)
        paths = example.raw_files(folder)
        cores = os.cpu_count() or 1
        print(f"{len(paths)} files of {args.scans} scans, {cores} cores, best of {args.rounds} rounds")
        loop = best_of(args.rounds, lambda: [example.summarise(p) for p in paths])
        print(f"one process, a loop:  {len(paths) / loop:8.2f} files/s")
        for workers in (1, 2, 4, 8):
            if workers > cores:
                break
            with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                              dashboard_address=None) as cluster, Client(cluster) as client:
                example.summarise_all(paths, client)  # every worker loads the module
                took = best_of(args.rounds, lambda: example.summarise_all(paths, client))
            speedup = loop / took
            print(f"{workers} worker(s):          {len(paths) / took:8.2f} files/s, {speedup:5.2f} x the loop, "
                  f"{speedup / workers:4.2f} per worker (goal 0.70)")
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
