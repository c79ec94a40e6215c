# The user manual: docs/manual/UserManual.ms typeset by groff into
# UserManual.pdf in the "Help" data folder beside the executable
# (build/<preset>/src/app/Help), on every build where the text changed.
find_program(GROFF_PROGRAM groff REQUIRED)
set(QUORVEL_HELP_DIR ${PROJECT_BINARY_DIR}/src/app/Help)
set(QUORVEL_USER_MANUAL ${QUORVEL_HELP_DIR}/UserManual.pdf)
set(manual_source ${PROJECT_SOURCE_DIR}/docs/manual/UserManual.ms)
add_custom_command(
  OUTPUT ${QUORVEL_USER_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_HELP_DIR}
  # -k: the text is UTF-8; -ms: the manuscript macros; -Tpdf: groff's own PDF
  # writer, no LaTeX or Ghostscript needed. Written beside, then moved, so a
  # failed run leaves no half file.
  COMMAND sh -c "\"$0\" -k -ms -Tpdf -wall \"$1\" > \"$2\"" ${GROFF_PROGRAM} ${manual_source}
          ${QUORVEL_USER_MANUAL}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${QUORVEL_USER_MANUAL}.part ${QUORVEL_USER_MANUAL}
  DEPENDS ${manual_source}
  COMMENT "Typesetting the user manual"
  VERBATIM)
add_custom_target(user_manual ALL DEPENDS ${QUORVEL_USER_MANUAL})
