# The start-up measurement: a minimal Qt Widgets program as the floor, and an X11 watcher (xcb)
# that times both from outside. Built only where the xcb headers are (make bench installs them).
find_path(SMETKA_XCB_INCLUDE_DIR xcb/xcb.h)
find_library(SMETKA_XCB_LIBRARY xcb)
if(SMETKA_XCB_INCLUDE_DIR AND SMETKA_XCB_LIBRARY)
    add_executable(startup_floor ${CMAKE_CURRENT_SOURCE_DIR}/startup/startup_floor.cpp)
    target_link_libraries(startup_floor PRIVATE Qt6::Widgets smetka_settings)

    add_executable(watch_startup ${CMAKE_CURRENT_SOURCE_DIR}/startup/watch_startup.cpp)
    target_include_directories(watch_startup PRIVATE ${SMETKA_XCB_INCLUDE_DIR})
    target_link_libraries(watch_startup PRIVATE ${SMETKA_XCB_LIBRARY} smetka_settings)

    set_target_properties(startup_floor watch_startup PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/startup)
endif()
