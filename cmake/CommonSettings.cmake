# Compile settings shared by every target of the project.
add_library(smetka_settings INTERFACE)
target_compile_features(smetka_settings INTERFACE cxx_std_20)
target_compile_options(smetka_settings INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(smetka_settings INTERFACE
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
