# Third-party libraries: Debian's packages for the native build; for the Windows build, Brotli's
# decoder from the source fetched by scripts/setup.sh and GoogleTest from libgtest-dev's sources.

# RapidJSON (header only) reads and writes the page bridge's JSON: chosen over nlohmann-json for
# size in quivo.exe and parse speed. Only its own folder is exposed, as a system header folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/_deps/rapidjson-include)
file(CREATE_LINK /usr/include/rapidjson ${CMAKE_BINARY_DIR}/_deps/rapidjson-include/rapidjson
     SYMBOLIC)
add_library(quivo_rapidjson INTERFACE)
target_include_directories(quivo_rapidjson SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/_deps/rapidjson-include)
# Strings carry their length; with NDEBUG a failed check of the library is undefined behaviour,
# so the bridge checks every type before it reads a value.
target_compile_definitions(quivo_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
    pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
    add_library(quivo_brotlidec INTERFACE)
    target_link_libraries(quivo_brotlidec INTERFACE PkgConfig::BROTLIDEC)
    add_library(quivo_brotlienc INTERFACE)
    target_link_libraries(quivo_brotlienc INTERFACE PkgConfig::BROTLIENC)

    find_package(nlohmann_json 3 REQUIRED)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    # Debian's cpp-httplib ships a pkg-config file only.
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    add_library(httplib::httplib ALIAS PkgConfig::HTTPLIB)
else()
    # Each function and datum in a section of its own, so that the linker's --gc-sections keeps
    # only what quivo.exe reaches, from our code and from Brotli's alike.
    add_compile_options(-ffunction-sections -fdata-sections)

    set(QUIVO_BROTLI_SOURCE ${CMAKE_SOURCE_DIR}/.deps/brotli CACHE PATH "Brotli sources")
    if(NOT EXISTS ${QUIVO_BROTLI_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "Brotli sources missing in ${QUIVO_BROTLI_SOURCE}: run scripts/setup.sh")
    endif()
    set(BROTLI_DISABLE_TESTS ON CACHE BOOL "" FORCE)
    set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QUIVO_BROTLI_SOURCE} ${CMAKE_BINARY_DIR}/_deps/brotli EXCLUDE_FROM_ALL)
    # The decoder's built-in dictionary is not compiled in: the executables carry it packed and
    # unpack it before their first decoder (quivo_brotli_dictionary, src/win/CMakeLists.txt).
    target_compile_definitions(brotlicommon-static PRIVATE BROTLI_EXTERNAL_DICTIONARY_DATA)
    # The decoder is C and calls nothing that throws, so no exception unwinds through its frames:
    # its functions need no unwind records.
    target_compile_options(brotlidec-static PRIVATE -fno-asynchronous-unwind-tables)
    target_compile_options(brotlicommon-static PRIVATE -fno-asynchronous-unwind-tables)
    add_library(quivo_brotlidec INTERFACE)
    target_link_libraries(quivo_brotlidec INTERFACE quivo_brotli_dictionary brotlidec-static
                                                    brotlicommon-static)
    target_link_options(quivo_brotlidec INTERFACE -Wl,--wrap=BrotliDecoderCreateInstance
                                                  -Wl,--wrap=BrotliDecoderDecompress)
    target_include_directories(quivo_brotlidec INTERFACE ${QUIVO_BROTLI_SOURCE}/c/include)

    # nlohmann-json is header only; expose just its folder, not all of /usr/include.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/_deps/json-include)
    file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/_deps/json-include/nlohmann SYMBOLIC)
    add_library(nlohmann_json INTERFACE)
    add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
    target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/_deps/json-include)

    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
    # GoogleTest 1.12 defines these names itself.
    if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
        add_library(GTest::gmock ALIAS gmock)
    endif()
endif()
