# kurvilo_windows_resources(TARGET DESCRIPTION MANIFEST [ICON ico]): gives a Windows program
# its version information, its manifest and, when named, its icon as compiled resources.
# Does nothing outside Windows builds.
function(kurvilo_windows_resources target description manifest)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "ICON" "")
  enable_language(RC)
  set(RC_NAME ${target})
  set(RC_FILE_NAME ${target}.exe)
  set(RC_DESCRIPTION "${description}")
  set(RC_MANIFEST ${manifest})
  set(RC_ICON_LINE "")
  if(arg_ICON)
    # The first icon of the file is the one Explorer and the taskbar show.
    set(RC_ICON_LINE "1 ICON \"${arg_ICON}\"")
  endif()
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${manifest};${arg_ICON}")
endfunction()
