# cmake -DSOURCE=<folder> -DDESTINATION=<folder> -P CopyFolder.cmake: copies every file of SOURCE
# (none when it does not exist yet) into DESTINATION, keeping sub-folders and permissions.
file(MAKE_DIRECTORY ${DESTINATION})
if(EXISTS ${SOURCE})
    file(GLOB children ${SOURCE}/*)
    if(children)
        file(COPY ${children} DESTINATION ${DESTINATION})
    endif()
endif()
