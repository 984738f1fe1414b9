/*
 * Reads C++ sources as plain text with regular expressions instead of a parser, to check how
 * pointer members and static Current()/Set() types are declared and set. All the scans start from
 * SourceText, so commented-out code takes no part in them. The two that look into types find an
 * opening brace with TypeStart, cut the body into statements with Statements and pass these in
 * order through Declaration, which carries the access level along. The bundles that
 * DeclaredBundles returns have the form BundleWriterFaults takes, which searches app/ for calls
 * that set them.
 */
#include "WiringSources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

QString SourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The dot has to match newlines so that a block comment can span lines; the line comment uses
    // [^\n]* instead, or it would swallow the rest of the file.
    static const QRegularExpression comments(QStringLiteral("//[^\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    text.remove(comments);
    return text;
}

namespace {
// A type's body opens here: "struct|class Name [final] [: bases] {".
QRegularExpression TypeStart(const QString& type) {
    // Group 1 is the keyword and group 2 the name; callers read both. The base list may not
    // contain a semicolon or brace, so a forward declaration never reaches the body of a later
    // type.
    return QRegularExpression(
        QStringLiteral("\\b(struct|class)\\s+(%1)\\s*(?:final\\s*)?(?::[^;{}]*)?\\{").arg(type));
}

// The statements of a body at its own level, from just after its opening brace: a nested body
// (a function's, a nested type's, a brace initialiser) is left out and ends the statement.
QStringList Statements(const QString& text, qsizetype from) {
    QString own;
    int depth = 1;
    for (qsizetype i = from; i < text.size() && depth > 0; ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            // "int* a; void F() { x; } int* b;" gives "int* a", "void F()" and "int* b", apart
            // from spaces and empty pieces. A member written "T* p{nullptr}" is likewise left as
            // "T* p".
            if (depth == 1)
                own += u';';
            ++depth;
        } else if (c == u'}') {
            if (--depth == 1)
                own += u';';
        } else if (depth == 1) {
            own += c;
        }
    }
    return own.split(u';');
}

// The statement without its leading access labels; public tells what the last one was.
QString Declaration(const QString& statement, bool& isPublic) {
    // The lookahead keeps a "::" from being read as the colon of a label.
    static const QRegularExpression label(QStringLiteral("\\b(public|protected|private)\\s*:(?!:)"));
    qsizetype end = 0;
    for (const QRegularExpressionMatch& m : label.globalMatch(statement)) {
        isPublic = m.captured(1) == u"public";
        end = m.capturedEnd();
    }
    return statement.mid(end).trimmed();
}
} // namespace

