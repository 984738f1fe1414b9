/*
 * Translates a filter text into an SQL condition with bound values. Tokenize first splits the
 * whole text into Toks; a recursive descent from OrExpr through AndExpr, NotExpr and Primary to
 * Comparison then consumes them through Peek and Take and returns pieces of SQL. Constants are
 * appended to Bound at the moment their '?' is written, so the pieces must be joined in the order
 * they were produced. Errors leave through Fail as an exception, which abandons the compiler with
 * its half-built state.
 */
#include "database/engine/Filter.h"

#include "database/engine/DatabaseError.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"

#include <algorithm>

namespace {
// Keywords have kinds of their own, so the parser never has to compare spellings.
enum class TTok { End, LParen, RParen, Op, String, Number, Ident, Param, And, Or, Not, Is, Null, True, False };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    int Pos = 0;
};

// One side of a comparison. FieldIdx counts for Field, and Value for Const; a Null operand stands
// for both the word NULL and a parameter without a value.
struct TOperand {
    enum { Field, Const, Null } Kind = Const;
    int FieldIdx = -1;
    QVariant Value;        // constant: QString, or bool for TRUE/FALSE
    bool IsNumber = false; // written as a number
    bool IsParam = false;  // came from a :name parameter (never a pattern)
};

class TCompiler {
public:
    TCompiler(const QString& text, const TTableDef& fields, int options, const QVariantMap& params)
        : Text(text), Fields(fields), Options(options), Params(params) {}

    TCompiledFilter Run() {
        TCompiledFilter out;
        Tokenize();
        // A lone end token means there was nothing to parse, and the result stays empty.
        if (Toks.size() == 1)
            return out;
        out.Sql = OrExpr();
        // OrExpr stops at the first token it cannot use, so anything left over, such as a second
        // ')', is an error.
        if (Peek().Kind != TTok::End)
            Fail(Peek().Pos, QStringLiteral("unexpected '%1'").arg(Peek().Text));
        // Measured on the compiled text because the two depths differ: redundant parentheses in
        // the filter disappear, while NOT adds an IFNULL level.
        if (SqlNesting(out.Sql) > MaxSqlNesting)
            Fail(0, QStringLiteral("nested deeper than the database can read (more than %1 levels of "
                                   "parentheses and NOT)").arg(MaxSqlNesting));
        out.Params = Bound;
        return out;
    }

private:
    // Positions are counted from 0 inside the compiler and shown from 1.
    [[noreturn]] void Fail(int pos, const QString& what) const {
        // A very long text is shortened so the message stays readable.
        const QString shown = Text.size() > 120 ? Text.left(120) + QStringLiteral("...") : Text;
        throw EDatabaseError(QStringLiteral("Error in filter \"%1\" at position %2: %3").arg(shown).arg(pos + 1).arg(what),
                             EDatabaseError::TKind::BadFilter);
    }

