#pragma once
// The C interface of VelmorNativeReader: every C function of the table.

#define VELMOR_C_EXPORT extern "C" __attribute__((visibility("default")))

#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) \
  VELMOR_C_EXPORT ret name(VELMOR_PP_DECL(params));
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) \
  VELMOR_C_EXPORT ret name(VELMOR_PP_DECL(params));
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
