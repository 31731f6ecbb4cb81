# Runs hs_item_icon_bake under a virtual display. A failed render keeps whatever icons are
# there (the game shows stand-ins for missing ones) and warns instead of failing the build.
#   cmake -DBAKE=<hs_item_icon_bake> -DXVFB=<xvfb-run> -DOUT=<generated content> -DSTAMP=<file> -P RenderItemIcons.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${XVFB} -a -s "-screen 0 320x240x24" ${BAKE} ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(WARNING "item icons: the render failed (${rc}); missing icons show stand-ins\n${err}")
endif()
file(WRITE "${STAMP}" "rendered ${rc}\n")
