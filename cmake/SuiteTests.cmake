# Run by ctest before it runs the tests, and after a program links (cmake/ListSuites.cmake, which
# sets list_only and registers nothing): see classroom_add_suites. Lists a test program's
# GoogleTest suites, again only when the program (or these rules) is newer than the kept list,
# and adds one entry a suite, named <program>:<suite> since programs share suite names, or one entry
# a few suites, named <program>:<suite>,<suite>,..., where a build groups them.
# In: program, labels, properties (more of each entry's), suites_per_test, working_dir,
# environment, list_file.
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
    if(list_only)
      return()
    endif()
    add_test("${name}:NOT_LISTED" sh -c "echo '${program} could not list its tests' >&2; exit 1")
    return()
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # Suites in the order the program lists them, grouped `suites_per_test` to an entry.
  set(groups "")
  set(group "")
  set(count 0)
  foreach(line IN LISTS lines)
    # A suite line is "Suite." or "Suite.  # TypeParam = ..."; its cases follow, indented.
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      list(APPEND group "${CMAKE_MATCH_1}")
      math(EXPR count "${count} + 1")
      if(count EQUAL suites_per_test)
        string(REPLACE ";" "," joined "${group}")
        list(APPEND groups "${joined}")
        set(group "")
        set(count 0)
      endif()
    endif()
  endforeach()
  if(group)
    string(REPLACE ";" "," joined "${group}")
    list(APPEND groups "${joined}")
  endif()
  file(WRITE "${list_file}" "set(groups [==[${groups}]==])\n")
endif()
if(list_only)
  return()
endif()
include("${list_file}")
# The entries' properties are set anew each run: a build that changes them lists no suite again.
foreach(suites IN LISTS groups)
  string(REPLACE "," ".*:" filter "${suites}")
  add_test("${name}:${suites}" "${program}" "--gtest_filter=${filter}.*")
  set_tests_properties("${name}:${suites}" PROPERTIES LABELS "${labels}" ${properties}
    WORKING_DIRECTORY "${working_dir}" ENVIRONMENT "${environment}")
endforeach()
