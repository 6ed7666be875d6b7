#pragma once

#include <QString>

// The first letters of a person's first and last names, upper case ("Amina Qureshi"
// gives "AQ", "Amina" gives "A"); empty for a blank name. A letter made of two code
// units or with combining marks stays whole.
QString initialsOf(const QString& name);
