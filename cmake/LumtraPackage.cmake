# `make package`: a Debian package of everything `cmake --install` puts in
# place, under /usr. Its dependencies are those of the shared libraries the
# programs actually link (the widget toolkit, GTK, the C++ library), found
# by dpkg-shlibdeps. Installing the package lets the system's triggers
# refresh the MIME, menu and icon caches.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumtra-viewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Lumtra)
set(LUMTRA_PACKAGE_MAINTAINER "LumtraViewer developers <lumtraviewer@lumtra.invalid>"
  CACHE STRING "The maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT ${LUMTRA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for DNA sequencing chromatograms (ABIF, SCF)")
# The long description; CPack puts the summary line before it and turns the
# empty line into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "LumtraViewer shows the traces of capillary sequencers, ABIF (.ab1, .abi)
and SCF (.scf) files: the four dye signals with the called bases, the raw
signals and the run information. It zooms, scrolls, shows the reverse
complement, searches the sequence, finds sequencing primers, saves SCF
version 2 or FASTA and prints the chromatogram.

The command-line tool lumtra-trace converts and dumps many traces at once.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)

# The package's copyright and changelog, where Debian keeps them.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
  COMMENT "Compressing the package changelog")
add_custom_target(package-changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${changelog} DESTINATION ${doc_dir})

include(CPack)
