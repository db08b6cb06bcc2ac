include(CMakePackageConfigHelpers)

# The library and its public headers (the header file sets of the target).
install(TARGETS vellix EXPORT vellixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellix
  FILE_SET config DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellix)

install(EXPORT vellixTargets NAMESPACE vellix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vellixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vellixConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vellixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vellixConfig.cmake ${PROJECT_BINARY_DIR}/vellixConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)

configure_file(${PROJECT_SOURCE_DIR}/cmake/vellix.pc.in ${PROJECT_BINARY_DIR}/vellix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vellix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
