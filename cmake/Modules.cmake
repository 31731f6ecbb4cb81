# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order; folders without one
# are searched further down (src/game/ui/framework is a module inside a plain folder).
function(hs_add_module_dirs dir)
  file(GLOB children RELATIVE "${CMAKE_SOURCE_DIR}/${dir}" "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(sub ${children})
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}/${sub}")
      continue()
    endif()
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${dir}/${sub}/CMakeLists.txt")
      hs_add_module_dirs("${dir}/${sub}")
      continue()
    endif()
    # HS_ONLY (a list like "src/engine/core;tests/core") limits a developer build to some
    # modules while others are mid-change.
    if(HS_ONLY AND NOT "${dir}/${sub}" IN_LIST HS_ONLY)
      continue()
    endif()
    add_subdirectory("${CMAKE_SOURCE_DIR}/${dir}/${sub}" "${CMAKE_BINARY_DIR}/${dir}/${sub}")
  endforeach()
endfunction()

# hs_add_library(NAME SOURCES... [LIBS ...]) — a static module library with src/ on the
# include path.
function(hs_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
endfunction()

# hs_add_test(NAME SOURCES... LIBS ...) — one GoogleTest executable registered with ctest.
# Tests run with the source content folder and a scratch folder in the environment.
function(hs_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} hs_testing GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # The harness also has both folders compiled in; the environment is for tests that
    # read them directly. (A second ENVIRONMENT entry would be split off by the list.)
    PROPERTIES ENVIRONMENT "HS_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content"
               ENVIRONMENT_MODIFICATION "HS_GENERATED_CONTENT_DIR=set:${HS_GENERATED_CONTENT_DIR}"
               LABELS "${A_LABELS}")
endfunction()
