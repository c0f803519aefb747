# The include root of each library: a folder in the build tree holding links to its own source
# folder and to the folders cmake/layers.txt lets it include, so that an include across a
# forbidden edge fails to compile. Consumers get the root too; every folder a library reaches is
# one its consumers may reach as well.
set(brevanta_layers ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brevanta_layers})
file(STRINGS ${brevanta_layers} brevanta_layer_lines REGEX "^[a-z]+:")
foreach(line ${brevanta_layer_lines})
  string(REGEX MATCH "^([a-z]+):(.*)$" matched "${line}")
  separate_arguments(reach UNIX_COMMAND "${CMAKE_MATCH_2}")
  set_property(GLOBAL PROPERTY brevanta_reach_${CMAKE_MATCH_1} "${reach}")
endforeach()

# brevanta_include_root(TARGET FOLDER): TARGET compiles against the include root of FOLDER.
function(brevanta_include_root target folder)
  get_property(known GLOBAL PROPERTY brevanta_reach_${folder} SET)
  if(NOT known)
    message(FATAL_ERROR "${folder} has no line in ${brevanta_layers}")
  endif()
  get_property(reach GLOBAL PROPERTY brevanta_reach_${folder})
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(reached ${folder} ${reach})
    if(reached STREQUAL "simulator")
      set(source ${PROJECT_SOURCE_DIR}/simulator)
    else()
      set(source ${PROJECT_SOURCE_DIR}/src/${reached})
    endif()
    file(CREATE_LINK ${source} ${root}/${reached} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# brevanta_add_library(FOLDER file...): the static library bv_FOLDER of src/FOLDER on its include root.
function(brevanta_add_library folder)
  add_library(bv_${folder} STATIC ${ARGN})
  brevanta_include_root(bv_${folder} ${folder})
  brevanta_precompile(bv_${folder})
endfunction()
