# cmake -DLAYERS=<one of the *.cmake here> -DEXPECT_FAILURE=ON|OFF "-DEXPECT=<text>;<text>..."
#       -P run.cmake
#
# Runs cmake/CheckLayers.cmake over tree/ with the given declarations and fails unless the
# check passes or fails as expected and says every EXPECT text (white space folded, since
# CMake wraps its messages).
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DOLVU_LAYERS=${LAYERS} -DOLVU_SOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/tree
    -P ${CMAKE_CURRENT_LIST_DIR}/../CheckLayers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
if(EXPECT_FAILURE AND result EQUAL 0)
  message(FATAL_ERROR "The check passed ${LAYERS}; it should fail:\n${output}")
elseif(NOT EXPECT_FAILURE AND NOT result EQUAL 0)
  message(FATAL_ERROR "The check failed ${LAYERS}; it should pass:\n${output}")
endif()
foreach(text IN LISTS EXPECT)
  string(FIND "${said}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not say \"${text}\":\n${output}")
  endif()
endforeach()
message(STATUS "As expected: ${said}")
