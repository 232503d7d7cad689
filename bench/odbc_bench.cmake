# The query command through the ODBC driver beside the native PostgreSQL
# driver and the least ODBC program; run by bench/odbc_run.sh.
find_package(ODBC REQUIRED)

add_executable(odbc_query_once odbc_query_once.cpp)
target_link_libraries(odbc_query_once PRIVATE iv_db)
add_dependencies(odbc_query_once dbxodbc)

# Only this floor links the driver manager; the driver loads its own.
add_executable(odbc_floor odbc_floor.cpp)
target_link_libraries(odbc_floor PRIVATE ODBC::ODBC)
