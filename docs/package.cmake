# The Debian package (cpack -G DEB, see .ci/package.sh): the programs and
# cnvrt-dask in /usr/bin, stripped, their manual pages, the copyright and the
# changelog, the same files that cmake --install puts under any prefix.
set(CPACK_PACKAGE_NAME cnvrt)
set(CPACK_PACKAGE_VENDOR "the cnvrt developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# A placeholder address: whoever publishes the package puts theirs here.
set(CPACK_PACKAGE_CONTACT "cnvrt developers <cnvrt@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "filters between Indian-script text and a Roman transliteration")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "utf8_to_roman turns UTF-8 text of the nine scripts of ISCII (Devanagari,
Bengali, Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam) into
a plain-ASCII Roman transliteration, one letter per Indian letter, and
roman_to_utf8 writes it back as UTF-8 text of any of those scripts;
iscii_to_roman does the same for ISCII (IS 13194:1991) text, and
roman_to_iscii turns it back, byte for byte; rs_look_ahead converts Roman
letters typed at a terminal into ISCII as each key arrives. Each reads the
files named, or standard input, and writes standard output, so that they fit
in pipelines. cnvrt-dask runs a converter over large files on a Dask
cluster.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies read from the programs themselves: libc6 alone, since the
# programs carry the C++ runtime within (cnvrt_program in CMakeLists.txt).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cnvrt-dask runs on Debian's python3 and Dask; the filters, the bulk of the
# package, need neither. The interpreter is a dependency (every script's is);
# Dask is a recommendation: installed by default, and a machine that only
# filters can do without its Python stack. cnvrt-dask says what to install
# when Dask is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3:any")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-distributed, python3-dask")
set(CPACK_GENERATOR DEB)
include(CPack)
