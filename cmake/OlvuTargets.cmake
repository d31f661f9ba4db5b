# Shared compile settings and the helpers that turn each source folder into one library that
# links only the folders and third-party libraries it declares. The same declarations are
# written to olvu_layers.cmake in the build folder, which the `layers` test reads to reject
# an include that points to a folder the including folder may not use (cmake/CheckLayers.cmake).
# Sources are globbed so that adding a file needs no CMake change.

include(${CMAKE_CURRENT_LIST_DIR}/OlvuLayerOwner.cmake)

option(OLVU_WARNINGS_AS_ERRORS "Turn compiler warnings in the project's own code into errors" OFF)
option(OLVU_PCH "Precompiled headers in two tiers (Qt Core, Qt Widgets) shared by every target" OFF)

add_library(olvu_common INTERFACE)
# Every shared module (olvu_add_folder_library MODULE); programs that may open one depend on it.
add_custom_target(olvu_modules)
target_include_directories(olvu_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(olvu_common INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(OLVU_WARNINGS_AS_ERRORS)
  # Third-party headers come in as system headers, so this applies to our own code only.
  target_compile_options(olvu_common INTERFACE -Werror)
endif()
# No compile definition names the checkout's folder: with ccache's base_dir a second checkout
# then compiles from the same cache.
target_compile_definitions(olvu_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
# __FILE__ (Qt's message and assert contexts) names the file relative to the checkout: a batch
# includes its files by absolute path, and a clone in another folder would otherwise miss
# ccache on every batch that logs or asserts.
target_compile_options(olvu_common INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(CMAKE_UNITY_BUILD)
  # In a batch every file but the first counts as included, and GCC warns about a class of a
  # named namespace holding a member of the file's anonymous namespace, which is sound here.
  target_compile_options(olvu_common INTERFACE -Wno-subobject-linkage)
endif()
if(OLVU_SANITIZE)
  # Not for code that is compiled only to be checked (OLVU_COMPILE_CHECK_ONLY, never linked).
  set(checked_only "$<BOOL:$<TARGET_PROPERTY:OLVU_COMPILE_CHECK_ONLY>>")
  target_compile_options(olvu_common INTERFACE
    "$<$<NOT:${checked_only}>:-fsanitize=address$<COMMA>undefined;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined>")
  target_link_options(olvu_common INTERFACE -fsanitize=address,undefined)
endif()
target_link_libraries(olvu_common INTERFACE Threads::Threads)

# Precompiled headers: two small targets compile a tier each (cmake/pch/), and every folder
# library and test program reuses (REUSE_FROM) the tier its Qt tier needs, so the Qt and std
# headers are parsed twice per build instead of once per file. GCC uses a precompiled header
# only when it was made with the same options, so both tiers get the compile options every
# target has (olvu_common, -fPIC from Qt) and the Qt definitions of their tier.
if(OLVU_PCH)
  foreach(tier IN ITEMS core widgets)
    add_library(olvu_pch_${tier} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/olvu_pch_${tier}.cpp)
    target_precompile_headers(olvu_pch_${tier} PRIVATE
      ${PROJECT_SOURCE_DIR}/cmake/pch/olvu_pch_${tier}.h)
  endforeach()
  target_link_libraries(olvu_pch_core PRIVATE olvu_common Qt6::Core)
  target_link_libraries(olvu_pch_widgets PRIVATE olvu_common Qt6::Widgets)
endif()

# olvu_use_pch(<target> <qt tier>): the target reuses the precompiled tier it needs (none
# without OLVU_PCH).
function(olvu_use_pch target tier)
  if(NOT OLVU_PCH)
    return()
  endif()
  if(tier EQUAL 2)
    target_precompile_headers(${target} REUSE_FROM olvu_pch_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM olvu_pch_core)
  endif()
endfunction()

# "platform/linux" -> "platform_linux": the folder's part of target and variable names.
function(olvu_folder_id out folder)
  string(REPLACE "/" "_" id "${folder}")
  set(${out} ${id} PARENT_SCOPE)
endfunction()

# The Qt tier a list of third-party libraries needs: 2 with Widgets (or a library built on
# them), 1 with Gui, else 0 (Core at most). Test programs pick their application class by it
# (tests/support/test_main.cpp), so a program whose folders use no Widgets links none.
function(olvu_qt_tier out)
  set(tier 0)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^(Qt6::(Widgets|PdfWidgets|MultimediaWidgets)|qt6keychain)$")
      set(tier 2)
    elseif(lib MATCHES "^Qt6::(Gui|Svg|Pdf|Multimedia)$" AND tier LESS 1)
      set(tier 1)
    endif()
  endforeach()
  set(${out} ${tier} PARENT_SCOPE)
endfunction()

# The library target of a declared folder.
function(olvu_folder_target out folder)
  olvu_folder_id(id ${folder})
  get_property(declared GLOBAL PROPERTY OLVU_REACH_${id} SET)
  if(NOT declared)
    message(FATAL_ERROR "\"${folder}\" is not a declared folder library (src/CMakeLists.txt); "
      "a folder may only use folders declared before it")
  endif()
  set(${out} olvu_${id} PARENT_SCOPE)
endfunction()

# olvu_add_folder_library(<folder> [USES <folder>...] [LIBS <target>...]
#                         [PRIVATE_LIBS <target>...] [EXCLUDE <subfolder>...] [PLAIN])
#
# Declares src/<folder> as the library olvu_<folder> (slashes become underscores).
# USES: the folder libraries its code may include, linked PUBLIC, so what they may use is
#   reachable too. Each must be declared earlier, which keeps the graph free of cycles.
# LIBS: third-party libraries its headers expose (PUBLIC). PRIVATE_LIBS: third-party
#   libraries used inside its .cpp files only.
# EXCLUDE: subfolders that are libraries of their own.
# PLAIN: code without Qt, for programs that must not load it: no resources, no moc.
# MODULE: a shared module `libolvu-<folder's last name>.so`, opened at its first use
#   (`LibraryOnDemand`) rather than linked, so that a start maps neither it nor the libraries
#   it links. It goes to `<build>/modules`, which every program of the build searches
#   (CMAKE_BUILD_RPATH, top-level CMakeLists.txt), and `olvu_modules` builds all of them.
#   USES only opens the folders' headers to it: it links none of our static libraries (a
#   second copy of their code and state in the process), only olvu_common and its LIBS and
#   PRIVATE_LIBS, so whatever it calls of ours must be inline in a header.
function(olvu_add_folder_library folder)
  cmake_parse_arguments(ARG "PLAIN;MODULE" "" "USES;LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "olvu_add_folder_library(${folder}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  olvu_folder_id(id ${folder})
  set(name olvu_${id})

  set(reach "")
  set(used_targets "")
  olvu_qt_tier(tier ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  foreach(used IN LISTS ARG_USES)
    olvu_folder_target(used_target ${used})
    olvu_folder_id(used_id ${used})
    get_property(used_reach GLOBAL PROPERTY OLVU_REACH_${used_id})
    list(APPEND reach ${used} ${used_reach})
    list(APPEND used_targets ${used_target})
    get_property(used_tier GLOBAL PROPERTY OLVU_QT_TIER_${used_id})
    if(used_tier GREATER tier)
      set(tier ${used_tier})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY OLVU_QT_TIER_${id} ${tier})
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY OLVU_REACH_${id} "${reach}")
  set_property(GLOBAL APPEND PROPERTY OLVU_src_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY OLVU_src_ALLOWED_${id} ${folder} ${reach})
  set_property(GLOBAL PROPERTY OLVU_src_USES_${id} ${ARG_USES})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/${ex}/")
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # Headers only: still a target, so that users link it like any other folder.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE olvu_common ${used_targets} ${ARG_LIBS}
      ${ARG_PRIVATE_LIBS})
    return()
  endif()
  if(ARG_MODULE)
    get_filename_component(module_name ${folder} NAME)
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME olvu-${module_name}
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/modules)
    target_link_libraries(${name} PRIVATE olvu_common ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
    foreach(used IN LISTS used_targets)
      target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:${used},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    # A module that needs code of ours must fail to link, not pick it up from the program.
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
    add_dependencies(olvu_modules ${name})
    install(TARGETS ${name} LIBRARY DESTINATION ${OLVU_MODULE_INSTALL_DIR})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  if(ARG_PLAIN)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PUBLIC olvu_common ${used_targets} ${ARG_LIBS}
      PRIVATE ${ARG_PRIVATE_LIBS})
    return()
  endif()
  # With Ninja, CMake's automoc step re-runs only when a file it parsed before changes, so a
  # newly added Q_OBJECT header would never get its moc. When the file list changes, drop the
  # step's time stamp so the next build runs it again.
  string(SHA1 files_hash "${sources}")
  if(NOT "${files_hash}" STREQUAL "${OLVU_FILES_HASH_${name}}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    set(OLVU_FILES_HASH_${name} "${files_hash}" CACHE INTERNAL "")
  endif()
  target_link_libraries(${name} PUBLIC olvu_common olvu_resources ${used_targets} ${ARG_LIBS}
    PRIVATE ${ARG_PRIVATE_LIBS})
  olvu_use_pch(${name} ${tier})
endfunction()

# olvu_link_folders(<target> <folder>...): links a program to the given folder libraries.
function(olvu_link_folders target)
  foreach(folder IN LISTS ARGN)
    olvu_folder_target(folder_target ${folder})
    target_link_libraries(${target} PRIVATE ${folder_target})
  endforeach()
  target_link_libraries(${target} PRIVATE olvu_common)
endfunction()

# olvu_layer_exception(<file> <folder>...): a known breach of the layers. <file> (a path
# starting with src/ or tests/) includes from <folder>s its own folder may not use; its library
# or test program links them, and the `layers` test lets exactly these includes pass. The test
# fails once the file no longer reaches such a folder, so the exception goes with the breach.
function(olvu_layer_exception file)
  set_property(GLOBAL APPEND PROPERTY OLVU_EXCEPTION_FILES ${file})
  string(MAKE_C_IDENTIFIER "${file}" key)
  set_property(GLOBAL PROPERTY OLVU_EXCEPTION_${key} ${ARGN})
endfunction()

# Called once at the end of the configure step: links what the layer exceptions need and
# writes the declarations (folders, what each may use, the USES entries to hold to account,
# test fixtures shared, exceptions) to `path` for the `layers` test, rewriting the file only
# on change.
function(olvu_finish_layers path)
  set(text "# Generated by olvu_finish_layers (cmake/OlvuTargets.cmake) from the declarations.\n")
  foreach(kind IN ITEMS src tests)
    get_property(folders GLOBAL PROPERTY OLVU_${kind}_FOLDERS)
    string(APPEND text "set(OLVU_${kind}_FOLDERS \"${folders}\")\n")
    foreach(folder IN LISTS folders)
      olvu_folder_id(id ${folder})
      get_property(allowed GLOBAL PROPERTY OLVU_${kind}_ALLOWED_${id})
      string(APPEND text "set(OLVU_${kind}_ALLOWED_${id} \"${allowed}\")\n")
      get_property(uses GLOBAL PROPERTY OLVU_${kind}_USES_${id})
      if(uses)
        string(APPEND text "set(OLVU_${kind}_USES_${id} \"${uses}\")\n")
      endif()
      get_property(fixtures GLOBAL PROPERTY OLVU_${kind}_FIXTURES_${id})
      if(fixtures)
        string(APPEND text "set(OLVU_${kind}_FIXTURES_${id} \"${fixtures}\")\n")
      endif()
    endforeach()
  endforeach()

  get_property(files GLOBAL PROPERTY OLVU_EXCEPTION_FILES)
  string(APPEND text "set(OLVU_EXCEPTION_FILES \"${files}\")\n")
  foreach(file IN LISTS files)
    string(MAKE_C_IDENTIFIER "${file}" key)
    get_property(reached GLOBAL PROPERTY OLVU_EXCEPTION_${key})
    string(APPEND text "set(OLVU_EXCEPTION_${key} \"${reached}\")\n")
    if(NOT file MATCHES "^(src|tests)/(.*)$")
      message(FATAL_ERROR "olvu_layer_exception(${file}): the path starts with src/ or tests/")
    endif()
    set(kind ${CMAKE_MATCH_1})
    get_property(folders GLOBAL PROPERTY OLVU_${kind}_FOLDERS)
    olvu_owner(owner "${CMAKE_MATCH_2}" "${folders}")
    olvu_folder_id(id "${owner}")
    set(targets olvu_${id})
    if(kind STREQUAL "tests")
      set(targets olvu_${id}_tests olvu_${id}_x11_tests)
    endif()
    foreach(target IN LISTS targets)
      if(TARGET ${target})
        foreach(folder IN LISTS reached)
          olvu_folder_target(folder_target ${folder})
          target_link_libraries(${target} PUBLIC ${folder_target})
        endforeach()
      endif()
    endforeach()
  endforeach()

  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()
