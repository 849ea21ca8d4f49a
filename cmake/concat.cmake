# Joins the files listed in IN (a ;-list) into OUT.
file(WRITE ${OUT} "")
foreach(f ${IN})
  file(READ ${f} _content)
  file(APPEND ${OUT} "${_content}\n")
endforeach()
