# The Debian package (cpack -G DEB), from what cmake --install puts below /usr. Included from
# Packaging.cmake.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "webservervexo")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The maker's home page, once it is known: no field at all rather than an example address.
vexo_is_placeholder("${VEXO_HOMEPAGE_URL}" placeholder)
if(VEXO_HOMEPAGE_URL AND NOT placeholder)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VEXO_HOMEPAGE_URL}")
endif()
# Opening addresses and the help page; a viewer for the help file where one is wanted.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The fonts that the samples and pages name, and the file manager's knowledge of group files.
set(VEXO_DEBIAN_DATA_DEPENDS "fonts-liberation, fontconfig, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kchmviewer | xchm")

find_program(VEXO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VEXO_DPKG_SHLIBDEPS)
  # The Qt 6 libraries and everything else the programs link, as the libraries declare them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VEXO_DEBIAN_DATA_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libxcb1, ${VEXO_DEBIAN_DATA_DEPENDS}")
endif()

if(UNIX AND NOT APPLE)
  set(CPACK_GENERATOR "DEB")
else()
  set(CPACK_GENERATOR "ZIP")
endif()
