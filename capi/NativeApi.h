#pragma once
// The C interface of VelmorNativeReader: every function of the table that the library defines.
// The functions still to be written are in the table with built 0 and are not declared here.

#define VELMOR_C_EXPORT extern "C" __attribute__((visibility("default")))

#define VELMOR_C_DECLARE_0(ret, name, params)
#define VELMOR_C_DECLARE_1(ret, name, params) VELMOR_C_EXPORT ret name(VELMOR_PP_DECL(params));
#define VELMOR_C_FUNCTION(built, family, size, ret, name, params, pyparams) \
  VELMOR_C_DECLARE_##built(ret, name, params)
#define VELMOR_C_FUNCTION_AS(built, family, size, ret, name, pyname, params, pyparams) \
  VELMOR_C_DECLARE_##built(ret, name, params)
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
#undef VELMOR_C_DECLARE_0
#undef VELMOR_C_DECLARE_1
