# Shared compile settings and the helpers that turn each source folder into one library and
# each test folder into test programs. Sources are globbed so that adding a file needs no
# CMake change.

add_library(olvu_common INTERFACE)
target_include_directories(olvu_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(olvu_common INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(olvu_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER
  OLVU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(OLVU_SANITIZE)
  target_compile_options(olvu_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(olvu_common INTERFACE -fsanitize=address,undefined)
endif()
target_link_libraries(olvu_common INTERFACE olvu_deps)

# Libraries in dependency order, lowest first. The final programs link them as one group,
# because feature folders reach the hub (app/app_model.h) and the hub builds the features.
set(OLVU_LIBRARIES "" CACHE INTERNAL "")

function(olvu_add_folder_library folder)
  string(REPLACE "/" "_" name "olvu_${folder}")
  set(options "")
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/${ex}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  # With Ninja, CMake's automoc step re-runs only when a file it parsed before changes, so a
  # newly added Q_OBJECT header would never get its moc. When the file list changes, drop the
  # step's time stamp so the next build runs it again.
  string(SHA1 files_hash "${sources}")
  if(NOT "${files_hash}" STREQUAL "${OLVU_FILES_HASH_${name}}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    set(OLVU_FILES_HASH_${name} "${files_hash}" CACHE INTERNAL "")
  endif()
  target_link_libraries(${name} PUBLIC olvu_common olvu_resources)
  set(OLVU_LIBRARIES ${OLVU_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# Links every project library (as one rescanned group) into a program.
function(olvu_link_all target)
  string(REPLACE ";" "," group "${OLVU_LIBRARIES}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group}>" olvu_common)
endfunction()
