#pragma once

#include <QString>

// The first letters of a person's first and last names, upper case ("Amina Qureshi"
// gives "AQ", "Amina" gives "A"); empty for a blank name. A letter made of two code
// units or with combining marks stays whole.
QString initialsOf(const QString& name);

// A library's initials for its logo: the first letters of the first two words of its
// name, the words split at blanks and hyphens, leaving out "library", "the", "of",
// "and", "public" and "&" unless the name has no other word ("Al-Noor Library" gives
// "AN", "Public Library" gives "PL"); "?" for a blank name.
QString libraryInitialsOf(const QString& name);
