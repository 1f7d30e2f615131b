/* A plain C client of VelmorNativeReader: declares the functions as a C caller would and
   checks the answers that need no readable file. */
#include <stdio.h>
#include <string.h>

int open_raw_file(const char* path);
void close_raw_file(int handle);
int is_open(int handle);
int is_error(int handle);
int get_num_scans(int handle);
double get_sample_dilution_factor(int handle);
int get_autosampler_tray_name(int handle, char* buffer, int buffer_size);
int get_spectrum(int handle, int scan_number, double* masses, double* intensities, int max_length);

static int failures = 0;
#define CHECK(cond)                                           \
  do {                                                        \
    if (!(cond)) {                                            \
      fprintf(stderr, "c_client: failed: %s\n", #cond);       \
      ++failures;                                             \
    }                                                         \
  } while (0)

int main(void) {
  char buffer[8] = "#######";
  double masses[4], intensities[4];
  int handle;
  CHECK(open_raw_file(NULL) == -1);
  CHECK(open_raw_file("") == -1);
  handle = open_raw_file("/nonexistent/velmor/missing");
  CHECK(handle > 0);
  CHECK(is_open(handle) == 0);
  CHECK(is_error(handle) == 1);
  CHECK(get_num_scans(handle) == -1);
  CHECK(get_spectrum(handle, 1, masses, intensities, 4) == -1);
  close_raw_file(handle);
  close_raw_file(handle);
  CHECK(get_num_scans(handle) == -1);
  CHECK(get_sample_dilution_factor(handle) == 1.0);
  CHECK(get_autosampler_tray_name(handle, buffer, 8) == 0);
  CHECK(strcmp(buffer, "#######") == 0);
  return failures == 0 ? 0 : 1;
}
