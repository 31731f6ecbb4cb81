# A player's own blueprint through the real executable: a good one is played headless to
# the end of its match and measured by --simulate, broken ones are refused by both with every
# problem named and nothing played.
#   cmake -DHIDESEEK=<exe> -DWORK=<fresh folder> -DHOUSE=<content/Maps/House.json> -P Blueprint.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A copy of a catalogue blueprint under a name of the player's own.
file(READ "${HOUSE}" house)
string(REPLACE "\"name\": \"House\"" "\"name\": \"MyHouse\"" mine "${house}")
if(mine STREQUAL house)
  message(FATAL_ERROR "the House blueprint has no \"name\": \"House\" line to rename")
endif()
file(WRITE "${WORK}/MyHouse.json" "${mine}")
# As the seeker: the bots find every hider and the win is logged at once (a loss is logged
# only when the player gives up on the Lose popup, which nobody taps here).
execute_process(
  COMMAND "${HIDESEEK}" --headless --blueprint "${WORK}/MyHouse.json" --role seeker --seconds 400 --seed 7
          --data-dir "${WORK}/data"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the good blueprint exited with ${rc}:\n${err}")
endif()
if(NOT EXISTS "${WORK}/data/blueprints/Scenes/UserMapMyHouse.json")
  message(FATAL_ERROR "no scene was written for the good blueprint:\n${err}")
endif()
file(READ "${WORK}/data/hideseek.log" log)
foreach(want "plays as map 0: build index [0-9]+ is Scenes/UserMapMyHouse instead of Scenes/MapHouse"
             "level_[a-z_]+ state=start" "level_[a-z_]+ state=(win|lose)")
  if(NOT log MATCHES "${want}")
    message(FATAL_ERROR "the good blueprint's run has no line matching '${want}':\n${log}")
  endif()
endforeach()

# Measured by --simulate like a catalogue map: one seeker match, its row named after the
# blueprint and the map it stands in for.
execute_process(
  COMMAND "${HIDESEEK}" --simulate 1 --blueprint "${WORK}/MyHouse.json" --role seeker --seed 7 --jobs 1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--simulate with the good blueprint exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "MyHouse \\(as Cozy House\\)" OR NOT out MATCHES "1 matches in")
  message(FATAL_ERROR "--simulate with the good blueprint printed no row for it:\n${out}\n${err}")
endif()

# Broken ones: exit 2, each problem as "file: /path: what", and no scene.
string(REPLACE "\"startRoom\"" "\"startRoomX\"" noStart "${mine}")
string(REPLACE "\"name\": \"MyHouse\"" "\"name\": \"../Evil\"" badName "${mine}")
file(WRITE "${WORK}/NoStart.json" "${noStart}")
file(WRITE "${WORK}/BadName.json" "${badName}")
file(WRITE "${WORK}/NotJson.json" "{ this is not json")
foreach(case "NoStart.json;/startRoom: missing" "BadName.json;/name: use letters and digits only"
             "NotJson.json;NotJson.json: " "Missing.json;Missing.json: cannot be read")
  list(GET case 0 name)
  list(GET case 1 expect)
  file(REMOVE_RECURSE "${WORK}/bad-data")
  execute_process(
    COMMAND "${HIDESEEK}" --headless --blueprint "${WORK}/${name}" --data-dir "${WORK}/bad-data"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${name}: exit ${rc}, expected 2:\n${err}")
  endif()
  string(FIND "${err}" "${WORK}/${name}: " at)
  string(FIND "${err}" "${expect}" hit)
  if(at LESS 0 OR hit LESS 0 OR NOT err MATCHES "nothing was played")
    message(FATAL_ERROR "${name}: expected a line '${WORK}/${name}: ...${expect}...':\n${err}")
  endif()
  file(GLOB written "${WORK}/bad-data/blueprints/Scenes/*")
  if(written)
    message(FATAL_ERROR "${name}: a scene was written for a broken blueprint: ${written}")
  endif()
  # --simulate refuses it the same way, before any match is started.
  execute_process(
    COMMAND "${HIDESEEK}" --simulate 1 --blueprint "${WORK}/${name}" --jobs 1
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${WORK}/${name}: " at)
  string(FIND "${err}" "${expect}" hit)
  if(NOT rc EQUAL 2 OR at LESS 0 OR hit LESS 0 OR NOT err MATCHES "nothing was played" OR out MATCHES "matches in")
    message(FATAL_ERROR "--simulate with ${name}: exit ${rc}, expected 2 with '${WORK}/${name}: ...${expect}...':\n${out}\n${err}")
  endif()
endforeach()
