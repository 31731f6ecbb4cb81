# Runs the game headless through one match with the analytics stand-in on and checks that the events
# file is readable JSON lines with the match's events in it.
#   cmake -DHIDESEEK=<exe> -DDATA=<fresh data dir> -DREMOTE=<values file> -P MatchAnalytics.cmake
file(REMOVE_RECURSE "${DATA}")
# As the seeker, on a seed where the bots find every hider within the hunt (they do not in
# every match): the win is logged at once (a loss is logged only when the player gives up on
# the Lose popup, which nobody taps here).
execute_process(
  COMMAND "${HIDESEEK}" --headless --quiet --map 0 --role seeker --seconds 150 --seed 7 --data-dir "${DATA}"
          --remote-config "${REMOTE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hideseek exited with ${rc}:\n${out}\n${err}")
endif()
# The main scene may still lack parts of a match (those are other tests' business); what
# concerns us is that analytics and the remote configuration logged no error.
if(err MATCHES "error: (analytics|remote config|RemoteConfigManager|LogEventManager|FirebaseInitFalse)")
  message(FATAL_ERROR "the run logged analytics errors:\n${err}")
endif()
set(events "${DATA}/analytics/analytics.jsonl")
if(NOT EXISTS "${events}")
  message(FATAL_ERROR "no events file at ${events}:\n${err}")
endif()
file(STRINGS "${events}" lines)
set(states "")
foreach(line IN LISTS lines)
  string(JSON event ERROR_VARIABLE bad GET "${line}" event)
  if(bad)
    message(FATAL_ERROR "not a JSON event line in ${events}: ${line}\n${bad}")
  endif()
  string(JSON time ERROR_VARIABLE bad GET "${line}" time)
  if(bad)
    message(FATAL_ERROR "an event line without its time: ${line}")
  endif()
  if(event STREQUAL "level_cozy_house")
    string(JSON state GET "${line}" params state)
    list(APPEND states "${state}")
  endif()
endforeach()
message(STATUS "match events: ${states}")
list(LENGTH states n)
if(n EQUAL 0)
  message(FATAL_ERROR "no level_cozy_house event in ${events}")
endif()
list(GET states -1 last)
if(NOT last MATCHES "^(win|lose)$")
  message(FATAL_ERROR "the match's last event is not its end: [${states}]")
endif()
# The first-open event under the main scene's identifier, once.
file(STRINGS "${DATA}/analytics/attribution.jsonl" attribution)
if(NOT attribution MATCHES "\"event\":\"first_open\"")
  message(FATAL_ERROR "expected the first-open line in attribution.jsonl, found: ${attribution}")
endif()
