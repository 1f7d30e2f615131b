#pragma once
// The C interface of VelmorNativeReader.

#define VELMOR_C_EXPORT extern "C" __attribute__((visibility("default")))

#define VELMOR_C_FUNCTION(ret, name, params) VELMOR_C_EXPORT ret name params;
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
