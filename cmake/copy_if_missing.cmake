# Copies SOURCE to DESTINATION unless DESTINATION exists. Used for the diary file, which
# must never be replaced once it is there.
if(EXISTS "${DESTINATION}")
  return()
endif()
get_filename_component(folder "${DESTINATION}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
# A diary is medical data: readable by its owner alone.
file(CHMOD "${DESTINATION}" PERMISSIONS OWNER_READ OWNER_WRITE)
message(STATUS "Initial diary written to ${DESTINATION}")
