# Run after a test program links (classroom_add_suites): writes the kept list of its GoogleTest
# suites (cmake/SuiteTests.cmake) without registering any test. In: include_file, the program's
# generated include. A program that cannot list is left to ctest, which says so.
set(list_only ON)
include("${include_file}")
