#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

// Rows and columns of the circulation screens: no margins of their own.
QHBoxLayout* staffRow(QWidget* parent = nullptr);
QVBoxLayout* staffColumn(QWidget* parent = nullptr);
