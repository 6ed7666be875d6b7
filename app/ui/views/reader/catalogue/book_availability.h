#pragma once

#include <QString>
#include <QtGlobal>

// How many copies of a title can be borrowed, as the catalogue and a book's page say
// it: "On loan · 3 copies" when none is free, else "1 of 3 copies available". The
// form follows the plural rule of the active language applied to the total.
struct BookAvailability
{
    QString text;
    bool onLoan = false;

    static BookAvailability of(qint64 available, qint64 total);
};
