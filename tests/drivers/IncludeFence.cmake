# The include fence of the driver libraries: run as
#   cmake -DDRIVERS=<folder> -P IncludeFence.cmake
# it fails, naming each file and line, when a source under <folder> includes
# anything but the driver interface ("dbx/..."), the leaf library
# ("ivleaf/..."), the driver base ("dbxcommon/..."), a header of its own
# folder, or a system header (<...>: the C and C++ libraries, POSIX and the
# engine's own headers) that is not a part of the program.
get_filename_component(DRIVERS "${DRIVERS}" ABSOLUTE)
if(NOT IS_DIRECTORY "${DRIVERS}")
  message(FATAL_ERROR "DRIVERS must name the folder of the driver sources")
endif()
# The program's own folders under src/: never a driver's include.
set(program_folders app core data db platform stored ui)

file(GLOB_RECURSE sources "${DRIVERS}/*.h" "${DRIVERS}/*.cpp")
set(breaches "")
foreach(source ${sources})
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      if(name MATCHES "^(dbx|ivleaf|dbxcommon)/[^/]+$")
        continue()
      endif()
      if(NOT name MATCHES "/" AND EXISTS "${folder}/${name}")
        continue()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(name "${CMAKE_MATCH_1}")
      string(REGEX MATCH "^[^/]+" first "${name}")
      list(FIND program_folders "${first}" found)
      if(found EQUAL -1 AND NOT name MATCHES "^Unit1")
        continue()
      endif()
    endif()
    file(RELATIVE_PATH shown "${DRIVERS}" "${source}")
    string(STRIP "${line}" line)
    list(APPEND breaches "${shown}: ${line}")
  endforeach()
endforeach()
list(LENGTH sources count)
if(breaches)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "Includes past the driver fence:\n  ${text}")
endif()
message(STATUS "${count} driver sources include only the interface, the leaf library, the driver base and their own headers")
