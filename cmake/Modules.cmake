# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order, and keeps looking
# further down (src/game/ui/framework is a module inside a plain folder; a layer of a
# subsystem may be a sub-folder with a CMakeLists.txt of its own inside the subsystem's).
function(hs_add_module_dirs dir)
  file(GLOB children RELATIVE "${CMAKE_SOURCE_DIR}/${dir}" "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(sub ${children})
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}/${sub}")
      continue()
    endif()
    if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/${sub}/CMakeLists.txt")
      # HS_ONLY (a list like "src/engine/core;tests/core") limits a developer build to some
      # modules while others are mid-change.
      if(NOT HS_ONLY OR "${dir}/${sub}" IN_LIST HS_ONLY)
        # tests/testing is added ahead of the rest (benchmarks use it too).
        if(NOT TARGET hs_testing OR NOT "${dir}/${sub}" STREQUAL "tests/testing")
          add_subdirectory("${CMAKE_SOURCE_DIR}/${dir}/${sub}" "${CMAKE_BINARY_DIR}/${dir}/${sub}")
        endif()
      endif()
    endif()
    hs_add_module_dirs("${dir}/${sub}")
  endforeach()
endfunction()

# hs_add_library(NAME SOURCES... [LIBS ...] [PRIVATE_LIBS ...]
#                [MODULE <function> HEADER <header> ORDER <n>])
# A static library with src/ on the include path.
#
# MODULE declares that the library plugs into the world: <function> (qualified, declared in
# <header>) registers its component types, services, systems and loaders. Every program
# (the game, each test and benchmark executable) gets a generated list of the modules it
# links, sorted by ORDER, and adds them with eng::AddModules (engine/core/Modules.h). The
# function takes (eng::World&) or (eng::World&, const eng::ModuleOptions&).
function(hs_add_library name)
  if(TARGET ${name})
    message(FATAL_ERROR "hs_add_library: ${name} is defined twice (the second time in ${CMAKE_CURRENT_SOURCE_DIR}); "
                        "a library whose sources sit in several folders uses hs_add_library_part")
  endif()
  hs_add_library_part(${name} ${ARGN})
endfunction()

