# The folders of the program from the top floor down: a file may include its own folder and the
# folders below it, never one above. Run with -DSOURCE_DIR=<the source tree>.
set(layers app import tools entry results export analysis ui platform data)

set(violations "")
list(LENGTH layers layer_count)
foreach(rank RANGE 0 ${layer_count})
  if(rank EQUAL layer_count)
    break()
  endif()
  list(GET layers ${rank} folder)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*$" "\\1" target "${line}")
      list(FIND layers ${target} target_rank)
      if(target_rank GREATER_EQUAL 0 AND target_rank LESS rank)
        string(STRIP "${line}" line)
        list(APPEND violations "${source}: ${line} (${folder}/ is below ${target}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

list(JOIN layers " > " order)
if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "A folder includes a folder above it:\n  ${listed}\n"
    "The order from the top: ${order}")
endif()
message(STATUS "Folder layers hold: ${order}")
