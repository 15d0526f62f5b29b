# Run by ctest before it runs the tests (see classroom_add_suites): lists a test program's
# GoogleTest suites, again only when the program (or these rules) is newer than the list, and
# adds one entry a suite, named <program>:<suite> since programs share suite names.
# In: program, label, processors, working_dir, environment, list_file.
get_filename_component(name "${program}" NAME)
if(NOT EXISTS "${program}")
  add_test("${name}:NOT_BUILT" sh -c "echo '${program} was not built' >&2; exit 1")
  return()
endif()
if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}" OR
   "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}" OR
   "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
  execute_process(
    COMMAND env ASAN_OPTIONS=detect_leaks=0 ${environment} "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    add_test("${name}:NOT_LISTED" sh -c "echo '${program} could not list its tests' >&2; exit 1")
    return()
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(entries "")
  foreach(line IN LISTS lines)
    # A suite line is "Suite." or "Suite.  # TypeParam = ..."; its cases follow, indented.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND entries
        "add_test([==[${name}:${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}:${suite}]==] PROPERTIES LABELS [==[${label}]==]"
        " PROCESSORS ${processors}"
        " WORKING_DIRECTORY [==[${working_dir}]==] ENVIRONMENT [==[${environment}]==])\n")
    endif()
  endforeach()
  file(WRITE "${list_file}" "${entries}")
endif()
include("${list_file}")