QStringList DeclaredPointers(const QString& root, const QString& header, const QString& type) {
    const QString text = SourceText(root + u'/' + header);
    if (text.isEmpty())
        return {QStringLiteral("<%1 cannot be read>").arg(header)};
    const QRegularExpressionMatch opened = TypeStart(type).match(text);
    if (!opened.hasMatch())
        return {QStringLiteral("<%1 not found in %2>").arg(type, header)};
    // "const TFoo* Foo = nullptr" yields Foo. A function returning a pointer fails on its
    // parentheses, and a pointer to pointer or a template type does not match either.
    static const QRegularExpression pointer(QStringLiteral(
        "^(?:const\\s+)?[A-Za-z_][\\w:]*\\s*\\*\\s*(?:const\\s+)?([A-Za-z_]\\w*)\\s*(?:=[^()]*)?$"));
    // Members before the first label are public in a struct and private in a class.
    bool isPublic = opened.captured(1) == u"struct";
    QStringList names;
    for (const QString& statement : Statements(text, opened.capturedEnd())) {
        const QString declaration = Declaration(statement, isPublic);
        if (!isPublic || declaration.startsWith(QStringLiteral("static")))
            continue;
        const QRegularExpressionMatch m = pointer.match(declaration);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

QList<TBundle> DeclaredBundles(const QString& root) {
    static const QRegularExpression anyType = TypeStart(QStringLiteral("[A-Za-z_]\\w*"));
    // The declaration must begin with static, and no parenthesis may come before the name, so a
    // Current() inside a parameter list does not count.
    static const QRegularExpression current(QStringLiteral("^static\\b[^()]*\\bCurrent\\s*\\(\\s*\\)"));
    static const QRegularExpression set(QStringLiteral("^static\\b[^()]*\\bSet\\s*\\("));
    static const QStringList skipped{QStringLiteral("tests"), QStringLiteral("bench"),
                                     QStringLiteral("fuzz")};
    const QDir base(root);
    QList<TBundle> bundles;
    QDirIterator files(root, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString header = base.relativeFilePath(files.next());
        const QString top = header.section(u'/', 0, 0);
        // For a header directly in the root, the top part is its own file name, so the same
        // prefixes are tested against that.
        if (skipped.contains(top) || top.startsWith(QStringLiteral("build")) || top.startsWith(u'.'))
            continue;
        const QString text = SourceText(root + u'/' + header);
        // Matching resumes just after each opening brace, so nested types are found too and judged
        // by their own bodies.
        for (const QRegularExpressionMatch& opened : anyType.globalMatch(text)) {
            // Only there because Declaration needs it to strip labels; access does not affect the
            // result here.
            bool isPublic = true;
            bool hasCurrent = false, hasSet = false;
            for (const QString& statement : Statements(text, opened.capturedEnd())) {
                const QString declaration = Declaration(statement, isPublic);
                hasCurrent = hasCurrent || current.match(declaration).hasMatch();
                hasSet = hasSet || set.match(declaration).hasMatch();
            }
            if (hasCurrent && hasSet)
                bundles.append({header, opened.captured(2)});
        }
    }
    // Directory iteration promises no order, so sorting by type name keeps the result steady.
    std::sort(bundles.begin(), bundles.end(),
              [](const TBundle& a, const TBundle& b) { return a.Type < b.Type; });
    return bundles;
}

QStringList BundleWriterFaults(const QString& root, const QList<TBundle>& bundles) {
    struct TPlaces {
        QStringList Writers, Resets;
    };
    QMap<QString, TPlaces> places;
    const QDir base(root);
    QDirIterator files(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = base.relativeFilePath(files.next());
        const QString text = SourceText(root + u'/' + file);
        for (const TBundle& bundle : bundles) {
            // The match ends just after the opening parenthesis, where the reset pattern takes
            // over with the argument.
            const QRegularExpression call(QStringLiteral("\\b%1::Set\\s*\\(").arg(bundle.Type));
            const QRegularExpression reset(
                QStringLiteral("\\s*(?:%1\\s*(?:\\(\\s*\\)|\\{\\s*\\})|\\{\\s*\\})\\s*\\)").arg(bundle.Type));
            for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
                // Anchoring at that offset ties the test to this call's argument; otherwise a
                // reset further down the file would make a filling call look like one. X::Set({})
                // is a reset, X::Set({a}) a writer.
                const bool isReset = reset
                                         .match(text, m.capturedEnd(), QRegularExpression::NormalMatch,
                                                QRegularExpression::AnchorAtOffsetMatchOption)
                                         .hasMatch();
                (isReset ? places[bundle.Type].Resets : places[bundle.Type].Writers) << file;
            }
        }
    }
    QStringList faults;
    for (const TBundle& bundle : bundles) {
        // A bundle with no calls gets empty lists and is reported with 0 calls.
        TPlaces p = places.value(bundle.Type);
        p.Writers.sort();
        // Calls are counted, not files: two filling calls in one file list it twice and are a
        // fault. Resets are compared only once there is a single writer to compare with.
        if (p.Writers.size() != 1) {
            faults << QStringLiteral("%1 is set in app/ by %2 calls (%3), not by one")
                          .arg(bundle.Type)
                          .arg(p.Writers.size())
                          .arg(p.Writers.join(QStringLiteral(", ")));
            continue;
        }
        for (const QString& file : p.Resets)
            if (file != p.Writers.first())
                faults << QStringLiteral("%1 is set in %2 and reset in %3")
                              .arg(bundle.Type, p.Writers.first(), file);
    }
    return faults;
}
