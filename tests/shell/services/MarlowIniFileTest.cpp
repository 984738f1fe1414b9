/*
 * Checks the settings stores by comparing typed values with the raw text on disk. Two tables pair
 * text forms with values, one for reading and one for a write followed by a read back; the tests
 * after them cover file location, the move of registry values into the file, clearing, and a
 * missing folder. ConfigIni() and MarlowIni() supply the stores, while WriteFile and ReadFile
 * prepare or inspect the same path. In the registry tests the value is planted before the first
 * GetValue, because that read is what moves it.
 */
#include "ShellTest.h"
#include "shell/Errors.h"

#include "platform/RegistryStore.h"

namespace {
const QString ProgramKey = "HKEY_LOCAL_MACHINE\\Software\\Marlow\\Platewell";

struct TReadCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* Behaviour;
    TIniValueType Type;
    QString Text; // value in the file; "<absent>" = no key
    // Where the text must be refused, the default differs from what a lenient parse would give:
    // "12abc" expects 0, not 12.
    QVariant Default;
    QVariant Expected;
};

std::vector<TReadCase> ReadCases() {
    // At 953 characters over the limit, this shows that a read cuts long text to its first 2047
    // characters instead of refusing it.
    const QString big(3000, 'x');
    // Booleans are read as numbers, so "2" is true while the word "True" falls back to the
    // default. "0x1F" is 16 + 15 = 31, but "0x" without digits gives the default 9. Dates are
    // month first, so 4/3/2005 is 3 April, and a time alone is returned on the date 1899-12-30
    // because the result is a QDateTime.
    return {
        {"BooleanTrueWordGivesDefault", itBoolean, "True", false, false},
        {"BooleanAnyNonZeroIsTrue", itBoolean, "2", false, true},
        {"BooleanZeroIsFalse", itBoolean, "0", true, false},
        {"BooleanEmptyGivesDefault", itBoolean, "", true, true},
        {"IntegerHex", itInteger, "0x1F", 0, 31},
        {"IntegerTrailingJunkGivesDefault", itInteger, "12abc", 0, 0},
        {"IntegerNegative", itInteger, "-15", 0, -15},
        {"IntegerBareZeroXIsNoHex", itInteger, "0x", 9, 9},
        {"IntegerAbsentGivesDefault", itInteger, "<absent>", 60, 60},
        {"StringLimitedTo2047", itString, big, QString(), big.left(2047)},
        {"StringEmptyIsEmptyNotDefault", itString, "", QString("dflt"), QString("")},
        {"FloatWithPoint", itFloat, "1234.5", 0.0, 1234.5},
        {"FloatUnreadableGivesDefault", itFloat, "12,5x", 1.0, 1.0},
        {"CurrencyReadAsFloat", itCurrency, "19.99", 0.0, 19.99},
        {"DateShortForm", itDate, "12/17/2026", QVariant(), QDateTime(QDate(2026, 12, 17), QTime(0, 0))},
        {"DateOneDigitMonth", itDate, "4/3/2005", QVariant(), QDateTime(QDate(2005, 4, 3), QTime(0, 0))},
        {"DateUnreadableGivesDefault", itDate, "2026-12-17", QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
         QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {"TimeLongForm", itTime, "1:05:09 PM", QVariant(), QDateTime(QDate(1899, 12, 30), QTime(13, 5, 9))},
        {"DateTimeBoth", itDateTime, "12/18/2026 12:30:00 AM", QVariant(), QDateTime(QDate(2026, 12, 18), QTime(0, 30))},
        {"DateTimeDateOnlyIsMidnight", itDateTime, "12/18/2026", QVariant(), QDateTime(QDate(2026, 12, 18), QTime(0, 0))},
    };
}

class IniReadTest : public TShellTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(IniReadTest, ReadsTextFormOfType) {
    const TReadCase& c = GetParam();
    // An absent row writes no file, so the default must also come back when there is nothing to
    // open.
    if (c.Text != "<absent>")
        WriteFile(ConfigPath(), "[APPLICATION]\r\nX=" + c.Text.toLatin1() + "\r\n");
    // The key is written as "X" and asked for as "x", so each row that writes a file also depends
    // on names ignoring case.
    const QVariant value = ConfigIni().GetValue("x", c.Type, "", c.Default);
    if (c.Type == itFloat || c.Type == itCurrency)
        EXPECT_DOUBLE_EQ(value.toDouble(), c.Expected.toDouble());
    else
        EXPECT_EQ(value, c.Expected) << value.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(TextForms, IniReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

struct TWriteCase {
    const char* Behaviour;
    TIniValueType Type;
    QVariant Value;
    QString Text;
};

std::vector<TWriteCase> WriteCases() {
    // Date parts are padded to two digits but the hour is not: 2 January gives "01/02/2026",
    // 9:05:07 gives "9:05:07 AM". 23:16:48 becomes 11:16:48 PM, and a midnight time is dropped,
    // which works only because a date alone reads back as midnight.
    return {
        {"IntegerDecimal", itInteger, 42, "42"},
        {"BooleanOne", itBoolean, true, "1"},
        {"BooleanZero", itBoolean, false, "0"},
        {"FloatShortest", itFloat, 0.1, "0.1"},
        {"CurrencyAsFloat", itCurrency, 12.5, "12.5"},
        {"DateShort", itDate, QDate(2026, 1, 2), "01/02/2026"},
        {"TimeLong", itTime, QTime(9, 5, 7), "9:05:07 AM"},
        {"DateTimeMidnightIsDateAlone", itDateTime, QDateTime(QDate(2026, 12, 17), QTime(0, 0)), "12/17/2026"},
        {"DateTimeBoth", itDateTime, QDateTime(QDate(2026, 12, 17), QTime(23, 16, 48)), "12/17/2026 11:16:48 PM"},
        {"StringUnchanged", itString, QString("D:\\Backup\\"), "D:\\Backup\\"},
    };
}

class IniWriteTest : public TShellTest, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(IniWriteTest, WritesTextFormAndReadsItBack) {
    const TWriteCase& c = GetParam();
    ConfigIni().SetValue("X", c.Value, "", c.Type);
    // Comparing the whole file proves that an empty section name means [APPLICATION] and that no
    // extra line is written.
    EXPECT_EQ(ReadFile(ConfigPath()), "[APPLICATION]\r\nX=" + c.Text.toLatin1() + "\r\n");
    const QVariant back = ConfigIni().GetValue("X", c.Type);
    // Dates and times come back as QDateTime whatever type was written. A QDate is therefore
    // compared as midnight of that day, and a QTime only with the time part, since the date part
    // is a filler.
    if (c.Type == itFloat || c.Type == itCurrency)
        EXPECT_DOUBLE_EQ(back.toDouble(), c.Value.toDouble());
    else if (c.Type == itDate || c.Type == itDateTime)
        EXPECT_EQ(back.toDateTime(), c.Value.typeId() == QMetaType::QDate ? QDateTime(c.Value.toDate(), QTime(0, 0))
                                                                         : c.Value.toDateTime());
    else if (c.Type == itTime)
        EXPECT_EQ(back.toDateTime().time(), c.Value.toTime());
    else
        EXPECT_EQ(back, c.Value);
}

INSTANTIATE_TEST_SUITE_P(TextForms, IniWriteTest, ::testing::ValuesIn(WriteCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

using IniStoreTest = TShellTest;

// 2.75 must go out as "2,75" and come back as 2.75, so writer and reader have to share one
// separator. A comma the reader refused would show up as the default 0.0.
TEST_F(IniStoreTest, LocaleDecimalSeparatorIsUsedBothWays) {
    TLocaleFormats::SetDecimalSeparator(',');
    ConfigIni().SetValue("Rate", 2.75, "", itFloat);
    EXPECT_TRUE(ReadFile(ConfigPath()).contains("Rate=2,75"));
    EXPECT_DOUBLE_EQ(ConfigIni().GetValue("Rate", itFloat, "", 0.0).toDouble(), 2.75);
}

TEST_F(IniStoreTest, StoresLieUnderDataRootAndBesideProgram) {
    EXPECT_EQ(ConfigIni().IniFileName(), ConfigPath());
    // The key path leaves out the root key that ProgramKey carries. The other store's path is
    // empty, which matches its reads passing the registry by.
    EXPECT_EQ(ConfigIni().KeyPath(), "\\Software\\Marlow\\Platewell");
    EXPECT_EQ(MarlowIni().IniFileName(), ProgramFolder() + "/PLQUOR.INI");
    EXPECT_TRUE(MarlowIni().KeyPath().isEmpty());
}

TEST_F(IniStoreTest, DefaultFolderIsProgramNameUnderDataRoot) {
    // Dropping the stores also drops the folder they were set up with, so the next ConfigIni() has
    // to work out the default one.
    FreeIniStores();
    EXPECT_EQ(ConfigIni().IniFileName(), DataRoot() + "/Platewell/PLCONFIG.INI");
}

TEST_F(IniStoreTest, WriteIsSeenByEveryReaderAtOnce) {
    // Built before the write, so it would miss the new value if it answered from content loaded at
    // construction.
    TMarlowIniFile other(icConfig, ConfigPath());
    ConfigIni().SetValue("UserID", "clerk1", "", itString);
    EXPECT_EQ(other.GetValue("userid", itString).toString(), "clerk1");
}

TEST_F(IniStoreTest, RegistryValueMovesOnceIntoIni) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "FilePurgeDays", "45"));
    WriteFile(ConfigPath(), "[APPLICATION]\r\nFilePurgeDays=60\r\n");
    // The registry's 45 beats the file's 60 on this read, replaces it in the file and is then
    // deleted from the registry.
    EXPECT_EQ(ConfigIni().GetValue("FilePurgeDays", itInteger, "", 0).toInt(), 45);
    EXPECT_FALSE(registry.ValueExists(ProgramKey, "FilePurgeDays"));
    EXPECT_TRUE(ReadFile(ConfigPath()).contains("FilePurgeDays=45"));
    // Had the registry value survived the move, it would win again here and the read would give 45
    // instead of 30.
    ConfigIni().SetValue("FilePurgeDays", 30, "", itInteger);
    EXPECT_EQ(ConfigIni().GetValue("FilePurgeDays", itInteger, "", 0).toInt(), 30);
}

TEST_F(IniStoreTest, RegistryValueLandsInRequestedSection) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "StoreID", "S-9"));
    // The registry value lies under the program key by name alone; the section passed to this read
    // decides where it lands.
    EXPECT_EQ(ConfigIni().GetValue("StoreID", itString, "CMF123").toString(), "S-9");
    EXPECT_EQ(ConfigIni().File().ReadString("CMF123", "StoreID"), "S-9");
    EXPECT_FALSE(ConfigIni().File().ValueExists("APPLICATION", "StoreID"));
}

