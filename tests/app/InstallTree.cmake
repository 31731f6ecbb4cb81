# Installs the build into a fresh prefix and runs the installed game from there, with the
# build's and the source tree's content out of its reach, through a headless match.
#   cmake -DBUILD=<build dir> -DPREFIX=<fresh prefix> -DVERSION=<x.y.z> -P InstallTree.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(expected
  bin/hideseek
  share/applications/io.tolvik.HideSeek.desktop
  share/metainfo/io.tolvik.HideSeek.metainfo.xml
  share/tolvik-hideseek/content/Data/MapDatabase.json
  share/tolvik-hideseek/content/Scenes/BuildList.json
  share/tolvik-hideseek/generated/Scenes/MapHouse.json
  share/tolvik-hideseek/generated/UI/Icons/Play.png)
foreach(n 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${n}x${n}/apps/io.tolvik.HideSeek.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()

# The desktop entry and the metainfo pass the desktop's own checkers where they are installed.
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND "${DESKTOP_VALIDATE}" "${PREFIX}/share/applications/io.tolvik.HideSeek.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out MATCHES "error")
    message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --explain "${PREFIX}/share/metainfo/io.tolvik.HideSeek.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
  endif()
endif()

set(game "${PREFIX}/bin/hideseek")
execute_process(COMMAND "${game}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Tolvik Hide & Seek ${VERSION}\n")
  message(FATAL_ERROR "--version printed '${out}' (exit ${rc}), expected 'Tolvik Hide & Seek ${VERSION}'")
endif()

# The installed game, moved nowhere near a build: no content variables, its own folders only.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=HS_CONTENT_DIR --unset=HS_GENERATED_CONTENT_DIR
          "${game}" --headless --map 0 --role hider --seconds 40 --seed 5 --data-dir "${PREFIX}/data"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${rc}:\n${out}\n${err}")
endif()
# Content the install left out shows as a resource the game cannot find.
if(err MATCHES "error: [^\n]*(not found|unreadable|missing|cannot open|no such)")
  message(FATAL_ERROR "the installed game misses content:\n${err}")
endif()
file(READ "${PREFIX}/data/hideseek.log" log)
string(FIND "${log}" "content from ${PREFIX}/share/tolvik-hideseek/generated, ${PREFIX}/share/tolvik-hideseek/content" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed game did not take its content from ${PREFIX}/share/tolvik-hideseek:\n${log}")
endif()
if(NOT log MATCHES "level_[a-z_]+ state=start")
  message(FATAL_ERROR "the installed game did not load the first map:\n${log}")
endif()
