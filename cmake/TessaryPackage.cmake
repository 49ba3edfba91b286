# The Debian package: `cpack -G DEB` in the build folder writes tessary_VERSION_ARCH.deb
# with what `cmake --install` puts under /usr. Its dependencies on shared libraries come
# from dpkg-shlibdeps; the package names below are what the programs load at run time
# without linking to it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ondaro")
set(CPACK_PACKAGE_CONTACT "Ondaro developers <tessary@ondaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "word processor for rich text, with the printed pages beside the text")
set(CPACK_PACKAGE_DESCRIPTION
  "Tessary Editor edits RTF, compressed RTF, templates and plain text in tabs of one \
window, with a strip of the printed pages beside the text; it opens Word (.docx) and \
OpenDocument (.odt) documents and saves as OpenDocument, HTML and Markdown. It prints, and \
exports to PDF, pictures and animated slide presentations. tessary-convert does the same conversions and \
exports from the command line, without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins (xcb, wayland) at run time; dpkg-shlibdeps cannot see them.
# libzip (the .docx and .odt archives) is linked, so dpkg-shlibdeps finds it too; it is named
# here so that the package says so even where the scan is switched off.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libzip4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
include(CPack)
