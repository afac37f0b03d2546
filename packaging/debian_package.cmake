# The .deb: veltrano_VERSION_ARCH.deb from the install rules above, its dependencies worked
# out from the binary by dpkg-shlibdeps. Qt's platform plugins are loaded at run time, so no
# library dependency names them: those are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VENDOR "The Veltrano authors")
set(CPACK_PACKAGE_CONTACT "${VELTRANO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of 3-D picture files of triangles")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Veltrano reads a 3-D picture, a plain text file of triangles in 3-D space,
lists every triangle's coordinates in a table and draws the triangles as
green filled polygons with white outlines. The arrow keys turn the model
and the keypad plus and minus zoom it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/veltrano/veltrano)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# On a Wayland desktop Qt talks to the compositor through its Wayland plugin; without it the
# viewer needs an X server (XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
