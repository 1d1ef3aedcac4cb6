# WARNINGS_AS_ERRORS turns every compiler warning into an error; CI builds with it, so that
# g++ and clang++ both stay warning-free.
option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(WARNINGS_AS_ERRORS AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Werror)
endif()

# The toolkit's QSKIP(message) expands to a variadic macro given no variadic argument, which
# clang's -Wpedantic reports in every test that skips; that warning is about Qt's header.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-Wno-gnu-zero-variadic-macro-arguments)
endif()
