#pragma once
#include <QString>

class TInvDM;
class TQuery;

// Puts the lines of one purchase order (number, order date, tag code, description, quantity)
// on the report query for the printed order form. The order lines' table is left unfiltered on
// the first line of the order. False, with the query untouched, when the order has no line (or
// the number is not a number). The number is bound, never written into the SQL.
bool sqlSelectPoForPrint(TInvDM& dm, TQuery& query, const QString& poNumber);
