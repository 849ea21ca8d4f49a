# The two themes' colours, filled into every style-sheet fragment: @ACCENT@
# for lines, frames and marks; @ACCENT_LIGHT@ to @ACCENT_DEEP@ for the fills
# of buttons that carry white text, dark enough for it to stay readable
# (contrast at least 4.5 : 1) in every state; @ACCENT_TEXT@ for text in the
# theme's colour on a white or light grey ground; @ACCENT_TINT@ for the light
# ground of a hovered or checked toolbar button. @THEME@ names the picture set.
if(THEME STREQUAL "blue")
  set(ACCENT "#006DB7")
  set(ACCENT_LIGHT "#1A7BBE")
  set(ACCENT_HOVER "#0E72B6")
  set(ACCENT_PRESSED "#0062A5")
  set(ACCENT_DEEP "#00558E")
  set(ACCENT_BORDER "#005A98")
  set(ACCENT_FILL "#006DB7")
  set(ACCENT_TEXT "#006DB7")
  set(ACCENT_TINT "#E5F0F8")
elseif(THEME STREQUAL "green")
  set(ACCENT "#32B16C")
  set(ACCENT_LIGHT "#24874F")
  set(ACCENT_HOVER "#1F8049")
  set(ACCENT_PRESSED "#1C7443")
  set(ACCENT_DEEP "#1B6E40")
  set(ACCENT_BORDER "#1B6E40")
  set(ACCENT_FILL "#1E7B46")
  set(ACCENT_TEXT "#1E7B46")
  set(ACCENT_TINT "#E6F5ED")
else()
  message(FATAL_ERROR "Unknown theme '${THEME}'")
endif()
