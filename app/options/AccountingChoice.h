#pragma once
#include <QString>

class TDatabase;

// The accounting interface choice of the General page ("KPX", "RR" or empty). "None" switches
// both accounting-interface records off at once: in each of the two tables that exists the
// first row (a new one when the table is empty) gets Enabled false.
class TAccountingChoice {
public:
    static void DisableInterfaces(TDatabase& company);
};
