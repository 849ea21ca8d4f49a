# Joins the style-sheet fragments listed in IN (a ;-list) into OUT, filling
# in the colours of THEME from PALETTE.
include(${PALETTE})
set(_sheet "")
foreach(f ${IN})
  file(READ ${f} _content)
  string(APPEND _sheet "${_content}\n")
endforeach()
string(CONFIGURE "${_sheet}" _sheet @ONLY)
file(WRITE ${OUT} "${_sheet}")
