"""The folder summary on Dask's distributed scheduler, on a few written example files: every
file's summary equals what the module says of it in this process, whether the script starts
its own cluster or is given a scheduler's address, and a file that cannot be read is named. The
workers of the script's own cluster each keep every thread to a share of the cores of their
own, so that the library's thread pools in them do not add up to more than the cores."""
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import native_pexton_py_backend as reader

SCANS = (40, 81, 120)  # the example's cycles are one MS1 survey and three MS2 scans


class SummariseRawFolderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.paths = []
        for i, scans in enumerate(SCANS):
            path = os.path.join(cls.dir, f"run{i}.raw")
            subprocess.run([os.environ["VELMOR_EXAMPLE_WRITER"], path, str(scans)], check=True, capture_output=True)
            cls.paths.append(path)
        with open(os.path.join(cls.dir, "notes.txt"), "w") as other:
            other.write("not a raw file, and not named like one\n")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def run_script(self, *options):
        out = os.path.join(self.dir, "summary.json")
        run = subprocess.run([sys.executable, os.environ["VELMOR_SUMMARISE_FOLDER"], self.dir, "--json", out, *options],
                             capture_output=True, text=True, timeout=600)
        with open(out) as summaries:
            return run, json.load(summaries)

    def expected(self, path):
        handle = reader.open_raw_file(path)
        try:
            first, last = reader.get_first_scan(handle), reader.get_last_scan(handle)
            tic = reader.get_chromatogram(handle, 1, "", [], [], -1, -1, 1_000_000)
            peaks = [(s, reader.get_scan_rt(handle, s), reader.get_scan_stats(handle, s)[4],
                      reader.get_scan_stats(handle, s)[5])
                     for s in range(first, last + 1) if reader.get_ms_order(handle, s) == 1]
            return (reader.get_num_scans(handle), reader.get_start_time(handle), reader.get_end_time(handle),
                    list(tic[0]), list(tic[1]), peaks)
        finally:
            reader.close_raw_file(handle)

    def check(self, run, summaries):
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual([s["file"] for s in summaries], self.paths)
        for path, scans, summary in zip(self.paths, SCANS, summaries):
            with self.subTest(path=path):
                self.assertIsNone(summary["error"])
                self.assertEqual(summary["scans"], scans)
                self.assertEqual(len(summary["tic"]["times"]), scans)
                self.assertEqual(len(summary["ms1_base_peaks"]), (scans + 3) // 4)
                got = (summary["scans"], summary["start_time"], summary["end_time"], summary["tic"]["times"],
                       summary["tic"]["intensities"],
                       [(p["scan"], p["time"], p["mass"], p["intensity"]) for p in summary["ms1_base_peaks"]])
                self.assertEqual(got, self.expected(path))
                self.assertIn(f"{os.path.basename(path)}: {scans} scans", run.stdout)

    def test_a_local_cluster_of_worker_processes(self):
        self.check(*self.run_script("--workers", "2"))

    def test_a_running_scheduler_by_its_address(self):
        from dask.distributed import LocalCluster

        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
            self.check(*self.run_script("--scheduler", cluster.scheduler_address))

    def test_a_file_that_cannot_be_read_is_named(self):
        bad = os.path.join(self.dir, "zz-damaged.raw")
        with open(bad, "wb") as damaged:
            damaged.write(b"\0" * 64)
        try:
            run, summaries = self.run_script("--workers", "1")
        finally:
            os.remove(bad)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(summaries[-1]["file"], bad)
        self.assertEqual(summaries[-1]["error"], "could not be opened")
        self.assertIn("zz-damaged.raw: could not be opened", run.stdout)

    def test_each_local_worker_keeps_to_a_share_of_the_cores_of_its_own(self):
        found = importlib.util.spec_from_file_location("summarise_raw_folder", os.environ["VELMOR_SUMMARISE_FOLDER"])
        example = importlib.util.module_from_spec(found)
        found.loader.exec_module(example)
        cores = os.sched_getaffinity(0)

        def shares():  # on a worker: the cores of each of its threads
            found = []
            for thread in os.listdir("/proc/self/task"):
                try:
                    found.append(os.sched_getaffinity(int(thread)))
                except ProcessLookupError:  # a thread that ended meanwhile
                    pass
            return found

        for workers in (1, 2, 3):
            with self.subTest(workers=workers), example.local_cluster(workers) as client:
                summaries = example.summarise_all(self.paths, client)  # the library's threads start
                self.assertEqual([s["scans"] for s in summaries], list(SCANS))
                per_worker = list(client.run(shares).values())
                self.assertEqual(len(per_worker), workers)
                for threads in per_worker:
                    self.assertEqual(len(set(map(frozenset, threads))), 1, threads)  # one share for all threads
                kept = [threads[0] for threads in per_worker]
                self.assertTrue(all(share and share <= cores for share in kept), kept)
                if workers <= len(cores):
                    self.assertEqual(set().union(*kept), cores)
                    self.assertEqual(sum(map(len, kept)), len(cores), kept)  # no core in two shares


if __name__ == "__main__":
    unittest.main()
