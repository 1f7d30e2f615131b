// The shared library's own translation unit: the exported functions themselves live in the
// static core and are pulled in whole; this file makes sure their declarations carry the
// export visibility.
#include "capi/NativeApi.h"
