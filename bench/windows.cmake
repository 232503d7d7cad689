# The benchmark programs of the Windows build, in the deployment folder so
# that each finds its DLLs beside it: the query command through each driver
# and the least program of each engine, linked to the engine's DLL.
function(iv_bench_windows_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_compile_definitions(${name} PRIVATE ${P_DEFINES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ISSUEVIEW_DEPLOY_DIR})
endfunction()

iv_bench_windows_program(query_once SOURCES query_once.cpp QueryRun.cpp LIBS iv_db
  DEFINES IV_BENCH_DRIVER_PATH="dbxsqlite.dll" IV_BENCH_SQLITE_VENDOR_LIB="sqlite3.dll")
iv_bench_windows_program(least_query SOURCES least_query.cpp LIBS SQLite::SQLite3)
iv_bench_windows_program(pg_query_once SOURCES pg_query_once.cpp LIBS iv_db
  DEFINES IV_BENCH_PG_DRIVER_PATH="dbxpg.dll" IV_BENCH_PG_VENDOR_LIB="libpq.dll")
iv_bench_windows_program(mariadb_query_once SOURCES mariadb_query_once.cpp LIBS iv_db
  DEFINES IV_BENCH_MYSQL_DRIVER_PATH="dbxmysql.dll" IV_BENCH_MYSQL_VENDOR_LIB="libmariadb.dll")

# The least programs link the DLLs themselves (GNU ld links to a DLL as it
# stands). libpq's API header is the same on every system: Debian's.
iv_bench_windows_program(pg_libpq_once SOURCES pg_libpq_once.cpp
  LIBS ${ISSUEVIEW_DEPLOY_DIR}/libpq.dll)
target_include_directories(pg_libpq_once SYSTEM PRIVATE /usr/include/postgresql)
iv_bench_windows_program(mariadb_floor SOURCES mariadb_floor.cpp
  LIBS ${ISSUEVIEW_DEPLOY_DIR}/libmariadb.dll dbx_common)
add_dependencies(pg_libpq_once client_dlls)
add_dependencies(mariadb_floor client_dlls)

# The stored profile's login for the query command on MariaDB.
iv_bench_windows_program(store_credential SOURCES store_credential_win32.cpp LIBS iv_db)
target_link_libraries(store_credential PRIVATE advapi32)
