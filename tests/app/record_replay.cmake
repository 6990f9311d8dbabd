# A scenario played through the input step is recorded with --record, replayed headless with
# --replay to the same state hash, and a recording with one key press taken out replays to
# another hash (exit status 1). Called by CTest with -DPROGRAM=... -DSCENARIO=... -DWORK=...,
# -DEMULATOR=... (what runs a cross-built program, its arguments joined by "|"; empty natively)
# and -DTIMEOUT=... (seconds for each run).
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT TIMEOUT)
  set(TIMEOUT 240)
endif()
file(MAKE_DIRECTORY ${WORK})
set(recording ${WORK}/played.jsonl)
execute_process(COMMAND ${emulator} ${PROGRAM} --headless --quiet --script ${SCENARIO} --record ${recording}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recorded scenario ended with status ${status}")
endif()
if(NOT out MATCHES "state-hash: ([0-9a-f]+) \\(frame ([0-9]+)\\), recorded into")
  message(FATAL_ERROR "the recording run printed no state hash")
endif()
set(recorded ${CMAKE_MATCH_1})

execute_process(COMMAND ${emulator} ${PROGRAM} --headless --quiet --replay ${recording}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
message("${out}${err}")
if(NOT status EQUAL 0 OR NOT out MATCHES "state-hash: ${recorded} ")
  message(FATAL_ERROR "the replay did not reach the recorded state hash ${recorded} (status ${status})")
endif()

# Without the fire key's press (and its release) the fight goes otherwise.
file(READ ${recording} text)
string(REGEX REPLACE "{\"d\":(true|false),\"k\":\"key\",\"n\":\"Fire\",\"o\":\"script\"},?" "" changed "${text}")
string(REPLACE ",]" "]" changed "${changed}")
if(changed STREQUAL text)
  message(FATAL_ERROR "the recording holds no Fire key to take out")
endif()
file(WRITE ${WORK}/changed.jsonl "${changed}")
execute_process(COMMAND ${emulator} ${PROGRAM} --headless --quiet --replay ${WORK}/changed.jsonl
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
message("${out}${err}")
if(status EQUAL 0 OR NOT out MATCHES "replay: DIFFERENT from the recording")
  message(FATAL_ERROR "a replay without the fire key was taken as the same run")
endif()
