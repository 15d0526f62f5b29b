# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt, so that
# a new library or test folder needs no edit of a shared list. Folders whose targets need
# Qt return early themselves when CLASSROOM_CORE_ONLY is set.
function(classroom_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
