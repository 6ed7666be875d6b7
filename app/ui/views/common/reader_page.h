#pragma once

// What the reader area's pushed pages share on the desktop.
class QAbstractButton;
class QWidget;

// Escape, Alt+Left (the platform's Back keys) and the mouse's back button anywhere on
// page press back: the header's back button, so the page goes the way that button
// takes it. Keys a child uses itself (an open editor's Escape) stay with the child.
void followHeaderBack(QWidget* page, QAbstractButton* back);

// The widest a page's column of text and cards grows; wider windows leave margins.
constexpr int readableColumnWidth = 760;

// content in the middle of a row, as wide as the row up to readableColumnWidth.
// Takes content over.
QWidget* readableColumn(QWidget* content, int maxWidth = readableColumnWidth);
