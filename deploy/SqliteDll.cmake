# Windows: sqlite3.dll in the deployment folder, built from SQLite's
# amalgamation, which scripts/sqlite-amalgamation makes from Debian's pinned
# source package (checksums verified) into a cache folder of the build tree
# at the first configure. The tests use it as SQLite::SQLite3.
set(IV_SQLITE_AMALGAMATION_DIR ${CMAKE_BINARY_DIR}/sqlite-amalgamation CACHE PATH
    "Where SQLite's amalgamation (sqlite3.c, sqlite3.h) is made and kept")
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/sqlite-amalgamation ${IV_SQLITE_AMALGAMATION_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "SQLite's amalgamation could not be made (scripts/sqlite-amalgamation)")
endif()

add_library(iv_sqlite3 SHARED ${IV_SQLITE_AMALGAMATION_DIR}/sqlite3.c)
target_include_directories(iv_sqlite3 PUBLIC ${IV_SQLITE_AMALGAMATION_DIR})
# Every function of SQLite's API exported, as SQLite's own DLL does; the
# column metadata that the drivers' readers ask for, as Debian builds it.
target_compile_definitions(iv_sqlite3 PRIVATE "SQLITE_API=__declspec(dllexport)"
                           SQLITE_ENABLE_COLUMN_METADATA SQLITE_THREADSAFE=1)
# SQLite's own code: none of our warnings, no debug information (it would
# triple the compile time of its 8 MB).
target_compile_options(iv_sqlite3 PRIVATE -w -g0)
set_target_properties(iv_sqlite3 PROPERTIES
  OUTPUT_NAME sqlite3 PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${ISSUEVIEW_DEPLOY_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_library(SQLite::SQLite3 ALIAS iv_sqlite3)
