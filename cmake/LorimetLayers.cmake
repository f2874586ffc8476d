# The folders are layers: a library includes its own headers and those of the libraries below
# it, never one above. Each library names only its own folder as include directory and takes the
# others' through what it links, so the link lists are the layering; this checks them, once every
# library is defined, against the map below (each layer with everything it may use).
set(LORIMET_LAYERS
    "lorimet_core:"
    "lorimet_protocol:lorimet_core"
    "lorimet_device:lorimet_protocol,lorimet_core"
    "lorimet_fleet:lorimet_device,lorimet_protocol,lorimet_core"
    "lorimet_monitor:lorimet_core"
    "lorimet_prompt:"
    "lorimet_tools:lorimet_prompt,lorimet_device,lorimet_protocol,lorimet_core"
    "lorimet_gui:lorimet_tools,lorimet_prompt,lorimet_monitor,lorimet_fleet,lorimet_device,lorimet_protocol,lorimet_core"
    "lorimet_cli:lorimet_fleet,lorimet_device,lorimet_protocol,lorimet_core"
)

function(lorimet_check_layers)
    foreach(layer IN LISTS LORIMET_LAYERS)
        string(REPLACE ":" ";" parts "${layer}")
        list(GET parts 0 target)
        if(NOT TARGET ${target})
            continue()
        endif()
        set(below)
        list(LENGTH parts count)
        if(count GREATER 1)
            list(GET parts 1 below)
            string(REPLACE "," ";" below "${below}")
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS include_dirs)
            if(NOT dir STREQUAL source_dir)
                message(FATAL_ERROR "${target} includes ${dir}: a library names only its own folder; "
                                    "headers of the layers below come with what it links")
            endif()
        endforeach()
        get_target_property(libs ${target} LINK_LIBRARIES)
        foreach(lib IN LISTS libs)
            if(lib MATCHES "^lorimet_" AND NOT lib IN_LIST below)
                message(FATAL_ERROR "${target} links ${lib}, which is not below it")
            endif()
        endforeach()
    endforeach()
endfunction()
