include(CMakePackageConfigHelpers)

install(TARGETS vellix EXPORT vellixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellix)

# The public headers, by name: vellix.h and what it includes. Internal
# headers (codec, charset, layout, *_internal.h) are never installed.
set(VELLIX_PUBLIC_HEADERS
  encodings/conversion_table.h
  encodings/enc_menu_additions.h
  encodings/enc_guesser.h
  encodings/lang_groups.h
  encodings/registry.h
  encodings/string_additions.h
  engine/conversion.h
  engine/doc_format.h
  engine/errors.h
  engine/file_type.h
  engine/sampling.h
  platform/encoding_loss.h
  platform/export.h
  docreader/document_reader.h
  platform/localization.h
  platform/menu.h
  platform/string_encoding.h
  platform/ui.h
  platform/user_defaults.h
  platform/user_defaults_value.h)
foreach(header IN LISTS VELLIX_PUBLIC_HEADERS)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellix/${dir})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/vellix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellix)

install(EXPORT vellixTargets NAMESPACE vellix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vellixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vellixConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vellixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vellixConfig.cmake ${PROJECT_BINARY_DIR}/vellixConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vellix)

configure_file(${PROJECT_SOURCE_DIR}/cmake/vellix.pc.in ${PROJECT_BINARY_DIR}/vellix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vellix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
