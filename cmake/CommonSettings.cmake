# Compile settings shared by every target of the project.
add_library(smetka_settings INTERFACE)
target_compile_features(smetka_settings INTERFACE cxx_std_20)
target_compile_options(smetka_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
# Every text crosses between bytes and QString by a named conversion, strings are joined by
# QStringBuilder, and Qt's API deprecated up to the version the project builds on (6.4) is
# not there to be called. Qt 6.4 reads the _BEFORE form, Qt 6.5 and later the _UP_TO form.
target_compile_definitions(smetka_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_DISABLE_DEPRECATED_UP_TO=0x060400)

# Warnings as errors, for CI (make STRICT=1, .ci/run). Off by default: a household building
# with a newer compiler must not be stopped by a warning that compiler has learnt since.
option(SMETKA_STRICT "Fail the build on any warning" OFF)
if(SMETKA_STRICT)
    target_compile_options(smetka_settings INTERFACE -Werror -pedantic-errors)
endif()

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
