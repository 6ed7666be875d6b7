/*
 * Makes box layouts without margins; a given parent takes the layout over, otherwise the caller
 * must place it.
 */
#include "views/staff/common/staff_rows.h"

#include <QBoxLayout>

QHBoxLayout* staffRow(QWidget* parent)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

QVBoxLayout* staffColumn(QWidget* parent)
{
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}
