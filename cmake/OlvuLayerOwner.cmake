# Shared by the build (OlvuTargets.cmake) and the `layers` test (CheckLayers.cmake).

# The longest of `folders` that holds `path` (relative to src/ or tests/), or "".
function(olvu_owner out path folders)
  set(best "")
  set(best_length 0)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    if(length GREATER best_length)
      string(FIND "${path}" "${folder}/" at)
      if(at EQUAL 0)
        set(best ${folder})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
