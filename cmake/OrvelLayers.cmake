# Layers: each folder is one library that may include only its own headers and those of the
# layers it links. The project root is never on an include path; instead every layer gets an
# include root of its own, build/layers/<name>/<name> -> source/<name>, which it passes on to
# the layers above it. A header of a higher layer is then simply not found.
function(orvel_layer_include_root target layer)
  set(root "${PROJECT_BINARY_DIR}/layers/${layer}")
  if(NOT EXISTS "${root}/${layer}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${layer}" "${root}/${layer}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# Fails the configure when a Qt-free layer links Qt, directly or through a layer below it.
function(orvel_check_qt_free target)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS links)
    if(lib MATCHES "^Qt[0-9]*::")
      message(FATAL_ERROR "${target} is a Qt-free layer but links ${lib}")
    endif()
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        orvel_check_qt_free(${lib})
      endif()
    endif()
  endforeach()
endfunction()

# The layers, lowest first. A layer links only layers before it in this list.
set(ORVEL_LAYERS astro text evening mount targets season events scheduling catalogue drawing platform ui)

# Fails the configure when `target`, the library of `layer`, links a layer at or above its own.
function(orvel_check_layer_order target layer)
  list(FIND ORVEL_LAYERS ${layer} own)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS links)
    list(FIND ORVEL_LAYERS "${lib}" other)
    if(other GREATER_EQUAL own)
      message(FATAL_ERROR "layer ${layer} may not link ${lib}, a layer at or above it")
    endif()
  endforeach()
endfunction()
