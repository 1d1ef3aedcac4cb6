# BUILD_FUZZERS builds the libFuzzer targets of fuzz/. Every object is compiled with coverage
# instrumentation and the address and undefined-behaviour checks, so that the fuzzer sees into
# the library code it drives and stops at the first memory error.
option(BUILD_FUZZERS "Build the libFuzzer targets (needs clang++)" OFF)
if(BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BUILD_FUZZERS needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
