# The Debian package (cpack -G DEB, see .ci/package.sh): the programs
# in /usr/bin, stripped, their manual pages, the copyright and the
# changelog, the same files that cmake --install puts under any prefix.
set(CPACK_PACKAGE_NAME cnvrt)
set(CPACK_PACKAGE_VENDOR "the cnvrt developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# A placeholder address: whoever publishes the package puts theirs here.
set(CPACK_PACKAGE_CONTACT "cnvrt developers <cnvrt@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "filters between ISCII text and a Roman transliteration")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "iscii_to_roman turns ISCII (IS 13194:1991) text into a plain-ASCII Roman
transliteration, one letter per Indian letter; roman_to_iscii turns it back,
byte for byte; rs_look_ahead converts Roman letters typed at a terminal into
ISCII as each key arrives; roman_to_utf8 writes the Roman transliteration as
UTF-8 text of any of the nine scripts of ISCII. Each reads the files named,
or standard input, and writes standard output, so that they fit in
pipelines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies (libc6, libstdc++6, libgcc-s1) read from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
