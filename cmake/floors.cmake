# One static library per floor (a platform folder, a folder of a game). Each links only the floors below
# it, and a floor check links the whole library with nothing else, so a
# call from a lower floor up to a higher one is a link error.
#
#   zorv_floor(NAME FOLDER [DEPENDS lib...] [EXCLUDE subfolder-or-file...] [INTO list])
#
# Sources are found by folder glob (subfolders included, but those listed
# under EXCLUDE, which have libraries of their own or belong to a program),
# so a new file needs no CMake edit. The library's name is added to the list
# INTO names (ZORV_FLOORS, the platform's, by default).
function(zorv_floor name folder)
  cmake_parse_arguments(F "" "INTO" "DEPENDS;EXCLUDE" ${ARGN})
  if(NOT F_INTO)
    set(F_INTO ZORV_FLOORS)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(sub ${F_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${sub}(/|$)")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${F_DEPENDS})
  set(${F_INTO} ${${F_INTO}} ${name} PARENT_SCOPE)

  # Every object of the library, linked against its declared floors only.
  add_executable(${name}_floor_check ${CMAKE_SOURCE_DIR}/cmake/floor_check.cpp)
  add_dependencies(${name}_floor_check ${name})
  target_link_libraries(${name}_floor_check PRIVATE
    -Wl,--whole-archive $<TARGET_FILE:${name}> -Wl,--no-whole-archive ${F_DEPENDS})
  set_target_properties(${name}_floor_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor_check)
endfunction()
