# Shared build rules: one static library per folder, GoogleTest suites with labels.

add_compile_options(-Wall -Wextra)
if(CLASSROOM_WERROR)
  add_compile_options(-Werror)
endif()
if(CLASSROOM_FUZZ)
  # Coverage feedback from every library the fuzz targets link, not only the targets. The
  # suites link the same objects: outside a fuzzer the coverage hooks do nothing. Targets that
  # no fuzz target links lose it once every folder has made its own (classroom_fuzz_coverage()):
  # there it would only cost compile time (a quarter of a view file's).
  set(CLASSROOM_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
  add_compile_options(${CLASSROOM_FUZZ_COVERAGE})
endif()
if(CLASSROOM_SANITIZE)
  add_compile_options(-fsanitize=${CLASSROOM_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CLASSROOM_SANITIZE})
endif()

# Precompiled headers: most of a file's compile time is spent parsing the standard, GoogleTest
# and Qt headers, so a set of them is parsed once for the build (cmake/pch).
option(CLASSROOM_PCH "Precompile the common headers of each target" ON)
if(CLASSROOM_PCH)
  # Whatever links Qt is compiled position-independent (Qt asks for it); everything else follows,
  # so that one precompiled set fits targets with and without Qt.
  add_compile_options(-fPIC)
endif()
if(CLASSROOM_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Without a timestamp in it, a precompiled header can come from the compiler cache.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

# Precompiled sets shared across targets: a set is parsed once for the build, and every target
# compiled with the same options as its host uses it (classroom_pch_pick()). Each host is a
# one-file target made at the top folder, so it carries only the build's own options plus those
# named here; a target may add definitions of its own, never remove one. Each set has a twin with
# Qt (its GUI and widget headers, without Qt's keywords) for the targets that link Qt.
#   classroom_std_pch        libraries, tools
#   classroom_std_pch_quick  folders compiled with the quick flags
#   classroom_test_pch       test programs (classroom_test_program())
#   classroom_fuzz_pch       fuzz targets
# The same set without fuzzing coverage (<name>_plain, its twin <name>_plain_qt) is made when a
# target that no fuzz target links first asks for it.
function(classroom_pch_host name kind)
  classroom_pch_host_variant(${name} ${kind} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CLASSROOM_PCH_HOSTS ${name})
  set_property(GLOBAL PROPERTY CLASSROOM_PCH_KIND_${name} ${kind})
  set_property(GLOBAL PROPERTY CLASSROOM_PCH_OPTIONS_${name} ${ARGN})
  if(NOT CLASSROOM_CORE_ONLY)
    classroom_pch_host_variant(${name}_qt Qt${kind} ${ARGN})
  endif()
endfunction()

# classroom_pch_host_variant(<name> <kind> <options>...): one host; a kind starting with Qt
# links Qt.
function(classroom_pch_host_variant name kind)
  add_library(${name} OBJECT ${CLASSROOM_ROOT}/cmake/pch/PchHost.cpp)
  target_include_directories(${name} PRIVATE ${CLASSROOM_ROOT})
  set_property(TARGET ${name} PROPERTY PRECOMPILE_HEADERS
    "$<$<COMPILE_LANGUAGE:CXX>:${CLASSROOM_ROOT}/cmake/pch/${kind}.h>")
  target_compile_options(${name} PRIVATE ${ARGN})
  if(kind MATCHES "^Qt")
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  endif()
endfunction()

# classroom_pch_hosts(): called once, at the top folder, after GoogleTest and Qt are found.
function(classroom_pch_hosts)
  # The targets and what they link are known once every folder has made its own.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL classroom_finish_targets)
  if(NOT CLASSROOM_PCH)
    return()
  endif()
  classroom_pch_host(classroom_std_pch Std)
  if(CLASSROOM_QUICK_COMPILE_FLAGS)
    classroom_pch_host(classroom_std_pch_quick Std ${CLASSROOM_QUICK_COMPILE_FLAGS})
  endif()
  classroom_pch_host(classroom_test_pch Test ${CLASSROOM_QUICK_COMPILE_FLAGS}
    ${CLASSROOM_TEST_COMPILE_FLAGS})
  foreach(host classroom_test_pch classroom_test_pch_qt)
    if(TARGET ${host})
      target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    endif()
  endforeach()
  if(CLASSROOM_FUZZ)
    classroom_pch_host(classroom_fuzz_pch Std -fsanitize=fuzzer)
  endif()
endfunction()

# classroom_finish_targets(): once every folder has made its targets, fuzzing coverage where a
# fuzz target links, then each target's precompiled set.
function(classroom_finish_targets)
  if(CLASSROOM_FUZZ_COVERAGE)
    classroom_fuzz_coverage()
  endif()
  if(CLASSROOM_PCH)
    classroom_pch_pick()
  endif()
endfunction()

# classroom_fuzz_coverage(): fuzzing coverage off in every target that no fuzz target links,
# itself or through other libraries; the precompiled hosts and the test programs (which turn it
# off themselves) keep their options.
function(classroom_fuzz_coverage)
  get_property(fuzzers GLOBAL PROPERTY CLASSROOM_FUZZERS)
  classroom_linked_targets(linked ${fuzzers})
  get_property(hosts GLOBAL PROPERTY CLASSROOM_PCH_HOSTS)
  classroom_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target IN_LIST linked OR target IN_LIST hosts OR target MATCHES "^classroom_.*_pch"
       OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options AND CLASSROOM_FUZZ_COVERAGE IN_LIST options
       AND NOT "-fno-sanitize=fuzzer-no-link" IN_LIST options)
      list(REMOVE_ITEM options ${CLASSROOM_FUZZ_COVERAGE})
      set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${options})
    endif()
  endforeach()
