#pragma once

#include <QString>
#include <optional>

// The ISBN in a scanned back-cover barcode: blanks and hyphens dropped, the first
// "978"/"979" run of thirteen digits (a price add-on after it falls away), else ten
// characters (nine digits and a digit or X) standing alone, upper-cased. No check
// digit is tested: any text of that shape is taken.
std::optional<QString> staffIsbnFrom(const QString& text);
