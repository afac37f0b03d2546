# The release zip, veltrano-<version>-win32.zip: the program, the examples and the documents.
install(TARGETS veltrano RUNTIME DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples)
install(FILES README.md LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_FILE_NAME veltrano-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
