# HARDENING builds every program with the flags that Debian 12 builds its packages with
# (dpkg-buildflags with hardening=+all): checked buffer functions (_FORTIFY_SOURCE), a strong
# stack protector, format-string checks, a position-independent executable, and relocations
# that are made read-only after immediate binding (full RELRO). tests/packaging checks the
# packaged programs for each of them.
option(HARDENING "Build with Debian's hardening flags" ON)

if(HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()

    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    add_link_options(LINKER:-z,relro LINKER:-z,now)

    # The checked functions need the optimiser to know buffer sizes (glibc warns without it),
    # and they would hide from the sanitizers the very calls that these intercept. Any value
    # the compiler or the caller's flags set already gives way to Debian's.
    if(NOT ENABLE_SANITIZERS AND NOT BUILD_FUZZERS)
        set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
        add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()
endif()
# 1 where the programs get every flag, which the packaging test then requires.
if(DEFINED optimised)
    set(HARDENED_BUILD "${optimised}")
else()
    set(HARDENED_BUILD 0)
endif()
