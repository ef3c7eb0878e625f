# rovnice_skipped(NAME REASON): a test that says why something is not
# tested here. The reason stands in a file of its own, which the test
# prints: no shell reads it, so it reaches the output as written, quotes,
# dollars, backslashes and semicolons included.
function(rovnice_skipped name reason)
  set(file ${CMAKE_BINARY_DIR}/skipped/${name})
  file(WRITE ${file} "skipped: ${reason}\n")
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E cat ${file})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
endfunction()
