# Authenticode signing of quivo.exe, the uninstaller and quivo-setup.exe with osslsigncode. Off
# unless a certificate is given: QUIVO_SIGN_PKCS12 names a PKCS#12 file (.p12/.pfx) holding the
# certificate and its key, as a cache variable or, at the first configure, an environment
# variable. Its password is read from QUIVO_SIGN_PASSWORD at build time (scripts/sign.sh).
#   QUIVO_SIGNING        ON when a certificate is given
#   QUIVO_SIGN_COMMAND   command that signs the file named by its last argument, in place
#   QUIVO_SIGN_SCRIPT    the script behind it, for dependencies
set(QUIVO_SIGN_PKCS12 "$ENV{QUIVO_SIGN_PKCS12}" CACHE FILEPATH
    "PKCS#12 file with the code-signing certificate and key; empty: unsigned build")
set(QUIVO_SIGNING OFF)
set(QUIVO_SIGN_COMMAND "")
set(QUIVO_SIGN_SCRIPT "")
if(QUIVO_SIGN_PKCS12)
    if(NOT EXISTS ${QUIVO_SIGN_PKCS12})
        message(FATAL_ERROR "QUIVO_SIGN_PKCS12 names no file: ${QUIVO_SIGN_PKCS12}")
    endif()
    find_program(QUIVO_OSSLSIGNCODE osslsigncode REQUIRED)
    set(QUIVO_SIGNING ON)
    set(QUIVO_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/sign.sh)
    set(QUIVO_SIGN_COMMAND "${QUIVO_SIGN_SCRIPT} ${QUIVO_SIGN_PKCS12}")
    message(STATUS "Signing quivo.exe, the uninstaller and quivo-setup.exe with ${QUIVO_SIGN_PKCS12}")
endif()
