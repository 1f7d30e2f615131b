# Every .cpp below the calling folder belongs to the static core.
function(velmor_add_folder_sources)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _sources EXCLUDE REGEX "/NativeApiExports\\.cpp$")
  if(_sources)
    target_sources(velmor_core PRIVATE ${_sources})
  endif()
endfunction()
