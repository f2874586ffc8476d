# The few things that differ between Windows and POSIX live behind app/platformservices.h;
# this picks the one implementation file the build uses.
if(WIN32)
    set(LORIMET_PLATFORM_SOURCE ${PROJECT_SOURCE_DIR}/app/platformservices_win.cpp)
else()
    set(LORIMET_PLATFORM_SOURCE ${PROJECT_SOURCE_DIR}/app/platformservices_posix.cpp)
endif()
