# The `bundle` target: ${CMAKE_BINARY_DIR}/bundle, the application's resource folder, made of
# Resources/ (property lists, string tables, Cirrane.bundle; hand-made images under
# Resources/images/ flattened to their file names) and the images drawn for every other
# manifest name. Included where the image generator is built.
file(GLOB_RECURSE BUNDLE_RESOURCE_FILES CONFIGURE_DEPENDS ${CLASSROOM_ROOT}/Resources/*)
set(BUNDLE_RESOURCES_STAMP ${CMAKE_BINARY_DIR}/bundle/.resources)
add_custom_command(OUTPUT ${BUNDLE_RESOURCES_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CLASSROOM_ROOT}/Resources -DDEST=${CMAKE_BINARY_DIR}/bundle
          -P ${CLASSROOM_ROOT}/tools/resources/copy-resources.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${BUNDLE_RESOURCES_STAMP}
  DEPENDS ${BUNDLE_RESOURCE_FILES} ${CLASSROOM_ROOT}/tools/resources/copy-resources.cmake
  COMMENT "Copying Resources/ into the bundle")
add_custom_target(bundle ALL DEPENDS ${BUNDLE_RESOURCES_STAMP})
add_dependencies(bundle images)