endfunction()

# classroom_compile_options(<target> <out>): the target's compile options, each once.
function(classroom_compile_options target out)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  list(REMOVE_DUPLICATES options)
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# classroom_linked_targets(<out> <target>...): the targets, and every target they link, themselves
# or through the libraries they link (imported ones included, not looked into).
function(classroom_linked_targets out)
  set(queue ${ARGN})
  set(linked "")
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST linked OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND linked ${item})
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${item} LINK_LIBRARIES)
    get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      if(link)
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} "${linked}" PARENT_SCOPE)
endfunction()

# classroom_links_qt(<target> <out>): whether the target links Qt's GUI, itself or through the
# libraries it links.
function(classroom_links_qt target out)
  classroom_linked_targets(linked ${target})
  set(${out} FALSE PARENT_SCOPE)
  foreach(item IN LISTS linked)
    if(item MATCHES "^Qt6::(Gui|Widgets)$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# classroom_targets_in(<folder> <out>): the targets made in the folder and the folders under it.
function(classroom_targets_in folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    classroom_targets_in(${subfolder} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# classroom_pch_pick(): each target with C++ files, no C files and no set of its own takes the
# set whose host has its options, the twin with Qt when it links Qt.
function(classroom_pch_pick)
  get_property(hosts GLOBAL PROPERTY CLASSROOM_PCH_HOSTS)
  foreach(host IN LISTS hosts)
    classroom_compile_options(${host} options_${host})
  endforeach()
  classroom_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own_set ${target} PRECOMPILE_HEADERS)
    get_target_property(sources ${target} SOURCES)
    set(c_sources ${sources})
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(FILTER c_sources INCLUDE REGEX "\\.c$")
    # A set serves C++ only, and CMake asks a target with C files for one of C too. The
    # foundation compiles the headers of its own that the sets hold without them: a set's
    # headers count as the system's, whose warnings are not shown.
    get_target_property(folder ${target} SOURCE_DIR)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR own_set OR NOT sources
       OR c_sources OR folder STREQUAL "${CMAKE_SOURCE_DIR}/Platform/Foundation")
      continue()
    endif()
    classroom_compile_options(${target} options)
    foreach(host IN LISTS hosts)
      # A host's set, or the same without fuzzing coverage (made on first use).
      set(plain "")
      if(NOT options STREQUAL options_${host})
        if(NOT CLASSROOM_FUZZ_COVERAGE)
          continue()
        endif()
        set(uncovered ${options_${host}})
        list(REMOVE_ITEM uncovered ${CLASSROOM_FUZZ_COVERAGE})
        if(NOT options STREQUAL uncovered)
          continue()
        endif()
        set(plain _plain)
      endif()
      classroom_links_qt(${target} links_qt)
      set(qt "")
      if(links_qt AND NOT CLASSROOM_CORE_ONLY)
        set(qt _qt)
      endif()
      set(pick ${host}${plain}${qt})
      if(NOT TARGET ${pick})
        get_property(kind GLOBAL PROPERTY CLASSROOM_PCH_KIND_${host})
        get_property(host_options GLOBAL PROPERTY CLASSROOM_PCH_OPTIONS_${host})
        if(qt)
          set(kind Qt${kind})
        endif()
        classroom_pch_host_variant(${pick} ${kind} ${host_options})
        get_target_property(pick_options ${pick} COMPILE_OPTIONS)
        list(REMOVE_ITEM pick_options ${CLASSROOM_FUZZ_COVERAGE})
        set_property(TARGET ${pick} PROPERTY COMPILE_OPTIONS ${pick_options})
      endif()
      set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${pick})
      break()
    endforeach()
  endforeach()
