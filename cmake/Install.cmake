# `cmake --install build --prefix P` lays out a relocatable tree:
#   P/lib        libanakit.so, libanakit-host.so, the companion pointer file,
#                cmake/anakit (package config), pkgconfig (anakit.pc, anakit-host.pc)
#   P/include    anakit/*.h, anakit/c/*.h, anakit/*.hpp, anakit/host_runtime.h
#   P/bin        the anakit tool (when it is built)
#   P/share      doc/anakit (user guide, reference pages, examples), anakit/catalogue.json
# Nothing inside refers to P itself: the CMake files and the pkg-config files locate
# the tree from their own position, and the tool finds the libraries by $ORIGIN (its
# INSTALL_RPATH, set in tools/anakit).
include(CMakePackageConfigHelpers)

install(TARGETS anakit anakit-host EXPORT anakitTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/anakit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hostrt/include/anakit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT anakitTargets NAMESPACE anakit:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/anakit)

configure_package_config_file(cmake/anakitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/anakitConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/anakit
  PATH_VARS CMAKE_INSTALL_DATADIR CMAKE_INSTALL_DOCDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/anakitConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/anakitConfig.cmake ${PROJECT_BINARY_DIR}/anakitConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/anakit)

# pkg-config files find the prefix from their own folder (${pcfiledir}).
file(RELATIVE_PATH _anakit_pc_up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
set(ANAKIT_PC_PREFIX "\${pcfiledir}/${_anakit_pc_up}")
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(ANAKIT_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(ANAKIT_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
configure_file(cmake/anakit.pc.in ${PROJECT_BINARY_DIR}/anakit.pc @ONLY)
configure_file(cmake/anakit-host.pc.in ${PROJECT_BINARY_DIR}/anakit-host.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/anakit.pc ${PROJECT_BINARY_DIR}/anakit-host.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed library finds its BLAS/LAPACK runtime through the pointer file beside
# it, the same file the build writes beside the built library.
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/${ANAKIT_POINTER_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The documentation (user guide, behaviour notes, the entry reference pages) and the
# example programs.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.c" PATTERN "*.cpp")
