# Runs the demo pilot headless on levels 1 and 2 and checks the flow it prints: the objective
# accepted and a result line for each level, the level-1 result, kills counted against the
# goal, the closing summary, and no error line anywhere. Called by CTest with -DPROGRAM=...,
# -DEMULATOR=... (what runs a cross-built program, its arguments joined by "|"; empty natively)
# and -DTIMEOUT=... (seconds).
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT TIMEOUT)
  set(TIMEOUT 240)
endif()
execute_process(COMMAND ${emulator} ${PROGRAM} --autoplay --headless --levels 1-2 --frame-time 0.02
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the pilot ended with status ${status}")
endif()
set(expected
    "level 1: tapped its tile on the level selection"
    "level 1: objective accepted, goal [0-9]+"
    "level 1: kill [0-9]+, score [0-9]+/ [0-9]+ at [0-9]+:[0-9][0-9]"
    "level 1 (complete|failed): score [0-9]+/ [0-9]+, [0-9]+ kills"
    "level 2: objective accepted, goal [0-9]+"
    "level 2: playing as the car"
    "level 2 (complete|failed): score [0-9]+/ [0-9]+, [0-9]+ kills"
    "pilot: 2 levels played, [0-9] complete, [0-9] failed; 0 error lines in the log")
foreach(line IN LISTS expected)
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "missing from the flow: ${line}")
  endif()
endforeach()
# A win is paid and leads on through the panel's button; a loss through the main menu.
if(out MATCHES "level 1 complete" AND NOT out MATCHES "level 1 complete: [^\n]*reward [0-9]+ coins")
  message(FATAL_ERROR "level 1 was won but no reward was printed")
endif()
if(out MATCHES "level 1 complete" AND NOT out MATCHES "level 1: tapped NextLevelButton")
  message(FATAL_ERROR "level 1 was won but the pilot did not go on with the next-level button")
endif()
string(REGEX MATCHALL "level [0-9]+ (complete|failed)" results "${out}")
list(LENGTH results count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected one result line per level, found ${count}: ${results}")
endif()
if("${out}${err}" MATCHES "(^|\n)[^\n]*(log error|[Ee]rror:)[^\n]*")
  message(FATAL_ERROR "an error line: ${CMAKE_MATCH_0}")
endif()
