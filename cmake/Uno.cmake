# C++ bindings for the LibreOffice UNO types are generated at build time from
# the installed type libraries; only the automation layer links this target.
set(LO_PROGRAM_DIR /usr/lib/libreoffice/program)
set(LO_SDK_DIR /usr/lib/libreoffice/sdk)
set(UNO_HEADER_DIR ${CMAKE_BINARY_DIR}/uno-headers)
set(UNO_STAMP ${UNO_HEADER_DIR}/.stamp)

add_custom_command(
  OUTPUT ${UNO_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UNO_HEADER_DIR}
  COMMAND ${LO_SDK_DIR}/bin/cppumaker -O${UNO_HEADER_DIR}
          ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${UNO_STAMP}
  COMMENT "Generating UNO C++ headers"
  VERBATIM)
add_custom_target(uno_headers DEPENDS ${UNO_STAMP})

add_library(uno INTERFACE)
add_dependencies(uno uno_headers)
target_include_directories(uno SYSTEM INTERFACE ${UNO_HEADER_DIR} /usr/include/libreoffice)
target_compile_definitions(uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_directories(uno INTERFACE ${LO_SDK_DIR}/lib)
target_link_libraries(uno INTERFACE uno_cppuhelpergcc3 uno_cppu uno_sal uno_salhelpergcc3)
target_link_options(uno INTERFACE "-Wl,-rpath,${LO_PROGRAM_DIR}")
target_compile_definitions(uno INTERFACE ZENTABO_LO_PROGRAM_DIR="${LO_PROGRAM_DIR}")
