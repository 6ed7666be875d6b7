# cmake -DWORK=<scratch folder> -P CheckLiteralChecks.cmake
# The colour and text-size checks, each given one source line at a time: every form of a
# written-out colour or size makes its check fail, and the named and computed forms
# beside them pass.
cmake_minimum_required(VERSION 3.20)

function(expect check line should_fail)
  set(root ${WORK}/app)
  file(REMOVE_RECURSE ${root})
  string(REPLACE "\\n" "\n" text "${line}")
  file(WRITE ${root}/ui/views/planted.cpp "void planted()\n{\n    ${text}\n}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CMAKE_CURRENT_LIST_DIR}/${check}.cmake
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(should_fail AND result EQUAL 0)
    message(SEND_ERROR "${check} lets this pass: ${line}")
  elseif(NOT should_fail AND NOT result EQUAL 0)
    message(SEND_ERROR "${check} refuses this: ${line}")
  endif()
endfunction()

set(colours
  "const QColor scrim(0, 0, 0, 110)"
  "painter.fillRect(rect(), QColor(12, 34, 56))"
  "const QColor edge{12, 34, 56}"
  "pen.setColor(QColor{0x12, 0x34, 0x56})"
  "const QColor face = QColor::fromRgb(12, 34, 56)"
  "const QColor wash = QColor::fromRgbF(0.1, 0.2, 0.3)"
  "const QRgb black = qRgb(0, 0, 0)"
  "const QRgb veil = qRgba(0, 0, 0, 90)"
  "const QColor ink(QStringLiteral(\"white\"))"
  "painter.setPen(QColor(\"red\"))"
  "const QColor light(\"#fff\")"
  "label->setStyleSheet(QStringLiteral(\"color: #1a5a61\"))"
  "const QColor tint = argb(0xFF1A5A61)"
  "painter.fillRect(rect(), QColor(\\n        12, 34, 56));")
foreach(line ${colours})
  expect(CheckThemeColours "${line}" TRUE)
endforeach()
set(named_colours
  "painter.fillRect(rect(), AppColors::overlayScrim)"
  "const QColor shade = withOpacity(AppColors::shade, 0.4)"
  "const QColor mixed = QColor::fromRgbF(red, green, blue)"
  "const QColor copy(colour);")
foreach(line ${named_colours})
  expect(CheckThemeColours "${line}" FALSE)
endforeach()

set(sizes
  "font.setPixelSize(15)"
  "font.setPixelSize(int(15))"
  "font.setPointSizeF(qreal(10.5))"
  "font.setPixelSize(\\n        15)"
  "const QFont face(QStringLiteral(\"Noto Sans\"), 12)"
  "painter.setFont(QFont(family, 14))"
  "const QFont title{family, 18}"
  "const TextStyle style = appTextStyle(15, {.color = AppColors::ink})"
  "const TextStyle style = appTextStyle(\\n        15, {.color = AppColors::ink})"
  "const qreal size = 15_sp;")
foreach(line ${sizes})
  expect(CheckTextSizes "${line}" TRUE)
endforeach()
set(named_sizes
  "font.setPixelSize(int(0.4 * width()))"
  "const TextStyle style = appTextStyle(TypeScale::caption, {.color = AppColors::ink})"
  "const QFont face(family)"
  "painter.setFont(QFont(family, size));")
foreach(line ${named_sizes})
  expect(CheckTextSizes "${line}" FALSE)
endforeach()
file(REMOVE_RECURSE ${WORK}/app)
