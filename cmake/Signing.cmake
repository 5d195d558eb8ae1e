# Authenticode signing of quivo.exe, the uninstaller and quivo-setup.exe with osslsigncode. Off
# unless a certificate is given: QUIVO_SIGN_PKCS12 names a PKCS#12 file (.p12/.pfx) holding the
# certificate and its key, as a cache variable or, at the first configure, an environment
# variable. Its password is read from QUIVO_SIGN_PASSWORD at build time (scripts/sign.sh).
# QUIVO_SIGN_TIMESTAMP_URL, set the same ways, names an RFC 3161 time-stamping server: each
# signature then carries the server's counter-signature, so it stays valid after the certificate
# expires. Empty: signatures carry no time stamp.
#   QUIVO_SIGNING        ON when a certificate is given
#   QUIVO_SIGN_COMMAND   command that signs the file named by its last argument, in place
#   QUIVO_SIGN_SCRIPT    the script behind it, run as <script> <certificate> <file>
#   QUIVO_SIGN_INPUTS    the files the signing runs, for dependencies
set(QUIVO_SIGN_PKCS12 "$ENV{QUIVO_SIGN_PKCS12}" CACHE FILEPATH
    "PKCS#12 file with the code-signing certificate and key; empty: unsigned build")
set(QUIVO_SIGN_TIMESTAMP_URL "$ENV{QUIVO_SIGN_TIMESTAMP_URL}" CACHE STRING
    "RFC 3161 time-stamping server for the signatures (http:// or https://); empty: none")
set(QUIVO_SIGNING OFF)
set(QUIVO_SIGN_COMMAND "")
set(QUIVO_SIGN_SCRIPT "")
set(QUIVO_SIGN_INPUTS "")
if(QUIVO_SIGN_PKCS12)
    if(NOT EXISTS ${QUIVO_SIGN_PKCS12})
        message(FATAL_ERROR "QUIVO_SIGN_PKCS12 names no file: ${QUIVO_SIGN_PKCS12}")
    endif()
    find_program(QUIVO_OSSLSIGNCODE osslsigncode REQUIRED)
    set(QUIVO_SIGNING ON)
    set(QUIVO_SIGN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../scripts/sign.sh)
    cmake_path(NORMAL_PATH QUIVO_SIGN_SCRIPT)
    set(QUIVO_SIGN_INPUTS ${QUIVO_SIGN_SCRIPT})
    if(QUIVO_SIGN_TIMESTAMP_URL)
        if(NOT QUIVO_SIGN_TIMESTAMP_URL MATCHES "^https?://[^ \t\r\n]+$")
            message(FATAL_ERROR
                    "QUIVO_SIGN_TIMESTAMP_URL is no http:// or https:// address: "
                    "${QUIVO_SIGN_TIMESTAMP_URL}")
        endif()
        # The signing command runs through a shell in makensis, and the post-build step of
        # quivo.exe runs the script with the certificate and the file alone: a script of this
        # build folder carries the server's address to both, quoted once here.
        string(REPLACE "'" "'\\''" quoted_url "${QUIVO_SIGN_TIMESTAMP_URL}")
        string(REPLACE "'" "'\\''" quoted_script "${QUIVO_SIGN_SCRIPT}")
        set(script ${CMAKE_BINARY_DIR}/sign-with-timestamp.sh)
        # Written only when its text changes, so a new configure re-signs nothing.
        file(CONFIGURE OUTPUT ${script} CONTENT
"#!/bin/sh
# Written by cmake/Signing.cmake: scripts/sign.sh with the configured time-stamping server.
exec '${quoted_script}' --timestamp '${quoted_url}' \"$@\"
" @ONLY)
        file(CHMOD ${script} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        set(QUIVO_SIGN_SCRIPT ${script})
        list(APPEND QUIVO_SIGN_INPUTS ${script})
        message(STATUS "Time-stamping the signatures at ${QUIVO_SIGN_TIMESTAMP_URL}")
    endif()
    set(QUIVO_SIGN_COMMAND "${QUIVO_SIGN_SCRIPT} ${QUIVO_SIGN_PKCS12}")
    message(STATUS "Signing quivo.exe, the uninstaller and quivo-setup.exe with ${QUIVO_SIGN_PKCS12}")
endif()
