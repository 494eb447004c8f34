# Installs the build into a scratch prefix and checks what lands there.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(f bin/orvel_obsplanner bin/orvel_night
          share/orvel/orvel_pointingrestrictions_main.dat
          share/orvel/orvel_pointingrestrictions_reverse.dat
          share/orvel/examples/targets.csv
          share/orvel/examples/periodic_targets.csv
          share/orvel/examples/night_log.csv
          share/orvel/orvel_catalogue.txt
          share/doc/orvel-planner/LICENSE
          share/doc/orvel-planner/copyright
          share/icons/hicolor/scalable/apps/orvel-obsplanner.svg
          share/applications/orvel-obsplanner.desktop
          share/man/man1/orvel_night.1
          share/bash-completion/completions/orvel_night)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/orvel-obsplanner.desktop" entry)
foreach(line "Exec=${PREFIX}/bin/orvel_obsplanner" "Path=${PREFIX}/share/orvel"
             "Icon=${PREFIX}/share/icons/hicolor/scalable/apps/orvel-obsplanner.svg")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks '${line}':\n${entry}")
  endif()
endforeach()
# The installed tool runs from the installed data folder.
execute_process(COMMAND "${PREFIX}/bin/orvel_night" --evening 2010-5-15
                WORKING_DIRECTORY "${PREFIX}/share/orvel" RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed orvel_night failed in share/orvel: ${status}")
endif()
# Started in any other folder, the installed tools find the installed files beside their
# folder (an empty user data folder stands in for the user's own).
set(elsewhere "${PREFIX}-elsewhere")
file(REMOVE_RECURSE "${elsewhere}")
file(MAKE_DIRECTORY "${elsewhere}/data-home")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${elsewhere}/data-home"
                        "${PREFIX}/bin/orvel_night" --evening 2010-5-15
                WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status
                OUTPUT_VARIABLE report ERROR_VARIABLE errors)
file(REAL_PATH "${PREFIX}/share/orvel" installedData)
string(FIND "${report}" "Restriction files from: ${installedData}\n" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the installed orvel_night started elsewhere did not read the installed "
                      "files (status ${status}):\n${report}${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${elsewhere}/data-home"
                        "${PREFIX}/bin/orvel_night" --evening 2010-5-15
                        --targets "${PREFIX}/share/orvel/examples/targets.csv"
                WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status
                OUTPUT_VARIABLE rows ERROR_VARIABLE errors)
string(FIND "${rows}" "Eta Carinae,10 45  4,-59 41  4,true," at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the installed example list was not planned (status ${status}):\n"
                      "${rows}${errors}")
endif()
# Started elsewhere, the installed tool finds the installed name catalogue too.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${elsewhere}/data-home"
                        "${PREFIX}/bin/orvel_night" --resolve "eta Car"
                WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status
                OUTPUT_VARIABLE resolved ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT resolved MATCHES " = HR 4210 = HD 93308\t")
  message(FATAL_ERROR "the installed orvel_night did not resolve a name from the installed "
                      "catalogue (status ${status}):\n${resolved}${errors}")
endif()
file(REMOVE_RECURSE "${elsewhere}")
file(REMOVE_RECURSE "${PREFIX}")
