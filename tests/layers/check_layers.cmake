# Fails when a file under src/ includes a project header from a higher layer, or one from another
# folder of its own layer that the table below does not allow.
# Layers, lowest first: core, models, the RTF reader, the form kit, the windows, the shell.
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The layer of a path relative to src/; -1 for anything outside the layers (resources).
function(layer_of path out)
    if(path MATCHES "^core/")
        set(level 0)
    elseif(path MATCHES "^(bill|archive|appliance|history|invoice|homes)/ui/")
        set(level 4)
    elseif(path MATCHES "^(bill|archive|appliance|history|invoice|homes)/")
        set(level 1)
    elseif(path MATCHES "^help/ui/")
        set(level 4)
    elseif(path MATCHES "^help/")
        set(level 2)
    elseif(path MATCHES "^widgets/")
        set(level 3)
    elseif(path MATCHES "^app/")
        set(level 5)
    else()
        set(level -1)
    endif()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

# The folder a path belongs to: the part before its file name (bill, bill/ui, core...).
function(folder_of path out)
    get_filename_component(folder ${path} DIRECTORY)
    set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Includes sideways, within one layer, each as "from>to": the bill history reads archive entries
# into bills, the archive words a bill. Money (currencies, the rate, exact decimals) is the
# core's, so the history and the invoice check share it without knowing each other. Windows
# never include one another; the shell opens them.
set(sideways
    "archive>bill"
    "history>archive"
    "history>bill")

set(names core models "RTF reader" "form kit" windows "application shell")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures 0)
foreach(source IN LISTS sources)
    layer_of(${source} from)
    if(from EQUAL -1)
        if(source MATCHES "\\.(h|cpp)$" AND NOT source MATCHES "^resources/")
            message(SEND_ERROR "${source}: in no layer; place it in one of the layer folders")
            math(EXPR failures "${failures} + 1")
        endif()
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        if(NOT EXISTS ${SOURCE_DIR}/${header})
            continue()  # a generated file (moc) or one beside the source
        endif()
        layer_of(${header} to)
        if(to GREATER from)
            list(GET names ${from} from_name)
            list(GET names ${to} to_name)
            message(SEND_ERROR "${source} (${from_name}) includes ${header} (${to_name}), a higher layer")
            math(EXPR failures "${failures} + 1")
        elseif(to EQUAL from)
            folder_of(${source} from_folder)
            folder_of(${header} to_folder)
            if(NOT from_folder STREQUAL to_folder AND NOT "${from_folder}>${to_folder}" IN_LIST sideways)
                message(SEND_ERROR "${source} includes ${header} sideways, from ${from_folder} to ${to_folder}: "
                                   "not in the table of sideways includes")
                math(EXPR failures "${failures} + 1")
            endif()
        endif()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include(s) cross a layer upward or sideways")
endif()
list(LENGTH sources count)
message(STATUS "Includes of ${count} files run one way down, sideways only as the table allows")
