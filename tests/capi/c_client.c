/* A plain C client of VelmorNativeReader: declares the functions as a C caller would, checks the
   answers that need no readable file and, given a generated file and the values its builder
   wrote (make_example_raw FILE SCANS VALUES), reads that file back and compares. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Written out by hand, so each prototype must agree with the library's function: C linkage carries
   no parameter types, and a mismatch would link without complaint. */
int open_raw_file(const char* path);
void close_raw_file(int handle);
int is_open(int handle);
int is_error(int handle);
int get_num_scans(int handle);
int get_first_scan(int handle);
int get_last_scan(int handle);
double get_start_time(int handle);
double get_end_time(int handle);
double get_scan_rt(int handle, int scan_number);
int get_instrument_count(int handle);
double get_sample_dilution_factor(int handle);
int get_autosampler_tray_name(int handle, char* buffer, int buffer_size);
int get_file_description(int handle, char* buffer, int buffer_size);
int get_spectrum(int handle, int scan_number, double* masses, double* intensities, int max_length);
int get_centroid_stream_full(int handle, int scan_number, double* masses, double* intensities, double* baselines,
                             double* noises, int* charges, double* noise_res, int max_length);
int get_scan_stats(int handle, int scan_number, double* data);
int get_scan_filter_string(int handle, int scan_number, char* buffer, int buffer_size);

/* Shared by all the checks; main turns it into the exit status. */
static int failures = 0;
/* Counts a failure and carries on, so one run reports every failed check it reaches. The do/while
   wrapper makes it a single statement that can follow an unbraced `if`. */
