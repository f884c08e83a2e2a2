# The Debian package: `cpack` in a configured build folder writes velmora_<version>_<arch>.deb.
# scripts/package builds it the release way and checks it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kestrune)
set(CPACK_PACKAGE_CONTACT "Kestrune <velmora@kestrune.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analog clock on the desktop, over a picture of your choice")
set(CPACK_PACKAGE_DESCRIPTION
"Velmora is a small borderless analog clock that sits on the desktop over a
picture of your choice. It shows the next of up to six pictures every hour
or when it is double-clicked, draws the hands in the colour you pick, can
show a dial face and stay on top of other windows, keeps out of the task
bar, and keeps every setting and its place on the screen between runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. The dialogs are laid out for IPA P Gothic's metrics;
# any Japanese font stands in where it is missing. Qt's own translations put Qt's file chooser and
# buttons into Japanese beside the program's Japanese; without them they stay in English.
# Qt's other image plugins (TGA, ICNS, WBMP, MNG) and its SVG reader are loaded at run time, so
# dpkg-shlibdeps cannot see them. They are recommended, not required: apt installs them by default,
# the clock reads PNG, JPEG, GIF, WebP, TIFF and BMP without them, and a picture that needs one
# that is missing gets a message naming the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic, qt6-translations-l10n, qt6-image-formats-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian's own tools do to a package's files, done only by the package's install (a plain
# `cmake --install` leaves the files as they are): the program and its plugin stripped as dh_strip
# strips them, and the manual page and changelog compressed (gzip -9n: no name, no time, so that
# the package is reproducible).
set(CPACK_CUSTOM_INSTALL_VARIABLES VELMORA_DEBIAN_PACKAGE=ON)
install(CODE "
    if(VELMORA_DEBIAN_PACKAGE)
        set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                --strip-unneeded \"\${root}/${CMAKE_INSTALL_BINDIR}/velmora\"
                                \"\${root}/${CMAKE_INSTALL_LIBDIR}/velmora/plugins/imageformats/libvelmoraheif.so\"
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND gzip -9nf \"\${root}/${CMAKE_INSTALL_MANDIR}/man1/velmora.1\"
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND gzip -9nc \"${PROJECT_SOURCE_DIR}/cmake/debian/changelog\"
                        OUTPUT_FILE \"\${root}/${VELMORA_DOC_DIR}/changelog.gz\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

include(CPack)
