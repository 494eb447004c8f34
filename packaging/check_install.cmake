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
          share/icons/hicolor/scalable/apps/orvel-obsplanner.svg
          share/applications/orvel-obsplanner.desktop)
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
file(REMOVE_RECURSE "${PREFIX}")
