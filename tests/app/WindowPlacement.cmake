# The window through three runs of the real game under Xvfb (1024 x 768 screen):
#   1. opens at 640 x 480, F11 makes it fullscreen; the placement is saved on quitting;
#   2. opens fullscreen by itself; F11 leaves fullscreen and gets 640 x 480 back;
#   3. opens at 640 x 480 again, and a broken window.json only costs the remembered size.
#   cmake -DHIDESEEK=<exe> -DWORK=<fresh folder> -P WindowPlacement.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(data "${WORK}/data")

function(png_size file out)
  file(READ "${file}" hex OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${hex}" 0 8 w)
  string(SUBSTRING "${hex}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

function(run name script)
  file(WRITE "${WORK}/${name}.script" "${script}")
  execute_process(
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24" "${HIDESEEK}" --mute ${ARGN} --script "${WORK}/${name}.script"
            --data-dir "${data}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}:\n${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_shot name want)
  png_size("${WORK}/${name}.png" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${name}: the frame is ${got}, expected ${want}")
  endif()
endfunction()

run(first "wait 1\nscreenshot ${WORK}/first-windowed.png\nkey F11\nwait 1\nscreenshot ${WORK}/first-full.png\n"
    --width 640 --height 480)
expect_shot(first-windowed 640x480)
expect_shot(first-full 1024x768)
file(READ "${data}/window.json" saved)
if(NOT saved MATCHES "\"width\": 640, \"height\": 480, \"x\": -?[0-9]+, \"y\": -?[0-9]+, \"fullscreen\": true")
  message(FATAL_ERROR "after the first run window.json reads: ${saved}")
endif()

run(second "wait 1\nscreenshot ${WORK}/second-full.png\nkey F11\nwait 1\nscreenshot ${WORK}/second-windowed.png\n")
expect_shot(second-full 1024x768)
expect_shot(second-windowed 640x480)

run(third "wait 1\nscreenshot ${WORK}/third.png\n")
expect_shot(third 640x480)

file(WRITE "${data}/window.json" "{\"width\": \"wide\"}")
run(broken "wait 1\nscreenshot ${WORK}/broken.png\n")
expect_shot(broken 1280x720)
if(NOT err MATCHES "window.json: /width: expected")
  message(FATAL_ERROR "a broken window.json was not named:\n${err}")
endif()