endfunction()

# Source root for includes: headers are included as "Library/LibComm/Log.h".
set(CLASSROOM_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Library files compiled a few at a time, for the same reason as the test programs below: most
# of a file's compile is spent on the headers it shares with its neighbours. Files whose
# file-local names clash with a neighbour's are listed in cmake/UnitySkips.cmake.
set(CLASSROOM_UNITY_LIBRARIES 0 CACHE STRING "Library files batched per compile (0: one compile each)")

# classroom_library(<name> SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
function(classroom_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a folder whose first files are still being written
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CLASSROOM_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  if(CLASSROOM_UNITY_LIBRARIES GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${CLASSROOM_UNITY_LIBRARIES})
  endif()
endfunction()

# Compile flags for code whose speed no test depends on: the suites' and benchmarks' own code
# and the drawing and view layers. The CI build gives them -O0, which compiles in about two
# thirds of the time; the protocol and media code under test keeps the build's optimisation.
set(CLASSROOM_QUICK_COMPILE_FLAGS "" CACHE STRING "Compile flags for test programs and view code")

# Test programs compiled as a few large files: each file of a suite instantiates the same
# GoogleTest and library templates again, so batching them saves most of that repeated work.
set(CLASSROOM_UNITY_TESTS 0 CACHE STRING "Test files batched per compile (0: one compile each)")

# Compile flags for the test programs' own code alone. The CI build leaves out their debug
# information and fuzzing coverage, which costs about a third of their compile time and serves
# nothing there: test code is never fuzzed, and a sanitizer report still names its functions.
set(CLASSROOM_TEST_COMPILE_FLAGS "" CACHE STRING "Compile flags for test programs' own code")
# The CI build also leaves the undefined-behaviour checks out of the functions written in the
# suites and in the system's headers, where they cost a quarter more; the product's inline and
# template functions that a suite compiles keep them (4 % more), since the linker may keep the
# suite's copy of one for the whole program. The address checks stay. The list names this
# checkout's tests folder (cmake/ubsan-test-code.txt.in); -fsanitize-blacklist is the spelling
# whose file ccache reads into its hash.
option(CLASSROOM_TEST_SKIP_UBSAN "No undefined-behaviour checks in the test programs' own code" OFF)
if(CLASSROOM_TEST_SKIP_UBSAN)
  get_filename_component(CLASSROOM_TEST_CODE_ROOT ${CLASSROOM_ROOT} ABSOLUTE)
  file(RELATIVE_PATH CLASSROOM_TEST_CODE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CLASSROOM_TEST_CODE_ROOT})
  string(REGEX REPLACE "/$" "" CLASSROOM_TEST_CODE_FROM_BUILD "${CLASSROOM_TEST_CODE_FROM_BUILD}")
  configure_file(${CLASSROOM_ROOT}/cmake/ubsan-test-code.txt.in
    ${CMAKE_BINARY_DIR}/ubsan-test-code.txt @ONLY)
  list(APPEND CLASSROOM_TEST_COMPILE_FLAGS
    -fsanitize-blacklist=${CMAKE_BINARY_DIR}/ubsan-test-code.txt)
endif()

# classroom_test_program(<target>): what every test program shares, whoever makes it; among it
# a home of the program's own (tests/support/PrivateHome.cpp), so no test writes to the user's.
function(classroom_test_program target)
  target_compile_options(${target} PRIVATE ${CLASSROOM_QUICK_COMPILE_FLAGS}
    ${CLASSROOM_TEST_COMPILE_FLAGS})
  if(NOT TARGET test_private_home)
    add_library(test_private_home OBJECT ${CLASSROOM_ROOT}/tests/support/PrivateHome.cpp)
  endif()
  target_link_libraries(${target} PRIVATE test_private_home)
  if(CLASSROOM_UNITY_TESTS GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${CLASSROOM_UNITY_TESTS})
  endif()
endfunction()

# classroom_quick_compile_folder(): the current folder holds view code (see above).
macro(classroom_quick_compile_folder)
  add_compile_options(${CLASSROOM_QUICK_COMPILE_FLAGS})
endmacro()

# classroom_test(<name> LABEL unit|net|ui|e2e SOURCES ... [LINKS ...] [SUITE_EACH_PROCESS])
# The program's GoogleTest suites become ctest entries carrying the label (see
# classroom_add_suites).
function(classroom_test name)
  if(CLASSROOM_TEST_ONLY AND NOT name IN_LIST CLASSROOM_TEST_ONLY)
    return()  # a build that runs a chosen few suites (the thread-sanitizer build)
  endif()
  cmake_parse_arguments(ARG "SUITE_EACH_PROCESS" "LABEL" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CLASSROOM_SOURCE_DIR="${CLASSROOM_ROOT}")
  classroom_test_program(${name})
  if(ARG_SUITE_EACH_PROCESS)
    classroom_add_suites(${name} LABEL ${ARG_LABEL} SUITE_EACH_PROCESS)
  else()
    classroom_add_suites(${name} LABEL ${ARG_LABEL})
  endif()
endfunction()

# Suites a ctest entry runs in one process. A sanitized program with the UI kit spends about a
# processor-second loading, starting Qt and checking for leaks before and after its cases, so
# the CI build runs a few suites of a program in each process.
set(CLASSROOM_SUITES_PER_TEST 1 CACHE STRING "GoogleTest suites run by one ctest entry")

# Entries that run the console with its demo class: they start first, two at a time (two of the
# stage's four slots each). A run spends most of its time waiting on the console (about a third
# of a core), so one at a time they left the cores idle for the last third of the stage; four at
# once on two cores starve the heavier runs.
set(CLASSROOM_CONSOLE_RUN_PROPERTIES PROCESSORS 2 COST 1000)

# The folder whose ctest runs only the console's runs (labelled console as well): they can
# start as soon as the target console_runs is built, while the rest of the build goes on.
set(CLASSROOM_CONSOLE_RUNS_FOLDER ${CLASSROOM_ROOT}/tests/console-runs)

include(${CLASSROOM_ROOT}/cmake/TestFonts.cmake)

# classroom_add_suites(<target> LABEL <label> [CONSOLE_RUNS] [SUITE_EACH_PROCESS]
#                      [LOCK <resource>] [ENVIRONMENT VAR=value...])
# One ctest entry a GoogleTest suite of the program (or CLASSROOM_SUITES_PER_TEST of them), its
# cases run in one process: a sanitized program spends about half a second starting and
# checking for leaks, which with one entry a case was a third of the CI test stage. ctest lists
# the suites when it runs (cmake/SuiteTests.cmake). CONSOLE_RUNS: the suites start the console
# with its demo class (see above); they keep an entry each, so none waits behind another, and are
# registered in CLASSROOM_CONSOLE_RUNS_FOLDER (classroom_gather_console_runs).
# SUITE_EACH_PROCESS: the program's suites cannot share a process (some make a GUI application,
# others a widget one, and Qt keeps the first). LOCK: the entries hold something of the stage's
# namespace that only one at a time can (a console's fixed ports on its loopback). Every entry,
# and every program it starts, draws with the tests' fonts (CLASSROOM_TEST_FONTS).
function(classroom_add_suites target)
  cmake_parse_arguments(ARG "CONSOLE_RUNS;SUITE_EACH_PROCESS" "LABEL;LOCK" "ENVIRONMENT" ${ARGN})
  set(suites_per_test ${CLASSROOM_SUITES_PER_TEST})
  set(properties PROCESSORS 1)
  set(labels ${ARG_LABEL})
  if(ARG_CONSOLE_RUNS)
    set(properties ${CLASSROOM_CONSOLE_RUN_PROPERTIES})
    set(suites_per_test 1)
    list(APPEND labels console)
  endif()
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_SUITE_EACH_PROCESS)
    set(suites_per_test 1)
  endif()
  if(NOT suites_per_test GREATER 0)
    set(suites_per_test 1)
  endif()
  set(environment "TZ=UTC" "LANG=C.UTF-8" "FONTCONFIG_FILE=${CLASSROOM_TEST_FONTS}"
    ${ARG_ENVIRONMENT})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(labels [==[${labels}]==])
