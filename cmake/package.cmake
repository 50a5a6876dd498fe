# What a client gets: bin/, lib/ with the CMake package, include/ and licenses/.
include(CMakePackageConfigHelpers)

install(TARGETS qxutil EXPORT qxutil
  RUNTIME DESTINATION bin
  ARCHIVE DESTINATION lib
  INCLUDES DESTINATION include)
install(FILES ${QX_RUNTIME_DLLS} DESTINATION bin)

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/qxutil" "${QX_jsoncpp_INCLUDE_FOLDER}/json"
  DESTINATION include)
install(FILES "${QX_sqlite_INCLUDE_FOLDER}/sqlite3.h" DESTINATION include)
install(DIRECTORY "${QX_DEPENDENCIES}/share/licenses" DESTINATION . OPTIONAL)

install(EXPORT qxutil NAMESPACE qxutil:: FILE qxutilConfig.cmake DESTINATION lib/cmake/qxutil)
write_basic_package_version_file(qxutilConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/qxutilConfigVersion.cmake" DESTINATION lib/cmake/qxutil)
