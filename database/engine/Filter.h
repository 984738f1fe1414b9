#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "database/engine/TableDef.h"

// A filter text compiled to a parameterised SQL condition over a table's columns.
//
// Grammar (keywords without regard to case; blanks between tokens are free):
//   filter     := orExpr
//   orExpr     := andExpr { OR andExpr }
//   andExpr    := notExpr { AND notExpr }
//   notExpr    := NOT notExpr | primary
//   primary    := '(' orExpr ')' | comparison
//   comparison := operand op operand
//               | field IS [NOT] NULL
//   op         := '=' | '<>' | '!=' | '<' | '<=' | '>' | '>='
//   operand    := field | constant | parameter
//   field      := name of a field (letters, digits, '_', without regard to case)
//               | '[' any name ']'
//   constant   := 'text' | "text"        (a doubled quote stands for itself)
//               | number                 (-12, 3.5)
//               | TRUE | FALSE | NULL
//   parameter  := ':' name               (its value comes from the params map)
//
// Meaning, as the old engine's filters behaved:
// - A constant is converted to the type of the field it is compared with: a Date field takes
//   'yyyymmdd', 'yyyy-mm-dd' or the date text format ('12/17/2026'); a Logical field TRUE,
//   FALSE, 'T', 'F', 'Y', 'N'; a number compared with a text field is compared as the text
//   written (DMVDate < 20261117 is DMVDate < '20261117'); Money compares by amount.
//   A constant that does not convert raises EDatabaseError (BadFilter).
// - field = '' and field = NULL hold for an empty field (NULL or empty text); field <> ''
//   and field <> NULL for a field with a value; IS [NOT] NULL likewise.
// - In a text constant compared with = or <>, '*' matches any run of characters
//   ("Name = 'SMI*'" holds for every name beginning with SMI), unless NoPartialCompare is set.
// - With CaseInsensitive, text comparisons ignore the case of A-Z.
// - NOT, AND, OR in that order of binding; parentheses as usual.
// Unknown fields, unbalanced parentheses and anything else outside the grammar raise
// EDatabaseError (BadFilter) with the position of the fault. The compiled SQL holds only
// quoted column names, operators and '?' placeholders; every constant is a bound value.
struct TCompiledFilter {
    QByteArray Sql;         // empty for an empty filter text
    QVariantList Params;    // stored forms, in placeholder order
    bool Empty() const { return Sql.isEmpty(); }
};

class TFilter {
public:
    enum TOption { CaseInsensitive = 1, NoPartialCompare = 2 };

    static TCompiledFilter Compile(const QString& text, const TTableDef& fields, int options = 0,
                                   const QVariantMap& params = {});
    // A text constant for a filter: value in single quotes, quotes inside doubled.
    static QString Quote(const QString& value);
};
