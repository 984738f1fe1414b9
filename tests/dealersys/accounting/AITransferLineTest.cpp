/*
 * Checks TAITransferLine in both directions: Build turns table rows into one delimited line,
 * Records cuts such a line into field lists, and Restore writes field lists into a table. An @
 * separates fields and a ^ ends each record. Rows are put in through the fixture, and the same
 * table is then opened with Own for the call under test.
 */
#include "AccountingFixture.h"
#include "database/crypto/EncBase.h"
#include "dealersys/accounting/AITransferLine.h"

class TransferLineTest : public TAccountingTest {
protected:
    // One TTable serves every call, so it is closed before being pointed elsewhere, and a
    // reference from an earlier call then shows the new table.
    TTable& Own(const QString& name) {
        Table.Close();
        Table.SetDatabase(&CompanyDb());
        Table.SetTableName(name);
        Table.Open();
        return Table;
    }
    TTable Table;
};

TEST_F(TransferLineTest, DetailRowsCarryTheirPositionByteForByte) {
    Insert(ttAIPostTmpltDtl, {{"CMF", "CMF01"}, {"Version", 202612171}, {"AccountNo", 5}, {"Amount1", "8|9"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltDtl, {{"CMF", "CMF01"}, {"AccountNo", 6}, {"FileVersion", "QZ01"}});
    QByteArray line;
    QString error;
    ASSERT_TRUE(TAITransferLine::Build(Own("AIPostTmpltDtl"), true, {}, TdmdAI::Cipher(), "AIPostTmpltDtl", line, error));
    // Unset fields still take their separator. QZ01 follows 6 + 41 = 47 separators, which makes it
    // field 48, and the row's position, 1 or 2, is field 49.
    const QByteArray expected =
        ("CMF01@202612171@@@5@@8|9" + QString(41, '@') + "QZ01@1^" + "CMF01@@@@6@@" + QString(41, '@') + "QZ01@2^")
            .toLatin1();
    EXPECT_EQ(line, expected);
}

TEST_F(TransferLineTest, InterfaceRecordTravelsWithPlainPasswordsAndLogicalWords) {
    AddKpxRecord();
    QByteArray line;
    QString error;
    ASSERT_TRUE(TAITransferLine::Build(Own("KpxAcctgIntrfc"), false, {"LoginPassword", "ProductServerPassword"},
                                       TdmdAI::Cipher(), "KPXAcctgIntrfc", line, error));
    // The closing ^ is dropped first, or it would stick to the last field.
    const QStringList fields = QString::fromLatin1(line).chopped(1).split('@');
    ASSERT_EQ(fields.size(), 17);
    EXPECT_EQ(fields[3], "True");
    EXPECT_EQ(fields[6], "pw-1234");
    EXPECT_EQ(fields[4], "DMSCLERK");
}

TEST_F(TransferLineTest, AValueHoldingADelimiterStopsTheTableNamingTheField) {
    Insert(ttAIPostTmpltDef, {{"SeqNo", 1}, {"DisplayDescription", "Fees @ desk"}, {"FileVersion", "QZ01"}});
    QByteArray line;
    QString error;
    EXPECT_FALSE(TAITransferLine::Build(Own("AIPostTmpltDef"), false, {}, TdmdAI::Cipher(), "AIPostTmpltDef", line, error));
    EXPECT_TRUE(error.contains("DisplayDescription"));
    EXPECT_TRUE(error.contains("AIPostTmpltDef"));
    EXPECT_TRUE(line.isEmpty());
}

TEST_F(TransferLineTest, RecordsOfTheFirstLineUpToTheFirstEmptyOne) {
    // The empty record between ^^ ends the reading, so d@e is left out, as is the second line. The
    // trailing @ in c@ still yields an empty second field.
    const QList<QStringList> records = TAITransferLine::Records("a@b^c@^^d@e^\r\nsecond@line^");
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{"a", "b"}));
    EXPECT_EQ(records[1], (QStringList{"c", ""}));
    EXPECT_TRUE(TAITransferLine::Records("").isEmpty());
    EXPECT_TRUE(TAITransferLine::Records("\nx@y^").isEmpty());
}

TEST_F(TransferLineTest, RestoreEnciphersPasswordsAndIsWholeOrNothing) {
    Insert(ttRrAcctgIntrfc, {{"ProcSysID", "OLD"}, {"FileVersion", "QZ01"}});
    // Fields are matched by position: index 5 lands in ProcSysID and index 11 in TimeOut.
    QStringList good(19, QString());
    good[0] = "CMF01";
    good[3] = "True";
    good[5] = "SYS9";
    good[7] = "plain-pw";
    good[11] = "45";
    QString error;
    ASSERT_TRUE(TAITransferLine::Restore(Own("RrAcctgIntrfc"), {good}, false, {"LoginPassword"}, TdmdAI::Cipher(), error))
        << error.toStdString();
    EXPECT_EQ(Stored(ttRrAcctgIntrfc, "ProcSysID").toString(), "SYS9");
    EXPECT_EQ(Stored(ttRrAcctgIntrfc, "TimeOut").toInt(), 45);
    EXPECT_TRUE(TEncBase::IsStoredForm(Stored(ttRrAcctgIntrfc, "LoginPassword").toString()));

    // The bad record comes second, so a valid one precedes the failure. A row count still at 1
    // shows that the valid one was not left behind.
    QStringList bad = good;
    bad[11] = "forty";
    EXPECT_FALSE(TAITransferLine::Restore(Own("RrAcctgIntrfc"), {good, bad}, false, {"LoginPassword"}, TdmdAI::Cipher(), error));
    EXPECT_TRUE(error.contains("TimeOut"));
    EXPECT_EQ(Rows(ttRrAcctgIntrfc), 1);
    EXPECT_EQ(Stored(ttRrAcctgIntrfc, "ProcSysID").toString(), "SYS9");
}