#define CHECK(cond)                                     \
  do {                                                  \
    if (!(cond)) {                                      \
      fprintf(stderr, "c_client: failed: %s\n", #cond); \
      ++failures;                                       \
    }                                                   \
  } while (0)

/* Absolute tolerance, the same for large and small values. A NaN on either side makes the
   comparisons false, so it never counts as near. */
static int near(double a, double b) { return a - b < 1e-9 && b - a < 1e-9; }

#define MAX_PEAKS 4096

static void check_unreadable(void) {
  /* Seven marks and the terminator fill all 8 bytes, so text written by a refused call would show
     in the comparison below. */
  char buffer[8] = "#######";
  double masses[4], intensities[4];
  int handle;
  CHECK(open_raw_file(NULL) == -1);
  CHECK(open_raw_file("") == -1);
  /* A missing file still yields a handle, which then reports its error. The two refused calls
     above must not have used up a number. */
  handle = open_raw_file("/nonexistent/velmor/missing");
  /* The first handle of a process is 1. */
  CHECK(handle == 1);
  CHECK(is_open(handle) == 0);
  CHECK(is_error(handle) == 1);
  CHECK(get_num_scans(handle) == -1);
  /* The reader answers an empty scan, which has no points at all. */
  CHECK(get_spectrum(handle, 1, masses, intensities, 4) < 0);
  close_raw_file(handle);
  /* The second close of the same handle must do no harm; the calls after it expect fixed answers
     for a closed handle. */
  close_raw_file(handle);
  CHECK(get_num_scans(handle) == -1);
  CHECK(get_sample_dilution_factor(handle) == 1.0);
  CHECK(get_autosampler_tray_name(handle, buffer, 8) == 0);
  CHECK(strcmp(buffer, "#######") == 0);
}

struct scan {
  int number, centroid, order, charge, peaks;
  double time, low, high, tic, base_mass, base_intensity;
  double masses[64], intensities[64];
};

/* Returns 1 for a complete record. The end of the values, a malformed record and a peak count
   outside 0 to 64 all give 0, so the caller must compare the number of records read. */
static int read_scan(FILE* values, struct scan* s) {
  int i;
  if (fscanf(values, "%d %lf %d %d %lf %lf %lf %lf %lf %d %d", &s->number, &s->time, &s->centroid, &s->order, &s->low,
             &s->high, &s->tic, &s->base_mass, &s->base_intensity, &s->charge, &s->peaks) != 11) {
    return 0;
  }
  /* Must come before the loop, which would otherwise write past the 64-element arrays. */
  if (s->peaks < 0 || s->peaks > 64) return 0;
  for (i = 0; i < s->peaks; ++i) {
    if (fscanf(values, "%lf %lf", &s->masses[i], &s->intensities[i]) != 2) return 0;
  }
  return 1;
}

static void check_scan(int handle, const struct scan* s) {
  /* Static storage keeps five arrays of 32 KiB each off the stack. Values of an earlier scan
     remain in them, so only the first n elements may be read. */
  static double masses[MAX_PEAKS], intensities[MAX_PEAKS], baselines[MAX_PEAKS], noises[MAX_PEAKS], res[MAX_PEAKS];
  static int charges[MAX_PEAKS];
  double stats[20];
  char filter[256];
  int n, i, found;

  CHECK(near(get_scan_rt(handle, s->number), s->time));

  n = get_scan_stats(handle, s->number, stats);
  CHECK(n == 20);
  /* Keeps the comparisons from reading elements of `stats` that were not filled. */
  if (n == 20) {
    CHECK(near(stats[0], s->time));
    CHECK(near(stats[1], s->low) && near(stats[2], s->high));
    CHECK(near(stats[3], s->tic));
    CHECK(near(stats[4], s->base_mass) && near(stats[5], s->base_intensity));
    CHECK(stats[7] == (s->centroid ? 1.0 : 0.0));
  }

  n = get_spectrum(handle, s->number, masses, intensities, MAX_PEAKS);
  CHECK(n > 0);
  if (n > 0) {
    /* Profile scans read the written points among zeros of the grid. */
    found = 0;
    for (i = 0; i < n; ++i) {
      if (intensities[i] == 0.0) continue;
      CHECK(found < s->peaks);
      /* Stops before reading beyond the expected points; surplus points count as one failure, not
         one each. */
      if (found >= s->peaks) break;
      CHECK(near(masses[i], s->masses[found]) && intensities[i] == s->intensities[found]);
      ++found;
    }
    /* Catches points that are missing from the end of the spectrum. */
    CHECK(found == s->peaks);
  }

  /* Centroids come without grid zeros, so the count must match exactly. */
  if (s->centroid) {
    n = get_centroid_stream_full(handle, s->number, masses, intensities, baselines, noises, charges, res, MAX_PEAKS);
    CHECK(n == s->peaks);
    for (i = 0; i < n && i < s->peaks; ++i) {
      CHECK(near(masses[i], s->masses[i]) && intensities[i] == s->intensities[i]);
      CHECK(charges[i] == s->charge);
    }
  }

  memset(filter, 0, sizeof filter);
  n = get_scan_filter_string(handle, s->number, filter, (int)sizeof filter);
  CHECK(n > 0);
  if (n > 0) {
    /* Compares 22 characters, the full length of the profile prefix including its bracket. */
    CHECK(strncmp(filter, s->centroid ? "FTMS + c NSI d Full ms2 " : "ITMS + p NSI Full ms [", 22) == 0);
  }
}

static void check_file(const char* path, int scans, const char* values_path) {
  FILE* values = fopen(values_path, "r");
  char text[128];
  struct scan s;
  int handle, read = 0;
  CHECK(values != NULL);
  /* Returns before a raw file handle is opened, so nothing is left to close. */
  if (values == NULL) return;
  handle = open_raw_file(path);
  CHECK(handle > 0);
  CHECK(is_open(handle) == 1);
  CHECK(is_error(handle) == 0);
  CHECK(get_instrument_count(handle) == 2);
  CHECK(get_num_scans(handle) == scans);
  CHECK(get_first_scan(handle) == 1);
  CHECK(get_last_scan(handle) == scans);
  CHECK(get_file_description(handle, text, (int)sizeof text) > 0);
  CHECK(strncmp(text, "Generated example", 17) == 0);
  while (read_scan(values, &s)) {
    if (read == 0) CHECK(near(get_start_time(handle), s.time));
    check_scan(handle, &s);
    ++read;
  }
  /* Shows up a values file that ended early or held a bad record. */
  CHECK(read == scans);
  /* When the values end cleanly, the last fscanf stores nothing, so `s` still holds the final
     scan. */
  CHECK(near(get_end_time(handle), s.time));
  fclose(values);
  close_raw_file(handle);
  CHECK(is_open(handle) == 0);
}

int main(int argc, char** argv) {
  /* Must run first, because it expects the first handle of the process. */
  check_unreadable();
  /* Without exactly three arguments only the checks that need no file are run. */
  if (argc == 4) check_file(argv[1], atoi(argv[2]), argv[3]);
  return failures != 0 ? 1 : 0;
}
