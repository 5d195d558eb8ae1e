# cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<a.js|b.js|...> -P EmbedBridgeScripts.cmake
# Writes the page bridge's scripts, in the order given, as C++ raw string literals. Full-line
# comments and indentation are dropped: documents receive the code only.
string(REPLACE "|" ";" script_files "${SCRIPTS}")
set(literals "")
foreach(script_file IN LISTS script_files)
    file(READ "${script_file}" text)
    set(text "\n${text}")
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
    string(REGEX REPLACE "\n+" "\n" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
    string(FIND "${text}" ")quivo_js\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${script_file} holds the literal's closing delimiter")
    endif()
    string(APPEND literals "    R\"quivo_js(${text})quivo_js\",\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from src/core/bridge/scripts/ by cmake/EmbedBridgeScripts.cmake.
#include \"core/bridge/bridge_scripts.h\"

namespace quivo {

const std::array<std::string_view, kBridgeScriptCount> kBridgeScriptSources = {
${literals}};

}  // namespace quivo
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
