# The layers of the library and what each may use. This is the one statement of the graph: the
# layer libraries link by it, and the include check of the tests reads it from the build tree.
#
# A layer's headers are reachable only through a folder of the build tree that holds a link to
# that layer alone, and those folders travel only along the link graph; an #include that runs
# upward therefore fails to compile, and the check names it even where a path happens to exist.
set(VELMOR_LAYERS base platform data container methods scans devices processing legacy writer capi)
set(VELMOR_USES_base "")
set(VELMOR_USES_platform base)
set(VELMOR_USES_data base platform)
set(VELMOR_USES_container base platform data)
set(VELMOR_USES_methods base platform data container)
set(VELMOR_USES_scans base platform data container)
set(VELMOR_USES_devices base platform data container scans methods)
set(VELMOR_USES_processing base platform data container scans devices)
set(VELMOR_USES_legacy base platform data container scans devices methods)
set(VELMOR_USES_writer base platform data container scans methods)
set(VELMOR_USES_capi base platform data container scans devices processing methods legacy writer)
# The one registration call, which fills the slots of the layers beneath with what the layers
# above offer. It is open to the tests of every layer (its header declares nothing else).
set(VELMOR_REGISTRATION_HEADER capi/RegisterLibrary.h)

# velmor_add_layer(): the library of the calling folder's layer, from every .cpp below it.
function(velmor_add_layer)
  get_filename_component(_layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The exported C functions are the shared library's own sources.
  list(FILTER _sources EXCLUDE REGEX "/NativeApiExports\\.cpp$")
  set(_stage ${PROJECT_BINARY_DIR}/layer-include/${_layer})
  file(MAKE_DIRECTORY ${_stage})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${_stage}/${_layer} SYMBOLIC)
  set(_target velmor_${_layer})
  if(_sources)
    add_library(${_target} STATIC ${_sources})
    target_include_directories(${_target} PUBLIC ${_stage})
    set(_scope PUBLIC)
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${_stage})
    set(_scope INTERFACE)
  endif()
  foreach(_below IN LISTS VELMOR_USES_${_layer})
    target_link_libraries(${_target} ${_scope} velmor_${_below})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMOR_LAYER_TARGETS ${_target})
endfunction()

# The graph as the include check reads it: one line per layer, the layer and what it may use.
function(velmor_write_layer_graph out)
  set(_text "")
  foreach(_layer IN LISTS VELMOR_LAYERS)
    string(REPLACE ";" " " _uses "${VELMOR_USES_${_layer}}")
    string(APPEND _text "${_layer}: ${_uses}\n")
  endforeach()
  string(APPEND _text "python: capi/*.def\n")
  string(APPEND _text "tests: ${VELMOR_REGISTRATION_HEADER}\n")
  file(WRITE ${out} "${_text}")
endfunction()
