# ENABLE_SANITIZERS builds everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# any finding ends the process, so a test that trips one fails. Leak checking stays on (it is
# part of AddressSanitizer on Linux); the few leaks that belong to the toolkit and the system
# libraries below it are suppressed by cmake/sanitizers/lsan.supp, which is compiled into
# every program together with the default options.
option(ENABLE_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ENABLE_SANITIZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "ENABLE_SANITIZERS needs g++ or clang++")
    endif()
    set(sanitizerFlags -fsanitize=address,undefined -fno-omit-frame-pointer
                       -fno-sanitize-recover=all)
    add_compile_options(${sanitizerFlags})
    add_link_options(${sanitizerFlags})

    set(suppressionFile ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressionFile})
    file(READ ${suppressionFile} LSAN_SUPPRESSIONS)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizers/defaults.cpp.in
                   ${CMAKE_BINARY_DIR}/sanitizerdefaults.cpp @ONLY)
    add_library(sanitizerdefaults OBJECT ${CMAKE_BINARY_DIR}/sanitizerdefaults.cpp)
    set_target_properties(sanitizerdefaults PROPERTIES AUTOMOC OFF)
    # Every target made from here on gets the object; in a static library it is never pulled
    # in, as the program that links the library holds the same functions already.
    link_libraries(sanitizerdefaults)
endif()