# hs_add_library_part(NAME ...) — the same arguments as hs_add_library, for a library that
# is one layer across several subsystem folders (hs_game_world takes the pool and rooms from
# match/ and the object and character base from characters/): each folder adds its own
# files, the first one to be added creates the library.
function(hs_add_library_part name)
  cmake_parse_arguments(A "" "HEADER;ORDER" "SOURCES;LIBS;PRIVATE_LIBS;MODULE" ${ARGN})
  if(TARGET ${name})
    target_sources(${name} PRIVATE ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  else()
    add_library(${name} STATIC ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  endif()
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  # The layering check reads every file of a library (cmake/CheckLayers.cmake).
  foreach(s ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
    get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY HS_LIB_FILES_${name} "${abs}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY HS_LIBRARIES ${name})
  if(A_MODULE)
    if(NOT A_HEADER OR "${A_ORDER}" STREQUAL "")
      message(FATAL_ERROR "${name}: MODULE ${A_MODULE} needs HEADER <header declaring it> and ORDER <n>")
    endif()
    if(NOT A_ORDER MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${name}: ORDER must be a whole number, found '${A_ORDER}'")
    endif()
    # Zero-padded so that sorting the strings sorts by order, then library, then function.
    string(LENGTH "${A_ORDER}" len)
    set(padded "${A_ORDER}")
    while(len LESS 6)
      string(PREPEND padded "0")
      math(EXPR len "${len} + 1")
    endwhile()
    set_property(GLOBAL APPEND PROPERTY HS_MODULE_ENTRIES "${padded}|${name}|${A_MODULE}|${A_HEADER}")
  endif()
endfunction()

# hs_use_modules(TARGET [ALL]) — TARGET gets the generated module list (eng::LinkedModules):
# the modules it links, directly or not, in start-up order. With ALL it also links every
# module of this build (the game itself). Test executables made with hs_add_test get it.
function(hs_use_modules target)
  cmake_parse_arguments(A "ALL" "" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY HS_MODULE_USERS ${target})
  # Links are made here, in the target's own folder: a link made later from the root folder
  # would be recorded as a cross-folder link, which dependency graphs draw as a self-loop.
  # The generated list needs hs_core (eng::AddModulesFrom).
  target_link_libraries(${target} PRIVATE hs_core)
  if(A_ALL)
    set_property(TARGET ${target} PROPERTY HS_LINK_ALL_MODULES ON)
    # Every module declared so far: the engine, the SDK stand-ins and the game come before
    # the folders that ask for all of them (src/app).
    get_property(entries GLOBAL PROPERTY HS_MODULE_ENTRIES)
    foreach(e ${entries})
      string(REPLACE "|" ";" f "${e}")
      list(GET f 1 lib)
      target_link_libraries(${target} PRIVATE ${lib})
    endforeach()
    set_property(TARGET ${target} PROPERTY HS_MODULES_LINKED "${entries}")
  endif()
endfunction()

# hs_add_test(NAME SOURCES... LIBS ...) — one GoogleTest executable registered with ctest.
# Tests run with the source content folder and a scratch folder in the environment.
function(hs_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} hs_testing GTest::gtest GTest::gmock GTest::gtest_main)
  hs_use_modules(${name})
  # Tests are listed when ctest runs (PRE_TEST), not as a step of the build: the build
  # stays a pure build, and the dependency graph has no self-edge from a post-build step.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # The harness also has both folders compiled in; the environment is for tests that
    # read them directly. (A second ENVIRONMENT entry would be split off by the list.)
    PROPERTIES ENVIRONMENT "HS_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content"
               ENVIRONMENT_MODIFICATION "HS_GENERATED_CONTENT_DIR=set:${HS_GENERATED_CONTENT_DIR}"
               LABELS "${A_LABELS}")
endfunction()

# --- after every folder is added (hs_finish_modules, called at the end of the root file) ---

# The hs_ libraries TARGET links directly (generator expressions like $<LINK_ONLY:x> opened).
function(_hs_direct_links target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(result "")
  if(libs)
    foreach(l ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l MATCHES "^hs_" AND TARGET ${l})
        list(APPEND result ${l})
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Every hs_ library TARGET links, directly or through others.
function(_hs_link_closure target out)
  set(seen "")
  _hs_direct_links(${target} todo)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    _hs_direct_links(${t} more)
    list(APPEND todo ${more})
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# Fails the configure when the hs_ libraries link each other in a cycle, naming it.
function(_hs_check_no_cycles)
  get_property(libs GLOBAL PROPERTY HS_LIBRARIES)
  list(REMOVE_DUPLICATES libs)
  foreach(l ${libs})
    set(_hs_state_${l} "")
  endforeach()
  # Depth-first search with an explicit stack of "target;index" frames.
  foreach(root ${libs})
    if(_hs_state_${root})
      continue()
    endif()
    set(path ${root})
    set(_hs_state_${root} "open")
    _hs_direct_links(${root} _hs_edges_${root})
    set(_hs_next_${root} 0)
    while(path)
      list(GET path -1 cur)
      list(LENGTH _hs_edges_${cur} n)
      if(_hs_next_${cur} LESS n)
        list(GET _hs_edges_${cur} ${_hs_next_${cur}} nxt)
        math(EXPR _hs_next_${cur} "${_hs_next_${cur}} + 1")
        if("${_hs_state_${nxt}}" STREQUAL "open")
          list(FIND path ${nxt} at)
          list(SUBLIST path ${at} -1 loop)
          list(APPEND loop ${nxt})
          string(REPLACE ";" " -> " loop "${loop}")
          message(FATAL_ERROR "library cycle: ${loop}. Each layer may link only the layers below it "
                              "(docs/ARCHITECTURE.md, \"Layers\").")
        elseif(NOT _hs_state_${nxt})
          set(_hs_state_${nxt} "open")
          _hs_direct_links(${nxt} _hs_edges_${nxt})
          set(_hs_next_${nxt} 0)
          list(APPEND path ${nxt})
        endif()
      else()
        set(_hs_state_${cur} "done")
        list(POP_BACK path)
      endif()
    endwhile()
  endforeach()
endfunction()

# Whether DIR is host code (the engine and the SDK stand-ins).
function(_hs_is_host dir out)
  if(dir MATCHES "^${CMAKE_SOURCE_DIR}/src/(engine|sdk)(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Writes the generated module list of TARGET and adds it to its sources.
function(_hs_generate_module_list target entries)
  get_target_property(all ${target} HS_LINK_ALL_MODULES)
  if(all)
    get_target_property(linked ${target} HS_MODULES_LINKED)
    foreach(e ${entries})
      if(NOT e IN_LIST linked)
        string(REPLACE "|" ";" f "${e}")
        list(GET f 1 lib)
        message(FATAL_ERROR "${target} takes every module, but ${lib} is declared after it: declare modules in "
                            "src/engine, src/sdk or src/game, which come before src/app")
      endif()
    endforeach()
  endif()
  _hs_link_closure(${target} closure)
  set(includes "")
  set(rows "")
  set(names "")
  foreach(e ${entries})
    string(REPLACE "|" ";" f "${e}")
    list(GET f 1 lib)
    list(GET f 2 fn)
    list(GET f 3 header)
    if(NOT lib IN_LIST closure)
      continue()
    endif()
    _hs_link_closure(${lib} needs)
    set(needs_text "")
    foreach(n ${needs})
      string(APPEND needs_text "\"${n}\", ")
    endforeach()
    string(MAKE_C_IDENTIFIER "${fn}" id)
    string(APPEND includes "#include \"${header}\"\n")
    string(APPEND rows "template <class W, class O>\nvoid Add_${id}(W& world, const O& options) {\n"
                       "  if constexpr (requires { ${fn}(world, options); })\n    ${fn}(world, options);\n"
                       "  else\n    ${fn}(world);\n}\n"
                       "const char* const kNeeds_${id}[] = {${needs_text}nullptr};\n")
    string(APPEND names "    {\"${lib}\", \"${fn}\", kNeeds_${id}, [](eng::World& w, const eng::ModuleOptions& o) { Add_${id}(w, o); }},\n")
    if(all)
      # The game's own code asks which modules this build has (HS_HAVE_GAME_MATCH, ...).
      string(TOUPPER "${lib}" M)
      string(REGEX REPLACE "^HS_" "" M "${M}")
      target_compile_definitions(${target} PRIVATE HS_HAVE_${M}=1)
    endif()
  endforeach()
  set(file "${CMAKE_BINARY_DIR}/generated/modules/${target}_Modules.cpp")
  # (Built with APPEND only: the C++ text has semicolons, which a CMake list would eat.)
  set(text "// Generated by cmake/Modules.cmake: the modules ${target} links, in start-up order.\n")
  string(APPEND text "// Edit a module's MODULE line in its CMakeLists.txt, not this file.\n")
  string(APPEND text "#include <span>\n\n#include \"engine/core/Modules.h\"\n${includes}\nnamespace {\n${rows}")
  string(APPEND text "const eng::ModuleEntry kModules[] = {\n${names}    {nullptr, nullptr, nullptr, nullptr}};\n}  // namespace\n\n")
  string(APPEND text "std::span<const eng::ModuleEntry> eng::LinkedModules() {\n")
  string(APPEND text "  return {kModules, sizeof(kModules) / sizeof(kModules[0]) - 1};\n}\n")
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE "${file}")
endfunction()

# Checks the layering, writes what the include check needs, and generates the module lists.
function(hs_finish_modules)
  _hs_check_no_cycles()

  get_property(libs GLOBAL PROPERTY HS_LIBRARIES)
  list(REMOVE_DUPLICATES libs)
  set(layers "# Generated by cmake/Modules.cmake for cmake/CheckLayers.cmake.\n")
  string(APPEND layers "set(HS_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(HS_LIBRARIES \"${libs}\")\n")
  foreach(l ${libs})
    get_target_property(dir ${l} SOURCE_DIR)
    _hs_is_host("${dir}" host)
    _hs_link_closure(${l} closure)
    if(host)
      foreach(c ${closure})
        get_target_property(cdir ${c} SOURCE_DIR)
        _hs_is_host("${cdir}" chost)
        if(NOT chost)
          message(FATAL_ERROR "${l} (host code in ${dir}) links ${c} from ${cdir}: the host never depends on the game")
        endif()
      endforeach()
    endif()
    get_property(files GLOBAL PROPERTY HS_LIB_FILES_${l})
    string(APPEND layers "set(HS_FILES_${l} \"${files}\")\nset(HS_CLOSURE_${l} \"${closure}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/hs_layers.cmake" CONTENT "${layers}" @ONLY)

  get_property(entries GLOBAL PROPERTY HS_MODULE_ENTRIES)
  list(SORT entries)
  get_property(users GLOBAL PROPERTY HS_MODULE_USERS)
  list(REMOVE_DUPLICATES users)
  foreach(t ${users})
    _hs_generate_module_list(${t} "${entries}")
  endforeach()
endfunction()
