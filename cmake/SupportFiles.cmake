# Puts the support files (templates, colour tables, stylesheet, script) beside the binaries,
# so that a fresh build runs from its own folder. The templates are kept readable in
# data/templates/ and installed hex-encoded, their extension prefixed with "n"
# (template_sp.html -> template_sp.nhtml, template.hhc -> template.nhhc).
set(TESSARY_DATA_OUTPUTS)

file(GLOB TESSARY_DATA_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
foreach(f ${TESSARY_DATA_FILES})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${CMAKE_BINARY_DIR}/${n}
    DEPENDS ${f})
  list(APPEND TESSARY_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/${n})
endforeach()

file(GLOB TESSARY_TEMPLATE_FILES LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/templates/*)
foreach(f ${TESSARY_TEMPLATE_FILES})
  get_filename_component(stem ${f} NAME_WLE)
  get_filename_component(ext ${f} LAST_EXT)
  string(SUBSTRING "${ext}" 1 -1 ext)
  set(installed ${CMAKE_BINARY_DIR}/${stem}.n${ext})
  add_custom_command(OUTPUT ${installed}
    COMMAND ${CMAKE_COMMAND} -DIN=${f} -DOUT=${installed} -P ${CMAKE_SOURCE_DIR}/cmake/HexEncode.cmake
    DEPENDS ${f} ${CMAKE_SOURCE_DIR}/cmake/HexEncode.cmake)
  list(APPEND TESSARY_DATA_OUTPUTS ${installed})
endforeach()

add_custom_target(support_files ALL DEPENDS ${TESSARY_DATA_OUTPUTS})
add_dependencies(tessary support_files)
