# cmake -DSTAGE=... -DZIP=... -DSTRIP=... -DFILES=a;b -DEXAMPLES=dir -P windows_zip.cmake: lays
# out the portable Windows folder (the programs stripped, the manual, gpl.txt, the examples)
# and packs it into ZIP with that folder at the top.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/examples)
foreach(file IN LISTS FILES)
  file(COPY ${file} DESTINATION ${STAGE})
endforeach()
file(GLOB programs ${STAGE}/*.exe)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${STRIP} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# The examples without the POSIX shell script that grows a log.
file(COPY ${EXAMPLES}/ DESTINATION ${STAGE}/examples PATTERN "*.sh" EXCLUDE)
get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(top ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${top}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)
