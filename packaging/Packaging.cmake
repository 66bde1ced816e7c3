# What an installation holds and how the Debian package is made of it (scripts/package runs
# cpack). The program goes to <prefix>/bin; beside it, under <prefix>/share, the desktop entry
# whose presence tells the program it is installed (its data then goes to each user's own data
# folder), the icon theme's icons, the AppStream metadata, the manual page and the copyright.
include(GNUInstallDirs)

set(MOYUAN_PACKAGING ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(MOYUAN_APP_ID example.moyuan.Moyuan)

# Debian wants the manual page and the changelog compressed, without a name or time stamp in the
# gzip header, so that the same sources give the same package.
set(MOYUAN_COMPRESSED)
foreach(file moyuan.1 changelog)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${file})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${MOYUAN_PACKAGING}/${file} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${MOYUAN_PACKAGING}/${file})
  list(APPEND MOYUAN_COMPRESSED ${copy}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${MOYUAN_COMPRESSED})

# Every symbol is bound at start, so the relocation table can be made read-only (Debian's
# hardening; the compiler already builds position-independent and with relro).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_link_options(moyuan PRIVATE -Wl,-z,now)
endif()
install(TARGETS moyuan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The workbook reader, which only the program starts: beside it on Windows, in the package's own
# folder of programs elsewhere.
if(WIN32)
  install(TARGETS moyuan-read-sheet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  install(TARGETS moyuan-read-sheet RUNTIME DESTINATION lib/moyuan)
endif()
install(FILES ${MOYUAN_PACKAGING}/${MOYUAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MOYUAN_PACKAGING}/${MOYUAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${MOYUAN_PACKAGING}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/moyuan.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The user timer that sends the reminders due while the program is not open; no user has it on
# until 邮件设置 turns it on for that user.
install(FILES ${MOYUAN_PACKAGING}/moyuan-reminders.service ${MOYUAN_PACKAGING}/moyuan-reminders.timer
        DESTINATION lib/systemd/user)
install(FILES ${MOYUAN_PACKAGING}/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# scripts/package builds the program and these files; the tests and benchmarks are not part of
# an installation, so installing does not wait for them to build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moyuan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_CONTACT "墨鸢工作室 <support@moyuan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "customer list for resellers of web-hosting space")
set(CPACK_PACKAGE_DESCRIPTION
    "墨鸢 keeps the customer list of a small reseller of web-hosting space: a customer
grid with a category tree, search by field and expiry date, a due list with
renewals, statistics of prices and profits, printing, CSV import and export,
and encrypted backups. Its windows speak Simplified Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.moyuan.example/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# lintian then reports no error and no warning. Two notes (I:) remain: the compiler's version
# note in the program's .comment section, which cpack's strip keeps and which is harmless;
# and, from appstreamcli, that a Chinese summary has no capital letter to begin with.
# The libraries the program links are found by dpkg-shlibdeps; what Qt loads at run time is
# not linked, so it is named here: the plugin that opens windows on X11 and Wayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Chinese text needs a font that has it, Qt's own dialogs their Chinese texts, and remembering
# the password a keyring; the program runs without them, with boxes, English or a question.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-wqy-microhei, qt6-translations-l10n, gnome-keyring")
# A shared database is reached through the PostgreSQL ODBC driver; sqlcipher opens okdata.db
# by hand.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-postgresql, sqlcipher")
include(CPack)
