# Read by cpack when it packages. Each Debian package takes its synopsis from the first line
# of its own description; CPack puts the project-wide summary before that first line unless
# the summary is its default, so it is set back to the default here.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