set(properties [==[${properties}]==])
set(suites_per_test [==[${suites_per_test}]==])
set(working_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(environment [==[${environment}]==])
set(list_file [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
include([==[${CLASSROOM_ROOT}/cmake/SuiteTests.cmake]==])
")
  # The program lists its suites as soon as it links, beside the rest of the build, so that a
  # test run does not list every program one after another before its first test starts.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D include_file=${include_file}
            -P ${CLASSROOM_ROOT}/cmake/ListSuites.cmake
    VERBATIM)
  if(ARG_CONSOLE_RUNS)
    set_property(GLOBAL APPEND PROPERTY CLASSROOM_CONSOLE_RUN_INCLUDES "${include_file}")
    set_property(GLOBAL APPEND PROPERTY CLASSROOM_CONSOLE_RUN_PROGRAMS ${target})
  else()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  endif()
endfunction()

# classroom_gather_console_runs(): once every folder is read, registers the console's runs in
# CLASSROOM_CONSOLE_RUNS_FOLDER and makes the target console_runs, which builds their programs and
# what those start.
function(classroom_gather_console_runs)
  get_property(programs GLOBAL PROPERTY CLASSROOM_CONSOLE_RUN_PROGRAMS)
  if(NOT programs)
    return()
  endif()
  get_property(includes GLOBAL PROPERTY CLASSROOM_CONSOLE_RUN_INCLUDES)
  set_property(DIRECTORY ${CLASSROOM_CONSOLE_RUNS_FOLDER} PROPERTY TEST_INCLUDE_FILES ${includes})
  add_custom_target(console_runs)
  add_dependencies(console_runs ${programs})
endfunction()

# classroom_console_xvfb_test(<name> SNAPSHOTS <folder> SOURCES ...)
# The real console with its demo class under Xvfb, driven through the shared fixture of
# tests/MainView; labelled ui, its grabs under snapshots/<folder>.
function(classroom_console_xvfb_test name)
  cmake_parse_arguments(ARG "" "SNAPSHOTS" "SOURCES" ${ARGN})
  add_executable(${name} ${CLASSROOM_ROOT}/tests/MainView/ConsoleXvfbFixture.cpp ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE window_driver sandbox GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CLASSROOM_ROOT})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS
    CLASSROOM_CONSOLE_PATH="$<TARGET_FILE:classroom-teacher>"
    CLASSROOM_DEMO_PATH="$<TARGET_FILE:classroom-demo>"
    CLASSROOM_BUNDLE_DIR="${CMAKE_BINARY_DIR}/bundle" CLASSROOM_SOURCE_DIR="${CLASSROOM_ROOT}")
  add_dependencies(${name} classroom-teacher classroom-demo)
  classroom_test_program(${name})
  classroom_add_suites(${name} LABEL ui CONSOLE_RUNS
    ENVIRONMENT UIK_SNAPSHOT_DIR=${CMAKE_BINARY_DIR}/snapshots/${ARG_SNAPSHOTS})
