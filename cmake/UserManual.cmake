# The user manual: docs/manual/UserManual.ms typeset by groff into
# UserManual.pdf in the "Help" data folder beside the executable
# (build/<preset>/src/app/Help), on every build where the text or a picture
# changed. The pictures (docs/manual/pictures/*.png, screenshots of the
# program) are converted to PDF by img2pdf, losslessly, into the folder where
# groff runs: its PDF writer embeds PDF pictures only.
find_program(GROFF_PROGRAM groff REQUIRED)
find_program(IMG2PDF_PROGRAM img2pdf REQUIRED)
set(QUORVEL_HELP_DIR ${PROJECT_BINARY_DIR}/src/app/Help)
set(QUORVEL_USER_MANUAL ${QUORVEL_HELP_DIR}/UserManual.pdf)
set(manual_source ${PROJECT_SOURCE_DIR}/docs/manual/UserManual.ms)
set(manual_work ${PROJECT_BINARY_DIR}/docs/manual)
file(MAKE_DIRECTORY ${manual_work})

file(GLOB manual_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/pictures/*.png)
set(manual_picture_pdfs)
foreach(picture ${manual_pictures})
  get_filename_component(stem ${picture} NAME_WE)
  set(picture_pdf ${manual_work}/${stem}.pdf)
  add_custom_command(
    OUTPUT ${picture_pdf}
    COMMAND ${IMG2PDF_PROGRAM} --output ${picture_pdf} ${picture}
    DEPENDS ${picture}
    COMMENT "Converting the manual's picture ${stem}"
    VERBATIM)
  list(APPEND manual_picture_pdfs ${picture_pdf})
endforeach()

add_custom_command(
  OUTPUT ${QUORVEL_USER_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_HELP_DIR}
  # -k: the text is UTF-8; -t: tables; -ms: the manuscript macros; -Tpdf:
  # groff's own PDF writer, no LaTeX or Ghostscript needed. Run beside the
  # pictures, which the text names without a folder. Written beside, then
  # moved, so a failed run leaves no half file.
  # Every warning (a missing picture among them) fails the build.
  COMMAND sh -c "\"$0\" -k -t -ms -Tpdf -wall \"$1\" > \"$2\" 2> \"$3\"; status=$?; cat \"$3\" >&2; [ $status -eq 0 ] && [ ! -s \"$3\" ]"
          ${GROFF_PROGRAM} ${manual_source} ${QUORVEL_USER_MANUAL}.part ${manual_work}/groff-warnings.txt
  COMMAND ${CMAKE_COMMAND} -E rename ${QUORVEL_USER_MANUAL}.part ${QUORVEL_USER_MANUAL}
  WORKING_DIRECTORY ${manual_work}
  DEPENDS ${manual_source} ${manual_picture_pdfs}
  COMMENT "Typesetting the user manual"
  VERBATIM)
add_custom_target(user_manual ALL DEPENDS ${QUORVEL_USER_MANUAL})
