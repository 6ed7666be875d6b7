#pragma once

#include <QString>

// A staff page that reads a scanned code itself while it is on top, in place of the
// area opening the scan page for it.
class StaffScanTaker
{
public:
    virtual ~StaffScanTaker() = default;

    // Whether the page took the code.
    virtual bool takeScan(const QString& code) = 0;
};
