// The Python face of VelmorNativeReader: importing the module registers its functions and
// loads nothing; the reader library is found and loaded by the first call that needs it.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {

PyModuleDef g_moduleDef = {
    PyModuleDef_HEAD_INIT,
    "native_pexton_py_backend",
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

PyObject* g_module = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_native_pexton_py_backend() {
  if (g_module != nullptr) {
    Py_INCREF(g_module);
    return g_module;
  }
  PyObject* module = PyModule_Create(&g_moduleDef);
  if (module == nullptr) {
    return nullptr;
  }
#ifdef Py_GIL_DISABLED
  PyUnstable_Module_SetGIL(module, Py_MOD_GIL_NOT_USED);
#endif
  PyObject* all = PyList_New(0);
  if (all == nullptr || PyModule_AddObject(module, "__all__", all) < 0) {
    Py_XDECREF(all);
    Py_DECREF(module);
    return nullptr;
  }
  Py_INCREF(module);
  g_module = module;
  return module;
}
