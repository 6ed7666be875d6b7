# cmake -DROOT=<app folder> -P CheckThemeColours.cmake
# Fails when a colour is written out in a source under ROOT outside ui/theme/: argb(0x…),
# QColor(<digits>…) and QColor{…} (also as a declaration, QColor name(…)), QColor::fromRgb
# and its kin, qRgb and qRgba, a colour's name or "#rgb" given to QColor, and
# "#rgb"/"#rrggbb" strings. Screens take the theme's named colours, so one colour has one
# name and a new one is added to AppColors with its role.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/SourceLiterals.cmake)
set(hex "[0-9a-fA-F]")
# What a QColor is made from: its braces or parentheses, as a temporary or a declaration.
set(made "QColor([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({][ \t]*")
set(text "(QStringLiteral\\(|QLatin1String\\(|QString\\(|u8?)?\"")
set(literal
  "argb\\(0x"
  "${made}[0-9]"
  "${made}${text}"
  "QColor::from(Rgb|Rgba|RgbF|Rgba64|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF)\\([ \t]*[0-9]"
  "(QColor::fromString|setNamedColor)\\([ \t]*${text}"
  "(^|[^A-Za-z0-9_])qRgba?(64)?\\([ \t]*[0-9]"
  "#${hex}${hex}${hex}${hex}${hex}${hex}"
  "\"#${hex}${hex}${hex}${hex}?\"")
find_source_literals(${ROOT} "argb|QColor|qRgb|setNamedColor|#${hex}" found count ${literal})
if(found)
  list(JOIN found "\n  " listing)
  message(FATAL_ERROR "colours written outside the theme (use AppColors, or add a role-named colour there):\n  ${listing}")
endif()
message(STATUS "${count} sources under ${ROOT}: colours come from the theme")
