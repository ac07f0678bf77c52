# Copies the support files (templates, colour tables, stylesheet, script) beside the binaries,
# so that a fresh build runs from its own folder.
file(GLOB TESSARY_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(TESSARY_DATA_OUTPUTS)
foreach(f ${TESSARY_DATA_FILES})
  if(NOT IS_DIRECTORY ${f})
    get_filename_component(n ${f} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${n}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${CMAKE_BINARY_DIR}/${n}
      DEPENDS ${f})
    list(APPEND TESSARY_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/${n})
  endif()
endforeach()
add_custom_target(support_files ALL DEPENDS ${TESSARY_DATA_OUTPUTS})
add_dependencies(tessary support_files)
