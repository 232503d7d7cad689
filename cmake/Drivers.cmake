# iv_add_driver(NAME
#               SECTION <dbxdrivers.ini section> ENTRY <entry point> VENDOR_LIB <client library>
#               [WINDOWS_VENDOR_LIB <client library>]  its name on Windows
#               COMMENT <line>...          the section's comment lines in dbxdrivers.ini
#               VALUES <source>...         the value library NAME_values: the driver's pure
#                                          rules, which tests link without the engine
#               SOURCES <source>...        the rest of the driver library
#               [INCLUDES <folder>...]     the engine's headers
#               [VALUE_TESTS <source>...]) GoogleTest sources of the value library's tests
#
# One call defines a driver: its library (lib<NAME>.so in the deployment folder,
# <NAME>.dll on Windows, only the entry point exported), its value library, its value tests
# (drivers_<NAME>_values_tests, added by iv_add_driver_value_tests()) and its
# section of dbxdrivers.ini. The package installs every driver defined here
# (IV_DRIVERS). A driver links the driver interface, the driver base
# (dbx_common, with the leaf library) and its engine's headers: nothing else of
# the program; tests/drivers' include fence checks its sources.
function(iv_add_driver name)
  cmake_parse_arguments(D "" "SECTION;ENTRY;VENDOR_LIB;WINDOWS_VENDOR_LIB"
                        "COMMENT;VALUES;SOURCES;INCLUDES;VALUE_TESTS" ${ARGN})
  foreach(required SECTION ENTRY VENDOR_LIB VALUES SOURCES)
    if(NOT D_${required})
      message(FATAL_ERROR "iv_add_driver(${name}): ${required} is missing")
    endif()
  endforeach()

  set(file lib${name}.so)
  if(WIN32)
    if(NOT D_WINDOWS_VENDOR_LIB)
      message(FATAL_ERROR "iv_add_driver(${name}): WINDOWS_VENDOR_LIB is missing")
    endif()
    set(file ${name}.dll)
    set(D_VENDOR_LIB ${D_WINDOWS_VENDOR_LIB})
  endif()

  add_library(${name}_values STATIC ${D_VALUES})
  target_include_directories(${name}_values PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${D_INCLUDES})
  target_link_libraries(${name}_values PUBLIC dbx_common)
  add_library(${name} MODULE ${D_SOURCES})
  target_link_libraries(${name} PRIVATE ${name}_values ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${ISSUEVIEW_DEPLOY_DIR})
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  foreach(target ${name}_values ${name})
    set_target_properties(${target} PROPERTIES
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
  endforeach()

  set(section "")
  foreach(line ${D_COMMENT})
    # A list element cannot hold ";": it stands in as "%SEMICOLON%" until
    # iv_driver_sections().
    string(APPEND section "%SEMICOLON% ${line}\n")
  endforeach()
  string(APPEND section "[${D_SECTION}]\nLibraryName=${file}\n"
         "GetDriverFunc=${D_ENTRY}\nVendorLib=${D_VENDOR_LIB}\n")
  set_property(GLOBAL APPEND PROPERTY IV_DRIVERS ${name})
  set_property(GLOBAL APPEND PROPERTY IV_DRIVER_SECTIONS "${section}")
  set_property(GLOBAL PROPERTY IV_DRIVER_VALUE_TESTS_${name} ${D_VALUE_TESTS})
  set_property(GLOBAL PROPERTY IV_DRIVER_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The sections of every driver defined, one blank line between them.
function(iv_driver_sections var)
  get_property(sections GLOBAL PROPERTY IV_DRIVER_SECTIONS)
  list(JOIN sections "\n" text)
  string(REPLACE "%SEMICOLON%" ";" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
