#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// The one way to make a row or column without margins, laid out in `owner` (or in no
// widget, to be added to another layout). `spacing` apart; a negative spacing keeps the
// style's. Set a margin on it afterwards only when it differs per side or changes later.
inline constexpr int kStyleSpacing = -1;
QHBoxLayout* bareRow(QWidget* owner = nullptr, int spacing = kStyleSpacing);
QVBoxLayout* bareColumn(QWidget* owner = nullptr, int spacing = kStyleSpacing);
