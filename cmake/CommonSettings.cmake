# Compile settings shared by every target of the project.
add_library(smetka_settings INTERFACE)
target_compile_features(smetka_settings INTERFACE cxx_std_20)
target_compile_options(smetka_settings INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(smetka_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)

# AddressSanitizer and UndefinedBehaviorSanitizer over every target, tests included.
option(SMETKA_SANITIZE "Build with -fsanitize=address,undefined" OFF)
if(SMETKA_SANITIZE)
    set(smetka_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${smetka_sanitize_flags})
    add_link_options(${smetka_sanitize_flags})
endif()

# libFuzzer coverage plus AddressSanitizer and UndefinedBehaviorSanitizer, for fuzz/ (clang only).
option(SMETKA_FUZZ "Build the libFuzzer targets in fuzz/" OFF)
if(SMETKA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SMETKA_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
