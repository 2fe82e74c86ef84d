# Builds each wall target of the build tree BUILD and checks that it does
# what its name says: "<target>:ok" builds, "<target>:<header>" fails
# because <header> is not found.
foreach(wall ${WALLS})
  string(REPLACE ":" ";" parts ${wall})
  list(GET parts 0 target)
  list(GET parts 1 want)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(want STREQUAL "ok")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${target} should build:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${target} built: ${want} is seen where it must not be")
  elseif(NOT out MATCHES "${want}")
    message(FATAL_ERROR "${target} failed, but not for ${want}:\n${out}")
  else()
    message(STATUS "${target}: ${want} not found, as it should be")
  endif()
endforeach()
