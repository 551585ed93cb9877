# Where `cmake --install` puts things: the GNU layout under
# CMAKE_INSTALL_PREFIX (/usr/local unless it is given).
include(GNUInstallDirs)

# The desktop's name for the program: its menu entry, icon, MIME package
# and AppStream metainfo are all called so.
set(LUMTRA_APP_ID org.lumtra.LumtraViewer)

# Installs the man page PAGE compressed, as Debian keeps man pages: a file
# of the calling folder (lumtra-viewer.1) or a full path, which may be the
# output of a build step (the generated lumtra-trace.1).
#   lumtra_install_man(lumtra-viewer.1)
function(lumtra_install_man source)
  get_filename_component(page ${source} NAME)
  string(REGEX MATCH "[0-9]$" section ${page})
  if(NOT IS_ABSOLUTE ${source})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endif()
  set(packed ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND gzip -9 -n -c ${source} > ${packed}
    DEPENDS ${source}
    COMMENT "Compressing the man page ${page}")
  add_custom_target(man-${page} ALL DEPENDS ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
