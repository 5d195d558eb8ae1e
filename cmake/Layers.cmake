# quivo_layer(<target> SOURCES <files>... [USES <targets>...]): one folder of src/ as a static
# library of its own. Its headers are reached only through a view in the build folder that holds
# this folder's own headers (not its subfolders') under their src/ path, and a library sees only
# the views of what it USES and what those use in turn. So the layers are what the build
# enforces: an include of a folder that is not below in the layers names a file the compiler
# cannot find. The uses are linked publicly because a folder's headers carry the types of the
# folders below it; nothing above a folder is ever linked to it.
function(quivo_layer target)
    cmake_parse_arguments(arg "" "" "SOURCES;USES" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(view ${PROJECT_BINARY_DIR}/layers/${target})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(header IN LISTS headers)
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
    endforeach()
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${view})
    target_link_libraries(${target} PUBLIC ${arg_USES})
    quivo_warnings(${target})
endfunction()
