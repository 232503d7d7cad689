# Windows: the server engines' client libraries, libpq.dll and libmariadb.dll,
# in the deployment folder. scripts/libpq-dll and scripts/libmariadb-dll
# cross-build them from Debian's pinned source packages (checksums verified)
# into cache folders of the build tree, which later builds reuse; the build
# step runs beside the rest of the build.
set(IV_CLIENT_DLLS_DIR ${CMAKE_BINARY_DIR}/client-dlls CACHE PATH
    "Where the engines' client libraries for Windows are built and kept")
set(IV_CLIENT_DLLS "")
foreach(library libpq libmariadb)
  set(dll ${ISSUEVIEW_DEPLOY_DIR}/${library}.dll)
  add_custom_command(
    OUTPUT ${dll}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/${library}-dll ${IV_CLIENT_DLLS_DIR}/${library}
    COMMAND ${CMAKE_COMMAND} -E copy ${IV_CLIENT_DLLS_DIR}/${library}/${library}.dll ${dll}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/${library}-dll ${PROJECT_SOURCE_DIR}/scripts/debian-source
    COMMENT "Cross-building ${library}.dll (cached in ${IV_CLIENT_DLLS_DIR})"
    VERBATIM)
  list(APPEND IV_CLIENT_DLLS ${dll})
endforeach()
add_custom_target(client_dlls ALL DEPENDS ${IV_CLIENT_DLLS})
