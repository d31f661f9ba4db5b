# cmake -DOLVU_LAYERS=<build>/olvu_layers.cmake -DOLVU_SOURCE_DIR=<repo> -P CheckLayers.cmake
#
# Fails when a file includes a project header from a folder its own folder may not use.
# The allowed folders come from olvu_layers.cmake, which the configure step writes from the
# same declarations the build links (src/CMakeLists.txt, tests/CMakeLists.txt):
# - src/<F>/...: may include F itself and every folder F reaches through USES;
# - tests/<T>/...: may include what T may, the backends T's test folder USES, tests/support
#   and the fixtures of its own test folder and of those it names in FIXTURES;
# - tests/support: only itself;
# - a file named in olvu_layer_exception may also include from the folders named there, and
#   must still do so (a stale exception fails too).
# And it fails on a declaration looser than the code: a USES entry of src/<F> that no include
# in src/<F> points into, or a folder a test folder USES (besides the backends) that none of
# its tests includes from (from src/ or from that folder's fixtures in tests/). Such an entry links and permits what nothing needs; the graph is
# the real one only while every entry is used.
# Includes resolve as the compiler sees them: next to the including file first, then from the
# include roots src/ and tests/. Includes that resolve to no project file (generated headers)
# are not checked.
cmake_minimum_required(VERSION 3.25)
include(${OLVU_LAYERS})

include(${CMAKE_CURRENT_LIST_DIR}/OlvuLayerOwner.cmake)

set(problems "")
set(checked 0)
set(exceptions_used "")

foreach(root IN ITEMS src tests)
  file(GLOB_RECURSE files RELATIVE ${OLVU_SOURCE_DIR}/${root}
    ${OLVU_SOURCE_DIR}/${root}/*.h ${OLVU_SOURCE_DIR}/${root}/*.cpp)
  foreach(file IN LISTS files)
    set(path ${OLVU_SOURCE_DIR}/${root}/${file})
    if(root STREQUAL "tests" AND file MATCHES "^support/")
      set(from support)
      set(from_id "")
      set(allowed "")
    else()
      olvu_owner(from "${file}" "${OLVU_${root}_FOLDERS}")
      if(from STREQUAL "")
        string(APPEND problems "${root}/${file}: lies in no declared folder\n")
        continue()
      endif()
      string(REPLACE "/" "_" from_id "${from}")
      set(allowed ${OLVU_${root}_ALLOWED_${from_id}})
    endif()

    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(dir ${path} DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      math(EXPR checked "${checked} + 1")
      # Where the compiler finds it: beside the file, then tests/ (tests only), then src/.
      set(target "")
      if(EXISTS ${dir}/${included})
        get_filename_component(target ${dir}/${included} ABSOLUTE)
      elseif(root STREQUAL "tests" AND EXISTS ${OLVU_SOURCE_DIR}/tests/${included})
        set(target ${OLVU_SOURCE_DIR}/tests/${included})
      elseif(EXISTS ${OLVU_SOURCE_DIR}/src/${included})
        set(target ${OLVU_SOURCE_DIR}/src/${included})
      else()
        continue()
      endif()
      file(RELATIVE_PATH target ${OLVU_SOURCE_DIR} ${target})

      if(target MATCHES "^tests/(.*)$")
        set(test_path ${CMAKE_MATCH_1})
        if(test_path MATCHES "^support/")
          continue()
        endif()
        olvu_owner(to "${test_path}" "${OLVU_tests_FOLDERS}")
        # A fixture of tests/<X> is built on src/<X>: it counts as a use of X.
        if(NOT from_id STREQUAL "" AND NOT to STREQUAL from)
          list(APPEND included_${root}_${from_id} ${to})
        endif()
        set(fixtures ${OLVU_tests_FIXTURES_${from_id}})
        if(NOT to STREQUAL from AND NOT to IN_LIST fixtures)
          string(APPEND problems "${root}/${file}: includes \"${included}\", a test helper of "
            "tests/${to}; only tests/support, the folder's own fixtures and those it names in "
            "FIXTURES are shared\n")
        endif()
      elseif(target MATCHES "^src/(.*)$")
        olvu_owner(to "${CMAKE_MATCH_1}" "${OLVU_src_FOLDERS}")
        if(NOT from_id STREQUAL "" AND NOT to STREQUAL from)
          list(APPEND included_${root}_${from_id} ${to})
        endif()
        string(MAKE_C_IDENTIFIER "${root}/${file}" key)
        if(NOT to IN_LIST allowed AND to IN_LIST OLVU_EXCEPTION_${key})
          list(APPEND exceptions_used "${key}:${to}")
        elseif(NOT to IN_LIST allowed)
          list(JOIN allowed ", " allowed_text)
          if(allowed_text STREQUAL "")
            set(allowed_text "no project folder")
          endif()
          string(APPEND problems "${root}/${file}: includes \"${included}\" from ${to}/, which "
            "${root}/${from} may not use (it may use: ${allowed_text})\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(file IN LISTS OLVU_EXCEPTION_FILES)
  string(MAKE_C_IDENTIFIER "${file}" key)
  foreach(folder IN LISTS OLVU_EXCEPTION_${key})
    if(NOT "${key}:${folder}" IN_LIST exceptions_used)
      string(APPEND problems "${file} no longer includes from ${folder}/ outside its layers: "
        "remove that from its olvu_layer_exception\n")
    endif()
  endforeach()
endforeach()

foreach(root IN ITEMS src tests)
  foreach(folder IN LISTS OLVU_${root}_FOLDERS)
    string(REPLACE "/" "_" id "${folder}")
    foreach(used IN LISTS OLVU_${root}_USES_${id})
      if(NOT used IN_LIST included_${root}_${id})
        string(APPEND problems "${root}/CMakeLists.txt: ${folder} USES ${used}, but no include "
          "in ${root}/${folder}/ needs it: drop it, or name the folders its code includes\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The includes and the declared layers (src/CMakeLists.txt, "
    "tests/CMakeLists.txt) disagree:\n${problems}")
endif()
message(STATUS "layers: ${checked} includes follow the declared layers")
