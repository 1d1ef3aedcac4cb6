# ENABLE_SANITIZERS builds everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# any finding ends the process, so a test that trips one fails. Leak checking stays on (it is
# part of AddressSanitizer on Linux); the few leaks that belong to the toolkit and the system
# libraries below it are suppressed by cmake/sanitizers/lsan.supp.
option(ENABLE_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(SANITIZER_TEST_ENVIRONMENT "")
if(ENABLE_SANITIZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "ENABLE_SANITIZERS needs g++ or clang++")
    endif()
    set(sanitizerFlags -fsanitize=address,undefined -fno-omit-frame-pointer
                       -fno-sanitize-recover=all)
    add_compile_options(${sanitizerFlags})
    add_link_options(${sanitizerFlags})

    set(suppressionDirectory ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
    set(SANITIZER_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:abort_on_error=0"
        "LSAN_OPTIONS=suppressions=${suppressionDirectory}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