    // Cuts the text into tokens and closes the list with an End token, so Peek has something to
    // return after the last real one.
    void Tokenize() {
        int i = 0;
        const int n = int(Text.size());
        while (i < n) {
            const QChar ch = Text[i];
            if (ch.isSpace()) {
                ++i;
                continue;
            }
            TToken t;
            t.Pos = i;
            if (ch == u'(') {
                t.Kind = TTok::LParen;
                t.Text = ch;
                ++i;
            } else if (ch == u')') {
                t.Kind = TTok::RParen;
                t.Text = ch;
                ++i;
            } else if (ch == u'=' || ch == u'<' || ch == u'>' || ch == u'!') {
                t.Kind = TTok::Op;
                t.Text = ch;
                ++i;
                // Takes the longer operator when there is one, so "<=" and "<>" are not read as
                // "<" followed by something else.
                if (i < n && (Text[i] == u'=' || (ch == u'<' && Text[i] == u'>'))) {
                    t.Text += Text[i];
                    ++i;
                }
                if (t.Text == u"!")
                    Fail(t.Pos, QStringLiteral("'!' without '='"));
            } else if (ch == u'\'' || ch == u'"') {
                t.Kind = TTok::String;
                ++i;
                bool closed = false;
                while (i < n) {
                    // A doubled quote adds one quote and the constant goes on: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (Text[i] == ch) {
                        if (i + 1 < n && Text[i + 1] == ch) {
                            t.Text += ch;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.Text += Text[i++];
                }
                if (!closed)
                    Fail(t.Pos, QStringLiteral("text constant without closing quote"));
            } else if (ch == u'[') {
                t.Kind = TTok::Ident;
                // Bracketed names skip the keyword test, so [Order Date] and even [And] are
                // fields. The first ']' ends the name, which therefore cannot contain one.
                const int close = int(Text.indexOf(u']', i + 1));
                if (close < 0)
                    Fail(t.Pos, QStringLiteral("field name without closing ']'"));
                t.Text = Text.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (ch == u':') {
                t.Kind = TTok::Param;
                ++i;
                while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'_'))
                    t.Text += Text[i++];
                if (t.Text.isEmpty())
                    Fail(t.Pos, QStringLiteral("parameter without a name"));
            } else if (ch.isDigit() || ((ch == u'-' || ch == u'+' || ch == u'.') && i + 1 < n && Text[i + 1].isDigit())) {
                // A sign belongs to the number only with a digit right after it: -12 is one token,
                // while a '-' before a blank is rejected as an unexpected character.
                t.Kind = TTok::Number;
                t.Text += ch;
                ++i;
                while (i < n && (Text[i].isDigit() || Text[i] == u'.'))
                    t.Text += Text[i++];
            } else if (ch.isLetter() || ch == u'_') {
                while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'_'))
                    t.Text += Text[i++];
                // Keywords are recognised on an upper-case copy, while t.Text keeps the spelling
                // for field lookup and messages.
                const QString up = t.Text.toUpper();
                if (up == u"AND")
                    t.Kind = TTok::And;
                else if (up == u"OR")
                    t.Kind = TTok::Or;
                else if (up == u"NOT")
                    t.Kind = TTok::Not;
                else if (up == u"IS")
                    t.Kind = TTok::Is;
                else if (up == u"NULL")
                    t.Kind = TTok::Null;
                else if (up == u"TRUE")
                    t.Kind = TTok::True;
                else if (up == u"FALSE")
                    t.Kind = TTok::False;
                else
                    t.Kind = TTok::Ident;
            } else {
                Fail(i, QStringLiteral("unexpected character '%1'").arg(ch));
            }
            Toks.push_back(t);
        }
        TToken end;
        end.Pos = n;
        end.Text = QStringLiteral("end of text");
        Toks.push_back(end);
    }

    // The reference stays good because Toks no longer grows once Tokenize has finished.
    const TToken& Peek() const { return Toks[size_t(At)]; }
    // Moves past the token and returns a copy. The End token is taken by Operand alone, which then
    // fails at once, so At is not used beyond the list.
    TToken Take() { return Toks[size_t(At++)]; }

    QByteArray OrExpr() {
        // A chain is written flat: nesting each step would soon overflow SQLite's parser stack.
        QByteArray sql = AndExpr();
        bool chain = false;
        while (Peek().Kind == TTok::Or) {
            Take();
            sql += " OR " + AndExpr();
            chain = true;
        }
        // The parentheses keep an OR chain together inside an AND, since Primary drops those of
        // the filter text. A single step needs none.
        return chain ? "(" + sql + ")" : sql;
    }

    QByteArray AndExpr() {
        QByteArray sql = NotExpr();
        bool chain = false;
        while (Peek().Kind == TTok::And) {
            Take();
            sql += " AND " + NotExpr();
            chain = true;
        }
        return chain ? "(" + sql + ")" : sql;
    }

    // Parentheses and NOT nest by recursion; a limit keeps hostile or broken filter texts from
    // exhausting the stack. No real filter comes near it.
    static constexpr int MaxNesting = 200;

    // Counts the parentheses open at this moment, not their total: (a = 1) OR (b = 2) never gets
    // deeper than 1. The destructor lowers the count when Primary returns.
    struct TNest {
        TCompiler& C;
        TNest(TCompiler& c, int pos) : C(c) {
            if (++C.Depth > MaxNesting)
                C.Fail(pos, QStringLiteral("nested deeper than %1 levels").arg(MaxNesting));
        }
        ~TNest() { --C.Depth; }
    };

    // SQLite parses with a small fixed stack: about 25 nested levels of the compiled text make it
    // fail with "parser stack overflow". The compiled text holds no literals (values are bound),
    // so its parentheses tell its depth.
    static constexpr int MaxSqlNesting = 20;

    // Finds the greatest number of parentheses open at once, so "(a = ? OR (b = ? AND c = ?))"
    // gives 2. Those of IFNULL and CAST count as well.
    static int SqlNesting(const QByteArray& sql) {
        int depth = 0, most = 0;
        for (const char c : sql) {
            if (c == '(')
                most = std::max(most, ++depth);
            else if (c == ')')
                --depth;
        }
        return most;
    }

    QByteArray NotExpr() {
        // A run of NOTs is read without recursion; only its parity matters. A comparison with an
        // empty field is unknown in SQL; here it is false, also under NOT.
        int nots = 0;
        while (Peek().Kind == TTok::Not) {
            Take();
            ++nots;
        }
        // An even run cancels out but still turns unknown into false; three NOTs act as one.
        // Without IFNULL, NOT of an unknown result would stay unknown.
        if (nots % 2 == 0)
            return nots == 0 ? Primary() : "IFNULL(" + Primary() + ", 0)";
        return "NOT IFNULL(" + Primary() + ", 0)";
    }

    QByteArray Primary() {
        if (Peek().Kind == TTok::LParen) {
            const int pos = Take().Pos;
            // Has to live until the return, so that Depth covers the whole recursion into OrExpr.
            const TNest nest(*this, pos);
            QByteArray inner = OrExpr();
            if (Peek().Kind != TTok::RParen)
                Fail(Peek().Pos, QStringLiteral("')' expected for '(' at position %1").arg(pos + 1));
            Take();
            return inner;
        }
        return Comparison();
    }

    // Reads one field, constant or parameter. Names are resolved here, so an unknown field is
    // reported at its own position.
    TOperand Operand() {
        const TToken t = Take();
        TOperand o;
        switch (t.Kind) {
        case TTok::Ident: {
            const int idx = Fields.FieldIndex(t.Text);
            if (idx < 0)
                Fail(t.Pos, QStringLiteral("Field '%1' not found").arg(t.Text));
            o.Kind = TOperand::Field;
            o.FieldIdx = idx;
            return o;
        }
        case TTok::String:
            o.Value = t.Text;
            return o;
        case TTok::Number:
            // The number stays text, so a text field is compared with the digits exactly as
            // written; other types convert it later.
            o.Value = t.Text;
            o.IsNumber = true;
            return o;
        case TTok::True:
        case TTok::False:
            o.Value = t.Kind == TTok::True;
            return o;
        case TTok::Null:
            o.Kind = TOperand::Null;
            return o;
        case TTok::Param: {
            bool found = false;
            // Walks the map instead of looking the key up, because parameter names match without
            // regard to case.
            for (auto it = Params.constBegin(); it != Params.constEnd(); ++it)
                if (it.key().compare(t.Text, Qt::CaseInsensitive) == 0) {
                    o.Value = it.value();
                    found = true;
                    break;
                }
            if (!found)
                Fail(t.Pos, QStringLiteral("no value given for parameter ':%1'").arg(t.Text));
            o.IsParam = true;
            // A parameter without a value behaves like the word NULL, so "Name = :n" then finds
            // the empty fields.
            if (!o.Value.isValid() || o.Value.isNull())
                o.Kind = TOperand::Null;
            return o;
        }
        default:
            Fail(t.Pos, QStringLiteral("field or value expected, found '%1'").arg(t.Text));
        }
    }

    // Stores the value and returns its placeholder. Each call must be matched by exactly one '?'
    // in the SQL, in the same order.
    QByteArray Bind(const QVariant& v) {
        Bound.append(v);
        return "?";
    }

    QByteArray Col(int idx) const { return TSqliteError::Quote(Fields.Fields[idx].Name); }

    bool Ci() const { return Options & TFilter::CaseInsensitive; }

    // Mirrors an operator for swapped sides; = and <> read the same both ways.
    static QByteArray Flip(const QByteArray& op) {
        if (op == "<")
            return ">";
        if (op == ">")
            return "<";
        if (op == "<=")
            return ">=";
        if (op == ">=")
            return "<=";
        return op;
    }

    // Types kept as text can be empty in two ways, NULL or '', and both are tested. For the others
    // NULL is the only empty value.
    QByteArray EmptyTest(int idx, bool empty) const {
        const TFieldDef& f = Fields.Fields[idx];
        const QByteArray c = Col(idx);
        if (TStoredForm::IsTextType(f.Type) || f.Type == TFieldType::Date || f.Type == TFieldType::Time ||
            f.Type == TFieldType::DateTime || f.Type == TFieldType::Money)
            return empty ? "(" + c + " IS NULL OR " + c + " = '')" : "(" + c + " IS NOT NULL AND " + c + " <> '')";
        return empty ? c + " IS NULL" : c + " IS NOT NULL";
    }

    // Reads "operand op operand" or "field IS [NOT] NULL", and brings a field on the right over to
    // the left so the later code handles one layout.
    QByteArray Comparison() {
        const int pos = Peek().Pos;
        TOperand left = Operand();
        if (Peek().Kind == TTok::Is) {
            Take();
            bool negate = false;
            if (Peek().Kind == TTok::Not) {
                Take();
                negate = true;
            }
            if (Peek().Kind != TTok::Null)
                Fail(Peek().Pos, QStringLiteral("NULL expected after IS"));
            Take();
            if (left.Kind != TOperand::Field)
                Fail(pos, QStringLiteral("IS NULL needs a field"));
            return EmptyTest(left.FieldIdx, !negate);
        }
        if (Peek().Kind != TTok::Op)
            Fail(Peek().Pos, QStringLiteral("comparison operator expected, found '%1'").arg(Peek().Text));
        QByteArray op = Take().Text.toLatin1();
        if (op == "!=")
            op = "<>";
        TOperand right = Operand();

        // Turns 5 < Qty into Qty > 5. The operator has to be mirrored together with the swap or
        // the meaning would change.
        if (left.Kind != TOperand::Field && right.Kind == TOperand::Field) {
            std::swap(left, right);
            op = Flip(op);
        }
        if (left.Kind == TOperand::Field && right.Kind == TOperand::Field) {
            const bool text = TStoredForm::IsTextType(Fields.Fields[left.FieldIdx].Type);
            QByteArray l = Col(left.FieldIdx), r = Col(right.FieldIdx);
            if (text) {
                // NULL is read as '' on both sides, so two empty text fields are equal. The left
                // field's type decides whether this applies.
                l = "IFNULL(" + l + ", '')";
                r = "IFNULL(" + r + ", '')";
                // SQLite takes the collation of the left operand first, so naming it once is
                // enough.
                if (Ci())
                    l += " COLLATE NOCASE";
            }
            return "(" + l + " " + op + " " + r + ")";
        }
        if (left.Kind != TOperand::Field)
            Fail(pos, QStringLiteral("a comparison needs a field"));
        return FieldVersusValue(left.FieldIdx, op, right, pos);
    }

    QByteArray FieldVersusValue(int idx, const QByteArray& op, const TOperand& value, int pos) {
        const TFieldDef& f = Fields.Fields[idx];
        const QByteArray c = Col(idx);
        const bool text = TStoredForm::IsTextType(f.Type);
        const bool emptyValue =
            value.Kind == TOperand::Null || (value.Value.metaType().id() == QMetaType::QString && value.Value.toString().isEmpty());
        // Empty sorts below every value. So > '' means the field has a value, <= '' means it is
        // empty, >= '' holds for every row and < '' for none.
        if (emptyValue) {
            if (op == "=")
                return EmptyTest(idx, true);
            if (op == "<>")
                return EmptyTest(idx, false);
            if (op == ">")
                return EmptyTest(idx, false);
            if (op == "<=")
                return EmptyTest(idx, true);
            if (op == ">=")
                return "1";
            return "0";
        }

        // A text field is compared with text: TRUE becomes T, and a date parameter takes its
        // stored form.
        if (text) {
            QString s;
            if (value.Value.metaType().id() == QMetaType::Bool)
                s = value.Value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
            else if (value.Value.metaType().id() == QMetaType::QDate)
                s = TStoredForm::DateToStored(value.Value.toDate());
            else
                s = value.Value.toString();
            const QByteArray coll = Ci() ? " COLLATE NOCASE" : "";
            // Parameters are left out, so a '*' in data supplied through :name is compared
            // literally.
            if ((op == "=" || op == "<>") && !value.IsParam && !(Options & TFilter::NoPartialCompare) &&
                s.contains(u'*')) {
                QByteArray test;
                if (Ci()) {
                    // LIKE has its own wildcards, so those in the constant are escaped before '*'
                    // becomes '%': 50%* turns into 50\%%. SQLite's LIKE ignores the case of A-Z by
                    // default.
                    QString pat;
                    for (QChar ch : s) {
                        if (ch == u'*')
                            pat += u'%';
                        else if (ch == u'%' || ch == u'_' || ch == u'\\') {
                            pat += u'\\';
                            pat += ch;
                        } else
                            pat += ch;
                    }
                    test = "IFNULL(" + c + ", '') LIKE " + Bind(pat) + " ESCAPE '\\'";
                } else {
                    // GLOB respects case and already uses '*' for any run. Its other special
                    // characters are put in brackets to stand for themselves: A?* turns into
                    // A[?]*.
                    QString pat;
                    for (QChar ch : s) {
                        if (ch == u'?')
                            pat += QStringLiteral("[?]");
                        else if (ch == u'[')
                            pat += QStringLiteral("[[]");
                        else
                            pat += ch;
                    }
                    test = "IFNULL(" + c + ", '') GLOB " + Bind(pat);
                }
                // IFNULL in the test keeps it from being unknown, so an empty field passes the NOT
                // unless the pattern matches empty text.
                return op == "=" ? "(" + test + ")" : "(NOT (" + test + "))";
            }
            if (op == "=")
                return "(" + c + coll + " = " + Bind(s) + ")";
            // In SQL a comparison with NULL is unknown and would drop the row. The added test lets
            // an empty field count as different here, and as smaller in the next case.
            if (op == "<>")
                return "(" + c + " IS NULL OR " + c + coll + " <> " + Bind(s) + ")";
            if (op == "<" || op == "<=")
                return "(" + c + " IS NULL OR " + c + coll + " " + op + " " + Bind(s) + ")";
            // For > and >= an unknown result is already right, since an empty field is not greater
            // than a text.
            return "(" + c + coll + " " + op + " " + Bind(s) + ")";
        }

        QVariant stored;
        // The constant is converted to the field's stored form. A conversion error is raised again
        // as a filter error, with the position where the comparison starts.
        try {
            TFieldDef loose = f;
            loose.Size = 0;
            QVariant given = value.Value;
            if (value.IsNumber && f.Type == TFieldType::Money)
                given = value.Value.toString();  // a written number is an amount
            stored = TStoredForm::ToStored(loose, given);
        } catch (const EDatabaseError& e) {
            Fail(pos, e.Message());
        }
        QByteArray lhs = c;
        // Cents kept as text would sort by character, putting "1000" before "900", so both sides
        // are compared as integers.
        if (f.Type == TFieldType::Money) {
            lhs = "CAST(" + c + " AS INTEGER)";
            stored = QVariant::fromValue<qlonglong>(stored.toString().toLongLong());
        }
        // NULL counts as different from any value. With the other operators a NULL field fails the
        // comparison, also for <, unlike in text fields.
        if (op == "<>")
            return "(" + c + " IS NULL OR " + lhs + " <> " + Bind(stored) + ")";
        return "(" + lhs + " " + op + " " + Bind(stored) + ")";
    }

    QString Text;
    // Fields and Params are references to the caller's objects and must outlive the compiler,
    // which Compile ensures by using it within a single expression.
    const TTableDef& Fields;
    int Options;
    const QVariantMap& Params;
    std::vector<TToken> Toks;
    int At = 0;
    int Depth = 0;
    QVariantList Bound;
};
} // namespace

TCompiledFilter TFilter::Compile(const QString& text, const TTableDef& fields, int options, const QVariantMap& params) {
    if (text.trimmed().isEmpty())
        return {};
    return TCompiler(text, fields, options, params).Run();
}

// O'Brien becomes 'O''Brien', which Tokenize reads back unchanged. A '*' is not escaped and can
// still act as a pattern with = and <>; pass such a value as a parameter to compare it literally.
QString TFilter::Quote(const QString& value) {
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}
