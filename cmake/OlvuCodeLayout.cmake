# The program's code laid out for its start (on in the `release` preset). A start runs code
# from all over a binary of several MB, and the kernel maps 64 KB around each code page a
# process touches, so nearly all of the code ends up resident. Here every function gets a
# section of its own and the link puts the functions a start runs side by side at the front
# (cmake/olvu-app-start-order.txt, written by scripts/record-start-order from a real start),
# and keeps cold code (.text.unlikely) and start-up code (.text.startup) apart from the rest.
# Unreachable code is not dropped (--gc-sections): behind the ordered span it costs no
# resident page, and dropping sections nothing references would drop Qt's version tag too.
# Relative relocations are packed (DT_RELR): the loader reads every entry of the table at each
# start, and packed they take a few KB instead of 270 KB (cmake/relr_glibc_version.cpp says
# so to glibc).
option(OLVU_CODE_LAYOUT "Lay out olvu-app's code for its start (function sections, lld ordering)" OFF)

if(OLVU_CODE_LAYOUT)
  target_compile_options(olvu_common INTERFACE -ffunction-sections)
endif()

# olvu_lay_out_code(<program>): links the program with lld in the start's order (nothing
# without OLVU_CODE_LAYOUT). Names in the list that the program lacks are skipped silently.
function(olvu_lay_out_code target)
  if(NOT OLVU_CODE_LAYOUT)
    return()
  endif()
  set(order ${PROJECT_SOURCE_DIR}/cmake/olvu-app-start-order.txt)
  target_link_options(${target} PRIVATE -fuse-ld=lld
    LINKER:--symbol-ordering-file=${order} LINKER:--no-warn-symbol-ordering
    LINKER:-z,keep-text-section-prefix LINKER:--pack-dyn-relocs=relr)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/relr_glibc_version.cpp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
endfunction()
