# cmake -DROOT=<app folder> -P CheckTextSizes.cmake
# Fails when a font size is written as a number (15_sp, ScreenUtil::sp(15), a number as
# the size of appTextStyle, displayTextStyle, bookJacketTextStyle or QFont(family, size),
# setPixelSize(15), setPointSize(F)(15), .fontSize = 15; also inside a cast, int(15), and
# on the line after the call) in a source under ROOT outside ui/theme/: screens take the
# named steps of TypeScale, and a new size is added there with its role. A size computed
# from a shape (0.4 * width) is no literal and passes.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/SourceLiterals.cmake)
# A number that is the whole argument, bare or in a cast (int(15), qreal(15)): followed by
# the argument's end, a ternary's mark or the end of the line, not by an operator.
set(number "([A-Za-z_][A-Za-z0-9_:]*[ \t]*\\([ \t]*)?[0-9]+(\\.[0-9]+)?[ \t]*\\)?[ \t]*([,)}?:]|$)")
# The family of QFont(family, size): a name or one call (QStringLiteral("…")).
set(family "[^,(){}]*(\\([^()]*\\))?[^,(){}]*")
set(literal
  "(^|[^A-Za-z0-9_.])[0-9]+(\\.[0-9]+)?_sp"
  "ScreenUtil::sp\\([ \t]*[0-9]"
  "(appTextStyle|displayTextStyle)\\([ \t]*${number}"
  "bookJacketTextStyle\\([^,]*,[ \t]*${number}"
  "set(PixelSize|PointSize|PointSizeF)\\([ \t]*${number}"
  "(^|[^A-Za-z0-9_])QFont([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({]${family},[ \t]*${number}"
  "\\.fontSize[ \t]*=[ \t]*[0-9]")
find_source_literals(${ROOT} "_sp|ScreenUtil::sp|TextStyle\\(|PixelSize|PointSize|fontSize|QFont" found count ${literal})
if(found)
  list(LENGTH found total)
  list(JOIN found "\n  " listing)
  message(FATAL_ERROR "${total} font sizes written outside the theme (use TypeScale, or add a role-named step there):\n  ${listing}")
endif()
message(STATUS "${count} sources under ${ROOT}: font sizes come from the type scale")