endfunction()

# classroom_fuzzer(<name> SOURCES ... [LINKS ...] [SEEDS <folder>])
# A libFuzzer target (LLVMFuzzerTestOneInput). Built where CLASSROOM_FUZZ is on (the CI build:
# clang, address and undefined sanitizers); there it becomes a ctest entry labelled "fuzz" that
# replays its seeds and then fuzzes for CLASSROOM_FUZZ_SECONDS.
set(CLASSROOM_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under ctest")
function(classroom_fuzzer name)
  if(NOT CLASSROOM_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY CLASSROOM_FUZZERS ${name})
  target_include_directories(${name} PRIVATE ${CLASSROOM_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(seeds "")
  if(ARG_SEEDS)
    set(seeds ${ARG_SEEDS})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${CLASSROOM_ROOT}/tools/run-fuzzer $<TARGET_FILE:${name}> ${corpus} ${CLASSROOM_FUZZ_SECONDS} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# classroom_use_sandbox(): makes the network sandbox's library (sandbox) available to the
# folder's targets; the first folder that asks builds it.
function(classroom_use_sandbox)
  if(NOT TARGET sandbox)
    add_subdirectory(${CLASSROOM_ROOT}/tools/sandbox ${CMAKE_BINARY_DIR}/tools/sandbox)
  endif()
endfunction()

# classroom_use_smbd_server(): makes the throwaway smbd of the tests, benchmarks and the demo
# (smbd_server, no test framework) available to the folder's targets; the first folder that
# asks builds it.
function(classroom_use_smbd_server)
  if(NOT TARGET smbd_server)
    add_library(smbd_server STATIC ${CLASSROOM_ROOT}/tests/support/SmbdServer.cpp)
    target_include_directories(smbd_server PUBLIC ${CLASSROOM_ROOT})
    target_link_libraries(smbd_server PUBLIC Threads::Threads)
  endif()
endfunction()

# classroom_use_student_sim(): makes the simulated student's library (student_sim) available to
# the folder's targets; the first folder that asks builds it.
function(classroom_use_student_sim)
  if(NOT TARGET student_sim)
    add_subdirectory(${CLASSROOM_ROOT}/tools/student-sim ${CMAKE_BINARY_DIR}/tools/student-sim)
  endif()
endfunction()
