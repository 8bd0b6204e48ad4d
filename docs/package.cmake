# The Debian package (cpack -G DEB): the three programs and cnvrt-dask in
# /usr/bin and their manual pages, the same files that cmake --install puts
# under any prefix.
set(CPACK_PACKAGE_NAME cnvrt)
set(CPACK_PACKAGE_VENDOR cnvrt)
set(CPACK_PACKAGE_CONTACT "cnvrt maintainers <cnvrt@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Filters between ISCII text and a Roman transliteration")
set(CPACK_PACKAGE_DESCRIPTION
  "iscii_to_roman turns ISCII (IS 13194:1991) text into a plain-ASCII Roman transliteration,
roman_to_iscii turns it back, and rs_look_ahead converts Roman letters typed at a terminal
into ISCII as each key arrives.
cnvrt-dask runs a converter over large files on a Dask cluster.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies (libc6, libstdc++6, libgcc-s1) read from the programs themselves.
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
