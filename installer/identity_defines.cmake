# Writes the installer's identity as NSIS !defines, read from the same headers the shell is built
# from, so the product's name, company, version and identifier live in one place.
#   cmake -DIDENTITY_HEADER=... -DPACKAGE_KIND_HEADER=... -DOUTPUT=... -P identity_defines.cmake
file(READ ${IDENTITY_HEADER} identity)
set(lines "; Generated from src/core/config/product_identity.h and package_kind.h: do not edit.\n")
foreach(name PRODUCT_NAME COMPANY VERSION_TEXT IDENTIFIER DESCRIPTION PACKAGE_NAME)
    if(NOT identity MATCHES "#define QUIVO_${name} \"([^\"]*)\"")
        message(FATAL_ERROR "QUIVO_${name} not found in ${IDENTITY_HEADER}")
    endif()
    string(APPEND lines "!define QUIVO_${name} \"${CMAKE_MATCH_1}\"\n")
endforeach()
set(numbers "")
foreach(part MAJOR MINOR PATCH)
    if(NOT identity MATCHES "#define QUIVO_VERSION_${part} ([0-9]+)")
        message(FATAL_ERROR "QUIVO_VERSION_${part} not found in ${IDENTITY_HEADER}")
    endif()
    string(APPEND numbers "${CMAKE_MATCH_1}.")
endforeach()
string(APPEND lines "!define QUIVO_VERSION_NUMBERS \"${numbers}0\"\n")

file(READ ${PACKAGE_KIND_HEADER} package_kind)
if(NOT package_kind MATCHES "kPackageKindMarkerName = \"([^\"]+)\"")
    message(FATAL_ERROR "kPackageKindMarkerName not found in ${PACKAGE_KIND_HEADER}")
endif()
string(APPEND lines "!define QUIVO_PACKAGE_KIND_MARKER \"${CMAKE_MATCH_1}\"\n")

# Written only when changed, so an unchanged identity does not rebuild the installer.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${lines}" @ONLY)
