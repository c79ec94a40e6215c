# The user manual: docs/manual/UserManual.ms typeset by groff into
# UserManual.pdf in the "Help" data folder beside the executable
# (build/<preset>/src/app/Help), on every build where the text or a picture
# changed. The pictures (docs/manual/pictures/*.png, screenshots of the
# program) are converted to PDF by img2pdf, losslessly, into the folder where
# groff runs: its PDF writer embeds PDF pictures only; without img2pdf the
# manual is typeset without them. A typesetting warning does not fail the
# build (another groff may warn where this one does not): the test
# UserManual.TypesetsWithoutAWarning does.
find_program(GROFF_PROGRAM groff REQUIRED)
find_program(IMG2PDF_PROGRAM img2pdf)
if(NOT IMG2PDF_PROGRAM)
  message(STATUS "img2pdf not found: the user manual is typeset without its pictures")
endif()
set(QUORVEL_HELP_DIR ${PROJECT_BINARY_DIR}/src/app/Help)
set(QUORVEL_USER_MANUAL ${QUORVEL_HELP_DIR}/UserManual.pdf)
set(QUORVEL_MANUAL_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/manual)
set(manual_source ${QUORVEL_MANUAL_SOURCE_DIR}/UserManual.ms)
set(manual_work ${PROJECT_BINARY_DIR}/docs/manual)
file(MAKE_DIRECTORY ${manual_work})

set(manual_picture_pdfs)
if(IMG2PDF_PROGRAM)
  file(GLOB manual_pictures CONFIGURE_DEPENDS ${QUORVEL_MANUAL_SOURCE_DIR}/pictures/*.png)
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
endif()

add_custom_command(
  OUTPUT ${QUORVEL_USER_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_HELP_DIR}
  # -k: the text is UTF-8; -t: tables; -ms: the manuscript macros; -Tpdf:
  # groff's own PDF writer, no LaTeX or Ghostscript needed. Run beside the
  # pictures, which the text names without a folder. Written beside, then
  # moved, so a failed run leaves no half file.
  COMMAND sh -c "\"$0\" -k -t -ms -Tpdf \"$1\" > \"$2\"" ${GROFF_PROGRAM} ${manual_source} ${QUORVEL_USER_MANUAL}.part
  COMMAND ${CMAKE_COMMAND} -E rename ${QUORVEL_USER_MANUAL}.part ${QUORVEL_USER_MANUAL}
  WORKING_DIRECTORY ${manual_work}
  DEPENDS ${manual_source} ${manual_picture_pdfs}
  COMMENT "Typesetting the user manual"
  VERBATIM)
add_custom_target(user_manual ALL DEPENDS ${QUORVEL_USER_MANUAL})