TEST_F(IniStoreTest, RegistryBooleanFromNumberText) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "HoverHelp", "0"));
    // The default is true, so false can only come from the registry text "0".
    EXPECT_FALSE(ConfigIni().GetValue("HoverHelp", itBoolean, "", true).toBool());
    EXPECT_TRUE(ReadFile(ConfigPath()).contains("HoverHelp=0"));
}

TEST_F(IniStoreTest, UnconvertibleRegistryValueThrowsAndStays) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "LogSizeLimit", "lots"));
    // Unreadable text in the file yields the default, but unreadable text in the registry throws.
    // The conversion has to come before the write and the delete, so a failure leaves the registry
    // value in place and creates no file.
    EXPECT_THROW(ConfigIni().GetValue("LogSizeLimit", itInteger, "", 50), EConvertError);
    EXPECT_TRUE(registry.ValueExists(ProgramKey, "LogSizeLimit"));
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

TEST_F(IniStoreTest, LinkStoreNeverLooksAtRegistry) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "URL", "http://registry"));
    // The planted value has the same key name, so getting "none" shows that the registry was not
    // consulted.
    EXPECT_EQ(MarlowIni().GetValue("URL", itString, "State", "none").toString(), "none");
    EXPECT_TRUE(registry.ValueExists(ProgramKey, "URL"));
}

