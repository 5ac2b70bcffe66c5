# Runs several steps on one fresh user folder, in order, and stops at the first that fails:
# "play=SCRIPT" plays a headless, fast session of the game with that script; "seed=PATCH.json"
# merges the patch into the player record between sessions. Steps arrive '|'-separated in STEPS,
# and ARGS ('|'-separated too) go to every play step.
set(dir ${WORK}/sessions/${NAME})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
string(REPLACE "|" ";" steps "${STEPS}")
string(REPLACE "|" ";" args "${ARGS}")
set(n 0)
foreach(step ${steps})
  math(EXPR n "${n} + 1")
  string(FIND "${step}" "=" eq)
  string(SUBSTRING "${step}" 0 ${eq} kind)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${step}" ${from} -1 file)
  if(kind STREQUAL "play")
    execute_process(COMMAND ${PLIMSY} --user-dir ${dir}/user --headless --fast ${args} --script ${file}
      WORKING_DIRECTORY ${dir} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  elseif(kind STREQUAL "seed")
    execute_process(COMMAND ${SEED} ${dir}/user ${file}
      WORKING_DIRECTORY ${dir} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    message(FATAL_ERROR "step ${n}: unknown step '${step}'")
  endif()
  message("step ${n} (${kind} ${file}):\n${out}${err}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "step ${n} exited with ${code}")
  endif()
endforeach()
