# Build-time programs run on the build machine. A native build builds them directly; a cross
# build builds them once more with the host compiler, as an external project.
#   QUIVO_EMBED_CONTENT  command that embeds the content folder
#   QUIVO_EMBED_BRIDGE_SCRIPTS  command that packs the page bridge's scripts
#   QUIVO_ICON_PIXELS    command that unpacks one image of an .ico into RGBA
#   QUIVO_HOST_TOOLS     targets a custom command must depend on
if(NOT CMAKE_CROSSCOMPILING)
    add_subdirectory(tools)
    set(QUIVO_EMBED_CONTENT $<TARGET_FILE:embed_content>)
    set(QUIVO_ICON_PIXELS $<TARGET_FILE:icon_pixels>)
    set(QUIVO_EMBED_BRIDGE_SCRIPTS $<TARGET_FILE:embed_bridge_scripts>)
    set(QUIVO_HOST_TOOLS embed_content icon_pixels embed_bridge_scripts)
else()
    include(ExternalProject)
    set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
    ExternalProject_Add(quivo_host_tools
        SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
        BINARY_DIR ${host_dir}
        CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release
                   -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
                   -DQUIVO_BROTLI_SOURCE=${QUIVO_BROTLI_SOURCE}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${host_dir}/embed_content ${host_dir}/icon_pixels
                         ${host_dir}/pack_brotli_dictionary ${host_dir}/embed_bridge_scripts)
    set(QUIVO_EMBED_CONTENT ${host_dir}/embed_content)
    set(QUIVO_ICON_PIXELS ${host_dir}/icon_pixels)
    set(QUIVO_EMBED_BRIDGE_SCRIPTS ${host_dir}/embed_bridge_scripts)
    # Only here: the native build decodes with the system's Brotli, dictionary included.
    set(QUIVO_PACK_BROTLI_DICTIONARY ${host_dir}/pack_brotli_dictionary)
    set(QUIVO_HOST_TOOLS quivo_host_tools ${host_dir}/embed_content ${host_dir}/icon_pixels
                         ${host_dir}/pack_brotli_dictionary ${host_dir}/embed_bridge_scripts)
endif()
