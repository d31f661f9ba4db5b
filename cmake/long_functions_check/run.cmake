# cmake -DTREE=<folder under tree/> -DEXPECT_FAILURE=ON|OFF "-DEXPECT=<text>;..."
#       "-DREJECT=<text>;..." "-DALLOW=<file:name>;..." -P run.cmake
#
# Runs scripts/long-functions --limit 12 (with an --allow for each ALLOW) over tree/<TREE>
# and fails unless it passes or fails as expected, says every EXPECT text and none of the
# REJECT texts.
cmake_minimum_required(VERSION 3.25)
set(allowances "")
foreach(allowance IN LISTS ALLOW)
  list(APPEND allowances --allow ${allowance})
endforeach()
execute_process(
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../scripts/long-functions --limit 12 ${allowances}
    ${TREE}
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/tree
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT_FAILURE AND result EQUAL 0)
  message(FATAL_ERROR "The check passed tree/${TREE}; it should fail:\n${output}")
elseif(NOT EXPECT_FAILURE AND NOT result EQUAL 0)
  message(FATAL_ERROR "The check failed tree/${TREE}; it should pass:\n${output}")
endif()
foreach(text IN LISTS EXPECT)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not say \"${text}\":\n${output}")
  endif()
endforeach()
foreach(text IN LISTS REJECT)
  string(FIND "${output}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check said \"${text}\":\n${output}")
  endif()
endforeach()
message(STATUS "As expected: ${output}")
