# The few things that differ between Windows and POSIX live behind app/platformservices.h
# and app/echoprober.h; this picks the implementation files the build uses.
if(WIN32)
    set(LORIMET_PLATFORM_SOURCE ${PROJECT_SOURCE_DIR}/app/platformservices_win.cpp
        ${PROJECT_SOURCE_DIR}/app/echoprober_win.cpp)
    set(LORIMET_PLATFORM_LIBS iphlpapi ws2_32)
else()
    set(LORIMET_PLATFORM_SOURCE ${PROJECT_SOURCE_DIR}/app/platformservices_posix.cpp
        ${PROJECT_SOURCE_DIR}/app/echoprober_posix.cpp)
    set(LORIMET_PLATFORM_LIBS)
endif()
