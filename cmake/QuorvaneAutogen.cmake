# Sources are globbed per area. When the glob finds a new file, CMake re-runs, but moc's step
# does not notice the new file (its inputs come from a depfile of the previous run) and a new
# "#include "x.moc"" fails until a clean build. Forget moc's time stamp whenever the list changes.
function(quorvane_refresh_autogen target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(bindir ${target} BINARY_DIR)
  string(JOIN "\n" content ${sources})
  set(list_file ${bindir}/CMakeFiles/${target}_sources.txt)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${bindir}/${target}_autogen/timestamp)
  endif()
endfunction()