TEST_F(IniStoreTest, ClearValueRemovesRegistryValueAndApplicationKey) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "NextDailyProcessingTime", "x"));
    WriteFile(ConfigPath(), "[APPLICATION]\r\nNextDailyProcessingTime=12/18/2026 12:30:00 AM\r\n[Other]\r\nNextDailyProcessingTime=1\r\n");
    // Clears both places in one call, but in the file only the [APPLICATION] key; the same key
    // under [Other] stays.
    EXPECT_TRUE(ConfigIni().ClearValue("NextDailyProcessingTime"));
    EXPECT_FALSE(registry.ValueExists(ProgramKey, "NextDailyProcessingTime"));
    EXPECT_FALSE(ConfigIni().File().ValueExists("APPLICATION", "NextDailyProcessingTime"));
    EXPECT_TRUE(ConfigIni().File().ValueExists("Other", "NextDailyProcessingTime"));
    // With nothing left to remove the result is false, so the return value tells whether the call
    // cleared something.
    EXPECT_FALSE(ConfigIni().ClearValue("NextDailyProcessingTime"));
}

TEST_F(IniStoreTest, ClearIniSectionOfMissingSectionChangesNothing) {
    WriteFile(ConfigPath(), "[APPLICATION]\r\nA=1\r\n");
    // A missing section counts as success here, unlike ClearValue, which returns false when it
    // finds nothing.
    EXPECT_TRUE(ConfigIni().ClearIniSection("Nope"));
    EXPECT_EQ(ReadFile(ConfigPath()), QByteArray("[APPLICATION]\r\nA=1\r\n"));
    EXPECT_TRUE(ConfigIni().ClearIniSection("application"));
    EXPECT_FALSE(ConfigIni().File().SectionExists("APPLICATION"));
}

TEST_F(IniStoreTest, RegValExistsLooksAtGivenOrProgramKey) {
    TRegistryStore registry;
    ASSERT_TRUE(registry.WriteString(ProgramKey, "A", "1"));
    ASSERT_TRUE(registry.WriteString("HKEY_LOCAL_MACHINE\\Software\\Other", "B", "1"));
    EXPECT_TRUE(ConfigIni().RegValExists("A"));
    EXPECT_FALSE(ConfigIni().RegValExists("B"));
    // The second argument replaces the program key and, like KeyPath(), is given without the root
    // key.
    EXPECT_TRUE(ConfigIni().RegValExists("B", "\\Software\\Other"));
}

TEST_F(IniStoreTest, WriteWithoutConfigFolderThrows) {
    // The folder is named but not created. A write refuses to create it and throws, while a read
    // treats the missing file like a missing key and gives the default.
    SetIniStoreFolders(TempPath("missing"), ProgramFolder());
    EXPECT_THROW(ConfigIni().SetValue("A", 1, "", itInteger), EIniFileException);
    EXPECT_EQ(ConfigIni().GetValue("A", itInteger, "", 7).toInt(), 7);
}
} // namespace
