#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>

// The ZIP table fills a deal's county (templates, the editors); the name inquiry gives the
// county as the number of the edition's county table. Both roads must store the same form, and
// the state forms take only a number of that table.
namespace {

QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QSet<QString> CountyNumbers() {
    QSet<QString> numbers;
    bool inTable = false;
    for (QString line : Lines(QStringLiteral(PLATEWELL_EDITION_RESOURCES))) {
        line = line.trimmed();
        if (line == QLatin1String("RESOURCE STRINGLIST QZCOUNTYTBL"))
            inTable = true;
        else if (inTable && line == QLatin1String("END RESOURCE"))
            break;
        else if (inTable)
            numbers.insert(line.section(QLatin1Char(','), 0, 0));
    }
    return numbers;
}

TEST(ShippedZipCodes, EveryCountyIsANumberOfTheEditionsCountyTable) {
    const QSet<QString> numbers = CountyNumbers();
    ASSERT_FALSE(numbers.isEmpty());
    const QStringList lines = Lines(QStringLiteral(PLATEWELL_CATALOGUE_TABLES "/ZipCodes.txt"));
    ASSERT_GT(lines.size(), 1);
    ASSERT_EQ(lines[0].trimmed(), "ZipCode,City,State,County");
    for (const QString& line : lines.mid(1)) {
        const QString county = line.trimmed().section(QLatin1Char(','), 3, 3);
        EXPECT_TRUE(numbers.contains(county)) << line.toStdString();
    }
}

}  // namespace
