# Renders the Home screen's map pictures from each playable map's overview camera under a
# virtual display, over the drawn stand-ins (tools/uiart). A map that cannot be rendered
# keeps its drawn picture, with a warning.
#   cmake -DSHOT=<hs_map_overview_shot> -DXVFB=<xvfb-run> -DOUT=<Textures/UI/Maps> -DSTAMP=<file> -P RenderMapPictures.cmake
set(names CozyHouse OldSchool DustyWarehouse SunnyFarm SpookyManor)
set(row 0)
foreach(name ${names})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${XVFB} -a -s "-screen 0 480x240x24" ${SHOT} ${row} "${OUT}/${name}.shot.png" 480 240
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 120)
  if(rc EQUAL 0 AND EXISTS "${OUT}/${name}.shot.png")
    file(RENAME "${OUT}/${name}.shot.png" "${OUT}/${name}.png")
  else()
    message(WARNING "map picture ${name}: the overview render failed (${rc}); keeping the drawn one")
  endif()
  math(EXPR row "${row} + 1")
endforeach()
file(WRITE "${STAMP}" "rendered\n")
