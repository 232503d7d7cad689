# iv_use_test_driver(target): the test target loads the test driver library
# (dbxtest) by the path in IV_TEST_DRIVER_PATH; see support/TestDriver.h.
function(iv_use_test_driver target)
  add_dependencies(${target} dbxtest)
  target_compile_definitions(${target} PRIVATE IV_TEST_DRIVER_PATH="$<TARGET_FILE:dbxtest>")
  target_link_libraries(${target} PRIVATE iv_leaf ${CMAKE_DL_LIBS})
endfunction()
